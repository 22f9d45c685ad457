#include "geometry/QxGeLinearEnt2d.h"

#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeLinearEntMath.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeRay2d.h"

#include <cmath>

namespace {

constexpr double kBlockMargin = 1e-8;

} // namespace

bool QxGeLinearEnt2dImpl::isKindOf(int kind) const
{
  return kind == kLinearEnt2d || QxGeCurve2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeLinearEnt2dImpl::copy() const
{
  qxGeNotImplemented("QxGeLinearEnt2dImpl::copy", type());
}

bool QxGeLinearEnt2dImpl::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const auto& line = static_cast<const QxGeLinearEnt2dImpl&>(other);
  return origin_.isEqualTo(line.origin_, tol) && dirVector_.isEqualTo(line.dirVector_, tol);
}

QxGeEntity2dImpl& QxGeLinearEnt2dImpl::transformBy(const QxGeMatrix2d& matrix)
{
  origin_ = matrix * origin_;
  dirVector_ = matrix * dirVector_;
  return *this;
}

QxGeCurve2dImpl& QxGeLinearEnt2dImpl::reverseParam()
{
  dirVector_ = -dirVector_;
  return *this;
}

QxGePoint2d QxGeLinearEnt2dImpl::pointAt(double t) const
{
  return origin_ + t * dirVector_;
}

QxGeInterval QxGeLinearEnt2dImpl::interval() const
{
  QxGeInterval result;
  getInterval(result);
  return result;
}

QxGePoint2d QxGeLinearEnt2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                                                const QxGeInterval* range, const QxGeTolerance& tol) const
{
  param = paramOf(handle, point, range, tol);
  return pointAt(param);
}

bool QxGeLinearEnt2dImpl::getNormalPoint(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCurve,
                                         const QxGeTolerance& tol) const
{
  const double t = paramOfFoot(point, tol);
  if (!isOnParam(t, tol))
    return false;
  pntOnCurve.setParameter(t);
  return true;
}

bool QxGeLinearEnt2dImpl::isOnParam(double, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeLinearEnt2dImpl::isOn", type());
}

bool QxGeLinearEnt2dImpl::isOn(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return isOn(point, tol);
}

double QxGeLinearEnt2dImpl::paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                                    const QxGeTolerance& tol) const
{
  const double t = paramOf(handle, point, tol);
  return qxGeClampToInterval(t, range ? *range : interval());
}

double QxGeLinearEnt2dImpl::paramOf(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return paramOfFoot(point, tol);
}

double QxGeLinearEnt2dImpl::paramOfFoot(const QxGePoint2d& point, const QxGeTolerance&) const
{
  const double s = dirVector_.lengthSqrd();
  if (s == 0.0)
    return 0.0;  // a point: every point's foot is the origin
  return (point - origin_).dotProduct(dirVector_) / s;
}

bool QxGeLinearEnt2dImpl::isOn(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  const double length = dirVector_.length();
  if (length <= tol.equalVector)
    return false;
  return std::fabs((point - origin_).crossProduct(dirVector_)) <= length * tol.equalPoint;
}

void QxGeLinearEnt2dImpl::getTrimmedOffset(double distance, QxGeCurve2dSharedArray& offsetCurves, int,
                                           const QxGeTolerance& tol) const
{
  offsetCurves.resize(0);
  auto* moved = static_cast<QxGeLinearEnt2dImpl*>(copy());
  QxSharedPtr<QxGeCurve2d> held(new QxGeCurve2d(moved));
  QxGeVector2d unit = dirVector_;
  if (unit.length() > tol.equalVector) {
    unit.normalize(tol);
    moved->origin_ = moved->origin_ + distance * QxGeVector2d{-unit.y, unit.x};
  } else {
    qxGeErrorFunc(eInvalidInput);
  }
  offsetCurves.append(held);
}

bool QxGeLinearEnt2dImpl::isClosed(const QxGeTolerance&) const
{
  return false;
}

bool QxGeLinearEnt2dImpl::isPeriodic(double&) const
{
  return false;
}

bool QxGeLinearEnt2dImpl::isLinear(QxGeLine2dImpl& line, const QxGeTolerance&) const
{
  line.set(origin_, dirVector_);
  return true;
}

double QxGeLinearEnt2dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double) const
{
  const double unit = dirVector_.length();
  if (unit == 0.0) {
    // No length along a point.
    qxGeErrorFunc(eInvalidInput);
    return datumParam;
  }
  return posParamDir ? datumParam + length / unit : datumParam - length / unit;
}

bool QxGeLinearEnt2dImpl::isDegenerate(int& degenerateType, const QxGeTolerance& tol) const
{
  if (!dirVector_.isZeroLength(tol))
    return false;
  degenerateType = kPosition2d;
  return true;
}

void QxGeLinearEnt2dImpl::orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval();
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  const QxGePoint2d p0 = pointAt(bounds.lowerBound());
  const QxGeVector2d v = pointAt(bounds.upperBound()) - p0;
  const double length = v.length();
  if (v.isZeroLength(qxGeDefaultTol)) {
    qxGeErrorFunc(eInvalidInput);
    boundBlock(block, &bounds);
    return;
  }
  const QxGeVector2d w{-v.y / length, v.x / length};
  const QxGePoint2d base = p0 - v * (kBlockMargin / length) - kBlockMargin * w;
  block = QxGeBoundBlock2d(base, v * (1.0 + 2.0 * kBlockMargin / length), 2.0 * kBlockMargin * w);
}

void QxGeLinearEnt2dImpl::boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval();
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  block.set(pointAt(bounds.lowerBound()), pointAt(bounds.upperBound()));
  block.swell(kBlockMargin);
}

void QxGeLinearEnt2dImpl::getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range,
                                         const QxGeMatrix2d* matrix) const
{
  QxGeInterval common = interval();
  if (range && !common.intersectWith(*range, common))
    throw QxError(eInvalidInput);
  // A box around the points at unset bounds would hide the open end.
  if (!common.isBounded())
    throw QxError(eInfinite);
  QxGePoint2d p0 = pointAt(common.lowerBound());
  QxGePoint2d p1 = pointAt(common.upperBound());
  if (matrix) {
    const QxGeMatrix2d inverse = matrix->inverse();
    p0 = inverse * p0;
    p1 = inverse * p1;
  }
  extents = QxGeExtents2d();
  extents.addPoint(p0);
  extents.addPoint(p1);
}

void QxGeLinearEnt2dImpl::evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const
{
  point = pointAt(param);
  if (!derivs)
    return;
  if (numDeriv >= 1)
    derivs[0] = dirVector_;
  for (int i = 1; i < numDeriv; ++i)
    derivs[i] = QxGeVector2d();
}

void QxGeLinearEnt2dImpl::appendSamplePoints(double fromParam, double toParam, double, QxGePoint2dArray& points,
                                             QxGeDoubleArray* params) const
{
  points.append(pointAt(fromParam));
  points.append(pointAt(toParam));
  if (params) {
    params->append(fromParam);
    params->append(toParam);
  }
}

// Pair operations.

bool QxGeLinearEnt2dImpl::intersectWith(const QxGeLinearEnt2dImpl& other, QxGePoint2d& point,
                                        const QxGeTolerance& tol) const
{
  const QxGeVector2d u1 = direction();
  const QxGeVector2d u2 = other.direction();
  bool colinear = false;
  QxGePoint2d crossing;
  const bool met = qxGeIntersectLines2d(pointOnLine(), u1, other.pointOnLine(), u2, colinear, crossing, tol);
  if (colinear) {
    QxGePoint2d start1, end1, start2, end2;
    if (!hasStartPoint(start1) || !hasEndPoint(end1) || !other.hasStartPoint(start2) || !other.hasEndPoint(end2))
      return false;
    return qxGeTouchEndToEnd(start1, end1, start2, end2, u1.dotProduct(u2), tol, point);
  }
  if (!met)
    return false;
  if (type() != kLine2d && !isOnParam(paramOfFoot(crossing, tol), tol))
    return false;
  if (other.type() != kLine2d && !other.isOnParam(other.paramOfFoot(crossing, tol), tol))
    return false;
  point = crossing;
  return true;
}

bool QxGeLinearEnt2dImpl::overlap(const QxGeLinearEnt2dImpl& other, QxGeLinearEnt2d*& overlapCurve,
                                  const QxGeTolerance& tol) const
{
  overlapCurve = nullptr;
  const QxGeVector2d u1 = direction();
  const QxGeVector2d u2 = other.direction();
  // The carrier test, not a segment's own.
  if (u2.isZeroLength(tol) || !u1.isParallelTo(u2, tol) || !QxGeLinearEnt2dImpl::isOn(other.pointOnLine(), tol))
    return false;
  const bool same = u1.isCodirectionalTo(u2, tol);
  const QxGeInterval mapped = qxGeMapInterval(
      other.interval(), same, [&](double t) { return paramOfFoot(other.pointAt(t), qxGeDefaultTol); });
  QxGeInterval common;
  if (!interval().intersects(mapped, common))
    return false;
  overlapCurve = qxGeOverlapCurve<QxGeLineSeg2d, QxGeRay2d, QxGeLine2d, QxGeLinearEnt2d>(
      common, [this](double t) { return pointAt(t); }, pointOnLine(), u1, u2);
  return true;
}

bool QxGeLinearEnt2dImpl::isParallelTo(const QxGeLinearEnt2dImpl& other, const QxGeTolerance& tol) const
{
  QxGeVector2d u1 = dirVector_;
  QxGeVector2d u2 = other.dirVector_;
  if (u1.length() <= tol.equalVector || u2.length() <= tol.equalVector) {
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  u1.normalize(tol);
  u2.normalize(tol);
  return (u1 - u2).length() <= tol.equalVector || (u1 + u2).length() <= tol.equalVector;
}

bool QxGeLinearEnt2dImpl::isPerpendicularTo(const QxGeLinearEnt2dImpl& other, const QxGeTolerance& tol) const
{
  const double lengths = dirVector_.length() * other.dirVector_.length();
  if (lengths == 0.0) {
    // No angle to a point.
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  const double dot = dirVector_.dotProduct(other.dirVector_);
  return std::fabs(dot) / lengths <= tol.equalVector;
}

void QxGeLinearEnt2dImpl::getPerpLine(const QxGePoint2d& point, QxGeLine2dImpl& line) const
{
  line.set(point, QxGeVector2d{dirVector_.y, -dirVector_.x});
}

QxGeVector2d QxGeLinearEnt2dImpl::direction() const
{
  const double length = dirVector_.length();
  if (length > 1e-300)
    return {dirVector_.x / length, dirVector_.y / length};
  return dirVector_;
}

void QxGeLinearEnt2dImpl::getLine(QxGeLine2dImpl& line) const
{
  line.set(origin_, dirVector_);
}

// Handle.

void QxGeLinearEnt2d::getLine(QxGeLine2d& line) const
{
  linearImpl().getLine(static_cast<QxGeLine2dImpl&>(*line.impl()));
}

void QxGeLinearEnt2d::getPerpLine(const QxGePoint2d& point, QxGeLine2d& line) const
{
  linearImpl().getPerpLine(point, static_cast<QxGeLine2dImpl&>(*line.impl()));
}

bool QxGeLinearEnt2d::intersectWith(const QxGeLinearEnt2d& other, QxGePoint2d& point,
                                    const QxGeTolerance& tol) const
{
  return linearImpl().intersectWith(other.linearImpl(), point, tol);
}

bool QxGeLinearEnt2d::overlap(const QxGeLinearEnt2d& other, QxGeLinearEnt2d*& overlapCurve,
                              const QxGeTolerance& tol) const
{
  return linearImpl().overlap(other.linearImpl(), overlapCurve, tol);
}

bool QxGeLinearEnt2d::isParallelTo(const QxGeLinearEnt2d& other, const QxGeTolerance& tol) const
{
  return linearImpl().isParallelTo(other.linearImpl(), tol);
}

bool QxGeLinearEnt2d::isPerpendicularTo(const QxGeLinearEnt2d& other, const QxGeTolerance& tol) const
{
  return linearImpl().isPerpendicularTo(other.linearImpl(), tol);
}
