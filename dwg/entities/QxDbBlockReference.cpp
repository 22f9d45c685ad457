// The block reference entity: its class, insertion data, block transform,
// owned attributes and sequence end, and its life-cycle hooks.
#include "dwg/entities/QxDbBlockReference.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

namespace {

constexpr unsigned kReferenceClass = 7;
constexpr unsigned kAttributeClass = 2;
constexpr double kTwoPi = 6.283185307179586476925286766559;

QxRxObjectPtr newReference() { return QxRxObjectPtr(new QxDbBlockReference, kQxAttach); }

} // namespace

// ---- math shared by the reference's files ---------------------------------

namespace QxDbBlockRefMath {

bool normalizeAngle(double& angle)
{
  if (!std::isfinite(angle) || std::fabs(angle) > 1e15) {
    angle = 0.0;
    return false;
  }
  if (angle > kTwoPi)
    angle = std::fmod(angle, kTwoPi);
  else if (angle < 0.0)
    angle = std::fmod(angle, kTwoPi) + kTwoPi;
  return true;
}

QxGeVector3d snapNormal(const QxGeVector3d& normal)
{
  if (normal.x == 0.0 && normal.y == 0.0)
    return {0.0, 0.0, normal.z > 0.0 ? 1.0 : -1.0};
  return normal;
}

QxGePoint3d ocsToWorld(const QxGePoint3d& point, const QxGeVector3d& normal)
{
  if (normal.isEqualTo(qxGeZAxis))
    return point;
  return QxGeMatrix3d::planeToWorld(normal) * point;
}

QxGePoint3d worldToOcs(const QxGePoint3d& point, const QxGeVector3d& normal)
{
  if (normal.isEqualTo(qxGeZAxis))
    return point;
  return QxGeMatrix3d::worldToPlane(normal) * point;
}

bool isValidScale(const QxGeScale3d& scale)
{
  for (double factor : {scale.sx, scale.sy, scale.sz}) {
    const double magnitude = std::fabs(factor);
    if (!(magnitude > 1e-15 && magnitude < 1e99))
      return false;
  }
  return true;
}

QxGeMatrix3d blockTransform(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeScale3d& scale,
                            double rotation, const QxGePoint3d& basePoint)
{
  const double factors[3] = {scale.sx, scale.sy, scale.sz};
  QxGeMatrix3d m = QxGeMatrix3d::rotation(rotation, normal) * QxGeMatrix3d::planeToWorld(normal) *
                   QxGeMatrix3d::scaling(factors);
  m.setTranslation(position.asVector());
  if (!basePoint.isEqualTo(qxGeOrigin))
    m = m * QxGeMatrix3d::translationMatrix(-basePoint.asVector());
  return m;
}

bool decompose(const QxGeMatrix3d& transform, const QxGePoint3d& basePoint, QxGePoint3d& position,
               QxGeVector3d& normal, QxGeScale3d& scale, double& rotation)
{
  QxGeMatrix3d q = transform;
  if (!basePoint.isEqualTo(qxGeOrigin))
    q = transform * QxGeMatrix3d::translationMatrix(basePoint.asVector());
  QxGePoint3d origin;
  QxGeVector3d x, y, z;
  q.getCoordSystem(origin, x, y, z);
  double sx = x.length();
  const double sy = y.length();
  const double sz = z.length();
  if (!(sx > 0.0) || !(sy > 0.0) || !(sz > 0.0) || !std::isfinite(sx + sy + sz))
    return false;
  if (q.det() <= 0.0)
    sx = -sx;
  x /= sx;
  z /= sz;
  position = origin;
  normal = z;
  scale = QxGeScale3d{sx, sy, sz};
  const QxGeVector3d inPlane = QxGeMatrix3d::worldToPlane(normal) * x;
  rotation = std::atan2(inPlane.y, inPlane.x);
  if (rotation < 0.0)
    rotation += kTwoPi;
  return true;
}

} // namespace QxDbBlockRefMath

using namespace QxDbBlockRefMath;

// ---- implementation record -------------------------------------------------

// Block references can be annotative: they keep context data per scale.
QxDbBlockReferenceImpl::QxDbBlockReferenceImpl() : QxEntitySeqEndContainer(8) { createContextDataManager(); }

QxDbBlockReferenceImpl::~QxDbBlockReferenceImpl() = default;

QxDbBlockReferenceImpl* QxDbBlockReferenceImpl::of(const QxDbBlockReference* reference)
{
  return static_cast<QxDbBlockReferenceImpl*>(reference->impl());
}

QxDbObjectImpl* QxDbBlockReferenceImpl::ownerImpl() const
{
  return const_cast<QxDbBlockReferenceImpl*>(this);
}

QxEntityContainer* QxDbBlockReferenceImpl::entityContainer() const
{
  return const_cast<QxDbBlockReferenceImpl*>(this);
}

QxDbObjectId QxDbBlockReferenceImpl::firstAttributeId() const
{
  return const_cast<QxDbBlockReferenceImpl*>(this)->firstEntityId();
}

bool QxDbBlockReferenceImpl::isValidSubentityClass(const QxRxClass* rxClass) const
{
  QxRxClass* attribute = qxDbBuiltInClass(kAttributeClass);
  return attribute && rxClass && rxClass->isDerivedFrom(attribute);
}

void QxDbBlockReferenceImpl::createSequenceEnd()
{
  if (needsSequenceEnd() || !sequenceEndId().isNull())
    QxEntitySeqEndContainer::createSequenceEnd();
}

bool QxDbBlockReferenceImpl::needsSequenceEnd() const { return !firstAttributeId().isNull(); }

void QxDbBlockReferenceImpl::audit(QxDbAuditInfo* auditInfo) { QxEntitySeqEndContainer::audit(auditInfo); }

QxDbEntityPtr QxDbBlockReferenceImpl::openSequenceEndForWrite() const
{
  if (sequenceEndId().isNull())
    return QxDbEntityPtr();
  QxDbObjectPtr object = sequenceEndId().openObject(QxDb::kForWrite);
  return QxDbEntityPtr(dynamic_cast<QxDbEntity*>(object.get()));
}

void QxDbBlockReferenceImpl::setColorIndex(std::int16_t) {}
void QxDbBlockReferenceImpl::setColor(const QxCmColor&) {}
void QxDbBlockReferenceImpl::setColorId(QxDbObjectId) {}
void QxDbBlockReferenceImpl::setTransparency(std::uint32_t) {}
void QxDbBlockReferenceImpl::setLinetypeScale(double) {}
void QxDbBlockReferenceImpl::setVisibility(int) {}
void QxDbBlockReferenceImpl::setLineWeight(int) {}

void QxDbBlockReferenceImpl::setDatabaseDefaults(QxDbDatabase* database)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setDatabaseDefaults(database, true);
}

void QxDbBlockReferenceImpl::setLayer(QxDbObjectId layerId)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setLayer(layerId, true, true);
}

void QxDbBlockReferenceImpl::setLinetype(QxDbObjectId linetypeId)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setLinetype(linetypeId, true);
}

void QxDbBlockReferenceImpl::setMaterial(QxDbObjectId materialId)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setMaterial(materialId, true);
}

void QxDbBlockReferenceImpl::setMaterialMapper(const QxGiMapper* mapper)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setMaterialMapper(mapper, true);
}

void QxDbBlockReferenceImpl::setVisualStyle(QxDbObjectId styleId, int kind)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setVisualStyle(styleId, kind, true);
}

void QxDbBlockReferenceImpl::setPlotStyleName(int type, QxDbObjectId id)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setPlotStyleName(type, id, true);
}

void QxDbBlockReferenceImpl::setPropertiesFrom(const QxDbEntity* source)
{
  if (QxDbEntityPtr end = openSequenceEndForWrite())
    end->setPropertiesFrom(source, true);
}

bool QxDbBlockReferenceImpl::isAnnotative() const
{
  QxDbBlockTableRecordPtr block = openBlock();
  return block && block->impl()->isAnnotative();
}

void QxDbBlockReferenceImpl::changeBlock(QxDbObjectId id)
{
  if (id == blockId)
    return;
  if (stub() && !blockId.isNull())
    qxDbRemoveBlockReference(blockId, objectId());
  blockId = id;
  registeredInBlock = false;
  if (stub())
    registerInBlock(true);
}

void QxDbBlockReferenceImpl::setRowCount(std::int16_t) {}
void QxDbBlockReferenceImpl::setColumnCount(std::int16_t) {}
void QxDbBlockReferenceImpl::setRowSpacing(double) {}
void QxDbBlockReferenceImpl::setColumnSpacing(double) {}

QxDbBlockTableRecordPtr QxDbBlockReferenceImpl::openBlock() const
{
  if (blockRecord)
    return blockRecord;
  if (blockId.isNull())
    return QxDbBlockTableRecordPtr();
  QxDbObjectPtr object = blockId.openObject(QxDb::kForRead);
  if (!object)
    return QxDbBlockTableRecordPtr();
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (!block)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbBlockTableRecord::desc());
  return QxDbBlockTableRecordPtr(block);
}

QxGePoint3d QxDbBlockReferenceImpl::blockBasePoint() const
{
  QxDbBlockTableRecordPtr block = openBlock();
  return block ? block->origin() : qxGeOrigin;
}

void QxDbBlockReferenceImpl::registerInBlock(bool withUndo)
{
  if (!stub() || blockId.isNull())
    return;
  if (!withUndo) {
    registeredInBlock = qxDbAddBlockReference(blockId, objectId());
    return;
  }
  QxDbObjectPtr object = blockId.openObject(QxDb::kForWrite);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (block)
    registeredInBlock = qxDbRecordBlockReference(block, objectId());
}

void QxDbBlockReferenceImpl::checkScale(const QxDbObject* object, QxAuditInfo* auditInfo)
{
  if (isValidScale(scale))
    return;
  QxString message;
  message.format(u"Scale has zero component (%g %g %g)", scale.sx, scale.sy, scale.sz);
  if (auditInfo) {
    auditInfo->errorsFound(1);
    auditInfo->errorsFixed(1);
    auditInfo->printError(object, message, QxString(u"Scale must have no zero components"), QxString(u"1.0"));
  } else if (QxDbHostAppServices* host = database() ? database()->appServices() : nullptr) {
    host->warning(qxDbObjectDescription(object) + u":\n" + message);
  }
  for (double* factor : {&scale.sx, &scale.sy, &scale.sz}) {
    const double magnitude = std::fabs(*factor);
    if (!(magnitude > 1e-15 && magnitude < 1e99))
      *factor = 1.0;
  }
}

// ---- class -----------------------------------------------------------------

QxRxClass* QxDbBlockReference::desc() { return qxDbBuiltInClass(kReferenceClass); }

QxRxClass* QxDbBlockReference::classDescriptor() const { return desc(); }

QxRxObject* QxDbBlockReference::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbBlockReference::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kReferenceClass, QxDbEntity::desc(), newReference,
                                QxString(u"AcDbBlockReference"), QxString(u"INSERT"), 19, 0, 0, 387);
}

void QxDbBlockReference::rxUninit() { qxDbUnregisterBuiltInClassOnce(kReferenceClass); }

QxDbBlockReferencePtr QxDbBlockReference::createObject()
{
  return qxDbCreateBuiltIn<QxDbBlockReference>(kReferenceClass, "QxDbBlockReference");
}

QxDbBlockReference::QxDbBlockReference() : QxDbEntity(new QxDbBlockReferenceImpl) {}

QxDbBlockReference::QxDbBlockReference(QxDbBlockReferenceImpl* impl) : QxDbEntity(impl) {}

QxDbBlockReference::~QxDbBlockReference() = default;

QxDbBlockReferenceImpl* QxDbBlockReference::blockRefImpl() const { return QxDbBlockReferenceImpl::of(this); }

// ---- getters ---------------------------------------------------------------

QxDbObjectId QxDbBlockReference::blockTableRecord() const
{
  requireOpenForRead();
  return blockRefImpl()->blockId;
}

QxGePoint3d QxDbBlockReference::position() const
{
  requireOpenForRead();
  return blockRefImpl()->position;
}

QxGeScale3d QxDbBlockReference::scaleFactors() const
{
  requireOpenForRead();
  return blockRefImpl()->scale;
}

double QxDbBlockReference::rotation() const
{
  requireOpenForRead();
  return blockRefImpl()->rotation;
}

QxGeVector3d QxDbBlockReference::normal() const
{
  requireOpenForRead();
  return blockRefImpl()->normal;
}

QxGeMatrix3d QxDbBlockReference::blockTransform() const
{
  requireOpenForRead();
  const QxDbBlockReferenceImpl* r = blockRefImpl();
  return QxDbBlockRefMath::blockTransform(r->position, r->normal, r->scale, r->rotation, r->blockBasePoint());
}

QxDbObjectIteratorPtr QxDbBlockReference::attributeIterator(bool atBeginning, bool skipErased) const
{
  requireOpenForRead();
  return blockRefImpl()->newIterator(atBeginning, skipErased, this);
}

QxDbSequenceEndPtr QxDbBlockReference::openSequenceEnd(QxDb::OpenMode mode) const
{
  requireOpenForRead();
  const QxDbObjectId id = blockRefImpl()->sequenceEndId();
  if (id.isNull())
    return QxDbSequenceEndPtr();
  QxDbObjectPtr object = id.openObject(mode);
  if (!object)
    return QxDbSequenceEndPtr();
  auto* end = dynamic_cast<QxDbSequenceEnd*>(object.get());
  if (!end)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbSequenceEnd::desc());
  return QxDbSequenceEndPtr(end);
}

// ---- setters ---------------------------------------------------------------

void QxDbBlockReference::setBlockTableRecord(QxDbObjectId blockId)
{
  if (blockId == blockRefImpl()->blockId)
    return;
  requireOpenForWrite();
  blockRefImpl()->changeBlock(blockId);
}

void QxDbBlockReference::setPosition(const QxGePoint3d& position)
{
  requireOpenForWrite();
  blockRefImpl()->position = position;
}

void QxDbBlockReference::setScaleFactors(const QxGeScale3d& scale)
{
  requireOpenForWrite();
  if (!isValidScale(scale))
    throw QxError(eInvalidInput);
  QxDbBlockReferenceImpl* r = blockRefImpl();
  QxDbBlockTableRecordPtr block = r->openBlock();
  if (block && block->blockScaling() == 1) {
    const double x = std::fabs(scale.sx), y = std::fabs(scale.sy), z = std::fabs(scale.sz);
    const double t = qxGeDefaultTol.equalVector;
    if (std::fabs(x - y) > t || std::fabs(y - z) > t || std::fabs(z - x) > t)
      throw QxError(eCannotScaleNonUniformly);
  }
  r->scale = scale;
}

void QxDbBlockReference::setRotation(double angle)
{
  requireOpenForWrite();
  normalizeAngle(angle);
  blockRefImpl()->rotation = angle;
}

void QxDbBlockReference::setNormal(const QxGeVector3d& normal)
{
  requireOpenForWrite();
  QxDbBlockReferenceImpl* r = blockRefImpl();
  const QxGePoint3d ocs = worldToOcs(r->position, r->normal);
  if (!normal.isZeroLength())
    r->normal = normal.normal();
  r->position = ocsToWorld(ocs, r->normal);
}

QxResult QxDbBlockReference::setBlockTransform(const QxGeMatrix3d& transform)
{
  requireOpenForWrite();
  QxDbBlockReferenceImpl* r = blockRefImpl();
  if (!transform.isScaledOrtho())
    return eInvalidInput;
  QxDbBlockTableRecordPtr block = r->openBlock();
  if (block && block->blockScaling() == 1 && !transform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  QxGePoint3d position;
  QxGeVector3d normal;
  QxGeScale3d scale;
  double angle = 0.0;
  if (!decompose(transform, block ? block->origin() : qxGeOrigin, position, normal, scale, angle))
    return eInvalidInput;
  r->position = position;
  r->normal = normal;
  r->scale = scale;
  r->rotation = angle;
  return eOk;
}

QxDbObjectId QxDbBlockReference::appendAttribute(QxDbEntity* attribute)
{
  requireOpenForWrite();
  return blockRefImpl()->appendEntity(attribute);
}

bool QxDbBlockReference::reservedBlockReferenceQuery() const { return false; }

// ---- forwarded property setters --------------------------------------------

// ---- life cycle ------------------------------------------------------------

void QxDbBlockReference::copyFrom(const QxRxObject* source)
{
  if (!source)
    throw QxError(eNullObjectPointer);
  const auto* from = dynamic_cast<const QxDbBlockReference*>(source);
  if (from && from->classDescriptor() == classDescriptor()) {
    QxDbEntity::copyFrom(source);
    return;
  }
  if (!from)
    throw QxError(eWrongObjectType);
  // A derived reference gives only what every block reference files.
  requireOpenForWrite();
  QxDbObjectImpl* record = impl();
  QxDbDatabase* database = record->database();
  if (!database)
    record->setDatabase(database = from->impl()->database());
  QxDbDwgCopyFilerForClone filer(database);
  from->QxDbBlockReference::dwgOutFields(&filer);
  filer.seek(0, kQxSeekFromStart);
  const QxArray<QxDbObjectId> kept = record->persistentReactors();
  try {
    QxDbBlockReference::dwgInFields(&filer);
  } catch (...) {
    record->persistentReactors() = kept;
    throw;
  }
  record->persistentReactors() = kept;
  qxDbNotifyCopied(from, this);
}

void QxDbBlockReference::doClose()
{
  QxDbEntity::doClose();
  QxDbBlockReferenceImpl* r = blockRefImpl();
  if (!r->hasFlag(kQxObjOpenForWrite) || !r->hasFlag(kQxObjModified))
    return;
  r->createSequenceEnd();
  if (!r->registeredInBlock)
    r->registerInBlock(true);
}

void QxDbBlockReference::doTransferIdentityTo(QxDbObject* replacement)
{
  QxDbEntity::doTransferIdentityTo(replacement);
  QxDbBlockReferenceImpl* r = blockRefImpl();
  r->registeredInBlock = false;
  if (auto* other = dynamic_cast<QxDbBlockReference*>(replacement))
    other->blockRefImpl()->registeredInBlock = true;
  else if (!r->blockId.isNull())
    qxDbRemoveBlockReference(r->blockId, objectId());
}

QxResult QxDbBlockReference::compoundObjectTransform(QxGeMatrix3d& transform) const
{
  transform = blockTransform();
  return eOk;
}

