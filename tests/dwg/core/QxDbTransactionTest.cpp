#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbUndo.h"
#include "runtime/core/QxError.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs "<name> <event>"; can act after logging.
class LoggingTransactionReactor : public QxStaticRxObject<QxDbTransactionReactor> {
public:
  LoggingTransactionReactor(std::string name, QxTestLog* log) : name_(std::move(name)), log_(log) {}
  std::function<void(const std::string&)> action;

  void onBeginning(QxDbDatabase*) override { hear("beginning"); }
  void onBegun(QxDbDatabase*) override { hear("begun"); }
  void onCommitting(QxDbDatabase*) override { hear("committing"); }
  void onCommitted(QxDbDatabase*) override { hear("committed"); }
  void onRollingBack(QxDbDatabase*) override { hear("rollingBack"); }
  void onRolledBack(QxDbDatabase*) override { hear("rolledBack"); }
  void onOutermostCommit(QxDbDatabase*) override { hear("outermost"); }

private:
  void hear(const std::string& event)
  {
    log_->push_back(name_ + " " + event);
    if (action)
      action(event);
  }
  std::string name_;
  QxTestLog* log_;
};

using QxDbTransactionTest = QxDbUndoTest;

} // namespace

TEST_F(QxDbTransactionTest, NotificationsComeInPairsAndNothingHappensOutsideATransaction)
{
  LoggingTransactionReactor reactor("r", &log);
  db_->attachTransactionReactor(&reactor);

  db_->commitTransaction();
  db_->rollbackTransaction();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(db_->transactionDepth(), 0);

  db_->beginTransaction();
  db_->beginTransaction();
  EXPECT_EQ(db_->transactionDepth(), 2);
  db_->commitTransaction();
  db_->rollbackTransaction();
  db_->beginTransaction();
  db_->commitTransaction();
  EXPECT_EQ(db_->transactionDepth(), 0);
  EXPECT_EQ(log, (QxTestLog{"r beginning", "r begun", "r beginning", "r begun", "r committing", "r committed",
                            "r rollingBack", "r rolledBack", "r beginning", "r begun", "r committing",
                            "r outermost", "r committed"}));
  db_->detachTransactionReactor(&reactor);
}

TEST_F(QxDbTransactionTest, ReactorListsTakeDuplicatesAndMayChangeDuringANotification)
{
  LoggingTransactionReactor a("a", &log);
  LoggingTransactionReactor b("b", &log);
  db_->attachTransactionReactor(&a);
  db_->attachTransactionReactor(&a);
  db_->attachTransactionReactor(&b);
  // a removes b at its first notification: b hears nothing of it.
  a.action = [&](const std::string&) {
    db_->detachTransactionReactor(&b);
    a.action = nullptr;
  };
  db_->beginTransaction();
  EXPECT_EQ(log, (QxTestLog{"a beginning", "a beginning", "a begun", "a begun"}));

  log.clear();
  db_->detachTransactionReactor(&a);
  db_->detachTransactionReactor(&b); // not attached: ignored
  db_->commitTransaction();
  EXPECT_EQ(log, (QxTestLog{"a committing", "a outermost", "a committed"}));
  db_->detachTransactionReactor(&a);
}

TEST_F(QxDbTransactionTest, NestedCommitAndRollbackRestoreValues)
{
  struct Case {
    const char* name;
    std::vector<char> steps; // b begin, c commit, r rollback, digits set the value
    std::int32_t expected;
  };
  const Case cases[] = {
      {"commit keeps", {'b', '2', 'c'}, 2},
      {"rollback restores", {'b', '2', 'r'}, 1},
      {"inner rollback keeps the outer change", {'b', '2', 'b', '3', 'r', 'c'}, 2},
      {"inner commit then outer rollback", {'b', '2', 'b', '3', 'c', 'r'}, 1},
      {"inner change only, rolled back outside", {'b', 'b', '3', 'c', 'r'}, 1},
      {"change after an inner rollback is rolled back too", {'b', 'b', '3', 'r', '4', 'r'}, 1},
      {"two changes in one level", {'b', '2', '3', 'r'}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QxDbObjectId id = add(1);
    for (char step : c.steps) {
      if (step == 'b')
        db_->beginTransaction();
      else if (step == 'c')
        db_->commitTransaction();
      else if (step == 'r')
        db_->rollbackTransaction();
      else
        setValue(id, step - '0');
    }
    ASSERT_EQ(db_->transactionDepth(), 0);
    EXPECT_EQ(valueOf(id), c.expected);
    EXPECT_TRUE(dbi()->transactionQueue.empty());
  }
}

TEST_F(QxDbTransactionTest, ChangedObjectsAreQueuedOncePerLevelAndStayOpenUntilTheOutermostEnd)
{
  const QxDbObjectId id = add(1);
  db_->beginTransaction();
  db_->beginTransaction();
  setValue(id, 2);
  QxDbObjectImpl* impl = open(id, QxDb::kForRead)->impl();
  EXPECT_EQ(dbi()->transactionQueue.size(), 1u);
  EXPECT_TRUE(impl->hasFlag(kQxObjQueued));
  EXPECT_EQ(static_cast<std::int32_t>(impl->transactionEpoch()), 2);
  // The queue's reference keeps it open for write after its user let go.
  EXPECT_TRUE(impl->hasFlag(kQxObjOpenForWrite));

  // The inner commit lowers the mark instead of dequeuing.
  db_->commitTransaction();
  EXPECT_EQ(dbi()->transactionQueue.size(), 1u);
  EXPECT_EQ(static_cast<std::int32_t>(impl->transactionEpoch()), 1);
  setValue(id, 3);
  EXPECT_EQ(dbi()->transactionQueue.size(), 1u);

  // A change at a deeper level queues it again.
  db_->beginTransaction();
  setValue(id, 4);
  EXPECT_EQ(dbi()->transactionQueue.size(), 2u);
  db_->rollbackTransaction();
  EXPECT_EQ(valueOf(id), 3);
  EXPECT_EQ(dbi()->transactionQueue.size(), 2u);

  db_->commitTransaction();
  EXPECT_TRUE(dbi()->transactionQueue.empty());
  EXPECT_FALSE(impl->hasFlag(kQxObjOpen));
  EXPECT_FALSE(impl->hasFlag(kQxObjQueued));
  EXPECT_EQ(valueOf(id), 3);
}

TEST_F(QxDbTransactionTest, AnObjectStillHeldStaysOpenForWriteAfterTheOutermostCommit)
{
  const QxDbObjectId id = add(1);
  db_->beginTransaction();
  QxSmartPtr<QxUndoTestObject> held = open(id);
  held->setValue(5);
  db_->commitTransaction();
  EXPECT_TRUE(held->isWriteEnabled());
  EXPECT_FALSE(held->impl()->hasFlag(kQxObjQueued));
  held->setValue(6);
}

TEST_F(QxDbTransactionTest, WithoutUndoRollbackKeepsTheChangesAndEndsTheLevel)
{
  dbi()->undoDisableCount.store(1);
  const QxDbObjectId id = add(1);
  db_->beginTransaction();
  setValue(id, 2);
  db_->rollbackTransaction();
  EXPECT_EQ(valueOf(id), 2);
  EXPECT_TRUE(dbi()->transactionQueue.empty());
  EXPECT_EQ(db_->undoRecorderFor(true), nullptr);
}

TEST_F(QxDbTransactionTest, FlushRunsOnlyInsideATransaction)
{
  EXPECT_FALSE(db_->flushTransactionGraphics());
  const QxDbObjectId id = add(1);
  db_->beginTransaction();
  setValue(id, 2);
  QxDbObjectImpl* impl = open(id, QxDb::kForRead)->impl();
  impl->setFlag(kQxObjOpenForWrite, false);
  EXPECT_TRUE(db_->flushTransactionGraphics());
  EXPECT_TRUE(impl->hasFlag(kQxObjOpenForWrite));
  ASSERT_NE(dbi()->changesFlusher, nullptr);

  // Objects reported later join the flusher; a closed one is refused.
  const QxDbObjectId other = add(7);
  setValue(other, 8);
  EXPECT_TRUE(db_->flushTransactionGraphics());
  db_->commitTransaction();
  EXPECT_EQ(dbi()->changesFlusher, nullptr);

  db_->beginTransaction();
  EXPECT_TRUE(db_->flushTransactionGraphics());
  setValue(other, 9);
  QxDbObjectImpl* otherImpl = open(other, QxDb::kForRead)->impl();
  otherImpl->setFlag(kQxObjOpen | kQxObjOpenForWrite, false);
  EXPECT_EQ(eNotOpenForRead, voThrownCode([&] { db_->flushTransactionGraphics(); }));
  otherImpl->setOpenMode(1);
  db_->commitTransaction();
}

TEST_F(QxDbTransactionTest, ModeBitFlushesBeforeItChanges)
{
  EXPECT_EQ(eNoDatabase, voThrownCode([] { qxApplyDatabaseModeBit({true, nullptr}); }));
  qxApplyDatabaseModeBit({true, db_.get()});
  EXPECT_TRUE(dbi()->undoFlags & kQxDbUndoModeBit);
  qxApplyDatabaseModeBit({true, db_.get()});
  qxApplyDatabaseModeBit({false, db_.get()});
  EXPECT_FALSE(dbi()->undoFlags & kQxDbUndoModeBit);
}

TEST_F(QxDbTransactionTest, ReactorClassRegistersOnce)
{
  EXPECT_EQ(eExtendedError, voThrownCode([] { qxDbTransactionReactorRegister(); }));
  qxDbTransactionReactorUnregister();
  EXPECT_EQ(eNotInitializedYet, voThrownCode([] { qxDbTransactionReactorUnregister(); }));
  qxDbTransactionReactorRegister();
}

// ---- the write prologue ------------------------------------------------------------

TEST_F(QxDbTransactionTest, WriteAccessNeedsAnObjectOpenForWrite)
{
  const QxDbObjectId id = add(1);
  QxSmartPtr<QxUndoTestObject> reader = open(id, QxDb::kForRead);
  try {
    reader->setValue(2);
    FAIL() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNotOpenForWrite);
    QxDbObjectId carried;
    EXPECT_TRUE(qxErrorObjectId(error, carried));
    EXPECT_EQ(carried, id);
  }
  EXPECT_EQ(eNotOpenForWrite, voThrownCode([&] { reader->undoFilerIfRecording(); }));

  // An object outside any database is changed without being queued or
  // recorded.
  QxUndoTestObject loose;
  db_->beginTransaction();
  loose.setValue(3);
  EXPECT_TRUE(dbi()->transactionQueue.empty());
  EXPECT_EQ(loose.undoFilerIfRecording(), nullptr);
  db_->commitTransaction();
}
