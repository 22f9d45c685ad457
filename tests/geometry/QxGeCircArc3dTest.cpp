// Circular arcs in space: construction, the public accessors and setters,
// tangents, crossings and joins.
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "runtime/core/QxError.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

TEST(QxGeCircArc3d, ThroughThreePoints)
{
  const struct {
    QxGePoint3d p1, p2, p3;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},       // clockwise seen from +z
      {{3, 1, 2}, {0, 4, 5}, {-2, 2, -1}},      // a plane askew
      {{1, 0, 0}, {0, -1, 0}, {0, 1, 0}},       // the long way round
  };
  for (const auto& c : cases) {
    const QxGeCircArc3d arc(c.p1, c.p2, c.p3);
    expectNear(arc.startPoint(), c.p1, 1e-11);
    expectNear(arc.endPoint(), c.p3, 1e-11);
    EXPECT_TRUE(arc.isOn(c.p2));
    EXPECT_NEAR(arc.center().distanceTo(c.p2), arc.radius(), 1e-11);
    // The normal follows the turn p1 -> p2 -> p3.
    const QxGeVector3d turn = (c.p2 - c.p1).crossProduct(c.p3 - c.p2);
    EXPECT_GT(arc.normal().dotProduct(turn), 0.0);
  }
  const QxGeCircArc3d half({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  EXPECT_NEAR(half.endAng() - half.startAng(), kPi, 1e-12);
  const QxGeCircArc3d longWay({1, 0, 0}, {0, -1, 0}, {0, 1, 0});
  EXPECT_NEAR(longWay.endAng() - longWay.startAng(), 1.5 * kPi, 1e-12);
}

TEST(QxGeCircArc3d, ThreePointsOnALine)
{
  // The constructor falls back to the half circle on p1-p3 from p1.
  const QxGeCircArc3d arc({0, 0, 0}, {1, 0, 0}, {4, 0, 0});
  EXPECT_NEAR(arc.radius(), 2.0, 1e-15);
  expectNear(arc.center(), {2, 0, 0});
  expectNear(arc.evalPoint(0.0), {0, 0, 0});
  expectNear(arc.evalPoint(kPi), {4, 0, 0});
  EXPECT_NEAR(arc.endAng(), kPi, 1e-15);
  // p1 equal to p3: the diameter is p1-p2.
  const QxGeCircArc3d back({0, 0, 0}, {0, 2, 0}, {0, 0, 0});
  expectNear(back.center(), {0, 1, 0});
  // Three equal points: the unit circle.
  const QxGeCircArc3d point({5, 5, 5}, {5, 5, 5}, {5, 5, 5});
  EXPECT_TRUE(point.isEqualTo(QxGeCircArc3d()));

  // The setters report or give the status and leave the arc as it was.
  QxGeCircArc3d unchanged({1, 1, 1}, qxGeZAxis, 3.0);
  const QxGeCircArc3d before = unchanged;
  EXPECT_EQ(thrownCode([&] { unchanged.set({0, 0, 0}, {1, 0, 0}, {4, 0, 0}); }), eInvalidInput);
  int status = 0;
  unchanged.set({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, status);
  EXPECT_EQ(status, 8);
  EXPECT_TRUE(unchanged.isEqualTo(before));
}

TEST(QxGeCircArc3d, FullCircle)
{
  const QxGeCircArc3d circle({1, 2, 3}, {0, 0, 5}, -2.0);
  EXPECT_EQ(circle.radius(), 2.0);
  expectNear(circle.normal(), {0, 0, 1});
  EXPECT_NEAR(circle.refVec().dotProduct(qxGeZAxis), 0.0, 1e-15);
  EXPECT_NEAR(circle.refVec().length(), 1.0, 1e-15);
  EXPECT_TRUE(circle.isClosed());
  // A zero normal leaves both axes zero: every point is the centre.
  const QxGeCircArc3d flat({1, 2, 3}, qxGeZeroVector, 2.0);
  expectNear(flat.refVec(), qxGeZeroVector);
  for (double t : {0.0, 1.0, 4.0})
    expectNear(flat.evalPoint(t), {1, 2, 3});
}

TEST(QxGeCircArc3d, SetRadiusWithASign)
{
  QxGeCircArc3d circle;
  circle.setRadius(-2.0);
  EXPECT_EQ(circle.radius(), 2.0);
  expectNear(circle.refVec(), {-1, 0, 0});
  expectNear(circle.normal(), {0, 0, 1});
  expectNear(circle.evalPoint(0.0), {-2, 0, 0});
  circle.setCenter({1, 1, 1});
  expectNear(circle.evalPoint(0.0), {-1, 1, 1});
}

TEST(QxGeCircArc3d, TangentLines)
{
  QxGeCircArc3d arc({1, 1, 0}, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi / 2);
  QxGeLine3d line;
  // Any point of the full circle, also outside the arc's range.
  for (double t : {0.3, kPi}) {
    const QxGePoint3d p = arc.evalPoint(t);
    ASSERT_TRUE(arc.tangent(p, line));
    expectNear(line.pointOnLine(), p);
    expectNear(line.direction(), {-std::sin(t), std::cos(t), 0}, 1e-12);  // unit direction
  }
  int status = 0;
  EXPECT_FALSE(arc.circImpl().tangent({1.5, 1, 0}, line, qxGeDefaultTol, status));
  EXPECT_EQ(status, 11);
  EXPECT_FALSE(arc.circImpl().tangent({5, 1, 0}, line, qxGeDefaultTol, status));
  EXPECT_EQ(status, 9);
  EXPECT_TRUE(arc.circImpl().tangent({3, 1, 0}, line, qxGeDefaultTol, status));
  EXPECT_EQ(status, 10);
}

TEST(QxGeCircArc3d, LengthIsSigned)
{
  const QxGeCircArc3d unit;
  EXPECT_EQ(unit.length(2.0, 1.0), -1.0);
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 3.0, 0.0, kPi);
  EXPECT_NEAR(circle.paramAtLength(1.0, 3.0), 2.0, 1e-15);
  EXPECT_NEAR(circle.paramAtLength(1.0, 3.0, false), 0.0, 1e-15);
}

TEST(QxGeCircArc3d, ClosestPointToAPoint)
{
  const QxGeCircArc3d arc(qxGeOrigin, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi / 2);
  double param = -1.0;
  expectNear(arc.closestPointTo({3, 3, 5}, param), {std::sqrt(2.0), std::sqrt(2.0), 0});
  EXPECT_NEAR(param, kPi / 4, 1e-15);
  // Beyond the ends the nearer end.
  expectNear(arc.closestPointTo({1, -0.1, 0}, param), {2, 0, 0});
  EXPECT_EQ(param, 0.0);
  expectNear(arc.closestPointTo({-1, 0.5, 0}, param), {0, 2, 0});
  EXPECT_EQ(param, kPi / 2);
  // Within a range.
  const QxGeInterval range(0.1, 0.2);
  arc.closestPointTo({0, 2, 0}, param, &range);
  EXPECT_EQ(param, 0.2);
}

TEST(QxGeCircArc3d, JoinWith)
{
  QxGeCircArc3d first(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, kPi / 2);
  const QxGeCircArc3d second(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, kPi / 2, kPi);
  first.joinWith(second);
  EXPECT_NEAR(first.startAng(), 0.0, 1e-15);
  EXPECT_NEAR(first.endAng(), kPi, 1e-15);

  // More than a full turn together: the full circle.
  QxGeCircArc3d big(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, kTwoPi);
  const QxGeCircArc3d more(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, kPi / 2);
  big.joinWith(more);
  EXPECT_NEAR(big.endAng() - big.startAng(), kTwoPi, 1e-15);

  // Arcs that do not continue each other are refused, the arc unchanged.
  const struct {
    QxGeCircArc3d other;
  } refused[] = {
      {QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, kPi, 1.2 * kPi)},        // a gap
      {QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 2.0, kPi / 2, kPi)},          // another radius
      {QxGeCircArc3d({0, 0, 1}, qxGeZAxis, qxGeXAxis, 1.0, kPi / 2, kPi)},           // another centre
      {QxGeCircArc3d(qxGeOrigin, -qxGeZAxis, qxGeXAxis, 1.0, 1.5 * kPi, 2 * kPi)},   // turning back
      {QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, kPi / 2, 2.2 * kPi)},    // over our start
  };
  for (const auto& r : refused) {
    QxGeCircArc3d arc(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.3, kPi / 2);
    const QxGeCircArc3d before = arc;
    EXPECT_EQ(thrownCode([&] { arc.joinWith(r.other); }), eInvalidInput);
    EXPECT_TRUE(arc.isEqualTo(before));
  }
}

TEST(QxGeCircArc3d, IntersectWithCircles)
{
  const QxGeCircArc3d unit;
  int count = 0;
  QxGePoint3d p1, p2;
  // Coincident circles have no points in common.
  EXPECT_FALSE(unit.intersectWith(QxGeCircArc3d(), count, p1, p2));
  EXPECT_EQ(count, 0);

  // Crossing in the plane: both points of the full circles.
  const QxGeCircArc3d shifted({1, 0, 0}, qxGeZAxis, 1.0);
  ASSERT_TRUE(unit.intersectWith(shifted, count, p1, p2));
  ASSERT_EQ(count, 2);
  const double h = std::sqrt(3.0) / 2;
  EXPECT_NEAR(p1.x, 0.5, 1e-12);
  EXPECT_NEAR(std::fabs(p1.y), h, 1e-12);
  EXPECT_NEAR(p2.y, -p1.y, 1e-12);

  // An arc over the upper half only keeps the upper point as p1.
  const QxGeCircArc3d upper({1, 0, 0}, qxGeZAxis, qxGeXAxis, 1.0, 0.0, kPi);
  ASSERT_TRUE(unit.intersectWith(upper, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNear(p1, {0.5, h, 0});

  // Touching circles, and circles in crossing planes.
  ASSERT_TRUE(unit.intersectWith(QxGeCircArc3d({2, 0, 0}, qxGeZAxis, 1.0), count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNear(p1, {1, 0, 0});
  ASSERT_TRUE(unit.intersectWith(QxGeCircArc3d({1, 0, 1}, qxGeYAxis, 1.0), count, p1, p2));
  ASSERT_EQ(count, 1);
  expectNear(p1, {1, 0, 0}, 1e-9);
  ASSERT_TRUE(unit.intersectWith(QxGeCircArc3d({0, 0, 0}, qxGeYAxis, 1.0), count, p1, p2));
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(std::fabs(p1.x), 1.0, 1e-12);
  EXPECT_NEAR(p1.x, -p2.x, 1e-12);
  EXPECT_FALSE(unit.intersectWith(QxGeCircArc3d({0, 0, 1}, qxGeZAxis, 1.0), count, p1, p2));
}

TEST(QxGeCircArc3d, IntersectWithLines)
{
  // A quarter arc: the line through it crosses the full circle twice, the
  // arc once.
  const QxGeCircArc3d quarter({1, 1, 0}, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi / 2);
  const QxGeLine3d diagonal(QxGePoint3d{1, 1, 0}, QxGeVector3d{1, 1, 0});
  int count = 0;
  QxGePoint3d p1, p2;
  ASSERT_TRUE(quarter.intersectWith(diagonal, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNear(p1, {1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0});
  const QxGeLineSeg3d inside(QxGePoint3d{1, 1, 0}, QxGePoint3d{1.5, 1.5, 0});
  EXPECT_FALSE(quarter.intersectWith(inside, count, p1, p2));
  EXPECT_EQ(count, 0);
}

TEST(QxGeCircArc3d, AssignmentCopiesFields)
{
  QxGeCircArc3d target;
  const QxGeCurve3dImpl* held = target.curveImpl();
  const QxGeCircArc3d source({1, 2, 3}, qxGeYAxis, qxGeZAxis, 4.0, 0.5, 1.5);
  target = source;
  EXPECT_EQ(target.curveImpl(), held);
  EXPECT_TRUE(target.isEqualTo(source));
  target = target;
  EXPECT_TRUE(target.isEqualTo(source));
}

TEST(QxGeCircArc3d, Extents)
{
  QxGeExtents3d extents;
  QxGeCircArc3d({1, 2, 3}, qxGeZAxis, 1e-11).getExtents(extents);
  expectNear(extents.minPoint(), {1, 2, 3});
  expectNear(extents.maxPoint(), {1, 2, 3});
  QxGeExtents3d full;
  QxGeCircArc3d({1, 2, 3}, qxGeXAxis, 2.0).getExtents(full);
  expectNear(full.minPoint(), {1, 0, 1});
  expectNear(full.maxPoint(), {1, 4, 5});
}

} // namespace
