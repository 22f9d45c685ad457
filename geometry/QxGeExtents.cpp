#include "geometry/QxGeExtents.h"
#include "geometry/QxGeContext.h"

#include <algorithm>
#include <cmath>

namespace {

// A box as per-axis bounds, for the tests shared by both dimensions.
struct Bounds {
  int axes;
  double lo[3];
  double hi[3];
};

Bounds boundsOf(const QxGeExtents2d& e)
{
  return {2, {e.minPoint().x, e.minPoint().y, 0.0}, {e.maxPoint().x, e.maxPoint().y, 0.0}};
}

Bounds boundsOf(const QxGeExtents3d& e)
{
  const QxGePoint3d& a = e.minPoint();
  const QxGePoint3d& b = e.maxPoint();
  return {3, {a.x, a.y, a.z}, {b.x, b.y, b.z}};
}

int intersectBounds(const Bounds& a, const Bounds& b, Bounds& common, bool wantCommon)
{
  const int n = a.axes;
  if (wantCommon) {
    bool valid = true;
    common.axes = n;
    for (int i = 0; i < n; ++i) {
      common.lo[i] = std::max(a.lo[i], b.lo[i]);
      common.hi[i] = std::min(a.hi[i], b.hi[i]);
      valid = valid && common.lo[i] <= common.hi[i];
    }
    return valid ? kQxGeExtentsOverlap : kQxGeExtentsEmpty;
  }
  const double t = qxGeDefaultTol.equalPoint;
  bool otherIn = true, thisIn = true;
  for (int i = 0; i < n; ++i) {
    if (a.hi[i] < b.lo[i] - t || a.lo[i] > b.hi[i] + t)
      return kQxGeExtentsApart;
    otherIn = otherIn && a.lo[i] <= b.lo[i] + t && a.hi[i] >= b.hi[i] - t;
    thisIn = thisIn && b.lo[i] <= a.lo[i] + t && b.hi[i] >= a.hi[i] - t;
  }
  return otherIn ? kQxGeExtentsOtherIn : thisIn ? kQxGeExtentsThisIn : kQxGeExtentsOverlap;
}

} // namespace

QxGeExtents2d& QxGeExtents2d::set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint)
{
  min_ = minPoint;
  max_ = maxPoint;
  return *this;
}

QxGeExtents2d& QxGeExtents2d::addPoint(const QxGePoint2d& p)
{
  if (!isValidExtents())
    return set(p, p);
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
  return *this;
}

QxGeExtents2d& QxGeExtents2d::addPoints(const QxGePoint2dArray& points)
{
  for (unsigned i = 0; i < points.length(); ++i)
    addPoint(points[i]);
  return *this;
}

QxGeExtents2d& QxGeExtents2d::expandBy(const QxGeVector2d& v)
{
  if (!isValidExtents())
    return *this;
  const QxGePoint2d a = min_ + v, b = max_ + v;
  addPoint(a);
  return addPoint(b);
}

QxGeExtents2d& QxGeExtents2d::transformBy(const QxGeMatrix2d& m)
{
  if (!isValidExtents())
    return *this;
  const double w = max_.x - min_.x;
  const double h = max_.y - min_.y;
  const QxGePoint2d corner = m * min_;
  set(corner, corner);
  expandBy(m * QxGeVector2d{w, 0.0});
  return expandBy(m * QxGeVector2d{0.0, h});
}

int QxGeExtents2d::intersectWith(const QxGeExtents2d& other, QxGeExtents2d* result) const
{
  Bounds common{};
  const int status = intersectBounds(boundsOf(*this), boundsOf(other), common, result != nullptr);
  if (result)
    result->set({common.lo[0], common.lo[1]}, {common.hi[0], common.hi[1]});
  return status;
}

QxGeExtents3d& QxGeExtents3d::set(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint)
{
  min_ = minPoint;
  max_ = maxPoint;
  return *this;
}

QxGeExtents3d& QxGeExtents3d::addPoint(const QxGePoint3d& p)
{
  if (!isValidExtents())
    return set(p, p);
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
  return *this;
}

QxGeExtents3d& QxGeExtents3d::addPoints(const QxGePoint3dArray& points)
{
  for (unsigned i = 0; i < points.length(); ++i)
    addPoint(points[i]);
  return *this;
}

QxGeExtents3d& QxGeExtents3d::addExt(const QxGeExtents3d& other)
{
  if (!isValidExtents())
    return *this = other;
  if (!other.isValidExtents())
    return *this;
  addPoint(other.min_);
  return addPoint(other.max_);
}

QxGeExtents3d& QxGeExtents3d::expandBy(const QxGeVector3d& v)
{
  const QxGePoint3d a = min_ + v, b = max_ + v;
  if (!isValidExtents())
    return set(a, a);
  addPoint(a);
  return addPoint(b);
}

QxGeExtents3d& QxGeExtents3d::transformBy(const QxGeMatrix3d& m)
{
  if (!isValidExtents())
    return *this;
  const double edges[3] = {max_.x - min_.x, max_.y - min_.y, max_.z - min_.z};
  const QxGeVector3d axes[3] = {qxGeXAxis, qxGeYAxis, qxGeZAxis};
  const QxGePoint3d corner = m * min_;
  set(corner, corner);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(edges[i]) > 1e-200)
      expandBy(m * (axes[i] * edges[i]));
  return *this;
}

bool QxGeExtents3d::contains(const QxGePoint3d& p, const QxGeTolerance& tol) const
{
  const double t = tol.equalPoint;
  return min_.x <= p.x + t && min_.y <= p.y + t && min_.z <= p.z + t && max_.x >= p.x - t && max_.y >= p.y - t &&
         max_.z >= p.z - t;
}

int QxGeExtents3d::intersectWith(const QxGeExtents3d& other, QxGeExtents3d* result) const
{
  Bounds common{};
  const int status = intersectBounds(boundsOf(*this), boundsOf(other), common, result != nullptr);
  if (result)
    result->set({common.lo[0], common.lo[1], common.lo[2]}, {common.hi[0], common.hi[1], common.hi[2]});
  return status;
}

bool QxGeExtents3d::isDisjoint(const QxGeExtents3d& other, const QxGeTolerance& tol) const
{
  const Bounds a = boundsOf(*this), b = boundsOf(other);
  double gaps = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double g = std::min(a.hi[i], b.hi[i]) - std::max(a.lo[i], b.lo[i]);
    if (g < 0.0)
      gaps += g * g;
  }
  return gaps > tol.equalPoint * tol.equalPoint;
}

bool QxGeExtents3d::isEqualTo(const QxGeExtents3d& other, const QxGeTolerance& tol) const
{
  const bool valid = isValidExtents();
  if (valid != other.isValidExtents())
    return false;
  return !valid || (min_.isEqualTo(other.min_, tol) && max_.isEqualTo(other.max_, tol));
}

double QxGeExtents3d::distanceTo(const QxGePoint3d& p) const
{
  const auto gap = [](double v, double lo, double hi) { return std::max({v - hi, lo - v, 0.0}); };
  return QxGeVector3d{gap(p.x, min_.x, max_.x), gap(p.y, min_.y, max_.y), gap(p.z, min_.z, max_.z)}.length();
}

void QxGeExtents3d::projectTo2d(QxGeExtents2d& result, int axes) const
{
  const int first = axes & 3;
  const int second = (axes >> 2) & 3;
  if (first == 3 || second == 3) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const Bounds b = boundsOf(*this);
  result.set({b.lo[first], b.lo[second]}, {b.hi[first], b.hi[second]});
}
