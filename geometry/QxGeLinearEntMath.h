// Closed formulas shared by the straight curves of both dimensions.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeInterval;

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
