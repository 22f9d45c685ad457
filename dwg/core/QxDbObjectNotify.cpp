// Object notifications: the senders, the close-time sequence that turns
// the flags of an open period into notifications, and the removal and
// queries of reactors.
#include "dwg/core/QxDbObjectNotify.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectReactor.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>
#include <vector>

namespace {

// Marks an object notifying for the life of the mark. The state from
// before comes back at the end, also when a reactor throws, so a sender
// called from inside another leaves the outer one's mark in place.
class NotifyingMark {
public:
  explicit NotifyingMark(QxDbObjectImpl* impl) : impl_(impl), before_(impl->hasFlag(kQxObjNotifying))
  {
    impl_->setFlag(kQxObjNotifying, true);
  }
  ~NotifyingMark() { impl_->setFlag(kQxObjNotifying, before_); }
  NotifyingMark(const NotifyingMark&) = delete;
  NotifyingMark& operator=(const NotifyingMark&) = delete;

private:
  QxDbObjectImpl* impl_;
  bool before_;
};

// Ends the notify access of a persistent reactor before it is released.
class NotifyAccess {
public:
  explicit NotifyAccess(QxDbObject* receiver) : receiver_(receiver) {}
  ~NotifyAccess() { receiver_->impl()->setFlag(kQxObjOpenForNotify, false); }
  NotifyAccess(const NotifyAccess&) = delete;
  NotifyAccess& operator=(const NotifyAccess&) = delete;

private:
  QxDbObject* receiver_;
};

bool isListed(const QxArray<QxDbObjectReactor*>& live, const QxDbObjectReactor* reactor)
{
  return std::find(live.begin(), live.end(), reactor) != live.end();
}

bool isListed(const QxArray<QxDbObjectId>& live, QxDbObjectId id) { return qxDbContainsId(live, id); }

bool isListed(const QxArray<QxDbDatabaseReactor*>& live, const QxDbDatabaseReactor* reactor)
{
  return std::find(live.begin(), live.end(), reactor) != live.end();
}

// Calls `call` for each entry of a snapshot of `live` that is still in
// `live` at its turn. A copy of a kit array shares its buffer, and every
// change of the live list gives that list a buffer of its own, so the
// snapshot keeps the list as it stood.
template <class List, class Call>
void walkLive(const List& live, Call&& call)
{
  const List snapshot = live;
  for (const auto& entry : snapshot) {
    if (isListed(live, entry))
      call(entry);
  }
}

// The persistent part of a notification: every listed id but the object's
// own, opened for notify with erased objects allowed.
template <class Receive>
void tellPersistentReactors(const QxDbObjectImpl* impl, Receive&& receive)
{
  const QxDbObjectId self = impl->objectId();
  walkLive(impl->persistentReactors(), [&](QxDbObjectId id) {
    if (id == self)
      return;
    QxSmartPtr<QxDbObject> receiver;
    if (id.open(receiver, QxDb::kForNotify, true) != eOk || !receiver)
      return;
    const NotifyAccess access(receiver.get());
    receive(receiver.get());
  });
}

template <class Tell, class Receive>
void sendToAll(const QxDbObject* object, Tell&& tell, Receive&& receive)
{
  QxDbObjectImpl* impl = object->impl();
  const NotifyingMark mark(impl);
  walkLive(impl->transientReactors(), tell);
  tellPersistentReactors(impl, receive);
}

} // namespace

// ---- senders ---------------------------------------------------------------

// The events whose only argument is the object: (sender suffix, reactor
// operation, persistent receiver).
#define QX_DB_OBJECT_ONLY_EVENTS(X)                                                                                  \
  X(OpenedForModify, openedForModify, onOpenedForModify)                                                             \
  X(Modified, modified, onModified)                                                                                  \
  X(GraphicsModified, graphicsModified, onGraphicsModified)                                                          \
  X(ModifiedByUndo, modifiedByUndo, onModifiedByUndo)                                                                \
  X(XDataModified, xDataModified, onXDataModified)                                                                   \
  X(CreationUndone, creationUndone, onCreationUndone)                                                                \
  X(CreationRedone, creationRedone, onCreationRedone)

#define QX_DB_DEFINE_SENDER(Suffix, operation, receiver)                                                             \
  void qxDbNotify##Suffix(const QxDbObject* object)                                                                  \
  {                                                                                                                  \
    sendToAll(                                                                                                       \
        object, [object](QxDbObjectReactor* reactor) { reactor->operation(object); },                               \
        [object](QxDbObject* listener) { listener->receiver(object); });                                            \
  }
QX_DB_OBJECT_ONLY_EVENTS(QX_DB_DEFINE_SENDER)
#undef QX_DB_DEFINE_SENDER
#undef QX_DB_OBJECT_ONLY_EVENTS

void qxDbNotifyCopied(const QxDbObject* object, const QxDbObject* copy)
{
  sendToAll(
      object, [&](QxDbObjectReactor* reactor) { reactor->copied(object, copy); },
      [&](QxDbObject* listener) { listener->onCopied(object, copy); });
}

void qxDbNotifyErased(const QxDbObject* object, bool erasing)
{
  sendToAll(
      object, [&](QxDbObjectReactor* reactor) { reactor->erased(object, erasing); },
      [&](QxDbObject* listener) { listener->onErased(object, erasing); });
}

void qxDbNotifyClosing(const QxDbObject* object, QxDbObjectId objectId)
{
  sendToAll(
      object, [&](QxDbObjectReactor* reactor) { reactor->closing(objectId); },
      [&](QxDbObject* listener) { listener->onClosing(objectId); });
}

void qxDbNotifyDeleted(const QxDbObject* object)
{
  QxDbObjectImpl* impl = object->impl();
  const NotifyingMark mark(impl);
  walkLive(impl->transientReactors(), [object](QxDbObjectReactor* reactor) { reactor->deleted(object); });
}

void qxDbNotifyDatabaseReactors(const QxDbObject* object, QxDbDatabaseObjectEvent event, bool erased)
{
  const QxDbDatabase* database = object->impl()->database();
  if (!database)
    return;
  walkLive(QxDbDatabaseImpl::of(database)->reactors, [&](QxDbDatabaseReactor* reactor) {
    switch (event) {
    case QxDbDatabaseObjectEvent::kAdded:
      reactor->onObjectAdded(database, object);
      break;
    case QxDbDatabaseObjectEvent::kOpenedForChange:
      reactor->onObjectOpenedForChange(database, object);
      break;
    case QxDbDatabaseObjectEvent::kChanged:
      reactor->onObjectChanged(database, object);
      break;
    case QxDbDatabaseObjectEvent::kAdditionUndone:
      reactor->onObjectAdditionUndone(database, object);
      break;
    case QxDbDatabaseObjectEvent::kAdditionRedone:
      reactor->onObjectAdditionRedone(database, object);
      break;
    case QxDbDatabaseObjectEvent::kEraseChanged:
      reactor->onObjectEraseChanged(database, object, erased);
      break;
    }
  });
}

// ---- the close-time sequence -----------------------------------------------

void QxDbObject::sendPendingNotifications()
{
  QxDbObjectImpl* impl = requireOpenForRead();
  if (!impl->stub() || !impl->hasFlag(kQxObjModified | kQxObjGraphicsModified))
    return;
  const bool erased = impl->stub()->hasFlag(kQxStubErasedBits);

  if (impl->hasFlag(kQxObjAppendPending)) {
    qxDbNotifyOpenedForModify(this);
    qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kOpenedForChange);
    qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kAdded);
  }
  if (impl->hasFlag(kQxObjGraphicsModified))
    qxDbNotifyGraphicsModified(this);
  if (impl->hasFlag(kQxObjModifiedByUndo)) {
    qxDbNotifyModifiedByUndo(this);
    if (impl->hasFlag(kQxObjUndoneAppend)) {
      if (erased) {
        qxDbNotifyCreationUndone(this);
        qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kAdditionUndone);
      } else {
        qxDbNotifyCreationRedone(this);
        qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kAdditionRedone);
      }
      impl->setFlag(kQxObjUndoneAppend, false);
    }
  }
  const bool eraseChanged = erased != impl->hasFlag(kQxObjErasedAtOpen);
  if (eraseChanged) {
    impl->setFlag(kQxObjErasedAtOpen, erased);
    qxDbNotifyErased(this, erased);
  }
  if (impl->hasFlag(kQxObjXDataModified))
    qxDbNotifyXDataModified(this);
  if (impl->hasFlag(kQxObjModified)) {
    qxDbNotifyModified(this);
    if (QxDbStub* stub = impl->stub())
      stub->setFlag(kQxStubModifiedMark);
  }
  if (eraseChanged)
    qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kEraseChanged, erased);
  else if (impl->hasFlag(kQxObjModified | kQxObjGraphicsModified))
    qxDbNotifyDatabaseReactors(this, QxDbDatabaseObjectEvent::kChanged);
  if (!impl->hasFlag(kQxObjModifiedByUndo)) {
    // An owner that cannot be opened for write (erased, notifying, ...)
    // is not told.
    const QxDbObjectId owner = impl->ownerId();
    QxSmartPtr<QxDbObject> ownerObject;
    if (!owner.isNull() && owner.open(ownerObject, QxDb::kForWrite) == eOk && ownerObject)
      ownerObject->subObjectModified(this);
  }
  qxDbNotifyClosing(this, impl->objectId());

  impl->setFlag(kQxObjAppendPending, false);
  impl->setModified(false);
  impl->setFlag(kQxObjModifiedByUndo, false);
  if (QxDbStub* stub = impl->stub())
    stub->clearFlag(kQxStubNeedsSaveMark);
}

// ---- owned entities --------------------------------------------------------

void QxDbObjectImpl::notifySubObjectModified(QxDbObject* object, const QxDbObject* subObject)
{
  const NotifyingMark mark(this);
  walkLive(transientReactors(), [&](QxDbObjectReactor* reactor) { reactor->subObjModified(object, subObject); });
}

// ---- removing and listing reactors -----------------------------------------

bool QxDbObject::removePersistentReactor(QxDbObjectId reactorId)
{
  QxDbObjectImpl* impl = requireOpenForRead();
  if (!qxDbContainsId(impl->persistentReactors(), reactorId))
    return false;
  const bool graphicsModified = impl->hasFlag(kQxObjGraphicsModified);
  requireOpenForWrite(false, true);
  impl->setFlag(kQxObjGraphicsModified, graphicsModified);
  // The write prologue's notification may have changed the list: look
  // again.
  QxArray<QxDbObjectId>& list = impl->persistentReactors();
  const QxArray<QxDbObjectId>& entries = list;
  for (std::uint32_t i = 0; i < entries.length(); ++i) {
    if (entries[i] == reactorId) {
      list.removeAt(i);
      break;
    }
  }
  if (QxDbUndoFiler* recorder = startUndoRecord(kQxObjUndoReactorRemoved))
    recorder->writeSoftPointerId(reactorId);
  return true;
}

void QxDbObject::removeReactor(QxDbObjectReactor* reactor)
{
  QxArray<QxDbObjectReactor*>& list = requireOpenForRead()->transientReactors();
  const QxArray<QxDbObjectReactor*>& entries = list;
  for (std::uint32_t i = 0; i < entries.length(); ++i) {
    if (entries[i] == reactor) {
      list.removeAt(i);
      return;
    }
  }
}

bool QxDbObject::hasPersistentReactor(QxDbObjectId reactorId) const
{
  return qxDbContainsId(requireOpenForRead()->persistentReactors(), reactorId);
}

QxArray<QxDbObjectId> QxDbObject::persistentReactors() const { return requireOpenForRead()->persistentReactors(); }

QxArray<QxDbObjectReactor*> QxDbObject::transientReactors() const
{
  return requireOpenForRead()->transientReactors();
}
