#include "geometry/QxGeLineSeg2d.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"

QxGeLineSeg2dImpl::QxGeLineSeg2dImpl(const QxGePoint2d& start, const QxGePoint2d& end)
    : QxGeLinearEnt2dImpl(start, end - start)
{
}

bool QxGeLineSeg2dImpl::isKindOf(int kind) const
{
  return kind == kLineSeg2d || QxGeLinearEnt2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeLineSeg2dImpl::copy() const
{
  return new QxGeLineSeg2dImpl(*this);
}

bool QxGeLineSeg2dImpl::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt2dImpl::isEqualTo(other, tol))
    return false;
  const auto& segment = static_cast<const QxGeLineSeg2dImpl&>(other);
  return startParam_ == segment.startParam_ && endParam_ == segment.endParam_;
}

void QxGeLineSeg2dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set(startParam_, endParam_);
}

QxGeCurve2dImpl& QxGeLineSeg2dImpl::reverseParam()
{
  origin_ = origin_ + (startParam_ + endParam_) * dirVector_;
  dirVector_ = -dirVector_;
  return *this;
}

bool QxGeLineSeg2dImpl::setInterval(const QxGeInterval& interval)
{
  startParam_ = interval.lowerBound();
  endParam_ = interval.upperBound();
  return true;
}

QxGeCurve2dImpl& QxGeLineSeg2dImpl::setInterval()
{
  startParam_ = 0.0;
  endParam_ = 1.0;
  return *this;
}

bool QxGeLineSeg2dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double length = dirVector_.length();
  const double slack = length == 0.0 ? 0.0 : tol.equalPoint / length;
  return startParam_ - slack <= param && param <= endParam_ + slack;
}

double QxGeLineSeg2dImpl::length(const QxGeTolerance&) const
{
  return dirVector_.length() * (endParam_ - startParam_);
}

double QxGeLineSeg2dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  return dirVector_.length() * (toParam - fromParam);
}

bool QxGeLineSeg2dImpl::isDegenerate(int& degenerateType, const QxGeTolerance& tol) const
{
  if (!startPoint().isEqualTo(endPoint(), tol))
    return false;
  degenerateType = kPosition2d;
  return true;
}

bool QxGeLineSeg2dImpl::hasStartPoint(QxGePoint2d& point) const
{
  point = startPoint();
  return true;
}

bool QxGeLineSeg2dImpl::hasEndPoint(QxGePoint2d& point) const
{
  point = endPoint();
  return true;
}

void QxGeLineSeg2dImpl::convertTo3d(QxGeCurve3dImpl& target) const
{
  if (target.type() != kLineSeg3d)
    throw QxError(eNotThatKindOfClass);
  auto& segment = static_cast<QxGeLineSeg3dImpl&>(target);
  segment.set(QxGePoint3d{origin_.x, origin_.y, 0.0}, QxGeVector3d{dirVector_.x, dirVector_.y, 0.0});
  QxGeInterval range;
  getInterval(range);
  segment.setInterval(range);
}

QxGeCurve3dImpl* QxGeLineSeg2dImpl::asCurve3d() const
{
  auto* segment = new QxGeLineSeg3dImpl();
  convertTo3d(*segment);
  return segment;
}

bool QxGeLineSeg2dImpl::isOn(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt2dImpl::isOn(point, tol))
    return false;
  const QxGePoint2d start = startPoint();
  const QxGePoint2d end = endPoint();
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  const QxGeVector2d a = point - start;
  const QxGeVector2d b = point - end;
  return a.x * b.x + a.y * b.y < 0.0;
}

QxGeLineSeg2dImpl& QxGeLineSeg2dImpl::set(const QxGePoint2d& start, const QxGePoint2d& end)
{
  return set(start, end - start);
}

QxGeLineSeg2dImpl& QxGeLineSeg2dImpl::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  setOriginAndVector(point, vector);
  setInterval();
  return *this;
}

void QxGeLineSeg2dImpl::getBisector(QxGeLine2dImpl& line) const
{
  const QxGeVector2d u = direction();
  line.set(pointAtFraction(0.5), QxGeVector2d{-u.y, u.x});
}

QxGePoint2d QxGeLineSeg2dImpl::evalPointAtFraction(double fraction) const
{
  return pointAt(startParam_ + fraction * (endParam_ - startParam_));
}

QxGePoint2d QxGeLineSeg2dImpl::startPoint() const
{
  return startParam_ == 0.0 ? origin_ : evalPoint(startParam_);
}

QxGePoint2d QxGeLineSeg2dImpl::endPoint() const
{
  return endParam_ == 1.0 ? origin_ + dirVector_ : evalPoint(endParam_);
}

// Handle.

QxGeLineSeg2d::QxGeLineSeg2d() : QxGeLinearEnt2d(new QxGeLineSeg2dImpl()) {}

QxGeLineSeg2d::QxGeLineSeg2d(const QxGeLineSeg2d& source) : QxGeLinearEnt2d(source) {}

QxGeLineSeg2d::QxGeLineSeg2d(const QxGePoint2d& start, const QxGePoint2d& end)
    : QxGeLinearEnt2d(new QxGeLineSeg2dImpl(start, end))
{
}

QxGeLineSeg2d::QxGeLineSeg2d(const QxGePoint2d& point, const QxGeVector2d& vector)
    : QxGeLinearEnt2d(new QxGeLineSeg2dImpl(point, vector))
{
}

QxGeLineSeg2d& QxGeLineSeg2d::operator=(const QxGeLineSeg2d& source)
{
  if (type() == kLineSeg2d && source.type() == kLineSeg2d)
    static_cast<QxGeLineSeg2dImpl&>(*impl()) = source.segImpl();
  else
    QxGeLinearEnt2d::operator=(source);
  return *this;
}

QxGeLineSeg2d& QxGeLineSeg2d::set(const QxGePoint2d& start, const QxGePoint2d& end)
{
  static_cast<QxGeLineSeg2dImpl&>(*impl()).set(start, end);
  return *this;
}

QxGeLineSeg2d& QxGeLineSeg2d::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  static_cast<QxGeLineSeg2dImpl&>(*impl()).set(point, vector);
  return *this;
}

QxGePoint2d QxGeLineSeg2d::startPoint() const
{
  return segImpl().startPoint();
}

QxGePoint2d QxGeLineSeg2d::endPoint() const
{
  return segImpl().endPoint();
}

QxGePoint2d QxGeLineSeg2d::evalPointAtFraction(double fraction) const
{
  return segImpl().evalPointAtFraction(fraction);
}

void QxGeLineSeg2d::getBisector(QxGeLine2d& line) const
{
  segImpl().getBisector(static_cast<QxGeLine2dImpl&>(*line.impl()));
}
