// Undo recording of database objects: the write prologue every modifying
// operation runs, the recorder an object writes its own records to, the
// object-class records and their playback, and the id-translating filer
// that playback re-files objects through.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbIdTranslation.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDbUndoObjFiler.h"
#include "dwg/core/QxDbUndoXlateFiler.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxMemoryStream.h"

#include <map>
#include <utility>

namespace {

// The recorder that takes the contents of the record the write prologue
// just opened.
QxDbUndoFiler* openPartialRecord(QxDbDatabase* database)
{
  QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(database);
  if (!d || !(d->undoFlags & kQxDbUndoPartial) || !d->undoEnabled())
    return nullptr;
  return d->undoRecorder.get();
}

} // namespace

// ---- the write prologue ----------------------------------------------------------

void qxDbRequireOpenForWrite(const QxDbObject* object, bool recordFullState, bool markModified)
{
  QxDbObjectImpl* impl = object->impl();
  if (!impl->hasFlag(kQxObjOpenForWrite))
    throw qxMakeErrorWithId(eNotOpenForWrite, impl->objectId(), nullptr, object->classDescriptor()->name());
  if (!impl->stub())
    return;
  QxDbDatabase* database = impl->database();
  if (!database)
    return;
  QxDbDatabaseImpl* d = database->dbImpl();
  const std::int32_t level = d->transactionDepth;

  if (markModified) {
    const bool firstChange = !impl->hasFlag(kQxObjModified);
    impl->setModified(true);
    if (firstChange) {
      qxDbNotifyOpenedForModify(object);
      qxDbNotifyDatabaseReactors(object, QxDbDatabaseObjectEvent::kOpenedForChange);
    }
  }

  QxDbUndoFiler* recorder = d->undoEnabled() ? d->undoRecorder.get() : nullptr;
  if (qxPartialUndoEnabled() && d->undoRecorder && !impl->hasFlag(kQxObjModifiedByUndo))
    d->undoRecorder->flushSnapshotAtDepth(level, object);
  // Outside transactions only an open step records.
  if (level == 0 && recorder && !recorder->hasRecords())
    recorder = nullptr;
  const bool recordable = !impl->hasFlag(kQxObjNoUndo) && impl->undoSuspension() == 0;

  if (markModified && level > 0 && static_cast<std::int32_t>(impl->transactionEpoch()) < level) {
    // The marks from before this level come back when the level is
    // rolled back.
    if (recorder && recordable) {
      recorder->writeObjectRecord(object, false);
      recorder->writeClassDescriptor(QxDbObject::desc());
      recorder->writeInt16(kQxObjUndoEpochs);
      recorder->writeInt32(static_cast<std::int32_t>(impl->transactionEpoch()));
      recorder->writeInt32(static_cast<std::int32_t>(impl->undoEpoch()));
    }
    impl->setFlag(kQxObjQueued, true);
    const_cast<QxDbObject*>(object)->addReference();
    d->transactionQueue.push_front(const_cast<QxDbObject*>(object));
    impl->setTransactionEpoch(static_cast<std::uint32_t>(level));
  }

  // A full state is recorded once per level; a partial record describes
  // its own change (an erase, a reactor), which no full state recorded
  // earlier holds, so it is recorded whenever the object is.
  const bool markBelow = static_cast<std::int32_t>(impl->undoEpoch()) < level;
  const bool record =
      recorder && ((d->undoFlags & kQxDbUndoForceRecord) || (recordable && (markBelow || !recordFullState)));
  if (!record) {
    d->undoFlags &= ~(kQxDbUndoPartial | kQxDbUndoForceRecord);
    return;
  }
  if (qxPartialUndoEnabled())
    impl->setSnapshotLevel(level);
  if (!recordFullState) {
    // The caller writes the record's contents after this head.
    d->undoFlags |= kQxDbUndoPartial;
    recorder->writeObjectRecord(object, false);
  } else if (markModified) {
    d->undoFlags &= ~kQxDbUndoPartial;
    impl->setUndoEpoch(static_cast<std::uint32_t>(level));
    recorder->writeObjectRecord(object, true);
  } else {
    d->undoFlags &= ~kQxDbUndoPartial;
  }
  d->undoFlags &= ~kQxDbUndoForceRecord;
}

void QxDbObject::requireOpenForWrite(bool saveWholeState, bool notify) const
{
  qxDbRequireOpenForWrite(this, saveWholeState, notify);
}

QxDbUndoFiler* qxDbDatabaseUndoRecorder(QxDbDatabase* database)
{
  const QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(database);
  if (!d || d->hasFlag(kQxObjNoUndo) || d->undoSuspension() != 0)
    return nullptr;
  return openPartialRecord(database);
}

QxDbUndoFiler* qxDbStartDatabaseUndoRecord(QxDbDatabase* database, std::int16_t code)
{
  QxDbUndoFiler* recorder = qxDbDatabaseUndoRecorder(database);
  if (recorder) {
    recorder->writeClassDescriptor(QxDbDatabase::desc());
    recorder->writeInt16(code);
  }
  return recorder;
}

// ---- the object's recorder ----------------------------------------------------------

QxDbUndoFiler* qxDbObjectUndoRecorder(const QxDbObjectImpl* impl, const QxString* className)
{
  if (!impl->hasFlag(kQxObjOpenForWrite)) {
    if (className)
      throw qxMakeErrorWithId(eNotOpenForWrite, impl->objectId(), nullptr, *className);
    throw qxMakeErrorWithId(eNotOpenForWrite, impl->objectId());
  }
  if (!impl->hasFlag(kQxObjOpen))
    throw QxError(eNotOpenForRead);
  if (!impl->database() || impl->hasFlag(kQxObjNoUndo) || impl->undoSuspension() != 0)
    return nullptr;
  return openPartialRecord(impl->database());
}

QxDbUndoFiler* QxDbObject::undoFilerIfRecording() const
{
  const QxString className = classDescriptor()->name();
  return qxDbObjectUndoRecorder(impl_, &className);
}

void qxDbWriteUndoAddRecord(const QxDbObject* object, bool added)
{
  object->startUndoRecord(added ? kQxObjUndoAddedErase : kQxObjUndoAddedUnerase);
}

QxDbUndoFiler* QxDbObject::startUndoRecord(std::int16_t opcode, bool startRecord) const
{
  QxDbUndoFiler* recorder = nullptr;
  if (startRecord) {
    if (!impl_->stub() || !impl_->database() || impl_->hasFlag(kQxObjNoUndo) || impl_->undoSuspension() != 0)
      return nullptr;
    recorder = impl_->database()->undoRecorderFor(true);
    if (!recorder)
      return nullptr;
    recorder->writeObjectRecord(this, false);
  } else {
    recorder = undoFilerIfRecording();
    if (!recorder)
      return nullptr;
  }
  recorder->writeClassDescriptor(QxDbObject::desc());
  recorder->writeInt16(opcode);
  return recorder;
}

// ---- playback of the object-class records -----------------------------------------------

void QxDbObject::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != QxDbObject::desc())
    throw QxError(eNotThatKindOfClass);
  applyUndoRecord(filer, filer->readInt16());
}

namespace {

// After an erase or unerase: puts the object back into the container of
// the owner the record names.
void restoreContainerEntry(QxDbObject* object, QxDbDwgFiler* filer)
{
  const std::int32_t index = filer->readInt32();
  if (index == -1)
    return;
  const QxDbObjectId ownerId = filer->readHardPointerId();
  QxDbObjectPtr owner = ownerId.openObject(QxDb::kForWrite);
  QxEntityContainer* container = owner ? owner->impl()->entityContainer() : nullptr;
  if (!container)
    return;
  object->requireOpenForRead();
  container->insertAtIndex(index, object->objectId());
  if (!object->impl()->stub())
    throw QxError(eNotInDatabase);
  object->impl()->setOwnerId(ownerId);
  if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(owner.get())) {
    block->impl()->setModified(true);
    block->blockImpl()->setState(kQxBlockSortentsStale, true);
  }
}

// Opcode 4: a new object of the recorded class takes the id back from the
// object now behind it and reads the recorded state.
void rebuildReplacedObject(QxDbObject* current, QxDbDwgFiler* filer)
{
  auto* undoFiler = dynamic_cast<QxDbUndoFiler*>(filer);
  QxRxClass* recordedClass = undoFiler ? undoFiler->readClassDescriptor() : nullptr;
  QxRxObjectPtr made = recordedClass ? recordedClass->create() : QxRxObjectPtr();
  QxDbObjectPtr rebuilt(dynamic_cast<QxDbObject*>(made.get()));
  if (!rebuilt)
    throw QxError(eNotThatKindOfClass);
  current->transferIdentityTo(rebuilt.get(), false, false);
  rebuilt->suspendUndoRecording(true);
  rebuilt->dwgIn(filer);
  filer->readInt64(); // two reserved words, carried only
  filer->readInt64();
  if (QxEntityContainer* container = rebuilt->impl()->entityContainer())
    container->readUndoData(filer);
  rebuilt->requireOpenForRead();
  OwnerIdUpdateFiler owners(rebuilt->impl()->database(), rebuilt->objectId());
  qxDbCloneFileOut(rebuilt.get(), &owners);
}

} // namespace

void QxDbObject::applyUndoRecord(QxDbDwgFiler* filer, std::int16_t opcode)
{
  QxDbObjectImpl* impl = impl_;
  switch (opcode) {
  case kQxObjUndoUnerase:
    erase(false);
    restoreContainerEntry(this, filer);
    break;
  case kQxObjUndoErase:
    erase(true);
    restoreContainerEntry(this, filer);
    break;
  case kQxObjUndoAddedErase:
    impl->setFlag(kQxObjUndoneAppend, true);
    erase(true);
    break;
  case kQxObjUndoAddedUnerase:
    impl->setFlag(kQxObjUndoneAppend, true);
    erase(false);
    break;
  case kQxObjUndoEpochs: {
    const std::int32_t transactionEpoch = filer->readInt32();
    const std::int32_t undoEpoch = filer->readInt32();
    requireOpenForRead();
    const QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(impl->database());
    if (d && (d->undoFlags & kQxDbUndoPlayback))
      break;
    impl->setTransactionEpoch(static_cast<std::uint32_t>(transactionEpoch));
    impl->setUndoEpoch(static_cast<std::uint32_t>(undoEpoch));
    impl->setFlag(kQxObjModifiedByUndo, false);
    break;
  }
  case kQxObjUndoTranslate: {
    std::map<QxDbObjectId, QxDbObjectId> translation;
    for (;;) {
      const QxDbObjectId from = filer->readSoftPointerId();
      if (from.isNull())
        break;
      translation[from] = filer->readSoftPointerId();
    }
    if (QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(impl->database()))
      d->undoFlags |= kQxDbUndoForceRecord;
    requireOpenForWrite(false, true);
    if (QxDbUndoFiler* recorder = undoFilerIfRecording()) {
      recorder->writeClassDescriptor(QxDbObject::desc());
      recorder->writeInt16(kQxObjUndoTranslate);
      for (const auto& [from, to] : translation) {
        recorder->writeSoftPointerId(to);
        recorder->writeSoftPointerId(from);
      }
      recorder->writeSoftPointerId(QxDbObjectId());
    }
    const bool graphicsModified = impl->hasFlag(kQxObjGraphicsModified);
    QxDbUndoXlateFiler xlate(impl->database(), std::move(translation));
    qxDbUndoFileOut(this, &xlate);
    xlate.seek(0, kQxSeekFromStart);
    qxDbUndoFileIn(this, &xlate);
    impl->setFlag(kQxObjGraphicsModified, graphicsModified);
    break;
  }
  case kQxObjUndoRecord11:
    requireOpenForWrite(false, true);
    startUndoRecord(kQxObjUndoRecord11);
    break;
  case kQxObjUndoXData:
    // The XData as it is now goes into a record of the same kind (for
    // redo), then the recorded XData takes its place.
    requireOpenForWrite(false, true);
    if (QxDbUndoFiler* recorder = startUndoRecord(kQxObjUndoXData))
      writeXDataDwg(recorder);
    readXDataDwg(filer);
    impl->setFlag(kQxObjXDataModified, true);
    break;
  case kQxObjUndoReactorAdded:
    removePersistentReactor(filer->readSoftPointerId());
    break;
  case kQxObjUndoReactorRemoved:
    addPersistentReactor(filer->readSoftPointerId());
    break;
  case kQxObjUndoIdentity:
    rebuildReplacedObject(this, filer);
    break;
  case kQxObjUndoSwapIds:
  case kQxObjUndoSwapIds + 1:
  case kQxObjUndoSwapIds + 2:
  case kQxObjUndoSwapIds + 3: {
    const QxDbObjectId otherId = filer->readSoftPointerId();
    const QxDbObjectId before = objectId();
    const int switches = opcode - kQxObjUndoSwapIds;
    swapIdWith(otherId, (switches & 1) != 0, (switches & 2) != 0);
    if (QxDbDatabase* database = impl->database(); database && QxDbDatabaseImpl::of(database)->undoEnabled()) {
      requireOpenForRead();
      if (QxDbUndoFiler* recorder = database->undoRecorderFor(false))
        recorder->swapSnapshots(before, objectId());
    }
    break;
  }
  default:
    // The context-data record is played back by the context data once
    // objects carry it; any other opcode is read and ignored.
    break;
  }
}

// ---- the id-translating filer --------------------------------------------------------

QxDbUndoXlateFiler::QxDbUndoXlateFiler(QxDbDatabase* database, std::map<QxDbObjectId, QxDbObjectId> translation)
    : database_(database), translation_(std::move(translation))
{
  stream_ = QxMemoryStream::create(kQxUndoStreamPageSize);
}

QxDbUndoXlateFiler::~QxDbUndoXlateFiler() = default;

QxDbFilerType QxDbUndoXlateFiler::filerType() const { return kQxIdXlateFiler; }
QxDbDatabase* QxDbUndoXlateFiler::database() const { return database_; }

int QxDbUndoXlateFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = kQxDbFilerDefaultMaintenance;
  return kQxDbFilerDefaultVersion;
}

QxString QxDbUndoXlateFiler::readString()
{
  const std::uint32_t count = readStringCount();
  std::vector<char16_t> units(count + 1, u'\0');
  if (count)
    stream_->getBytes(units.data(), count * 2);
  return QxString(units.data());
}

QxDbObjectId QxDbUndoXlateFiler::translated(const QxDbObjectId& id) const
{
  auto found = translation_.find(id);
  return found == translation_.end() ? id : found->second;
}

QxDbObjectId QxDbUndoXlateFiler::readSoftOwnershipId() { return translated(readId()); }
QxDbObjectId QxDbUndoXlateFiler::readHardOwnershipId() { return translated(readId()); }
QxDbObjectId QxDbUndoXlateFiler::readHardPointerId() { return translated(readId()); }
QxDbObjectId QxDbUndoXlateFiler::readSoftPointerId() { return translated(readId()); }
