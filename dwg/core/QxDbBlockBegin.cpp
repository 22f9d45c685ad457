// The block begin entity: its class, the block name of DWG files and the
// BLOCK groups of DXF files, which live in the owner block record.
#include "dwg/core/QxDbBlockBegin.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kBeginClass = 4;
constexpr int kVersionR12 = 16;       // AC1009
constexpr int kVersionAC1005 = 12;
constexpr int kVersionAC1006 = 13;   // later versions carry groups 3 and 1 and the dependent bit
constexpr int kVersionNewSpaceNames = 22; // AC1500: space blocks write their xref path

constexpr int kMsgBlockBeginId = 660;
constexpr int kMsgBeginOwnerInvalid = 662;
constexpr int kMsgNameEmpty = 669;
constexpr int kMsgBlockMissing = 751;
constexpr int kMsgInvalid = 549;
constexpr int kMsgCreated = 567;
constexpr int kMsgRemoved = 568;

class BlockBeginImpl : public QxDbEntityImpl {
public:
  QxString deferredName;
};

BlockBeginImpl* beginImpl(const QxDbBlockBegin* begin) { return static_cast<BlockBeginImpl*>(begin->impl()); }

QxRxObjectPtr newBegin() { return QxRxObjectPtr(new QxDbBlockBegin, kQxAttach); }

QxDbHostAppServices* hostOf(const QxDbDatabase* db) { return db ? db->appServices() : nullptr; }

// The record flags a BLOCK writes to group 70.
std::int16_t dxfBlockFlags(const QxDbBlockTableRecordImpl* b, bool r12, int version)
{
  const std::uint8_t flags = b->getFlags();
  std::int16_t out = static_cast<std::int16_t>(flags & 0x03);
  if (flags & kQxBlockFromXref)
    out = static_cast<std::int16_t>(flags & (r12 ? 0x67 : 0x6F));
  if ((flags & kQxSymDependent) && (!r12 || version > kVersionAC1006))
    out = static_cast<std::int16_t>(out | kQxSymDependent);
  return out;
}

bool isSpaceBlock(const QxDbDatabase* db, QxDbObjectId id)
{
  return db && !id.isNull() && (id == db->getModelSpaceId() || id == db->getPaperSpaceId());
}

// The path written to group 1: empty for the space blocks of older files.
QxString dxfXrefPath(const QxDbBlockTableRecordImpl* b, const QxDbDatabase* db, QxDbObjectId id, int version)
{
  return version < kVersionNewSpaceNames && isSpaceBlock(db, id) ? QxString() : b->xrefPath;
}

} // namespace

void qxDbReportReadRepair(QxDbFiler* filer, const QxDbObject* object, const QxString& text,
                          const QxString& validation, const QxString& defaultText)
{
  if (QxAuditInfo* info = filer ? qxFilerAuditInfo(filer) : nullptr) {
    info->errorsFound(1);
    info->errorsFixed(1);
    info->printError(object, text, validation, defaultText);
    return;
  }
  const QxDbDatabase* db = object ? object->database() : nullptr;
  if (!db && filer)
    db = filer->database();
  QxDbHostAppServices* host = hostOf(db);
  if (!host)
    return;
  QxString message = qxDbObjectDescription(object) + u": " + text;
  if (!defaultText.isEmpty())
    message += u" - " + defaultText;
  host->warning(message);
}

void qxDbReportReadRepairBrief(QxDbFiler* filer, const QxDbObject* object, const QxString& text,
                               const QxString& validation, const QxString& defaultText)
{
  if (filer && qxFilerAuditInfo(filer))
    qxDbReportReadRepair(filer, object, text, validation, defaultText);
  else
    qxDbReportReadRepair(filer, object, text, QxString(), QxString());
}

QxDbBlockTablePtr qxDbOpenBlockTable(QxDbDatabase* db, QxDb::OpenMode mode)
{
  return qxDbOpenOrThrow<QxDbBlockTable>(db->getBlockTableId(), mode);
}

QxDbBlockTableRecordPtr qxDbOpenBlock(QxDbObjectId id, QxDb::OpenMode mode, bool openErased)
{
  if (id.isNull())
    return QxDbBlockTableRecordPtr();
  QxDbObjectPtr object = id.openObject(mode, openErased);
  return QxDbBlockTableRecordPtr(dynamic_cast<QxDbBlockTableRecord*>(object.get()));
}

QxString qxDbGeneratedBlockName(const QxDbDatabase* db)
{
  return qxDbSymTabAuditText(hostOf(db), 535) + u"_0";
}

// ---- class ------------------------------------------------------------------

QxRxClass* QxDbBlockBegin::desc() { return qxDbBuiltInClass(kBeginClass); }

QxRxClass* QxDbBlockBegin::classDescriptor() const { return desc(); }

QxRxObject* QxDbBlockBegin::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbBlockBegin::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kBeginClass, QxDbEntity::desc(), newBegin,
                                QxString(u"AcDbBlockBegin"), QxString(u"BLOCK"), 19, 0, 0, 387);
}

void QxDbBlockBegin::rxUninit() { qxDbUnregisterBuiltInClassOnce(kBeginClass); }

QxDbBlockBeginPtr QxDbBlockBegin::createObject()
{
  return qxDbCreateBuiltIn<QxDbBlockBegin>(kBeginClass, "QxDbBlockBegin");
}

QxDbBlockBegin::QxDbBlockBegin() : QxDbEntity(new BlockBeginImpl) {}

QxDbBlockBegin::~QxDbBlockBegin() = default;

QxString QxDbBlockBegin::deferredName() const
{
  requireOpenForRead();
  return beginImpl(this)->deferredName;
}

QxResult QxDbBlockBegin::doGeometricExtents(QxGeExtents3d&) const { return eInvalidExtents; }

// ---- DWG --------------------------------------------------------------------

QxResult QxDbBlockBegin::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbEntity::dwgInFields(filer);
  if (base != eOk || filer->filerType() != kQxFileFiler)
    return base;
  const QxString name = filer->readString();
  if (name.isEmpty() || name[0] != u'*')
    return eOk;
  QxDbFilerController* controller = filer->controller();
  if (controller && controller->defersBlockNaming()) {
    beginImpl(this)->deferredName = name;
    return eOk;
  }
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(ownerId(), QxDb::kForWrite, true);
  if (!block)
    return eOk;
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  const QxString& stored = b->baseName();
  if (!stored.isEmpty() && stored[0] == u'*') {
    b->QxDbSymbolTableRecordImpl::setNameRaw(name);
    return eOk;
  }
  if (QxDbHostAppServices* host = hostOf(database()))
    host->warnAboutObject(nullptr, eInvalidBlkRecordName, objectId());
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  b->setNameFromFile(name, filer->dwgVersion(), db && db->toleratesEmptyNames);
  return eOk;
}

void QxDbBlockBegin::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbEntity::dwgOutFields(filer);
  if (filer->filerType() != kQxFileFiler)
    return;
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(ownerId(), QxDb::kForRead, true);
  filer->writeString(block ? block->blockImpl()->fullName() : QxString());
}

// ---- DXF --------------------------------------------------------------------

QxResult QxDbBlockBegin::dxfIn(QxDbDxfFiler* filer) { return QxDbObject::dxfIn(filer); }

QxResult QxDbBlockBegin::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbEntity::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbBlockBegin")))
    return eOk;
  QxString path;
  QxString name;
  QxString description;
  QxGePoint3d basePoint;
  std::int16_t flags = 0;
  bool flag71 = false;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    switch (filer->nextItem()) {
    case 1:
      path = filer->readString();
      break;
    case 2:
      name = filer->readString();
      break;
    case 4:
      description = filer->readString();
      break;
    case 10:
      basePoint = filer->readPoint3d();
      break;
    case 70:
      flags = filer->readInt16();
      break;
    case 71:
      flag71 = (filer->readInt16() & 1) != 0;
      break;
    default:
      break;
    }
  }
  QxDbDatabase* db = database() ? database() : filer->database();
  if (!db)
    return eNoDatabase;
  QxDbHostAppServices* host = hostOf(db);
  const int version = filer->dwgVersion();
  if (name.isEmpty()) {
    QxDbBlockTableRecordPtr owner = isSpaceBlock(db, ownerId()) ? QxDbBlockTableRecordPtr()
                                                                 : qxDbOpenBlock(ownerId(), QxDb::kForRead, true);
    name = owner ? owner->blockImpl()->fullName() : QxString();
    if (name.isEmpty())
      name = qxDbGeneratedBlockName(db);
    qxDbReportReadRepair(filer, this, qxDbSymTabAuditText(host, kMsgNameEmpty), qxDbSymTabAuditText(host, kMsgInvalid),
                         name);
  }
  QxDbBlockTablePtr table = qxDbOpenBlockTable(db, QxDb::kForWrite);
  QxDbObjectId blockId = table->getAt(name);
  const bool tolerate = QxDbDatabaseImpl::of(db)->toleratesEmptyNames;
  if (blockId.isNull()) {
    QxDbBlockTableRecordPtr created = QxDbBlockTableRecord::createObject();
    created->blockImpl()->setNameFromFile(name, version, tolerate);
    blockId = table->add(created.get());
    const QxString missing = qxDbSymTabAuditText(host, kMsgBlockMissing, name.c_str());
    qxDbReportReadRepairBrief(filer, this, missing, qxDbSymTabAuditText(host, kMsgInvalid),
                              qxDbSymTabAuditText(host, kMsgCreated));
  }
  table = nullptr;
  if (!objectId().isNull() && ownerId() != blockId)
    entityImpl()->setOwnerId(blockId);
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(blockId, QxDb::kForWrite, true);
  if (!block)
    return eOk;
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  const std::uint8_t copied = kQxBlockAnonymous | kQxBlockFromXref | kQxBlockXrefOverlaid | kQxSymDependent;
  std::uint8_t recordFlags = static_cast<std::uint8_t>((b->getFlags() & ~copied) | (flags & copied));
  recordFlags = static_cast<std::uint8_t>(recordFlags & ~kQxSymResolved);
  b->setFlags(recordFlags);
  b->comments = description;
  b->registerXrefPath(path, filer->filerType() == kQxFileFiler);
  b->origin = basePoint;
  b->secondFlagBit = flag71;
  b->setNameFromFile(name, version, tolerate);
  return eOk;
}

void QxDbBlockBegin::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields(filer);
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(ownerId(), QxDb::kForRead, filer->filerType() == kQxBagFiler);
  filer->writeSubclassMarker(QxString(u"AcDbBlockBegin"));
  if (!block) {
    filer->writeString(2, QxString());
    return;
  }
  const QxDbBlockTableRecordImpl* b = block->blockImpl();
  const int version = filer->dwgVersion();
  filer->writeString(2, b->fullName());
  filer->writeInt16(70, dxfBlockFlags(b, false, version));
  filer->writeInt16UnlessDefault(71, b->secondFlagBit ? 1 : 0, 0);
  filer->writePoint3d(10, b->origin);
  filer->writeString(3, b->fullName());
  filer->writeString(1, dxfXrefPath(b, database(), ownerId(), version));
  filer->writeStringUnlessDefault(4, b->comments);
}

QxResult QxDbBlockBegin::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxString path;
  QxString name;
  QxGePoint3d basePoint;
  std::uint8_t flags = 0;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    switch (code) {
    case 1:
      path = filer->readString();
      break;
    case 2:
      name = filer->readString();
      break;
    case 3:
    case 67:
      break;
    case 10:
      basePoint.x = filer->readDouble();
      break;
    case 20:
      basePoint.y = filer->readDouble();
      break;
    case 30:
      basePoint.z = filer->readDouble();
      break;
    case 70:
      flags = static_cast<std::uint8_t>(filer->readInt16());
      break;
    default: {
      const QxResult group = entityImpl()->dxfInUnknownGroup(filer, code);
      if (group != eOk)
        return group;
    }
    }
  }
  QxDbDatabase* db = database() ? database() : filer->database();
  if (!db)
    return eNoDatabase;
  const int version = filer->dwgVersion();
  const bool tolerate = QxDbDatabaseImpl::of(db)->toleratesEmptyNames;
  if (ownerId().isNull() && !objectId().isNull()) {
    QxDbHostAppServices* host = hostOf(db);
    QxDbBlockTablePtr table = qxDbOpenBlockTable(db, QxDb::kForWrite);
    QxDbBlockTableRecordPtr created = QxDbBlockTableRecord::createObject();
    created->blockImpl()->setNameFromFile(name, version, tolerate);
    db->addObject(created.get());
    try {
      table->add(created.get());
    } catch (const QxError& error) {
      if (error.code() != eDuplicateRecordName)
        throw;
      created->erase();
      const QxString text = qxDbSymTabAuditText(host, kMsgBlockBeginId);
      qxDbReportReadRepairBrief(filer, this, text, qxDbSymTabAuditText(host, kMsgInvalid),
                                qxDbSymTabAuditText(host, kMsgRemoved));
      erase();
      return eWasErased;
    }
    entityImpl()->setOwnerId(created->objectId());
  }
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(ownerId(), QxDb::kForWrite, true);
  if (!block)
    return eOk;
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  const std::uint8_t copied = 0x7D; // bits 0, 2, 3, 4, 5, 6
  b->setFlags(static_cast<std::uint8_t>((b->getFlags() & ~copied) | (flags & copied)));
  b->registerXrefPath(path, filer->filerType() == kQxFileFiler);
  b->origin = basePoint;
  b->setNameFromFile(name, version, tolerate);
  return eOk;
}

void QxDbBlockBegin::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbDatabase* db = database();
  QxDbBlockTableRecordPtr block = qxDbOpenBlock(ownerId(), QxDb::kForRead, true);
  const int version = filer->dwgVersion();
  if (db && !ownerId().isNull() && ownerId() == db->getPaperSpaceId())
    filer->writeInt16(67, 1);
  filer->writeString(8, layer());
  const QxDbBlockTableRecordImpl* b = block ? block->blockImpl() : nullptr;
  QxString name = b ? b->fullName() : QxString();
  // Release 12 knows the spaces by their old names only.
  if (db && !ownerId().isNull() && ownerId() == db->getModelSpaceId())
    name = QxString(u"$MODEL_SPACE");
  else if (db && !ownerId().isNull() && ownerId() == db->getPaperSpaceId())
    name = QxString(u"$PAPER_SPACE");
  filer->writeString(2, name);
  filer->writeInt16(70, b ? dxfBlockFlags(b, true, version) : 0);
  const QxGePoint3d origin = b ? b->origin : QxGePoint3d();
  if (version < kVersionAC1005) // the base point is 2D before AC1005
    filer->writePoint2d(10, QxGePoint2d(origin.x, origin.y));
  else
    filer->writePoint3d(10, origin);
  if (version > kVersionAC1006) {
    filer->writeString(3, name);
    filer->writeString(1, b ? dxfXrefPath(b, db, ownerId(), kVersionR12) : QxString());
  }
}

void QxDbBlockBegin::audit(QxDbAuditInfo* auditInfo)
{
  QxDbEntity::audit(auditInfo);
  if (!auditInfo)
    return;
  QxDbObjectPtr owner = ownerId().isNull() ? QxDbObjectPtr() : ownerId().openObject(QxDb::kForRead, true);
  if (dynamic_cast<QxDbBlockTableRecord*>(owner.get()))
    return;
  QxDbHostAppServices* host = hostOf(database());
  const QxString what = owner ? qxDbObjectDescription(owner.get()) : qxDbHandleText(ownerId().handle());
  auditInfo->errorsFound(1);
  auditInfo->printError(this, qxDbSymTabAuditText(host, kMsgBeginOwnerInvalid, what.c_str()),
                        qxDbSymTabAuditText(host, kMsgInvalid), qxDbSymTabAuditText(host, kMsgRemoved));
  if (!auditInfo->fixErrors())
    return;
  if (!isWriteEnabled())
    upgradeOpen();
  erase();
  auditInfo->errorsFixed(1);
}
