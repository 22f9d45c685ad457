// Parameter intervals of curves and parameter boxes of surfaces. An
// interval keeps each bound with a flag telling whether that side is
// bounded; a side whose flag is clear reaches to infinity and its bound is
// not read. The tolerance widens the bounded sides in containment tests
// and is the allowance of the bound comparisons.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeExtents2d;

class QxGeInterval {
public:
  static constexpr double kDefaultTolerance = 1e-12;

  // Unbounded on both sides.
  constexpr QxGeInterval() = default;
  explicit constexpr QxGeInterval(double tolerance) : tolerance_(tolerance) {}
  // [lower, upper], bounded on both sides (setTolerance for another
  // tolerance).
  constexpr QxGeInterval(double lower, double upper)
      : upper_(upper), lower_(lower), boundedAbove_(true), boundedBelow_(true)
  {
  }
  // Bounded on one side: [bound, infinity) when `boundedBelow`, else
  // (-infinity, bound].
  QxGeInterval(bool boundedBelow, double bound, double tolerance);

  double lowerBound() const { return lower_; }
  double upperBound() const { return upper_; }
  double tolerance() const { return tolerance_; }
  bool isBoundedBelow() const { return boundedBelow_; }
  bool isBoundedAbove() const { return boundedAbove_; }
  bool isBounded() const { return boundedBelow_ && boundedAbove_; }
  // upper - lower, meaningful for a bounded interval.
  double length() const { return upper_ - lower_; }
  // The upper bound when bounded above, else the lower bound when bounded
  // below, else 0.
  double finiteBound() const;

  // [lower, upper], bounded on both sides; the tolerance is kept.
  QxGeInterval& set(double lower, double upper);
  // Bounded on one side, as the constructor; the tolerance is kept.
  QxGeInterval& set(bool boundedBelow, double bound);
  // Unbounded on both sides; the tolerance is kept.
  QxGeInterval& set();
  QxGeInterval& setLower(double lower);
  QxGeInterval& setUpper(double upper);
  QxGeInterval& setTolerance(double tolerance);

  // Whether `value` lies in the interval widened by the tolerance on its
  // bounded sides.
  bool contains(double value) const;
  // The common part of both intervals into the bounds and flags of
  // `result` (its tolerance is kept); false, result untouched, when they
  // do not meet. Unbounded sides are honoured.
  bool intersectWith(const QxGeInterval& other, QxGeInterval& result) const;
  // The same test under the other name the curves use.
  bool intersects(const QxGeInterval& other, QxGeInterval& common) const { return intersectWith(other, common); }
  // Both sides unbounded, or both bounded with bounds equal within this
  // interval's tolerance.
  bool lowerEquals(const QxGeInterval& other) const;
  bool upperEquals(const QxGeInterval& other) const;
  // The same bounded flags and, on the bounded sides, bounds within 1e-10.
  bool isEqual(const QxGeInterval& other) const;

private:
  double tolerance_ = kDefaultTolerance;
  double upper_ = 0.0;
  double lower_ = 0.0;
  bool boundedAbove_ = false;
  bool boundedBelow_ = false;
};

// `range` intersected with `interval` when the range is bounded on both
// sides, else `interval`; the result carries the tolerance 1e-12. A bounded
// range that misses the interval gives the interval.
QxGeInterval qxGeIntervalClip(const QxGeInterval& range, const QxGeInterval& interval);
// `range` widened about its middle to `width` when it is narrower, then
// shifted back inside the bounded sides of `interval` where that is
// possible and cut at them where it is not. A range not bounded on both
// sides is returned as it is.
QxGeInterval qxGeIntervalWiden(const QxGeInterval& range, const QxGeInterval& interval, double width);
// Splits `interval` at the value of `splitter` (an interval [x, x]): the
// part at or below x into `below`, the part at or above x into `above`.
// Either part is empty-bounded [x, x] when x lies outside the interval on
// its side.
void qxGeIntervalSplitAt(const QxGeInterval& interval, const QxGeInterval& splitter, QxGeInterval& below,
                         QxGeInterval& above);

// The parameter box of a surface or of a pair of parameters: u, then v. A
// 2D parameter is a point whose x is u and y is v.

class QxGeUvBox {
public:
  QxGeInterval u;
  QxGeInterval v;

  // Each coordinate inside its interval widened by that interval's
  // tolerance on the bounded sides.
  bool contains(const QxGePoint2d& uv) const;
  // u with u and v with v; false, result untouched, when either pair does
  // not meet; the result takes the tolerance 1e-12.
  bool intersectWith(const QxGeUvBox& other, QxGeUvBox& result) const;
  // All four sides bounded.
  bool isBounded() const;
  // Lower and upper bounds of u and of v equal (lowerEquals/upperEquals).
  bool isEqualTo(const QxGeUvBox& other) const;
  // u = [lower.x, upper.x], v = [lower.y, upper.y], all sides bounded; the
  // tolerances are kept.
  QxGeUvBox& set(const QxGePoint2d& lowerCorner, const QxGePoint2d& upperCorner);
  // The box as extents from (lower u, lower v) to (upper u, upper v); -1e100
  // for a side not bounded below, 1e100 for one not bounded above.
  QxGeExtents2d getExtents() const;
};
