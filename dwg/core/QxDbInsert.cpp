#include "dwg/core/QxDbInsert.h"

#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneObjects.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbLayerStateManager.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/entities/QxDbAppendTransformed.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <vector>

namespace {

// The insert bracket: beginInsert now, endInsert after complete(),
// abortInsert otherwise. Closing never throws (it may run while an error
// unwinds the stack).
class InsertScope {
public:
  InsertScope(QxDbDatabase* database, const QxString& name, QxDbDatabase* source) : database_(database)
  {
    qxDbFireEventReactors([&](QxRxEventReactor* r) { r->beginInsert(database_, name, source); });
  }
  ~InsertScope()
  {
    try {
      if (completed_)
        qxDbFireEventReactors([&](QxRxEventReactor* r) { r->endInsert(database_); });
      else
        qxDbFireEventReactors([&](QxRxEventReactor* r) { r->abortInsert(database_); });
    } catch (...) {
    }
  }
  void complete() { completed_ = true; }

private:
  QxDbDatabase* database_;
  bool completed_ = false;
};

QxDbSymbolTablePtr openTable(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
{
  QxDbSymbolTablePtr table = qxDbCastOrThrow<QxDbSymbolTable>(id.openObject(mode));
  if (!table)
    throw QxError(eNullObjectId);
  return table;
}

QxDbDictionaryPtr openDictionary(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
{
  return qxDbCastOrThrow<QxDbDictionary>(id.openObject(mode));
}

bool isMappedAsCloned(QxDbIdMapping& mapping, QxDbObjectId key)
{
  QxDbIdPair pair(key, QxDbObjectId());
  return mapping.lookup(pair) && pair.cloned;
}

bool isMapped(QxDbIdMapping& mapping, QxDbObjectId key)
{
  QxDbIdPair pair(key, QxDbObjectId());
  return mapping.lookup(pair);
}

// Write-block clones the entries of `source` under `destination`, skipping
// the names `skip` says no to.
template <class Skip>
void cloneEntries(const QxDbDictionary* source, QxDbDictionary* destination, QxDbIdMapping& mapping, bool primary,
                  Skip skip)
{
  for (QxDbDictionaryIteratorPtr it = source->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
    if (skip(it->name()))
      continue;
    if (QxDbObjectPtr entry = it->getObject(QxDb::kForRead))
      entry->wblockClone(destination, mapping, primary);
  }
}

// The layer states of the source's layer table: the destination keeps the
// states it has by name and receives the others.
void cloneLayerStates(QxDbDatabase* source, QxDbDatabase* destination, QxDbIdMapping& mapping)
{
  const QxDbObjectId sourceStates = qxDbLayerStatesDictionaryId(source, false);
  if (sourceStates.isNull())
    return;
  const QxDbObjectId destinationStates = qxDbLayerStatesDictionaryId(destination, true);
  {
    QxDbSymbolTablePtr sourceLayers = openTable(source->getLayerTableId());
    QxDbSymbolTablePtr destinationLayers = openTable(destination->getLayerTableId());
    mapping.assign(QxDbIdPair(sourceLayers->extensionDictionary(), destinationLayers->extensionDictionary(), true, true));
  }
  mapping.assign(QxDbIdPair(sourceStates, destinationStates, true, true));
  QxDbDictionaryPtr from = openDictionary(sourceStates);
  QxDbDictionaryPtr to = openDictionary(destinationStates, QxDb::kForWrite);
  cloneEntries(from.get(), to.get(), mapping, false, [&](const QxString& name) { return to->has(name); });
}

// The draw order of a source block given to its clone (below).
void copyDrawOrder(QxDbIdMapping& mapping, QxDbBlockTableRecord* sourceBlock, QxDbBlockTableRecord* cloneBlock);

} // namespace

QxDbObjectId QxDbDatabase::insert(const QxString& sourceBlockName, const QxString& destinationBlockName,
                                  QxDbDatabase* source)
{
  if (!source)
    throw QxError(eNoDatabase);
  const QxDbObjectId sourceBlockId = openTable(source->getBlockTableId())->getAt(sourceBlockName);
  if (sourceBlockId.isNull())
    throw QxError(eInvalidBlockName);
  beginTransaction();
  try {
    InsertScope scope(this, destinationBlockName, source);
    const QxDbObjectId made = qxDbInsertBlock(this, destinationBlockName, sourceBlockId);
    commitTransaction();
    scope.complete();
    return made;
  } catch (...) {
    rollbackTransaction();
    throw;
  }
}

QxDbObjectId qxDbInsertBlock(QxDbDatabase* destination, const QxString& destinationName, QxDbObjectId sourceBlockId)
{
  QxDbDatabase* source = sourceBlockId.database();
  QxSmartPtr<QxDbBlockTableRecord> sourceBlock =
      qxDbCastOrThrow<QxDbBlockTableRecord>(sourceBlockId.openObject(QxDb::kForRead));
  if (!sourceBlock || !source)
    throw QxError(eNullObjectId);
  const QxDbObjectId sameName = openTable(source->getBlockTableId())->getAt(destinationName);
  if (!sameName.isNull() && sameName != sourceBlockId)
    throw QxError(eSelfReference);

  const bool fromModelSpace = sourceBlockId == source->getModelSpaceId();
  QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
  block->setName(destinationName);
  if (!fromModelSpace)
    block->setOrigin(sourceBlock->origin());
  block->setBlockInsertUnits(sourceBlock->blockInsertUnits());
  openTable(destination->getBlockTableId(), QxDb::kForWrite)->add(block.get());

  QxGeMatrix3d transform = QxGeMatrix3d::kIdentity;
  const QxGePoint3d base = source->getINSBASE();
  if (fromModelSpace && !base.isEqualTo(QxGePoint3d(0, 0, 0)))
    transform = QxGeMatrix3d::translationMatrix(QxGePoint3d(0, 0, 0) - base);
  qxDbInsertWorker(block.get(), sourceBlock.get(), transform);
  // A dynamic source block (an "ACAD_ENHANCEDBLOCK" entry) would get its
  // purge preventer and true-name records here once dynamic blocks are
  // part of the kit.
  return block->objectId();
}

void qxDbInsertWorker(QxDbBlockTableRecord* destination, const QxDbBlockTableRecord* source,
                      const QxGeMatrix3d& transform)
{
  const bool moved = !transform.isEqualTo(QxGeMatrix3d::kIdentity);
  QxDbDatabase* from = source->database();
  QxDbDatabase* to = destination->database();
  QxDbIdMappingImpl mapping(from, to, QxDb::kCloneInsertCopy, QxDb::kDuplicateIgnore);
  qxDbFireEventReactors([&](QxRxEventReactor* r) { r->beginDeepClone(to, mapping); });
  try {
    qxDbPrepareIdMapping(mapping);
    QxDbObjectId (QxDbDatabase::*const tables[])() const = {
        &QxDbDatabase::getLayerTableId, &QxDbDatabase::getLinetypeTableId, &QxDbDatabase::getDimStyleTableId,
        &QxDbDatabase::getRegAppTableId, &QxDbDatabase::getTextStyleTableId};
    for (auto table : tables)
      qxDbCloneTableRecords((from->*table)(), (to->*table)(), mapping);
    const QxDbDictionaryGetter dictionaries[] = {
        &QxDbDatabase::getPlotStyleNameDictionaryId, &QxDbDatabase::getPlotSettingsDictionaryId,
        &QxDbDatabase::getMLineStyleDictionaryId,    &QxDbDatabase::getColorDictionaryId,
        &QxDbDatabase::getMaterialDictionaryId,      &QxDbDatabase::getTableStyleDictionaryId,
        &QxDbDatabase::getMLeaderStyleDictionaryId,  &QxDbDatabase::getVisualStyleDictionaryId};
    for (QxDbDictionaryGetter getter : dictionaries)
      qxDbMergeNamedDictionary(mapping, getter);

    mapping.assign(QxDbIdPair(source->objectId(), destination->objectId(), true, true));
    if (QxDbDictionaryPtr sourceExtension = openDictionary(source->extensionDictionary())) {
      QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(destination);
      mapping.assign(QxDbIdPair(sourceExtension->objectId(), extension->objectId(), true, true));
      cloneEntries(sourceExtension.get(), extension.get(), mapping, false,
                   [](const QxString& name) { return name == QxString(u"ACAD_ASSOCNETWORK"); });
    }
    // The entity clones: owned by the new block, or, when they must move,
    // by nothing until they are transformed into it.
    QxArray<QxDbObjectId> clones;
    for (const QxDbObjectId& entityId : source->entityIds()) {
      QxDbObjectPtr entity = entityId.openObject(QxDb::kForRead);
      if (!entity)
        continue;
      entity->wblockClone(moved ? nullptr : destination, mapping, true);
      QxDbIdPair pair(entityId, QxDbObjectId());
      if (!mapping.lookup(pair) || !pair.cloned || pair.value.isNull())
        continue;
      if (moved) {
        pair.ownerTranslated = true;
        mapping.assign(pair);
        QxDbObjectPtr clone = pair.value.openObject(QxDb::kForWrite);
        if (clone)
          clone->impl()->setOwnerId(QxDbObjectId());
      }
      clones.append(pair.value);
    }

    QxDbSymbolTablePtr sourceBlocks = openTable(from->getBlockTableId());
    QxDbSymbolTablePtr blocks = openTable(to->getBlockTableId(), QxDb::kForWrite);
    for (QxDbSymbolTableIteratorPtr it = sourceBlocks->newIterator(); !it->done(); it->step()) {
      QxSmartPtr<QxDbBlockTableRecord> block =
          qxDbCastOrThrow<QxDbBlockTableRecord>(it->getRecordId().openObject(QxDb::kForRead));
      if (block && !block->isLayout() && !isMapped(mapping, block->objectId()))
        block->wblockClone(blocks.get(), mapping, true);
    }
    blocks = nullptr;
    cloneLayerStates(from, to, mapping);
    qxDbMergeNamedDictionary(mapping, &QxDbDatabase::getGroupDictionaryId);

    qxDbFireEventReactors([&](QxRxEventReactor* r) { r->otherInsert(to, mapping, from); });
    qxDbFireBeginTranslation(mapping);
    qxDbTranslateClones(mapping);
    // Clones that kept their owner joined the new block's list while their
    // owners were translated; the others are placed as they are moved.
    if (moved && qxDbAppendTransformedEntities(destination, clones, transform) != eOk)
      throw QxError(eCannotExplodeEntity);
    // The draw orders of the inserted blocks.
    QxDbSymbolTablePtr sourceTable = openTable(from->getBlockTableId());
    for (QxDbSymbolTableIteratorPtr it = sourceTable->newIterator(); !it->done(); it->step()) {
      const QxDbObjectId blockId = it->getRecordId();
      QxDbIdPair pair(blockId, QxDbObjectId());
      if (!mapping.lookup(pair) || !pair.cloned || pair.value.isNull())
        continue;
      QxSmartPtr<QxDbBlockTableRecord> block =
          qxDbCastOrThrow<QxDbBlockTableRecord>(blockId.openObject(QxDb::kForRead));
      if (!block || block->isLayout())
        continue;
      if (pair.value == destination->objectId()) {
        copyDrawOrder(mapping, block.get(), destination);
      } else {
        QxDbObjectPtr cloneObject = pair.value.openObject(QxDb::kForWrite);
        if (auto* cloneBlock = dynamic_cast<QxDbBlockTableRecord*>(cloneObject.get()))
          copyDrawOrder(mapping, block.get(), cloneBlock);
      }
    }
    if (source->isLayout()) {
      // The caller holds the source read-only; the draw order lookup wants
      // the block itself.
      QxDbObjectPtr sourceObject = source->objectId().openObject(QxDb::kForRead);
      if (auto* sourceBlock = dynamic_cast<QxDbBlockTableRecord*>(sourceObject.get()))
        copyDrawOrder(mapping, sourceBlock, destination);
    }
    qxDbFireEventReactors([&](QxRxEventReactor* r) { r->endDeepClone(mapping); });
  } catch (...) {
    try {
      qxDbFireEventReactors([&](QxRxEventReactor* r) { r->abortDeepClone(mapping); });
    } catch (...) {
    }
    throw;
  }
}

namespace {

void copyDrawOrder(QxDbIdMapping& mapping, QxDbBlockTableRecord* sourceBlock, QxDbBlockTableRecord* cloneBlock)
{
  const QxDbObjectId cloneBlockId = cloneBlock->objectId();
  QxDbSortentsTablePtr sorted = sourceBlock->getSortentsTable(false);
  if (!sorted)
    return;
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> order;
  sorted->drawOrderIds(order);
  std::vector<QxDbObjectId> own;
  for (auto it = sourceBlock->newIterator(); !it->done(); it->step())
    own.push_back(it->objectId());
  // Cut the leading run where both orders agree and everything after the
  // last place where they differ.
  const std::size_t common = std::min<std::size_t>(order.length(), own.size());
  std::size_t first = 0;
  while (first < common && order[std::uint32_t(first)] == own[first])
    ++first;
  if (first == common)
    return;
  std::size_t last = first;
  for (std::size_t i = first; i < common; ++i)
    if (order[std::uint32_t(i)] != own[i])
      last = i;
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> kept;
  for (std::size_t i = first; i <= last; ++i) {
    QxDbIdPair pair(order[std::uint32_t(i)], QxDbObjectId());
    if (!mapping.lookup(pair) || pair.value.isNull())
      continue;
    QxDbObjectPtr clone = pair.value.openObject(QxDb::kForRead);
    if (clone && clone->ownerId() == cloneBlockId)
      kept.append(pair.value);
  }
  if (kept.isEmpty())
    return;
  if (!cloneBlock->isWriteEnabled())
    cloneBlock->upgradeOpen();
  if (QxDbSortentsTablePtr target = cloneBlock->getSortentsTable(true))
    target->reassignDrawOrder(kept);
}

} // namespace

void qxDbCopyDrawOrder(QxDbIdMapping& mapping, QxDbObjectId sourceBlockId, QxDbObjectId cloneBlockId)
{
  QxDbObjectPtr sourceObject = sourceBlockId.openObject(QxDb::kForRead);
  auto* sourceBlock = dynamic_cast<QxDbBlockTableRecord*>(sourceObject.get());
  QxDbObjectPtr cloneObject = cloneBlockId.openObject(QxDb::kForWrite);
  auto* cloneBlock = dynamic_cast<QxDbBlockTableRecord*>(cloneObject.get());
  if (sourceBlock && cloneBlock)
    copyDrawOrder(mapping, sourceBlock, cloneBlock);
}

void qxDbCloneTableRecords(QxDbObjectId sourceTableId, QxDbObjectId destinationTableId, QxDbIdMapping& mapping)
{
  if (sourceTableId.isNull() || destinationTableId.isNull())
    return;
  QxDbSymbolTablePtr source = openTable(sourceTableId);
  QxDbSymbolTablePtr destination = openTable(destinationTableId, QxDb::kForWrite);
  for (QxDbSymbolTableIteratorPtr it = source->newIterator(); !it->done(); it->step())
    if (QxDbObjectPtr record = it->getRecordId().openObject(QxDb::kForRead))
      record->wblockClone(destination.get(), mapping, true);
}

void qxDbMergeNamedDictionary(QxDbIdMapping& mapping, QxDbDictionaryGetter getter)
{
  QxDbDatabase* source = mapping.sourceDatabase();
  QxDbDatabase* destination = mapping.destinationDatabase();
  const QxDbObjectId sourceId = (source->*getter)(false);
  if (sourceId.isNull() || sourceId.isErased())
    return;
  QxDbObjectId destinationId = (destination->*getter)(false);
  if (destinationId.isNull() || destinationId.isErased()) {
    destinationId = (destination->*getter)(true);
    if (destinationId.isNull())
      return; // the destination has no named objects dictionary to hold it
    mapping.assign(QxDbIdPair(sourceId, destinationId, true, true));
  }
  QxDbDictionaryPtr from = openDictionary(sourceId);
  QxDbDictionaryPtr to = openDictionary(destinationId, QxDb::kForWrite);
  if (!from || !to)
    return;
  for (QxDbDictionaryIteratorPtr it = from->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
    QxDbObjectPtr entry = it->getObject(QxDb::kForRead);
    if (!entry)
      continue;
    QxDbObjectPtr clone = entry->wblockClone(to.get(), mapping, true);
    if (clone && isMappedAsCloned(mapping, entry->objectId()) && clone->isWriteEnabled()) {
      clone->removePersistentReactor(sourceId);
      clone->addPersistentReactor(destinationId);
    }
  }
}
