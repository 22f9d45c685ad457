// Audit, load and save hooks of block references: the scale, the block,
// the sequence end and the reference list entry are checked and repaired;
// the owned attributes take part in the round trip.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAnnoScaleInfo.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "runtime/core/QxError.h"

namespace {

void report(QxAuditInfo* info, const QxDbObject* object, const QxString& value, const char16_t* validation,
            const char16_t* fixed)
{
  info->printError(object, value, QxString(validation), QxString(fixed));
}

// The name a replacement of a missing block takes.
QxString missingBlockName(QxDbDatabase* db, QxDbObjectId id)
{
  QxString prefix(u"$VK_AUDIT_GENERATED");
  if (QxDbHostAppServices* host = db ? db->appServices() : nullptr) {
    const QxString text = qxDbAuditMessage(host, 535);
    if (!text.isEmpty())
      prefix = text;
  }
  return prefix + u"_" + qxDbIdHandleText(id);
}

// Replaces a block that does not exist by an empty one, bound to the old id
// when the block table lists it; answers the block's id.
QxDbObjectId replaceMissingBlock(QxDbDatabase* db, QxDbObjectId oldId)
{
  const QxString name = missingBlockName(db, oldId);
  QxDbObjectPtr tableObject = db->getBlockTableId().openObjectOrThrow(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbBlockTable*>(tableObject.get());
  if (!table)
    throw QxError(eNotThatKindOfClass);
  const QxDbObjectId known = table->getAt(name);
  if (!known.isNull())
    return known;
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  record->setName(name);
  if (!oldId.isNull() && table->has(oldId)) {
    oldId.bindObject(record.get());
    record->impl()->setOwnerId(table->objectId());
    return oldId;
  }
  return table->add(record.get());
}

} // namespace

void QxDbBlockReferenceImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbEntityImpl::audit(object, auditInfo);
  QxEntitySeqEndContainer::audit(auditInfo);
  checkScale(object, auditInfo);

  const bool fix = auditInfo->fixErrors();
  QxDbDatabase* db = database();
  bool problem = false;
  QxDbObjectPtr block = blockId.openObject(QxDb::kForRead);
  if (!dynamic_cast<QxDbBlockTableRecord*>(block.get())) {
    problem = true;
    QxDbObjectPtr erased = blockId.isNull() ? QxDbObjectPtr() : blockId.openObject(QxDb::kForRead, true);
    QxString value;
    if (erased) {
      value.format(u"BlockTableRecord %ls is erased", qxDbObjectDescription(erased.get()).c_str());
      report(auditInfo, object, value, u"Invalid", u"UnErased");
    } else {
      value.format(u"BlockTableRecord %ls", qxDbIdHandleText(blockId).c_str());
      report(auditInfo, object, value, u"Invalid", u"Created");
    }
    if (fix && db) {
      if (erased && dynamic_cast<QxDbBlockTableRecord*>(erased.get())) {
        erased->upgradeOpen();
        erased->erase(false);
      } else {
        erased = nullptr;
        const QxDbObjectId replacement = replaceMissingBlock(db, blockId);
        if (replacement != blockId) {
          blockId = replacement;
          registeredInBlock = false;
        }
      }
    }
  }
  if (fix)
    registerInBlock(false);

  if (qxDbAnnotativeDecompositionRecord(this)) {
    QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule();
    if (module)
      module->composeAnnotativeObject(static_cast<QxDbEntity*>(object));
    else if (QxDbHostAppServices* host = db ? db->appServices() : nullptr)
      host->warning(QxString(u"VK_DbFull module was not found to compose annotative object"));
  }
  if (problem) {
    auditInfo->errorsFound(1);
    if (fix)
      auditInfo->errorsFixed(1);
  }
}

void QxDbBlockReferenceImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbEntityImpl::composeRoundTripData(object, format, version);
  if (stub())
    QxEntitySeqEndContainer::composeRoundTripData(format, version);
}

void QxDbBlockReferenceImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbEntityImpl::decomposeRoundTripData(object, format, version);
  QxDbDatabase* host = database();
  QxDbHostAppServices* services = host ? host->appServices() : nullptr;
  if (xDataBuffer() && services && services->restoresRoundTripXData()) {
    QxResBufPtr data = getXData(QxString(u"ACAD"), false);
    if (data) {
      if (QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule())
        module->restoreRoundTripData(format, data.get(), object);
    }
  }
  if (!stub())
    return;
  QxEntitySeqEndContainer::composeForLoad(format, version, nullptr);
  if (QxDbDatabase* db = database()) {
    if (db->dbImpl()->readingFile)
      registerInBlock(false);
    else if (!registeredInBlock)
      registerInBlock(true);
  }
}
