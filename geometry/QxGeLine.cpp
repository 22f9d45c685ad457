#include "geometry/QxGeLine.h"

bool QxGeLine3dImpl::isKindOf(int kind) const
{
  return kind == kLine3d || kind == kLinearEnt3d || kind == kCurve3d || kind == kEntity3d;
}

QxGeLine3d::QxGeLine3d() : QxGeEntity3d(new QxGeLine3dImpl()) {}

QxGeLine3d::QxGeLine3d(const QxGePoint3d& point, const QxGeVector3d& direction)
    : QxGeEntity3d(new QxGeLine3dImpl(point, direction))
{
}

bool QxGeLine2dImpl::isKindOf(int kind) const
{
  return kind == kLine2d || kind == kLinearEnt2d || kind == kCurve2d || kind == kEntity2d;
}

QxGeLine2d::QxGeLine2d() : QxGeEntity2d(new QxGeLine2dImpl()) {}

QxGeLine2d::QxGeLine2d(const QxGePoint2d& point, const QxGeVector2d& direction)
    : QxGeEntity2d(new QxGeLine2dImpl(point, direction))
{
}
