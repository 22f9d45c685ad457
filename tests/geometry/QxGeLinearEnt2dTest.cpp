#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeRay2d.h"
#include "geometry/QxGeRay3d.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void expectPoint(const QxGePoint2d& actual, const QxGePoint2d& expected, double tol = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

void expectVector(const QxGeVector2d& actual, const QxGeVector2d& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

QxGeLineSeg2d seg(const QxGePoint2d& start, const QxGePoint2d& end)
{
  return QxGeLineSeg2d(start, end);
}

const QxGeLinearEnt2dImpl& linearOf(const QxGeCurve2d& curve)
{
  return static_cast<const QxGeLinearEnt2dImpl&>(*curve.impl());
}

TEST(QxGeLinearEnt2d, CarrierTestAtThePointTolerance)
{
  const QxGeLine2d line({0, 0}, QxGeVector2d{2, 0});
  const struct {
    double offset;
    bool on;
  } cases[] = {{0.0, true}, {1e-10, true}, {-1e-10, true}, {1.5e-10, false}};
  for (const auto& c : cases)
    EXPECT_EQ(line.isOn(QxGePoint2d{5, c.offset}), c.on) << c.offset;
  EXPECT_FALSE(QxGeLine2d({0, 0}, QxGeVector2d{0, 0}).isOn(QxGePoint2d{0, 0}));
  // a zero vector's foot is its origin, not a division by zero
  EXPECT_EQ(linearOf(QxGeLine2d({1, 1}, QxGeVector2d{0, 0})).paramOfFoot({5, 5}), 0.0);
}

TEST(QxGeLinearEnt2d, PerpendicularLineAndBisector)
{
  QxGeLine2d perp;
  QxGeLine2d({0, 0}, QxGeVector2d{1, 0}).getPerpLine({0, 0}, perp);
  expectPoint(perp.pointOnLine(), {0, 0});
  EXPECT_EQ(linearOf(perp).dirVector(), (QxGeVector2d{0, -1}));

  QxGeLine2d bisector;
  seg({0, 0}, {2, 0}).getBisector(bisector);
  expectPoint(bisector.pointOnLine(), {1, 0});
  EXPECT_EQ(linearOf(bisector).dirVector(), (QxGeVector2d{0, 1}));
}

TEST(QxGeLinearEnt2d, Intersections)
{
  QxGePoint2d point{9, 9};
  ASSERT_TRUE(seg({0, 0}, {1, 0}).intersectWith(seg({1, 0}, {2, 0}), point));
  expectPoint(point, {1, 0});
  EXPECT_FALSE(seg({0, 0}, {1, 0}).intersectWith(seg({0.5, 0}, {2, 0}), point));  // overlapping
  point = {9, 9};
  EXPECT_FALSE(QxGeLine2d({0, 0}, QxGeVector2d{1, 0}).intersectWith(QxGeLine2d({0, 1}, QxGeVector2d{-2, 0}), point));
  expectPoint(point, {9, 9});
  ASSERT_TRUE(QxGeLine2d({0, 0}, QxGeVector2d{1, 1}).intersectWith(QxGeLine2d({4, 0}, QxGeVector2d{0, 3}), point));
  expectPoint(point, {4, 4});
  // the crossing must lie on the segment
  EXPECT_FALSE(seg({0, 0}, {1, 1}).intersectWith(QxGeLine2d({4, 0}, QxGeVector2d{0, 3}), point));
}

TEST(QxGeLinearEnt2d, OverlapRunsInThisDirection)
{
  QxGeLinearEnt2d* result = nullptr;
  ASSERT_TRUE(seg({0, 0}, {2, 0}).overlap(seg({3, 0}, {1, 0}), result));
  std::unique_ptr<QxGeLinearEnt2d> held(result);
  ASSERT_EQ(result->type(), kLineSeg2d);
  expectPoint(static_cast<QxGeLineSeg2d*>(result)->startPoint(), {1, 0});
  expectPoint(static_cast<QxGeLineSeg2d*>(result)->endPoint(), {2, 0});

  ASSERT_TRUE(QxGeLine2d({0, 1}, QxGeVector2d{1, 0}).overlap(QxGeRay2d({5, 1}, QxGeVector2d{-1, 0}), result));
  held.reset(result);
  ASSERT_EQ(result->type(), kRay2d);
  QxGePoint2d start;
  ASSERT_TRUE(result->hasStartPoint(start));
  expectPoint(start, {5, 1});
  expectVector(result->direction(), {-1, 0});

  QxGeLineSeg2d stale;
  result = &stale;
  EXPECT_FALSE(seg({0, 0}, {2, 0}).overlap(seg({0, 1}, {2, 1}), result));
  EXPECT_EQ(result, nullptr);
}

TEST(QxGeLinearEnt2d, TrimmedOffsetMovesToTheLeft)
{
  const QxGeLineSeg2d segment = seg({0, 0}, {1, 0});
  QxGeCurve2dSharedArray offsets;
  linearOf(segment).getTrimmedOffset(1.0, offsets, 0, qxGeDefaultTol);
  ASSERT_EQ(offsets.length(), 1u);
  const auto& moved = static_cast<const QxGeLineSeg2d&>(*offsets[0]);
  expectPoint(moved.startPoint(), {0, 1});
  expectPoint(moved.endPoint(), {1, 1});
  try {
    linearOf(seg({1, 1}, {1, 1})).getTrimmedOffset(1.0, offsets, 0, qxGeDefaultTol);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeLinearEnt2d, LiftingToASegmentKeepsTheParameters)
{
  QxGeLineSeg2d segment = seg({1, 2}, {3, 2});
  segment.setInterval(QxGeInterval(2.0, 3.0));
  QxGeLineSeg3dImpl lifted;
  linearOf(segment).convertTo3d(lifted);
  EXPECT_EQ(lifted.startParam(), 2.0);
  EXPECT_EQ(lifted.endParam(), 3.0);
  EXPECT_EQ(lifted.startPoint(), (QxGePoint3d{5, 2, 0}));
  EXPECT_EQ(lifted.endPoint(), (QxGePoint3d{7, 2, 0}));
  std::unique_ptr<QxGeCurve3dImpl> view(linearOf(segment).asCurve3d());
  ASSERT_EQ(view->type(), kLineSeg3d);
  EXPECT_EQ(view->evalPoint(2.5), (QxGePoint3d{6, 2, 0}));
  QxGeLine3dImpl line;
  try {
    linearOf(segment).convertTo3d(line);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}

TEST(QxGeLinearEnt2d, DirectionTests)
{
  const QxGeLine2d x({0, 0}, QxGeVector2d{2, 0});
  EXPECT_TRUE(x.isParallelTo(QxGeLine2d({0, 3}, QxGeVector2d{-5, 0})));
  EXPECT_FALSE(x.isParallelTo(QxGeLine2d({0, 3}, QxGeVector2d{1, 1e-6})));
  EXPECT_TRUE(x.isPerpendicularTo(QxGeLine2d({0, 3}, QxGeVector2d{0, 7})));
  EXPECT_FALSE(x.isPerpendicularTo(QxGeLine2d({0, 3}, QxGeVector2d{1, 7})));
  // a zero direction is invalid input for both tests
  const QxGeLine2d point({0, 0}, QxGeVector2d{0, 0});
  for (int perpendicular = 0; perpendicular < 2; ++perpendicular) {
    try {
      perpendicular ? x.isPerpendicularTo(point) : x.isParallelTo(point);
      FAIL() << perpendicular;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
  expectVector(QxGeLine2d({0, 0}, QxGeVector2d{0, 0}).direction(), {0, 0});
  expectVector(QxGeLine2d({0, 0}, QxGeVector2d{3, 4}).direction(), {0.6, 0.8});
}

TEST(QxGeLinearEnt2d, SegmentRangeAndMeasures)
{
  QxGeLineSeg2d segment = seg({0, 0}, {3, 4});
  EXPECT_DOUBLE_EQ(segment.length(), 5.0);
  EXPECT_TRUE(segment.isOn(QxGePoint2d{3, 4}));
  EXPECT_FALSE(segment.isOn(QxGePoint2d{3.3, 4.4}));
  EXPECT_TRUE(segment.isOn(0.0 - 1e-11));
  EXPECT_FALSE(segment.isOn(1.0 + 1e-9));
  segment.setInterval(QxGeInterval(1.0, 2.0));
  expectPoint(segment.startPoint(), {3, 4});
  expectPoint(segment.endPoint(), {6, 8});
  segment.reverseParam();
  expectPoint(segment.startPoint(), {6, 8});
  expectPoint(segment.endPoint(), {3, 4});
  int kind = -1;
  EXPECT_TRUE(seg({1, 1}, {1, 1}).isDegenerate(kind));
  EXPECT_EQ(kind, kPosition2d);
  EXPECT_DOUBLE_EQ(segment.paramOf(QxGePoint2d{100, 0}, nullptr), 1.0);  // clamped to the interval

  QxGeExtents2d extents;
  segment.getExtents(extents);
  expectPoint(extents.minPoint(), {3, 4});
  expectPoint(extents.maxPoint(), {6, 8});
  try {
    QxGeLine2d({0, 0}, QxGeVector2d{1, 0}).getExtents(extents);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInfinite);
  }
  const QxGeInterval outside(5.0, 6.0);
  try {
    linearOf(segment).getGeomExtents(extents, &outside, nullptr);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeLinearEnt2d, SegmentEqualityComparesParametersExactly)
{
  QxGeLineSeg2d one = seg({0, 0}, {1, 0});
  QxGeLineSeg2d other(one);
  EXPECT_TRUE(one == other);
  other.setInterval(QxGeInterval(0.0, 1.0 + 1e-15));
  EXPECT_FALSE(one == other);
}

// What a 3D straight curve becomes in 2D, by the kind of its interval.
TEST(QxGeLinearEnt3d, ConvertTo2dByInterval)
{
  QxGeRay3d reversed({1, 1, 5}, QxGeVector3d{2, 0, 0});
  reversed.reverseParam();
  QxGeLineSeg3d segment(QxGePoint3d{0, 0, 1}, QxGePoint3d{2, 2, 1});
  segment.setInterval(QxGeInterval(0.5, 1.0));
  const struct {
    const QxGeCurve3d* curve;
    int kind;
    QxGePoint2d at1;
  } cases[] = {
      {&segment, kLineSeg2d, {2, 2}},
      {new QxGeRay3d({1, 1, 5}, QxGeVector3d{2, 0, 0}), kRay2d, {3, 1}},
      {&reversed, kRay2d, {-1, 1}},
      {new QxGeLine3d({1, 1, 5}, QxGeVector3d{0, 3, 0}), kLine2d, {1, 4}},
      // vertical: no 2D direction, a point segment
      {new QxGeLine3d({1, 1, 5}, QxGeVector3d{0, 0, 1}), kLineSeg2d, {1, 1}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QxGeCurve2dImpl> flat(c.curve->curveImpl()->convertTo2d(*c.curve, false));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->type(), c.kind);
    expectPoint(flat->evalPoint(1.0), c.at1);
    QxGeInterval range3d, range2d;
    c.curve->getInterval(range3d);
    flat->getInterval(range2d);
    if (c.kind != kLineSeg2d || range3d.isBounded()) {
      EXPECT_TRUE(range2d.isEqual(range3d));
    }
    if (c.curve != &segment && c.curve != &reversed)
      delete c.curve;
  }
}

} // namespace
