// Filing of block references: DWG fields with the compact scale encoding,
// DXF and R12 DXF groups, and the attributes and sequence end that follow
// an INSERT in DXF files.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

using namespace QxDbBlockRefMath;

namespace {

constexpr int kFirstCompactScaleVersion = 22; // AC1500
constexpr int kLastChainedListVersion = 23;   // AC1015
constexpr unsigned kAttributeClass = 2;
constexpr unsigned kSequenceEndClass = 6;

// The bit stream of a DWG file, for which the compact scale encoding is
// used.
QxDwgStream* compactScaleStream(QxDbDwgFiler* filer)
{
  if (filer->filerType() != kQxFileFiler || filer->dwgVersion() < kFirstCompactScaleVersion)
    return nullptr;
  return dynamic_cast<QxDwgStream*>(filer);
}

} // namespace

void QxDbBlockRefMath::writeScale(QxDbDwgFiler* filer, const QxGeScale3d& scale)
{
  QxDwgStream* stream = compactScaleStream(filer);
  if (!stream) {
    filer->writeScale3d(scale);
    return;
  }
  if (scale.sx != 1.0) {
    const bool allEqual = scale.sy == scale.sx && scale.sz == scale.sx;
    stream->writeBool(allEqual);
    stream->writeBool(false);
    stream->writeRawDouble(scale.sx);
    if (!allEqual) {
      stream->writeDoubleWithDefault(scale.sy, scale.sx);
      stream->writeDoubleWithDefault(scale.sz, scale.sx);
    }
    return;
  }
  const bool allOne = scale.sy == 1.0 && scale.sz == 1.0;
  stream->writeBool(allOne);
  stream->writeBool(true);
  if (!allOne) {
    stream->writeDoubleWithDefault(scale.sy, 1.0);
    stream->writeDoubleWithDefault(scale.sz, 1.0);
  }
}

QxGeScale3d QxDbBlockRefMath::readScale(QxDbDwgFiler* filer)
{
  QxDwgStream* stream = compactScaleStream(filer);
  if (!stream)
    return filer->readScale3d();
  const bool first = stream->readBool();
  const bool second = stream->readBool();
  if (first && second)
    return {1.0, 1.0, 1.0};
  if (second) {
    const double y = stream->readDoubleWithDefault(1.0);
    const double z = stream->readDoubleWithDefault(1.0);
    return {1.0, y, z};
  }
  const double x = stream->readRawDouble();
  if (first)
    return {x, x, x};
  const double y = stream->readDoubleWithDefault(x);
  const double z = stream->readDoubleWithDefault(x);
  return {x, y, z};
}

namespace {

// The name of the reference's block; empty when it does not open. A file
// refuses an empty name.
QxString blockNameFor(const QxDbBlockReference* reference, const QxDbFiler* filer)
{
  QxString name;
  if (QxDbBlockTableRecordPtr block = reference->blockRefImpl()->openBlock())
    name = block->getName();
  if (name.isEmpty() && filer->filerType() == kQxFileFiler) {
    const QxRxClass* rxClass = reference->classDescriptor();
    throw qxMakeErrorWithId(eEmptyRecordName, reference->objectId(), nullptr,
                            rxClass ? rxClass->name() : QxString());
  }
  return name;
}

QxDbDatabase* databaseFor(const QxDbObject* object, const QxDbFiler* filer)
{
  QxDbDatabase* db = object->database();
  return db ? db : filer->database();
}

QxDbObjectId blockIdOfName(QxDbDatabase* db, const QxString& name)
{
  if (!db || name.isEmpty())
    return QxDbObjectId();
  return qxDbRecordOfName(db->getBlockTableId(), name);
}

constexpr int kMsgBlockMissing = 751; // "BlockTableRecord %ls is missing"
constexpr int kMsgInvalid = 549;
constexpr int kMsgCreated = 567;

// Gives a block reference the block a file names before (or without)
// defining it, once the file's blocks are known. A block that never came
// is made empty, so that the drawing can still be written.
class BlockNameDxfLoadResolver : public DxfLoadResolver {
public:
  BlockNameDxfLoadResolver(QxDbObjectId referenceId, const QxString& name) : referenceId_(referenceId), name_(name) {}

  void resolve() override
  {
    if (referenceId_.isNull() || referenceId_.isErased())
      return;
    QxSmartPtr<QxDbBlockReference> reference = qxDbOpenOrThrow<QxDbBlockReference>(referenceId_, QxDb::kForWrite);
    QxDbDatabase* db = reference->database();
    if (!db)
      throw QxError(eNoDatabase);
    QxDbObjectId blockId = blockIdOfName(db, name_);
    if (blockId.isNull()) {
      QxSmartPtr<QxDbBlockTable> table = qxDbOpenOrThrow<QxDbBlockTable>(db->getBlockTableId(), QxDb::kForWrite);
      QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
      // An anonymous name keeps only its prefix: the table numbers it anew.
      record->setName(name_.length() > 0 && name_[0] == u'*' ? name_.left(2) : name_);
      blockId = table->add(record.get());
      report(reference.get());
    }
    reference->setBlockTableRecord(blockId);
  }

private:
  void report(QxDbBlockReference* reference)
  {
    QxString missing;
    missing.format(qxResultMessage(kMsgBlockMissing).c_str(), name_.c_str());
    if (QxAuditInfo* audit = filer() ? qxFilerAuditInfo(filer()) : nullptr) {
      audit->printError(reference, missing, qxResultMessage(kMsgInvalid), qxResultMessage(kMsgCreated));
      audit->errorsFound(1);
      audit->errorsFixed(1);
    } else if (QxDbHostAppServices* host = reference->database()->appServices()) {
      host->warning(qxDbObjectDescription(reference) + u": " + missing + u" - " + qxResultMessage(kMsgCreated));
    }
  }

  QxDbObjectId referenceId_;
  QxString name_;
};

// Sets the block of group 2; a name the table does not hold yet is left to
// the loader, which knows every block once the file is read.
void setBlockOfName(QxDbBlockReference* reference, QxDbDxfFiler* filer, const QxString& name)
{
  const QxDbObjectId id = blockIdOfName(databaseFor(reference, filer), name);
  if (!id.isNull()) {
    reference->blockRefImpl()->changeBlock(id);
    return;
  }
  QxDbFilerController* controller = filer->controller();
  if (name.isEmpty() || reference->objectId().isNull() || !controller || !controller->resolverHost())
    return;
  qxRegisterDxfResolver(
      filer, QxRxObjectImpl<BlockNameDxfLoadResolver, DxfLoadResolver>::createObject(reference->objectId(), name).get());
}

void writeScaleGroups(QxDbDxfFiler* filer, const QxGeScale3d& scale, double rotation, bool always)
{
  if (always) {
    filer->writeDouble(41, scale.sx);
    filer->writeDouble(42, scale.sy);
    filer->writeDouble(43, scale.sz);
    filer->writeAngle(50, rotation);
    return;
  }
  filer->writeDoubleUnlessDefault(41, scale.sx, 1.0);
  filer->writeDoubleUnlessDefault(42, scale.sy, 1.0);
  filer->writeDoubleUnlessDefault(43, scale.sz, 1.0);
  filer->writeAngleUnlessDefault(50, rotation, 0.0);
}

// Groups 41 to 43 into `scale`; false for any other group.
bool readScaleGroup(QxDbDxfFiler* filer, int code, QxGeScale3d& scale)
{
  double* factors[] = {&scale.sx, &scale.sy, &scale.sz};
  if (code < 41 || code > 43)
    return false;
  *factors[code - 41] = filer->readDouble();
  return true;
}

void writeNormalGroup(QxDbDxfFiler* filer, const QxGeVector3d& normal, bool always)
{
  if (always || filer->writesDefaults() || normal.x != 0.0 || normal.y != 0.0 || normal.z != 1.0)
    filer->writeVector3d(210, normal, 16);
}

} // namespace

void QxDbBlockReferenceImpl::finishRead(const QxDbObject* object, QxAuditInfo* auditInfo, const QxGePoint3d& ocs,
                                        const QxGeScale3d& readScale, double angle)
{
  scale = readScale;
  checkScale(object, auditInfo);
  normalizeAngle(angle);
  rotation = angle;
  position = ocsToWorld(ocs, normal);
}

// ---- DWG -------------------------------------------------------------------------

void QxDbBlockReference::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbEntity::dwgOutFields(filer);
  const QxDbBlockReferenceImpl* r = blockRefImpl();
  filer->writePoint3d(worldToOcs(r->position, r->normal));
  writeScale(filer, r->scale);
  filer->writeDouble(r->rotation);
  filer->writeVector3d(snapNormal(r->normal));
  filer->writeHardPointerId(r->blockId);
  const bool owned = r->hasOwnedEntities();
  filer->writeBool(owned);
  if (owned)
    const_cast<QxDbBlockReferenceImpl*>(r)->QxEntitySeqEndContainer::dwgOutFields(filer);
}

QxResult QxDbBlockReference::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbBlockReferenceImpl* r = blockRefImpl();
  const QxGePoint3d ocs = filer->readPoint3d();
  r->scale = readScale(filer);
  r->checkScale(this, qxFilerAuditInfo(filer));
  r->rotation = filer->readDouble();
  normalizeAngle(r->rotation);
  r->normal = snapNormal(filer->readVector3d());
  const QxDbObjectId blockId = filer->readHardPointerId();
  if (blockId != r->blockId) {
    r->blockId = blockId;
    switch (filer->filerType()) {
    case kQxFileFiler:
    case kQxIdFiler:
    case kQxPurgeFiler:
      break;
    case kQxCopyFiler:
    case kQxDeepCloneFiler:
      r->registeredInBlock = false;
      break;
    case kQxIdXlateFiler: {
      r->registeredInBlock = false;
      QxDbObjectPtr object = blockId.openObject(QxDb::kForRead);
      if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get())) {
        const QxArray<QxDbObjectId>& list = block->blockImpl()->blockReferences;
        r->registeredInBlock = r->stub() && !list.isEmpty() && qxDbContainsId(list, objectId());
      }
      break;
    }
    default:
      r->registeredInBlock = r->stub() != nullptr;
      break;
    }
  }
  if (filer->readBool())
    r->QxEntitySeqEndContainer::dwgInFields(filer);
  r->position = ocsToWorld(ocs, r->normal);
  return eOk;
}

// ---- DXF -------------------------------------------------------------------------

void QxDbBlockReference::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields(filer);
  const QxDbBlockReferenceImpl* r = blockRefImpl();
  filer->writeSubclassMarker(QxString(u"AcDbBlockReference"));
  if (r->hasOwnedEntities())
    filer->writeInt16(66, 1);
  filer->writeName(2, blockNameFor(this, filer));
  filer->writePoint3d(10, worldToOcs(r->position, r->normal));
  if (filer->filerType() == kQxBagFiler) {
    writeScaleGroups(filer, r->scale, r->rotation, true);
    filer->writeInt16(70, 1);
    filer->writeInt16(71, 1);
    filer->writeDouble(44, 0.0);
    filer->writeDouble(45, 0.0);
    writeNormalGroup(filer, r->normal, true);
    return;
  }
  writeScaleGroups(filer, r->scale, r->rotation, false);
  writeNormalGroup(filer, r->normal, false);
}

QxResult QxDbBlockReference::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult base = QxDbEntity::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbBlockReference")))
    return eOk;
  QxDbBlockReferenceImpl* r = blockRefImpl();
  QxGePoint3d ocs = worldToOcs(r->position, r->normal);
  QxGeScale3d scale;
  double angle = 0.0;
  while (!filer->atEndOfObject()) {
    const int code = filer->nextItem();
    if (readScaleGroup(filer, code, scale))
      continue;
    switch (code) {
    case 2:
      setBlockOfName(this, filer, filer->readString());
      break;
    case 10:
      ocs = filer->readPoint3d();
      break;
    case 44:
    case 45:
      filer->readDouble();
      break;
    case 70:
    case 71:
    case 66:
      filer->readInt16();
      break;
    case 50:
      angle = filer->readAngle();
      break;
    case 210:
      r->normal = qxCheckNormal(filer->readVector3d(), qxFilerAuditInfo(filer), objectId());
      break;
    default: {
      const QxResult other = r->dxfInUnknownGroup(filer, code);
      if (other != eOk)
        return other;
      break;
    }
    }
  }
  r->finishRead(this, qxFilerAuditInfo(filer), ocs, scale, angle);
  return eOk;
}

void QxDbBlockReference::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields_R12(filer);
  const QxDbBlockReferenceImpl* r = blockRefImpl();
  if (r->hasOwnedEntities())
    filer->writeInt16(66, 1);
  filer->writeName(2, blockNameFor(this, filer));
  filer->writePoint3d(10, worldToOcs(r->position, r->normal));
  writeScaleGroups(filer, r->scale, r->rotation, false);
  writeNormalGroup(filer, r->normal, false);
}

QxResult QxDbBlockReference::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  QxDbBlockReferenceImpl* r = blockRefImpl();
  QxGePoint3d ocs;
  QxGeVector3d normal{0.0, 0.0, 0.0};
  QxGeScale3d scale;
  double angle = 0.0;
  double elevation = 0.0;
  bool zGiven = false;
  QxAuditInfo* auditInfo = qxFilerAuditInfo(filer);
  while (!filer->atEndOfObject()) {
    const int code = filer->nextItem();
    if (readScaleGroup(filer, code, scale))
      continue;
    switch (code) {
    case 2: {
      QxString name = filer->readString();
      if (auditInfo && !name.isEmpty() && (name.charAt(0) == u' ' || name.charAt(name.length() - 1) == u' ')) {
        QxString trimmed = name;
        trimmed.trimLeft();
        trimmed.trimRight();
        QxString value, fixed;
        value.format(u"BlockTableRecord \"%ls\"", name.c_str());
        fixed.format(u"Set to \"%ls\"", trimmed.c_str());
        auditInfo->printError(this, value, QxString(u"Character(s) in record name"), fixed);
        auditInfo->errorsFound(1);
        auditInfo->errorsFixed(1);
        name = trimmed;
      }
      setBlockOfName(this, filer, name);
      break;
    }
    case 10:
      ocs.x = filer->readDouble();
      break;
    case 20:
      ocs.y = filer->readDouble();
      break;
    case 30:
      ocs.z = filer->readDouble();
      zGiven = true;
      break;
    case 38:
      elevation = filer->readDouble();
      break;
    case 44:
      r->setColumnSpacing(filer->readDouble());
      break;
    case 45:
      r->setRowSpacing(filer->readDouble());
      break;
    case 50:
      angle = filer->readAngle();
      break;
    case 70:
      r->setColumnCount(filer->readInt16());
      break;
    case 71:
      r->setRowCount(filer->readInt16());
      break;
    case 210:
      normal.x = filer->readDouble();
      break;
    case 220:
      normal.y = filer->readDouble();
      break;
    case 230:
      normal.z = filer->readDouble();
      break;
    default: {
      const QxResult other = r->dxfInUnknownGroup(filer, code);
      if (other != eOk)
        return other;
      break;
    }
    }
  }
  if (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0)
    r->normal = qxCheckNormal(normal, auditInfo, objectId());
  if (!zGiven && std::fabs(elevation) > 1e-10)
    ocs.z = elevation;
  r->finishRead(this, auditInfo, ocs, scale, angle);
  return eOk;
}

void QxDbBlockReference::dxfOut(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOut(filer);
  QxDbBlockReferenceImpl* r = blockRefImpl();
  if (filer->filerType() == kQxFileFiler && r->hasOwnedEntities())
    r->dxfOutEntities(filer);
}

namespace {

// Adds an attribute or sequence end read from a file under the handle the
// file gives it, when that handle is free; otherwise under a new one. The
// handle group is left for the entity's own reading.
QxDbObjectId addUnderFileHandle(QxDbDatabase* db, QxDbDxfFiler* filer, QxDbEntity* entity, QxDbObjectId owner)
{
  QxDbHandle handle;
  if (filer->filerType() == kQxFileFiler) {
    const int code = filer->nextItem();
    if (code == 5 || code == 105)
      handle = filer->readHandle();
    filer->pushBackItem();
  }
  if (!handle.isNull()) {
    try {
      return db->addObject(entity, owner, &handle);
    } catch (const QxError& error) {
      if (error.code() != eDuplicateHandle)
        throw;
    }
  }
  return db->addObject(entity, owner);
}

} // namespace

QxResult QxDbBlockReference::dxfIn(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbEntity::dxfIn(filer);
  if (base != eOk || filer->filerType() == kQxBagFiler)
    return base;
  QxDbBlockReferenceImpl* r = blockRefImpl();
  QxDbDatabase* db = databaseFor(this, filer);
  for (;;) {
    if (filer->nextItem() != 0)
      return eBadDxfSequence;
    const QxString name = filer->readString();
    QxRxClass* sequenceEnd = qxDbBuiltInClass(kSequenceEndClass);
    QxRxClass* attribute = qxDbBuiltInClass(kAttributeClass);
    QxRxClass* rxClass = nullptr;
    if (sequenceEnd && name == sequenceEnd->dxfName())
      rxClass = sequenceEnd;
    else if (attribute && name == attribute->dxfName())
      rxClass = attribute;
    if (!rxClass) {
      // Not ours: the entity belongs to the section.
      filer->pushBackItem();
      return eOk;
    }
    QxDbObjectPtr object(dynamic_cast<QxDbObject*>(rxClass->create().get()));
    auto* entity = dynamic_cast<QxDbEntity*>(object.get());
    if (!entity)
      return eBadDxfSequence;
    const bool resident = db && r->stub();
    if (rxClass == sequenceEnd) {
      if (resident)
        r->setSequenceEndId(addUnderFileHandle(db, filer, entity, objectId()));
      const QxResult read = entity->dxfIn(filer);
      if (read != eOk)
        return read;
      if (resident)
        entity->setOwnerId(objectId());
      return eOk;
    }
    // The attribute reads itself in the database (for its layer and
    // style) and is then appended like any other.
    if (resident)
      addUnderFileHandle(db, filer, entity, QxDbObjectId());
    const QxResult read = entity->dxfIn(filer);
    if (read != eOk)
      return read;
    if (resident)
      entity->setOwnerId(QxDbObjectId());
    r->appendEntity(entity);
  }
}
