#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbObjectOverrule.h"
#include "dwg/core/QxDwgStream.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

// Records the deletions it hears of.
class DeletionListener : public QxStaticRxObject<QxDbObjectReactor> {
public:
  void deleted(const QxDbObject*) override { ++deletions; }
  int deletions = 0;
};

} // namespace

TEST_F(QxDbObjectTest, FreshObjectIsOpenForWriteModifiedAndAppendPending)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_EQ(object->impl()->flags(), kQxObjInitialFlags);
  EXPECT_EQ(object->impl()->openMode(), 1);
  EXPECT_TRUE(object->isModified());
  EXPECT_TRUE(object->isAppendPending());
  EXPECT_EQ(object->database(), nullptr);
  EXPECT_TRUE(object->extensionDictionary().isNull());
  EXPECT_FALSE(object->isDatabaseResident());
  EXPECT_FALSE(object->isPersistent());
  EXPECT_FALSE(object->isErased());
}

TEST_F(QxDbObjectTest, OpenModesSetTheirBitsAndReadBack)
{
  struct Case {
    int mode;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {0, kQxObjOpen},
      {1, kQxObjOpen | kQxObjOpenForWrite},
      {2, kQxObjOpen | kQxObjOpenForWrite | kQxObjOpenForNotify},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    QxDbObjectImpl impl;
    impl.setOpenMode(-1);
    EXPECT_EQ(impl.openMode(), -1);
    impl.setOpenMode(c.mode);
    EXPECT_EQ(impl.flags() & kQxObjCloseMask, c.bits);
    // Notify also sets the write bit, so it reads back as write.
    EXPECT_EQ(impl.openMode(), c.mode == 0 ? 0 : 1);
  }
  // The read-back order: write, then open, then notify alone.
  struct ReadBack {
    std::uint32_t flags;
    int mode;
  };
  const ReadBack readBacks[] = {{0, -1}, {kQxObjOpenForNotify, 2}, {kQxObjOpen, 0},
                                {kQxObjOpenForWrite, 1}, {kQxObjOpen | kQxObjOpenForNotify, 0}};
  for (const ReadBack& r : readBacks) {
    QxDbObjectImpl impl;
    impl.setFlags(r.flags);
    EXPECT_EQ(impl.openMode(), r.mode) << std::hex << r.flags;
  }
}

TEST_F(QxDbObjectTest, ClosingClearsExactlyTheOpenPeriodBits)
{
  QxDbObjectImpl impl;
  impl.setFlags(0xFFFFFFFFu);
  impl.setUndoEpoch(7);
  impl.setTransactionEpoch(9);
  impl.setUndoSuspension(3);
  impl.setOpenMode(-1);
  EXPECT_EQ(impl.flags(), 0xFFFFFFFFu & ~0x7FF80u);
  for (std::uint32_t kept : {0x2u, 0x8u, 0x20u, 0x40u, 0x80000u, 0x80000000u})
    EXPECT_TRUE(impl.hasFlag(kept)) << std::hex << kept;
  EXPECT_EQ(impl.undoEpoch(), 0xFFFFFFFFu);
  EXPECT_EQ(impl.transactionEpoch(), 0xFFFFFFFFu);
  EXPECT_EQ(impl.undoSuspension(), 0);
}

TEST_F(QxDbObjectTest, AccessorsOfAClosedObjectThrowNotOpenForRead)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  object->impl()->setOpenMode(-1);
  QxDbObject* o = object.get();
  const std::vector<std::function<void()>> calls = {
      [o] { o->database(); },
      [o] { o->extensionDictionary(); },
      [o] { o->isErased(); },
      [o] { o->erasedStateChanged(); },
      [o] { o->isModified(); },
      [o] { o->requireOpenForRead(); },
      [o] { o->suspendUndoRecording(true); },
      [o] { o->gsNode(); },
      [o] { o->setGsNode(nullptr); },
      [o] { o->isPersistent(); },
      [o] { o->close(); },
      [o] { o->addReactor(nullptr); },
      [o] { o->reactorOfClass(nullptr); },
      [o] { o->addPersistentReactor(QxDbObjectId()); },
      [o] { o->upgradeOpen(); },
      [o] { qxDbObjectDescription(o); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(voThrownCode(calls[i]), eNotOpenForRead) << "call " << i;
  // The flag readers do not check.
  EXPECT_FALSE(object->isWriteEnabled());
  EXPECT_FALSE(object->isGraphicsModified());
}

TEST_F(QxDbObjectTest, WritePrologueAndNotifyCheck)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  QxDbStub* stub = makeResident(object.get(), 0x2A);
  object->impl()->setOpenMode(-1);
  object->impl()->setOpenMode(0);
  try {
    object->requireOpenForWrite();
    FAIL() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotOpenForWrite);
    QxDbObjectId id;
    ASSERT_TRUE(qxErrorObjectId(e, id));
    EXPECT_EQ(id.stub(), stub);
  }
  EXPECT_EQ(voThrownCode([&] { object->requireOpenForNotify(); }), eInvalidOpenState);
  object->impl()->setOpenMode(1);
  EXPECT_FALSE(object->isModified());
  object->requireOpenForWrite();
  EXPECT_TRUE(object->isModified());
  object->impl()->setOpenMode(2);
  EXPECT_NO_THROW(object->requireOpenForNotify());
}

TEST_F(QxDbObjectTest, SuspendingUndoRecordingCounts)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  QxDbObjectImpl* impl = object->impl();
  // Resuming without a suspension changes nothing.
  EXPECT_FALSE(object->suspendUndoRecording(false));
  EXPECT_EQ(impl->undoSuspension(), 0);
  EXPECT_FALSE(object->suspendUndoRecording(true));
  EXPECT_TRUE(object->suspendUndoRecording(true));
  EXPECT_EQ(impl->undoSuspension(), 2);
  EXPECT_TRUE(object->suspendUndoRecording(false));
  EXPECT_TRUE(object->suspendUndoRecording(false));
  EXPECT_EQ(impl->undoSuspension(), 0);
  // Undo off for good reads as suspended, and a resume does not take the
  // count below zero.
  impl->setFlag(kQxObjNoUndo, true);
  EXPECT_TRUE(object->suspendUndoRecording(false));
  EXPECT_EQ(impl->undoSuspension(), 0);
}

TEST_F(QxDbObjectTest, LastReleaseOfAnObjectWithoutIdDeletesItAndTellsTransientReactors)
{
  bool deleted = false;
  DeletionListener listener;
  auto* object = new QxTestObject;
  object->deleted = &deleted;
  object->addReactor(&listener);
  object->addPersistentReactor(QxDbObjectId(newStub(5)));
  object->addReference();
  object->releaseReference();
  EXPECT_FALSE(deleted);
  EXPECT_EQ(listener.deletions, 0);
  object->releaseReference();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(listener.deletions, 1);
}

TEST_F(QxDbObjectTest, ReleasingAResidentObjectClosesItAtTheStubsReference)
{
  auto* object = new QxTestObject(nullptr, &log);
  bool deleted = false;
  object->deleted = &deleted;
  QxDbStub* stub = makeResident(object, 0x10);
  object->addReference(); // a second user
  ASSERT_EQ(object->referenceCount(), 3);
  object->releaseReference();
  EXPECT_EQ(object->referenceCount(), 2);
  EXPECT_EQ(object->impl()->openMode(), 1);
  EXPECT_TRUE(log.empty());
  object->releaseReference();
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_EQ(log, (QxTestLog{"own close"}));
  EXPECT_EQ(object->impl()->openMode(), -1);
  EXPECT_FALSE(object->impl()->hasFlag(kQxObjAppendPending));
  EXPECT_EQ(object->impl()->undoEpoch(), kQxObjNoEpoch);
  EXPECT_FALSE(deleted);
  // The stub's reference is the last one.
  qxDbStubDropObject(stub);
  EXPECT_TRUE(deleted);
}

TEST_F(QxDbObjectTest, SharedReadsWhileLoadingNeverCloseOnRelease)
{
  auto* object = new QxTestObject(nullptr, &log);
  makeResident(object, 0x12);
  database_->setMultiThreadedMode(1);
  QxDbDatabaseImpl::of(database_)->loadsOnDemand = true;
  object->releaseReference();
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(object->impl()->openMode(), 1);
  QxDbDatabaseImpl::of(database_)->loadsOnDemand = false;
  database_->setMultiThreadedMode(0);
}

TEST_F(QxDbObjectTest, FailuresDuringTheFinalReleaseAreReportedAndTheReleaseCompletes)
{
  // A close hook that throws.
  {
    QxReportedFailures reports;
    auto* object = new QxTestObject;
    makeResident(object, 0x11);
    object->onClose = [] { throw QxError(eInvalidInput); };
    EXPECT_NO_THROW(object->releaseReference());
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(object->referenceCount(), 1);
    EXPECT_EQ(object->impl()->openMode(), -1);
  }
  // A reactor that throws when told of the deletion.
  struct Throwing : QxStaticRxObject<QxDbObjectReactor> {
    void deleted(const QxDbObject*) override { throw QxError(eInvalidInput); }
  } throwing;
  QxReportedFailures reports;
  bool deleted = false;
  auto* object = new QxTestObject;
  object->deleted = &deleted;
  object->addReactor(&throwing);
  EXPECT_NO_THROW(object->releaseReference());
  EXPECT_TRUE(deleted);
  EXPECT_EQ(reports.count(), 1);
}

TEST_F(QxDbObjectTest, OwnerIdLivesInTheStub)
{
  QxDbObjectPtr loose(new QxTestObject, kQxAttach);
  EXPECT_EQ(voThrownCode([&] { loose->setOwnerId(QxDbObjectId(newStub(1))); }), eNotInDatabase);
  EXPECT_TRUE(loose->ownerId().isNull());
  EXPECT_EQ(loose->impl()->setOwnerId(QxDbObjectId()), eNotInDatabase);

  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  QxDbStub* stub = makeResident(object.get(), 2);
  QxDbStub* owner = newStub(3);
  object->impl()->setFlag(kQxObjGraphicsModified, false);
  object->setOwnerId(QxDbObjectId(owner));
  EXPECT_EQ(stub->owner, owner);
  EXPECT_EQ(object->ownerId().stub(), owner);
  EXPECT_FALSE(object->isGraphicsModified());
  object->impl()->setOpenMode(-1);
  object->impl()->setOpenMode(0);
  EXPECT_EQ(voThrownCode([&] { object->setOwnerId(QxDbObjectId()); }), eNotOpenForWrite);
}

TEST_F(QxDbObjectTest, ExtensionDictionaryOfAnErasedDictionaryReadsNull)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  QxDbStub* dictionary = newStub(7);
  object->impl()->setExtensionDictionaryId(QxDbObjectId(dictionary));
  EXPECT_TRUE(object->extensionDictionary().isNull()); // no id of its own
  makeResident(object.get(), 8);
  EXPECT_EQ(object->extensionDictionary().stub(), dictionary);
  dictionary->setFlag(kQxStubErased);
  EXPECT_TRUE(object->extensionDictionary().isNull());
}

TEST_F(QxDbObjectTest, SaveVersionTakesTheClassVersionOnlyWhenFlagged)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach); // "AcDbObject": version 19
  struct Case {
    bool flagged;
    int filer;
    int expected;
    int maintenance;
  };
  const Case cases[] = {{false, 16, 16, 5}, {true, 16, 19, -1}, {true, 23, 23, 5}, {true, 19, 19, 5}};
  for (const Case& c : cases) {
    object->impl()->setFlag(kQxObjClassVersion, c.flagged);
    int maintenance = -1;
    EXPECT_EQ(object->saveVersion(c.filer, 5, &maintenance), c.expected) << c.filer;
    EXPECT_EQ(maintenance, c.maintenance) << c.filer;
  }
  // Through a filer: the in-memory stream writes version 33, release 55.
  QxStaticRxObject<QxDwgStream> stream;
  int maintenance = -1;
  EXPECT_EQ(object->saveVersion(&stream, &maintenance), 33);
  EXPECT_EQ(maintenance, 55);
}

TEST_F(QxDbObjectTest, DescriptiveTexts)
{
  EXPECT_EQ(voText(qxDbObjectDescription(nullptr)), u"Null");
  EXPECT_EQ(voText(qxDbHandleText(QxDbHandle(0x1F))), u"(1F)");
  QxDbObjectPtr object(new QxTestObject(newClass(u"AcDbThing")), kQxAttach);
  EXPECT_EQ(voText(qxDbObjectDescription(object.get())), u"AcDbThing(0)");
  makeResident(object.get(), 0x2AB);
  EXPECT_EQ(voText(qxDbObjectDescription(object.get())), u"AcDbThing(2AB)");

  const QxError notLoaded = qxDbClassNotLoadedError("QxDbBlockTableRecord");
  EXPECT_EQ(notLoaded.code(), eExtendedError);
  EXPECT_EQ(voText(notLoaded.description()), u"QxDbBlockTableRecord is not loaded");
}

TEST_F(QxDbObjectTest, ObjectModuleClasses)
{
  QxRxClass* objectClass = QxDbObject::desc();
  ASSERT_NE(objectClass, nullptr);
  EXPECT_EQ(voText(objectClass->name()), u"AcDbObject");
  EXPECT_EQ(objectClass->parent(), QxGiDrawable::desc());
  std::uint16_t maintenance = 7;
  EXPECT_EQ(objectClass->classVersion(&maintenance), 19);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(objectClass->create(), nullptr);
  EXPECT_EQ(voText(QxDbObjectOverrule::desc()->name()), u"QxDbObjectOverrule");
  EXPECT_EQ(QxDbObjectOverrule::desc()->parent(), QxRxOverrule::desc());
  EXPECT_EQ(voText(QxDbPropertiesOverrule::desc()->name()), u"QxDbPropertiesOverrule");
  EXPECT_EQ(voText(QxDbObjectReactor::desc()->name()), u"QxDbObjectReactor");
  EXPECT_EQ(QxDbObjectReactor::desc()->parent(), QxRxObject::desc());
  EXPECT_EQ(qxOverruleKind(QxDbObjectOverrule::desc()), kQxObjectOverruleKind);
  EXPECT_EQ(qxOverruleKind(QxDbPropertiesOverrule::desc()), kQxPropertiesOverruleKind);

  EXPECT_EQ(voThrownCode([] { QxDbObject::rxInit(); }), eExtendedError);
  QxDbObject::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDbObject::rxUninit(); }), eNotInitializedYet);
  QxDbObject::rxInit(); // for the fixture's tear-down
}

TEST_F(QxDbObjectTest, BaseAnswersOfTheObjectProtocol)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  EXPECT_EQ(object->compareWith(object.get()), kQxNotOrderable);
  EXPECT_EQ(object->setAttributes(nullptr), 0u);
  EXPECT_TRUE(object->worldDraw(nullptr));
  EXPECT_EQ(object->mergeStyle(), 1);
  EXPECT_EQ(object->dxfInFields_R12(nullptr), eNotApplicable);
  EXPECT_EQ(object->asDrawable(), nullptr);
  EXPECT_EQ(object->dxfClass(), QxDbObject::desc());
  EXPECT_TRUE(object->impl()->mayBeDropped());
  EXPECT_FALSE(object->impl()->isAnnotative());
  QxRxObjectPtr self(object->queryProtocol(QxDbObject::desc()), kQxAttach);
  EXPECT_EQ(self.get(), object.get());
  object->impl()->setModified(false);
  EXPECT_FALSE(object->impl()->hasFlag(kQxObjModified));
}

TEST_F(QxDbObjectTest, ContainsIdSearchesFromTheStartIndex)
{
  QxDbStub* a = newStub(1);
  QxDbStub* b = newStub(2);
  QxArray<QxDbObjectId> ids;
  EXPECT_FALSE(qxDbContainsId(ids, QxDbObjectId(a), 5)); // empty: no index check
  ids.append(QxDbObjectId(a));
  ids.append(QxDbObjectId(b));
  EXPECT_TRUE(qxDbContainsId(ids, QxDbObjectId(a), 0));
  EXPECT_FALSE(qxDbContainsId(ids, QxDbObjectId(a), 1));
  EXPECT_TRUE(qxDbContainsId(ids, QxDbObjectId(b), 1));
  EXPECT_EQ(voThrownCode([&] { qxDbContainsId(ids, QxDbObjectId(b), 2); }), eInvalidIndex);
}

TEST_F(QxDbObjectTest, ReactorsAreAddedOnce)
{
  QxDbObjectPtr object(new QxTestObject, kQxAttach);
  makeResident(object.get(), 1);
  DeletionListener listener;
  object->addReactor(&listener);
  object->addReactor(&listener);
  EXPECT_EQ(object->impl()->transientReactors().length(), 1u);
  EXPECT_EQ(object->reactorOfClass(QxDbObjectReactor::desc()), &listener);
  EXPECT_EQ(object->reactorOfClass(QxDbObject::desc()), nullptr);

  const QxDbObjectId reactorId(newStub(9));
  object->impl()->setFlag(kQxObjGraphicsModified, false);
  object->addPersistentReactor(reactorId);
  object->addPersistentReactor(reactorId);
  EXPECT_EQ(object->impl()->persistentReactors().length(), 1u);
  EXPECT_FALSE(object->isGraphicsModified());
  object->impl()->transientReactors().clear();
}
