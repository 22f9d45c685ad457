// Questions about sets of points and curves: the plane through a point set
// or a set of curves, whether curves lie on a plane, whether an edge runs
// the way of its parameter curve, the orientation of a face loop in a
// surface's parameter plane and the volume a triangle mesh encloses. The
// planarity functions answer with a status instead of reporting errors.
#pragma once

#include "geometry/QxGeArrays.h"
#include "runtime/core/QxResult.h"

class QxGePlane;
class QxGeCurve2d;
class QxGeCurve3d;
class QxGeSurface;

// Status of the planarity functions.
enum QxGePlanarityStatus : int {
  kQxGePlanarityOk = 0,
  // A point or curve is not on the plane.
  kQxGePlanarityOffPlane = 12,
  // No input, or all points on one line within the point tolerance; for
  // the mesh volume, a point count that is zero or not a multiple of three.
  kQxGePlanarityNoPlane = 13,
  // The extreme points coincide.
  kQxGePlanaritySinglePoint = 14,
};

// The plane through `count` points: through the middle of the two extreme
// points along the axis of largest extent, normal to the chord between them
// and the point farthest from it. With `check`, every point must lie on
// the plane as well.
int qxGePlaneFromPoints(const QxGePoint3d* points, int count, QxGePlane& plane, const QxGeTolerance& tol, bool check);
int qxGePlaneFromPointArray(const QxGePoint3dArray& points, QxGePlane& plane, const QxGeTolerance& tol, bool check);
// The normal of the checked plane through the points into `normal` when
// given; exactly (0, 0, 1) when it is the world z axis within the vector
// tolerance.
int qxGePlaneNormalOfPoints(const QxGePoint3dArray& points, QxGeVector3d* normal, const QxGeTolerance& tol);
int qxGePlaneNormalOfPoints(const QxGePoint3d* points, int count, QxGeVector3d* normal, const QxGeTolerance& tol);

// The plane of the curves, oriented so that they run counter-clockwise
// about its normal; with `check`, every curve must lie on it as well.
int qxGePlaneOfCurves(const QxGeCurve3d* const* curves, int count, QxGePlane& plane, const QxGeTolerance& tol,
                      bool check);
// The plane of the sample points of the curves (arcs 4, NURBS curves 10,
// others their start point), its normal turned so that the samples run
// counter-clockwise about it.
int qxGeOrientedPlaneOfCurves(const QxGeCurve3d* const* curves, int count, QxGePlane& plane,
                              const QxGeTolerance& tol, bool check);
// Arcs by their centre and normal, segments by their ends, NURBS curves by
// their control points; other curves are not examined.
int qxGeCurvesOnPlane(const QxGeCurve3d* const* curves, int count, const QxGePlane& plane, const QxGeTolerance& tol);

// Whether the edge curve runs the way of the curve the parameter curve
// traces on the surface, judged from the tangents at a few pairs of points
// near its ends: eNullPtr for a missing input, eInvalidInput when that
// cannot be decided.
QxResult qxGeCheckCurveOrientation(const QxGeSurface* surface, const QxGeCurve3d* edgeCurve,
                                   const QxGeCurve2d* paramCurve, bool& sameDirection, const QxGeTolerance& tol);

// A face loop: its edges in order, each with its parameter-space curve (or
// null) and whether it is used reversed; the edges' 3D curves in the same
// order; whether the loop is reversed; the face's surface.
struct QxGeLoopEdge {
  const QxGeCurve2d* paramCurve = nullptr;
  bool reversed = false;
};
using QxGeLoopEdgeArray = QxArray<QxGeLoopEdge, QxMemoryAllocator<QxGeLoopEdge>>;
using QxGeCurve3dConstPtrArray = QxArray<const QxGeCurve3d*, QxMemoryAllocator<const QxGeCurve3d*>>;
struct QxGeLoopOnSurface {
  const QxGeLoopEdgeArray& edges;
  const QxGeCurve3dConstPtrArray& curves;
  bool reversed;
  const QxGeSurface* surface;
};

// The loop's orientation in the surface's parameter plane: 1 or 2 by the
// sign of its area (compared with tol squared), 0 when undecided (no
// surface, a surface closed in u or v, or a near-zero area).
int qxGeLoopOrientation(const QxGeLoopOnSurface& loop, double tol);

// The volume the triangles (three points each) enclose, measured from
// `reference` (the origin when null): 13 for a point count that is zero or
// not a multiple of three, else 0.
int qxGeMeshVolume(const QxGePoint3dArray& triangles, double& volume, const QxGePoint3d* reference = nullptr);
