#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QxGeLineSeg3d seg(const QxGePoint3d& start, const QxGePoint3d& end)
{
  return QxGeLineSeg3d(start, end);
}

const QxGeLineSeg3dImpl& segOf(const QxGeLineSeg3d& segment)
{
  return static_cast<const QxGeLineSeg3dImpl&>(*segment.impl());
}

TEST(QxGeLineSeg3d, SetLeavesUnitParametersAndEndsWithoutEvaluation)
{
  QxGeLineSeg3d segment;
  segment.set({1, 2, 3}, QxGePoint3d{4, 6, 3});
  EXPECT_EQ(segOf(segment).dirVector(), (QxGeVector3d{3, 4, 0}));
  EXPECT_EQ(segOf(segment).startParam(), 0.0);
  EXPECT_EQ(segOf(segment).endParam(), 1.0);
  EXPECT_DOUBLE_EQ(segment.length(), 5.0);

  // after setInterval [2, 3] both ends are evaluated
  segment.setInterval(QxGeInterval(2.0, 3.0));
  expectNear(segment.startPoint(), {7, 10, 3});
  expectNear(segment.endPoint(), {10, 14, 3});
  EXPECT_DOUBLE_EQ(segment.length(), 5.0);
  // a set resets the parameters
  segment.set({0, 0, 0}, QxGeVector3d{1, 0, 0});
  EXPECT_EQ(segOf(segment).startParam(), 0.0);
  EXPECT_EQ(segOf(segment).endParam(), 1.0);
}

TEST(QxGeLineSeg3d, ReverseKeepsParametersAndSwapsEnds)
{
  QxGeLineSeg3d segment = seg({1, 2, 3}, {4, 6, 3});
  segment.setInterval(QxGeInterval(2.0, 3.0));
  const QxGePoint3d start = segment.startPoint();
  const QxGePoint3d end = segment.endPoint();
  segment.reverseParam();
  EXPECT_EQ(segOf(segment).startParam(), 2.0);
  EXPECT_EQ(segOf(segment).endParam(), 3.0);
  expectNear(segment.startPoint(), end);
  expectNear(segment.endPoint(), start);
}

TEST(QxGeLineSeg3d, ParameterAndPointTests)
{
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {2, 0, 0});  // |dirVector| = 2
  const struct {
    double param;
    bool on;
  } params[] = {{0.0, true}, {1.0, true}, {-0.5e-10, true}, {1.0 + 0.5e-10, true}, {-0.6e-10, false},
                {1.0 + 0.6e-10, false}};
  for (const auto& c : params)
    EXPECT_EQ(segOf(segment).isOnParam(c.param, qxGeDefaultTol), c.on) << c.param;

  const struct {
    QxGePoint3d point;
    bool on;
  } points[] = {{{2, 0, 0}, true}, {{1, 0, 0}, true}, {{2 + 0.5e-10, 0, 0}, true}, {{2 + 1e-9, 0, 0}, false},
                {{-1e-9, 0, 0}, false}, {{1, 1e-9, 0}, false}};
  for (const auto& c : points)
    EXPECT_EQ(segment.isOn(c.point), c.on) << c.point.x << " " << c.point.y;
}

TEST(QxGeLineSeg3d, DistancesToPoints)
{
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {2, 0, 0});
  const struct {
    QxGePoint3d point;
    double toSegment;
    double toCarrier;
  } cases[] = {
      {{1, 1, 0}, 1.0, 1.0},
      {{5, 1, 0}, std::sqrt(10.0), 1.0},  // beyond the end: the end point
      {{-3, 4, 0}, 5.0, 4.0},
      {{1, 0, 0}, 0.0, 0.0},
      {{0, 0, 0}, 0.0, 0.0},
      {{2, 0, 0}, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(segment.distanceTo(c.point), c.toSegment, 1e-12) << c.point.x;
    EXPECT_NEAR(segment.perpendicularDistanceTo(c.point), c.toCarrier, 1e-12) << c.point.x;
  }
  // a segment of no length is its one point
  EXPECT_DOUBLE_EQ(seg({1, 1, 1}, {1, 1, 1}).distanceTo(QxGePoint3d{1, 1, 4}), 3.0);
}

TEST(QxGeLineSeg3d, JoinExtendsOnlyAForwardContinuation)
{
  const QxGePoint3d a{0, 0, 0}, b{2, 0, 0};
  const struct {
    QxGePoint3d otherStart, otherEnd;
    QxGePoint3d start, end;
  } cases[] = {
      {b, {5, 0, 0}, a, {5, 0, 0}},    // C beyond B: [A, C]
      {b, {1, 0, 0}, a, b},            // C between A and B: unchanged
      {{3, 0, 0}, {5, 0, 0}, a, b},    // not touching: unchanged
      {b, {2, 3, 0}, a, b},            // not parallel: unchanged
      {b, {-4, 0, 0}, a, b},           // runs back past A: unchanged
  };
  for (const auto& c : cases) {
    QxGeLineSeg3d segment(a, b);
    segment.setInterval(QxGeInterval(0.0, 1.0));
    segment.joinWith(seg(c.otherStart, c.otherEnd));
    expectNear(segment.startPoint(), c.start);
    expectNear(segment.endPoint(), c.end);
  }
  QxGeLineSeg3d segment(a, b);
  segment.joinWith(seg(b, {5, 0, 0}));
  EXPECT_EQ(segOf(segment).startParam(), 0.0);
  EXPECT_EQ(segOf(segment).endParam(), 1.0);
}

TEST(QxGeLineSeg3d, EqualityComparesParametersExactly)
{
  QxGeLineSeg3d one = seg({0, 0, 0}, {1, 0, 0});
  QxGeLineSeg3d other(one);
  EXPECT_TRUE(one == other);
  other.setInterval(QxGeInterval(0.0, 1.0 + 1e-15));
  EXPECT_FALSE(one == other);
  // a line through the same points is of another kind
  EXPECT_FALSE(one.isEqualTo(QxGeLine3d(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0}), QxGeTolerance{1, 1}));
}

TEST(QxGeLineSeg3d, ProjectionKeepsTheParametrisation)
{
  QxGeLineSeg3d segment = seg({1, 1, 5}, {3, 1, 7});
  segment.setInterval(QxGeInterval(0.5, 2.0));
  std::unique_ptr<QxGeEntity3d> projected(segment.projectOrtho(qxGeXYPlane));
  ASSERT_TRUE(projected);
  ASSERT_EQ(projected->type(), kLineSeg3d);
  const auto& image = static_cast<const QxGeLineSeg3d&>(*projected);
  expectNear(image.startPoint(), {2, 1, 0});
  expectNear(image.endPoint(), {5, 1, 0});
  expectNear(image.evalPoint(1.0), {3, 1, 0});

  // along its own direction a segment is seen as a point
  const QxGeLineSeg3d upright = seg({4, 5, 1}, {4, 5, 3});
  projected.reset(upright.projectOrtho(qxGeXYPlane));
  ASSERT_TRUE(projected);
  EXPECT_EQ(projected->type(), kPosition3d);

  // a direction in the plane is an invalid axis
  try {
    std::unique_ptr<QxGeEntity3d> none(segment.projectAlong(qxGeXYPlane, QxGeVector3d{1, 0, 0}));
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidAxis);
  }
}

TEST(QxGeLineSeg3d, BisectorAndFractions)
{
  const QxGeLineSeg3d segment = seg({0, 0, 0}, {4, 0, 0});
  QxGePlane bisector;
  segment.getBisector(bisector);
  expectNear(bisector.pointOnPlane(), {2, 0, 0});
  EXPECT_EQ(bisector.normal(), (QxGeVector3d{1, 0, 0}));
  expectNear(segment.evalPointAtFraction(0.25), {1, 0, 0});
  expectNear(segment.midPoint(), {2, 0, 0});
}

TEST(QxGeLineSeg3d, DegenerateSegmentIsAPosition)
{
  int kind = -1;
  EXPECT_FALSE(seg({0, 0, 0}, {1, 0, 0}).isDegenerate(kind));
  EXPECT_EQ(kind, -1);
  EXPECT_TRUE(seg({0, 0, 0}, {0.5e-10, 0, 0}).isDegenerate(kind));
  EXPECT_EQ(kind, kPosition3d);
}

TEST(QxGeLineSeg3d, AssignmentCopiesInPlace)
{
  QxGeLineSeg3d target = seg({0, 0, 0}, {1, 0, 0});
  const QxGeLineSeg3dImpl* block = &segOf(target);
  QxGeLineSeg3d source = seg({1, 1, 1}, {2, 2, 2});
  source.setInterval(QxGeInterval(1.0, 2.0));
  target = source;
  EXPECT_EQ(&segOf(target), block);
  EXPECT_TRUE(target == source);
  target.transformBy(QxGeMatrix3d::translationMatrix({1, 0, 0}));
  EXPECT_FALSE(target == source);
}

} // namespace
