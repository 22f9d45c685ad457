// Extents of a block reference measured through its exploded pieces, for
// blocks that may have no extents of their own.
#pragma once

#include "runtime/core/QxResult.h"

class QxDbBlockReference;
class QxGeExtents3d;
struct QxGeMatrix3d;

// Adds the extents of the reference's exploded pieces (nested references
// measured the same way, attribute definitions left out) to `extents`,
// each piece transformed by `transform`. eInvalidExtents when the block
// does not open, explodes to nothing, or is being measured already (a
// block that inserts itself).
QxResult qxDbBlockReferenceExtentsByExplode(const QxDbBlockReference* reference, QxGeExtents3d& extents,
                                            const QxGeMatrix3d& transform);
