#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGePlane.h"

#include <cmath>

double QxGePoint3d::distanceTo(const QxGePoint3d& p) const
{
  return (*this - p).length();
}

bool QxGePoint3d::isEqualTo(const QxGePoint3d& p, const QxGeTolerance& tol) const
{
  return distanceTo(p) <= tol.equalPoint;
}

QxGePoint3d& QxGePoint3d::transformBy(const QxGeMatrix3d& m)
{
  return setToProduct(m, *this);
}

QxGePoint3d& QxGePoint3d::setToProduct(const QxGeMatrix3d& m, const QxGePoint3d& p)
{
  const auto& e = m.entry;
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = e[i][0] * p.x + e[i][1] * p.y + e[i][2] * p.z + e[i][3];
  if (r[3] == 1.0)
    return *this = {r[0], r[1], r[2]};
  if (r[3] == 0.0) {
    // A perspective that sends the point to infinity.
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  return *this = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

QxGePoint3d& QxGePoint3d::rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center)
{
  return transformBy(QxGeMatrix3d::rotation(angle, axis, center));
}

QxGePoint3d& QxGePoint3d::scaleBy(double factor, const QxGePoint3d& center)
{
  return *this = center + (*this - center) * factor;
}

QxGePoint3d QxGePoint3d::orthoProject(const QxGePlane& plane) const
{
  return plane.closestPointTo(*this, qxGeDefaultTol);
}

QxGePoint2d QxGePoint3d::convert2d(const QxGePlanarEnt& plane) const
{
  QxGePoint3d origin;
  QxGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  const QxGeVector3d d = *this - origin;
  return {d.dotProduct(u), d.dotProduct(v)};
}

QxGePoint3d QxGePoint3d::project(const QxGePlane& plane, const QxGeVector3d& direction) const
{
  const QxGeVector3d n = plane.normal();
  if (n.isPerpendicularTo(direction))
    qxGeErrorFunc(eInvalidAxis);
  bool inPlane = false;
  QxGePoint3d result;
  if (!qxGeIntersectLinePlane(plane.pointOnPlane(), n, *this, direction, inPlane, result))
    return QxGePoint3d();
  return result;
}

QxGePoint3d QxGePoint3d::projectThroughOrigin(const QxGeVector3d& normal, const QxGeVector3d& direction) const
{
  bool inPlane = false;
  QxGePoint3d result;
  if (!qxGeIntersectLinePlane(qxGeOrigin, normal, *this, direction, inPlane, result)) {
    qxGeErrorFunc(eInvalidAxis);
    return QxGePoint3d();
  }
  return result;
}

QxGePoint3d operator*(const QxGeMatrix3d& m, const QxGePoint3d& p)
{
  return QxGePoint3d().setToProduct(m, p);
}

bool qxGeIntersectLinePlane(const QxGePoint3d& planePoint, const QxGeVector3d& planeNormal,
                            const QxGePoint3d& linePoint, const QxGeVector3d& lineDirection, bool& inPlane,
                            QxGePoint3d& result, const QxGeTolerance& tol)
{
  const double b = lineDirection.dotProduct(planeNormal);
  const double c = (planePoint - linePoint).dotProduct(planeNormal);
  if (std::fabs(b) < tol.equalVector) {
    inPlane = std::fabs(c) <= tol.equalPoint;
    return false;
  }
  inPlane = false;
  result = linePoint + lineDirection * (c / b);
  return true;
}
