// QxGiClipBoundary: a clip as the drawing pipeline takes it: a boundary
// polygon in its own clip plane, optional front and back planes, and the
// transforms that relate clip space, the world and the clipped block.
#pragma once

#include "geometry/QxGeArrays.h"

// A clip distance that stands for "no such plane".
inline constexpr double kQxGiNoClipPlane = 1e300;

struct QxGiClipBoundary {
  // The clip plane in world coordinates.
  QxGeVector3d normal{0.0, 0.0, 0.0};
  QxGePoint3d origin{0.0, 0.0, 0.0};
  // In clip coordinates; two points stand for the rectangle with those
  // opposite corners.
  QxGePoint2dArray points;
  // World to clip coordinates.
  QxGeMatrix3d clipSpaceTransform;
  // The inverse of the clipped reference's transform when the clip was
  // made.
  QxGeMatrix3d inverseBlockTransform;
  double frontClipZ = kQxGiNoClipPlane;
  double backClipZ = kQxGiNoClipPlane;
  bool clippingFront = false;
  bool drawBoundary = false;
  bool clippingBack = false;
};
