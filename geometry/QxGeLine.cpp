#include "geometry/QxGeLine.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePosition3d.h"

// 3D line.

QxGeLine3dImpl::QxGeLine3dImpl(const QxGePoint3d& point1, const QxGePoint3d& point2)
    : QxGeLinearEnt3dImpl(point1, point2 - point1)
{
}

bool QxGeLine3dImpl::isKindOf(int kind) const
{
  return kind == kLine3d || QxGeLinearEnt3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeLine3dImpl::copy() const
{
  return new QxGeLine3dImpl(*this);
}

void QxGeLine3dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set();
}

QxGeEntity3dImpl* QxGeLine3dImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                          const QxGeTolerance& tol) const
{
  const QxGePoint3d p0 = origin_.project(plane, projDir);
  const QxGePoint3d p1 = (origin_ + dirVector_).project(plane, projDir);
  if (p0.isEqualTo(p1, tol))
    return new QxGePosition3dImpl(p0);
  return new QxGeLine3dImpl(p0, p1);
}

bool QxGeLine3dImpl::isOnParam(double, const QxGeTolerance&) const
{
  return true;
}

bool QxGeLine3dImpl::hasStartPoint(QxGePoint3d&) const
{
  return false;
}

bool QxGeLine3dImpl::hasEndPoint(QxGePoint3d&) const
{
  return false;
}

QxGeLine3dImpl& QxGeLine3dImpl::set(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  return set(point1, point2 - point1);
}

QxGeLine3dImpl& QxGeLine3dImpl::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  setOriginAndVector(point, vector);
  return *this;
}

QxGeLine3d::QxGeLine3d() : QxGeLinearEnt3d(new QxGeLine3dImpl()) {}

QxGeLine3d::QxGeLine3d(const QxGeLine3d& source) : QxGeLinearEnt3d(source) {}

QxGeLine3d::QxGeLine3d(const QxGePoint3d& point, const QxGeVector3d& vector)
    : QxGeLinearEnt3d(new QxGeLine3dImpl(point, vector))
{
}

QxGeLine3d::QxGeLine3d(const QxGePoint3d& point1, const QxGePoint3d& point2)
    : QxGeLinearEnt3d(new QxGeLine3dImpl(point1, point2))
{
}

QxGeLine3d& QxGeLine3d::operator=(const QxGeLine3d& source)
{
  if (type() == kLine3d && source.type() == kLine3d)
    static_cast<QxGeLine3dImpl&>(*impl()) = static_cast<const QxGeLine3dImpl&>(*source.impl());
  else
    QxGeLinearEnt3d::operator=(source);
  return *this;
}

QxGeLine3d& QxGeLine3d::set(const QxGePoint3d& point, const QxGeVector3d& vector)
{
  static_cast<QxGeLine3dImpl&>(*impl()).set(point, vector);
  return *this;
}

QxGeLine3d& QxGeLine3d::set(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  static_cast<QxGeLine3dImpl&>(*impl()).set(point1, point2);
  return *this;
}

// 2D line.

QxGeLine2dImpl::QxGeLine2dImpl(const QxGePoint2d& point1, const QxGePoint2d& point2)
    : QxGeLinearEnt2dImpl(point1, point2 - point1)
{
}

bool QxGeLine2dImpl::isKindOf(int kind) const
{
  return kind == kLine2d || QxGeLinearEnt2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeLine2dImpl::copy() const
{
  return new QxGeLine2dImpl(*this);
}

void QxGeLine2dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set();
}

bool QxGeLine2dImpl::isOnParam(double, const QxGeTolerance&) const
{
  return true;
}

bool QxGeLine2dImpl::hasStartPoint(QxGePoint2d&) const
{
  return false;
}

bool QxGeLine2dImpl::hasEndPoint(QxGePoint2d&) const
{
  return false;
}

QxGeLine2dImpl& QxGeLine2dImpl::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  setOriginAndVector(point, vector);
  return *this;
}

QxGeLine2dImpl& QxGeLine2dImpl::set(const QxGePoint2d& point1, const QxGePoint2d& point2)
{
  return set(point1, point2 - point1);
}

QxGeLine2d::QxGeLine2d() : QxGeLinearEnt2d(new QxGeLine2dImpl()) {}

QxGeLine2d::QxGeLine2d(const QxGeLine2d& source) : QxGeLinearEnt2d(source) {}

QxGeLine2d::QxGeLine2d(const QxGePoint2d& point, const QxGeVector2d& vector)
    : QxGeLinearEnt2d(new QxGeLine2dImpl(point, vector))
{
}

QxGeLine2d::QxGeLine2d(const QxGePoint2d& point1, const QxGePoint2d& point2)
    : QxGeLinearEnt2d(new QxGeLine2dImpl(point1, point2))
{
}

QxGeLine2d& QxGeLine2d::operator=(const QxGeLine2d& source)
{
  if (type() == kLine2d && source.type() == kLine2d)
    static_cast<QxGeLine2dImpl&>(*impl()) = static_cast<const QxGeLine2dImpl&>(*source.impl());
  else
    QxGeLinearEnt2d::operator=(source);
  return *this;
}

QxGeLine2d& QxGeLine2d::set(const QxGePoint2d& point, const QxGeVector2d& vector)
{
  static_cast<QxGeLine2dImpl&>(*impl()).set(point, vector);
  return *this;
}

QxGeLine2d& QxGeLine2d::set(const QxGePoint2d& point1, const QxGePoint2d& point2)
{
  static_cast<QxGeLine2dImpl&>(*impl()).set(point1, point2);
  return *this;
}
