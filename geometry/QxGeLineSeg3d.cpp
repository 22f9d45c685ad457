#include "geometry/QxGeLineSeg3d.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePosition3d.h"
#include "geometry/QxGeReplayOpJoin.h"

#include <cmath>

QxGeLineSeg3dImpl::QxGeLineSeg3dImpl(const QxGePoint3d& start, const QxGePoint3d& end)
{
  set(start, end);
}

bool QxGeLineSeg3dImpl::isKindOf(int kind) const
{
  return kind == kLineSeg3d || QxGeLinearEnt3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeLineSeg3dImpl::copy() const
{
  return new QxGeLineSeg3dImpl(*this);
}

bool QxGeLineSeg3dImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt3dImpl::isEqualTo(other, tol))
    return false;
  const auto& segment = static_cast<const QxGeLineSeg3dImpl&>(other);
  return startParam_ == segment.startParam_ && endParam_ == segment.endParam_;
}

QxGeEntity3dImpl& QxGeLineSeg3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  origin_.transformBy(matrix);
  if (!dirVector_.isZeroLength(qxGeDefaultTol))
    dirVector_.transformBy(matrix);
  return *this;
}

void QxGeLineSeg3dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  getInterval(interval);
  start = startPoint();
  end = endPoint();
}

void QxGeLineSeg3dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set(startParam_, endParam_);
}

QxGeCurve3dImpl& QxGeLineSeg3dImpl::reverseParam()
{
  const double s = startParam_ + endParam_;
  origin_ = origin_ + s * dirVector_;
  dirVector_ = -dirVector_;
  return *this;
}

bool QxGeLineSeg3dImpl::setInterval(const QxGeInterval& interval)
{
  startParam_ = interval.lowerBound();
  endParam_ = interval.upperBound();
  return true;
}

QxGeCurve3dImpl& QxGeLineSeg3dImpl::setInterval()
{
  startParam_ = 0.0;
  endParam_ = 1.0;
  return *this;
}

double QxGeLineSeg3dImpl::distanceTo(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance&) const
{
  return distanceTo(point);
}

QxGeEntity3dImpl* QxGeLineSeg3dImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                             const QxGeTolerance& tol) const
{
  const QxGePoint3d p0 = origin_.project(plane, projDir);
  const QxGePoint3d p1 = (origin_ + dirVector_).project(plane, projDir);
  if (p0.isEqualTo(p1, tol))
    return new QxGePosition3dImpl(p0);
  // Same parameters, so the image of P(t) is the projection's point at t.
  auto* projected = new QxGeLineSeg3dImpl(p0, p1);
  projected->startParam_ = startParam_;
  projected->endParam_ = endParam_;
  return projected;
}

bool QxGeLineSeg3dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double length = dirVector_.length();
  const double slack = length == 0.0 ? 0.0 : tol.equalPoint / length;
  return startParam_ - slack <= param && param <= endParam_ + slack;
}

double QxGeLineSeg3dImpl::length(const QxGeTolerance&) const
{
  return dirVector_.length() * (endParam_ - startParam_);
}

double QxGeLineSeg3dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  return dirVector_.length() * (toParam - fromParam);
}

bool QxGeLineSeg3dImpl::isDegenerate(int& degenerateType, const QxGeTolerance& tol) const
{
  if (!startPoint().isEqualTo(endPoint(), tol))
    return false;
  degenerateType = kPosition3d;
  return true;
}

bool QxGeLineSeg3dImpl::hasStartPoint(QxGePoint3d& point) const
{
  point = startPoint();
  return true;
}

bool QxGeLineSeg3dImpl::hasEndPoint(QxGePoint3d& point) const
{
  point = endPoint();
  return true;
}

bool QxGeLineSeg3dImpl::isOn(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt3dImpl::isOn(point, tol))
    return false;
  const QxGePoint3d start = startPoint();
  const QxGePoint3d end = endPoint();
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  return (point - start).dotProduct(point - end) < 0.0;
}

void QxGeLineSeg3dImpl::getBisector(QxGePlane& plane) const
{
  plane.set(pointAtFraction(0.5), direction());
}

QxGePoint3d QxGeLineSeg3dImpl::evalPointAtFraction(double fraction) const
{
  return evalPoint(startParam_ + fraction * (endParam_ - startParam_));
}

QxGePoint3d QxGeLineSeg3dImpl::startPoint() const
{
  return startParam_ == 0.0 ? origin_ : evalPoint(startParam_);
}

QxGePoint3d QxGeLineSeg3dImpl::endPoint() const
{
  return endParam_ == 1.0 ? origin_ + dirVector_ : evalPoint(endParam_);
}

QxGeLineSeg3dImpl& QxGeLineSeg3dImpl::set(const QxGePoint3d& start, const QxGePoint3d& end)
{
  return set(start, end - start);
}

QxGeLineSeg3dImpl& QxGeLineSeg3dImpl::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  setOriginAndVector(point, vector);
  setInterval();
  return *this;
}

QxGeLineSeg3dImpl& QxGeLineSeg3dImpl::joinWith(const QxGeLineSeg3dImpl& other, const QxGeTolerance& tol)
{
  if (!isParallelTo(other, tol) || !endPoint().isEqualTo(other.startPoint(), tol))
    return *this;
  // Only an end beyond this end extends the segment; one that runs back
  // past the start would turn it around and drop this segment's points.
  const QxGePoint3d start = startPoint();
  const QxGePoint3d otherEnd = other.endPoint();
  if (!isOn(otherEnd, tol) && (otherEnd - start).dotProduct(endPoint() - start) > 0.0)
    set(start, otherEnd);
  return *this;
}

double QxGeLineSeg3dImpl::distanceTo(const QxGePoint3d& point) const
{
  const double s = dirVector_.dotProduct(dirVector_);
  if (s == 0.0)
    return point.distanceTo(origin_);  // the segment is one point
  const double t = (point - origin_).dotProduct(dirVector_) / s;
  if (t < startParam_)
    return point.distanceTo(startPoint());
  if (t > endParam_)
    return point.distanceTo(endPoint());
  return point.distanceTo(pointAt(t));
}

double QxGeLineSeg3dImpl::distanceToLineThrough(const QxGePoint3d& point) const
{
  constexpr double kZero = 1e-10;
  const QxGePoint3d start = startPoint();
  const QxGePoint3d end = endPoint();
  const double d = start.distanceTo(end);
  const double m = point.distanceTo(start);
  const double g = point.distanceTo(end);
  if (std::fabs(m) <= kZero || std::fabs(g) <= kZero || std::fabs(d) <= kZero || std::fabs(m + g - d) <= kZero)
    return 0.0;
  const double c = (d * d + m * m - g * g) / (2.0 * d * m);
  if (c >= 1.0 || c <= -1.0 || std::fabs(1.0 - c) <= kZero || std::fabs(c + 1.0) <= kZero)
    return 0.0;
  return std::sqrt(std::fabs(m * m * (1.0 - c * c)));
}

// Handle.

QxGeLineSeg3d::QxGeLineSeg3d() : QxGeLinearEnt3d(new QxGeLineSeg3dImpl()) {}

QxGeLineSeg3d::QxGeLineSeg3d(const QxGeLineSeg3d& source) : QxGeLinearEnt3d(source) {}

QxGeLineSeg3d::QxGeLineSeg3d(const QxGePoint3d& start, const QxGePoint3d& end)
    : QxGeLinearEnt3d(new QxGeLineSeg3dImpl(start, end))
{
}

QxGeLineSeg3d::QxGeLineSeg3d(const QxGePoint3d& point, const QxGeVector3d& vector)
    : QxGeLinearEnt3d(new QxGeLineSeg3dImpl(point, vector))
{
}

QxGeLineSeg3d& QxGeLineSeg3d::operator=(const QxGeLineSeg3d& source)
{
  if (type() == kLineSeg3d && source.type() == kLineSeg3d)
    static_cast<QxGeLineSeg3dImpl&>(*impl()) = source.segImpl();
  else
    QxGeLinearEnt3d::operator=(source);
  return *this;
}

QxGeLineSeg3d& QxGeLineSeg3d::set(const QxGePoint3d& start, const QxGePoint3d& end)
{
  static_cast<QxGeLineSeg3dImpl&>(*impl()).set(start, end);
  return *this;
}

QxGeLineSeg3d& QxGeLineSeg3d::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  static_cast<QxGeLineSeg3dImpl&>(*impl()).set(point, vector);
  return *this;
}

QxGePoint3d QxGeLineSeg3d::startPoint() const
{
  return segImpl().startPoint();
}

QxGePoint3d QxGeLineSeg3d::endPoint() const
{
  return segImpl().endPoint();
}

QxGePoint3d QxGeLineSeg3d::evalPointAtFraction(double fraction) const
{
  return segImpl().evalPointAtFraction(fraction);
}

void QxGeLineSeg3d::getBisector(QxGePlane& plane) const
{
  segImpl().getBisector(plane);
}

QxGeLineSeg3d& QxGeLineSeg3d::joinWith(const QxGeLineSeg3d& other, const QxGeTolerance& tol)
{
  qxGeRecordedJoin(*this, other, tol,
                   [&] { static_cast<QxGeLineSeg3dImpl&>(*impl()).joinWith(other.segImpl(), tol); });
  return *this;
}

double QxGeLineSeg3d::perpendicularDistanceTo(const QxGePoint3d& point) const
{
  return segImpl().distanceToLineThrough(point);
}
