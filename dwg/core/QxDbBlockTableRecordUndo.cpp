// Block reference lists, dependent records, moving entities between blocks
// and the partial undo records of block table records.
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>
#include <deque>

namespace {

void markListChanged(const QxDbObject* block)
{
  if (QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(block->database()))
    db->blockFlags |= kQxDbBlockListChanged;
}

// Runs the prologue without the whole-state copy and writes the head of a
// block undo record; null when nothing is recorded.
QxDbUndoFiler* startBlockUndo(const QxDbBlockTableRecord* block, QxDbBlockUndoKind kind)
{
  block->requireOpenForWrite(false);
  QxDbUndoFiler* recorder = block->undoFilerIfRecording();
  if (recorder) {
    recorder->writeClassDescriptor(QxDbBlockTableRecord::desc());
    recorder->writeInt16(kind);
  }
  return recorder;
}

bool isResident(const QxDbObject* object) { return !object->objectId().isNull(); }

} // namespace

// ---- reference lists ---------------------------------------------------------

bool qxDbRecordBlockReference(QxDbBlockTableRecord* block, QxDbObjectId referenceId)
{
  if (!block || referenceId.isNull())
    return false;
  if (isResident(block)) {
    markListChanged(block);
    if (QxDbUndoFiler* recorder = startBlockUndo(block, kQxBlockUndoAddReference))
      recorder->writeSoftPointerId(referenceId);
  }
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  b->blockReferences.append(referenceId);
  b->setState(kQxBlockReferencesChanged, true);
  return true;
}

void qxDbDropBlockReference(QxDbBlockTableRecord* block, QxDbObjectId referenceId)
{
  if (!block || referenceId.isNull())
    return;
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  for (std::uint32_t i = 0; i < b->blockReferences.length(); ++i) {
    if (b->blockReferences[i] != referenceId)
      continue;
    if (isResident(block)) {
      markListChanged(block);
      if (QxDbUndoFiler* recorder = startBlockUndo(block, kQxBlockUndoDropReference)) {
        recorder->writeSoftPointerId(referenceId);
        recorder->writeInt32(static_cast<std::int32_t>(i));
      }
    }
    // The place stays, so that undo can put the id back where it was.
    b->blockReferences.at(i) = QxDbObjectId();
    return;
  }
}

void qxDbRemoveBlockReference(QxDbObjectId blockId, QxDbObjectId referenceId)
{
  if (blockId.isNull())
    return;
  qxDbDropBlockReference(qxDbOpenBlock(blockId, QxDb::kForWrite, true).get(), referenceId);
}

bool qxDbAddBlockReference(QxDbObjectId blockId, QxDbObjectId referenceId)
{
  if (blockId.isNull() || referenceId.isNull())
    return false;
  if (blockId.isErased()) {
    qxDbRemoveBlockReference(blockId, referenceId);
    return false;
  }
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(blockId, QxDb::kForRead, false);
  if (!block)
    return false;
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  if (b->blockReferences.isEmpty() || !qxDbContainsId(b->blockReferences, referenceId)) {
    b->blockReferences.append(referenceId);
    b->setState(kQxBlockReferencesChanged, true);
  }
  return true;
}

QxArray<QxDbObjectId> QxDbBlockTableRecord::getBlockReferenceIds(bool directOnly, bool forceValidity) const
{
  if (forceValidity) {
    if (!database())
      throw QxError(eNoDatabase);
    requireOpenForWrite();
  } else {
    requireOpenForRead();
  }
  QxArray<QxDbObjectId> ids;
  auto live = [](QxDbObjectId id) { return !id.isNull() && !id.isErased(); };
  if (directOnly) {
    for (QxDbObjectId id : blockImpl()->blockReferences) {
      if (live(id))
        ids.append(id);
    }
    return ids;
  }
  // Breadth first: the references to this block, then those to every
  // block that holds them.
  std::vector<QxDbObjectId> work{objectId()};
  for (std::size_t next = 0; next < work.size(); ++next) {
    QxDbBlockTableRecordPtr opened;
    const QxDbBlockTableRecord* block = this;
    if (work[next] != objectId()) {
      opened = qxDbOpenBlock(work[next], QxDb::kForRead, false);
      block = opened.get();
    }
    if (!block)
      continue;
    for (QxDbObjectId id : block->blockImpl()->blockReferences) {
      if (!live(id))
        continue;
      ids.append(id);
      QxDbObjectPtr reference = id.openObject(QxDb::kForRead);
      if (!reference || !qxDbIsOfDwgClass(reference.get(), u"AcDbBlockReference"))
        continue;
      const QxDbObjectId owner = reference->ownerId();
      if (!owner.isNull() && std::find(work.begin(), work.end(), owner) == work.end())
        work.push_back(owner);
    }
  }
  return ids;
}

bool QxDbBlockTableRecord::hasBlockReferences() const
{
  requireOpenForRead();
  return !blockImpl()->blockReferences.isEmpty();
}

QxArray<QxDbObjectId> QxDbBlockTableRecord::dependentRecordIds() const
{
  requireOpenForRead();
  return blockImpl()->dependentRecords;
}

void QxDbBlockTableRecord::appendDependentRecordId(QxDbObjectId id)
{
  requireOpenForWrite();
  blockImpl()->dependentRecords.append(id);
}

void QxDbBlockTableRecord::removeDependentRecordId(QxDbObjectId id)
{
  requireOpenForWrite();
  QxArray<QxDbObjectId>& ids = blockImpl()->dependentRecords;
  for (std::uint32_t i = 0; i < ids.length(); ++i) {
    if (ids[i] == id) {
      ids.removeAt(i);
      return;
    }
  }
}

void QxDbBlockTableRecord::clearDependentRecordIds()
{
  requireOpenForWrite();
  blockImpl()->dependentRecords.clear();
}

// ---- moving entities -----------------------------------------------------------

namespace {

// One entity of a move: where it was and the objects kept open for the
// move.
struct EntityMove {
  QxDbObjectId id;
  QxDbObjectPtr entity;
  QxDbBlockTableRecordPtr owner;
  // The entry's place in the former owner's list, and its index over the
  // whole list, erased entries included, so that undo puts it back exactly
  // where it was.
  QxEntityContainer::Position place;
  std::uint32_t position = 0;
};

// Checks that `id` can move into `target` and fills `move`; the first
// failure is the answer.
QxResult prepareMove(QxDbBlockTableRecord* target, QxDbObjectId id, EntityMove& move)
{
  QxDbObjectPtr object = id.isNull() ? QxDbObjectPtr() : id.openObject(QxDb::kForWrite);
  auto* entity = dynamic_cast<QxDbEntity*>(object.get());
  if (!entity)
    return eNotAnEntity;
  if (!entity->isWriteEnabled())
    return eNotOpenForWrite;
  if (!entity->database())
    return eNoDatabase;
  if (entity->database() != target->database())
    return eWrongDatabase;
  for (const char16_t* refused : {u"AcDbViewport", u"AcDbBlockBegin", u"AcDbBlockEnd"}) {
    if (qxDbIsOfDwgClass(entity, refused))
      return eIllegalEntityType;
  }
  QxDbBlockTableRecordPtr owner;
  if (entity->ownerId() == target->objectId())
    owner = QxDbBlockTableRecordPtr(target);
  else if (!entity->ownerId().isNull())
    owner = qxDbOpenBlock(entity->ownerId(), QxDb::kForWrite, false);
  if (!owner)
    return eNotInBlock;
  QxDbBlockTableRecordImpl* list = owner->blockImpl();
  list->resolvePendingChain();
  std::uint32_t position = 0;
  QxEntityContainer::Position place = list->start();
  while (!list->done(place) && list->at(place) != id) {
    ++position;
    list->next(place);
  }
  if (list->done(place))
    return eNotInBlock;
  move = {id, object, owner, place, position};
  return eOk;
}

bool isAttributeDefinition(const QxDbObject* object)
{
  return qxDbIsOfDwgClass(object, u"AcDbAttributeDefinition");
}

// Moves the checked entities into `target`, recording one undo record for
// the whole move.
void moveEntities(QxDbBlockTableRecord* target, std::vector<EntityMove>& moves)
{
  QxDbBlockTableRecordImpl* b = target->blockImpl();
  bool attributes = false;
  for (const EntityMove& move : moves)
    attributes = attributes || isAttributeDefinition(move.entity.get());
  if (QxDbUndoFiler* recorder = startBlockUndo(target, kQxBlockUndoEntityMove)) {
    recorder->writeBool(b->hasFlag(kQxBlockHasAttributes));
    recorder->writeInt32(static_cast<std::int32_t>(moves.size()));
    for (const EntityMove& move : moves) {
      recorder->writeSoftPointerId(move.owner->objectId());
      recorder->writeSoftPointerId(move.id);
      recorder->writeInt32(static_cast<std::int32_t>(move.position));
    }
  }
  if (attributes)
    b->setFlag(kQxBlockHasAttributes, true);
  // Later places first, so that the earlier ones stay where they were.
  std::vector<EntityMove*> byPosition;
  for (EntityMove& move : moves)
    byPosition.push_back(&move);
  std::stable_sort(byPosition.begin(), byPosition.end(),
                   [](const EntityMove* x, const EntityMove* y) { return x->position > y->position; });
  for (const EntityMove* move : byPosition) {
    move->owner->requireOpenForWrite(false);
    move->owner->blockImpl()->removeEntryAt(move->place);
  }
  // The move's record above is the undo of every change below.
  for (const EntityMove& move : moves) {
    move.entity->requireOpenForWrite(false);
    move.entity->impl()->setOwnerId(target->objectId());
    b->appendEntity(static_cast<QxDbEntity*>(move.entity.get()));
    move.owner->blockImpl()->setState(kQxBlockSortentsStale, true);
  }
  b->setState(kQxBlockSortentsStale, true);
}

// The undo of a move: the entities go back to their former owners at
// their former places, and the receiving block's flag is put back.
void replayEntityMove(QxDbBlockTableRecord* target, QxDbDwgFiler* filer)
{
  const bool hadAttributes = filer->readBool();
  const std::int32_t count = filer->readInt32();
  struct Back {
    QxDbObjectId owner;
    QxDbObjectId id;
    std::int32_t position;
  };
  std::vector<Back> entries;
  // A moved entity always has an id: a null one ends a damaged record.
  for (std::int32_t i = 0; i < count; ++i) {
    Back back;
    back.owner = filer->readSoftPointerId();
    back.id = filer->readSoftPointerId();
    back.position = filer->readInt32();
    if (back.id.isNull())
      break;
    entries.push_back(back);
  }
  QxDbBlockTableRecordImpl* b = target->blockImpl();
  if (QxDbUndoFiler* recorder = startBlockUndo(target, kQxBlockUndoEntityMoveBack)) {
    recorder->writeInt32(static_cast<std::int32_t>(entries.size()));
    for (const Back& back : entries)
      recorder->writeSoftPointerId(back.id);
  }
  target->requireOpenForWrite(false);
  b->resolvePendingChain();
  b->releaseCachedIterator();
  for (const Back& back : entries)
    b->removeFirst(back.id);
  b->setFlag(kQxBlockHasAttributes, hadAttributes);
  b->setState(kQxBlockSortentsStale, true);
  // Lower places first: each one counts the entries put back before it.
  std::vector<const Back*> byPosition;
  for (const Back& back : entries)
    byPosition.push_back(&back);
  std::stable_sort(byPosition.begin(), byPosition.end(),
                   [](const Back* x, const Back* y) { return x->position < y->position; });
  for (const Back* back : byPosition) {
    QxDbBlockTableRecordPtr owner;
    if (back->owner == target->objectId())
      owner = QxDbBlockTableRecordPtr(target);
    else
      owner = qxDbOpenBlock(back->owner, QxDb::kForWrite, true);
    QxDbObjectPtr entity = back->id.openObject(QxDb::kForWrite, true);
    if (!owner || !entity)
      continue;
    owner->requireOpenForWrite(false);
    entity->requireOpenForWrite(false);
    QxDbBlockTableRecordImpl* list = owner->blockImpl();
    list->resolvePendingChain();
    list->releaseCachedIterator();
    if (back->position >= 0 && back->position < list->length())
      list->insertAt(list->positionOf(back->position), back->id);
    else
      list->append(back->id);
    entity->impl()->setOwnerId(back->owner);
    owner->blockImpl()->setState(kQxBlockSortentsStale, true);
  }
}

} // namespace

QxResult QxDbBlockTableRecord::takeEntities(const QxArray<QxDbObjectId>& entitiesToMove)
{
  if (objectId().isNull())
    return eMustFirstAddBlockToDb;
  std::vector<EntityMove> moves;
  for (QxDbObjectId id : entitiesToMove) {
    EntityMove move;
    if (const QxResult result = prepareMove(this, id, move); result != eOk)
      return result;
    moves.push_back(std::move(move));
  }
  moveEntities(this, moves);
  return eOk;
}

// ---- undo playback --------------------------------------------------------------

void QxDbBlockTableRecord::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != desc()) {
    QxDbSymbolTableRecord::applyPartialUndo(filer, recordClass);
    return;
  }
  QxDbBlockTableRecordImpl* b = blockImpl();
  switch (filer->readInt16()) {
  case kQxBlockUndoFullName: {
    const QxString name = filer->readString();
    if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoFullName))
      recorder->writeString(b->fullName());
    b->QxDbSymbolTableRecordImpl::setNameRaw(name);
    break;
  }
  case kQxBlockUndoAppend: {
    const bool hadAttributes = filer->readBool();
    b->resolvePendingChain();
    if (b->isEmpty())
      throw QxError(eInvalidIndex);
    requireOpenForWrite(false);
    const QxEntityContainer::Position last{b->lastPage(), b->lastPage()->count - 1};
    const QxDbObjectId removed = b->at(last);
    b->removeEntryAt(last);
    if (QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database()); db && db->lastAppendedEntity == removed)
      db->lastAppendedEntity = QxDbObjectId();
    b->setState(kQxBlockSortentsStale, true);
    if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoUnappend))
      recorder->writeHardPointerId(removed);
    b->setFlag(kQxBlockHasAttributes, hadAttributes);
    break;
  }
  case kQxBlockUndoUnappend: {
    const QxDbObjectId id = filer->readHardPointerId();
    QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForRead, true);
    if (!dynamic_cast<QxDbEntity*>(object.get()))
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbEntity::desc());
    if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoAppend))
      recorder->writeBool(b->hasFlag(kQxBlockHasAttributes));
    requireOpenForWrite(false);
    b->resolvePendingChain();
    b->releaseCachedIterator();
    b->append(id);
    b->setState(kQxBlockSortentsStale, true);
    if (qxDbIsOfDwgClass(object.get(), u"AcDbAttributeDefinition"))
      b->setFlag(kQxBlockHasAttributes, true);
    break;
  }
  case kQxBlockUndoAddReference: {
    filer->readSoftPointerId();
    if (b->blockReferences.isEmpty())
      throw QxError(eInvalidIndex);
    const QxDbObjectId id = b->blockReferences.last();
    markListChanged(this);
    if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoUnaddReference))
      recorder->writeSoftPointerId(id);
    b->blockReferences.removeAt(b->blockReferences.length() - 1);
    break;
  }
  case kQxBlockUndoUnaddReference:
    qxDbRecordBlockReference(this, filer->readSoftPointerId());
    break;
  case kQxBlockUndoDropReference: {
    const QxDbObjectId id = filer->readSoftPointerId();
    const std::int32_t position = filer->readInt32();
    if (position >= 0 && static_cast<std::uint32_t>(position) < b->blockReferences.length() &&
        b->blockReferences[static_cast<std::uint32_t>(position)].isNull()) {
      markListChanged(this);
      if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoUndropReference))
        recorder->writeSoftPointerId(id);
      b->blockReferences.at(static_cast<std::uint32_t>(position)) = id;
    } else {
      qxDbRecordBlockReference(this, id);
    }
    break;
  }
  case kQxBlockUndoUndropReference:
    qxDbDropBlockReference(this, filer->readSoftPointerId());
    break;
  case kQxBlockUndoEntityList: {
    // The list as recorded comes back; the current one is recorded for
    // redo.
    markListChanged(this);
    if (QxDbUndoFiler* recorder = startBlockUndo(this, kQxBlockUndoEntityList))
      b->writeUndoData(recorder);
    requireOpenForWrite(false);
    b->readUndoData(filer);
    b->setState(kQxBlockSortentsStale, true);
    break;
  }
  case kQxBlockUndoEntityMove:
    replayEntityMove(this, filer);
    break;
  case kQxBlockUndoEntityMoveBack: {
    // Redo: the entities move in again, which records the move anew.
    const std::int32_t count = filer->readInt32();
    std::vector<EntityMove> moves;
    for (std::int32_t i = 0; i < count; ++i) {
      const QxDbObjectId id = filer->readSoftPointerId();
      if (id.isNull())
        break;
      EntityMove move;
      if (prepareMove(this, id, move) == eOk)
        moves.push_back(std::move(move));
    }
    moveEntities(this, moves);
    break;
  }
  default:
    break;
  }
}
