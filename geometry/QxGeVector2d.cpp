#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"

#include <cmath>

double QxGeVector2d::length() const
{
  const double s = lengthSqrd();
  return s <= 1e300 ? std::sqrt(s) : qxGeScaledLength2d(x, y);
}

double QxGeVector2d::angle() const
{
  const double a = std::atan2(y, x);
  return a < 0.0 ? a + 6.283185307179586 : a;
}

double QxGeVector2d::angleTo(const QxGeVector2d& v) const
{
  QxGeVector2d u = *this, w = v;
  const double lu = u.normalizeGetLength(1e-300);
  const double lw = w.normalizeGetLength(1e-300);
  if (std::fabs(lu) <= 1e-10 || std::fabs(lw) <= 1e-10)
    return 0.0;
  return std::atan2(std::fabs(w.y * u.x - w.x * u.y), w.y * u.y + w.x * u.x);
}

bool QxGeVector2d::isZeroLength(const QxGeTolerance& tol) const
{
  return lengthSqrd() <= tol.equalVector * tol.equalVector;
}

bool QxGeVector2d::isEqualTo(const QxGeVector2d& v, const QxGeTolerance& tol) const
{
  return (*this - v).length() <= tol.equalVector;
}

bool QxGeVector2d::isCodirectionalTo(const QxGeVector2d& v, const QxGeTolerance& tol) const
{
  const QxGeVector2d w = v.normal(tol);
  const QxGeVector2d u = normal(tol);
  return (u - w).length() <= tol.equalVector;
}

bool QxGeVector2d::isParallelTo(const QxGeVector2d& v, const QxGeTolerance& tol) const
{
  if (isZeroLength(tol) && v.isZeroLength(tol))
    return true;
  const QxGeVector2d u = normal(tol);
  const QxGeVector2d w = v.normal(tol);
  return (u - w).length() <= tol.equalVector || (u + w).length() <= tol.equalVector;
}

bool QxGeVector2d::isParallelTo(const QxGeVector2d& v, const QxGeTolerance& tol, int& status) const
{
  if (isZeroLength(tol)) {
    status = 1;
    return false;
  }
  if (v.isZeroLength(tol)) {
    status = 2;
    return false;
  }
  status = 0;
  return isParallelTo(v, tol);
}

bool QxGeVector2d::isPerpendicularTo(const QxGeVector2d& v, const QxGeTolerance& tol) const
{
  return std::fabs(dotProduct(v)) <= tol.equalVector;
}

QxGeVector2d QxGeVector2d::normal(const QxGeTolerance& tol) const
{
  QxGeVector2d r = *this;
  return r.normalize(tol);
}

QxGeVector2d& QxGeVector2d::normalize(const QxGeTolerance& tol)
{
  int status = 0;
  normalizeWithStatus(tol, status);
  if (status != 0)
    qxGeErrorFunc(eInvalidInput);
  return *this;
}

QxGeVector2d& QxGeVector2d::normalizeWithStatus(const QxGeTolerance& tol, int& status)
{
  const double len = length();
  if (len > tol.equalVector) {
    *this /= len;
    status = 0;
  } else {
    status = 1;
  }
  return *this;
}

double QxGeVector2d::normalizeGetLength(double minLength)
{
  const double len = length();
  if (!(minLength < len))
    return 0.0;
  *this /= len;
  return len;
}

QxGeVector2d& QxGeVector2d::rotateBy(double angle)
{
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return *this = {x * c - y * s, x * s + y * c};
}

QxGeVector2d operator*(const QxGeMatrix2d& m, const QxGeVector2d& v)
{
  const auto& e = m.entry;
  return {e[0][0] * v.x + e[0][1] * v.y, e[1][0] * v.x + e[1][1] * v.y};
}
