#include "geometry/QxGePosition3d.h"

bool QxGePosition3dImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  return other.type() == type() && point_.isEqualTo(static_cast<const QxGePosition3dImpl&>(other).point_, tol);
}

QxGeEntity3dImpl& QxGePosition3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  point_.transformBy(matrix);
  return *this;
}

bool QxGePosition3dImpl::isOn(const QxGeEntity3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return point_.isEqualTo(point, tol);
}

QxGePosition3dImpl& QxGePosition3dImpl::set(const QxGePoint3d& point)
{
  point_ = point;
  return *this;
}

QxGePosition3d::QxGePosition3d() : QxGePointEnt3d(new QxGePosition3dImpl()) {}

QxGePosition3d::QxGePosition3d(const QxGePoint3d& point) : QxGePointEnt3d(new QxGePosition3dImpl(point)) {}

QxGePosition3d& QxGePosition3d::set(const QxGePoint3d& point)
{
  static_cast<QxGePosition3dImpl&>(*impl()).set(point);
  return *this;
}
