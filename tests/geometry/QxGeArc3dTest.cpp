// What circular and elliptical arcs share: evaluation, intervals, sampling,
// parameters of points, degeneracy, bounding blocks, splitting, moves.
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePlane.h"
#include "runtime/core/QxError.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Both arc classes answer the shared questions the same way; each test runs
// over a default arc of either kind.
std::unique_ptr<QxGeCurve3d> defaultArc(int kind)
{
  if (kind == kCircArc3d)
    return std::make_unique<QxGeCircArc3d>();
  return std::make_unique<QxGeEllipArc3d>();
}

EllipImpl& arcImpl(QxGeCurve3d& arc)
{
  return static_cast<EllipImpl&>(*arc.curveImpl());
}

constexpr int kArcKinds[] = {kCircArc3d, kEllipArc3d};

TEST(QxGeArc3d, DefaultArcIsTheUnitCircle)
{
  for (int kind : kArcKinds) {
    SCOPED_TRACE(kind);
    auto arc = defaultArc(kind);
    EXPECT_EQ(arc->type(), kind);
    EXPECT_TRUE(arc->isKindOf(kCurve3d));
    EXPECT_TRUE(arc->isKindOf(kEntity3d));
    EXPECT_FALSE(arc->isKindOf(kind == kCircArc3d ? kEllipArc3d : kCircArc3d));
    for (double t : {0.0, 0.5, 2.0, 4.0})
      expectNear(arc->evalPoint(t), {std::cos(t), std::sin(t), 0.0});
    QxGeInterval interval;
    arc->getInterval(interval);
    EXPECT_TRUE(interval.isBounded());
    EXPECT_EQ(interval.lowerBound(), 0.0);
    EXPECT_EQ(interval.upperBound(), kTwoPi);
    EXPECT_TRUE(arc->isClosed());
    double period = 0.0;
    EXPECT_TRUE(arc->isPeriodic(period));
    EXPECT_EQ(period, kTwoPi);
  }
}

TEST(QxGeArc3d, EvaluateRepeatsDerivativesEveryFour)
{
  QxGeEllipArc3d arc({1, 2, 3}, qxGeXAxis, qxGeYAxis, 3.0, 2.0);
  QxGePoint3d point;
  QxGeVector3d d[5];
  arc.evaluate(0.7, 5, point, d);
  expectNear(point, {1 + 3 * std::cos(0.7), 2 + 2 * std::sin(0.7), 3});
  expectNear(d[0], {-3 * std::sin(0.7), 2 * std::cos(0.7), 0});
  expectNear(d[1], {-3 * std::cos(0.7), -2 * std::sin(0.7), 0});
  expectNear(d[3], point - QxGePoint3d{1, 2, 3});
  expectNear(d[4], d[0]);
  // No derivative array: the point alone.
  arc.evaluate(0.0, 3, point, nullptr);
  expectNear(point, {4, 2, 3});
}

TEST(QxGeArc3d, SetIntervalKeepsTheEndAboveTheStart)
{
  const struct {
    double lower, upper, start, end;
  } cases[] = {
      {5.0, 1.0, 5.0, 1.0 + kTwoPi},
      {0.0, 10.0, 0.0, 10.0},  // more than a turn stays
      {20.0, 1.0, 20.0, 1.0 + 4 * kTwoPi},
  };
  for (int kind : kArcKinds) {
    for (const auto& c : cases) {
      auto arc = defaultArc(kind);
      EXPECT_TRUE(arc->setInterval(QxGeInterval(c.lower, c.upper)));
      EXPECT_EQ(arcImpl(*arc).startAngle(), c.start);
      EXPECT_NEAR(arcImpl(*arc).endAngle(), c.end, 1e-14);
    }
    auto arc = defaultArc(kind);
    QxGeInterval halfOpen;
    halfOpen.set(true, 1.0);
    EXPECT_FALSE(arc->setInterval(halfOpen));
    EXPECT_FALSE(arc->setInterval(QxGeInterval()));
    EXPECT_EQ(arcImpl(*arc).endAngle(), kTwoPi);
    arc->setInterval(QxGeInterval(1.0, 2.0));
    arc->setInterval();
    EXPECT_EQ(arcImpl(*arc).startAngle(), 0.0);
    EXPECT_EQ(arcImpl(*arc).endAngle(), kTwoPi);
  }
}

TEST(QxGeArc3d, ArcAnglesRaiseTheEndByWholeTurns)
{
  const struct {
    double start, end, storedEnd;
  } cases[] = {
      {3.0, 3.0 + 4 * kPi, 3.0 + 4 * kPi},  // two turns kept
      {4 * kPi, 0.0, 4 * kPi},              // whole turns apart: no sweep
      {1.5 * kPi, 0.5 * kPi, 2.5 * kPi},
      {1.0, 2.0, 2.0},
  };
  for (const auto& c : cases) {
    QxGeCircArc3d circle;
    circle.setAngles(c.start, c.end);
    EXPECT_EQ(circle.startAng(), c.start);
    EXPECT_NEAR(circle.endAng(), c.storedEnd, 1e-14);
    QxGeEllipArc3d ellipse;
    ellipse.setAngles(c.start, c.end);
    EXPECT_NEAR(ellipse.endAng(), c.storedEnd, 1e-14);
  }
}

TEST(QxGeArc3d, ReverseParamRunsTheArcBackwards)
{
  QxGeEllipArc3d arc({0, 0, 1}, qxGeXAxis, qxGeYAxis, 3.0, 1.0, 0.5, 2.5);
  arcImpl(arc).setAngleOffset(0.3);
  const QxGeEllipArc3d original = arc;
  arc.reverseParam();
  for (double t : {0.5, 1.0, 2.5})
    expectNear(arc.evalPoint(0.5 + 2.5 - t), original.evalPoint(t));
  expectNear(arc.normal(), -original.normal());
  arc.reverseParam();
  expectNear(arc.majorAxis(), original.majorAxis());
  const double diff = arcImpl(arc).angleOffset() - 0.3;
  EXPECT_NEAR(std::remainder(diff, kTwoPi), 0.0, 1e-14);
}

TEST(QxGeArc3d, SamplingCounts)
{
  // Full turns of radius 1; the ellipse sampler counts trunc(sweep / step
  // + 1) capped at 1500, the circle sampler ceil(sweep / step).
  const struct {
    double approxEps;
    int ellipsePoints, circlePoints;
  } cases[] = {
      {0.01, 24, 24},     // step 2 acos(0.99)
      {0.0, 34, 33},      // step pi / 16
      {-1.0, 10, 33},     // the ellipse takes r / 2, the circle pi / 16
      {2.5, 10, 5},       // beyond 2r: r / 2 for the ellipse, pi / 2 for the circle
      {1e-6, 1001, 1001}, // step 2 pi / 1000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.approxEps);
    QxGePoint3dArray points;
    QxGeDoubleArray params;
    QxGeEllipArc3d().getSamplePoints(0.0, kTwoPi, c.approxEps, points, &params);
    EXPECT_EQ(static_cast<int>(points.length()), c.ellipsePoints);
    QxGePoint3dArray circlePoints;
    QxGeCircArc3d().getSamplePoints(0.0, kTwoPi, c.approxEps, circlePoints);
    EXPECT_EQ(static_cast<int>(circlePoints.length()), c.circlePoints);
  }
}

TEST(QxGeArc3d, SamplesLieOnTheArcFromEndToEnd)
{
  QxGeEllipArc3d ellipse({1, 1, 0}, qxGeXAxis, qxGeYAxis, 4.0, 2.0, 0.2, 2.9);
  arcImpl(ellipse).setAngleOffset(0.4);
  QxGeCircArc3d circle({0, 0, 1}, qxGeZAxis, {0, 1, 0}, 3.0, 0.2, 5.0);
  for (QxGeCurve3d* arc : {static_cast<QxGeCurve3d*>(&ellipse), static_cast<QxGeCurve3d*>(&circle)}) {
    QxGeInterval interval;
    arc->getInterval(interval);
    QxGePoint3dArray points;
    QxGeDoubleArray params;
    arc->getSamplePoints(interval.lowerBound(), interval.upperBound(), 0.01, points, &params);
    ASSERT_EQ(points.length(), params.length());
    ASSERT_GT(points.length(), 10u);
    EXPECT_EQ(params[0], interval.lowerBound());
    EXPECT_NEAR(params[params.length() - 1], interval.upperBound(), 1e-12);
    for (unsigned i = 0; i < points.length(); ++i)
      expectNear(points[i], arc->evalPoint(params[i]), 1e-11);
    // Chords stay within the tolerance of the arc.
    for (unsigned i = 1; i < points.length(); ++i) {
      const QxGePoint3d mid = points[i - 1] + (points[i] - points[i - 1]) / 2.0;
      EXPECT_LE(mid.distanceTo(arc->evalPoint(0.5 * (params[i - 1] + params[i]))), 0.01);
    }
  }
}

TEST(QxGeArc3d, SamplingAZeroRadiusCircleGivesOnePoint)
{
  QxGeCircArc3d circle({1, 2, 3}, qxGeZAxis, 0.0);
  QxGePoint3dArray points;
  circle.getSamplePoints(0.0, kTwoPi, 0.01, points);
  ASSERT_EQ(points.length(), 1u);
  expectNear(points[0], {1, 2, 3});
}

TEST(QxGeArc3d, SamplingAnUnboundedSweepIsReportedNotAttempted)
{
  // The circle sampler has no cap of its own: a sweep that would need more
  // points than an array can hold is bad input.
  QxGeCircArc3d circle;
  QxGePoint3dArray points;
  for (double to : {1e300, std::nan("")}) {
    try {
      circle.getSamplePoints(0.0, to, 1e-6, points);
      ADD_FAILURE() << to;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    try {
      QxGeEllipArc3d().getSamplePoints(0.0, to == 1e300 ? std::nan("") : to, 1e-6, points);
      ADD_FAILURE();
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
  EXPECT_EQ(points.length(), 0u);
  // A long but finite ellipse sweep stays capped at 1501 points.
  QxGeEllipArc3d().getSamplePoints(0.0, 1e6, 1e-6, points);
  EXPECT_EQ(points.length(), 1501u);
}

TEST(QxGeArc3d, PointOnTheNormalAxisHasParameterZero)
{
  // No offset taken off, no wrap into the range, in both classes.
  QxGeCircArc3d circle({1, 1, 1}, qxGeZAxis, qxGeXAxis, 2.0, 1.0, 2.0);
  arcImpl(circle).setAngleOffset(0.5);
  QxGeEllipArc3d ellipse({1, 1, 1}, qxGeXAxis, qxGeYAxis, 3.0, 2.0, 1.0, 2.0);
  arcImpl(ellipse).setAngleOffset(0.5);
  for (QxGeCurve3d* arc : {static_cast<QxGeCurve3d*>(&circle), static_cast<QxGeCurve3d*>(&ellipse)}) {
    EXPECT_EQ(arcImpl(*arc).paramOfArc({1, 1, 7}, qxGeDefaultTol), 0.0);
    EXPECT_EQ(arcImpl(*arc).EllipImpl::paramOfArc({1, 1, -3}, qxGeDefaultTol), 0.0);
  }
}

TEST(QxGeArc3d, ParamOfWrapsIntoTheRange)
{
  QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 5.0, 7.0);
  QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 5.0, 7.0);
  for (QxGeCurve3d* arc : {static_cast<QxGeCurve3d*>(&circle), static_cast<QxGeCurve3d*>(&ellipse)}) {
    for (double t : {5.0, 6.0, 7.0})
      EXPECT_NEAR(arc->paramOf(arc->evalPoint(t)), t, 1e-12);
    // In the gap the nearer image of the parameter comes back.
    EXPECT_NEAR(arc->paramOf(arc->evalPoint(7.5)), 7.5, 1e-12);
    EXPECT_NEAR(arc->paramOf(arc->evalPoint(4.5)), 4.5, 1e-12);
    // With a range the parameter is clamped into it.
    const QxGeInterval range(5.5, 6.5);
    EXPECT_EQ(arc->paramOf(arc->evalPoint(7.0), &range), 6.5);
    EXPECT_NEAR(arc->paramOf(arc->evalPoint(6.0), &range), 6.0, 1e-12);
  }
}

TEST(QxGeArc3d, PointsOnTheArc)
{
  QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi / 2);
  QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.0, kPi / 2);
  for (QxGeCurve3d* arc : {static_cast<QxGeCurve3d*>(&circle), static_cast<QxGeCurve3d*>(&ellipse)}) {
    double param = -1.0;
    EXPECT_TRUE(arc->isOn(arc->evalPoint(0.3), param));
    EXPECT_NEAR(param, 0.3, 1e-12);
    EXPECT_TRUE(arc->isOn(arc->evalPoint(kPi / 2)));
    EXPECT_FALSE(arc->isOn(arc->evalPoint(kPi)));  // on the circle, in the gap
    EXPECT_FALSE(arc->isOn(arc->evalPoint(0.3) + QxGeVector3d{0, 0, 1e-6}));
    EXPECT_TRUE(arc->isOn(1.0));
    EXPECT_TRUE(arc->isOn(1.0 + kTwoPi));  // the same point a turn later
    EXPECT_FALSE(arc->isOn(3.0));
  }
}

TEST(QxGeArc3d, AreaBetweenArcAndChord)
{
  QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 3.0);
  double value = 0.0;
  EXPECT_TRUE(ellipse.area(0.0, kPi, value));
  EXPECT_NEAR(value, 3.0 * kPi, 1e-12);
  EXPECT_TRUE(ellipse.area(0.0, kTwoPi, value));
  EXPECT_NEAR(value, 6.0 * kPi, 1e-12);
  value = -1.0;
  EXPECT_FALSE(ellipse.area(0.0, kTwoPi + 0.1, value));
  EXPECT_EQ(value, -1.0);
}

TEST(QxGeArc3d, Degeneracy)
{
  const struct {
    double majorRadius, minorRadius, start, end;
    bool degenerate;
    int kind;
  } cases[] = {
      {2.0, 1.0, 0.0, 1.0, false, -1},
      {2.0, 0.0, 0.0, 1.0, true, kLineSeg3d},
      {0.0, 1.0, 0.0, 1.0, true, kLineSeg3d},
      {0.0, 0.0, 0.0, 1.0, true, kPosition3d},
      {2.0, 1.0, 1.0, 1.0, true, kPosition3d},
  };
  for (const auto& c : cases) {
    QxGeEllipArc3d arc(qxGeOrigin, qxGeXAxis, qxGeYAxis, c.majorRadius, c.minorRadius, c.start, c.end);
    int kind = -1;
    EXPECT_EQ(arc.isDegenerate(kind), c.degenerate);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(QxGeArc3d, CollapsedArcsGiveNumbers)
{
  // A zero radius leaves nothing to divide by: parameters stay numbers, and
  // a circle of no size has no parameter at a length.
  const QxGeEllipArc3d needle(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 0.0, 0.0, kPi);
  EXPECT_NEAR(needle.paramOf({-1, 0, 0}), kPi, 1e-15);
  EXPECT_FALSE(std::isnan(needle.paramOf({1, 0, 0})));
  EXPECT_FALSE(std::isnan(needle.ellipImpl().EllipImpl::paramOfArc({1, 0, 0}, qxGeDefaultTol)));
  const QxGeCircArc3d dot(qxGeOrigin, qxGeZAxis, 0.0);
  try {
    dot.paramAtLength(0.0, 1.0);
    ADD_FAILURE();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDegenerateGeometry);
  }
}

TEST(QxGeArc3d, EqualityComparesEveryField)
{
  const QxGeEllipArc3d base({1, 0, 0}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.0, 1.0);
  QxGeEllipArc3d same = base;
  EXPECT_TRUE(base.isEqualTo(same));
  same.setCenter({1 + 5e-11, 0, 0});
  EXPECT_TRUE(base.isEqualTo(same));
  QxGeEllipArc3d moved = base;
  moved.setCenter({1 + 1e-9, 0, 0});
  EXPECT_FALSE(base.isEqualTo(moved));
  QxGeEllipArc3d turned = base;
  arcImpl(turned).setAngleOffset(1e-9);
  EXPECT_FALSE(base.isEqualTo(turned));
  // A circle and an ellipse with the same fields are not equal.
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 1.0);
  EXPECT_FALSE(QxGeEllipArc3d(circle).isEqualTo(circle));
}

TEST(QxGeArc3d, TransformScalesAxesIntoRadii)
{
  QxGeEllipArc3d arc({1, 0, 0}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.0, 1.0);
  const double factors[3] = {3.0, 0.5, 1.0};
  QxGeMatrix3d m;
  m.setToScaling(factors);
  const QxGePoint3d before = arc.evalPoint(0.7);
  arc.transformBy(m);
  EXPECT_NEAR(arc.majorRadius(), 6.0, 1e-14);
  EXPECT_NEAR(arc.minorRadius(), 0.5, 1e-14);
  expectNear(arc.majorAxis(), qxGeXAxis);
  expectNear(arc.evalPoint(0.7), {before.x * 3, before.y * 0.5, 0});

  // A mirror flips the normal; the parameters keep their points.
  QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, 1.0);
  const QxGePoint3d p = circle.evalPoint(0.5);
  const double flipY[3] = {1.0, -1.0, 1.0};
  QxGeMatrix3d mirror;
  mirror.setToScaling(flipY);
  circle.transformBy(mirror);
  expectNear(circle.evalPoint(0.5), {p.x, -p.y, p.z});
  expectNear(circle.normal(), {0, 0, -1});
  EXPECT_EQ(circle.radius(), 1.0);
  circle.translateBy({0, 0, 2});
  expectNear(circle.center(), {0, 0, 2});
}

TEST(QxGeArc3d, SplitCurves)
{
  QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 1.0, 3.0);
  QxGeCurve3d* piece1 = nullptr;
  QxGeCurve3d* piece2 = nullptr;
  for (double at : {1.0 + 5e-11, 3.0 - 5e-11, 0.5, 3.5}) {
    circle.getSplitCurves(at, piece1, piece2);
    EXPECT_EQ(piece1, nullptr) << at;
    EXPECT_EQ(piece2, nullptr) << at;
  }
  // A parameter a turn away splits at its image inside the arc.
  circle.getSplitCurves(2.0 + kTwoPi, piece1, piece2);
  ASSERT_NE(piece1, nullptr);
  ASSERT_NE(piece2, nullptr);
  std::unique_ptr<QxGeCurve3d> first(piece1), second(piece2);
  EXPECT_EQ(first->type(), kCircArc3d);
  QxGeInterval interval;
  first->getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 1.0);
  EXPECT_NEAR(interval.upperBound(), 2.0, 1e-14);
  second->getInterval(interval);
  EXPECT_NEAR(interval.lowerBound(), 2.0, 1e-14);
  EXPECT_EQ(interval.upperBound(), 3.0);
}

TEST(QxGeArc3d, OrthoBoundBlockOfAFullCircle)
{
  QxGeCircArc3d circle;
  QxGeBoundBlock3d block;
  circle.curveImpl()->orthoBoundBlock(block);
  QxGePoint3d base;
  QxGeVector3d s1, s2, s3;
  block.get(base, s1, s2, s3);
  EXPECT_NEAR(s1.length(), 2.00000002, 1e-15);
  EXPECT_NEAR(s2.length(), 2.00000002, 1e-15);
  EXPECT_NEAR(s3.length(), 2e-8, 1e-20);
  QxGeInterval unbounded;
  unbounded.set(false, 0.0);
  try {
    circle.curveImpl()->orthoBoundBlock(block, &unbounded);
    ADD_FAILURE();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInfinite);
  }
}

TEST(QxGeArc3d, OrthoBoundBlocksHoldTheArc)
{
  // Sweeps below, at and above a half turn, circles and ellipses, and an
  // ellipse whose axes a skew left conjugate.
  QxGeEllipArc3d skewed({1, 2, 0}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.3, 4.0);
  const double shear[3] = {1.0, 1.0, 1.0};
  QxGeMatrix3d m;
  m.setToScaling(shear);
  m.entry[0][1] = 0.7;
  skewed.transformBy(m);
  std::unique_ptr<QxGeCurve3d> arcs[] = {
      std::make_unique<QxGeCircArc3d>(QxGePoint3d{1, 2, 3}, QxGeVector3d{1, 1, 1}, QxGeVector3d{1, -1, 0}, 2.0,
                                      0.3, 1.5),
      std::make_unique<QxGeCircArc3d>(QxGePoint3d{1, 2, 3}, QxGeVector3d{0, 0, 1}, QxGeVector3d{1, 0, 0}, 2.0,
                                      0.3, 0.3 + kPi),
      std::make_unique<QxGeCircArc3d>(QxGePoint3d{1, 2, 3}, QxGeVector3d{0, 1, 1}, QxGeVector3d{1, 0, 0}, 2.0,
                                      0.3, 5.0),
      std::make_unique<QxGeEllipArc3d>(QxGePoint3d{0, 0, 1}, QxGeVector3d{1, 1, 0}, QxGeVector3d{-1, 1, 0}, 3.0,
                                       1.0, 0.5, 2.0),
      std::make_unique<QxGeEllipArc3d>(skewed),
  };
  for (auto& arc : arcs) {
    QxGeBoundBlock3d block;
    arc->curveImpl()->orthoBoundBlock(block);
    QxGeInterval interval;
    arc->getInterval(interval);
    QxGePoint3dArray points;
    arc->getSamplePoints(interval.lowerBound(), interval.upperBound(), 1e-4, points);
    for (unsigned i = 0; i < points.length(); ++i)
      EXPECT_TRUE(block.contains(points[i], QxGeTolerance{1e-10, 1e-12})) << arc->type() << " " << i;
  }
}

TEST(QxGeArc3d, PlaneAndAxisAlignedBlock)
{
  const QxGeEllipArc3d arc({1, 2, 3}, qxGeYAxis, qxGeZAxis, 2.0, 1.0, 0.0, kPi / 2);
  QxGePlane plane;
  EXPECT_TRUE(arc.isPlanar(plane));
  expectNear(plane.pointOnPlane(), {1, 2, 3});
  expectNear(plane.normal(), qxGeXAxis);
  QxGePlane fromHandle;
  arc.getPlane(fromHandle);
  EXPECT_TRUE(fromHandle.isCoplanarTo(plane));
  // The extents of the quarter, widened by 1e-8.
  QxGeBoundBlock3d block;
  arc.curveImpl()->boundBlock(block);
  EXPECT_TRUE(block.isBox());
  expectNear(block.minPoint(), {1 - 1e-8, 2 - 1e-8, 3 - 1e-8}, 1e-15);
  expectNear(block.maxPoint(), {1 + 1e-8, 4 + 1e-8, 4 + 1e-8}, 1e-15);
}

TEST(QxGeArc3d, GeomExtentsOfAQuarter)
{
  QxGeCircArc3d circle({1, 1, 0}, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi / 2);
  QxGeExtents3d extents;
  circle.getExtents(extents);
  expectNear(extents.minPoint(), {1, 1, 0});
  expectNear(extents.maxPoint(), {3, 3, 0});
  // Over a range reaching into the next turn.
  const QxGeInterval range(kPi / 4, kPi);
  circle.curveImpl()->getGeomExtents(extents, &range, nullptr);
  expectNear(extents.minPoint(), {-1, 1, 0});
  expectNear(extents.maxPoint(), {1 + std::sqrt(2.0), 3, 0});
}

TEST(QxGeArc3dMath, EllipseProjectFindsTheNearestAngle)
{
  const struct {
    double x, y, from, to, angle;
  } cases[] = {
      {5.0, 0.0, -kPi, kPi, 0.0},
      {0.0, 4.0, -kPi, kPi, kPi / 2},
      {0.0, 4.0, 0.0, 1.0, 1.0},          // clamped at the window
      {-5.0, 0.0, 0.0, kTwoPi, kPi},
      {5.0, 0.0, kTwoPi, 2 * kTwoPi, kTwoPi},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(qxGeEllipseProject(3.0, 1.0, c.x, c.y, c.from, c.to), c.angle, 1e-12) << c.x << " " << c.y;
  // A point inside a flat ellipse: the foot of the normal, not the nearest
  // vertex, and the normal through the point really is normal there.
  const double t = qxGeEllipseProject(3.0, 1.0, 1.0, 0.5, -kPi, kPi);
  const double dx = 3 * std::cos(t) - 1.0;
  const double dy = std::sin(t) - 0.5;
  EXPECT_NEAR(dx * -3 * std::sin(t) + dy * std::cos(t), 0.0, 1e-12);
  EXPECT_GT(t, 0.0);
}

} // namespace
