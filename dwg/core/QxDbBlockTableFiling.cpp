// The block table's DXF reader, the renumbering of its records after a
// file is read and its compose step before saving older files.
#include "dwg/core/QxDbBlockTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableImpl.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kVersionR12 = 16; // AC1009
constexpr int kMsgInvalid = 549;
constexpr int kMsgNameEmpty = 669;
constexpr int kMsgDuplicateName = 672;
constexpr int kMsgIgnored = 698;

// A listed record named `oldName` is erased; the space record `spaceId`
// takes that name.
void takeOldSpaceName(QxDbBlockTableImpl* t, QxDbObjectId spaceId, const char16_t* oldName)
{
  const QxString name(oldName);
  const QxDbObjectId listed = t->getIdByName(name, false);
  if (!listed.isNull() && listed != spaceId)
    listed.openObjectOrThrow(QxDb::kForWrite)->erase();
  if (spaceId.isNull())
    return;
  QxDbSymbolTableRecordPtr space = qxDbOpenRecord(spaceId, QxDb::kForWrite);
  if (space)
    space->setName(name);
}

} // namespace

QxResult QxDbBlockTable::dxfIn(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbBlockTableImpl* t = QxDbBlockTableImpl::of(this);
  QxDbFilerController* controller = filer->controller();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const int version = filer->dwgVersion();
  for (;;) {
    int code = -1;
    try {
      code = filer->nextItem();
    } catch (const QxError& error) {
      // A table cut off by the end of the file is as bad as a wrong group.
      if (error.code() != eEndOfFile)
        throw;
    }
    if (code != 0)
      throw QxError(eBadDxfSequence);
    if (filer->readString() == u"ENDTAB")
      return eOk;
    filer->pushBackItem();
    QxDbObjectPtr object;
    if (controller) {
      object = controller->readDxfObject(filer);
    } else {
      filer->nextItem();
      while (!filer->atEndOfObject())
        filer->nextItem();
    }
    if (!object)
      continue;
    auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    if (!record)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbBlockTableRecord::desc());
    if (has(record->objectId()))
      continue;
    QxDbBlockTableRecordImpl* b = record->blockImpl();
    if (b->fullName().isEmpty()) {
      b->setNameRaw(qxDbGeneratedBlockName(database()));
      qxDbReportReadRepair(filer, record, qxDbSymTabAuditText(host, kMsgNameEmpty),
                           qxDbSymTabAuditText(host, kMsgInvalid), b->fullName());
    }
    const QxString nameRead = b->fullName();
    if (qxDbIsModelSpaceName(nameRead, version) || qxDbIsPaperSpaceName(nameRead, version)) {
      add(record);
    } else if (getAt(nameRead, QxDb::kForWrite, false)) {
      qxDbReportReadRepair(filer, record, qxDbSymTabAuditText(host, kMsgDuplicateName, nameRead.c_str()),
                           qxDbSymTabAuditText(host, kMsgInvalid), qxDbSymTabAuditText(host, kMsgIgnored));
      continue;
    } else {
      QxDbSymbolTable::add(record);
    }
    if (b->fullName() != nameRead) {
      b->setNameRaw(nameRead);
      t->sorted = false;
    }
  }
}

void QxDbBlockTableImpl::renumberRecords(bool eraseUnreferencedAnonymous)
{
  for (std::uint32_t i = 0; i < items.length(); ++i) {
    const QxDbObjectId id = items[i];
    if (id.isNull())
      continue;
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite, true);
    auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    if (!record)
      continue;
    QxDbBlockTableRecordImpl* b = record->blockImpl();
    b->renumber(static_cast<int>(i));
    if (eraseUnreferencedAnonymous && b->hasFlag(kQxBlockAnonymous) && id.stub() &&
        !id.stub()->hasFlag(kQxStubReferencedMark) && !record->isErased())
      record->erase();
  }
  sorted = false;
}

void QxDbBlockTableImpl::composeRoundTripData(QxDbSymbolTable* table, int format, int version)
{
  if (format != 0 && version <= kVersionR12) {
    takeOldSpaceName(this, modelSpaceId, u"$MODEL_SPACE");
    takeOldSpaceName(this, paperSpaceId, u"$PAPER_SPACE");
  }
  QxDbSymbolTableImpl::composeRoundTripData(table, format, version);
}
