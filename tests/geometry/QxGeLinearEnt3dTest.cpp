#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeRay3d.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QxGeLineSeg3d seg(const QxGePoint3d& start, const QxGePoint3d& end)
{
  return QxGeLineSeg3d(start, end);
}

const QxGeLinearEnt3dImpl& linearOf(const QxGeCurve3d& curve)
{
  return static_cast<const QxGeLinearEnt3dImpl&>(*curve.impl());
}

TEST(QxGeLinearEnt3d, EvaluateGivesPointDirectionAndZeroDerivatives)
{
  const QxGeLine3d line({1, 2, 3}, QxGeVector3d{2, 0, -1});
  QxGePoint3d point;
  QxGeVector3d derivs[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  linearOf(line).evaluate(2.0, 3, point, derivs);
  expectNear(point, {5, 2, 1});
  expectNear(derivs[0], {2, 0, -1});
  expectNear(derivs[1], {0, 0, 0});
  expectNear(derivs[2], {0, 0, 0});
}

TEST(QxGeLinearEnt3d, ZeroDirectionNeverDividesAndHoldsNoPoint)
{
  const QxGeLine3d line({1, 1, 1}, QxGeVector3d{0, 0, 0});
  for (const QxGePoint3d& p : {QxGePoint3d{1, 1, 1}, QxGePoint3d{5, -2, 7}}) {
    EXPECT_EQ(linearOf(line).paramOfFoot(p), 0.0);
    EXPECT_FALSE(linearOf(line).isOn(p));
  }
  EXPECT_FALSE(line.isParallelTo(QxGeLine3d({0, 0, 0}, QxGeVector3d{1, 0, 0})));
  // direction of a line through two equal points stays the zero vector
  const QxGeLine3d twoPoints(QxGePoint3d{2, 2, 2}, QxGePoint3d{2, 2, 2});
  expectNear(twoPoints.direction(), {0, 0, 0});
}

TEST(QxGeLinearEnt3d, CarrierTestAtThePointTolerance)
{
  const QxGeLine3d line({0, 0, 0}, QxGeVector3d{1, 0, 0});
  const struct {
    double offset;
    bool on;
  } cases[] = {{0.0, true}, {1e-10, true}, {1.5e-10, false}, {-1e-10, true}};
  for (const auto& c : cases)
    EXPECT_EQ(linearOf(line).isOn(QxGePoint3d{7, c.offset, 0}), c.on) << c.offset;
}

TEST(QxGeLinearEnt3d, ClampedParameterPrefersTheLowerBoundWhenBoundsCross)
{
  const QxGeLine3d line({0, 0, 0}, QxGeVector3d{2, 0, 0});
  const QxGeInterval crossed(5.0, 1.0);  // upper below lower
  EXPECT_EQ(linearOf(line).paramOfClamped({20, 0, 0}, &crossed), 5.0);
  EXPECT_EQ(linearOf(line).paramOfClamped({0, 0, 0}, &crossed), 5.0);
  const QxGeInterval range(0.0, 1.0);
  EXPECT_EQ(linearOf(line).paramOfClamped({1, 3, 0}, &range), 0.5);
  EXPECT_EQ(linearOf(line).paramOfClamped({-4, 3, 0}, &range), 0.0);
  // the segment's own interval when none is given
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {2, 0, 0});
  EXPECT_EQ(linearOf(segment).paramOfClamped({9, 0, 0}, nullptr), 1.0);
}

TEST(QxGeLinearEnt3d, SkewLinesMeetOnlyWithinThePointTolerance)
{
  const QxGeLine3d line1({0, 0, 0}, QxGeVector3d{1, 0, 0});
  QxGePoint3d point{9, 9, 9};
  const QxGeLine3d far({0, 0, 1e-9}, QxGeVector3d{0, 1, 0});
  EXPECT_FALSE(line1.intersectWith(far, point));
  expectNear(point, {9, 9, 9});
  const QxGeLine3d near({3, 0, 0.6e-10}, QxGeVector3d{0, 1, 0});
  ASSERT_TRUE(line1.intersectWith(near, point));
  expectNear(point, {3, 0, 0.3e-10}, 1e-15);
}

TEST(QxGeLinearEnt3d, ColinearSegmentsMeetOnlyEndToEnd)
{
  const QxGePoint3d a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0}, inner{0.5, 0, 0};
  const struct {
    QxGePoint3d s1, e1, s2, e2;
    bool meets;
  } cases[] = {
      {a, b, b, c, true},      // same direction, end to start
      {a, b, c, b, true},      // opposite directions, end to end
      {b, a, b, c, true},      // opposite directions, start to start
      {a, b, inner, c, false}, // overlapping: use overlap
      {a, inner, b, c, false}, // apart
  };
  for (const auto& k : cases) {
    QxGePoint3d point;
    EXPECT_EQ(seg(k.s1, k.e1).intersectWith(seg(k.s2, k.e2), point), k.meets);
    if (k.meets)
      expectNear(point, b);
  }
  // a line colinear with a segment has no end: no point
  QxGePoint3d point;
  EXPECT_FALSE(QxGeLine3d(a, b).intersectWith(QxGeLineSeg3d(b, c), point));
}

TEST(QxGeLinearEnt3d, CrossingPointMustLieOnBothBoundedCurves)
{
  QxGePoint3d point;
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(segment.intersectWith(QxGeLine3d({2, -1, 0}, QxGeVector3d{0, 1, 0}), point));
  ASSERT_TRUE(segment.intersectWith(QxGeLine3d({0.25, -1, 0}, QxGeVector3d{0, 1, 0}), point));
  expectNear(point, {0.25, 0, 0});
  // a ray behind its origin misses
  EXPECT_FALSE(segment.intersectWith(QxGeRay3d({0.5, 1, 0}, QxGeVector3d{0, 1, 0}), point));
  EXPECT_TRUE(segment.intersectWith(QxGeRay3d({0.5, 1, 0}, QxGeVector3d{0, -1, 0}), point));
}

TEST(QxGeLinearEnt3d, OverlapRunsInThisDirection)
{
  QxGeLinearEnt3d* result = nullptr;
  // a longer colinear segment in the opposite direction
  const QxGeLineSeg3d segment = seg({1, 0, 0}, {3, 0, 0});
  ASSERT_TRUE(segment.overlap(seg({5, 0, 0}, {2, 0, 0}), result));
  std::unique_ptr<QxGeLinearEnt3d> held(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  expectNear(static_cast<QxGeLineSeg3d*>(result)->startPoint(), {2, 0, 0});
  expectNear(static_cast<QxGeLineSeg3d*>(result)->endPoint(), {3, 0, 0});

  // two opposite rays facing each other
  ASSERT_TRUE(QxGeRay3d({0, 0, 0}, QxGeVector3d{1, 0, 0}).overlap(QxGeRay3d({4, 0, 0}, QxGeVector3d{-2, 0, 0}), result));
  held.reset(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  expectNear(static_cast<QxGeLineSeg3d*>(result)->startPoint(), {0, 0, 0});
  expectNear(static_cast<QxGeLineSeg3d*>(result)->endPoint(), {4, 0, 0});

  // two lines: a line through this origin with unit direction
  ASSERT_TRUE(QxGeLine3d({1, 1, 0}, QxGeVector3d{3, 0, 0}).overlap(QxGeLine3d({7, 1, 0}, QxGeVector3d{-1, 0, 0}), result));
  held.reset(result);
  ASSERT_EQ(result->type(), kLine3d);
  expectNear(result->pointOnLine(), {1, 1, 0});
  expectNear(static_cast<const QxGeLinearEnt3dImpl&>(*result->impl()).dirVector(), {1, 0, 0});

  // a ray and a segment it contains in part
  ASSERT_TRUE(QxGeRay3d({0, 0, 0}, QxGeVector3d{1, 0, 0}).overlap(seg({-1, 0, 0}, {2, 0, 0}), result));
  held.reset(result);
  ASSERT_EQ(result->type(), kLineSeg3d);
  expectNear(static_cast<QxGeLineSeg3d*>(result)->startPoint(), {0, 0, 0});
  expectNear(static_cast<QxGeLineSeg3d*>(result)->endPoint(), {2, 0, 0});

  // apart, skewed or off the carrier: nothing
  for (const QxGeLineSeg3d& other : {seg({4, 0, 0}, {5, 0, 0}), seg({1, 0, 0}, {3, 1, 0}),
                                     seg({1, 1, 0}, {3, 1, 0})}) {
    QxGeLineSeg3d stale;
    result = &stale;
    EXPECT_FALSE(segment.overlap(other, result));
    EXPECT_EQ(result, nullptr);
  }
}

TEST(QxGeLinearEnt3d, SplitsIntoSegmentsOrRays)
{
  QxGeCurve3d* piece1 = nullptr;
  QxGeCurve3d* piece2 = nullptr;
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {4, 0, 0});
  for (double param : {0.5e-10, 1.0 - 0.5e-10, -1e-6, 1.0 + 1e-6}) {
    segment.getSplitCurves(param, piece1, piece2);
    EXPECT_EQ(piece1, nullptr) << param;
    EXPECT_EQ(piece2, nullptr) << param;
  }
  segment.getSplitCurves(0.25, piece1, piece2);
  std::unique_ptr<QxGeCurve3d> held1(piece1), held2(piece2);
  ASSERT_TRUE(piece1 && piece2);
  ASSERT_EQ(piece1->type(), kLineSeg3d);
  expectNear(static_cast<QxGeLineSeg3d*>(piece1)->endPoint(), {1, 0, 0});
  expectNear(static_cast<QxGeLineSeg3d*>(piece2)->startPoint(), {1, 0, 0});
  expectNear(static_cast<QxGeLineSeg3d*>(piece2)->endPoint(), {4, 0, 0});

  QxGeLine3d({0, 0, 0}, QxGeVector3d{2, 0, 0}).getSplitCurves(1.5, piece1, piece2);
  held1.reset(piece1);
  held2.reset(piece2);
  ASSERT_TRUE(piece1 && piece2);
  EXPECT_EQ(piece1->type(), kRay3d);
  EXPECT_EQ(piece2->type(), kRay3d);
  QxGePoint3d end;
  ASSERT_TRUE(piece1->hasEndPoint(end));
  expectNear(end, {3, 0, 0});
  EXPECT_FALSE(piece1->hasStartPoint(end));
  expectNear(piece1->evalPoint(-1.0), {1, 0, 0});  // runs the line's way
  QxGePoint3d start;
  ASSERT_TRUE(piece2->hasStartPoint(start));
  expectNear(start, {3, 0, 0});
}

TEST(QxGeLinearEnt3d, ClosestPointsOfStraightCurves)
{
  QxGePointOnCurve3d onThis, onOther;
  // parallel segments without shared ends: from the end-point pairing
  const QxGeLineSeg3d a = seg({0, 0, 0}, {1, 0, 0});
  const QxGeLineSeg3d b = seg({3, 1, 0}, {5, 1, 0});
  a.getClosestPointTo(b, onThis, onOther);
  expectNear(onThis.point(), {1, 0, 0});
  expectNear(onOther.point(), {3, 1, 0});

  // crossing lines: the exact crossing
  const QxGeLine3d x({0, 0, 0}, QxGeVector3d{1, 0, 0});
  const QxGeLine3d y({2, -1, 1}, QxGeVector3d{0, 2, 0});
  x.getClosestPointTo(y, onThis, onOther);
  EXPECT_NEAR(onThis.parameter(), 2.0, 1e-12);
  EXPECT_NEAR(onOther.parameter(), 0.5, 1e-12);

  // the carriers cross at (3, 0, 0), beyond the end of c: of the two
  // one-sided corrections the closer pair wins (d's start, not its middle)
  const QxGeLineSeg3d c = seg({0, 0, 0}, {1, 0, 0});
  const QxGeLineSeg3d d = seg({2, -1, 0}, {4, 1, 0});
  c.getClosestPointTo(d, onThis, onOther);
  expectNear(onThis.point(), {1, 0, 0});
  expectNear(onOther.point(), {2, -1, 0});
  d.getClosestPointTo(c, onThis, onOther);
  expectNear(onThis.point(), {2, -1, 0});
  expectNear(onOther.point(), {1, 0, 0});
}

TEST(QxGeLinearEnt3d, UnboundedBlocksThrowInfinite)
{
  const QxGeRay3d ray({0, 0, 0}, QxGeVector3d{1, 0, 0});
  QxGeBoundBlock3d block;
  QxGeInterval range;
  ray.getInterval(range);
  for (int oriented = 0; oriented < 2; ++oriented) {
    try {
      oriented ? linearOf(ray).orthoBoundBlock(block, &range) : linearOf(ray).boundBlock(block, &range);
      FAIL() << oriented;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInfinite);
    }
  }
}

TEST(QxGeLinearEnt3d, OrthoBlockIsAThinBoxAroundTheChord)
{
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {0, 0, 2});
  QxGeBoundBlock3d block;
  linearOf(segment).orthoBoundBlock(block, nullptr);
  EXPECT_TRUE(block.contains({0, 0, -0.5e-8}));
  EXPECT_TRUE(block.contains({0, 0, 2}));
  EXPECT_FALSE(block.contains({0, 0, 2 + 2e-8}));
  EXPECT_FALSE(block.contains({0, 2e-8, 1}));
  // a chord of no length: reported, not divided by
  const QxGeLineSeg3d point = seg({1, 1, 1}, {1, 1, 1});
  try {
    linearOf(point).orthoBoundBlock(block, nullptr);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeLinearEnt3d, ParamRangeOfBoxTakesSmallestAndLargest)
{
  // the corners come in decreasing parameter order along this line
  const QxGeLine3d line({0, 0, 0}, QxGeVector3d{-1, 0, 0});
  const QxGeBoundBlock3d block({1, 0, 0}, {3, 1, 1});
  QxGeInterval range;
  qxGeParamRangeOfBox(linearOf(line), block, range);
  ASSERT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.lowerBound(), -3.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), -1.0);
}

TEST(QxGeLinearEnt3d, DirectionTests)
{
  const QxGeLine3d x({0, 0, 0}, QxGeVector3d{1, 0, 0});
  EXPECT_TRUE(x.isParallelTo(QxGeLine3d({0, 5, 0}, QxGeVector3d{-3, 0, 0})));
  EXPECT_FALSE(x.isParallelTo(QxGeLine3d({0, 5, 0}, QxGeVector3d{1, 1e-6, 0})));
  EXPECT_TRUE(x.isPerpendicularTo(QxGeLine3d({0, 5, 0}, QxGeVector3d{0, 0, 4})));
  EXPECT_TRUE(x.isColinearTo(seg({4, 0, 0}, {2, 0, 0})));
  EXPECT_FALSE(x.isColinearTo(seg({4, 1, 0}, {2, 1, 0})));
  // against planes: through the plane's normal
  EXPECT_TRUE(x.isParallelTo(qxGeXYPlane));
  EXPECT_FALSE(x.isParallelTo(qxGeYZPlane));
  EXPECT_TRUE(x.isPerpendicularTo(qxGeYZPlane));
  EXPECT_FALSE(x.isPerpendicularTo(qxGeXYPlane));
  QxGePoint3d point;
  ASSERT_TRUE(QxGeLine3d({1, 2, 3}, QxGeVector3d{0, 0, -2}).intersectWith(qxGeXYPlane, point));
  expectNear(point, {1, 2, 0});
  EXPECT_FALSE(x.intersectWith(QxGePlane({0, 0, 1}, qxGeZAxis), point));
}

TEST(QxGeLinearEnt3d, LineShapeAnswers)
{
  const QxGeLine3d line({1, 2, 3}, QxGeVector3d{0, 2, 0});
  EXPECT_DOUBLE_EQ(line.paramAtLength(1.0, 4.0, true), 3.0);
  EXPECT_DOUBLE_EQ(line.paramAtLength(1.0, 4.0, false), -1.0);
  try {
    QxGeLine3d({0, 0, 0}, QxGeVector3d{0, 0, 0}).paramAtLength(1.0, 4.0);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);  // no length along a point
  }
  double period = 7.0;
  EXPECT_FALSE(line.isPeriodic(period));
  EXPECT_FALSE(line.isClosed());
  QxGeLine3d carrier;
  ASSERT_TRUE(line.isLinear(carrier));
  expectNear(carrier.pointOnLine(), {1, 2, 3});
  // reversing keeps the origin: P(t) becomes the old P(-t)
  QxGeLine3d reversed(line);
  reversed.reverseParam();
  expectNear(reversed.evalPoint(1.0), line.evalPoint(-1.0));
}

TEST(QxGeLinearEnt3d, TrimmedOffsetMovesACopySideways)
{
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {2, 0, 0});
  QxGeCurve3dSharedArray offsets;
  segment.curveImpl()->getTrimmedOffset(1.5, qxGeZAxis, offsets, 0, qxGeDefaultTol);
  ASSERT_EQ(offsets.length(), 1u);
  const QxGeCurve3d& moved = *offsets[0];
  ASSERT_EQ(moved.type(), kLineSeg3d);
  expectNear(static_cast<const QxGeLineSeg3d&>(moved).startPoint(), {0, 1.5, 0});
  expectNear(static_cast<const QxGeLineSeg3d&>(moved).endPoint(), {2, 1.5, 0});
  expectNear(segment.startPoint(), {0, 0, 0});
  // a normal along the curve leaves no side to move to
  try {
    segment.curveImpl()->getTrimmedOffset(1.0, qxGeXAxis, offsets, 0, qxGeDefaultTol);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeLinearEnt3d, PointQueriesWithParameters)
{
  const QxGeLine3d line({1, 0, 0}, QxGeVector3d{0, 2, 0});
  double param = 9.0;
  EXPECT_TRUE(line.isOn(QxGePoint3d{1, 3, 0}, param));
  EXPECT_DOUBLE_EQ(param, 1.5);
  EXPECT_FALSE(line.isOn(QxGePoint3d{2, 3, 0}, param));
  EXPECT_EQ(param, 0.0);
  EXPECT_DOUBLE_EQ(line.paramOf(QxGePoint3d{5, -4, 1}), -2.0);
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {4, 0, 0});
  expectNear(segment.closestPointTo(QxGePoint3d{9, 1, 0}), {4, 0, 0});
  EXPECT_DOUBLE_EQ(segment.paramOf(QxGePoint3d{-3, 1, 0}, nullptr), 0.0);
  // a foot point off the segment is no normal point
  QxGePointOnCurve3d foot;
  EXPECT_FALSE(segment.curveImpl()->getNormalPoint({6, 1, 0}, foot));
  ASSERT_TRUE(segment.curveImpl()->getNormalPoint({1, 1, 0}, foot));
  EXPECT_DOUBLE_EQ(foot.parameter(), 0.25);
}

TEST(QxGeLinearEnt3d, RaysAreBoundedOnOneSide)
{
  QxGeRay3d ray({1, 1, 0}, QxGeVector3d{2, 0, 0});
  const struct {
    QxGePoint3d point;
    bool on;
  } points[] = {{{1, 1, 0}, true}, {{9, 1, 0}, true}, {{1 - 0.5e-10, 1, 0}, true}, {{0.9, 1, 0}, false}};
  for (const auto& c : points)
    EXPECT_EQ(ray.isOn(c.point), c.on) << c.point.x;
  EXPECT_TRUE(ray.isOn(-0.5e-10 / 2));
  EXPECT_FALSE(ray.isOn(-1e-9));
  // reversed, it keeps its points and ends where it started
  ray.reverseParam();
  QxGePoint3d end;
  ASSERT_TRUE(ray.hasEndPoint(end));
  expectNear(end, {1, 1, 0});
  EXPECT_TRUE(ray.isOn(QxGePoint3d{9, 1, 0}));
  EXPECT_FALSE(ray.isOn(QxGePoint3d{0.9, 1, 0}));
  expectNear(ray.evalPoint(-1.0), {3, 1, 0});
}

TEST(QxGeLinearEnt3d, ExtentsAndShape)
{
  QxGeLineSeg3d segment = seg({1, 2, 3}, {3, 0, 4});
  QxGeExtents3d extents;
  segment.getExtents(extents);
  expectNear(extents.minPoint(), {1, 0, 3});
  expectNear(extents.maxPoint(), {3, 2, 4});
  // in the coordinates of a translated system
  const QxGeMatrix3d shift = QxGeMatrix3d::translationMatrix({1, 1, 1});
  segment.getExtents(extents, nullptr, &shift);
  expectNear(extents.minPoint(), {0, -1, 2});
  // an open end has no extents: infinite, not the box of the origin
  EXPECT_EQ(thrownCode([&] { QxGeRay3d({0, 0, 0}, QxGeVector3d{1, 0, 0}).getExtents(extents); }), eInfinite);
  const QxGeInterval part(0.0, 2.0);
  QxGeLine3d({1, 0, 0}, QxGeVector3d{0, 1, 0}).getExtents(extents, &part);
  expectNear(extents.maxPoint(), {1, 2, 0});

  QxGePlane plane;
  ASSERT_TRUE(segment.isPlanar(plane));
  EXPECT_TRUE(plane.normal().isPerpendicularTo(QxGeVector3d{2, -2, 1}));
  int kind = -1;
  EXPECT_TRUE(QxGeLine3d({0, 0, 0}, QxGeVector3d{0, 0, 0}).isDegenerate(kind));
  EXPECT_EQ(kind, kPosition3d);
}
} // namespace
