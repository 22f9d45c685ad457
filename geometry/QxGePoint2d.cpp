#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

#include <cmath>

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

QxGePoint2d& QxGePoint2d::transformBy(const QxGeMatrix2d& m)
{
  return *this = m * *this;
}

QxGePoint2d& QxGePoint2d::rotateBy(double angle, const QxGePoint2d& c)
{
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  const double dx = x - c.x, dy = y - c.y;
  return *this = {dx * cs - dy * sn + c.x, dx * sn + dy * cs + c.y};
}

QxGePoint2d& QxGePoint2d::mirror(const QxGeLine2d& line)
{
  if (!(line.direction().length() > 1e-300)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  // The foot of the perpendicular from this point.
  QxGeLine2d perpendicular;
  line.getPerpLine(*this, perpendicular);
  QxGePoint2d foot;
  line.intersectWith(perpendicular, foot);
  return *this += (foot - *this) * 2.0;
}
