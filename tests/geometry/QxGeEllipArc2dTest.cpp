// Elliptical arcs in the plane and what they share with circular ones.
#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc2dImpl.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"

#include "tests/geometry/QxGeArc2dTestSupport.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

QxGeInterval range(double lower, double upper)
{
  QxGeInterval interval(1e-12);
  interval.set(lower, upper);
  return interval;
}

// The ellipse of radii 2 along X and 1 along Y about (1, -1), over
// [start, end].
QxGeEllipArc2d ellipse(double start = 0.0, double end = kTwoPi)
{
  return QxGeEllipArc2d({1.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, 2.0, 1.0, start, end);
}

// Whether `point` lies in the parallelogram of the block (with slack).
bool blockHolds(const QxGeBoundBlock2d& block, const QxGePoint2d& point)
{
  QxGePoint2d base;
  QxGeVector2d side1;
  QxGeVector2d side2;
  block.get(base, side1, side2);
  const QxGeVector2d d = point - base;
  const double det = side1.crossProduct(side2);
  const double a = d.crossProduct(side2) / det;
  const double b = side1.crossProduct(d) / det;
  return a >= -1e-9 && a <= 1.0 + 1e-9 && b >= -1e-9 && b <= 1.0 + 1e-9;
}

} // namespace

// ---------------------------------------------------------------------------
// Handles: construction, accessors and angles.

TEST(QxGeEllipArc2d, DefaultIsTheUnitCircleWithMinorRadiusOne)
{
  const QxGeEllipArc2d arc;
  EXPECT_EQ(arc.type(), kEllipArc2d);
  EXPECT_TRUE(arc.isKindOf(kCurve2d));
  EXPECT_TRUE(arc.isKindOf(kEntity2d));
  EXPECT_FALSE(arc.isKindOf(kCircArc2d));
  EXPECT_EQ(arc.minorRadius(), 1.0);
  EXPECT_EQ(arc.radius(), 1.0);
  EXPECT_EQ(arc.endAng(), kTwoPi);
  EXPECT_TRUE(arc.isClosed());
}

TEST(QxGeEllipArc2d, SetTurnsAxesRoundForNegativeRadiiAndRaisesTheEnd)
{
  QxGeEllipArc2d arc;
  arc.set({1.0, 2.0}, {2.0, 0.0}, {0.0, 3.0}, -2.0, 1.0, 3.0, 1.0);
  expectNear(arc.majorAxis(), {-1.0, 0.0});
  expectNear(arc.minorAxis(), {0.0, 1.0});
  EXPECT_EQ(arc.majorRadius(), 2.0);
  EXPECT_EQ(arc.startAng(), 3.0);
  EXPECT_DOUBLE_EQ(arc.endAng(), 1.0 + kTwoPi);
  expectNear(arc.startPoint(), {1.0 - 2.0 * std::cos(3.0), 2.0 + std::sin(3.0)});
}

TEST(QxGeEllipArc2d, SetAnglesRaisesTheEndByWholeTurns)
{
  struct Case {
    double start, end, expectedEnd;
  };
  const Case cases[] = {
      {0.0, kTwoPi, kTwoPi},                       // a full ellipse stays full
      {1.5 * kPi, 0.5 * kPi, 2.5 * kPi},           // end below start: one turn up
      {4.0 * kPi, 0.0, 4.0 * kPi},                 // whole turns apart: zero sweep
      {7.0, 0.5, 0.5 + 2.0 * kTwoPi},              // more than a turn below
  };
  for (const Case& c : cases) {
    QxGeEllipArc2d arc = ellipse();
    arc.ellipImpl().setAngleOffset(0.25);
    arc.setAngles(c.start, c.end);
    EXPECT_DOUBLE_EQ(arc.startAng(), c.start);
    EXPECT_NEAR(arc.endAng(), c.expectedEnd, 1e-12) << c.start << " " << c.end;
    EXPECT_NEAR(arc.ellipImpl().startAngle(), c.start - 0.25, 1e-12);
  }
}

TEST(QxGeEllipArc2d, ClockwiseWhenTheMinorAxisIsTheMajorTurnedClockwise)
{
  QxGeEllipArc2d arc;
  arc.setAxes({0.0, 2.0}, {3.0, 0.0});
  EXPECT_TRUE(arc.isClockWise());
  expectNear(arc.refVec(), {0.0, 1.0});
  expectNear(arc.minorAxis(), {1.0, 0.0});
  arc.setAxes({0.0, 1.0}, {-1.0, 0.0});
  EXPECT_FALSE(arc.isClockWise());
}

TEST(QxGeEllipArc2d, StartsAtTheOffsetAngle)
{
  // Stored angles [0, pi/2] with offset pi/4: public start angle pi/4.
  QxGeEllipArc2d arc = ellipse(0.0, kPi / 2.0);
  arc.ellipImpl().setAngleOffset(kPi / 4.0);
  EXPECT_DOUBLE_EQ(arc.startAng(), kPi / 4.0);
  EXPECT_DOUBLE_EQ(arc.endAng(), 3.0 * kPi / 4.0);
  const double c = std::cos(kPi / 4.0);
  expectNear(arc.startPoint(), {1.0 + 2.0 * c, -1.0 + c});
  expectNear(arc.evalPoint(0.0), arc.startPoint());
  QxGeInterval interval;
  arc.getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), kPi / 2.0);
}

TEST(QxGeEllipArc2d, FromACircularArcCoversTheSamePoints)
{
  const QxGeCircArc2d counter({1.0, 1.0}, 2.0, 0.5, 2.0, {0.0, 1.0}, false);
  const QxGeCircArc2d clockwise({1.0, 1.0}, 2.0, 0.5, 2.0, {0.0, 1.0}, true);
  for (const QxGeCircArc2d* circle : {&counter, &clockwise}) {
    const QxGeEllipArc2d arc(*circle);
    EXPECT_EQ(arc.majorRadius(), 2.0);
    EXPECT_EQ(arc.minorRadius(), 2.0);
    EXPECT_EQ(arc.isClockWise(), circle->isClockWise());
    expectNear(arc.startPoint(), circle->startPoint());
    expectNear(arc.endPoint(), circle->endPoint());
    QxGeInterval interval;
    arc.getInterval(interval);
    expectNear(arc.evalPoint(0.5 * (interval.lowerBound() + interval.upperBound())), circle->evalPoint(1.25));
  }
}

TEST(QxGeEllipArc2d, AssignmentCopiesTheArcData)
{
  QxGeEllipArc2d target;
  const QxGeEllipArc2d source = ellipse(0.5, 2.0);
  const QxGeEllipArc2dImpl* before = &target.ellipImpl();
  target = source;
  EXPECT_EQ(&target.ellipImpl(), before);
  EXPECT_TRUE(target.isEqualTo(source));
  EXPECT_EQ(target.majorRadius(), 2.0);
  const QxGeEllipArc2d copy(source);
  EXPECT_TRUE(copy.isEqualTo(source));
  EXPECT_NE(&copy.ellipImpl(), &source.ellipImpl());
}

// ---------------------------------------------------------------------------
// Parameters of points and point tests.

TEST(QxGeEllipArc2d, ParamOfArcOfTheCentreIsZero)
{
  const QxGeEllipArc2d arc = ellipse(1.0, 2.0);
  EXPECT_EQ(arc.ellipImpl().paramOfArc({1.0, -1.0}, qxGeDefaultTol), 0.0);
}

TEST(QxGeEllipArc2d, ParamOfArcInTheGapLandsOnTheNearerSide)
{
  // A quarter arc [0, pi/2]: angles in the gap come back just outside it.
  const QxGeEllipArc2d arc = ellipse(0.0, kPi / 2.0);
  struct Case {
    double angle, expected;
  };
  const Case cases[] = {
      {0.3, 0.3},                         // inside
      {kPi / 2.0 + 0.2, kPi / 2.0 + 0.2}, // just past the end
      {-0.2, -0.2},                       // just before the start
      {kPi - 0.1, kPi - 0.1},             // nearer the end
      {kPi + 0.9, kPi + 0.9 - kTwoPi},    // nearer the start
  };
  for (const Case& c : cases) {
    const QxGePoint2d point{1.0 + 2.0 * std::cos(c.angle), -1.0 + std::sin(c.angle)};
    EXPECT_NEAR(arc.ellipImpl().paramOfArc(point, qxGeDefaultTol), c.expected, 1e-12) << c.angle;
  }
}

TEST(QxGeEllipArc2d, PointTests)
{
  const QxGeEllipArc2d arc = ellipse(0.0, kPi / 2.0);
  double param = 0.0;
  EXPECT_TRUE(arc.isOn({1.0 + 2.0 * std::cos(0.5), -1.0 + std::sin(0.5)}, param));
  EXPECT_NEAR(param, 0.5, 1e-12);
  EXPECT_FALSE(arc.isOn({1.0 + 2.0 * std::cos(2.0), -1.0 + std::sin(2.0)}, param));
  EXPECT_FALSE(arc.isOn({1.0 + 1.0 * std::cos(0.5), -1.0 + std::sin(0.5)}, param));
  // An end point within the tolerance, though its angle falls outside.
  EXPECT_TRUE(arc.isOn({3.0, -1.0 - 5e-11}, param));

  EXPECT_TRUE(arc.isOn(0.5 + kTwoPi));
  EXPECT_TRUE(arc.isOn(kPi / 2.0 - kTwoPi));
  EXPECT_FALSE(arc.isOn(2.0));
  EXPECT_FALSE(arc.isOn(-0.5));
}

TEST(QxGeEllipArc2d, ParamOfWithARangeIsClampedIntoIt)
{
  const QxGeEllipArc2d arc = ellipse(0.0, kPi);
  const QxGeInterval window = range(0.0, kPi);
  auto at = [](double angle) { return QxGePoint2d{1.0 + 2.0 * std::cos(angle), -1.0 + std::sin(angle)}; };
  EXPECT_NEAR(arc.paramOf(at(1.0), &window), 1.0, 1e-12);
  EXPECT_NEAR(arc.paramOf(at(-0.3), &window), 0.0, 1e-12);
  EXPECT_NEAR(arc.paramOf(at(kPi + 0.3), &window), kPi, 1e-12);
  // Wrapped about the middle of the range first: a turn later is found.
  const QxGeInterval later = range(kTwoPi, kTwoPi + kPi);
  EXPECT_NEAR(arc.paramOf(at(1.0), &later), kTwoPi + 1.0, 1e-12);
}

TEST(QxGeEllipArc2d, ClosestPointIsClampedIntoTheRange)
{
  const QxGeEllipArc2d arc = ellipse(0.0, kPi / 2.0);
  expectNear(arc.closestPointTo({5.0, -1.0}), {3.0, -1.0});
  expectNear(arc.closestPointTo({1.0, 3.0}), {1.0, 0.0}, 1e-9);
  // Past the end of the quarter arc: the end point.
  expectNear(arc.closestPointTo({-5.0, -0.5}), {1.0, 0.0}, 1e-9);
  // The arc's own point is its own closest point.
  const QxGePoint2d on = arc.evalPoint(0.7);
  expectNear(arc.closestPointTo(on), on, 1e-9);
}

// ---------------------------------------------------------------------------
// Intervals, reversal, closedness.

TEST(QxGeEllipArc2d, SetIntervalNeedsBothBoundsAndRaisesTheEnd)
{
  QxGeEllipArc2d arc = ellipse();
  EXPECT_TRUE(arc.setInterval(QxGeInterval(3.0, 1.0)));
  QxGeInterval interval;
  arc.getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 3.0);
  EXPECT_DOUBLE_EQ(interval.upperBound(), 1.0 + kTwoPi);
  EXPECT_FALSE(arc.setInterval(QxGeInterval(true, 1.0, 1e-12)));
  arc.getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 3.0);
  arc.setInterval();
  arc.getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), kTwoPi);
}

TEST(QxGeEllipArc2d, ReverseParamKeepsThePointsAndSwapsTheEnds)
{
  QxGeEllipArc2d arc = ellipse(0.3, 2.0);
  arc.ellipImpl().setAngleOffset(0.4);
  const QxGeEllipArc2d original = arc;
  arc.reverseParam();
  EXPECT_NE(arc.isClockWise(), original.isClockWise());
  expectNear(arc.startPoint(), original.endPoint());
  expectNear(arc.endPoint(), original.startPoint());
  expectNear(arc.evalPoint(0.3 + 0.5), original.evalPoint(2.0 - 0.5));
  arc.reverseParam();
  expectNear(arc.majorAxis(), original.majorAxis());
  const double turns = (arc.ellipImpl().angleOffset() - 0.4) / kTwoPi;
  EXPECT_NEAR(turns, std::round(turns), 1e-12);
  expectNear(arc.startPoint(), original.startPoint());
}

TEST(QxGeEllipArc2d, ClosedWithinThePointTolerance)
{
  EXPECT_TRUE(ellipse(0.0, kTwoPi - 5e-11).isClosed());
  EXPECT_FALSE(ellipse(0.0, kTwoPi - 1e-9).isClosed());
  double period = 0.0;
  EXPECT_FALSE(ellipse(0.0, kPi).isPeriodic(period));
  EXPECT_EQ(period, kTwoPi);
  EXPECT_TRUE(ellipse().isPeriodic(period));
}

TEST(QxGeEllipArc2d, AreaBetweenArcAndChord)
{
  const QxGeEllipArc2d arc = ellipse();
  double value = 0.0;
  ASSERT_TRUE(arc.area(0.0, kPi, value));
  EXPECT_NEAR(value, kPi, 1e-12); // half of the ellipse of area 2 pi
  ASSERT_TRUE(arc.area(0.0, kTwoPi, value));
  EXPECT_NEAR(value, 2.0 * kPi, 1e-12);
  value = -1.0;
  EXPECT_FALSE(arc.area(0.0, kTwoPi + 0.1, value));
  EXPECT_EQ(value, -1.0);
}

TEST(QxGeEllipArc2d, DegenerateKinds)
{
  struct Case {
    double major, minor, start, end;
    bool degenerate;
    int kind;
  };
  const Case cases[] = {
      {2.0, 1.0, 0.0, 1.0, false, -1},
      {2.0, 0.0, 0.0, 1.0, true, kLineSeg2d},
      {0.0, 1.0, 0.0, 1.0, true, kLineSeg2d},
      {0.0, 0.0, 0.0, 1.0, true, kPosition2d},
      {2.0, 1.0, 1.0, 1.0, true, kPosition2d},
  };
  for (const Case& c : cases) {
    const QxGeEllipArc2d arc({0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, c.major, c.minor, c.start, c.end);
    int kind = -1;
    EXPECT_EQ(arc.isDegenerate(kind), c.degenerate);
    EXPECT_EQ(kind, c.kind) << c.major << " " << c.minor;
  }
}

// ---------------------------------------------------------------------------
// Evaluation and sampling.

TEST(QxGeEllipArc2d, DerivativesFollowTheCycle)
{
  // Skewed axes: the formula holds for conjugate semi-diameters as well.
  QxGeEllipArc2d arc = ellipse();
  arc.setAxes({1.0, 0.0}, {1.0, 1.0});
  arc.ellipImpl().setAngleOffset(0.3);
  const double t = 0.8;
  QxGePoint2d point;
  QxGeVector2d derivs[5];
  arc.curveImpl()->evaluate(t, 5, point, derivs);
  expectNear(point, arc.evalPoint(t));
  const double h = 1e-5;
  const QxGePoint2d after = arc.evalPoint(t + h);
  const QxGePoint2d before = arc.evalPoint(t - h);
  expectNear((after - before) / (2.0 * h), derivs[0], 1e-8);
  expectNear(derivs[1], (arc.center() - point), 1e-12); // second derivative points back to the centre
  expectNear(derivs[2], -derivs[0]);
  expectNear(derivs[3], point - arc.center());
  expectNear(derivs[4], derivs[0]);
}

TEST(QxGeEllipArc2d, SampleCounts)
{
  struct Case {
    double major, minor, from, to, eps;
    int points;
  };
  const Case cases[] = {
      {1.0, 1.0, 0.0, kTwoPi, 0.0, 34},         // pi/16 steps: 33 segments
      {1.0, 1.0, 0.0, kTwoPi, 1e-7, 1001},      // tiny tolerance: 2 pi / 1000 steps
      {1.0, 1.0, 0.0, kTwoPi, 5.0, 10},         // above 2R: R/2 used instead, pi/4 steps
      {2.0, 1.0, 0.0, 100.0 * kTwoPi, 0.0, 1501}, // never more than 1500 segments
      {1e-11, 1e-11, 0.0, kPi, 0.1, 33},        // no size: 32 segments
      {1.0, 1.0, 0.0, kPi / 2.0, 2.0, 3},       // e = 2: pi/2 steps, one more than the sweep needs
  };
  for (const Case& c : cases) {
    const QxGeEllipArc2d arc({0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, c.major, c.minor, c.from, c.to);
    QxGePoint2dArray points;
    QxGeDoubleArray params;
    arc.appendSamplePoints(c.from, c.to, c.eps, points, &params);
    ASSERT_EQ(points.length(), c.points) << c.major << " " << c.eps;
    ASSERT_EQ(params.length(), c.points);
    EXPECT_EQ(params[0], c.from);
    EXPECT_NEAR(params[params.length() - 1], c.to, 1e-9);
    const int middle = c.points / 2;
    expectNear(points[middle], arc.evalPoint(params[middle]), 1e-9 * (1.0 + c.major));
  }
}

// ---------------------------------------------------------------------------
// Pieces.

TEST(QxGeEllipArc2d, SplitCurves)
{
  const QxGeEllipArc2d arc = ellipse(0.5, 2.5);
  QxGeCurve2d* piece1 = nullptr;
  QxGeCurve2d* piece2 = nullptr;
  for (double atEnd : {0.5, 2.5, 2.5 + 5e-11}) {
    arc.getSplitCurves(atEnd, piece1, piece2);
    EXPECT_EQ(piece1, nullptr);
    EXPECT_EQ(piece2, nullptr);
  }
  arc.getSplitCurves(3.0, piece1, piece2); // outside the arc
  EXPECT_EQ(piece1, nullptr);
  for (double param : {1.5, 1.5 + kTwoPi, 1.5 - 2.0 * kTwoPi}) {
    arc.getSplitCurves(param, piece1, piece2);
    ASSERT_NE(piece1, nullptr);
    ASSERT_NE(piece2, nullptr);
    const std::unique_ptr<QxGeCurve2d> first(piece1);
    const std::unique_ptr<QxGeCurve2d> second(piece2);
    EXPECT_EQ(first->type(), kEllipArc2d);
    QxGeInterval interval;
    first->getInterval(interval);
    EXPECT_EQ(interval.lowerBound(), 0.5);
    EXPECT_NEAR(interval.upperBound(), 1.5, 1e-12);
    second->getInterval(interval);
    EXPECT_NEAR(interval.lowerBound(), 1.5, 1e-12);
    EXPECT_EQ(interval.upperBound(), 2.5);
    expectNear(first->evalPoint(1.0), arc.evalPoint(1.0));
  }
}

// ---------------------------------------------------------------------------
// Transforms, extents and blocks.

TEST(QxGeEllipArc2d, TransformKeepsThePointsAndMirrorFlipsTheSense)
{
  QxGeMatrix2d skewing;
  skewing.entry[0][1] = 0.5; // x += 0.5 y
  skewing.entry[1][1] = 3.0;
  skewing.entry[0][2] = 1.0;
  const QxGeMatrix2d& skew = skewing;
  const QxGeMatrix2d mirror = QxGeMatrix2d::mirroring(QxGeLine2d(QxGePoint2d{0.0, 0.0}, QxGeVector2d{1.0, 0.0}));
  for (const QxGeMatrix2d* m : {&skew, &mirror}) {
    const QxGeEllipArc2d original = ellipse(0.2, 2.0);
    QxGeEllipArc2d arc = original;
    arc.transformBy(*m);
    for (double t : {0.2, 1.0, 2.0})
      expectNear(arc.evalPoint(t), *m * original.evalPoint(t), 1e-12);
    EXPECT_NEAR(arc.majorAxis().length(), 1.0, 1e-15);
  }
  QxGeEllipArc2d mirrored = ellipse();
  mirrored.transformBy(mirror);
  EXPECT_TRUE(mirrored.isClockWise());
}

TEST(QxGeEllipArc2d, ExtentsOfPartsAndUnderAMatrix)
{
  struct Case {
    double from, to;
    QxGePoint2d min, max;
  };
  const Case cases[] = {
      {0.0, kTwoPi, {-1.0, -2.0}, {3.0, 0.0}},
      {0.0, kPi / 2.0, {1.0, -1.0}, {3.0, 0.0}},
      {kPi / 2.0, 3.0 * kPi / 2.0, {-1.0, -2.0}, {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    const QxGeEllipArc2d arc = ellipse(c.from, c.to);
    QxGeExtents2d extents;
    arc.getExtents(extents);
    expectNear(extents.minPoint(), c.min, 1e-12);
    expectNear(extents.maxPoint(), c.max, 1e-12);
  }
  // A range given a turn later is moved onto the arc.
  const QxGeEllipArc2d arc = ellipse(0.0, kPi);
  const QxGeInterval later = range(kTwoPi, kTwoPi + kPi / 2.0);
  QxGeExtents2d extents;
  arc.getExtents(extents, &later);
  expectNear(extents.minPoint(), {1.0, -1.0}, 1e-12);
  expectNear(extents.maxPoint(), {3.0, 0.0}, 1e-12);
  // Under a quarter turn about the origin.
  const QxGeMatrix2d turn = QxGeMatrix2d::rotation(kPi / 2.0);
  const QxGeInterval whole = range(0.0, kTwoPi);
  arc.getExtents(extents, &whole, &turn);
  expectNear(extents.minPoint(), {0.0, -1.0}, 1e-12);
  expectNear(extents.maxPoint(), {2.0, 3.0}, 1e-12);
}

TEST(QxGeEllipArc2d, BoundBlockIsThePaddedBox)
{
  const QxGeEllipArc2d arc = ellipse(0.0, kPi / 2.0);
  QxGeBoundBlock2d block;
  arc.getExtentsBlock(block);
  QxGePoint2d low;
  QxGePoint2d high;
  block.getMinMaxPoints(low, high);
  expectNear(low, {1.0 - 1e-8, -1.0 - 1e-8}, 1e-15);
  expectNear(high, {3.0 + 1e-8, 1e-8}, 1e-15);
}

TEST(QxGeEllipArc2d, OrthoBoundBlockHoldsTheArc)
{
  QxGeEllipArc2d skewed = ellipse(0.3, 2.4);
  QxGeMatrix2d shear;
  shear.entry[0][1] = 0.7;
  skewed.transformBy(shear);
  const QxGeEllipArc2d plain = ellipse(0.3, 2.4);
  const QxGeEllipArc2d whole = ellipse();
  const QxGeCircArc2d circle({1.0, 1.0}, 2.0, 0.5, 4.5); // more than half a turn
  const QxGeCircArc2d shortArc({1.0, 1.0}, 2.0, 0.5, 1.5, {0.0, 1.0}, true);
  for (const QxGeCurve2d* curve : std::initializer_list<const QxGeCurve2d*>{&skewed, &plain, &whole, &circle,
                                                                            &shortArc}) {
    QxGeInterval interval;
    curve->getInterval(interval);
    QxGeBoundBlock2d block;
    curve->getBoundBlock(block, interval);
    QxGePoint2dArray points;
    curve->getSamplePoints(interval.lowerBound(), interval.upperBound(), 1e-4, points);
    for (int i = 0; i < static_cast<int>(points.length()); ++i)
      EXPECT_TRUE(blockHolds(block, points[i])) << curve->type() << " sample " << i;
  }
}

TEST(QxGeEllipArc2d, OrthoBoundBlockOfAnOpenRangeThrows)
{
  const QxGeEllipArc2d arc = ellipse();
  QxGeBoundBlock2d block;
  const QxGeInterval open(true, 0.0, 1e-12);
  EXPECT_EQ(thrownCode([&] { arc.curveImpl()->orthoBoundBlock(block, &open); }), eInfinite);
}

// ---------------------------------------------------------------------------
// Into space and crossings with lines.

TEST(QxGeEllipArc2d, ConvertTo3dOnlyIntoAFittingArc)
{
  const QxGeEllipArc2d arc = ellipse(0.5, 2.0);
  QxGeEllipArc3dImpl spatial;
  arc.curveImpl()->convertTo3d(spatial);
  EXPECT_EQ(spatial.center().z, 0.0);
  EXPECT_EQ(spatial.majorRadius(), 2.0);
  for (double t : {0.5, 1.0, 2.0}) {
    const QxGePoint2d flat = arc.evalPoint(t);
    expectNear(spatial.pointAt(t), {flat.x, flat.y, 0.0});
  }
  QxGeCircArc3dImpl circle;
  EXPECT_EQ(thrownCode([&] { arc.curveImpl()->convertTo3d(circle); }), eNotThatKindOfClass);

  const QxGeCircArc2d circular({1.0, 1.0}, 2.0, 0.5, 2.0, {0.0, 1.0}, true);
  for (EllipImpl* target : std::initializer_list<EllipImpl*>{&circle, &spatial}) {
    circular.curveImpl()->convertTo3d(*target);
    const QxGePoint2d flat = circular.evalPoint(1.0);
    expectNear(target->pointAt(1.0), {flat.x, flat.y, 0.0});
  }
  const std::unique_ptr<QxGeCurve3d> view(circular.convertTo3d());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->type(), kCircArc3d);
}

TEST(QxGeEllipArc2d, IntersectWithLines)
{
  // The ellipse of radii 2 and 1 about (1, -1).
  struct Case {
    double from, to;
    QxGePoint2d a, b; // a segment, or a line when b is null
    bool segment;
    int count;
  };
  const Case cases[] = {
      {0.0, kTwoPi, {-5.0, -1.0}, {5.0, -1.0}, false, 2}, // through the centre
      {0.0, kPi / 2.0, {-5.0, -1.0}, {5.0, -1.0}, false, 1}, // one crossing on the arc
      {0.0, kTwoPi, {1.0, -1.0}, {5.0, -1.0}, true, 1},   // a segment reaching one side
      {0.0, kTwoPi, {-5.0, 0.0}, {5.0, 0.0}, false, 1},   // touching at the top
      {0.0, kTwoPi, {-5.0, 0.5}, {5.0, 0.5}, false, 0},   // missing
  };
  for (const Case& c : cases) {
    const QxGeEllipArc2d arc = ellipse(c.from, c.to);
    int count = -1;
    QxGePoint2d p1;
    QxGePoint2d p2;
    bool found = false;
    if (c.segment)
      found = arc.intersectWith(QxGeLineSeg2d(c.a, c.b), count, p1, p2);
    else
      found = arc.intersectWith(QxGeLine2d(c.a, c.b), count, p1, p2);
    EXPECT_EQ(found, c.count > 0);
    ASSERT_EQ(count, c.count) << c.a.y << " " << c.to;
    for (int i = 0; i < count; ++i)
      EXPECT_TRUE(arc.isOn(i == 0 ? p1 : p2));
  }
}
