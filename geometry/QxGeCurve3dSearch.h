// Generic numeric routines over any 3D curve, written only in terms of its
// interval and evaluation: adaptive sampling, the closest point to a point,
// the parameter of a point and the extents. The curve base's defaults are
// built on them.
#pragma once

#include "geometry/QxGeArrays.h"

class QxGeCurve3dImpl;
class QxGeExtents3d;
class QxGeInterval;

// Appends the point at `from` (and `from` to params when given), the points
// of an adaptive subdivision between `from` and `to` whose chords stay
// within `approxEps` of the curve (0 means 1e-15), and the point at `to`.
void qxGeSampleCurveAdaptive(const QxGeCurve3dImpl& curve, double from, double to, double approxEps,
                             QxGePoint3dArray& points, QxGeDoubleArray* params);

// The closest point of the curve to `point` within `range` (the curve's
// interval when null; an unbounded side reaches to 1e100), with its
// parameter. A periodic curve is searched over one period. The search stops
// when its steps move the point less than the point tolerance.
QxGePoint3d qxGeCurveDistanceSearch(const QxGeCurve3dImpl& curve, const QxGePoint3d& point, double& param,
                                    const QxGeInterval* range, const QxGeTolerance& tol);

// The parameter of the curve point nearest to `point`.
double qxGeParamOfPointOnCurve(const QxGeCurve3dImpl& curve, const QxGePoint3d& point, const QxGeInterval* range,
                               const QxGeTolerance& tol);

// The extents of the curve over `range` (its interval when null), of the
// curve transformed by `matrix` when given. The range must be bounded;
// eInfinite (QxError) otherwise.
QxGeExtents3d qxGeExtentsOfCurve3d(const QxGeCurve3dImpl& curve, const QxGeInterval* range,
                                   const QxGeMatrix3d* matrix);

// Solves [a11 a12; a21 a22] x = r; false (x untouched) for a singular
// matrix.
bool qxGeSolve2x2(const double a[4], const double r[2], double x[2]);

// The curve's isPeriodic, with a class that does not implement it taken as
// not periodic.
bool qxGeCurveIsPeriodic(const QxGeCurve3dImpl& curve, double& period);
