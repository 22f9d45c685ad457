// Closest-point routines on curve handles that the curve classes share.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeCurve3d;
class QxGeEntity3d;
class QxGePointOnCurve3d;

// The closest pair found from the end points only: each bounded end of
// either curve with the other curve's closest point to it. False when
// neither curve has a bounded end.
bool qxGeCurveEndsClosestPair(const QxGeCurve3d& curveA, const QxGeCurve3d& curveB, QxGePoint3d& pointA,
                              QxGePoint3d& pointB, double& paramA, double& paramB,
                              const QxGeTolerance& tol = qxGeDefaultTol);

// Gives `pntOnCurve` the parameter on `curve` of the point `found` (at
// parameter `foundParam`) on the curve's projection `projected` along
// `projDir`: that parameter itself where the projection keeps the curve's
// parametrisation (arcs, NURBS curves and straight curves projected to their
// own kind, circles to ellipses), else where the line through the point
// along `projDir` meets the curve. eGeneralModelingFailure (QxError) when
// it does not.
void qxGeParamFromProjection(const QxGeCurve3d& curve, const QxGeEntity3d& projected, const QxGePoint3d& found,
                             double foundParam, const QxGeVector3d& projDir, QxGePointOnCurve3d& pntOnCurve,
                             const QxGeTolerance& tol = qxGeDefaultTol);
