#include "geometry/QxGeLinearEnt3d.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3dClosest.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlanarEnt.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeRay2d.h"
#include "geometry/QxGeRay3d.h"
#include "geometry/QxGeLinearEntMath.h"

#include <cmath>

namespace {

// Margin of the blocks around a straight piece.
constexpr double kBlockMargin = 1e-8;

} // namespace

bool QxGeLinearEnt3dImpl::isKindOf(int kind) const
{
  return kind == kLinearEnt3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeLinearEnt3dImpl::copy() const
{
  qxGeNotImplemented("QxGeLinearEnt3dImpl::copy", type());
}

bool QxGeLinearEnt3dImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const auto& line = static_cast<const QxGeLinearEnt3dImpl&>(other);
  return origin_.isEqualTo(line.origin_, tol) && dirVector_.isEqualTo(line.dirVector_, tol);
}

QxGeEntity3dImpl& QxGeLinearEnt3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  origin_.transformBy(matrix);
  dirVector_.transformBy(matrix);
  return *this;
}

QxGeCurve3dImpl& QxGeLinearEnt3dImpl::reverseParam()
{
  dirVector_ = -dirVector_;
  return *this;
}

QxGePoint3d QxGeLinearEnt3dImpl::pointAt(double t) const
{
  return origin_ + t * dirVector_;
}

QxGeInterval QxGeLinearEnt3dImpl::interval() const
{
  QxGeInterval result;
  getInterval(result);
  return result;
}

// Point queries.

double QxGeLinearEnt3dImpl::paramOfFoot(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const double s = dirVector_.dotProduct(dirVector_);
  if (s > tol.equalVector * tol.equalVector)
    return (point - origin_).dotProduct(dirVector_) / s;
  return 0.0;
}

double QxGeLinearEnt3dImpl::paramOfClamped(const QxGePoint3d& point, const QxGeInterval* range,
                                           const QxGeTolerance& tol) const
{
  double t = paramOfFoot(point, tol);
  const QxGeInterval bounds = range ? *range : interval();
  return qxGeClampToInterval(t, bounds);
}

QxGePoint3d QxGeLinearEnt3dImpl::closestPointTo(const QxGePoint3d& point, double& param, const QxGeInterval* range,
                                                const QxGeTolerance& tol) const
{
  param = paramOfClamped(point, range, tol);
  return pointAt(param);
}

QxGePoint3d QxGeLinearEnt3dImpl::closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  double param = 0.0;
  return closestPointTo(point, param, nullptr, tol);
}

QxGePoint3d QxGeLinearEnt3dImpl::closestPointTo(const QxGeCurve3d&, const QxGePoint3d& point, double& param,
                                                const QxGeInterval* range, const QxGeTolerance& tol) const
{
  return closestPointTo(point, param, range, tol);
}

bool QxGeLinearEnt3dImpl::isOn(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxGeIsOnCarrier(origin_, dirVector_, point, tol);
}

bool QxGeLinearEnt3dImpl::isOn(const QxGeCurve3d&, const QxGePoint3d& point, double& param,
                               const QxGeTolerance& tol) const
{
  if (!isOn(point, tol)) {
    param = 0.0;
    return false;
  }
  param = paramOfFoot(point, tol);
  return true;
}

bool QxGeLinearEnt3dImpl::isOn(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return isOn(point, tol);
}

bool QxGeLinearEnt3dImpl::isOnParam(double, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeLinearEnt3dImpl::isOn", type());
}

double QxGeLinearEnt3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeInterval* range,
                                    const QxGeTolerance& tol) const
{
  return paramOfClamped(point, range, tol);
}

double QxGeLinearEnt3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return paramOfFoot(point, tol);
}

bool QxGeLinearEnt3dImpl::getNormalPoint(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                                         const QxGeTolerance& tol) const
{
  const double t = paramOfFoot(point, tol);
  if (!isOnParam(t, tol))
    return false;
  pntOnCurve.setParameter(t);
  return true;
}

// Closest points of two curves.

void QxGeLinearEnt3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                            QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                            const QxGeTolerance& tol) const
{
  pntOnThis.setCurve(handle);
  pntOnOther.setCurve(curve);
  if (!curve.isKindOf(kLinearEnt3d)) {
    QxGeCurve3dImpl::getClosestPointTo(handle, curve, pntOnThis, pntOnOther, tol);
    return;
  }
  const auto& other = static_cast<const QxGeLinearEnt3dImpl&>(*curve.impl());
  const QxGePoint3d& o1 = origin_;
  const QxGePoint3d& o2 = other.origin_;
  const QxGeVector3d d1 = (o1 + dirVector_) - o1;
  const QxGeVector3d d2 = (o2 + other.dirVector_) - o2;
  const double zero2 = tol.equalVector * tol.equalVector;
  if (d1.dotProduct(d1) > zero2 && d2.dotProduct(d2) > zero2 && !isParallelTo(other, tol)) {
    double s = 0.0;
    double u = 0.0;
    if (std::fabs(qxGeLineLineParams(o1, d1, o2, d2, s, u)) >= 1e-16) {
      const double sFree = s;
      const double uFree = u;
      s = qxGeClampToInterval(s, interval());
      u = qxGeClampToInterval(u, other.interval());
      if (s != sFree || u != uFree) {
        // Keep the better of the two one-sided corrections.
        const QxGePoint3d p = pointAt(s);
        const QxGePoint3d q = other.pointAt(u);
        double uOther = 0.0;
        double sThis = 0.0;
        const QxGePoint3d qOther = other.closestPointTo(p, uOther, nullptr, tol);
        const QxGePoint3d pThis = closestPointTo(q, sThis, nullptr, tol);
        if (qOther.distanceTo(p) < pThis.distanceTo(q))
          u = uOther;
        else
          s = sThis;
      }
      pntOnThis.setParameter(s);
      pntOnOther.setParameter(u);
      return;
    }
  }
  QxGePoint3d pointA;
  QxGePoint3d pointB;
  double paramA = 0.0;
  double paramB = 0.0;
  if (qxGeCurveEndsClosestPair(handle, curve, pointA, pointB, paramA, paramB, tol)) {
    pntOnThis.setParameter(paramA);
    pntOnOther.setParameter(paramB);
    return;
  }
  if (other.direction().isZeroLength(tol)) {
    pntOnOther.setParameter(0.0);
    getClosestPointTo(handle, other.pointOnLine(), pntOnThis, tol);
  } else {
    pntOnThis.setParameter(0.0);
    other.getClosestPointTo(curve, pointOnLine(), pntOnOther, tol);
  }
}

// Pair operations.

bool QxGeLinearEnt3dImpl::intersectWith(const QxGeLinearEnt3dImpl& other, QxGePoint3d& point,
                                        const QxGeTolerance& tol) const
{
  const QxGeVector3d u1 = direction();
  const QxGeVector3d u2 = other.direction();
  const QxGePoint3d o1 = pointOnLine();
  const QxGePoint3d o2 = other.pointOnLine();
  bool colinear = false;
  QxGePoint3d crossing;
  const bool met = qxGeIntersectLines(o1, u1, o2, u2, colinear, crossing, tol);
  if (colinear) {
    QxGePoint3d start1, end1, start2, end2;
    if (!hasStartPoint(start1) || !hasEndPoint(end1) || !other.hasStartPoint(start2) || !other.hasEndPoint(end2))
      return false;
    return qxGeTouchEndToEnd(start1, end1, start2, end2, u1.dotProduct(u2), tol, point);
  }
  if (!met)
    return false;
  if (type() != kLine3d && !isOnParam(paramOfFoot(crossing, tol), tol))
    return false;
  if (other.type() != kLine3d && !other.isOnParam(other.paramOfFoot(crossing, tol), tol))
    return false;
  point = crossing;
  return true;
}

bool QxGeLinearEnt3dImpl::projIntersectWith(const QxGeLinearEnt3dImpl&, const QxGeVector3d&, QxGePoint3d&,
                                            QxGePoint3d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeLinearEnt3dImpl::projIntersectWith", type());
}

bool QxGeLinearEnt3dImpl::overlap(const QxGeLinearEnt3dImpl& other, QxGeLinearEnt3d*& overlapCurve,
                                  const QxGeTolerance& tol) const
{
  overlapCurve = nullptr;
  const QxGeVector3d u1 = direction();
  const QxGeVector3d u2 = other.direction();
  // The carrier test: a segment's own test would turn away a colinear
  // segment that starts beyond its ends.
  if (u2.isZeroLength(tol) || !u1.isParallelTo(u2, tol) || !QxGeLinearEnt3dImpl::isOn(other.pointOnLine(), tol))
    return false;
  const bool same = u1.isCodirectionalTo(u2, tol);
  const QxGeInterval mapped = qxGeMapInterval(
      other.interval(), same, [&](double t) { return paramOfFoot(other.pointAt(t), qxGeDefaultTol); });
  QxGeInterval common;
  if (!interval().intersects(mapped, common))
    return false;
  overlapCurve = qxGeOverlapCurve<QxGeLineSeg3d, QxGeRay3d, QxGeLine3d, QxGeLinearEnt3d>(
      common, [this](double t) { return pointAt(t); }, pointOnLine(), u1, u2);
  return true;
}

bool QxGeLinearEnt3dImpl::isParallelTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol) const
{
  return dirVector_.isPerpendicularTo(plane.normal(), tol);
}

bool QxGeLinearEnt3dImpl::isPerpendicularTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol) const
{
  return dirVector_.isParallelTo(plane.normal(), tol);
}

bool QxGeLinearEnt3dImpl::isParallelTo(const QxGeLinearEnt3dImpl& other, const QxGeTolerance& tol) const
{
  QxGeVector3d u1 = dirVector_;
  QxGeVector3d u2 = other.dirVector_;
  if (!qxGeNormalizeQuietly(u1, tol) || !qxGeNormalizeQuietly(u2, tol))
    return false;
  return (u1 - u2).length() <= tol.equalVector || (u1 + u2).length() <= tol.equalVector;
}

bool QxGeLinearEnt3dImpl::isPerpendicularTo(const QxGeLinearEnt3dImpl& other, const QxGeTolerance& tol) const
{
  return dirVector_.isPerpendicularTo(other.direction(), tol);
}

bool QxGeLinearEnt3dImpl::isColinearTo(const QxGeLinearEnt3dImpl& other, const QxGeTolerance& tol) const
{
  QxGeLine3d line;
  getLine(line);
  return line.isOn(other.pointOnLine(), tol) && direction().isParallelTo(other.direction(), tol);
}

void QxGeLinearEnt3dImpl::getPerpPlane(const QxGePoint3d& point, QxGePlane& plane) const
{
  plane.set(point, dirVector_);
}

QxGeVector3d QxGeLinearEnt3dImpl::direction() const
{
  if (dirVector_.isZeroLength(qxGeDefaultTol))
    return dirVector_;
  return dirVector_.normal(qxGeDefaultTol);
}

void QxGeLinearEnt3dImpl::getLine(QxGeLine3d& line) const
{
  line.set(pointOnLine(), direction());
}

void QxGeLinearEnt3dImpl::getOriginAndVector(QxGePoint3d& origin, QxGeVector3d& vector) const
{
  origin = origin_;
  vector = dirVector_;
}

// Blocks and extents.

void QxGeLinearEnt3dImpl::orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval();
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  const QxGePoint3d p0 = pointAt(bounds.lowerBound());
  const QxGeVector3d v = pointAt(bounds.upperBound()) - p0;
  const double length = v.length();
  if (v.isZeroLength(qxGeDefaultTol)) {
    // No chord to align with: the block around the point.
    qxGeErrorFunc(eInvalidInput);
    boundBlock(block, &bounds);
    return;
  }
  const QxGeVector3d w1 = v.perpVector().normal(qxGeDefaultTol);
  const QxGeVector3d w2 = v.crossProduct(w1).normal(qxGeDefaultTol);
  const QxGePoint3d base = p0 - v * (kBlockMargin / length) - kBlockMargin * w1 - kBlockMargin * w2;
  block.set(base, v * (1.0 + 2.0 * kBlockMargin / length), 2.0 * kBlockMargin * w1, 2.0 * kBlockMargin * w2);
}

void QxGeLinearEnt3dImpl::boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval();
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  block.set(pointAt(bounds.lowerBound()), pointAt(bounds.upperBound()));
  block.swell(kBlockMargin);
}

void QxGeLinearEnt3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range,
                                         const QxGeMatrix3d* matrix) const
{
  const QxGeInterval bounds = range && range->isBounded() ? *range : interval();
  // A box around the points at unset bounds would hide the open end.
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  QxGePoint3d p0 = pointAt(bounds.lowerBound());
  QxGePoint3d p1 = pointAt(bounds.upperBound());
  if (matrix) {
    const QxGeMatrix3d inverse = matrix->inverse();
    p0.transformBy(inverse);
    p1.transformBy(inverse);
  }
  extents = QxGeExtents3d();
  extents.addPoint(p0);
  extents.addPoint(p1);
}

// Shape.

void QxGeLinearEnt3dImpl::getTrimmedOffset(double distance, const QxGeVector3d& planeNormal,
                                           QxGeCurve3dSharedArray& offsetCurves, int, const QxGeTolerance& tol) const
{
  offsetCurves.resize(0);
  auto* moved = static_cast<QxGeLinearEnt3dImpl*>(copy());
  QxSharedPtr<QxGeCurve3d> held(new QxGeCurve3d(moved));
  const QxGeVector3d side = planeNormal.crossProduct(dirVector_);
  if (!side.isZeroLength(tol))
    moved->origin_ = moved->origin_ + distance * side.normal(tol);
  else
    qxGeErrorFunc(eInvalidInput);
  offsetCurves.append(held);
}

bool QxGeLinearEnt3dImpl::isClosed(const QxGeTolerance&) const
{
  return false;
}

bool QxGeLinearEnt3dImpl::isPeriodic(double&) const
{
  return false;
}

bool QxGeLinearEnt3dImpl::isPlanar(QxGePlane& plane, const QxGeTolerance&) const
{
  plane.set(origin_, dirVector_.perpVector());
  return true;
}

bool QxGeLinearEnt3dImpl::isLinear(QxGeLine3d& line, const QxGeTolerance&) const
{
  line.set(origin_, dirVector_);
  return true;
}

double QxGeLinearEnt3dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double) const
{
  const double unit = dirVector_.length();
  if (unit == 0.0) {
    // No length along a point.
    qxGeErrorFunc(eInvalidInput);
    return datumParam;
  }
  return posParamDir ? datumParam + length / unit : datumParam - length / unit;
}

bool QxGeLinearEnt3dImpl::isDegenerate(int& degenerateType, const QxGeTolerance& tol) const
{
  if (!dirVector_.isZeroLength(tol))
    return false;
  degenerateType = kPosition3d;
  return true;
}

void QxGeLinearEnt3dImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  const QxGeInterval bounds = interval();
  const double tolerance = bounds.tolerance();
  const bool below = bounds.isBoundedBelow();
  const bool above = bounds.isBoundedAbove();
  if ((below && param < bounds.lowerBound() - tolerance) || (above && param > bounds.upperBound() + tolerance))
    return;
  if ((below && std::fabs(param - bounds.lowerBound()) <= 1e-10) ||
      (above && std::fabs(param - bounds.upperBound()) <= 1e-10))
    return;
  const QxGePoint3d at = pointAt(param);
  if (below && above) {
    piece1 = new QxGeLineSeg3d(pointAt(bounds.lowerBound()), at);
    piece2 = new QxGeLineSeg3d(at, pointAt(bounds.upperBound()));
  } else if (!below && !above) {
    auto* before = new QxGeRay3d(at, -dirVector_);
    before->reverseParam();
    piece1 = before;
    piece2 = new QxGeRay3d(at, dirVector_);
  }
}

void QxGeLinearEnt3dImpl::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  point = pointAt(param);
  if (!derivs)
    return;
  if (numDeriv >= 1)
    derivs[0] = dirVector_;
  for (int i = 1; i < numDeriv; ++i)
    derivs[i] = qxGeZeroVector;
}

void QxGeLinearEnt3dImpl::appendSamplePoints(double fromParam, double toParam, double, QxGePoint3dArray& points,
                                             QxGeDoubleArray* params) const
{
  points.append(pointAt(fromParam));
  points.append(pointAt(toParam));
  if (params) {
    params->append(fromParam);
    params->append(toParam);
  }
}

QxGeCurve2dImpl* QxGeLinearEnt3dImpl::convertTo2d(const QxGeCurve3d&, bool, const QxGeTolerance&) const
{
  const QxGePoint2d origin{origin_.x, origin_.y};
  const QxGeVector2d vector{dirVector_.x, dirVector_.y};
  const QxGeInterval bounds = interval();
  if (bounds.isBounded()) {
    auto* segment = new QxGeLineSeg2dImpl(origin, vector);
    segment->setInterval(bounds);
    return segment;
  }
  if (vector.isZeroLength(qxGeDefaultTol))
    return new QxGeLineSeg2dImpl(origin, vector);
  if (bounds.isBoundedBelow())
    return new QxGeRay2dImpl(origin, vector);
  if (bounds.isBoundedAbove()) {
    auto* ray = new QxGeRay2dImpl(origin, -vector);
    ray->reverseParam();
    return ray;
  }
  return new QxGeLine2dImpl(origin, vector);
}

void qxGeParamRangeOfBox(const QxGeLinearEnt3dImpl& curve, const QxGeBoundBlock3d& block, QxGeInterval& range,
                         const QxGeTolerance& tol)
{
  QxGePoint3d base;
  QxGeVector3d edges[3];
  block.get(base, edges[0], edges[1], edges[2]);
  double lowest = 0.0;
  double highest = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    QxGePoint3d p = base;
    for (int k = 0; k < 3; ++k)
      if (corner & (1 << k))
        p = p + edges[k];
    double t = 0.0;
    curve.closestPointTo(p, t, nullptr, tol);
    if (corner == 0 || t < lowest)
      lowest = t;
    if (corner == 0 || t > highest)
      highest = t;
  }
  range.set(lowest, highest);
}

// Handle.

void QxGeLinearEnt3d::getLine(QxGeLine3d& line) const
{
  linearImpl().getLine(line);
}

bool QxGeLinearEnt3d::intersectWith(const QxGeLinearEnt3d& other, QxGePoint3d& point,
                                    const QxGeTolerance& tol) const
{
  return linearImpl().intersectWith(other.linearImpl(), point, tol);
}

bool QxGeLinearEnt3d::intersectWith(const QxGePlanarEnt& plane, QxGePoint3d& point,
                                    const QxGeTolerance& tol) const
{
  return plane.intersectWith(*this, point, tol);
}

bool QxGeLinearEnt3d::isParallelTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol) const
{
  return linearImpl().isParallelTo(plane, tol);
}

bool QxGeLinearEnt3d::isPerpendicularTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol) const
{
  return linearImpl().isPerpendicularTo(plane, tol);
}

bool QxGeLinearEnt3d::projIntersectWith(const QxGeLinearEnt3d& other, const QxGeVector3d& projDir,
                                        QxGePoint3d& pointOnThis, QxGePoint3d& pointOnOther,
                                        const QxGeTolerance& tol) const
{
  return linearImpl().projIntersectWith(other.linearImpl(), projDir, pointOnThis, pointOnOther, tol);
}

bool QxGeLinearEnt3d::overlap(const QxGeLinearEnt3d& other, QxGeLinearEnt3d*& overlapCurve,
                              const QxGeTolerance& tol) const
{
  return linearImpl().overlap(other.linearImpl(), overlapCurve, tol);
}

bool QxGeLinearEnt3d::isParallelTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol) const
{
  return linearImpl().isParallelTo(other.linearImpl(), tol);
}

bool QxGeLinearEnt3d::isPerpendicularTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol) const
{
  return linearImpl().isPerpendicularTo(other.linearImpl(), tol);
}

bool QxGeLinearEnt3d::isColinearTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol) const
{
  return linearImpl().isColinearTo(other.linearImpl(), tol);
}

QxGePlane QxGeLinearEnt3d::getPerpPlane(const QxGePoint3d& point) const
{
  QxGePlane plane;
  linearImpl().getPerpPlane(point, plane);
  return plane;
}
