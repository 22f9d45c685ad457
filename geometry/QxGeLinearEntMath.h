// Closed formulas shared by the straight curves of both dimensions.
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeInterval.h"

// `t` clamped to the interval: first to the upper bound when bounded above,
// then to the lower bound when bounded below, so the lower bound wins when
// the bounds cross.
double qxGeClampToInterval(double t, const QxGeInterval& interval);

// True when `point` lies within pntTol of the line origin + t vector; false
// for a vector within vecTol of zero.
bool qxGeIsOnCarrier(const QxGePoint3d& origin, const QxGeVector3d& vector, const QxGePoint3d& point,
                     const QxGeTolerance& tol);

// `vector` scaled to length 1 when it is longer than vecTol; false (vector
// untouched) otherwise, without a report.
bool qxGeNormalizeQuietly(QxGeVector3d& vector, const QxGeTolerance& tol);

// Two lines through `point1` and `point2` along the unit directions.
// Parallel lines (|d1 x d2|^2 <= vecTol^2): `colinear` tells whether point2
// lies within pntTol of line 1, and so does the result. Otherwise false when
// the lines pass farther than pntTol from each other, else true with the
// midpoint of their closest points in `point`.
bool qxGeIntersectLines(const QxGePoint3d& point1, const QxGeVector3d& dir1, const QxGePoint3d& point2,
                        const QxGeVector3d& dir2, bool& colinear, QxGePoint3d& point, const QxGeTolerance& tol);

// The 2D form: h = d1 x d2; when |h| > vecTol the crossing point, else
// `colinear` tells whether point2 lies within pntTol of line 1 and is the
// result.
bool qxGeIntersectLines2d(const QxGePoint2d& point1, const QxGeVector2d& dir1, const QxGePoint2d& point2,
                          const QxGeVector2d& dir2, bool& colinear, QxGePoint2d& point, const QxGeTolerance& tol);

// The parameters s and u of the closest points o1 + s d1 and o2 + u d2 of
// two lines, with the determinant a c - b^2 of their system as the result;
// s and u are written only when it is not zero.
double qxGeLineLineParams(const QxGePoint3d& o1, const QxGeVector3d& d1, const QxGePoint3d& o2,
                          const QxGeVector3d& d2, double& s, double& u);

// The other curve's interval in this curve's parametrisation: each bounded
// end mapped through `footOf` (this curve's foot parameter of the other's
// point at that parameter), the ends swapped when the directions are
// opposite; unbounded ends stay unbounded.
template <class FootOf>
QxGeInterval qxGeMapInterval(const QxGeInterval& otherRange, bool sameDirection, FootOf footOf)
{
  QxGeInterval mapped;
  if (otherRange.isBoundedBelow()) {
    const double t = footOf(otherRange.lowerBound());
    sameDirection ? mapped.setLower(t) : mapped.setUpper(t);
  }
  if (otherRange.isBoundedAbove()) {
    const double t = footOf(otherRange.upperBound());
    sameDirection ? mapped.setUpper(t) : mapped.setLower(t);
  }
  return mapped;
}

// Where two colinear bounded curves meet end to end without overlapping,
// with k the dot product of their unit directions: this start when it is
// the other's start (opposite directions) or end (same direction), else
// this end when it is the other's end (opposite) or start (same).
template <class Point>
bool qxGeTouchEndToEnd(const Point& start1, const Point& end1, const Point& start2, const Point& end2, double k,
                       const QxGeTolerance& tol, Point& point)
{
  if ((start1.isEqualTo(start2, tol) && k < -tol.equalVector) || (start1.isEqualTo(end2, tol) && k > tol.equalVector)) {
    point = start1;
    return true;
  }
  if ((end1.isEqualTo(end2, tol) && k < -tol.equalVector) || (end1.isEqualTo(start2, tol) && k > tol.equalVector)) {
    point = end1;
    return true;
  }
  return false;
}

// The straight curve over `common` as a new handle the caller owns: a
// segment when it is bounded on both sides, a ray from the lower bound
// along `thisDirection` or from the upper bound along `otherDirection`
// when bounded on one side, else a line through `origin`.
template <class Segment, class Ray, class Line, class Curve, class PointAt, class Point, class Vector>
Curve* qxGeOverlapCurve(const QxGeInterval& common, PointAt pointAt, const Point& origin,
                        const Vector& thisDirection, const Vector& otherDirection)
{
  if (common.isBoundedBelow() && common.isBoundedAbove())
    return new Segment(pointAt(common.lowerBound()), pointAt(common.upperBound()));
  if (common.isBoundedBelow())
    return new Ray(pointAt(common.lowerBound()), thisDirection);
  if (common.isBoundedAbove())
    return new Ray(pointAt(common.upperBound()), otherDirection);
  return new Line(origin, thisDirection);
}
