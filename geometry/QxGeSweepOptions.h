#ifndef QX_GE_SWEEP_OPTIONS_H
#define QX_GE_SWEEP_OPTIONS_H

// Settings of a sweep of contours along a path.

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"

class QxGeSurface;

struct QxGeSweptSurfaceOptions {
  QxGeTolerance tolerance{1e-10, 1e-10};
  double startScaling = 1.0;
  double endScaling = 1.0;
  // Only their difference, the twist span, is used.
  double startTwist = 0.0;
  double endTwist = 0.0;
  // 0 reference vector, 1 reference surface, any other value the
  // rotation-minimising frame.
  int frameMode = 2;
  QxGeVector3d referenceVector{1.0, 0.0, 0.0};
  const QxGeSurface* referenceSurface = nullptr;
  // Receives the profile origin when set.
  QxGePoint3d* profileOrigin = nullptr;
  // Direction of the profile's local x axis when set.
  const QxGeVector3d* profileXDirection = nullptr;
  // The path parameter at which each contour stands.
  QxGeDoubleArray contourParams;
};

#endif
