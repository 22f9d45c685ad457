// Transformation and explode of block references: the reference moves,
// rotates, scales uniformly and mirrors by changing its own insertion
// data; it explodes by cloning its block's entities into a target block
// under its block transform.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneObjects.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/entities/QxDbAppendTransformed.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

using namespace QxDbBlockRefMath;

namespace {

constexpr double kPi = 3.14159265358979323846264338327950288;
constexpr double kTwoPi = 2.0 * kPi;

// The angle of `direction` in the plane frame of `normal`.
double angleInPlane(const QxGeVector3d& direction, const QxGeVector3d& normal)
{
  const QxGeVector3d inPlane = QxGeMatrix3d::worldToPlane(normal) * direction;
  return std::atan2(inPlane.y, inPlane.x);
}

} // namespace

QxResult QxDbBlockReference::doTransformBy(const QxGeMatrix3d& xform)
{
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  requireOpenForWrite();
  QxDbBlockReferenceImpl* r = blockRefImpl();
  r->openBlock();
  const QxGeScale3d old = r->scale;
  const QxGeVector3d x = std::fabs(r->rotation) > 1e-10
                             ? QxGeVector3d{old.sx * std::cos(r->rotation), old.sx * std::sin(r->rotation), 0.0}
                             : QxGeVector3d{old.sx, 0.0, 0.0};
  const QxGeMatrix3d d = xform * QxGeMatrix3d::planeToWorld(r->normal);
  const QxGeVector3d dx = d * x;
  auto lengthOr1 = [](const QxGeVector3d& v) {
    const double length = v.length();
    return length > 0.0 && std::isfinite(length) ? length : 1.0;
  };
  double sx = lengthOr1(dx);
  const double sy = std::copysign(lengthOr1(d * QxGeVector3d{0.0, old.sy, 0.0}), old.sy);
  const double sz = std::copysign(lengthOr1(d * QxGeVector3d{0.0, 0.0, old.sz}), old.sz);

  r->position.transformBy(xform);
  QxGeVector3d normal = r->normal;
  normal.transformBy(xform);
  if (!normal.isZeroLength())
    r->normal = normal.normal();
  double angle = angleInPlane(dx, r->normal);
  const double det = xform.det();
  if ((old.sx > 0.0 && det < 0.0) || (old.sx <= 0.0 && det >= 0.0)) {
    angle += kPi;
    sx = -sx;
  }
  if (angle < 0.0)
    angle += kTwoPi;
  else if (angle >= kTwoPi)
    angle -= kTwoPi;
  r->rotation = angle;
  r->scale = QxGeScale3d{sx, sy, sz};

  for (QxDbObjectIteratorPtr it = attributeIterator(); !it->done(); it->step()) {
    if (QxDbEntityPtr attribute = it->entity(QxDb::kForWrite))
      attribute->transformBy(xform);
  }
  xDataTransformBy(xform);
  return eOk;
}

QxResult QxDbBlockReference::doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const
{
  if (!xform.isScaledOrtho())
    return eInvalidInput;
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  return qxDbBlockReferenceTransformedCopy(this, xform, copy);
}

QxResult qxDbBlockReferenceTransformedCopy(const QxDbBlockReference* reference, const QxGeMatrix3d& xform,
                                           QxDbEntityPtr& copy)
{
  QxRxObjectPtr made = reference->classDescriptor()->create();
  QxDbBlockReferencePtr clone(dynamic_cast<QxDbBlockReference*>(made.get()));
  if (!clone)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbBlockReference::desc());
  // The entity copy brings copies of the attributes.
  clone->copyFrom(reference);
  const QxResult result = clone->setBlockTransform(xform * clone->blockTransform());
  if (result != eOk)
    return result;
  clone->xDataTransformBy(xform);
  for (QxDbObjectIteratorPtr it = clone->attributeIterator(); !it->done(); it->step()) {
    if (QxDbEntityPtr attribute = it->entity(QxDb::kForWrite))
      attribute->transformBy(xform);
  }
  copy = QxDbEntityPtr(clone.get());
  return eOk;
}

QxResult QxDbBlockReference::doExplode(QxDbEntityPtrArray& entities) const
{
  requireOpenForRead();
  QxDbBlockTableRecordPtr block = blockRefImpl()->openBlock();
  if (block && !block->isExplodable())
    return eCannotExplodeEntity;
  QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule();
  if (!module)
    return eNotImplementedYet;
  return module->explodeBlockReference(this, entities);
}

QxResult QxDbBlockReference::explodeGeometry(QxDbEntityPtrArray& parts) const
{
  QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule();
  if (!module)
    return eNotImplementedYet;
  return module->explodeBlockReferenceGeometry(this, parts);
}

QxResult QxDbBlockReference::explodeToOwnerSpace() const
{
  requireOpenForRead();
  if (!isDatabaseResident())
    return eNotInDatabase;
  const QxGeScale3d s = blockRefImpl()->scale;
  const double t = qxGeDefaultTol.equalVector;
  const double x = std::fabs(s.sx), y = std::fabs(s.sy), z = std::fabs(s.sz);
  if (std::fabs(x - y) > t || std::fabs(y - z) > t || std::fabs(z - x) > t)
    return eNotApplicable;
  QxDbObjectPtr owner = ownerId().openObject(QxDb::kForWrite);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(owner.get());
  if (!block)
    return eInvalidOwnerObject;
  return const_cast<QxDbBlockReference*>(this)->explodeToBlock(block, nullptr);
}

QxResult QxDbBlockReference::explodeToBlock(QxDbBlockTableRecord* target,
                                            QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids)
{
  if (!target)
    throw QxError(eNullObjectPointer);
  requireOpenForRead();
  QxDbBlockReferenceImpl* r = blockRefImpl();
  QxDbBlockTableRecordPtr block = r->openBlock();
  if (!block)
    throw QxError(eInvalidInput);
  if (!block->isExplodable())
    return eCannotExplodeEntity;
  QxDbDatabase* source = r->database();
  if (block->isFromXref() && block->xrefDatabase())
    source = block->xrefDatabase();
  if (!source)
    throw QxError(eNoDatabase);
  QxDbDatabase* destination = target->database();
  if (!destination)
    throw QxError(eInvalidInput);

  QxDbIdMappingImpl mapping(source, destination, QxDb::kCloneExplode, QxDb::kDuplicateIgnore);
  if (source != destination)
    qxDbPrepareIdMapping(mapping);
  // Draw order counts when the parts take the reference's place.
  const bool sorted = ids && destination->getDRAWORDERCTL() > 1 && target->objectId() == ownerId();
  QxArray<QxDbObjectId> entityIds;
  for (QxDbObjectIteratorPtr it = block->newIterator(true, true, sorted); !it->done(); it->step())
    entityIds.append(it->objectId());
  if (entityIds.isEmpty())
    return eOk;
  const QxGeMatrix3d transform = blockTransform();
  const bool identity = transform.isEqualTo(QxGeMatrix3d::kIdentity);

  qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->beginDeepClone(destination, mapping); });
  try {
    QxArray<QxDbObjectId> clones;
    for (QxDbObjectId id : entityIds) {
      QxDbObjectPtr entity = id.openObject(QxDb::kForRead);
      if (!entity)
        continue;
      if (source != destination)
        entity->wblockClone(target, mapping, true);
      else
        entity->deepClone(target, mapping, true);
      QxDbIdPair pair(id, QxDbObjectId());
      if (!mapping.lookup(pair) || !pair.cloned || pair.value.isNull())
        continue;
      pair.primary = !identity;
      if (!identity) {
        // Moved clones are placed by the transform pass, not by the owner
        // translation, so that each is listed once.
        pair.ownerTranslated = true;
        if (QxDbObjectPtr clone = pair.value.openObject(QxDb::kForWrite))
          clone->impl()->setOwnerId(QxDbObjectId());
      }
      mapping.assign(pair);
      clones.append(pair.value);
    }
    if (identity) {
      mapping.assign(QxDbIdPair(block->objectId(), target->objectId(), true, false, true));
      if (block->isFromXref() && source != r->database())
        mapping.assign(QxDbIdPair(source->getModelSpaceId(), target->objectId(), true, false, true));
    }
    qxDbFireBeginTranslation(mapping);
    qxDbTranslateClones(mapping);
    QxArray<QxDbObjectId> placed;
    if (identity) {
      // The owner translation listed the clones in the target.
      mapping.remove(block->objectId());
      for (QxDbObjectId id : clones) {
        if (!id.isErased())
          placed.append(id);
      }
    } else if (qxDbTransformClones(clones, target, transform, &placed, &mapping, r->normal) != eOk) {
      qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->abortDeepClone(mapping); });
      return eCannotExplodeEntity;
    }
    if (ids) {
      for (QxDbObjectId id : placed)
        ids->append(id);
    }
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->endDeepClone(mapping); });
  } catch (const QxError& error) {
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->abortDeepClone(mapping); });
    return error.code();
  }
  return eOk;
}
