#include "geometry/QxGeUtils.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeSurface.h"
#include "geometry/QxGeSurfaceCurve2dTo3d.h"

#include <algorithm>
#include <memory>

namespace {

// Arcs by their centre and normal, segments by their ends, NURBS curves by
// their control points; any other curve passes unexamined.
bool curveLiesOnPlane(const QxGeCurve3d& curve, const QxGePlane& plane, const QxGeTolerance& tol)
{
  switch (curve.type()) {
  case kCircArc3d: {
    const auto& arc = static_cast<const QxGeCircArc3d&>(curve);
    return plane.isOn(arc.center(), tol) && arc.normal().isParallelTo(plane.normal(), tol);
  }
  case kEllipArc3d: {
    const auto& arc = static_cast<const QxGeEllipArc3d&>(curve);
    return plane.isOn(arc.center(), tol) && arc.normal().isParallelTo(plane.normal(), tol);
  }
  case kLineSeg3d: {
    QxGePoint3d start;
    QxGePoint3d end;
    curve.hasStartPoint(start);
    curve.hasEndPoint(end);
    return plane.isOn(start, tol) && plane.isOn(end, tol);
  }
  case kNurbCurve3d: {
    const auto& nurbs = static_cast<const QxGeNurbCurve3d&>(curve);
    for (int i = 0; i < nurbs.numControlPoints(); ++i) {
      if (!plane.isOn(nurbs.controlPointAt(i), tol))
        return false;
    }
    return true;
  }
  default:
    return true;
  }
}

} // namespace

int qxGePlaneFromPoints(const QxGePoint3d* points, int count, QxGePlane& plane, const QxGeTolerance& tol, bool check)
{
  if (!points || count <= 0)
    return kQxGePlanarityNoPlane;
  // The first point with the smallest and with the largest coordinate, per
  // axis.
  int lowest[3] = {0, 0, 0};
  int highest[3] = {0, 0, 0};
  const auto coordinate = [](const QxGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  for (int i = 1; i < count; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      if (coordinate(points[i], axis) < coordinate(points[lowest[axis]], axis))
        lowest[axis] = i;
      if (coordinate(points[i], axis) > coordinate(points[highest[axis]], axis))
        highest[axis] = i;
    }
  }
  double extent[3];
  for (int axis = 0; axis < 3; ++axis)
    extent[axis] = coordinate(points[highest[axis]], axis) - coordinate(points[lowest[axis]], axis);
  const int axis = extent[0] > extent[1] && extent[0] > extent[2] ? 0 : extent[1] > extent[2] ? 1 : 2;
  const QxGePoint3d r = points[lowest[axis]];
  const QxGePoint3d s = points[highest[axis]];
  if (r.isEqualTo(s, tol))
    return kQxGePlanaritySinglePoint;

  // The normal: the chord crossed with the point farthest from it.
  const QxGeVector3d d = s - r;
  QxGeVector3d w;
  double widest = -1.0;
  for (int i = 0; i < count; ++i) {
    const QxGeVector3d candidate = d.crossProduct(points[i] - r);
    if (candidate.lengthSqrd() > widest) {
      widest = candidate.lengthSqrd();
      w = candidate;
    }
  }
  const double chord = d.length();
  if (widest <= d.lengthSqrd() * tol.equalPoint * tol.equalPoint)
    return kQxGePlanarityNoPlane;
  const QxGeTolerance normalTol{chord * tol.equalPoint, chord * tol.equalPoint};
  plane.set(r + (s - r) / 2.0, w.normal(normalTol));
  if (check) {
    for (int i = 0; i < count; ++i) {
      if (!plane.isOn(points[i], tol))
        return kQxGePlanarityOffPlane;
    }
  }
  return kQxGePlanarityOk;
}

int qxGePlaneFromPointArray(const QxGePoint3dArray& points, QxGePlane& plane, const QxGeTolerance& tol, bool check)
{
  return qxGePlaneFromPoints(points.data(), static_cast<int>(points.length()), plane, tol, check);
}

int qxGePlaneNormalOfPoints(const QxGePoint3d* points, int count, QxGeVector3d* normal, const QxGeTolerance& tol)
{
  QxGePlane plane;
  const int status = qxGePlaneFromPoints(points, count, plane, tol, true);
  if (status != kQxGePlanarityOk)
    return status;
  QxGeVector3d n = plane.normal();
  if (n.isEqualTo(qxGeZAxis, tol))
    n = qxGeZAxis;
  if (normal)
    *normal = n;
  return kQxGePlanarityOk;
}

int qxGePlaneNormalOfPoints(const QxGePoint3dArray& points, QxGeVector3d* normal, const QxGeTolerance& tol)
{
  return qxGePlaneNormalOfPoints(points.data(), static_cast<int>(points.length()), normal, tol);
}

int qxGePlaneOfCurves(const QxGeCurve3d* const* curves, int count, QxGePlane& plane, const QxGeTolerance& tol,
                      bool check)
{
  if (!curves)
    return kQxGePlanarityNoPlane;
  const int status = qxGeOrientedPlaneOfCurves(curves, count, plane, tol, check);
  if (status != kQxGePlanarityOk || !check)
    return status;
  return qxGeCurvesOnPlane(curves, count, plane, tol);
}

int qxGeOrientedPlaneOfCurves(const QxGeCurve3d* const* curves, int count, QxGePlane& plane,
                              const QxGeTolerance& tol, bool check)
{
  QxGePoint3dArray samples;
  for (int i = 0; curves && i < count; ++i) {
    const QxGeCurve3d& curve = *curves[i];
    const int kind = curve.type();
    if (kind == kCircArc3d || kind == kEllipArc3d) {
      curve.curveImpl()->appendSamplePoints(4, samples, nullptr);
    } else if (kind == kNurbCurve3d) {
      curve.curveImpl()->appendSamplePoints(10, samples, nullptr);
    } else {
      QxGePoint3d start;
      if (curve.hasStartPoint(start))
        samples.append(start);
    }
  }
  const int status = qxGePlaneFromPointArray(samples, plane, tol, check);
  if (status != kQxGePlanarityOk)
    return status;

  // The turning of the samples about the plane's normal, in its frame.
  QxGePoint3d origin;
  QxGeVector3d u;
  QxGeVector3d v;
  plane.getCoordSystem(origin, u, v);
  QxGeMatrix3d toPlane;
  toPlane.setCoordSystem(origin, u, v, u.crossProduct(v));
  toPlane.invert();
  const int n = static_cast<int>(samples.length());
  const auto inPlane = [&](int i) { return toPlane * samples[i]; };
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const QxGePoint3d a = inPlane(i);
    const QxGePoint3d b = inPlane(i + 1);
    sum += a.x * b.y - b.x * a.y;
  }
  if (!samples[0].isEqualTo(samples[n - 1])) {
    const QxGePoint3d a = inPlane(n - 1);
    const QxGePoint3d b = inPlane(0);
    sum += a.x * b.y - b.x * a.y;
  }
  if (sum < 0.0)
    plane.set(origin, u, -v);
  return kQxGePlanarityOk;
}

int qxGeCurvesOnPlane(const QxGeCurve3d* const* curves, int count, const QxGePlane& plane, const QxGeTolerance& tol)
{
  for (int i = 0; curves && i < count; ++i) {
    if (!curveLiesOnPlane(*curves[i], plane, tol))
      return kQxGePlanarityOffPlane;
  }
  return kQxGePlanarityOk;
}

QxResult qxGeCheckCurveOrientation(const QxGeSurface* surface, const QxGeCurve3d* edgeCurve,
                                   const QxGeCurve2d* paramCurve, bool& sameDirection, const QxGeTolerance& tol)
{
  if (!surface || !edgeCurve || !paramCurve)
    return eNullPtr;
  QxGeInterval interval;
  edgeCurve->getInterval(interval);
  const double lower = interval.lowerBound();
  const double upper = interval.upperBound();
  const double span = interval.isBounded() ? upper - lower : -1.0;
  const QxGeSurfaceCurve2dTo3d traced(new QxGeCurve2d(*paramCurve), new QxGeSurface(*surface), 0);
  QxGeVector3d t1;
  QxGeVector3d t2;
  QxGeVector3d s1;
  QxGeVector3d s2;
  bool found = false;
  for (const double fraction : {0.1, 0.2, 0.3, 0.4}) {
    QxGeVector3dArray derivs;
    const QxGePoint3d p1 = edgeCurve->evalPointDerivs(lower + fraction * span, 1, derivs);
    const QxGeVector3d e1 = derivs[0];
    const QxGePoint3d p2 = edgeCurve->evalPointDerivs(upper - fraction * span, 1, derivs);
    const QxGeVector3d e2 = derivs[0];
    if (e1.isZeroLength() || e2.isZeroLength())
      continue;
    const double q1 = traced.paramOf(p1, tol);
    const double q2 = traced.paramOf(p2, tol);
    traced.evalPointDerivs(q1, 1, derivs);
    const QxGeVector3d f1 = derivs[0];
    traced.evalPointDerivs(q2, 1, derivs);
    const QxGeVector3d f2 = derivs[0];
    if (f1.isZeroLength() || f2.isZeroLength())
      continue;
    t1 = e1.normal();
    t2 = e2.normal();
    s1 = f1.normal();
    s2 = f2.normal();
    found = true;
    break;
  }
  if (!found)
    return eInvalidInput;
  const double d1 = t1.dotProduct(s1);
  const double d2 = t2.dotProduct(s2);
  sameDirection = d1 > 0.5 && d2 > 0.5;
  return (d1 > 0.5 && d2 > 0.5) || (d1 < -0.5 && d2 < -0.5) ? eOk : eInvalidInput;
}

int qxGeLoopOrientation(const QxGeLoopOnSurface& loop, double tol)
{
  const QxGeSurface* surface = loop.surface;
  const QxGeTolerance closedTol{tol, tol};
  if (!surface || surface->isClosedInU(closedTol) || surface->isClosedInV(closedTol))
    return 0;
  constexpr int kSamples = 21;
  QxGePoint2dArray points;
  for (std::uint32_t i = 0; i < loop.edges.length(); ++i) {
    const QxGeLoopEdge& edge = loop.edges[i];
    QxGePoint2dArray samples;
    if (edge.paramCurve) {
      edge.paramCurve->getSamplePoints(kSamples, samples);
    } else {
      const QxGeCurve3d* curve = i < loop.curves.length() ? loop.curves[i] : nullptr;
      try {
        const std::unique_ptr<QxGeCurve2d> projected(qxGeCurve2dOnSurface(curve, surface, closedTol));
        if (!projected)
          continue;
        QxGeInterval interval;
        QxGeInterval image;
        curve->getInterval(interval);
        projected->getInterval(image);
        constexpr double kMargin = 1e-10;
        const bool inside = (!image.isBoundedBelow() || (interval.isBoundedBelow() && interval.lowerBound() >= image.lowerBound() - kMargin)) &&
                            (!image.isBoundedAbove() || (interval.isBoundedAbove() && interval.upperBound() <= image.upperBound() + kMargin));
        if (!inside)
          continue;
        projected->getSamplePoints(kSamples, samples);
      } catch (...) {
        continue;
      }
    }
    if (edge.reversed)
      samples.reverse();
    for (std::uint32_t k = 0; k < samples.length(); ++k)
      points.append(samples[k]);
  }
  const std::uint32_t n = points.length();
  if (n == 0)
    return 2;
  double area = 0.0;
  for (std::uint32_t j = 0; j < n; ++j) {
    const QxGePoint2d& a = points[j];
    const QxGePoint2d& b = points[(j + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (loop.reversed != surface->isNormalReversed())
    area = -area;
  if (area > tol * tol)
    return 1;
  if (area < -tol * tol)
    return 2;
  return 0;
}

int qxGeMeshVolume(const QxGePoint3dArray& triangles, double& volume, const QxGePoint3d* reference)
{
  const std::uint32_t n = triangles.length();
  if (n == 0 || n % 3 != 0)
    return kQxGePlanarityNoPlane;
  const QxGePoint3d r = reference ? *reference : qxGeOrigin;
  double sum = 0.0;
  for (std::uint32_t i = 0; i < n; i += 3) {
    const QxGeVector3d a = triangles[i] - r;
    const QxGeVector3d b = triangles[i + 1] - r;
    const QxGeVector3d c = triangles[i + 2] - r;
    sum += a.dotProduct(b.crossProduct(c));
  }
  volume = sum / 6.0;
  return kQxGePlanarityOk;
}
