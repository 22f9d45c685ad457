// Extents for spatial clipping: the extents of an entity as a clip must
// cover them, and the clipping of a reference's extents by its filter.
#pragma once

class QxDbEntity;
class QxGeExtents3d;
struct QxGeMatrix3d;

// The unclipped extents of `entity` together with its own clip boundary
// (the top-level one only), grown by 5% of their size on every side; an
// entity without extents counts as the origin. Whether the box is valid.
bool qxDbSpatialFilterEntityBounds(const QxDbEntity* entity, QxGeExtents3d& box);

// Cuts `box` (world coordinates) down to the clip of the entity's enabled,
// not inverted spatial filter, for an entity drawn under `modelTransform`.
// The box stays as it is without such a filter.
void qxDbClipExtentsBySpatialFilter(const QxDbEntity* entity, const QxGeMatrix3d& modelTransform,
                                    QxGeExtents3d& box);
