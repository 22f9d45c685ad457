#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>

namespace {

// Logs "<name> <event>" and can act once it has logged an event.
class EventLogger {
public:
  EventLogger(std::string name, QxTestLog* log) : name_(std::move(name)), log_(log) {}
  std::function<void(const std::string& event)> action;

protected:
  void hear(const std::string& event)
  {
    log_->push_back(name_ + " " + event);
    if (action)
      action(event);
  }
  static std::string copiedText(const QxDbObject* copy) { return copy ? "copied copy" : "copied null"; }

private:
  std::string name_;
  QxTestLog* log_;
};

class LoggingReactor : public QxStaticRxObject<QxDbObjectReactor>, public EventLogger {
public:
  using EventLogger::EventLogger;

  void copied(const QxDbObject*, const QxDbObject* copy) override { hear(copiedText(copy)); }
  void erased(const QxDbObject*, bool erasing) override { hear(erasing ? "erased 1" : "erased 0"); }
  void deleted(const QxDbObject*) override { hear("deleted"); }
  void openedForModify(const QxDbObject*) override { hear("openedForModify"); }
  void modified(const QxDbObject*) override { hear("modified"); }
  void graphicsModified(const QxDbObject*) override { hear("graphicsModified"); }
  void modifiedByUndo(const QxDbObject*) override { hear("modifiedByUndo"); }
  void xDataModified(const QxDbObject*) override { hear("xDataModified"); }
  void creationUndone(const QxDbObject*) override { hear("creationUndone"); }
  void creationRedone(const QxDbObject*) override { hear("creationRedone"); }
  void closing(QxDbObjectId) override { hear("closing"); }
};

class LoggingDbReactor : public QxStaticRxObject<QxDbDatabaseReactor>, public EventLogger {
public:
  using EventLogger::EventLogger;

  void onObjectAdded(const QxDbDatabase*, const QxDbObject*) override { hear("added"); }
  void onObjectEraseChanged(const QxDbDatabase*, const QxDbObject*, bool erased) override
  {
    hear(erased ? "erased 1" : "erased 0");
  }
  void onObjectAdditionUndone(const QxDbDatabase*, const QxDbObject*) override { hear("undone"); }
  void onObjectAdditionRedone(const QxDbDatabase*, const QxDbObject*) override { hear("redone"); }
  void onObjectOpenedForChange(const QxDbDatabase*, const QxDbObject*) override { hear("opened"); }
  void onObjectChanged(const QxDbDatabase*, const QxDbObject*) override { hear("changed"); }
};

// A database object that serves as a persistent reactor (logs "p <event>")
// or as an owner (logs "owner sub").
class ListenerObject : public QxTestObject, public EventLogger {
public:
  explicit ListenerObject(QxTestLog* log, std::string name = "p") : EventLogger(std::move(name), log) {}

  void onCopied(const QxDbObject*, const QxDbObject* copy) override { hear(copiedText(copy)); }
  void onErased(const QxDbObject*, bool erasing) override { hear(erasing ? "erased 1" : "erased 0"); }
  void onOpenedForModify(const QxDbObject*) override { hear("openedForModify"); }
  void onModified(const QxDbObject*) override { hear("modified"); }
  void onModifiedByUndo(const QxDbObject*) override { hear("modifiedByUndo"); }
  void onXDataModified(const QxDbObject*) override { hear("xDataModified"); }
  void onCreationUndone(const QxDbObject*) override { hear("creationUndone"); }
  void onCreationRedone(const QxDbObject*) override { hear("creationRedone"); }
  void onClosing(QxDbObjectId) override { hear("closing"); }
  void onGraphicsModified(const QxDbObject*) override { hear("graphicsModified"); }
  void subObjectModified(const QxDbObject*) override { hear("sub"); }
};

bool contains(const QxTestLog& log, const std::string& entry)
{
  return std::find(log.begin(), log.end(), entry) != log.end();
}

} // namespace

// An object (handle 0x62) owned by a resident owner, with a transient
// reactor "t", a persistent reactor "p" and a database reactor "db"; every
// object is closed at the start of a test.
class ObjectNotifyTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    owner = new ListenerObject(&log, "owner");
    ownerStub = makeResident(owner, 0x60);
    owner->releaseReference();
    listener = new ListenerObject(&log);
    listenerStub = makeResident(listener, 0x61);
    listener->releaseReference();

    object = new QxTestObject;
    QxDbHandle handle(0x62);
    stub = database_->addObject(object, QxDbObjectId(ownerStub), &handle).stub();
    object->addReactor(&reactor);
    object->addPersistentReactor(QxDbObjectId(listenerStub));
    object->releaseReference();
    database_->addReactor(&dbReactor);
    log.clear();
  }

  void TearDown() override
  {
    database_->removeReactor(&dbReactor);
    QxDbObjectTest::TearDown();
  }

  QxDbObjectPtr openObject(QxDb::OpenMode mode, bool openErased = false)
  {
    QxDbObjectPtr opened;
    EXPECT_EQ(QxDbObjectId(stub).open(opened, mode, openErased), eOk);
    return opened;
  }

  ListenerObject* owner = nullptr;
  QxDbStub* ownerStub = nullptr;
  ListenerObject* listener = nullptr;
  QxDbStub* listenerStub = nullptr;
  QxTestObject* object = nullptr;
  QxDbStub* stub = nullptr;
  LoggingReactor reactor{"t", &log};
  LoggingDbReactor dbReactor{"db", &log};
};

TEST_F(ObjectNotifyTest, CloseSendsThePendingNotificationsInTheirFixedOrder)
{
  using Change = std::function<void(QxDbObject*, QxDbStub*)>;
  const Change prologue = [](QxDbObject* o, QxDbStub*) { o->requireOpenForWrite(); };
  const QxTestLog opened = {"t openedForModify", "p openedForModify", "db opened"};
  const QxTestLog closing = {"t closing", "p closing"};
  const auto join = [](std::initializer_list<QxTestLog> parts) {
    QxTestLog all;
    for (const QxTestLog& part : parts)
      all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Scenario {
    const char* name;
    QxDb::OpenMode mode;
    bool startErased;   // the id is erased before the open
    bool ownerErased;   // the owner cannot be opened
    Change change;      // made while open
    QxTestLog expected; // from the open to the end of the close
  };
  const Scenario scenarios[] = {
      {"modified (twice)", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) {
         o->requireOpenForWrite();
         o->requireOpenForWrite();
       },
       join({opened, {"t modified", "p modified", "db changed", "owner sub"}, closing})},
      {"graphics and data", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) {
         o->requireOpenForWrite();
         o->impl()->setFlag(kQxObjGraphicsModified, true);
       },
       join({opened,
             {"t graphicsModified", "p graphicsModified", "t modified", "p modified", "db changed", "owner sub"},
             closing})},
      {"graphics only", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) { o->impl()->setFlag(kQxObjGraphicsModified, true); },
       join({{"t graphicsModified", "p graphicsModified", "db changed", "owner sub"}, closing})},
      {"xdata", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) {
         o->requireOpenForWrite();
         o->impl()->setFlag(kQxObjXDataModified, true);
       },
       join({opened, {"t xDataModified", "p xDataModified", "t modified", "p modified", "db changed", "owner sub"},
             closing})},
      {"erased", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) {
         o->impl()->setFlag(kQxObjQueued, true); // keeps the id
         o->impl()->setFlag(kQxObjXDataModified, true);
         ASSERT_EQ(o->erase(true), eOk);
       },
       join({opened,
             {"t erased 1", "p erased 1", "t xDataModified", "p xDataModified", "t modified", "p modified",
              "db erased 1", "owner sub"},
             closing})},
      {"unerased", QxDb::kForWrite, true, false,
       [](QxDbObject* o, QxDbStub*) { ASSERT_EQ(o->erase(false), eOk); },
       join({opened, {"t erased 0", "p erased 0", "t modified", "p modified", "db erased 0", "owner sub"}, closing})},
      {"modified by undo", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) {
         o->requireOpenForWrite();
         o->impl()->setFlag(kQxObjModifiedByUndo, true);
       },
       join({opened, {"t modifiedByUndo", "p modifiedByUndo", "t modified", "p modified", "db changed"}, closing})},
      {"creation undone", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub* s) {
         o->requireOpenForWrite();
         o->impl()->setFlag(kQxObjModifiedByUndo | kQxObjUndoneAppend, true);
         s->setFlag(kQxStubErased);
       },
       join({opened,
             {"t modifiedByUndo", "p modifiedByUndo", "t creationUndone", "p creationUndone", "db undone",
              "t erased 1", "p erased 1", "t modified", "p modified", "db erased 1"},
             closing})},
      {"creation redone", QxDb::kForWrite, true, false,
       [](QxDbObject* o, QxDbStub* s) {
         o->requireOpenForWrite();
         o->impl()->setFlag(kQxObjModifiedByUndo | kQxObjUndoneAppend, true);
         s->clearFlag(kQxStubErased);
       },
       join({opened,
             {"t modifiedByUndo", "p modifiedByUndo", "t creationRedone", "p creationRedone", "db redone",
              "t erased 0", "p erased 0", "t modified", "p modified", "db erased 0"},
             closing})},
      {"append pending (identity handed over)", QxDb::kForWrite, false, false,
       [](QxDbObject* o, QxDbStub*) { o->impl()->setFlag(kQxObjAppendPending | kQxObjModified, true); },
       join({{"t openedForModify", "p openedForModify", "db opened", "db added", "t modified", "p modified",
              "db changed", "owner sub"},
             closing})},
      {"owner that does not open", QxDb::kForWrite, false, true, prologue,
       join({opened, {"t modified", "p modified", "db changed"}, closing})},
      {"open for write, unchanged", QxDb::kForWrite, false, false, [](QxDbObject*, QxDbStub*) {}, {}},
      {"open for read", QxDb::kForRead, false, false, [](QxDbObject*, QxDbStub*) {}, {}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    stub->clearFlag(kQxStubModifiedMark | kQxStubErased);
    stub->setFlag(kQxStubNeedsSaveMark);
    stub->setFlag(kQxStubErased, s.startErased);
    ownerStub->setFlag(kQxStubErased, s.ownerErased);
    log.clear();
    {
      QxDbObjectPtr opened = openObject(s.mode, s.startErased);
      ASSERT_TRUE(opened);
      s.change(opened.get(), stub);
    }
    EXPECT_EQ(log, s.expected);
    EXPECT_EQ(object->impl()->openMode(), -1);
    const bool sent = !s.expected.empty();
    EXPECT_EQ(stub->hasFlag(kQxStubModifiedMark), contains(s.expected, "t modified"));
    EXPECT_EQ(stub->hasFlag(kQxStubNeedsSaveMark), !sent);
    // Nobody is left open or notifying.
    EXPECT_FALSE(object->isNotifying());
    EXPECT_EQ(listener->impl()->openMode(), -1);
    EXPECT_EQ(owner->impl()->openMode(), -1);
  }
}

TEST_F(ObjectNotifyTest, ClosingANewObjectSendsTheAppendNotificationsBeforeModified)
{
  auto* fresh = new QxTestObject;
  database_->addObject(fresh, QxDbObjectId(ownerStub));
  fresh->addReactor(&reactor);
  fresh->addPersistentReactor(QxDbObjectId(listenerStub));
  EXPECT_TRUE(log.empty()); // a new object is modified already: the prologue sends nothing
  fresh->releaseReference();
  const QxTestLog expected = {"t openedForModify", "p openedForModify", "db opened", "db added", "t modified",
                              "p modified", "db changed", "owner sub", "t closing", "p closing"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(fresh->impl()->openMode(), -1);
  EXPECT_FALSE(fresh->isAppendPending());
}

TEST_F(ObjectNotifyTest, FlagsAreClearedOnceThePendingNotificationsAreSent)
{
  QxDbObjectPtr opened = openObject(QxDb::kForWrite);
  opened->requireOpenForWrite();
  object->impl()->setFlag(kQxObjAppendPending | kQxObjXDataModified | kQxObjGraphicsModified, true);
  object->sendPendingNotifications();
  EXPECT_FALSE(object->isAppendPending());
  EXPECT_FALSE(object->impl()->hasFlag(kQxObjModified | kQxObjXDataModified | kQxObjModifiedByUndo));
  EXPECT_TRUE(object->isWriteEnabled()); // the close ends the write access, not the sender
  log.clear();
  object->impl()->setFlag(kQxObjGraphicsModified, false);
  object->sendPendingNotifications(); // nothing is pending any more
  EXPECT_TRUE(log.empty());
}

TEST_F(ObjectNotifyTest, ReactorsRemovedDuringANotificationAreNotCalled)
{
  LoggingReactor second("t2", &log);
  LoggingReactor added("t3", &log);
  LoggingDbReactor secondDb("db2", &log);
  {
    QxDbObjectPtr opened = openObject(QxDb::kForWrite);
    opened->addReactor(&second);
    database_->addReactor(&secondDb);
    opened->requireOpenForWrite();
    reactor.action = [&](const std::string& event) {
      if (event != "modified")
        return;
      // The second transient reactor and the persistent one go, a third
      // transient reactor comes.
      object->removeReactor(&second);
      object->removePersistentReactor(QxDbObjectId(listenerStub));
      object->addReactor(&added);
    };
    dbReactor.action = [&](const std::string& event) {
      if (event == "changed")
        database_->removeReactor(&secondDb);
    };
    log.clear();
  }
  const QxTestLog expected = {"t modified", "db changed", "owner sub", "t closing", "t3 closing"};
  EXPECT_EQ(log, expected);
  reactor.action = nullptr;
  dbReactor.action = nullptr;
  QxDbObjectPtr opened = openObject(QxDb::kForRead);
  opened->removeReactor(&added);
  database_->removeReactor(&secondDb);
}

TEST_F(ObjectNotifyTest, PersistentReactorsAreOpenedForNotifyAroundTheirReceiver)
{
  bool notifyOpen = false;
  listener->action = [&](const std::string&) { notifyOpen = notifyOpen || listener->isNotifyEnabled(); };
  {
    QxDbObjectPtr opened = openObject(QxDb::kForWrite);
    opened->requireOpenForWrite();
  }
  EXPECT_TRUE(notifyOpen);
  EXPECT_EQ(listener->impl()->openMode(), -1);

  // A reactor open elsewhere stays open, without the notify access.
  QxDbObjectPtr listenerHeld = QxDbObjectId(listenerStub).openObject(QxDb::kForRead);
  ASSERT_TRUE(listenerHeld);
  {
    QxDbObjectPtr opened = openObject(QxDb::kForWrite);
    opened->requireOpenForWrite();
  }
  EXPECT_TRUE(listener->isReadEnabled());
  EXPECT_FALSE(listener->isNotifyEnabled());
}

TEST_F(ObjectNotifyTest, PersistentReactorsThatCannotBeOpenedAreSkipped)
{
  // An erased reactor still hears; one erased for good, an id without an
  // object and the object's own id do not.
  auto* erasedListener = new ListenerObject(&log, "erased");
  QxDbStub* erasedStub = makeResident(erasedListener, 0x70);
  erasedListener->releaseReference();
  erasedStub->setFlag(kQxStubErased);
  auto* goneListener = new ListenerObject(&log, "gone");
  QxDbStub* goneStub = makeResident(goneListener, 0x71);
  goneListener->releaseReference();
  QxDbObjectId(goneStub).killObject();
  QxDbStub* emptyStub = newStub(0x72);
  {
    QxDbObjectPtr opened = openObject(QxDb::kForWrite);
    for (QxDbStub* s : {erasedStub, goneStub, emptyStub, stub})
      opened->addPersistentReactor(QxDbObjectId(s));
    log.clear();
    qxDbNotifyModified(opened.get());
    EXPECT_EQ(log, (QxTestLog{"t modified", "p modified", "erased modified"}));
  }
}

TEST_F(ObjectNotifyTest, AnObjectListingItselfIsNotToldOfItsOwnEvents)
{
  auto* self = new ListenerObject(&log, "self");
  QxDbStub* selfStub = makeResident(self, 0x73);
  self->addPersistentReactor(QxDbObjectId(selfStub));
  log.clear();
  self->releaseReference();
  for (const std::string& entry : log)
    EXPECT_NE(entry.rfind("self ", 0), 0u) << entry;
  EXPECT_TRUE(contains(log, "db added"));
}

TEST_F(ObjectNotifyTest, SendersMarkTheObjectNotifyingAndLetAThrowingReactorEndTheWalk)
{
  QxDbObjectPtr opened = openObject(QxDb::kForWrite);
  LoggingReactor after("after", &log);
  opened->addReactor(&after);
  QxResult reopened = eOk;
  bool notifying = false;
  reactor.action = [&](const std::string&) {
    notifying = object->isNotifying();
    QxDbObjectPtr again;
    reopened = QxDbObjectId(stub).open(again, QxDb::kForWrite);
  };
  qxDbNotifyGraphicsModified(opened.get());
  EXPECT_TRUE(notifying);
  EXPECT_EQ(reopened, eWasNotifying);
  EXPECT_FALSE(object->isNotifying());

  log.clear();
  reactor.action = [](const std::string&) { throw QxError(eInvalidInput); };
  EXPECT_EQ(voThrownCode([&] { qxDbNotifyModified(opened.get()); }), eInvalidInput);
  EXPECT_EQ(log, QxTestLog{"t modified"}); // neither "after" nor the persistent reactor
  EXPECT_FALSE(object->isNotifying());
  reactor.action = nullptr;
  opened->removeReactor(&after);
}

TEST_F(ObjectNotifyTest, CopiedReachesBothKindsOfReactorWithTheCopy)
{
  QxDbObjectPtr opened = openObject(QxDb::kForRead);
  QxDbObjectPtr copy(new QxTestObject, kQxAttach);
  qxDbNotifyCopied(opened.get(), copy.get());
  EXPECT_EQ(log, (QxTestLog{"t copied copy", "p copied copy"}));
}

TEST_F(ObjectNotifyTest, RemovingAPersistentReactor)
{
  QxDbObjectPtr opened = openObject(QxDb::kForWrite);
  const QxDbObjectId listenerId(listenerStub);
  // An id that is not listed: false, and the object stays unchanged.
  EXPECT_FALSE(opened->removePersistentReactor(QxDbObjectId(ownerStub)));
  EXPECT_FALSE(opened->isModified());
  EXPECT_TRUE(log.empty());

  // Only the first entry goes; the graphics flag keeps its value.
  object->impl()->persistentReactors().append(listenerId);
  for (bool graphics : {true, false}) {
    object->impl()->setFlag(kQxObjGraphicsModified, graphics);
    EXPECT_TRUE(opened->removePersistentReactor(listenerId));
    EXPECT_EQ(object->isGraphicsModified(), graphics);
  }
  EXPECT_TRUE(opened->impl()->hasFlag(kQxObjModified));
  EXPECT_FALSE(opened->hasPersistentReactor(listenerId));
  EXPECT_FALSE(opened->removePersistentReactor(listenerId));
  // The first change of the open period told the reactors.
  EXPECT_EQ(log.front(), "t openedForModify");
  EXPECT_EQ(std::count(log.begin(), log.end(), "t openedForModify"), 1);
}

TEST_F(ObjectNotifyTest, RemovingATransientReactorNeedsNoWriteAccess)
{
  QxDbObjectPtr opened = openObject(QxDb::kForRead);
  LoggingReactor other("other", &log);
  opened->removeReactor(&other); // not listed: nothing
  EXPECT_EQ(opened->transientReactors().length(), 1u);
  opened->removeReactor(&reactor);
  EXPECT_EQ(opened->transientReactors().length(), 0u);
  EXPECT_FALSE(opened->isModified());
}

TEST_F(ObjectNotifyTest, ReactorListsAreSharedCopies)
{
  QxDbObjectPtr opened = openObject(QxDb::kForRead);
  QxArray<QxDbObjectId> persistent = opened->persistentReactors();
  ASSERT_EQ(persistent.length(), 1u);
  EXPECT_EQ(persistent[0], QxDbObjectId(listenerStub));
  EXPECT_TRUE(opened->hasPersistentReactor(QxDbObjectId(listenerStub)));
  EXPECT_FALSE(opened->hasPersistentReactor(QxDbObjectId(ownerStub)));
  persistent.removeAt(0);
  EXPECT_EQ(opened->persistentReactors().length(), 1u);
  QxArray<QxDbObjectReactor*> transient = opened->transientReactors();
  ASSERT_EQ(transient.length(), 1u);
  EXPECT_EQ(transient[0], &reactor);
}

TEST_F(ObjectNotifyTest, ReactorOperationsNeedTheObjectOpen)
{
  QxDbObject* o = object;
  ASSERT_EQ(o->impl()->openMode(), -1);
  const std::vector<std::function<void()>> calls = {
      [o] { o->removePersistentReactor(QxDbObjectId()); },
      [o] { o->removeReactor(nullptr); },
      [o] { o->hasPersistentReactor(QxDbObjectId()); },
      [o] { o->persistentReactors(); },
      [o] { o->transientReactors(); },
      [o] { o->sendPendingNotifications(); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(voThrownCode(calls[i]), eNotOpenForRead) << "call " << i;
}
