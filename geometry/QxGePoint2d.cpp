#include "geometry/QxGeBasics.h"

double QxGePoint2d::distanceTo(const QxGePoint2d& p) const
{
  return (*this - p).length();
}

bool QxGePoint2d::isEqualTo(const QxGePoint2d& p, const QxGeTolerance& tol) const
{
  return distanceTo(p) <= tol.equalPoint;
}

QxGePoint2d operator*(const QxGeMatrix2d& m, const QxGePoint2d& p)
{
  const auto& e = m.entry;
  return {e[0][0] * p.x + e[0][1] * p.y + e[0][2], e[1][0] * p.x + e[1][1] * p.y + e[1][2]};
}
