#include "dwg/core/QxDbObject.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbObjectOverrule.h"
#include "dwg/core/QxDbObjectReactor.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxAssert.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/text/QxString.h"

// ---- run-time classes ------------------------------------------------------

namespace {

QxRxClass* g_objectClass = nullptr;

// The object class is abstract: its pseudo-constructor makes nothing.
QxRxObjectPtr noObject() { return QxRxObjectPtr(); }

// The DWG version of the object class (the AC1012 generation).
constexpr int kObjectClassVersion = 19;

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbObjectOverrule, QxRxOverrule)
QX_DEFINE_RX_MEMBERS(QxDbPropertiesOverrule, QxRxOverrule)
QX_DEFINE_RX_MEMBERS(QxDbObjectReactor, QxRxObject)

QxRxClass* QxDbObject::desc() { return g_objectClass; }

QxRxClass* QxDbObject::classDescriptor() const { return g_objectClass; }

QxRxObject* QxDbObject::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_objectClass))
    return answer;
  return QxGiDrawable::queryProtocol(asked);
}

void QxDbObject::rxInit()
{
  if (g_objectClass)
    throw QxError(eExtendedError);
  g_objectClass = qxNewRxClass(QxString(u"AcDbObject"), QxGiDrawable::desc(), noObject, kObjectClassVersion, 0);
  QxDbObjectOverrule::rxInit();
  QxDbObjectReactor::rxInit();
  QxDbPropertiesOverrule::rxInit();
}

void QxDbObject::rxUninit()
{
  QxDbPropertiesOverrule::rxUninit();
  QxDbObjectReactor::rxUninit();
  QxDbObjectOverrule::rxUninit();
  qxRemoveClassBody(g_objectClass);
}

// ---- construction and references ------------------------------------------

QxDbObject::QxDbObject() : impl_(new QxDbObjectImpl) {}

QxDbObject::QxDbObject(QxDbObjectImpl* impl) : impl_(impl) {}

QxDbObject::~QxDbObject() { delete impl_; }

void QxDbObject::addReference() { impl_->referenceCount().fetch_add(1, std::memory_order_acq_rel); }

std::int32_t QxDbObject::referenceCount() const { return impl_->references(); }

void QxDbObject::releaseReference()
{
  QxDbStub* stub = impl_->stub();
  QxDbDatabaseImpl* database = stub ? QxDbDatabaseImpl::of(impl_->database()) : nullptr;
  const int threading = database ? database->multiThreadedMode : 0;
  if (threading == 1 && database->loadsOnDemand && impl_->references() > 1) {
    // Shared reads: a reader letting go never closes.
    impl_->referenceCount().fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  if (threading == 2 && !stub->hasFlag(kQxStubNoLock) && qxMultiThreaded()) {
    // The stub outlives the object, so its lock may be left after a
    // deletion.
    QxDgScopedPoolLock hold(database->objectLocks, stub);
    releaseUnlocked();
    return;
  }
  releaseUnlocked();
}

void QxDbObject::releaseUnlocked()
{
  std::atomic<std::int32_t>& count = impl_->referenceCount();
  const std::int32_t current = count.load(std::memory_order_acquire);
  if (current == 2 && impl_->stub()) {
    // Only the id stub's reference stays: the open period ends here. A
    // failing close hook must not stop the release.
    try {
      if (impl_->hasFlag(kQxObjOpen))
        close();
    } catch (...) {
      qxAssert("closing an object at its release failed", __FILE__, __LINE__);
    }
    impl_->setFlag(kQxObjAppendPending, false);
    if (count.load(std::memory_order_acquire) == 2)
      impl_->setOpenMode(-1);
    count.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  if (current == 1) {
    deleteWithNotification();
    return;
  }
  count.fetch_sub(1, std::memory_order_acq_rel);
}

void QxDbObject::deleteWithNotification()
{
  QxDbStub* stub = impl_->stub();
  if (!stub || !stub->hasFlag(kQxStubUnresolved)) {
    impl_->setOpenMode(0);
    addReference();
    try {
      qxDbNotifyDeleted(this);
    } catch (...) {
      qxAssert("a reactor failed while its object was deleted", __FILE__, __LINE__);
    }
    impl_->referenceCount().fetch_sub(1, std::memory_order_acq_rel);
  }
  impl_->setOpenMode(-1);
  delete this;
}

QxRxCompareResult QxDbObject::compareWith(const QxRxObject*) const { return kQxNotOrderable; }

// ---- drawable protocol -----------------------------------------------------

bool QxDbObject::isPersistent() const { return id() != nullptr; }

QxDbStub* QxDbObject::id() const { return requireOpenForRead()->stub(); }

void QxDbObject::setGsNode(QxGsCache* gsNode) { requireOpenForRead()->setGsNode(gsNode); }

QxGsCache* QxDbObject::gsNode() const { return requireOpenForRead()->gsNode(); }

std::uint32_t QxDbObject::subSetAttributes(QxGiDrawableTraits*) const { return 0; }

bool QxDbObject::subWorldDraw(QxGiWorldDraw*) const { return true; }

void QxDbObject::subViewportDraw(QxGiViewportDraw*) const {}

// ---- identity and state ----------------------------------------------------

QxDbObjectImpl* QxDbObject::requireOpenForRead() const
{
  if (!impl_->hasFlag(kQxObjOpen))
    throw QxError(eNotOpenForRead);
  return impl_;
}

void QxDbObject::requireOpenForNotify() const
{
  if (!impl_->hasFlag(kQxObjOpenForNotify))
    throw QxError(eInvalidOpenState);
}

QxDbObjectId QxDbObject::objectId() const { return impl_->objectId(); }

QxDbHandle QxDbObject::handle() const { return impl_->objectId().handle(); }

bool QxDbObject::isDatabaseResident() const { return impl_->stub() != nullptr; }

QxDbObjectId QxDbObject::ownerId() const { return impl_->ownerId(); }

void QxDbObject::setOwnerId(QxDbObjectId owner)
{
  const bool graphicsModified = impl_->hasFlag(kQxObjGraphicsModified);
  requireOpenForWrite(true, true);
  if (!impl_->stub())
    throw QxError(eNotInDatabase);
  impl_->setOwnerId(owner);
  impl_->setFlag(kQxObjGraphicsModified, graphicsModified);
}

QxDbDatabase* QxDbObject::database() const { return requireOpenForRead()->database(); }

QxDbObjectId QxDbObject::extensionDictionary() const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  const QxDbObjectId dictionary = impl->extensionDictionaryId();
  if (!impl->stub() || dictionary.isNull())
    return QxDbObjectId();
  const QxDbStub* stub = qxDbStubResolve(dictionary.stub());
  if (!stub || stub->hasFlag(kQxStubErasedBits))
    return QxDbObjectId();
  return dictionary;
}

bool QxDbObject::isErased() const
{
  const QxDbStub* stub = requireOpenForRead()->stub();
  return stub && stub->hasFlag(kQxStubErasedBits);
}

bool QxDbObject::erasedStateChanged() const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  const bool erasedNow = impl->stub() && impl->stub()->hasFlag(kQxStubErasedBits);
  return erasedNow != impl->hasFlag(kQxObjErasedAtOpen);
}

bool QxDbObject::isModified() const
{
  return requireOpenForRead()->hasFlag(kQxObjModified | kQxObjGraphicsModified);
}

bool QxDbObject::isGraphicsModified() const { return impl_->hasFlag(kQxObjGraphicsModified); }
bool QxDbObject::isAppendPending() const { return impl_->hasFlag(kQxObjAppendPending); }
bool QxDbObject::isNoUndo() const { return impl_->hasFlag(kQxObjNoUndo); }
bool QxDbObject::isModifiedByUndo() const { return impl_->hasFlag(kQxObjModifiedByUndo); }
bool QxDbObject::isWriteEnabled() const { return impl_->hasFlag(kQxObjOpenForWrite); }
bool QxDbObject::isReadEnabled() const { return impl_->hasFlag(kQxObjOpen); }
bool QxDbObject::isNotifyEnabled() const { return impl_->hasFlag(kQxObjOpenForNotify); }
bool QxDbObject::isNotifying() const { return impl_->hasFlag(kQxObjNotifying); }
bool QxDbObject::stateFlagBit0() const { return impl_->hasFlag(0x1); }

bool QxDbObject::suspendUndoRecording(bool suspend)
{
  QxDbObjectImpl* impl = requireOpenForRead();
  std::atomic<std::int32_t>& count = impl->undoSuspensionCount();
  const std::int32_t before = count.load(std::memory_order_acquire);
  const bool wasSuspended = impl->hasFlag(kQxObjNoUndo) || before != 0;
  if (suspend) {
    count.fetch_add(1, std::memory_order_acq_rel);
  } else if (before > 0) {
    // A resume without a suspension leaves the count alone: it never goes
    // below zero.
    count.fetch_sub(1, std::memory_order_acq_rel);
  }
  return wasSuspended;
}

void QxDbObject::upgradeOpen()
{
  QxDbObjectImpl* impl = requireOpenForRead();
  if (impl->hasFlag(kQxObjOpenForWrite))
    return;
  if (!impl->stub()) {
    // Without an id there is no second open: the object opens in place.
    const QxResult result = openThroughId(this, QxDb::kForWrite);
    if (result != eOk)
      throw QxError(result);
    releaseReference();
    return;
  }
  // The second reference goes at once; the object stays open for write.
  impl->objectId().openObjectOrThrow(QxDb::kForWrite, true);
}

int QxDbObject::saveVersion(int filerVersion, int filerMaintenance, int* maintenance) const
{
  if (impl_->hasFlag(kQxObjClassVersion)) {
    if (const QxRxClass* rxClass = classDescriptor()) {
      const int classVersion = rxClass->classVersion();
      if (classVersion > filerVersion)
        return classVersion;
    }
  }
  if (maintenance)
    *maintenance = filerMaintenance;
  return filerVersion;
}

int QxDbObject::saveVersion(const QxDbFiler* filer, int* maintenance) const
{
  int filerMaintenance = 0;
  const int filerVersion = filer->dwgVersion(&filerMaintenance);
  return saveVersion(filerVersion, filerMaintenance, maintenance);
}

QxRxClass* QxDbObject::dxfClass() const { return impl_->dxfClass(classDescriptor()); }

// ---- neutral operations of the base ---------------------------------------

void QxDbObject::subObjectModified(const QxDbObject* subObject)
{
  // The owner's own bookkeeping (a block's spatial index log) hears of
  // every change.
  impl_->onSubObjectModified(this, subObject, this);
  // The reactors are not told while the owner is already flagged changed,
  // nor of an entity the owner's container would not hold.
  if (impl_->hasFlag(kQxObjModified | kQxObjGraphicsModified))
    return;
  if (QxEntityContainer* container = impl_->entityContainer()) {
    if (subObject && !container->isValidSubentityClass(subObject->classDescriptor()))
      return;
  }
  impl_->notifySubObjectModified(this, subObject);
}
QxResult QxDbObject::dxfInFields_R12(QxDbDxfFiler*) { return eNotApplicable; }
void QxDbObject::dxfOutFields_R12(QxDbDxfFiler*) const {}
int QxDbObject::mergeStyle() const { return 1; }
QxGiDrawable* QxDbObject::asDrawable() { return nullptr; }
void QxDbObject::onCopied(const QxDbObject*, const QxDbObject*) {}
void QxDbObject::onErased(const QxDbObject*, bool) {}
void QxDbObject::onOpenedForModify(const QxDbObject*) {}
void QxDbObject::onModified(const QxDbObject*) {}
void QxDbObject::onModifiedByUndo(const QxDbObject*) {}
void QxDbObject::onXDataModified(const QxDbObject*) {}
void QxDbObject::onCreationUndone(const QxDbObject*) {}
void QxDbObject::onCreationRedone(const QxDbObject*) {}
void QxDbObject::onClosing(QxDbObjectId) {}
void QxDbObject::onGraphicsModified(const QxDbObject*) {}
QxResult QxDbObject::doOpen(QxDb::OpenMode) { return eOk; }
QxResult QxDbObject::doErase(bool) { return eOk; }
QxResult QxDbObject::doPropertiesQuery(QxRxObject*) const { return eNotImplementedYet; }
void QxDbObject::doTransferIdentityTo(QxDbObject*) {}
void QxDbObject::doSwapIdWith(QxDbObject*) {}

void QxDbObjectReactor::copied(const QxDbObject*, const QxDbObject*) {}
void QxDbObjectReactor::subObjModified(const QxDbObject*, const QxDbObject*) {}
void QxDbObjectReactor::erased(const QxDbObject*, bool) {}
void QxDbObjectReactor::deleted(const QxDbObject*) {}
void QxDbObjectReactor::openedForModify(const QxDbObject*) {}
void QxDbObjectReactor::modified(const QxDbObject*) {}
void QxDbObjectReactor::graphicsModified(const QxDbObject*) {}
void QxDbObjectReactor::modifiedByUndo(const QxDbObject*) {}
void QxDbObjectReactor::xDataModified(const QxDbObject*) {}
void QxDbObjectReactor::creationUndone(const QxDbObject*) {}
void QxDbObjectReactor::creationRedone(const QxDbObject*) {}
void QxDbObjectReactor::closing(QxDbObjectId) {}

// ---- descriptive texts -----------------------------------------------------

QxString qxDbHandleText(const QxDbHandle& handle) { return QxString(u"(") + handle.toHexString() + u")"; }

QxString qxDbObjectDescription(const QxDbObject* object)
{
  if (!object)
    return QxString(u"Null");
  const QxDbObjectId id = object->requireOpenForRead()->objectId();
  const QxRxClass* rxClass = object->classDescriptor();
  return (rxClass ? rxClass->name() : QxString()) + qxDbIdHandleText(id);
}

QxError qxDbClassNotLoadedError(const char* className)
{
  return QxError(QxString(className) + u" is not loaded");
}
