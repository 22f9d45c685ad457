#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3dClosest.h"
#include "geometry/QxGeCurve3dSearch.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGePointOnCurve.h"

#include "QxGeTestCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = QxGeTestCurveImpl;

QxGeCurve3d makeCurve(T::Shape shape, const QxGeInterval& interval, T::Periodic periodic = T::kPeriodicNo)
{
  return QxGeCurve3d(new T(shape, interval, periodic));
}

void expectNear(const QxGePoint3d& p, const QxGePoint3d& q, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

double chordDeviation(const QxGePoint3d& p, const QxGePoint3d& a, const QxGePoint3d& b)
{
  const QxGeVector3d ab = b - a;
  const double u = std::clamp((p - a).dotProduct(ab) / ab.lengthSqrd(), 0.0, 1.0);
  return (p - (a + ab * u)).length();
}

TEST(QxGeCurve3dSearch, AdaptiveSamplesStayWithinTheTolerance)
{
  const struct {
    T::Shape shape;
    double from, to, eps;
  } cases[] = {
      {T::kCircle, 0.0, 2 * M_PI, 1e-3},
      {T::kCircle, 2 * M_PI, 0.0, 1e-6},
      // A whole period of a wave: the middle of the first pieces lies on
      // their chords.
      {T::kWave, 0.0, 4 * M_PI, 1e-4},
      {T::kParabola, -1.0, 1.0, 1e-5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eps);
    const QxGeCurve3d curve = makeCurve(c.shape, QxGeInterval(-100.0, 100.0));
    QxGePoint3dArray points;
    points.append({9, 9, 9});
    QxGeDoubleArray params;
    params.append(9.0);
    // The public form appends.
    curve.getSamplePoints(c.from, c.to, c.eps, points, &params);
    ASSERT_EQ(points.length(), params.length());
    ASSERT_GT(points.length(), 4u);
    EXPECT_EQ(params[1], c.from);
    EXPECT_EQ(params[params.length() - 1], c.to);
    for (std::uint32_t i = 2; i < params.length(); ++i) {
      EXPECT_EQ(params[i] > params[i - 1], c.to > c.from);
      expectNear(points[i], curve.evalPoint(params[i]), 0.0);
      for (const double f : {0.25, 0.5, 0.75}) {
        const QxGePoint3d mid = curve.evalPoint(params[i - 1] + f * (params[i] - params[i - 1]));
        EXPECT_LE(chordDeviation(mid, points[i - 1], points[i]), c.eps * 1.01);
      }
    }
  }
}

TEST(QxGeCurve3dSearch, ClosestPointToAPoint)
{
  const struct {
    T::Shape shape;
    QxGeInterval interval;
    T::Periodic periodic;
    QxGePoint3d point;
    const QxGeInterval* range;
    double param;
  } cases[] = {
      {T::kCircle, QxGeInterval(0.0, 2 * M_PI), T::kPeriodicYes, {2, 2, 1}, nullptr, M_PI / 4},
      {T::kCircle, QxGeInterval(0.0, 2 * M_PI), T::kPeriodicYes, {1, -1e-3, 0}, nullptr, 2 * M_PI - 1e-3},
      // Beyond the end of an arc: the end.
      {T::kCircle, QxGeInterval(0.0, 1.0), T::kPeriodicNo, {-1, 0, 0}, nullptr, 1.0},
      {T::kParabola, QxGeInterval(-2.0, 2.0), T::kPeriodicNo, {0, -1, 0}, nullptr, 0.0},
      // Two minima at +-sqrt(1.5): the one inside the range.
      {T::kParabola, QxGeInterval(-2.0, 2.0), T::kPeriodicNo, {0, 2, 0}, nullptr, std::sqrt(1.5)},
      // An unbounded curve.
      {T::kParabola, QxGeInterval(), T::kPeriodicNo, {3, 9, 0}, nullptr, 3.0},
      {T::kParabola, QxGeInterval(true, 0.5, 1e-12), T::kPeriodicNo, {-1000, 0, 0}, nullptr, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    const QxGeCurve3d curve = makeCurve(c.shape, c.interval, c.periodic);
    double param = 99;
    const QxGePoint3d p = curve.closestPointTo(c.point, param, c.range);
    EXPECT_NEAR(param, c.param, 1e-7);
    expectNear(p, curve.evalPoint(param), 0.0);
    EXPECT_NEAR(curve.paramOf(c.point), c.param, 1e-7);
    EXPECT_NEAR(curve.distanceTo(c.point), p.distanceTo(c.point), 0.0);
    QxGePointOnCurve3d record;
    curve.getClosestPointTo(c.point, record);
    EXPECT_EQ(record.curve(), &curve);
    EXPECT_NEAR(record.parameter(), c.param, 1e-7);
  }
  // Within a range.
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-2.0, 2.0));
  const QxGeInterval left(-2.0, -0.5);
  double param = 0;
  parabola.closestPointTo({0, 2, 0}, param, &left);
  EXPECT_NEAR(param, -std::sqrt(1.5), 1e-7);
  EXPECT_NEAR(parabola.paramOf({1, -5, 0}, &left), -0.5, 1e-9);
}

TEST(QxGeCurve3dSearch, PointOnTestsUseTheSearch)
{
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-1.0, 1.0));
  double param = 0;
  EXPECT_TRUE(parabola.isOn(QxGePoint3d{0.5, 0.25, 0}, param));
  EXPECT_NEAR(param, 0.5, 1e-9);
  EXPECT_FALSE(parabola.isOn(QxGePoint3d{0.5, 0.2500001, 0}));
  EXPECT_FALSE(parabola.isOn(QxGePoint3d{2, 4, 0}));
  // The entity form reaches the curve's test.
  const QxGeEntity3d& entity = parabola;
  EXPECT_TRUE(entity.isOn({-1, 1, 0}));
}

TEST(QxGeCurve3dSearch, ExtentsAndBlocks)
{
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-1.0, 2.0));
  QxGeExtents3d extents;
  parabola.getExtents(extents);
  expectNear(extents.minPoint(), {-1, 0, 0}, 1e-12);
  expectNear(extents.maxPoint(), {2, 4, 0}, 1e-12);

  // The unit circle turned a quarter about x and moved: its extremes lie
  // between samples.
  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.1, 2 * M_PI));
  const QxGeMatrix3d m =
      QxGeMatrix3d::translationMatrix({0, 0, 5}) * QxGeMatrix3d::rotation(M_PI / 2, qxGeXAxis, qxGeOrigin);
  circle.getExtents(extents, nullptr, &m);
  expectNear(extents.minPoint(), {-1, 0, 4}, 1e-12);
  expectNear(extents.maxPoint(), {1, 0, 6}, 1e-12);
  const QxGeInterval upperHalf(0.0, M_PI);
  circle.getExtents(extents, &upperHalf);
  expectNear(extents.minPoint(), {-1, 0, 0}, 1e-12);
  expectNear(extents.maxPoint(), {1, 1, 0}, 1e-12);

  QxGeBoundBlock3d block;
  EXPECT_EQ(&parabola.getExtentsBlock(block), &block);
  EXPECT_TRUE(block.isBox());
  QxGePoint3d lo;
  QxGePoint3d hi;
  block.getMinMaxPoints(lo, hi);
  expectNear(lo, {-1 - 1e-8, -1e-8, -1e-8}, 1e-13);
  expectNear(hi, {2 + 1e-8, 4 + 1e-8, 1e-8}, 1e-13);
  parabola.getBoundBlock(block, QxGeInterval(0.0, 1.0));
  EXPECT_FALSE(block.isBox());
  block.getMinMaxPoints(lo, hi);
  expectNear(lo, {-1e-8, -1e-8, -1e-8}, 1e-13);
  expectNear(hi, {1 + 1e-8, 1 + 1e-8, 1e-8}, 1e-13);

  const QxGeCurve3d ray = makeCurve(T::kParabola, QxGeInterval(true, 0.0, 1e-12));
  try {
    ray.getExtents(extents);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInfinite);
  }
}

TEST(QxGeCurve3dSearch, Length)
{
  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 2 * M_PI));
  EXPECT_NEAR(circle.length(), 2 * M_PI, 1e-6);
  EXPECT_NEAR(circle.length(1.0, 2.5), 1.5, 1e-7);
  EXPECT_EQ(circle.length(1.0, 1.0), 0.0);
  // Whole interval of an unbounded curve: not implemented.
  const QxGeCurve3d ray = makeCurve(T::kStraight, QxGeInterval(true, 0.0, 1e-12));
  EXPECT_THROW(ray.length(), QxError_GeNotImplemted);
}

TEST(QxGeCurve3dSearch, ParamAtLength)
{
  const QxGeCurve3d line = makeCurve(T::kStraight, QxGeInterval(0.0, 10.0));
  const struct {
    double datum, length;
    bool forward;
    double param;
  } cases[] = {
      {2.0, 0.0, true, 2.0},
      {2.0, 3.0, true, 5.0},
      // Past the end: the end, no report.
      {2.0, 30.0, true, 10.0},
      // A negative length extrapolates along the first chord.
      {2.0, -1.0, true, 1.0},
      {7.0, 3.0, false, 4.0},
      {7.0, 7.0, false, 0.0},
      {7.0, 7.0 + 1e-11, false, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(line.paramAtLength(c.datum, c.length, c.forward), c.param, 1e-12) << c.datum << ' ' << c.length;
  // Back past the start by more than the tolerance.
  try {
    line.paramAtLength(7.0, 8.0, false, 0.5);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(line.paramAtLength(7.0, 7.4, false, 0.5), 0.0);

  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 2 * M_PI));
  EXPECT_NEAR(circle.paramAtLength(1.0, 2.0, true, 1e-9), 3.0, 1e-6);
  EXPECT_NEAR(circle.paramAtLengthSampled(1.0, 2.0, true, 1e-9), 3.0, 1e-6);
  EXPECT_NEAR(circle.paramAtLength(4.0, 2.0, false), 2.0, 1e-6);
}

TEST(QxGeCurve3dSearch, ClosestPairOfCrossingCurves)
{
  // y = t^2 meets y = sin t at t = 0 and near t = 0.8767.
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(0.5, 1.5));
  const QxGeCurve3d wave = makeCurve(T::kWave, QxGeInterval(0.0, 3.0));
  QxGePointOnCurve3d onParabola;
  QxGePointOnCurve3d onWave;
  parabola.getClosestPointTo(wave, onParabola, onWave);
  EXPECT_EQ(onParabola.curve(), &parabola);
  EXPECT_EQ(onWave.curve(), &wave);
  EXPECT_NEAR(onParabola.point().distanceTo(onWave.point()), 0.0, 1e-9);
  EXPECT_NEAR(onParabola.parameter(), 0.876726215395, 1e-9);
  EXPECT_NEAR(onWave.parameter(), 0.876726215395, 1e-9);
  QxGePoint3d other;
  const QxGePoint3d p = parabola.closestPointTo(wave, other);
  EXPECT_NEAR(p.distanceTo(other), 0.0, 1e-9);
  EXPECT_NEAR(parabola.distanceTo(wave), 0.0, 1e-9);
}

TEST(QxGeCurve3dSearch, ClosestPairOfApartCurves)
{
  // The circle and the parabola moved up: closest at the parabola's
  // vertex (0, 3) and the circle's top (0, 1).
  QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-3.0, 3.0));
  parabola.translateBy({0, 3, 0});
  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 2 * M_PI), T::kPeriodicYes);
  QxGePointOnCurve3d a;
  QxGePointOnCurve3d b;
  circle.getClosestPointTo(parabola, a, b);
  expectNear(a.point(), {0, 1, 0}, 1e-7);
  expectNear(b.point(), {0, 3, 0}, 1e-7);
  EXPECT_NEAR(circle.distanceTo(parabola), 2.0, 1e-12);
}

TEST(QxGeCurve3dSearch, StraightCurveRestrictedToTheOtherCurvesBox)
{
  // The arc lies over x in [-1, 1]; a segment far off to the right answers
  // with its nearer end.
  const QxGeCurve3d arc = makeCurve(T::kCircle, QxGeInterval(M_PI, 2 * M_PI));
  const QxGeCurve3d far = makeCurve(T::kStraight, QxGeInterval(100.0, 200.0));
  QxGePointOnCurve3d onArc;
  QxGePointOnCurve3d onSegment;
  arc.getClosestPointTo(far, onArc, onSegment);
  EXPECT_EQ(onSegment.parameter(), 100.0);
  expectNear(onArc.point(), QxGePoint3d{1, 0, 0}, 1e-7);
  // An unbounded line is searched only over the part facing the arc; the
  // line y = 1 is nearest to the lower half circle at its ends (+-1, 0).
  const QxGeCurve3d line = makeCurve(T::kStraight, QxGeInterval());
  line.getClosestPointTo(arc, onSegment, onArc);
  EXPECT_NEAR(onSegment.point().distanceTo(onArc.point()), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(onSegment.parameter()), 1.0, 1e-6);
}

TEST(QxGeCurve3dSearch, PairFromEndPoints)
{
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(1.0, 2.0));
  const QxGeCurve3d line = makeCurve(T::kStraight, QxGeInterval(-5.0, 5.0));
  QxGePoint3d a;
  QxGePoint3d b;
  double ta = 0;
  double tb = 0;
  ASSERT_TRUE(qxGeCurveEndsClosestPair(parabola, line, a, b, ta, tb));
  // The parabola's start (1, 1) lies on the line y = 1.
  EXPECT_EQ(ta, 1.0);
  EXPECT_NEAR(tb, 1.0, 1e-9);
  expectNear(a, {1, 1, 0});
  expectNear(b, {1, 1, 0});
  const QxGeCurve3d whole = makeCurve(T::kParabola, QxGeInterval());
  const QxGeCurve3d wholeLine = makeCurve(T::kStraight, QxGeInterval());
  EXPECT_FALSE(qxGeCurveEndsClosestPair(whole, wholeLine, a, b, ta, tb));
}

} // namespace

namespace {

TEST(QxGeCurve3dSearch, PeriodicCurveSearchesBelowItsStart)
{
  // A second circle whose centre lies at 3 along the angle -0.1: the pair
  // is at -0.1 on the unit circle, seen over [0, 3], whose best grid
  // parameter is its start. A periodic circle is searched two grid steps
  // below its start; one that is not periodic is cut there.
  QxGeCurve3d other = makeCurve(T::kCircle, QxGeInterval(0.0, 2 * M_PI), T::kPeriodicYes);
  other.translateBy({3 * std::cos(-0.1), 3 * std::sin(-0.1), 0});
  const struct {
    T::Periodic periodic;
    double param;
  } cases[] = {{T::kPeriodicYes, -0.1}, {T::kPeriodicNo, 0.0}};
  for (const auto& c : cases) {
    const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 3.0), c.periodic);
    QxGePointOnCurve3d onCircle;
    QxGePointOnCurve3d onOther;
    circle.getClosestPointTo(other, onCircle, onOther);
    EXPECT_NEAR(onCircle.parameter(), c.param, 1e-9) << c.periodic;
  }
}

} // namespace
