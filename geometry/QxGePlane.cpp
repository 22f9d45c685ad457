#include "geometry/QxGePlane.h"

bool QxGePlaneImpl::isKindOf(int kind) const
{
  return kind == kPlane || kind == kPlanarEnt || kind == kSurface || kind == kEntity3d;
}

QxGePlane::QxGePlane() : QxGeEntity3d(qxGeXYPlane.impl()->copy()) {}

QxGePlane::QxGePlane(const QxGePoint3d& origin, const QxGeVector3d& axis1, const QxGeVector3d& axis2)
    : QxGeEntity3d(new QxGePlaneImpl(origin, axis1, axis2))
{
}

void QxGePlane::getCoordSystem(QxGePoint3d& origin, QxGeVector3d& axis1, QxGeVector3d& axis2) const
{
  const QxGePlaneImpl& p = planeImpl();
  origin = p.origin();
  axis1 = p.axis1();
  axis2 = p.axis2();
}

