#include "geometry/QxGeCurveCurveInt3d.h"

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dSearch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSizeSamples = 33;
constexpr int kNewtonSteps = 100;

// The curve's interval limited by the range when that is bounded on both
// sides; false when they do not meet.
bool searchRange(const QxGeCurve3d& curve, const QxGeInterval& range, QxGeInterval& result)
{
  QxGeInterval interval(QxGeInterval::kDefaultTolerance);
  curve.getInterval(interval);
  result = interval;
  if (!range.isBounded())
    return true;
  return interval.intersectWith(range, result);
}

QxGePoint3d pointAt(const QxGeCurve3d& curve, const QxGeInterval& range, int i, int count)
{
  return curve.evalPoint(range.lowerBound() + range.length() * i / (count - 1));
}

// Bounds an unbounded search range of `curve` to the stretch that faces the
// bounded range of `other`.
void boundAgainst(const QxGeCurve3d& curve, QxGeInterval& range, const QxGeCurve3d& other,
                  const QxGeInterval& otherRange)
{
  double lo = 1e300;
  double hi = -1e300;
  for (int i = 0; i < kSizeSamples; ++i) {
    double param = 0.0;
    curve.closestPointTo(pointAt(other, otherRange, i, kSizeSamples), param);
    lo = std::min(lo, param);
    hi = std::max(hi, param);
  }
  const double widen = 0.1 * (hi - lo) + 1e-3;
  lo = range.isBoundedBelow() ? std::max(range.lowerBound(), lo - widen) : lo - widen;
  hi = range.isBoundedAbove() ? std::min(range.upperBound(), hi + widen) : hi + widen;
  range.set(lo, std::max(lo, hi));
}

struct Samples {
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  double eps = 0.0;
};

void sample(const QxGeCurve3d& curve, const QxGeInterval& range, double tolPoint, Samples& out)
{
  QxGePoint3d lo = pointAt(curve, range, 0, kSizeSamples);
  QxGePoint3d hi = lo;
  for (int i = 1; i < kSizeSamples; ++i) {
    const QxGePoint3d p = pointAt(curve, range, i, kSizeSamples);
    lo = QxGePoint3d(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = QxGePoint3d(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  out.eps = std::max(1e-3 * lo.distanceTo(hi), tolPoint);
  curve.getSamplePoints(&range, out.eps, out.points, &out.params);
}

// Closest parameters (in [0, 1]) of segments p0-p1 and q0-q1.
double segmentDistance(const QxGePoint3d& p0, const QxGePoint3d& p1, const QxGePoint3d& q0, const QxGePoint3d& q1,
                       double& s, double& t)
{
  const QxGeVector3d d1 = p1 - p0;
  const QxGeVector3d d2 = q1 - q0;
  const QxGeVector3d r = p0 - q0;
  const double a = d1.lengthSqrd();
  const double e = d2.lengthSqrd();
  const double f = d2.dotProduct(r);
  if (a <= 1e-300 && e <= 1e-300) {
    s = t = 0.0;
  } else if (a <= 1e-300) {
    s = 0.0;
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = d1.dotProduct(r);
    if (e <= 1e-300) {
      t = 0.0;
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = d1.dotProduct(d2);
      const double denom = a * e - b * b;
      s = denom > 1e-14 * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  return (p0 + d1 * s).distanceTo(q0 + d2 * t);
}

// Gauss-Newton on C1(s) - C2(t) = 0, kept inside the ranges; the final
// distance.
double refine(const QxGeCurve3d& c1, const QxGeCurve3d& c2, const QxGeInterval& r1, const QxGeInterval& r2,
              double& s, double& t)
{
  QxGePoint3d p1;
  QxGePoint3d p2;
  QxGeVector3d d1;
  QxGeVector3d d2;
  for (int step = 0; step < kNewtonSteps; ++step) {
    c1.evaluate(s, 1, p1, &d1);
    c2.evaluate(t, 1, p2, &d2);
    const QxGeVector3d f = p1 - p2;
    if (f.lengthSqrd() == 0.0)
      break;
    const QxGeVector3d b = -d2;
    const double m[4] = {d1.lengthSqrd(), d1.dotProduct(b), d1.dotProduct(b), b.lengthSqrd()};
    const double g[2] = {-d1.dotProduct(f), -b.dotProduct(f)};
    double x[2];
    if (!qxGeSolve2x2(m, g, x)) {
      // Parallel tangents: a step along the gradient.
      const double sum = m[0] + m[3];
      if (!(sum > 1e-40))
        break;
      x[0] = g[0] / sum;
      x[1] = g[1] / sum;
    }
    const double ns = std::clamp(s + x[0], r1.lowerBound(), r1.upperBound());
    const double nt = std::clamp(t + x[1], r2.lowerBound(), r2.upperBound());
    const bool settled = std::fabs(ns - s) <= 1e-15 * (1.0 + std::fabs(s)) &&
                         std::fabs(nt - t) <= 1e-15 * (1.0 + std::fabs(t));
    s = ns;
    t = nt;
    if (settled)
      break;
  }
  return c1.evalPoint(s).distanceTo(c2.evalPoint(t));
}

double distanceToCurve(const QxGeCurve3d& curve, const QxGeInterval& range, const QxGePoint3d& point, double& param)
{
  return curve.closestPointTo(point, param, &range).distanceTo(point);
}

} // namespace

QxGeCurveCurveInt3d::QxGeCurveCurveInt3d(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2,
                                         const QxGeVector3d& planeNormal, const QxGeTolerance& tol)
{
  compute(curve1, curve2, QxGeInterval(), QxGeInterval(), planeNormal, tol);
}

QxGeCurveCurveInt3d::QxGeCurveCurveInt3d(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2,
                                         const QxGeInterval& range1, const QxGeInterval& range2,
                                         const QxGeVector3d& planeNormal, const QxGeTolerance& tol)
{
  compute(curve1, curve2, range1, range2, planeNormal, tol);
}

QxGePoint3d QxGeCurveCurveInt3d::intPoint(int index) const
{
  if (index < 0 || index >= numIntPoints())
    return QxGePoint3d(0.0, 0.0, 0.0);
  return points_[index];
}

void QxGeCurveCurveInt3d::getIntParams(int index, double& param1, double& param2) const
{
  if (index < 0 || index >= numIntPoints())
    return;
  param1 = params1_[index];
  param2 = params2_[index];
}

void QxGeCurveCurveInt3d::getOverlapRanges(int index, QxGeInterval& range1, QxGeInterval& range2) const
{
  if (index < 0 || index >= overlapCount())
    return;
  range1 = overlaps1_[index];
  range2 = overlaps2_[index];
}

void QxGeCurveCurveInt3d::compute(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2, const QxGeInterval& range1,
                                  const QxGeInterval& range2, const QxGeVector3d& /*planeNormal*/,
                                  const QxGeTolerance& tol)
{
  QxGeInterval r1;
  QxGeInterval r2;
  if (!searchRange(curve1, range1, r1) || !searchRange(curve2, range2, r2))
    return;
  if (!r1.isBounded() && r2.isBounded()) {
    boundAgainst(curve1, r1, curve2, r2);
  } else if (!r2.isBounded() && r1.isBounded()) {
    boundAgainst(curve2, r2, curve1, r1);
  } else if (!r1.isBounded()) {
    // Two unbounded curves (lines): around their closest points.
    QxGePoint3d onOther;
    const QxGePoint3d onThis = curve1.closestPointTo(curve2, onOther);
    double s = 0.0;
    double t = 0.0;
    curve1.closestPointTo(onThis, s);
    curve2.closestPointTo(onOther, t);
    r1.set(s - 1.0, s + 1.0);
    r2.set(t - 1.0, t + 1.0);
  }
  const double tolPoint = tol.equalPoint;

  Samples s1;
  Samples s2;
  sample(curve1, r1, tolPoint, s1);
  sample(curve2, r2, tolPoint, s2);
  if (s1.points.isEmpty() || s2.points.isEmpty())
    return;

  // Overlaps: stretches of the first curve whose points all lie on the
  // second. The second curve's samples are taken over onto the first so
  // that the ends of the common stretch are among the test points.
  std::vector<double> test(s1.params.begin(), s1.params.end());
  for (const QxGePoint3d& p : s2.points) {
    double param = 0.0;
    curve1.closestPointTo(p, param, &r1);
    test.push_back(param);
  }
  std::sort(test.begin(), test.end());
  test.erase(std::unique(test.begin(), test.end(),
                         [](double a, double b) { return std::fabs(a - b) <= 1e-12 * (1.0 + std::fabs(a)); }),
             test.end());
  // Whether each test point lies on the second curve, and its foot there.
  std::vector<char> on(test.size());
  std::vector<double> foot(test.size());
  for (size_t k = 0; k < test.size(); ++k)
    on[k] = distanceToCurve(curve2, r2, curve1.evalPoint(test[k]), foot[k]) <= tolPoint;
  for (size_t k = 0; k + 1 < test.size();) {
    size_t end = k;
    while (end + 1 < test.size() && on[end] && on[end + 1]) {
      double param = 0.0;
      if (distanceToCurve(curve2, r2, curve1.evalPoint(0.5 * (test[end] + test[end + 1])), param) > tolPoint)
        break;
      ++end;
    }
    if (end > k && curve1.evalPoint(test[k]).distanceTo(curve1.evalPoint(test[end])) > tolPoint) {
      overlaps1_.emplace_back(test[k], test[end]);
      overlaps2_.emplace_back(std::min(foot[k], foot[end]), std::max(foot[k], foot[end]));
    }
    k = end > k ? end : k + 1;
  }
  auto inOverlap = [&](double s, const QxGePoint3d& point) {
    for (const QxGeInterval& o : overlaps1_) {
      if (s >= o.lowerBound() && s <= o.upperBound())
        return true;
      if (point.distanceTo(curve1.evalPoint(o.lowerBound())) <= tolPoint ||
          point.distanceTo(curve1.evalPoint(o.upperBound())) <= tolPoint)
        return true;
    }
    return false;
  };

  // Crossings: every pair of sample segments close enough to meet, refined.
  std::vector<double> dist;
  const double reach = s1.eps + s2.eps + tolPoint;
  for (uint32_t i = 0; i + 1 < std::max(s1.points.length(), 2u); ++i) {
    const uint32_t i1 = std::min(i + 1, s1.points.length() - 1);
    for (uint32_t j = 0; j + 1 < std::max(s2.points.length(), 2u); ++j) {
      const uint32_t j1 = std::min(j + 1, s2.points.length() - 1);
      double a = 0.0;
      double b = 0.0;
      if (segmentDistance(s1.points[i], s1.points[i1], s2.points[j], s2.points[j1], a, b) > reach)
        continue;
      double s = s1.params[i] + a * (s1.params[i1] - s1.params[i]);
      double t = s2.params[j] + b * (s2.params[j1] - s2.params[j]);
      const double d = refine(curve1, curve2, r1, r2, s, t);
      if (!(d <= tolPoint))
        continue;
      const QxGePoint3d point = curve1.evalPoint(s);
      if (inOverlap(s, point))
        continue;
      // The same crossing found again: points within the tolerance, or a
      // touch whose stretch between both findings stays on both curves.
      bool merged = false;
      for (size_t k = 0; k < points_.size() && !merged; ++k) {
        const bool same = points_[k].distanceTo(point) <= tolPoint ||
                          curve1.evalPoint(0.5 * (s + params1_[k])).distanceTo(
                              curve2.evalPoint(0.5 * (t + params2_[k]))) <= tolPoint;
        if (!same)
          continue;
        merged = true;
        if (d < dist[k]) {
          params1_[k] = s;
          params2_[k] = t;
          points_[k] = point;
          dist[k] = d;
        }
      }
      if (!merged) {
        params1_.push_back(s);
        params2_.push_back(t);
        points_.push_back(point);
        dist.push_back(d);
      }
    }
  }
  // Ordered along the first curve.
  std::vector<size_t> order(params1_.size());
  for (size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return params1_[a] < params1_[b]; });
  std::vector<double> p1;
  std::vector<double> p2;
  std::vector<QxGePoint3d> pts;
  for (size_t k : order) {
    p1.push_back(params1_[k]);
    p2.push_back(params2_[k]);
    pts.push_back(points_[k]);
  }
  params1_.swap(p1);
  params2_.swap(p2);
  points_.swap(pts);
}
