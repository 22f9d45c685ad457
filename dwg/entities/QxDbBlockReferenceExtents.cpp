// Block reference extents and plane: the block's extents through the block
// transform, cut to the reference's clip, with the visible attributes.
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbEntitySubentPath.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceExtents.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSpatialFilterBounds.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGePlane.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr int kXrefNotFound = 4;
constexpr int kXrefUnresolved = 5;

bool isAttributeDefinition(const QxDbEntity* entity)
{
  QxRxClass* definition = qxDbBuiltInClass(3);
  return definition && entity->classDescriptor() && entity->classDescriptor()->isDerivedFrom(definition);
}

// Sets the block's extents guard for the scope; false when it was set
// already (the block is being measured further up: a self-insert).
class ExtentsGuard {
public:
  explicit ExtentsGuard(QxDbBlockTableRecordImpl* block) : block_(block)
  {
    entered_ = !block->hasState(kQxBlockComputingExtents);
    if (entered_)
      block->setState(kQxBlockComputingExtents, true);
  }
  ~ExtentsGuard()
  {
    if (entered_)
      block_->setState(kQxBlockComputingExtents, false);
  }
  ExtentsGuard(const ExtentsGuard&) = delete;
  ExtentsGuard& operator=(const ExtentsGuard&) = delete;
  bool entered() const { return entered_; }

private:
  QxDbBlockTableRecordImpl* block_;
  bool entered_ = false;
};

} // namespace

QxResult QxDbBlockReference::getPlane(QxGePlane& plane, int& planarity) const
{
  requireOpenForRead();
  if (!blockRefImpl()->openBlock())
    return eNotApplicable;
  // The plane through the insertion point (world coordinates) with the
  // reference's normal.
  plane.set(position(), normal());
  planarity = 1;
  return eOk;
}

QxResult QxDbBlockReference::doGeometricExtents(QxGeExtents3d& extents) const
{
  requireOpenForRead();
  QxDbBlockTableRecordPtr block = blockRefImpl()->openBlock();
  if (!block)
    return eInvalidExtents;
  QxGeExtents3d box;
  const int status = block->xrefStatus();
  if (status == kXrefNotFound || status == kXrefUnresolved) {
    QxGeExtents3d own;
    if (QxDbEntity::doGeometricExtents(own) == eOk)
      box.addExt(own);
  } else {
    QxGeExtents3d blockExtents;
    if (block->geometricExtents(blockExtents) == eOk) {
      // The block's extents are relative to its base point: put the base
      // point back before the block transform.
      blockExtents.transformBy(blockTransform() * QxGeMatrix3d::translationMatrix(block->origin().asVector()));
      box.addExt(blockExtents);
    }
  }
  // Attributes that draw nothing (invisible ones) answer no extents.
  for (QxDbObjectIteratorPtr it = attributeIterator(); !it->done(); it->step()) {
    QxDbEntityPtr attribute = it->entity();
    QxGeExtents3d own;
    if (attribute && attribute->geometricExtents(own) == eOk)
      box.addExt(own);
  }
  if (!box.isValidExtents())
    return eInvalidExtents;
  // Attributes are drawn inside the clip as well.
  qxDbClipExtentsBySpatialFilter(this, blockTransform(), box);
  if (!box.isValidExtents())
    return eInvalidExtents;
  extents = box;
  return eOk;
}

std::uint32_t QxDbBlockReference::subSetAttributes(QxGiDrawableTraits* traits) const
{
  std::uint32_t flags = QxDbEntity::subSetAttributes(traits) | 4u;
  if (QxDbBlockTableRecordPtr block = blockRefImpl()->openBlock())
    if (block->isFromXref())
      flags |= 0x2000u;
  if (!blockRefImpl()->firstAttributeId().isNull())
    flags |= 0x20u;
  return flags;
}

QxResult QxDbBlockReference::doMarkersAtSubentityPath(const QxDbFullSubentPath& path, QxDbGsMarkerArray& markers) const
{
  if (path.objectIds.isEmpty())
    return eInvalidInput;
  const QxDbObjectId last = path.objectIds.last();
  if (last.isNull())
    return eNullObjectId;
  if (last == objectId()) {
    if (path.subentType != 0)
      return eIllegalEntityType;
    if (path.subentIndex != 0)
      markers.append(path.subentIndex);
    return eOk;
  }
  QxDbObjectPtr opened = last.openObjectOrThrow(QxDb::kForRead);
  auto* entity = dynamic_cast<QxDbEntity*>(opened.get());
  if (!entity)
    throw QxError(eNotThatKindOfClass);
  if (dynamic_cast<QxDbBlockReference*>(entity))
    return eIllegalEntityType;
  return entity->markersAtSubentityPath(path, markers);
}

QxResult qxDbBlockReferenceExtentsByExplode(const QxDbBlockReference* reference, QxGeExtents3d& extents,
                                            const QxGeMatrix3d& transform)
{
  QxDbBlockTableRecordPtr block = reference->blockRefImpl()->openBlock();
  if (!block)
    return eInvalidExtents;
  const int status = block->xrefStatus();
  if (status == kXrefNotFound || status == kXrefUnresolved) {
    QxGeExtents3d own;
    if (reference->geometricExtents(own) != eOk)
      return eInvalidExtents;
    extents.addExt(own);
    return eOk;
  }
  ExtentsGuard guard(block->blockImpl());
  if (!guard.entered())
    return eInvalidExtents;
  QxDbEntityPtrArray pieces;
  if (reference->explode(pieces) != eOk || pieces.isEmpty())
    return eInvalidExtents;
  bool added = false;
  for (const QxDbEntityPtr& piece : pieces) {
    if (!piece)
      continue;
    if (const auto* nested = dynamic_cast<const QxDbBlockReference*>(piece.get())) {
      QxGeExtents3d local;
      if (qxDbBlockReferenceExtentsByExplode(nested, local, transform) == eOk) {
        extents.addExt(local);
        added = true;
      }
      continue;
    }
    if (isAttributeDefinition(piece.get()))
      continue;
    QxGeExtents3d own;
    if (piece->geometricExtents(own) != eOk)
      continue;
    own.transformBy(transform);
    extents.addExt(own);
    added = true;
  }
  return added ? eOk : eInvalidExtents;
}
