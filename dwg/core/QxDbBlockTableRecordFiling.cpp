// DWG filing of block table records.
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kVersionLists = 22;    // reference lists, layout, comments, preview
constexpr int kVersionUnits = 26;    // insert units, explodable, scaling
constexpr std::uint8_t kItemReference = 1;
constexpr std::uint8_t kItemDependent = 2;

bool carriesFullName(QxDbFilerType type)
{
  return type != kQxFileFiler && type != kQxIdXlateFiler && type != kQxDeepCloneFiler && type != kQxWblockCloneFiler;
}

bool isCopyKind(int type) { return type == kQxCopyFiler || type == 5; }

bool endsWithDigit(const QxString& name)
{
  return !name.isEmpty() && name[name.length() - 1] >= u'0' && name[name.length() - 1] <= u'9';
}

// The entity list of an attached drawing's model space, for the id and
// purge filers.
void writeIdList(QxDbDwgFiler* filer, const QxArray<QxDbObjectId>& entities)
{
  filer->writeInt32(static_cast<std::int32_t>(entities.length()));
  for (QxDbObjectId id : entities)
    filer->writeHardOwnershipId(id);
}

// Whether a wblock clone filer clones a set of objects (clone context 11).
bool wblocksObjects(const QxDbDwgFiler* filer)
{
  const auto* wblock = dynamic_cast<const QxDbWblockCloneFiler*>(filer);
  return wblock && wblock->idMapping().cloneContext() == QxDb::kCloneWblockObjects;
}

// A block read from a file owns its block begin: a wrong owner is set
// right and reported.
void checkBlockBeginOwner(QxDbBlockTableRecord* record, QxDbDwgFiler* filer)
{
  const QxDbObjectId beginId = record->blockImpl()->blockBeginId;
  QxDbFilerController* controller = filer->controller();
  if (!controller || controller->suppressesOwnerCheck() || beginId.isNull() || !beginId.stub() ||
      beginId.stub()->hasFlag(kQxStubLoadable))
    return;
  QxDbObjectPtr begin = beginId.openObject(QxDb::kForRead, true);
  if (!begin || begin->ownerId() == record->objectId())
    return;
  const QxDbObjectId wrongOwner = begin->ownerId();
  begin->impl()->setOwnerId(record->objectId());
  QxDbHostAppServices* host = record->database() ? record->database()->appServices() : nullptr;
  const QxString text = qxDbSymTabAuditText(host, 662, qxDbHandleText(wrongOwner.handle()).c_str());
  qxDbReportReadRepairBrief(filer, record, text, qxDbSymTabAuditText(host, 549), qxDbSymTabAuditText(host, 570));
}

} // namespace

QxResult QxDbBlockTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbBlockTableRecordImpl* b = blockImpl();
  const QxDbFilerType type = filer->filerType();
  const int version = saveVersion(filer);
  // The base read one name into both names.
  if (type == kQxFileFiler) {
    b->setState(kQxBlockLongTransaction, false);
    b->setState(kQxBlockNameWhole, false);
    b->setFlag(kQxSymResolved, false);
  } else if (carriesFullName(type)) {
    const QxString full = filer->readString();
    const QxString baseName = b->baseName();
    b->QxDbSymbolTableRecordImpl::setNameRaw(full);
    b->setBaseName(baseName);
  }
  b->setFlag(kQxBlockAnonymous, filer->readBool());
  b->setFlag(kQxBlockHasAttributes, filer->readBool());
  b->setFlag(kQxBlockFromXref, filer->readBool());
  b->setFlag(kQxBlockXrefOverlaid, filer->readBool());
  if (version >= kVersionLists)
    b->setState(kQxBlockUnloaded, filer->readBool());
  b->blockBeginId = filer->readHardOwnershipId();
  if (!b->hasFlag(kQxBlockFromXref) && !b->hasFlag(kQxBlockXrefOverlaid)) {
    b->QxEntityContainer::dwgInFields(filer);
  } else if (type == kQxUndoFiler) {
    if (!b->xrefDatabase)
      b->setFlag(kQxSymResolved, false);
    b->clearEntries();
  } else {
    const bool resolvedOnFile = b->hasFlag(kQxSymResolved);
    b->setFlag(kQxSymResolved, false);
    b->setState(kQxBlockLongTransaction, false);
    if (type == kQxFileFiler) {
      b->setFlag(kQxSymReferenced, false);
      b->clearEntries();
    } else if (isCopyKind(type)) {
      b->blockState = static_cast<std::uint16_t>(filer->readInt16());
      if (resolvedOnFile) {
        b->holdXrefDatabase(static_cast<QxDbDatabase*>(filer->readAddress()));
        b->setFlag(kQxSymResolved, true);
      }
    } else if (type == kQxIdXlateFiler || type == kQxDeepCloneFiler || type == kQxWblockCloneFiler) {
      b->clearEntries();
    }
  }
  b->setState(kQxBlockDrawing, false);
  b->setState(0x0080, false);
  b->blockEndId = filer->readHardOwnershipId();
  b->origin = filer->readPoint3d();
  b->registerXrefPath(filer->readString(), type == kQxFileFiler);
  if (version >= kVersionLists) {
    b->blockReferences.clear();
    b->dependentRecords.clear();
    for (;;) {
      const std::uint8_t item = filer->readUInt8();
      if (item == 0)
        break;
      if (item != kItemReference && item != kItemDependent)
        throw QxError(eDwgObjectImproperlyRead);
      const QxDbObjectId id = filer->readSoftPointerId();
      if (item == kItemDependent)
        b->dependentRecords.append(id);
      else if (type == kQxUndoFiler || !id.isErased())
        b->blockReferences.append(id);
    }
    b->layoutId = filer->readHardPointerId();
    b->comments = filer->readString();
    const std::int32_t size = filer->readInt32();
    if (size < 0)
      throw QxError(eDwgObjectImproperlyRead);
    b->preview.clear();
    if (size > 0) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
      filer->readBytes(bytes.data(), static_cast<std::uint32_t>(size));
      for (std::uint8_t byte : bytes)
        b->preview.append(byte);
    }
  }
  if (version >= kVersionUnits) {
    b->insertUnits = filer->readInt16();
    b->explodable = filer->readBool();
    b->blockScaling = filer->readUInt8();
  }
  if (type == kQxUndoFiler) {
    b->setState(kQxBlockSortentsStale, true);
    b->invalidateOwnerOrder();
  }
  if (type == kQxFileFiler) {
    const QxString name = b->baseName();
    if (name.length() > 2 && name[0] == u'*' && endsWithDigit(name))
      b->setNameFromFile(name, version, false);
    else if (b->hasFlag(kQxBlockAnonymous) && (name == u"*Model_Space" || name == u"*Paper_Space"))
      b->setFlag(kQxBlockAnonymous, false);
    checkBlockBeginOwner(this, filer);
  }
  return eOk;
}

void QxDbBlockTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbSymbolTableRecord::dwgOutFields(filer);
  QxDbBlockTableRecordImpl* b = blockImpl();
  const QxDbFilerType type = filer->filerType();
  const int version = saveVersion(filer);
  if (carriesFullName(type))
    filer->writeString(b->fullName());
  filer->writeBool(b->hasFlag(kQxBlockAnonymous));
  filer->writeBool(b->hasFlag(kQxBlockHasAttributes));
  filer->writeBool(b->hasFlag(kQxBlockFromXref));
  filer->writeBool(b->hasFlag(kQxBlockXrefOverlaid));
  if (version >= kVersionLists)
    filer->writeBool(b->hasState(kQxBlockUnloaded));
  filer->writeHardOwnershipId(b->blockBeginId);
  if (!b->hasFlag(kQxBlockFromXref) && !b->hasFlag(kQxBlockXrefOverlaid)) {
    if (type == kQxWblockCloneFiler && !b->layoutId.isNull() && !wblocksObjects(filer))
      filer->writeInt32(0); // a layout's entities come along only when objects are wblocked
    else
      b->QxEntityContainer::dwgOutFields(filer);
  } else if (isCopyKind(type)) {
    filer->writeInt16(static_cast<std::int16_t>(b->blockState));
    if (b->hasFlag(kQxSymResolved))
      filer->writeAddress(b->xrefDatabase);
  } else if ((type == kQxIdFiler || type == kQxPurgeFiler) && b->xrefDatabase) {
    writeIdList(filer, iterationIds(false));
  }
  filer->writeHardOwnershipId(b->blockEndId);
  filer->writePoint3d(b->origin);
  filer->writeString(b->xrefPath);
  if (version >= kVersionLists) {
    for (QxDbObjectId id : b->blockReferences) {
      if (type == kQxUndoFiler || !id.isErased()) {
        filer->writeUInt8(kItemReference);
        filer->writeSoftPointerId(id);
      }
    }
    for (QxDbObjectId id : b->dependentRecords) {
      if (id.isErased())
        continue;
      filer->writeUInt8(kItemDependent);
      filer->writeSoftPointerId(id);
      filer->addObjectReference(id, type == kQxPurgeFiler ? kQxSoftPointerRef : kQxHardPointerRef);
    }
    filer->writeUInt8(0);
    filer->writeHardPointerId(b->layoutId);
    filer->writeString(b->comments);
    filer->writeInt32(static_cast<std::int32_t>(b->preview.length()));
    if (!b->preview.isEmpty())
      filer->writeBytes(b->preview.data(), static_cast<std::uint32_t>(b->preview.length()));
  }
  if (version >= kVersionUnits) {
    filer->writeInt16(b->insertUnits);
    filer->writeBool(b->explodable);
    filer->writeUInt8(b->blockScaling);
  }
}
