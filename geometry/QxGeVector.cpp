#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGePlanarEnt.h"

#include <cmath>

namespace {

// The threshold below which a vector counts as zero for angles.
constexpr double kZeroAngleLength = 1e-10;

bool sameComponents(const QxGeVector3d& a, const QxGeVector3d& b, double t)
{
  return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

// The direction test shared by the parallel and codirectional forms.
bool sameDirection(const QxGeVector3d& u, const QxGeVector3d& v, const QxGeTolerance& tol, bool allowOpposite,
                   int& status)
{
  const double t = tol.equalVector;
  const double lu = u.length();
  const double lv = v.length();
  if (lu <= t) {
    status = 1;
    return lv <= t;
  }
  if (lv <= t) {
    status = 2;
    return false;
  }
  status = 0;
  const QxGeVector3d a = u / lu;
  const QxGeVector3d b = v / lv;
  return sameComponents(a, b, t) || (allowOpposite && sameComponents(a, -b, t));
}

// The normalising steps both dimensions share.
template <class V>
V& normalizeWithStatusOf(V& v, const QxGeTolerance& tol, int& status)
{
  const double len = v.length();
  if (len > tol.equalVector) {
    v /= len;
    status = 0;
  } else {
    status = 1;
  }
  return v;
}

template <class V>
V& normalizeOf(V& v, const QxGeTolerance& tol)
{
  int status = 0;
  normalizeWithStatusOf(v, tol, status);
  if (status != 0)
    qxGeErrorFunc(eInvalidInput);
  return v;
}

template <class V>
double normalizeGetLengthOf(V& v, double minLength)
{
  const double len = v.length();
  if (!(minLength < len))
    return 0.0;
  v /= len;
  return len;
}

} // namespace

double QxGeVector3d::length() const
{
  const double s = lengthSqrd();
  return s <= 1e300 ? std::sqrt(s) : qxGeScaledLength3d(x, y, z);
}

int QxGeVector3d::largestElement() const
{
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax > ay && ax > az)
    return 0;
  return ay > az ? 1 : 2;
}

bool QxGeVector3d::isEqualTo(const QxGeVector3d& v, const QxGeTolerance& tol) const
{
  return sameComponents(*this, v, tol.equalVector);
}

bool QxGeVector3d::isZeroLength(const QxGeTolerance& tol) const
{
  return lengthSqrd() <= tol.equalVector * tol.equalVector;
}

bool QxGeVector3d::isParallelTo(const QxGeVector3d& v, const QxGeTolerance& tol) const
{
  int status = 0;
  return sameDirection(*this, v, tol, true, status);
}

bool QxGeVector3d::isParallelTo(const QxGeVector3d& v, const QxGeTolerance& tol, int& status) const
{
  return sameDirection(*this, v, tol, true, status);
}

bool QxGeVector3d::isCodirectionalTo(const QxGeVector3d& v, const QxGeTolerance& tol) const
{
  int status = 0;
  return sameDirection(*this, v, tol, false, status);
}

bool QxGeVector3d::isCodirectionalTo(const QxGeVector3d& v, const QxGeTolerance& tol, int& status) const
{
  return sameDirection(*this, v, tol, false, status);
}

bool QxGeVector3d::isPerpendicularTo(const QxGeVector3d& v, const QxGeTolerance& tol) const
{
  const double t = tol.equalVector;
  const double lu = length();
  const double lv = v.length();
  return lu <= t || lv <= t || std::fabs(dotProduct(v)) / (lu * lv) <= t;
}

QxGeVector3d QxGeVector3d::normal(const QxGeTolerance& tol) const
{
  QxGeVector3d r = *this;
  return r.normalize(tol);
}

QxGeVector3d& QxGeVector3d::normalize(const QxGeTolerance& tol)
{
  return normalizeOf(*this, tol);
}

QxGeVector3d& QxGeVector3d::normalizeWithStatus(const QxGeTolerance& tol, int& status)
{
  return normalizeWithStatusOf(*this, tol, status);
}

double QxGeVector3d::normalizeGetLength(double minLength)
{
  return normalizeGetLengthOf(*this, minLength);
}

QxGeVector3d& QxGeVector3d::setLength(double newLength)
{
  normalizeGetLength(1e-300);
  return *this *= newLength;
}

double QxGeVector3d::angleTo(const QxGeVector3d& v) const
{
  QxGeVector3d u = *this, w = v;
  const double lu = u.normalizeGetLength(1e-300);
  const double lw = w.normalizeGetLength(1e-300);
  if (lu <= kZeroAngleLength || lw <= kZeroAngleLength)
    return 0.0;
  return std::atan2(u.crossProduct(w).length(), u.dotProduct(w));
}

double QxGeVector3d::angleTo(const QxGeVector3d& v, const QxGeVector3d& reference) const
{
  const double a = angleTo(v);
  if (crossProduct(v).dotProduct(reference) < -1e-10)
    return 6.283185307179586 - a;
  return a;
}

QxGeVector3d& QxGeVector3d::transformBy(const QxGeMatrix3d& m)
{
  return setToProduct(m, *this);
}

QxGeVector3d& QxGeVector3d::setToProduct(const QxGeMatrix3d& m, const QxGeVector3d& v)
{
  const auto& e = m.entry;
  return *this = {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z, e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
                  e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

QxGeVector3d& QxGeVector3d::rotateBy(double angle, const QxGeVector3d& axis)
{
  if (std::fabs(angle) < 2.220446049250313e-16)
    return *this;
  if (std::fabs(angle) > 1e10) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  int status = 0;
  QxGeVector3d n = axis;
  n.normalizeWithStatus(qxGeDefaultTol, status);
  if (status != 0) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return *this = *this * c + n.crossProduct(*this) * s + n * (n.dotProduct(*this) * (1.0 - c));
}

QxGeVector3d QxGeVector3d::orthoProject(const QxGeVector3d& planeNormal) const
{
  const QxGeVector3d n = planeNormal.normal();
  return *this - n * n.dotProduct(*this);
}

QxGeVector3d QxGeVector3d::project(const QxGeVector3d& planeNormal, const QxGeVector3d& direction) const
{
  if (planeNormal.isPerpendicularTo(direction)) {
    qxGeErrorFunc(eInvalidAxis);
    return *this;
  }
  return *this - direction * (dotProduct(planeNormal) / direction.dotProduct(planeNormal));
}

QxGeVector3d QxGeVector3d::perpVector() const
{
  QxGeVector3d result;
  qxGeOrthoVectorFunc(*this, result);
  return result;
}

QxGeVector2d QxGeVector3d::convert2d(const QxGePlanarEnt& plane) const
{
  QxGePoint3d origin;
  QxGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  return {dotProduct(u), dotProduct(v)};
}

double QxGeVector3d::angleOnPlane(const QxGePlanarEnt& plane) const
{
  return convert2d(plane).angle();
}

QxGeVector3d operator*(const QxGeMatrix3d& m, const QxGeVector3d& v)
{
  return QxGeVector3d().setToProduct(m, v);
}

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
  if (std::fabs(lu) <= kZeroAngleLength || std::fabs(lw) <= kZeroAngleLength)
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
  return normalizeOf(*this, tol);
}

QxGeVector2d& QxGeVector2d::normalizeWithStatus(const QxGeTolerance& tol, int& status)
{
  return normalizeWithStatusOf(*this, tol, status);
}

double QxGeVector2d::normalizeGetLength(double minLength)
{
  return normalizeGetLengthOf(*this, minLength);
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
