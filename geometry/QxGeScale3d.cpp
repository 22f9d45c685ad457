#include "geometry/QxGeScale3d.h"
#include "geometry/QxGeContext.h"

#include <cmath>

QxGeScale3d QxGeScale3d::inverse() const
{
  if (sx == 0.0 || sy == 0.0 || sz == 0.0) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  return {1.0 / sx, 1.0 / sy, 1.0 / sz};
}

QxGeScale3d& QxGeScale3d::invert()
{
  return *this = inverse();
}

bool QxGeScale3d::isProportional(const QxGeTolerance& tol) const
{
  const double t = tol.equalVector;
  return std::fabs(std::fabs(sx) - std::fabs(sy)) <= t && std::fabs(std::fabs(sy) - std::fabs(sz)) <= t;
}

QxGeMatrix3d& QxGeScale3d::getMatrix(QxGeMatrix3d& result) const
{
  const double factors[3] = {sx, sy, sz};
  return result = QxGeMatrix3d::scaling(factors, qxGeOrigin);
}

QxGeMatrix3d& QxGeScale3d::toMatrix(QxGeMatrix3d& result) const
{
  const double factors[3] = {sx, sy, sz};
  return result.setToScaling(factors, qxGeOrigin);
}

QxGeScale3d& QxGeScale3d::extractScale(const QxGeMatrix3d& m)
{
  QxGePoint3d origin;
  QxGeVector3d x, y, z;
  return takeLengths(m, origin, x, y, z, false);
}

QxGeScale3d& QxGeScale3d::removeScale(QxGeMatrix3d& m, bool negateX)
{
  QxGePoint3d origin;
  QxGeVector3d x, y, z;
  takeLengths(m, origin, x, y, z, negateX);
  if (sx == 0.0 || sy == 0.0 || sz == 0.0) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  m.setCoordSystem(origin, x / sx, y / sy, z / sz);
  return *this;
}

QxGeScale3d& QxGeScale3d::takeLengths(const QxGeMatrix3d& m, QxGePoint3d& origin, QxGeVector3d& x,
                                      QxGeVector3d& y, QxGeVector3d& z, bool negateX)
{
  m.getCoordSystem(origin, x, y, z);
  *this = {x.length(), y.length(), z.length()};
  if (m.det() <= 0.0) {
    double& mirrored = negateX ? sx : sz;
    mirrored = -mirrored;
  }
  return *this;
}
