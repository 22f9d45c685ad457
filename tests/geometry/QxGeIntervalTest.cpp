#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"

#include <gtest/gtest.h>

namespace {

const QxGeInterval kWhole;
const QxGeInterval kUnit(0.0, 1.0);
const QxGeInterval kFromTwo(true, 2.0, 1e-12);
const QxGeInterval kToThree(false, 3.0, 1e-12);

TEST(QxGeInterval, DefaultIsUnboundedWithFineTolerance)
{
  EXPECT_EQ(kWhole.tolerance(), 1e-12);
  EXPECT_FALSE(kWhole.isBoundedBelow());
  EXPECT_FALSE(kWhole.isBoundedAbove());
  EXPECT_EQ(kFromTwo.lowerBound(), 2.0);
  EXPECT_TRUE(kFromTwo.isBoundedBelow());
  EXPECT_FALSE(kFromTwo.isBoundedAbove());
  EXPECT_EQ(kToThree.upperBound(), 3.0);
  EXPECT_FALSE(kToThree.isBoundedBelow());
}

TEST(QxGeInterval, ContainsWidensBoundedSidesByItsTolerance)
{
  const QxGeInterval loose = QxGeInterval(0.0, 1.0).setTolerance(0.1);
  const struct {
    const QxGeInterval* interval;
    double value;
    bool inside;
  } cases[] = {
      {&kUnit, 0.5, true},      {&kUnit, -1e-13, true},   {&kUnit, -1e-11, false}, {&kUnit, 1.0 + 1e-13, true},
      {&kUnit, 1.0 + 1e-11, false}, {&loose, -0.09, true}, {&loose, 1.11, false},  {&kWhole, -1e300, true},
      {&kFromTwo, 1e300, true}, {&kFromTwo, 1.9, false},  {&kToThree, -1e300, true}, {&kToThree, 3.1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.interval->contains(c.value), c.inside) << c.value;
}

TEST(QxGeInterval, IntersectionHonoursUnboundedSides)
{
  const struct {
    QxGeInterval a, b;
    bool meets;
    bool below, above;
    double lower, upper;
  } cases[] = {
      {kUnit, QxGeInterval(0.5, 2.0), true, true, true, 0.5, 1.0},
      {kUnit, QxGeInterval(1.0, 2.0), true, true, true, 1.0, 1.0},
      {kUnit, QxGeInterval(1.5, 2.0), false, false, false, 0, 0},
      {kFromTwo, kToThree, true, true, true, 2.0, 3.0},
      {kToThree, kFromTwo, true, true, true, 2.0, 3.0},
      {kFromTwo, QxGeInterval(true, 5.0, 1e-12), true, true, false, 5.0, 0},
      {kWhole, kToThree, true, false, true, 0, 3.0},
      {kWhole, kWhole, true, false, false, 0, 0},
      {QxGeInterval(false, 1.0, 1e-12), QxGeInterval(true, 2.0, 1e-12), false, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    QxGeInterval result = QxGeInterval(7.0, 8.0).setTolerance(0.5);
    EXPECT_EQ(c.a.intersectWith(c.b, result), c.meets);
    if (!c.meets) {
      // Untouched.
      EXPECT_TRUE(result.isEqual(QxGeInterval(7.0, 8.0)));
      continue;
    }
    EXPECT_EQ(result.tolerance(), 0.5);
    EXPECT_EQ(result.isBoundedBelow(), c.below);
    EXPECT_EQ(result.isBoundedAbove(), c.above);
    if (c.below) {
      EXPECT_EQ(result.lowerBound(), c.lower);
    }
    if (c.above) {
      EXPECT_EQ(result.upperBound(), c.upper);
    }
    QxGeInterval common;
    EXPECT_TRUE(c.a.intersects(c.b, common));
    EXPECT_TRUE(common.isEqual(result));
  }
}

TEST(QxGeInterval, BoundComparisons)
{
  const QxGeInterval near(1e-13, 1.0 - 1e-13);
  EXPECT_TRUE(kUnit.lowerEquals(near));
  EXPECT_TRUE(kUnit.upperEquals(near));
  EXPECT_FALSE(kUnit.lowerEquals(QxGeInterval(1e-11, 1.0)));
  // Both unbounded below: equal whatever the stored bounds.
  EXPECT_TRUE(kToThree.lowerEquals(kWhole));
  EXPECT_FALSE(kToThree.upperEquals(kWhole));
  EXPECT_FALSE(kFromTwo.lowerEquals(kWhole));

  EXPECT_TRUE(kUnit.isEqual(QxGeInterval(5e-11, 1.0)));
  EXPECT_FALSE(kUnit.isEqual(QxGeInterval(2e-10, 1.0)));
  EXPECT_FALSE(kFromTwo.isEqual(QxGeInterval(2.0, 2.0)));
  EXPECT_TRUE(kWhole.isEqual(QxGeInterval(0.5)));
}

TEST(QxGeInterval, FiniteBoundAndSetters)
{
  EXPECT_EQ(kUnit.finiteBound(), 1.0);
  EXPECT_EQ(kFromTwo.finiteBound(), 2.0);
  EXPECT_EQ(kToThree.finiteBound(), 3.0);
  EXPECT_EQ(kWhole.finiteBound(), 0.0);

  QxGeInterval i(0.25);
  i.set(1.0, 4.0);
  EXPECT_EQ(i.tolerance(), 0.25);
  EXPECT_TRUE(i.isBounded());
  EXPECT_EQ(i.length(), 3.0);
  i.set();
  EXPECT_FALSE(i.isBoundedBelow() || i.isBoundedAbove());
  i.setUpper(2.0);
  EXPECT_TRUE(i.isBoundedAbove());
  EXPECT_FALSE(i.isBoundedBelow());
}

TEST(QxGeInterval, ClipTakesTheRangeOnlyWhenBounded)
{
  const QxGeInterval interval = QxGeInterval(0.0, 10.0).setTolerance(0.5);
  QxGeInterval clipped = qxGeIntervalClip(QxGeInterval(-5.0, 4.0), interval);
  EXPECT_TRUE(clipped.isEqual(QxGeInterval(0.0, 4.0)));
  EXPECT_EQ(clipped.tolerance(), 1e-12);
  clipped = qxGeIntervalClip(QxGeInterval(true, 4.0, 1e-12), interval);
  EXPECT_TRUE(clipped.isEqual(interval));
  EXPECT_EQ(clipped.tolerance(), 1e-12);
  clipped = qxGeIntervalClip(QxGeInterval(20.0, 30.0), interval);
  EXPECT_TRUE(clipped.isEqual(interval));
}

TEST(QxGeInterval, WidenKeepsInsideTheInterval)
{
  const QxGeInterval interval(0.0, 10.0);
  const struct {
    QxGeInterval range;
    double width;
    double lower, upper;
  } cases[] = {
      {QxGeInterval(4.0, 5.0), 3.0, 3.0, 6.0},
      {QxGeInterval(0.0, 1.0), 3.0, 0.0, 3.0},
      {QxGeInterval(9.5, 10.0), 2.0, 8.0, 10.0},
      {QxGeInterval(2.0, 8.0), 3.0, 2.0, 8.0},
      {QxGeInterval(4.0, 5.0), 30.0, 0.0, 10.0},
  };
  for (const auto& c : cases) {
    const QxGeInterval w = qxGeIntervalWiden(c.range, interval, c.width);
    EXPECT_DOUBLE_EQ(w.lowerBound(), c.lower) << c.range.lowerBound() << ' ' << c.width;
    EXPECT_DOUBLE_EQ(w.upperBound(), c.upper);
  }
}

TEST(QxGeInterval, SplitAtAValue)
{
  QxGeInterval below;
  QxGeInterval above;
  qxGeIntervalSplitAt(kUnit, QxGeInterval(0.25, 0.25), below, above);
  EXPECT_TRUE(below.isEqual(QxGeInterval(0.0, 0.25)));
  EXPECT_TRUE(above.isEqual(QxGeInterval(0.25, 1.0)));
  qxGeIntervalSplitAt(kWhole, QxGeInterval(3.0, 3.0), below, above);
  EXPECT_TRUE(below.isEqual(QxGeInterval(false, 3.0, 1e-12)));
  EXPECT_TRUE(above.isEqual(QxGeInterval(true, 3.0, 1e-12)));
  // Beyond the upper end: everything below, nothing above.
  qxGeIntervalSplitAt(kUnit, QxGeInterval(2.0, 2.0), below, above);
  EXPECT_TRUE(below.isEqual(QxGeInterval(0.0, 2.0)));
  EXPECT_TRUE(above.isEqual(QxGeInterval(1.0, 1.0)));
}

TEST(QxGeUvBox, ContainsPerCoordinate)
{
  QxGeUvBox box;
  box.v.set(0.0, 1.0);
  // Unbounded in u: every u.
  EXPECT_TRUE(box.contains({-1e300, 0.5}));
  EXPECT_TRUE(box.contains({1e300, 1.0}));
  EXPECT_FALSE(box.contains({0.0, 1.5}));
  box.u.set(0.0, 2.0);
  box.v.set();
  EXPECT_TRUE(box.contains({2.0, -1e300}));
  EXPECT_FALSE(box.contains({2.1, 0.0}));
  EXPECT_FALSE(box.isBounded());
  box.v.setTolerance(0.5).set(0.0, 1.0);
  EXPECT_TRUE(box.contains({2.0, 1.4}));
  EXPECT_TRUE(box.isBounded());
}

TEST(QxGeUvBox, SetKeepsTolerances)
{
  QxGeUvBox box;
  EXPECT_EQ(box.u.tolerance(), 1e-12);
  box.u.setTolerance(0.125);
  box.set({1, 2}, {3, 4});
  EXPECT_EQ(box.u.tolerance(), 0.125);
  EXPECT_EQ(box.v.tolerance(), 1e-12);
  EXPECT_TRUE(box.isBounded());
  EXPECT_EQ(box.u.lowerBound(), 1.0);
  EXPECT_EQ(box.u.upperBound(), 3.0);
  EXPECT_EQ(box.v.lowerBound(), 2.0);
  EXPECT_EQ(box.v.upperBound(), 4.0);
}

TEST(QxGeUvBox, IntersectEqualAndExtents)
{
  QxGeUvBox a;
  a.set({0, 0}, {2, 2});
  QxGeUvBox b;
  b.set({1, 1}, {3, 3});
  QxGeUvBox result;
  result.u.setTolerance(0.5);
  ASSERT_TRUE(a.intersectWith(b, result));
  EXPECT_TRUE(result.u.isEqual(QxGeInterval(1.0, 2.0)));
  EXPECT_TRUE(result.v.isEqual(QxGeInterval(1.0, 2.0)));
  EXPECT_EQ(result.u.tolerance(), 1e-12);

  // Disjoint in v only: false, result as it was.
  QxGeUvBox c;
  c.set({1, 5}, {3, 6});
  const QxGeUvBox before = result;
  EXPECT_FALSE(a.intersectWith(c, result));
  EXPECT_TRUE(result.isEqualTo(before));

  EXPECT_TRUE(a.isEqualTo(a));
  EXPECT_FALSE(a.isEqualTo(b));

  QxGeUvBox half;
  half.u.set(true, 1.0);
  half.v.set(false, 2.0);
  const QxGeExtents2d extents = half.getExtents();
  EXPECT_EQ(extents.minPoint().x, 1.0);
  EXPECT_EQ(extents.minPoint().y, -1e100);
  EXPECT_EQ(extents.maxPoint().x, 1e100);
  EXPECT_EQ(extents.maxPoint().y, 2.0);
}

} // namespace
