// Closest-point routines on curve handles that the curve classes share.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeCurve3d;

// The closest pair found from the end points only: each bounded end of
// either curve with the other curve's closest point to it. False when
// neither curve has a bounded end.
bool qxGeCurveEndsClosestPair(const QxGeCurve3d& curveA, const QxGeCurve3d& curveB, QxGePoint3d& pointA,
                              QxGePoint3d& pointB, double& paramA, double& paramB,
                              const QxGeTolerance& tol = qxGeDefaultTol);
