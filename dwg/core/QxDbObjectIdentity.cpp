// Identity transfer and id swapping: one object takes another's place
// behind an id without any reference held elsewhere changing.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbIdTranslation.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbTransactionReactor.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"

#include <utility>

namespace {

// The flags the replacement takes over from the object it replaces.
constexpr std::uint32_t kTakenOverFlags = kQxObjAppendPending | kQxObjModifiedByUndo | kQxObjErasedAtOpen;

void requireOpen(const QxDbObject* object)
{
  if (!object->isReadEnabled())
    throw QxError(eNotOpenForRead);
}

// An id changing objects is always recorded: the write prologue that
// follows records the object even when its marks say it is recorded
// already, and clears the flag.
void markObjectsChanged(const QxDbObjectImpl* impl)
{
  if (QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(impl->database()))
    d->undoFlags |= kQxDbUndoForceRecord;
}

} // namespace

void QxDbObject::transferIdentityTo(QxDbObject* replacement, bool transferXData, bool transferExtensionDictionary)
{
  if (!replacement)
    throw QxError(eNullObjectPointer);
  requireOpen(this);
  requireOpen(replacement);
  if (!isDatabaseResident() || replacement->isDatabaseResident())
    throw QxError(eIllegalReplacement);
  markObjectsChanged(impl_);
  requireOpenForWrite(false, true);
  // Undo rebuilds this object from its whole state and takes the id back.
  if (QxDbUndoFiler* recorder = startUndoRecord(kQxObjUndoIdentity)) {
    recorder->writeClassDescriptor(classDescriptor());
    dwgOut(recorder);
    recorder->writeInt64(0);
    recorder->writeInt64(0);
    if (QxEntityContainer* container = impl_->entityContainer())
      container->writeUndoData(recorder);
  }
  doTransferIdentityTo(replacement);

  QxDbObjectImpl* mine = impl_;
  QxDbObjectImpl* theirs = replacement->impl();
  if (transferXData) {
    theirs->deleteXDataBuffer();
    theirs->swapXDataBuffer(*mine);
  }
  const QxDbObjectId extensionDictionary = mine->extensionDictionaryId();
  mine->setExtensionDictionaryId(QxDbObjectId());
  std::swap(theirs->persistentReactors(), mine->persistentReactors());
  mine->persistentReactors().clear();
  std::swap(theirs->transientReactors(), mine->transientReactors());
  mine->transientReactors().clear();

  QxDbStub* stub = mine->stub();
  QxDbDatabase* database = mine->database();
  theirs->setStub(stub);
  theirs->setDatabase(database);
  OwnerIdUpdateFiler owners(database, QxDbObjectId());
  qxDbCloneFileOut(this, &owners); // what this object owned loses its owner

  mine->setStub(nullptr);
  // The stub's reference moves to the replacement; the caller still holds
  // this object.
  qxAddReference(replacement);
  QxRxObject* previous = stub->object;
  stub->object = replacement;

  theirs->setFlags((theirs->flags() & ~kTakenOverFlags) | (mine->flags() & kTakenOverFlags));
  replacement->requireOpenForWrite(false, true);
  theirs->setUndoEpoch(mine->undoEpoch());
  theirs->setTransactionEpoch(mine->transactionEpoch());
  mine->setUndoEpoch(0);
  mine->setTransactionEpoch(0);
  mine->setFlag(kQxObjQueued, false);
  mine->setFlag(kQxObjAppendPending, true);
  // The replacement's list takes up its new place afresh.
  if (QxEntityContainer* container = theirs->entityContainer())
    container->releaseCachedIterator();

  if (transferExtensionDictionary) {
    theirs->setExtensionDictionaryId(extensionDictionary);
    // The replacement's context data goes into the dictionary it takes.
    if (QxDbObjectContextDataManager* helper = theirs->closeHelper())
      qxDbSaveContextData(helper, replacement);
  } else {
    theirs->commitPendingFields(replacement);
  }

  owners.setOwner(replacement->objectId());
  qxDbCloneFileOut(replacement, &owners); // what it owns names it as owner

  if (QxGsCache* node = mine->gsNode()) {
    mine->setGsNode(nullptr);
    theirs->setGsNode(node);
  }
  if (previous)
    previous->releaseReference();
}

void QxDbObject::swapIdWith(QxDbObjectId otherId, bool swapXData, bool swapExtensionDictionaries)
{
  QxDbObjectPtr other = otherId.openObject(QxDb::kForWrite, true);
  if (!other)
    throw QxError(eNoDatabase);
  requireOpen(this);
  if (!isDatabaseResident() || !other->isDatabaseResident())
    throw QxError(eNoDatabase);
  QxDbDatabase* database = impl_->database();
  if (other->impl()->database() != database)
    throw QxError(eWrongDatabase);
  if (other.get() == this)
    return;

  requireOpenForWrite(false, false);
  doSwapIdWith(other.get());
  markObjectsChanged(impl_);
  requireOpenForWrite(false, true);
  const std::int16_t opcode = static_cast<std::int16_t>(kQxObjUndoSwapIds + (swapXData ? 1 : 0) + (swapExtensionDictionaries ? 2 : 0));
  if (QxDbUndoFiler* recorder = startUndoRecord(opcode))
    recorder->writeSoftPointerId(otherId);
  other->requireOpenForWrite(false, false);
  other->impl()->setModified(true);

  QxDbObjectImpl* mine = impl_;
  QxDbObjectImpl* theirs = other->impl();
  if (swapXData)
    mine->swapXDataBuffer(*theirs);
  if (swapExtensionDictionaries) {
    const QxDbObjectId kept = mine->extensionDictionaryId();
    mine->setExtensionDictionaryId(theirs->extensionDictionaryId());
    theirs->setExtensionDictionaryId(kept);
  }
  QxDbStub* myStub = mine->stub();
  QxDbStub* theirStub = theirs->stub();
  mine->setStub(theirStub);
  theirs->setStub(myStub);
  // Each stub keeps its one reference, now to the other object.
  std::swap(myStub->object, theirStub->object);

  const bool mineRecorded = !mine->hasFlag(kQxObjNoUndo);
  const bool theirsRecorded = !theirs->hasFlag(kQxObjNoUndo);
  if (mineRecorded || theirsRecorded) {
    OwnerIdUpdateFiler owners(database, QxDbObjectId());
    if (mineRecorded) {
      owners.setOwner(objectId());
      qxDbCloneFileOut(this, &owners);
    }
    if (theirsRecorded) {
      owners.setOwner(other->objectId());
      qxDbCloneFileOut(other.get(), &owners);
    }
  }

  if (database->transactionDepth() > 0)
    qxDbNotifyObjectIdsSwapped(database, this, other.get());

  if (mine->gsNode() != theirs->gsNode()) {
    QxGsCache* node = mine->gsNode();
    mine->setGsNode(theirs->gsNode());
    theirs->setGsNode(node);
  }
}
