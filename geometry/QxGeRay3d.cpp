#include "geometry/QxGeRay3d.h"

#include "geometry/QxGeInterval.h"

bool QxGeRay3dImpl::isKindOf(int kind) const
{
  return kind == kRay3d || QxGeLinearEnt3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeRay3dImpl::copy() const
{
  return new QxGeRay3dImpl(*this);
}

bool QxGeRay3dImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  return QxGeLinearEnt3dImpl::isEqualTo(other, tol) && reversed_ == static_cast<const QxGeRay3dImpl&>(other).reversed_;
}

void QxGeRay3dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set();
  if (reversed_)
    interval.setUpper(0.0);
  else
    interval.setLower(0.0);
}

QxGeCurve3dImpl& QxGeRay3dImpl::reverseParam()
{
  QxGeLinearEnt3dImpl::reverseParam();
  reversed_ = !reversed_;
  return *this;
}

bool QxGeRay3dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double length = dirVector_.length();
  const double slack = length == 0.0 ? 0.0 : tol.equalPoint / length;
  return reversed_ ? param <= slack : param >= -slack;
}

bool QxGeRay3dImpl::hasStartPoint(QxGePoint3d& point) const
{
  if (reversed_)
    return false;
  point = origin_;
  return true;
}

bool QxGeRay3dImpl::hasEndPoint(QxGePoint3d& point) const
{
  if (!reversed_)
    return false;
  point = origin_;
  return true;
}

bool QxGeRay3dImpl::isOn(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  if (!QxGeLinearEnt3dImpl::isOn(point, tol))
    return false;
  if (point.isEqualTo(origin_, tol))
    return true;
  const double along = (point - origin_).dotProduct(dirVector_);
  return reversed_ ? along < 0.0 : along > 0.0;
}

QxGeRay3dImpl& QxGeRay3dImpl::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  setOriginAndVector(point, vector);
  reversed_ = false;
  return *this;
}

QxGeRay3d::QxGeRay3d() : QxGeLinearEnt3d(new QxGeRay3dImpl()) {}

QxGeRay3d::QxGeRay3d(const QxGeRay3d& source) : QxGeLinearEnt3d(source) {}

QxGeRay3d::QxGeRay3d(const QxGePoint3d& point, const QxGeVector3d& vector)
    : QxGeLinearEnt3d(new QxGeRay3dImpl(point, vector))
{
}

QxGeRay3d& QxGeRay3d::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  static_cast<QxGeRay3dImpl&>(*impl()).set(point, vector);
  return *this;
}
