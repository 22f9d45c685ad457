#include "geometry/QxGeCurve3dSearch.h"

#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kFar = 1e100;

// Pieces the sampler starts from, and how often it may halve one.
constexpr int kInitialPieces = 4;
constexpr int kMaxDepth = 12;

// Distance from `p` to the segment a-b.
double distanceToChord(const QxGePoint3d& p, const QxGePoint3d& a, const QxGePoint3d& b)
{
  const QxGeVector3d ab = b - a;
  const double len2 = ab.lengthSqrd();
  double u = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
  u = std::clamp(u, 0.0, 1.0);
  return (p - (a + ab * u)).length();
}

class AdaptiveSampler {
public:
  AdaptiveSampler(const QxGeCurve3dImpl& curve, double eps, QxGePoint3dArray& points, QxGeDoubleArray* params)
      : curve_(curve), eps_(eps), points_(points), params_(params)
  {
  }

  void run(double from, double to)
  {
    QxGePoint3d start = curve_.evalPoint(from);
    emit(from, start);
    const double step = (to - from) / kInitialPieces;
    for (int i = 0; i < kInitialPieces; ++i) {
      // The last piece ends exactly at `to`.
      const double t1 = i + 1 == kInitialPieces ? to : from + (i + 1) * step;
      const QxGePoint3d end = curve_.evalPoint(t1);
      piece(from + i * step, start, t1, end, 0);
      start = end;
    }
  }

private:
  // Emits the points after t0 up to and including t1.
  void piece(double t0, const QxGePoint3d& p0, double t1, const QxGePoint3d& p1, int depth)
  {
    const double tm = 0.5 * (t0 + t1);
    const QxGePoint3d pm = curve_.evalPoint(tm);
    if (depth < kMaxDepth && !isFlat(t0, p0, tm, pm, t1, p1)) {
      piece(t0, p0, tm, pm, depth + 1);
      piece(tm, pm, t1, p1, depth + 1);
      return;
    }
    emit(t1, p1);
  }

  // The middle and both quarter points lie within eps of the chord; the
  // quarters catch pieces whose middle happens to fall on it.
  bool isFlat(double t0, const QxGePoint3d& p0, double tm, const QxGePoint3d& pm, double t1, const QxGePoint3d& p1)
  {
    if (distanceToChord(pm, p0, p1) > eps_)
      return false;
    return distanceToChord(curve_.evalPoint(0.5 * (t0 + tm)), p0, p1) <= eps_ &&
           distanceToChord(curve_.evalPoint(0.5 * (tm + t1)), p0, p1) <= eps_;
  }

  void emit(double t, const QxGePoint3d& p)
  {
    points_.append(p);
    if (params_)
      params_->append(t);
  }

  const QxGeCurve3dImpl& curve_;
  double eps_;
  QxGePoint3dArray& points_;
  QxGeDoubleArray* params_;
};

// The search window of a curve over a range: bounds with unbounded sides
// at +-1e100, one period at most for a periodic curve.
void searchWindow(const QxGeCurve3dImpl& curve, const QxGeInterval* range, double& lower, double& upper)
{
  const QxGeInterval interval = curve.rangeOrInterval(range);
  lower = interval.isBoundedBelow() ? interval.lowerBound() : -kFar;
  upper = interval.isBoundedAbove() ? interval.upperBound() : kFar;
  double period = 0.0;
  if (qxGeCurveIsPeriodic(curve, period) && period > 0.0 && upper - lower > period) {
    if (lower == -kFar)
      lower = upper == kFar ? 0.0 : upper - period;
    upper = lower + period;
  }
}

// Parameters to start the search from: adaptive samples of a finite
// window, else steps growing geometrically from its finite end (or 0)
// towards the unbounded sides.
std::vector<double> startParams(const QxGeCurve3dImpl& curve, double lower, double upper)
{
  std::vector<double> ts;
  if (lower > -kFar && upper < kFar) {
    // The chord tolerance from the size of a coarse sampling.
    QxGeExtents3d box;
    for (int i = 0; i <= 8; ++i)
      box.addPoint(curve.evalPoint(lower + (upper - lower) * i / 8.0));
    const double size = (box.maxPoint() - box.minPoint()).length();
    QxGePoint3dArray points;
    QxGeDoubleArray params;
    qxGeSampleCurveAdaptive(curve, lower, upper, std::max(size * 1e-3, 1e-12), points, &params);
    ts.assign(params.begin(), params.end());
    return ts;
  }
  const double centre = lower > -kFar ? lower : (upper < kFar ? upper : 0.0);
  ts.push_back(centre);
  // Out to 2^60: farther points of a curve that grows are never nearer.
  for (int k = -8; k <= 60; k += 2) {
    const double step = std::ldexp(1.0, k);
    if (centre + step < upper)
      ts.push_back(centre + step);
    if (centre - step > lower)
      ts.insert(ts.begin(), centre - step);
  }
  return ts;
}

// Newton steps on (C(t) - P) . C'(t) = 0 within [a, b] from t; stops when a
// step moves the point less than the point tolerance.
double refine(const QxGeCurve3dImpl& curve, const QxGePoint3d& point, double t, double a, double b,
              const QxGeTolerance& tol)
{
  for (int iteration = 0; iteration < 64; ++iteration) {
    QxGePoint3d c;
    QxGeVector3d d[2];
    curve.evaluate(t, 2, c, d);
    const QxGeVector3d diff = c - point;
    const double f = diff.dotProduct(d[0]);
    double fp = d[0].lengthSqrd() + diff.dotProduct(d[1]);
    if (fp <= 0.0)
      fp = d[0].lengthSqrd();
    if (!(fp > 0.0))
      break;
    const double next = std::clamp(t - f / fp, a, b);
    const double moved = std::fabs(next - t) * d[0].length();
    t = next;
    if (!(moved >= tol.equalPoint))
      break;
  }
  return t;
}

} // namespace

bool qxGeCurveIsPeriodic(const QxGeCurve3dImpl& curve, double& period)
{
  try {
    return curve.isPeriodic(period);
  } catch (const QxError& error) {
    if (error.code() != eNotImplementedYet)
      throw;
    return false;
  }
}

void qxGeSampleCurveAdaptive(const QxGeCurve3dImpl& curve, double from, double to, double approxEps,
                             QxGePoint3dArray& points, QxGeDoubleArray* params)
{
  AdaptiveSampler(curve, approxEps > 0.0 ? approxEps : 1e-15, points, params).run(from, to);
}

QxGePoint3d qxGeCurveDistanceSearch(const QxGeCurve3dImpl& curve, const QxGePoint3d& point, double& param,
                                    const QxGeInterval* range, const QxGeTolerance& tol)
{
  double lower = 0.0;
  double upper = 0.0;
  searchWindow(curve, range, lower, upper);
  const std::vector<double> ts = startParams(curve, lower, upper);

  // The nearest points of the sample polyline's segments, best first.
  struct Candidate {
    double distance;
    std::size_t segment;
  };
  std::vector<QxGePoint3d> ps(ts.size());
  for (std::size_t i = 0; i < ts.size(); ++i)
    ps[i] = curve.evalPoint(ts[i]);
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    const double d = distanceToChord(point, ps[i], ps[i + 1]);
    candidates.push_back({std::isnan(d) ? HUGE_VAL : d, i});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });

  double bestParam = ts.front();
  QxGePoint3d best = ps.front();
  double bestDistance = best.distanceTo(point);
  const auto consider = [&](double t) {
    const QxGePoint3d p = curve.evalPoint(t);
    const double d = p.distanceTo(point);
    if (d < bestDistance) {
      bestDistance = d;
      bestParam = t;
      best = p;
    }
  };
  for (const double t : ts)
    consider(t);
  for (std::size_t k = 0; k < candidates.size() && k < 3; ++k) {
    const std::size_t i = candidates[k].segment;
    const QxGeVector3d chord = ps[i + 1] - ps[i];
    const double len2 = chord.lengthSqrd();
    const double u = len2 > 0.0 ? std::clamp((point - ps[i]).dotProduct(chord) / len2, 0.0, 1.0) : 0.0;
    const double a = ts[i > 0 ? i - 1 : i];
    const double b = ts[i + 2 < ts.size() ? i + 2 : i + 1];
    const double start = ts[i] + u * (ts[i + 1] - ts[i]);
    consider(start);
    consider(refine(curve, point, start, std::min(a, b), std::max(a, b), tol));
  }
  param = bestParam;
  return best;
}

double qxGeParamOfPointOnCurve(const QxGeCurve3dImpl& curve, const QxGePoint3d& point, const QxGeInterval* range,
                               const QxGeTolerance& tol)
{
  double param = 0.0;
  qxGeCurveDistanceSearch(curve, point, param, range, tol);
  return param;
}

QxGeExtents3d qxGeExtentsOfCurve3d(const QxGeCurve3dImpl& curve, const QxGeInterval* range,
                                   const QxGeMatrix3d* matrix)
{
  const QxGeInterval interval = curve.rangeOrInterval(range);
  if (!interval.isBounded())
    throw QxError(eInfinite);
  const double lower = interval.lowerBound();
  const double upper = interval.upperBound();
  const std::vector<double> ts = startParams(curve, lower, upper);

  const auto placed = [&](const QxGePoint3d& p) { return matrix ? *matrix * p : p; };
  // The rate of change of coordinate `axis` of the placed curve.
  const auto slope = [&](double t, int axis) {
    QxGePoint3d c;
    QxGeVector3d d;
    curve.evaluate(t, 1, c, &d);
    if (matrix)
      d = *matrix * d;
    return axis == 0 ? d.x : (axis == 1 ? d.y : d.z);
  };

  QxGeExtents3d extents;
  std::vector<QxGePoint3d> ps(ts.size());
  for (std::size_t i = 0; i < ts.size(); ++i) {
    ps[i] = placed(curve.evalPoint(ts[i]));
    extents.addPoint(ps[i]);
  }
  // Between samples where a coordinate turns, the turning point by
  // bisection on the sign of its slope.
  for (int axis = 0; axis < 3; ++axis) {
    const auto coord = [axis](const QxGePoint3d& p) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    for (std::size_t i = 1; i + 1 < ts.size(); ++i) {
      const double here = coord(ps[i]);
      const double before = coord(ps[i - 1]);
      const double after = coord(ps[i + 1]);
      if ((here - before) * (after - here) > 0.0)
        continue;
      double a = ts[i - 1];
      double b = ts[i + 1];
      double sa = slope(a, axis);
      if (sa * slope(b, axis) > 0.0)
        continue;
      for (int step = 0; step < 80 && a != b; ++step) {
        const double m = 0.5 * (a + b);
        if (m == a || m == b)
          break;
        const double sm = slope(m, axis);
        if ((sm < 0.0) == (sa < 0.0) && sm != 0.0) {
          a = m;
          sa = sm;
        } else {
          b = m;
        }
      }
      extents.addPoint(placed(curve.evalPoint(0.5 * (a + b))));
    }
  }
  return extents;
}

bool qxGeSolve2x2(const double a[4], const double r[2], double x[2])
{
  const double det = a[0] * a[3] - a[1] * a[2];
  const double scale = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2]), std::fabs(a[3])});
  if (!(std::fabs(det) > 1e-300) || std::fabs(det) <= 1e-15 * scale * scale)
    return false;
  x[0] = (r[0] * a[3] - a[1] * r[1]) / det;
  x[1] = (a[0] * r[1] - a[2] * r[0]) / det;
  return true;
}
