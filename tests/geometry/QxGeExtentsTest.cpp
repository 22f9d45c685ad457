#include "geometry/QxGeExtents.h"
#include "geometry/QxGeContext.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Codes = std::vector<QxResult>;

void expectBox(const QxGeExtents3d& e, const QxGePoint3d& lo, const QxGePoint3d& hi, const char* what = "")
{
  EXPECT_TRUE(e.minPoint().isEqualTo(lo, {1e-12, 1e-12})) << what << " min " << e.minPoint().x << ","
                                                          << e.minPoint().y << "," << e.minPoint().z;
  EXPECT_TRUE(e.maxPoint().isEqualTo(hi, {1e-12, 1e-12})) << what << " max " << e.maxPoint().x << ","
                                                          << e.maxPoint().y << "," << e.maxPoint().z;
}

void expectBox(const QxGeExtents2d& e, const QxGePoint2d& lo, const QxGePoint2d& hi, const char* what = "")
{
  EXPECT_TRUE(e.minPoint().isEqualTo(lo, {1e-12, 1e-12})) << what;
  EXPECT_TRUE(e.maxPoint().isEqualTo(hi, {1e-12, 1e-12})) << what;
}

TEST(QxGeExtents3d, Growing)
{
  QxGeExtents3d e;
  EXPECT_FALSE(e.isValidExtents());
  e.addPoint({1, 2, 3});
  expectBox(e, {1, 2, 3}, {1, 2, 3});
  e.addPoint({-1, 5, 3});
  expectBox(e, {-1, 2, 3}, {1, 5, 3});

  // set keeps reversed corners, so the next point starts a new box.
  e.set({1, 0, 0}, {0, 1, 1});
  expectBox(e, {1, 0, 0}, {0, 1, 1});
  EXPECT_FALSE(e.isValidExtents());
  e.addPoint({7, 7, 7});
  expectBox(e, {7, 7, 7}, {7, 7, 7});

  QxGeExtents3d f = QxGeExtents3d::kInvalid;
  f.addExt(e);
  expectBox(f, {7, 7, 7}, {7, 7, 7});
  f.addExt(QxGeExtents3d::kInvalid);
  expectBox(f, {7, 7, 7}, {7, 7, 7});
  f.add({{0, 8, 0}, {1, 9, 1}});
  expectBox(f, {0, 7, 0}, {7, 9, 7});

  QxGePoint3dArray points;
  QxGeExtents3d g;
  g.addPoints(points);
  EXPECT_FALSE(g.isValidExtents());
  points.append({1, 1, 1});
  points.append({-1, 3, 0});
  g.addPoints(points);
  expectBox(g, {-1, 1, 0}, {1, 3, 1});
  g.addPoints(points);
  expectBox(g, {-1, 1, 0}, {1, 3, 1});
}

TEST(QxGeExtents3d, Contains)
{
  const QxGeExtents3d unit{{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(unit.contains({1 + 5e-11, 0.5, 0.5}));
  EXPECT_FALSE(unit.contains({1 + 2e-10, 0.5, 0.5}));
  EXPECT_TRUE(unit.contains({-5e-11, -5e-11, -5e-11}));
  EXPECT_TRUE(unit.contains({1.5, 0.5, 0.5}, {1e-10, 0.5}));
  EXPECT_FALSE(QxGeExtents3d::kInvalid.contains(qxGeOrigin));
}

TEST(QxGeExtents3d, TransformBy)
{
  QxGeExtents3d e{{0, 0, 0}, {1, 2, 3}};
  e.transformBy(QxGeMatrix3d::rotation(std::numbers::pi / 2, qxGeZAxis));
  expectBox(e, {-2, 0, 0}, {0, 1, 3});

  // A flat box keeps its zero edge.
  QxGeExtents3d flat{{0, 0, 1}, {2, 2, 1}};
  flat.transformBy(QxGeMatrix3d::translationMatrix({1, 1, 1}) * QxGeMatrix3d::scaling(2.0));
  expectBox(flat, {1, 1, 3}, {5, 5, 3});

  // A rotation about x by 45 degrees: the box of all eight corners.
  QxGeExtents3d cube{{0, 0, 0}, {1, 1, 1}};
  cube.transformBy(QxGeMatrix3d::rotation(std::numbers::pi / 4, qxGeXAxis));
  const double h = std::sqrt(0.5);
  expectBox(cube, {0, -h, 0}, {1, h, 2 * h});

  QxGeExtents3d empty;
  empty.transformBy(QxGeMatrix3d::translationMatrix({1, 1, 1}));
  EXPECT_FALSE(empty.isValidExtents());
  expectBox(empty, {1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20});
}

TEST(QxGeExtents3d, ExpandBy)
{
  QxGeExtents3d e{{0, 0, 0}, {1, 1, 1}};
  e.expandBy({2, -3, 0});
  expectBox(e, {0, -3, 0}, {3, 1, 1});
  QxGeExtents3d empty{{5, 5, 5}, {4, 4, 4}};
  empty.expandBy({1, 1, 1});
  expectBox(empty, {6, 6, 6}, {6, 6, 6});
}

TEST(QxGeExtents3d, IntersectWith)
{
  const QxGeExtents3d unit{{0, 0, 0}, {1, 1, 1}};
  const struct {
    const char* what;
    QxGeExtents3d a, b;
    int status, withResult;
  } cases[] = {
      {"touching", unit, {{1, 0, 0}, {2, 1, 1}}, kQxGeExtentsOverlap, kQxGeExtentsOverlap},
      {"apart", unit, {{2, 2, 2}, {3, 3, 3}}, kQxGeExtentsApart, kQxGeExtentsEmpty},
      {"apart within tolerance", unit, {{1 + 5e-11, 0, 0}, {2, 1, 1}}, kQxGeExtentsOverlap, kQxGeExtentsEmpty},
      {"other inside", {{0, 0, 0}, {4, 4, 4}}, {{1, 1, 1}, {2, 2, 2}}, kQxGeExtentsOtherIn, kQxGeExtentsOverlap},
      {"this inside", {{1, 1, 1}, {2, 2, 2}}, {{0, 0, 0}, {4, 4, 4}}, kQxGeExtentsThisIn, kQxGeExtentsOverlap},
      {"equal", unit, unit, kQxGeExtentsOtherIn, kQxGeExtentsOverlap},
      {"crossing", unit, {{0.5, -1, 0.5}, {0.7, 2, 2}}, kQxGeExtentsOverlap, kQxGeExtentsOverlap},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.intersectWith(c.b), c.status) << c.what;
    QxGeExtents3d common;
    EXPECT_EQ(c.a.intersectWith(c.b, &common), c.withResult) << c.what;
  }
  QxGeExtents3d common;
  unit.intersectWith({{0.5, -1, 0.5}, {0.7, 2, 2}}, &common);
  expectBox(common, {0.5, 0, 0.5}, {0.7, 1, 1});
}

TEST(QxGeExtents3d, Measures)
{
  const QxGeExtents3d unit{{0, 0, 0}, {1, 1, 1}};
  EXPECT_DOUBLE_EQ(unit.distanceTo({2, 2, 1}), std::sqrt(2.0));
  EXPECT_EQ(unit.distanceTo({0.5, 0.5, 0.5}), 0.0);
  EXPECT_DOUBLE_EQ(unit.distanceTo({-3, 0.5, 5}), 5.0);

  EXPECT_FALSE(unit.isDisjoint({{1, 1, 1}, {2, 2, 2}}));
  EXPECT_FALSE(unit.isDisjoint({{1 + 5e-11, 0, 0}, {2, 1, 1}}));
  EXPECT_TRUE(unit.isDisjoint({{1 + 2e-10, 0, 0}, {2, 1, 1}}));
  // The gaps add up over the axes.
  EXPECT_TRUE(unit.isDisjoint({{1 + 8e-11, 1 + 8e-11, 0}, {2, 2, 1}}));

  EXPECT_TRUE(QxGeExtents3d::kInvalid.isEqualTo(QxGeExtents3d({1, 0, 0}, {0, 1, 1})));
  EXPECT_FALSE(unit.isEqualTo(QxGeExtents3d::kInvalid));
  EXPECT_TRUE(unit.isEqualTo({{0, 0, 5e-11}, {1, 1, 1}}));
  EXPECT_FALSE(unit.isEqualTo({{0, 0, 0}, {1, 1, 1.001}}));
}

TEST(QxGeExtents3d, ProjectTo2d)
{
  const QxGeExtents3d box{{1, 2, 3}, {4, 5, 6}};
  const struct {
    int axes;
    QxGePoint2d lo, hi;
  } cases[] = {{4, {1, 2}, {4, 5}}, {0 | (2 << 2), {1, 3}, {4, 6}}, {2 | (1 << 2), {3, 2}, {6, 5}}};
  for (const auto& c : cases) {
    QxGeExtents2d flat;
    box.projectTo2d(flat, c.axes);
    expectBox(flat, c.lo, c.hi);
  }
  QxGeErrorRecorder recorder;
  QxGeExtents2d untouched{{9, 9}, {9, 9}};
  box.projectTo2d(untouched, 3);
  box.projectTo2d(untouched, 3 << 2);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (Codes{eInvalidInput, eInvalidInput}));
  expectBox(untouched, {9, 9}, {9, 9});
}

TEST(QxGeExtents2d, GrowAndTransform)
{
  QxGeExtents2d e{{0, 0}, {1, 1}};
  e.expandBy({0.5, 0.5}).expandBy({-0.5, -0.5});
  expectBox(e, {-0.5, -0.5}, {1.5, 1.5});
  QxGeExtents2d empty;
  empty.expandBy({1, 1});
  EXPECT_FALSE(empty.isValidExtents());

  QxGePoint2dArray points;
  empty.addPoints(points);
  EXPECT_FALSE(empty.isValidExtents());
  points.append({3, -1});
  points.append({-2, 4});
  empty.addPoints(points);
  expectBox(empty, {-2, -1}, {3, 4});

  QxGeExtents2d box{{0, 0}, {2, 1}};
  QxGeMatrix2d turn;  // a quarter turn and a shift by (10, 0)
  turn.entry[0][0] = 0;
  turn.entry[0][1] = -1;
  turn.entry[1][0] = 1;
  turn.entry[1][1] = 0;
  turn.entry[0][2] = 10;
  box.transformBy(turn);
  expectBox(box, {9, 0}, {10, 2});
  QxGeExtents2d invalid;
  invalid.transformBy(turn);
  expectBox(invalid, {1e20, 1e20}, {-1e20, -1e20});
}

TEST(QxGeExtents2d, IntersectWith)
{
  const QxGeExtents2d unit{{0, 0}, {1, 1}};
  EXPECT_EQ(unit.intersectWith({{1, 0}, {2, 1}}), kQxGeExtentsOverlap);
  EXPECT_EQ(unit.intersectWith({{2, 2}, {3, 3}}), kQxGeExtentsApart);
  EXPECT_EQ(unit.intersectWith({{0.2, 0.2}, {0.3, 0.3}}), kQxGeExtentsOtherIn);
  EXPECT_EQ(QxGeExtents2d({0.2, 0.2}, {0.3, 0.3}).intersectWith(unit), kQxGeExtentsThisIn);
  QxGeExtents2d common;
  EXPECT_EQ(unit.intersectWith({{2, 2}, {3, 3}}, &common), kQxGeExtentsEmpty);
  EXPECT_EQ(unit.intersectWith({{0.5, -1}, {3, 0.5}}, &common), kQxGeExtentsOverlap);
  expectBox(common, {0.5, 0}, {1, 0.5});
}

} // namespace
