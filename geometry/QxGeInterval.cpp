#include "geometry/QxGeInterval.h"

#include "geometry/QxGeExtents.h"

#include <algorithm>
#include <cmath>

QxGeInterval::QxGeInterval(bool boundedBelow, double bound, double tolerance) : tolerance_(tolerance)
{
  set(boundedBelow, bound);
}

double QxGeInterval::finiteBound() const
{
  if (boundedAbove_)
    return upper_;
  return boundedBelow_ ? lower_ : 0.0;
}

QxGeInterval& QxGeInterval::set(double lower, double upper)
{
  lower_ = lower;
  upper_ = upper;
  boundedBelow_ = boundedAbove_ = true;
  return *this;
}

QxGeInterval& QxGeInterval::set(bool boundedBelow, double bound)
{
  boundedBelow_ = boundedBelow;
  boundedAbove_ = !boundedBelow;
  lower_ = upper_ = bound;
  return *this;
}

QxGeInterval& QxGeInterval::set()
{
  boundedBelow_ = boundedAbove_ = false;
  lower_ = upper_ = 0.0;
  return *this;
}

QxGeInterval& QxGeInterval::setLower(double lower)
{
  lower_ = lower;
  boundedBelow_ = true;
  return *this;
}

QxGeInterval& QxGeInterval::setUpper(double upper)
{
  upper_ = upper;
  boundedAbove_ = true;
  return *this;
}

QxGeInterval& QxGeInterval::setTolerance(double tolerance)
{
  tolerance_ = tolerance;
  return *this;
}

bool QxGeInterval::contains(double value) const
{
  if (boundedBelow_ && value < lower_ - tolerance_)
    return false;
  return !(boundedAbove_ && value > upper_ + tolerance_);
}

bool QxGeInterval::intersectWith(const QxGeInterval& other, QxGeInterval& result) const
{
  const bool below = boundedBelow_ || other.boundedBelow_;
  const bool above = boundedAbove_ || other.boundedAbove_;
  double lower = 0.0;
  double upper = 0.0;
  if (below)
    lower = boundedBelow_ && other.boundedBelow_ ? std::max(lower_, other.lower_)
                                                 : (boundedBelow_ ? lower_ : other.lower_);
  if (above)
    upper = boundedAbove_ && other.boundedAbove_ ? std::min(upper_, other.upper_)
                                                 : (boundedAbove_ ? upper_ : other.upper_);
  if (below && above && lower > upper)
    return false;
  result.lower_ = lower;
  result.upper_ = upper;
  result.boundedBelow_ = below;
  result.boundedAbove_ = above;
  return true;
}

bool QxGeInterval::lowerEquals(const QxGeInterval& other) const
{
  if (boundedBelow_ != other.boundedBelow_)
    return false;
  return !boundedBelow_ || std::fabs(lower_ - other.lower_) <= tolerance_;
}

bool QxGeInterval::upperEquals(const QxGeInterval& other) const
{
  if (boundedAbove_ != other.boundedAbove_)
    return false;
  return !boundedAbove_ || std::fabs(upper_ - other.upper_) <= tolerance_;
}

bool QxGeInterval::isEqual(const QxGeInterval& other) const
{
  constexpr double kTol = 1e-10;
  if (boundedBelow_ != other.boundedBelow_ || boundedAbove_ != other.boundedAbove_)
    return false;
  if (boundedBelow_ && std::fabs(lower_ - other.lower_) > kTol)
    return false;
  return !boundedAbove_ || std::fabs(upper_ - other.upper_) <= kTol;
}

QxGeInterval qxGeIntervalClip(const QxGeInterval& range, const QxGeInterval& interval)
{
  QxGeInterval result = interval;
  result.setTolerance(QxGeInterval::kDefaultTolerance);
  if (range.isBounded())
    interval.intersectWith(range, result);
  return result;
}

QxGeInterval qxGeIntervalWiden(const QxGeInterval& range, const QxGeInterval& interval, double width)
{
  if (!range.isBounded() || range.length() >= width)
    return range;
  const double middle = 0.5 * (range.lowerBound() + range.upperBound());
  double lower = middle - 0.5 * width;
  double upper = middle + 0.5 * width;
  if (interval.isBoundedBelow() && lower < interval.lowerBound()) {
    upper += interval.lowerBound() - lower;
    lower = interval.lowerBound();
  }
  if (interval.isBoundedAbove() && upper > interval.upperBound()) {
    lower -= upper - interval.upperBound();
    upper = interval.upperBound();
  }
  // An interval narrower than the width holds the range at its own bounds.
  if (interval.isBoundedBelow() && lower < interval.lowerBound())
    lower = interval.lowerBound();
  QxGeInterval result = range;
  return result.set(lower, upper);
}

void qxGeIntervalSplitAt(const QxGeInterval& interval, const QxGeInterval& splitter, QxGeInterval& below,
                         QxGeInterval& above)
{
  const double x = splitter.lowerBound();
  below = interval;
  above = interval;
  below.setUpper(interval.isBoundedBelow() ? std::max(x, interval.lowerBound()) : x);
  above.setLower(interval.isBoundedAbove() ? std::min(x, interval.upperBound()) : x);
  if (below.isBoundedBelow() && below.upperBound() < below.lowerBound())
    below.setLower(below.upperBound());
  if (above.isBoundedAbove() && above.lowerBound() > above.upperBound())
    above.setUpper(above.lowerBound());
}

bool QxGeUvBox::contains(const QxGePoint2d& uv) const
{
  return u.contains(uv.x) && v.contains(uv.y);
}

bool QxGeUvBox::intersectWith(const QxGeUvBox& other, QxGeUvBox& result) const
{
  QxGeInterval cu;
  QxGeInterval cv;
  if (!u.intersectWith(other.u, cu) || !v.intersectWith(other.v, cv))
    return false;
  result.u = cu;
  result.v = cv;
  return true;
}

bool QxGeUvBox::isBounded() const
{
  return u.isBounded() && v.isBounded();
}

bool QxGeUvBox::isEqualTo(const QxGeUvBox& other) const
{
  return u.lowerEquals(other.u) && u.upperEquals(other.u) && v.lowerEquals(other.v) && v.upperEquals(other.v);
}

QxGeUvBox& QxGeUvBox::set(const QxGePoint2d& lowerCorner, const QxGePoint2d& upperCorner)
{
  u.set(lowerCorner.x, upperCorner.x);
  v.set(lowerCorner.y, upperCorner.y);
  return *this;
}

QxGeExtents2d QxGeUvBox::getExtents() const
{
  constexpr double kFar = 1e100;
  return {{u.isBoundedBelow() ? u.lowerBound() : -kFar, v.isBoundedBelow() ? v.lowerBound() : -kFar},
          {u.isBoundedAbove() ? u.upperBound() : kFar, v.isBoundedAbove() ? v.upperBound() : kFar}};
}
