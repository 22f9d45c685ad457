#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoObjFiler.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"

namespace {

class QxDbUndoFilerTest : public QxDbUndoTest {
protected:
  void SetUp() override
  {
    QxDbUndoTest::SetUp();
    recorder_ = qxCreateUndoRecorder(db_.get());
  }
  void TearDown() override
  {
    qxSetPartialUndoEnabled(false);
    recorder_ = nullptr;
    QxDbUndoTest::TearDown();
  }

  // Records `id`'s full state into the test's recorder.
  void record(QxDbObjectId id) { recorder_->writeObjectRecord(open(id, QxDb::kForRead).get(), true); }

  QxDbUndoFilerPtr recorder_;
};

// Partial undo on for one test.
class PartialUndo {
public:
  PartialUndo() { qxSetPartialUndoEnabled(true); }
  ~PartialUndo() { qxSetPartialUndoEnabled(false); }
  PartialUndo(const PartialUndo&) = delete;
  PartialUndo& operator=(const PartialUndo&) = delete;
};

} // namespace

TEST_F(QxDbUndoFilerTest, AFreshRecorderReportsTheUndoFilerInterface)
{
  EXPECT_EQ(recorder_->filerType(), kQxUndoFiler);
  EXPECT_EQ(recorder_->database(), db_.get());
  int maintenance = 0;
  EXPECT_EQ(recorder_->dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(recorder_->controller(), nullptr);
  EXPECT_EQ(eNotApplicable, voThrownCode([&] { recorder_->status(); }));
  EXPECT_FALSE(recorder_->hasRecords());
  EXPECT_EQ(recorder_->tell(), 0u);
}

TEST_F(QxDbUndoFilerTest, StartMarkZeroWritesOnlyTheMarkRecord)
{
  recorder_->startMark(0);
  EXPECT_TRUE(recorder_->hasRecords());
  EXPECT_EQ(recorder_->currentMark(), 0);
  // previous, id, hasData, class, code, mark.
  EXPECT_EQ(recorder_->tell(), 4u + 8u + 1u + 8u + 2u + 4u);
  recorder_->seek(0, kQxSeekFromStart);
  EXPECT_EQ(recorder_->readInt32(), -1);
  EXPECT_EQ(recorder_->readSoftPointerId(), db_->objectId());
  EXPECT_FALSE(recorder_->readBool());
  EXPECT_EQ(recorder_->readClassDescriptor(), QxDbDatabase::desc());
  EXPECT_EQ(recorder_->readInt16(), 0);
  EXPECT_EQ(recorder_->readInt32(), 0);
}

TEST_F(QxDbUndoFilerTest, PlaybackToMarkZeroRestoresInReverseAndEmptiesTheStream)
{
  const QxDbObjectId a = add(1);
  const QxDbObjectId b = add(10);
  recorder_->startMark(0);
  record(a);
  setValue(a, 2);
  record(a);
  setValue(a, 3);
  record(b);
  setValue(b, 11);
  recorder_->playBack(0);
  // The older record of a is played last.
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_EQ(valueOf(b), 10);
  EXPECT_EQ(recorder_->tell(), 0u);
  EXPECT_FALSE(recorder_->hasRecords());
}

TEST_F(QxDbUndoFilerTest, PlaybackStopsAtTheMarkAndNewRecordsOverwriteIt)
{
  const QxDbObjectId a = add(1);
  recorder_->startMark(0);
  record(a);
  setValue(a, 2);
  const std::uint64_t markAt = recorder_->tell();
  recorder_->startMark(1);
  record(a);
  setValue(a, 3);
  recorder_->playBack(1);
  EXPECT_EQ(valueOf(a), 2);
  EXPECT_EQ(recorder_->currentMark(), 1);
  EXPECT_EQ(recorder_->tell(), markAt);
  // The next record takes the mark record's place and links to the one
  // before it.
  record(a);
  setValue(a, 4);
  recorder_->playBack(0);
  EXPECT_EQ(valueOf(a), 1);
}

TEST_F(QxDbUndoFilerTest, AMarkAboveTheNewestStopsAtTheNewestMark)
{
  const QxDbObjectId a = add(1);
  recorder_->startMark(0);
  record(a);
  setValue(a, 2);
  recorder_->startMark(2);
  record(a);
  setValue(a, 3);
  recorder_->playBack(7);
  EXPECT_EQ(valueOf(a), 2);
  EXPECT_EQ(recorder_->currentMark(), 2);
}

TEST_F(QxDbUndoFilerTest, RecordsOfObjectsThatNoLongerOpenAreSkipped)
{
  const QxDbObjectId a = add(1);
  // A stub without an object: its record cannot be opened.
  QxUndoTestObject ghost;
  ghost.impl()->setStub(newStub(0x400));
  recorder_->startMark(0);
  record(a);
  recorder_->writeObjectRecord(&ghost, true);
  ghost.impl()->setStub(nullptr);
  setValue(a, 2);
  recorder_->playBack(0);
  EXPECT_EQ(valueOf(a), 1);
}

TEST_F(QxDbUndoFilerTest, AnEmptyRecordBeforeAnotherOneIsNotMisread)
{
  const QxDbObjectId a = add(1);
  const QxDbObjectId b = add(5);
  recorder_->startMark(0);
  record(a);
  // A head without contents (its writer had nothing to add), then a
  // record of another object right after it.
  recorder_->writeObjectRecord(open(b, QxDb::kForRead).get(), false);
  record(b);
  setValue(a, 2);
  setValue(b, 6);
  recorder_->playBack(0);
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_EQ(valueOf(b), 5);
}

TEST_F(QxDbUndoFilerTest, ValuesRoundTripInTheirFixedSizes)
{
  QxString longText(u'w', 70000);
  longText.appendChar(u'!');
  recorder_->writeBool(true);
  recorder_->writeInt8(-5);
  recorder_->writeInt16(-300);
  recorder_->writeInt64(-(std::int64_t(1) << 40));
  recorder_->writeDouble(2.5);
  recorder_->writeString(QxString(u"text"));
  recorder_->writeString(longText);
  recorder_->writePoint3d(QxGePoint3d(1, 2, 3));
  recorder_->writeScale3d(QxGeScale3d{2, 3, 4});
  EXPECT_EQ(recorder_->tell(), 1u + 1u + 2u + 8u + 8u + 2u + 8u + 2u + 4u + 140002u + 24u + 24u);
  recorder_->seek(0, kQxSeekFromStart);
  EXPECT_TRUE(recorder_->readBool());
  EXPECT_EQ(recorder_->readInt8(), -5);
  EXPECT_EQ(recorder_->readInt16(), -300);
  EXPECT_EQ(recorder_->readInt64(), -(std::int64_t(1) << 40));
  EXPECT_EQ(recorder_->readDouble(), 2.5);
  EXPECT_EQ(voText(recorder_->readString()), u"text");
  EXPECT_TRUE(recorder_->readString() == longText);
  EXPECT_TRUE(recorder_->readPoint3d().isEqualTo(QxGePoint3d(1, 2, 3)));
  EXPECT_EQ(recorder_->readScale3d().sz, 4.0);
  EXPECT_EQ(eEndOfFile, voThrownCode([&] { recorder_->readInt32(); }));
}

TEST_F(QxDbUndoFilerTest, ADamagedStringCountIsAnErrorNotAHugeAllocation)
{
  recorder_->writeInt16(-1); // the escape: a 32-bit count follows
  recorder_->writeInt32(0x7FFFFFFF);
  recorder_->seek(0, kQxSeekFromStart);
  EXPECT_EQ(eEndOfFile, voThrownCode([&] { recorder_->readString(); }));
}

TEST_F(QxDbUndoFilerTest, PartialUndoKeepsSnapshotsAndWritesDifferences)
{
  PartialUndo partial;
  const QxDbObjectId a = add(1);
  {
    QxSmartPtr<QxUndoTestObject> object = open(a);
    object->text = QxString(u"start");
  }
  recorder_->startMark(0);
  QxSmartPtr<QxUndoTestObject> object = open(a);
  QxDbObjectImpl* impl = object->impl();
  impl->setFlag(kQxObjKeptAsSnapshots, true);
  impl->setSnapshotLevel(1);
  recorder_->writeObjectRecord(object.get(), true);
  EXPECT_EQ(recorder_->snapshotCount(a), 1u);

  object->value = 2;
  object->text = QxString(u"changed");
  recorder_->flushSnapshotAtDepth(1, object.get());
  EXPECT_EQ(recorder_->snapshotCount(a), 0u);
  EXPECT_EQ(impl->snapshotLevel(), -1);
  object->value = 3;
  object = nullptr;

  recorder_->playBack(0);
  object = open(a, QxDb::kForRead);
  EXPECT_EQ(object->value, 1);
  EXPECT_EQ(voText(object->text), u"start");
}

TEST_F(QxDbUndoFilerTest, SnapshotsKeepOnePerRisingLevelAndSwapWithTheirIds)
{
  const QxDbObjectId a = add(1);
  const QxDbObjectId b = add(2);
  QxDbUndoObjFilerPtr s1 = QxDbUndoObjFiler::create(db_.get());
  QxDbUndoObjFilerPtr s2 = QxDbUndoObjFiler::create(db_.get());
  recorder_->keepSnapshot(a, 1, s1.get());
  recorder_->keepSnapshot(a, 1, s2.get()); // same level: the older stays
  recorder_->keepSnapshot(a, 2, s2.get());
  EXPECT_EQ(recorder_->snapshotCount(a), 2u);
  recorder_->swapSnapshots(a, b);
  EXPECT_EQ(recorder_->snapshotCount(a), 1u);
  EXPECT_EQ(recorder_->snapshotCount(b), 1u);
}

// ---- undo and redo through the database -------------------------------------------------

TEST_F(QxDbUndoFilerTest, UndoAndRedoAStep)
{
  const QxDbObjectId a = add(1);
  EXPECT_FALSE(db_->canUndo());
  db_->openUndoStep();
  setValue(a, 2);
  setValue(a, 3);
  EXPECT_TRUE(db_->canUndo());
  EXPECT_EQ(db_->undoMarkCount(), 1);

  db_->undoStep();
  EXPECT_EQ(valueOf(a), 1);
  db_->redoStep();
  EXPECT_EQ(valueOf(a), 3);
  // The redo can be undone again, and that undo redone.
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 1);
  db_->redoStep();
  EXPECT_EQ(valueOf(a), 3);
  EXPECT_EQ(eUndoOperationNotAvailable, voThrownCode([&] { db_->redoStep(); }));
}

TEST_F(QxDbUndoFilerTest, ANewStepDropsTheRedo)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  setValue(a, 2);
  db_->undoStep();
  db_->openUndoStep();
  setValue(a, 5);
  EXPECT_EQ(eUndoOperationNotAvailable, voThrownCode([&] { db_->redoStep(); }));
  EXPECT_EQ(valueOf(a), 5);
}

TEST_F(QxDbUndoFilerTest, UndoAndRedoDoNothingInsideATransaction)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  setValue(a, 2);
  db_->beginTransaction();
  db_->undoStep();
  db_->redoStep();
  db_->openUndoStep();
  db_->commitTransaction();
  EXPECT_EQ(valueOf(a), 2);
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 1);
}

TEST_F(QxDbUndoFilerTest, WithoutAStepOrWithUndoDisabledNothingIsRecorded)
{
  const QxDbObjectId a = add(1);
  setValue(a, 2);
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 2);

  db_->openUndoStep();
  dbi()->undoDisableCount.store(1);
  setValue(a, 3);
  EXPECT_FALSE(db_->canUndo());
  EXPECT_EQ(db_->undoMarkCount(), 0);
  dbi()->undoDisableCount.store(0);
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 3);

  // A suspended object is not recorded either.
  db_->openUndoStep();
  {
    QxSmartPtr<QxUndoTestObject> object = open(a);
    object->suspendUndoRecording(true);
    object->setValue(4);
  }
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 4);
}

TEST_F(QxDbUndoFilerTest, UndoMarksAndGroupsAreRecordedAsDatabaseRecords)
{
  const QxDbObjectId a = add(1);
  db_->markUndoGroup(true);
  EXPECT_TRUE(dbi()->undoFlags & kQxDbUndoGroupOpen);
  setValue(a, 2);
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 1);
  // Undoing the begin of a group records its replay for redo.
  db_->redoStep();
  EXPECT_EQ(valueOf(a), 2);

  db_->placeUndoMark();
  setValue(a, 3);
  db_->undoStep();
  EXPECT_EQ(valueOf(a), 2);

  // Inside a transaction a group is only marked during playback.
  db_->beginTransaction();
  db_->markUndoGroup(false);
  EXPECT_TRUE(dbi()->undoFlags & kQxDbUndoGroupOpen);
  db_->commitTransaction();
}

TEST_F(QxDbUndoFilerTest, UnderPartialUndoATransactionIsRolledBackFromSnapshots)
{
  PartialUndo partial;
  const QxDbObjectId a = add(1);
  db_->beginTransaction();
  {
    QxSmartPtr<QxUndoTestObject> object = open(a);
    object->setText(QxString(u"one"));
    object->setValue(2);
    object->setValue(3);
  }
  db_->beginTransaction();
  setValue(a, 4);
  db_->rollbackTransaction();
  EXPECT_EQ(valueOf(a), 3);
  db_->rollbackTransaction();
  QxSmartPtr<QxUndoTestObject> object = open(a, QxDb::kForRead);
  EXPECT_EQ(object->value, 1);
  EXPECT_TRUE(object->text.isEmpty());
}
