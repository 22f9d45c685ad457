// Opening, closing and erasing database objects, their reactors, and the
// dispatch of these operations through the object overrules.
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbObjectOverrule.h"
#include "dwg/core/QxDbObjectReactor.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "runtime/core/QxError.h"

#include <vector>

namespace {

bool isErasedStub(const QxDbStub* stub) { return stub && stub->hasFlag(kQxStubErasedBits); }

// The database object itself is never opened, closed or erased through
// overrules.
bool isDatabaseObject(const QxDbObjectImpl* impl)
{
  const QxDbDatabase* database = impl->database();
  return database && impl->stub() && impl->stub() == database->impl()->stub();
}

// Close and erase of a resident object need its database, open.
void requireDatabase(const QxDbObjectImpl* impl)
{
  const QxDbDatabase* database = impl->database();
  if (!database || !database->isReadEnabled())
    throw QxError(eNotOpenForRead);
}

// The first applicable object overrule of the object's class, or null.
QxDbObjectOverrule* objectOverrule(const QxDbObject* object)
{
  return dynamic_cast<QxDbObjectOverrule*>(QxRxOverrule::findApplicable(object, kQxObjectOverruleKind));
}

} // namespace

// ---- overrule defaults: continue the chain --------------------------------

QxResult QxDbObjectOverrule::open(QxDbObject* subject, QxDb::OpenMode mode)
{
  if (auto* next = dynamic_cast<QxDbObjectOverrule*>(nextApplicable(subject)))
    return next->open(subject, mode);
  return subject->doOpen(mode);
}

QxResult QxDbObjectOverrule::close(QxDbObject* subject)
{
  if (auto* next = dynamic_cast<QxDbObjectOverrule*>(nextApplicable(subject)))
    return next->close(subject);
  subject->doClose();
  return eOk;
}

QxResult QxDbObjectOverrule::erase(QxDbObject* subject, bool erasing)
{
  if (auto* next = dynamic_cast<QxDbObjectOverrule*>(nextApplicable(subject)))
    return next->erase(subject, erasing);
  return subject->doErase(erasing);
}

QxDbObjectPtr QxDbObjectOverrule::deepClone(const QxDbObject* subject, QxDbObject* owner, QxDbIdMapping& idMap,
                                            bool isPrimary)
{
  if (auto* next = dynamic_cast<QxDbObjectOverrule*>(nextApplicable(subject)))
    return next->deepClone(subject, owner, idMap, isPrimary);
  return subject->doDeepClone(owner, idMap, isPrimary);
}

QxDbObjectPtr QxDbObjectOverrule::wblockClone(const QxDbObject* subject, QxDbObject* owner, QxDbIdMapping& idMap,
                                              bool isPrimary)
{
  if (auto* next = dynamic_cast<QxDbObjectOverrule*>(nextApplicable(subject)))
    return next->wblockClone(subject, owner, idMap, isPrimary);
  return subject->doWblockClone(owner, idMap, isPrimary);
}

QxResult QxDbPropertiesOverrule::propertiesQuery(const QxDbObject* subject, QxRxObject* query)
{
  if (auto* next = dynamic_cast<QxDbPropertiesOverrule*>(nextApplicable(subject)))
    return next->propertiesQuery(subject, query);
  return subject->doPropertiesQuery(query);
}

// ---- dispatching entry points ----------------------------------------------

QxDbObjectPtr QxDbObject::deepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  requireDatabase(impl_);
  if (!isDatabaseObject(impl_)) {
    if (QxDbObjectOverrule* overrule = objectOverrule(this))
      return overrule->deepClone(this, owner, idMap, isPrimary);
  }
  return doDeepClone(owner, idMap, isPrimary);
}

QxDbObjectPtr QxDbObject::wblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  requireDatabase(impl_);
  if (!isDatabaseObject(impl_)) {
    if (QxDbObjectOverrule* overrule = objectOverrule(this))
      return overrule->wblockClone(this, owner, idMap, isPrimary);
  }
  return doWblockClone(owner, idMap, isPrimary);
}

QxResult QxDbObject::propertiesQuery(QxRxObject* query) const
{
  auto* overrule =
      dynamic_cast<QxDbPropertiesOverrule*>(QxRxOverrule::findApplicable(this, kQxPropertiesOverruleKind));
  if (overrule)
    return overrule->propertiesQuery(this, query);
  return doPropertiesQuery(query);
}

// ---- open ------------------------------------------------------------------

QxResult QxDbObject::openThroughId(QxDbObject* object, QxDb::OpenMode mode)
{
  if (!object)
    return eNullObjectPointer;
  QxDbObjectImpl* impl = object->impl_;
  const int before = impl->openMode();
  if (before == -1) {
    impl->setFlag(kQxObjErasedAtOpen, isErasedStub(impl->stub()));
  } else if (mode != QxDb::kForRead) {
    if (impl->hasFlag(kQxObjNotifying))
      return eWasNotifying;
    if (impl->hasFlag(kQxObjModifiedByUndo) && !impl->hasFlag(kQxObjQueued))
      return eWasOpenForUndo;
  }
  QxDbObjectPtr held(object);
  impl->setOpenMode(mode);
  QxResult result = eOk;
  QxDbObjectOverrule* overrule = isDatabaseObject(impl) ? nullptr : objectOverrule(object);
  result = overrule ? overrule->open(object, mode) : object->doOpen(mode);
  if (result != eOk) {
    static constexpr std::uint32_t kModeBit[] = {kQxObjOpen, kQxObjOpenForWrite, kQxObjOpenForNotify};
    impl->setFlag(kModeBit[mode], false);
    if (before != -1)
      impl->setOpenMode(before);
    return result; // `held` lets go, which closes an object that was not open
  }
  held.qxStoreNull();
  return eOk;
}

// ---- close -----------------------------------------------------------------

void QxDbObject::close()
{
  requireOpenForRead();
  if (!impl_->stub())
    return;
  requireDatabase(impl_);
  if (isDatabaseObject(impl_))
    return;
  if (QxDbObjectOverrule* overrule = objectOverrule(this))
    overrule->close(this);
  else
    doClose();
  requireOpenForRead();
  if (impl_->hasFlag(kQxObjOpenForWrite)) {
    sendPendingNotifications();
    impl_->setFlag(kQxObjOpenForWrite, false);
    // The recorder turns a snapshot of this open period into its
    // difference record.
    const QxDbDatabaseImpl* database = QxDbDatabaseImpl::of(impl_->database());
    if (qxPartialUndoEnabled() && database && !database->beingDestroyed && database->undoRecorder)
      database->undoRecorder->writePendingDifference(this);
  }
}

void QxDbObject::doClose()
{
  // An object keeping context data stores it when it was added or its
  // graphics changed; not while a file is read into the database, whose
  // loading binds the stored data itself.
  QxDbObjectContextDataManager* helper = impl_->closeHelper();
  if (!helper || !impl_->hasFlag(kQxObjAppendPending | kQxObjGraphicsModified))
    return;
  const QxDbDatabaseImpl* database = QxDbDatabaseImpl::of(impl_->database());
  if (database && (database->isLoading || database->readingFile))
    return;
  if (!isErased())
    qxDbSaveContextData(helper, this);
}

// ---- erase -----------------------------------------------------------------

QxResult QxDbObject::erase(bool erasing)
{
  QxDbStub* stub = impl_->stub();
  if (!stub)
    return eNoDatabase;
  requireOpenForRead();
  if (isErasedStub(stub) == erasing)
    return eOk;
  requireDatabase(impl_);
  QxResult hook = eOk;
  QxDbObjectOverrule* overrule = isDatabaseObject(impl_) ? nullptr : objectOverrule(this);
  hook = overrule ? overrule->erase(this, erasing) : doErase(erasing);
  if (hook != eOk)
    return hook;
  requireOpenForWrite(false, true);
  QxDbUndoFiler* recorder = undoFilerIfRecording();
  stub->setFlag(kQxStubErased, erasing);
  // Every live owner up the chain needs saving again. A damaged chain
  // that loops is walked once.
  std::vector<const QxDbStub*> seen;
  for (QxDbStub* owner = stub->owner; owner; owner = owner->owner) {
    bool looped = false;
    for (const QxDbStub* s : seen)
      looped = looped || s == owner;
    if (looped)
      break;
    seen.push_back(owner);
    if (!isErasedStub(owner))
      owner->clearFlag(kQxStubNeedsSaveMark);
  }
  if (recorder) {
    recorder->writeClassDescriptor(QxDbObject::desc());
    if (impl_->hasFlag(kQxObjUndoneAppend)) {
      recorder->writeInt16(erasing ? kQxObjUndoAddedUnerase : kQxObjUndoAddedErase);
    } else {
      recorder->writeInt16(erasing ? kQxObjUndoUnerase : kQxObjUndoErase);
      recorder->writeInt32(-1);
    }
    return eOk;
  }
  // Without undo an erased object leaves its id at once.
  const QxDbDatabaseImpl* database = QxDbDatabaseImpl::of(impl_->database());
  if (erasing && !(database && database->undoRecorder) && !impl_->hasFlag(kQxObjQueued) && impl_->mayBeDropped()) {
    close();
    impl_->resetToDetached();
    QxDbObjectId(stub).killObject();
    stub->clearFlag(kQxStubNeedsSaveMark);
  }
  return eOk;
}

// ---- reactors --------------------------------------------------------------

void QxDbObject::addPersistentReactor(QxDbObjectId reactorId)
{
  QxDbObjectImpl* impl = requireOpenForRead();
  if (qxDbContainsId(impl->persistentReactors(), reactorId, 0))
    return;
  const bool graphicsModified = impl->hasFlag(kQxObjGraphicsModified);
  requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = startUndoRecord(kQxObjUndoReactorAdded))
    recorder->writeSoftPointerId(reactorId);
  impl->persistentReactors().append(reactorId);
  impl->setFlag(kQxObjGraphicsModified, graphicsModified);
}

void QxDbObject::addReactor(QxDbObjectReactor* reactor)
{
  QxDbObjectImpl* impl = requireOpenForRead();
  for (QxDbObjectReactor* r : impl->transientReactors()) {
    if (r == reactor)
      return;
  }
  impl->transientReactors().append(reactor);
}

QxDbObjectReactor* QxDbObject::reactorOfClass(const QxRxClass* reactorClass) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  for (QxDbObjectReactor* r : impl->transientReactors()) {
    if (r && r->classDescriptor() == reactorClass)
      return r;
  }
  return nullptr;
}
