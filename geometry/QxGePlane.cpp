#include "geometry/QxGePlane.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

#include <cmath>

namespace {

// The unit normal of the plane through `point` with direction `normal`
// and its two unit axes; all three stay zero for a normal not longer than
// the point tolerance.
void frameOfNormal(const QxGeVector3d& normal, QxGeVector3d& unitNormal, QxGeVector3d& uAxis, QxGeVector3d& vAxis)
{
  unitNormal = normal;
  if (unitNormal.normalizeGetLength(qxGeDefaultTol.equalPoint) == 0.0) {
    uAxis = vAxis = qxGeZeroVector;
    return;
  }
  uAxis = unitNormal.perpVector();
  uAxis.normalizeGetLength(1e-300);
  vAxis = normal.crossProduct(uAxis);
  vAxis.normalizeGetLength(1e-300);
}

} // namespace

QxGeVector3d QxGePlaneImpl::scaledToUnit(const QxGeVector3d& v)
{
  QxGeVector3d unit = v;
  unit.normalizeGetLength(1e-10);
  return unit;
}

QxGePlaneImpl::QxGePlaneImpl(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint)
{
  set(uPoint, origin, vPoint);
}

QxGePlaneImpl::QxGePlaneImpl(const QxGePoint3d& point, const QxGeVector3d& normal) { set(point, normal); }

bool QxGePlaneImpl::isKindOf(int kind) const { return kind == kPlane || QxGePlanarEntImpl::isKindOf(kind); }

QxGeEntity3dImpl* QxGePlaneImpl::copy() const { return new QxGePlaneImpl(*this); }

bool QxGePlaneImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  return QxGePlanarEntImpl::isEqualTo(other, tol);
}

QxGePlaneImpl& QxGePlaneImpl::set(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint)
{
  return set(origin, uPoint - origin, vPoint - origin);
}

QxGePlaneImpl& QxGePlaneImpl::set(const QxGePoint3d& point, const QxGeVector3d& normal)
{
  QxGeVector3d unitNormal, uAxis, vAxis;
  frameOfNormal(normal, unitNormal, uAxis, vAxis);
  setFrame(point, uAxis, vAxis, unitNormal);
  return *this;
}

QxGePlaneImpl& QxGePlaneImpl::set(double a, double b, double c, double d)
{
  // The point of a x + b y + c z + d = 0 nearest to the world origin, so
  // that the coefficients read back describe the same plane.
  const QxGeVector3d n{a, b, c};
  const double squared = n.lengthSqrd();
  const QxGePoint3d origin = squared > 0.0 ? qxGeOrigin + n * (-d / squared) : qxGeOrigin;
  QxGeVector3d unitNormal, uAxis, vAxis;
  frameOfNormal(n, unitNormal, uAxis, vAxis);
  setFrame(origin, uAxis, vAxis, unitNormal);
  return *this;
}

bool QxGePlaneImpl::intersectWith(const QxGePlaneImpl& other, QxGeLine3d& line, const QxGeTolerance& tol) const
{
  QxGeVector3d direction = normal().crossProduct(other.normal());
  if (normal().isParallelTo(other.normal(), tol) || direction.normalizeGetLength(1e-300) == 0.0)
    return false;
  QxGePoint3d onOther;
  const QxGePoint3d point = closestPointTo(other, onOther, tol);
  line.set(point, direction);
  return true;
}

// The handle.

QxGePlane::QxGePlane() : QxGePlanarEnt(new QxGePlaneImpl(qxGeXYPlane.planeImpl())) {}

QxGePlane::QxGePlane(const QxGePlane& source) : QxGePlanarEnt(source) {}

QxGePlane::QxGePlane(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint)
    : QxGePlanarEnt(new QxGePlaneImpl(uPoint, origin, vPoint))
{
}

QxGePlane::QxGePlane(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis)
    : QxGePlanarEnt(new QxGePlaneImpl(origin, uAxis, vAxis))
{
}

QxGePlane::QxGePlane(const QxGePoint3d& point, const QxGeVector3d& normal)
    : QxGePlanarEnt(new QxGePlaneImpl(point, normal))
{
}

QxGePlane& QxGePlane::operator=(const QxGePlane& source)
{
  if (type() == kPlane && source.type() == kPlane)
    planeImpl() = source.planeImpl();
  else
    QxGePlanarEnt::operator=(source);
  return *this;
}

QxGePlane& QxGePlane::set(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint)
{
  planeImpl().set(uPoint, origin, vPoint);
  return *this;
}

QxGePlane& QxGePlane::set(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis)
{
  planeImpl().set(origin, uAxis, vAxis);
  return *this;
}

QxGePlane& QxGePlane::set(const QxGePoint3d& point, const QxGeVector3d& normal)
{
  planeImpl().set(point, normal);
  return *this;
}

double QxGePlane::signedDistanceTo(const QxGePoint3d& point) const { return planeImpl().signedDistanceTo(point); }

bool QxGePlane::intersectWith(const QxGePlane& other, QxGeLine3d& line, const QxGeTolerance& tol) const
{
  return planeImpl().intersectWith(other.planeImpl(), line, tol);
}
