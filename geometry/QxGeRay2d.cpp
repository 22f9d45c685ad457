#include "geometry/QxGeRay2d.h"

#include "geometry/QxGeInterval.h"

bool QxGeRay2dImpl::isKindOf(int kind) const
{
  return kind == kRay2d || QxGeLinearEnt2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeRay2dImpl::copy() const
{
  return new QxGeRay2dImpl(*this);
}

bool QxGeRay2dImpl::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  return QxGeLinearEnt2dImpl::isEqualTo(other, tol) && reversed_ == static_cast<const QxGeRay2dImpl&>(other).reversed_;
}

void QxGeRay2dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set();
  if (reversed_)
    interval.setUpper(0.0);
  else
    interval.setLower(0.0);
}

QxGeCurve2dImpl& QxGeRay2dImpl::reverseParam()
{
  QxGeLinearEnt2dImpl::reverseParam();
  reversed_ = !reversed_;
  return *this;
}

bool QxGeRay2dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double length = dirVector_.length();
  const double slack = length == 0.0 ? 0.0 : tol.equalPoint / length;
  return reversed_ ? param <= slack : param >= -slack;
}

bool QxGeRay2dImpl::hasStartPoint(QxGePoint2d& point) const
{
  if (reversed_)
    return false;
  point = origin_;
  return true;
}

bool QxGeRay2dImpl::hasEndPoint(QxGePoint2d& point) const
{
  if (!reversed_)
    return false;
  point = origin_;
  return true;
}

bool QxGeRay2dImpl::isOn(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt2dImpl::isOn(point, tol))
    return false;
  if (point.isEqualTo(origin_, tol))
    return true;
  const double along = (point - origin_).dotProduct(dirVector_);
  return reversed_ ? along < 0.0 : along > 0.0;
}

QxGeRay2dImpl& QxGeRay2dImpl::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  setOriginAndVector(point, vector);
  reversed_ = false;
  return *this;
}

QxGeRay2d::QxGeRay2d() : QxGeLinearEnt2d(new QxGeRay2dImpl()) {}

QxGeRay2d::QxGeRay2d(const QxGeRay2d& source) : QxGeLinearEnt2d(source) {}

QxGeRay2d::QxGeRay2d(const QxGePoint2d& point, const QxGeVector2d& vector)
    : QxGeLinearEnt2d(new QxGeRay2dImpl(point, vector))
{
}

QxGeRay2d& QxGeRay2d::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  static_cast<QxGeRay2dImpl&>(*impl()).set(point, vector);
  return *this;
}
