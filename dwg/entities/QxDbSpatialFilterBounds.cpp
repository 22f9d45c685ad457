#include "dwg/entities/QxDbSpatialFilterBounds.h"

#include "dwg/core/QxDbEntity.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbSpatialFilter.h"
#include "dwg/entities/QxGiClipBoundary.h"
#include "geometry/QxGeExtents.h"

#include <algorithm>
#include <vector>

namespace {

// The transform an entity draws its contents under: the block transform of
// a reference, else none.
QxGeMatrix3d contentsTransform(const QxDbEntity* entity)
{
  if (const auto* reference = dynamic_cast<const QxDbBlockReference*>(entity))
    return reference->blockTransform();
  return QxGeMatrix3d::kIdentity;
}

// Clip coordinates to the world for an entity drawn under `model`.
QxGeMatrix3d clipToWorld(const QxGiClipBoundary& boundary, const QxGeMatrix3d& model)
{
  return model * boundary.inverseBlockTransform * boundary.clipSpaceTransform.inverse();
}

} // namespace

bool qxDbSpatialFilterEntityBounds(const QxDbEntity* entity, QxGeExtents3d& box)
{
  box = QxGeExtents3d();
  QxGeExtents3d measured;
  if (entity->geometricExtents(measured) == eOk)
    box = measured;
  // The entity's own clip counts as well, also when it is switched off.
  if (QxDbSpatialFilterPtr filter = qxDbOpenSpatialFilter(entity, QxDb::kForRead)) {
    QxGiClipBoundary boundary;
    bool enabled = false;
    filter->getClipBoundary(boundary, enabled, false);
    const QxGeMatrix3d toWorld = clipToWorld(boundary, contentsTransform(entity));
    const QxGePoint2dArray& points = boundary.points;
    std::vector<QxGePoint2d> corners;
    if (points.length() == 2) {
      const QxGePoint2d& a = points[0];
      const QxGePoint2d& b = points[1];
      corners = {a, QxGePoint2d(a.x, b.y), b, QxGePoint2d(b.x, a.y)};
    } else {
      corners.assign(points.begin(), points.end());
    }
    for (const QxGePoint2d& corner : corners) {
      QxGePoint3d point(corner.x, corner.y, 0.0);
      box.addPoint(point.transformBy(toWorld));
    }
  }
  if (!box.isValidExtents())
    box = QxGeExtents3d(QxGePoint3d(0, 0, 0), QxGePoint3d(0, 0, 0));
  const QxGeVector3d margin = (box.maxPoint() - box.minPoint()) * 0.05;
  box = QxGeExtents3d(box.minPoint() - margin, box.maxPoint() + margin);
  return box.isValidExtents();
}

void qxDbClipExtentsBySpatialFilter(const QxDbEntity* entity, const QxGeMatrix3d& modelTransform, QxGeExtents3d& box)
{
  if (!box.isValidExtents() || entity->extensionDictionary().isNull())
    return;
  QxDbSpatialFilterPtr filter = qxDbOpenSpatialFilter(entity, QxDb::kForRead);
  if (!filter || !filter->isEnabled() || filter->isInverted())
    return;
  QxGiClipBoundary boundary;
  bool enabled = false;
  filter->getClipBoundary(boundary, enabled, false);
  if (boundary.points.length() < 2)
    return;
  const QxGeMatrix3d toWorld = clipToWorld(boundary, modelTransform);
  if (toWorld.isSingular())
    return;
  // In clip coordinates the clip is a box (a prism without front or back
  // plane); the overlap goes back to the world.
  const QxGeExtents3d clip = filter->boundaryExtents();
  QxGeExtents3d local = box;
  local.transformBy(toWorld.inverse());
  const QxGePoint3d low(std::max(local.minPoint().x, clip.minPoint().x), std::max(local.minPoint().y, clip.minPoint().y),
                        std::max(local.minPoint().z, clip.minPoint().z));
  const QxGePoint3d high(std::min(local.maxPoint().x, clip.maxPoint().x),
                         std::min(local.maxPoint().y, clip.maxPoint().y),
                         std::min(local.maxPoint().z, clip.maxPoint().z));
  QxGeExtents3d overlap(low, high);
  if (!overlap.isValidExtents()) {
    box = QxGeExtents3d();
    return;
  }
  overlap.transformBy(toWorld);
  box = overlap;
}
