#include "dwg/core/QxDbEntityExplode.h"

#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbModuleLoad.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

constexpr int kLastPlainVersion = 16; // AC1009

// Appends every part to `block`, noting the new ids in `ids` when given.
// `xData`, when given, goes onto each part first.
void appendParts(QxDbEntity* entity, QxDbEntityPtrArray& parts, QxDbBlockTableRecord* block,
                 QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids, const QxResBuf* xData)
{
  for (std::uint32_t i = 0; i < parts.length(); ++i) {
    QxDbEntityPtr part = parts[i];
    if (!part)
      throw QxError(eNotThatKindOfClass);
    if (xData)
      entity->entityImpl()->copyXDataToPart(part.get(), xData);
    const QxDbObjectId id = block->addEntity(part.get());
    if (ids)
      ids->append(id);
  }
}

} // namespace

// Another kind of module under the entity module's name is the wrong class.
QxSmartPtr<QxDbEntitiesModule> qxDbEntitiesModule()
{
  return qxDbModuleOf<QxDbEntitiesModule>(kQxDbEntitiesModuleName, false);
}

QxResult QxDbEntitiesModule::explodeBlockReference(const QxDbEntity*, QxDbEntityPtrArray&) { return eNotImplementedYet; }

QxResult QxDbEntitiesModule::explodeBlockReferenceGeometry(const QxDbEntity*, QxDbEntityPtrArray&)
{
  return eNotImplementedYet;
}

void QxDbEntitiesModule::restoreRoundTripData(int, const QxResBuf*, QxDbObject*) {}

void QxDbEntitiesModule::composeAnnotativeObject(QxDbEntity*) {}

void QxDbEntityImpl::copyXDataToPart(QxDbEntity* part, const QxResBuf* xData)
{
  part->setXData(xData);
  QxResBufPtr annotative = part->xData(QxString(u"AcadAnnotative"));
  QxResBuf* fourth = annotative ? annotative->next() : nullptr;
  for (int i = 0; fourth && i < 2; ++i)
    fourth = fourth->next();
  QxResBuf* fifth = fourth ? fourth->next() : nullptr;
  if (fourth && fifth && fourth->restype() == 1070 && fifth->restype() == 1070) {
    fifth->setInt16(0);
    part->setXData(annotative.get());
  }
}

QxResult QxDbEntity::explodeToBlock(QxDbBlockTableRecord* block, QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids)
{
  QxDbEntityPtrArray parts;
  const QxResult result = explode(parts);
  if (result != eOk)
    return result;
  QxResBufPtr xData = this->xData();
  appendParts(this, parts, block, ids, xData ? xData.get() : nullptr);
  return result;
}

QxResult QxDbEntity::explodeGeometry(QxDbEntityPtrArray& parts) const
{
  QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule();
  if (!module)
    return eNotImplementedYet;
  return module->explodeGeometryOp(this, parts);
}

QxResult QxDbEntity::explodeGeometryToBlock(QxDbBlockTableRecord* block,
                                            QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids)
{
  QxDbEntityPtrArray parts;
  const QxResult result = explodeGeometry(parts);
  if (result != eOk)
    return result;
  appendParts(this, parts, block, ids, nullptr);
  return result;
}

void qxReplaceByOlderForm(QxDbObjectPtr& replacement, QxDbEntityPtr entity, int version, bool inPlace)
{
  replacement = nullptr;
  QxDbDatabase* database = entity->database();
  QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule();
  if (!module)
    throw qxDbClassNotLoadedError("VK_DbEntities");
  QxDbEntityPtrArray parts;
  if (version > kLastPlainVersion) {
    module->explodeForSave(entity.get(), parts);
  } else {
    if (!database)
      throw QxError(eNoDatabase);
    QxDbHostAppServices* host = database->appServices();
    const double deviation = host ? host->getR12SaveDeviation() : 0.0;
    const double deviations[5] = {deviation, deviation, deviation, deviation, deviation};
    module->explodeWithDeviations(entity.get(), deviations, parts);
  }

  if (parts.length() >= 2) {
    // The parts go into a new anonymous block that a block reference puts
    // in the entity's place.
    if (!database)
      throw QxError(eNoDatabase);
    QxDbObjectPtr tableObject = database->getBlockTableId().openObjectOrThrow(QxDb::kForWrite);
    auto* table = dynamic_cast<QxDbBlockTable*>(tableObject.get());
    if (!table)
      throw QxError_NotThatKindOfClass(tableObject->classDescriptor(), QxDbBlockTable::desc());
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(u"*X"));
    table->add(block.get());
    tableObject = nullptr;
    appendParts(entity.get(), parts, block.get(), nullptr, nullptr);
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setPropertiesFrom(entity.get(), true);
    reference->setBlockTableRecord(block->objectId());
    block = nullptr;
    if (!inPlace) {
      replacement = QxDbObjectPtr(reference.get());
      return;
    }
    QxDbObjectPtr owner = entity->ownerId().openObjectOrThrow(QxDb::kForWrite);
    if (!dynamic_cast<QxDbBlockTableRecord*>(owner.get()))
      throw QxError_NotThatKindOfClass(owner->classDescriptor(), QxDbBlockTableRecord::desc());
    entity->transferIdentityTo(reference.get(), false, false);
    return;
  }
  if (parts.length() == 1) {
    QxDbEntityPtr part = parts[0];
    if (!part)
      throw QxError(eNotThatKindOfClass);
    if (!inPlace && !part->isDatabaseResident()) {
      replacement = QxDbObjectPtr(part.get());
      return;
    }
    if (part->isDatabaseResident()) {
      part->swapIdWith(entity->objectId(), false, false);
      return;
    }
    entity->transferIdentityTo(part.get(), false, false);
    if (QxDbObjectPtr extension = part->extensionDictionary().openObject(QxDb::kForWrite)) {
      if (auto* dictionary = dynamic_cast<QxDbDictionary*>(extension.get()))
        dictionary->remove(QxString(u"AcDbContextDataManager"));
    }
    return;
  }
  if (entity->isWriteEnabled())
    entity->erase(true);
}
