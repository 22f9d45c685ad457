#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"

#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Parallelogram {
  QxGePoint2d base;
  QxGeVector2d side1, side2;
};

void expectBlock(const QxGeBoundBlock2d& block, const Parallelogram& want, double tol = 1e-12)
{
  QxGePoint2d base;
  QxGeVector2d s1, s2;
  block.get(base, s1, s2);
  EXPECT_NEAR(base.x, want.base.x, tol);
  EXPECT_NEAR(base.y, want.base.y, tol);
  EXPECT_NEAR(s1.x, want.side1.x, tol);
  EXPECT_NEAR(s1.y, want.side1.y, tol);
  EXPECT_NEAR(s2.x, want.side2.x, tol);
  EXPECT_NEAR(s2.y, want.side2.y, tol);
}

void expectMinMax(const QxGeBoundBlock2d& block, const QxGePoint2d& lo, const QxGePoint2d& hi, double tol = 1e-12)
{
  QxGePoint2d gotLo, gotHi;
  block.getMinMaxPoints(gotLo, gotHi);
  EXPECT_NEAR(gotLo.x, lo.x, tol);
  EXPECT_NEAR(gotLo.y, lo.y, tol);
  EXPECT_NEAR(gotHi.x, hi.x, tol);
  EXPECT_NEAR(gotHi.y, hi.y, tol);
}

TEST(QxGeBoundBlock2d, BoxFromCornersAndItsParallelogram)
{
  QxGeBoundBlock2d block(QxGePoint2d{3, 1}, QxGePoint2d{1, 2});
  EXPECT_TRUE(block.isBox());
  EXPECT_EQ(block.type(), kBoundBlock2d);
  EXPECT_TRUE(block.isKindOf(kEntity2d));
  expectMinMax(block, {1, 1}, {3, 2});
  expectBlock(block, {{1, 1}, {2, 0}, {0, 1}});
  block.setToBox(false);
  EXPECT_FALSE(block.isBox());
  expectBlock(block, {{1, 1}, {2, 0}, {0, 1}});
  expectMinMax(block, {1, 1}, {3, 2});

  QxGeBoundBlock2d origin;
  EXPECT_TRUE(origin.isBox());
  expectMinMax(origin, {0, 0}, {0, 0});
}

TEST(QxGeBoundBlock2d, ExtendBox)
{
  QxGeBoundBlock2d block(QxGePoint2d{0, 0}, QxGePoint2d{2, 2});
  block.extend({1, 1});
  expectMinMax(block, {0, 0}, {2, 2});
  block.extend({-1, 3});
  expectMinMax(block, {-1, 0}, {2, 3});
  // Corners set the wrong way round make an empty box, which the first
  // point replaces.
  block.set({1, 1}, {0, 0});
  block.extend({5, 5});
  expectMinMax(block, {5, 5}, {5, 5});
}

TEST(QxGeBoundBlock2d, ExtendParallelogram)
{
  const struct {
    QxGePoint2d point;
    Parallelogram want;
  } cases[] = {
      {{-1, 0.5}, {{-1, 0}, {2, 0}, {0, 1}}},
      {{-1, 2}, {{-1, 0}, {2, 0}, {0, 2}}},
      {{3, -2}, {{0, -2}, {3, 0}, {0, 3}}},
      {{0.5, 0.5}, {{0, 0}, {1, 0}, {0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.x);
    QxGeBoundBlock2d block(QxGePoint2d{0, 0}, QxGeVector2d{1, 0}, QxGeVector2d{0, 1});
    block.extend(c.point);
    EXPECT_FALSE(block.isBox());
    expectBlock(block, c.want);
  }
}

TEST(QxGeBoundBlock2d, SwellAndToBox)
{
  QxGeBoundBlock2d para(QxGePoint2d{0, 0}, QxGeVector2d{2, 0}, QxGeVector2d{0, 4});
  para.swell(1);
  expectBlock(para, {{-1, -1}, {4, 0}, {0, 6}});
  QxGeBoundBlock2d box(QxGePoint2d{0, 0}, QxGePoint2d{1, 1});
  box.swell(0.5);
  expectMinMax(box, {-0.5, -0.5}, {1.5, 1.5});

  QxGeBoundBlock2d diamond(QxGePoint2d{0, 0}, QxGeVector2d{1, 1}, QxGeVector2d{-1, 1});
  expectMinMax(diamond, {-1, 0}, {1, 2});
  diamond.setToBox(true);
  EXPECT_TRUE(diamond.isBox());
  expectMinMax(diamond, {-1, 0}, {1, 2});
}

TEST(QxGeBoundBlock2d, TransformKeepsBoxOnlyAlongTheAxes)
{
  QxGeBoundBlock2d quarter(QxGePoint2d{0, 0}, QxGePoint2d{1, 2});
  quarter.transformBy(QxGeMatrix2d::rotation(std::numbers::pi / 2));
  EXPECT_TRUE(quarter.isBox());
  QxGePoint2d lo, hi;
  quarter.getMinMaxPoints(lo, hi);
  EXPECT_NEAR(lo.x, -2, 1e-12);
  EXPECT_NEAR(lo.y, 0, 1e-12);
  EXPECT_NEAR(hi.x, 0, 1e-12);
  EXPECT_NEAR(hi.y, 1, 1e-12);

  QxGeBoundBlock2d eighth(QxGePoint2d{0, 0}, QxGePoint2d{1, 1});
  eighth.rotateBy(std::numbers::pi / 4);
  EXPECT_FALSE(eighth.isBox());
  eighth.getMinMaxPoints(lo, hi);
  EXPECT_NEAR(lo.x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(hi.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(lo.y, 0, 1e-12);
  EXPECT_NEAR(hi.y, std::sqrt(2.0), 1e-12);

  QxGeBoundBlock2d moved(QxGePoint2d{0, 0}, QxGeVector2d{1, 1}, QxGeVector2d{-1, 1});
  moved.translateBy({2, 3});
  QxGePoint2d base;
  QxGeVector2d s1, s2;
  moved.get(base, s1, s2);
  EXPECT_EQ(base, (QxGePoint2d{2, 3}));
  EXPECT_EQ(s1, (QxGeVector2d{1, 1}));
  EXPECT_FALSE(moved.isBox());

  // Equality goes through the entity's test.
  EXPECT_TRUE(quarter == QxGeBoundBlock2d(QxGePoint2d{-2, 0}, QxGePoint2d{0, 1}));
  EXPECT_FALSE(quarter == moved);
}

TEST(QxGeBoundBlock2d, EqualityAndAssignment)
{
  QxGeBoundBlock2dImpl a(QxGePoint2d{0, 0}, QxGePoint2d{1, 1});
  QxGeBoundBlock2dImpl b(QxGePoint2d{0, 0}, QxGePoint2d{1, 1 + 5e-11});
  EXPECT_TRUE(a.isEqualTo(b, qxGeDefaultTol));
  QxGeBoundBlock2dImpl c = a;
  c.setToBox(false);
  EXPECT_FALSE(a.isEqualTo(c, qxGeDefaultTol));

  QxGeBoundBlock2d target;
  const QxGeEntity2dImpl* kept = target.impl();
  const QxGeBoundBlock2d source(QxGePoint2d{1, 1}, QxGeVector2d{1, 1}, QxGeVector2d{-1, 1});
  target = source;
  EXPECT_EQ(target.impl(), kept);
  expectBlock(target, {{1, 1}, {1, 1}, {-1, 1}});
}

TEST(QxGeBoundBlock2d, SwellOfAZeroSideIsReported)
{
  QxGeErrorRecorder errors;
  QxGeBoundBlock2d flat(QxGePoint2d{0, 0}, QxGeVector2d{2, 0}, QxGeVector2d{0, 0});
  flat.swell(1);
  ASSERT_EQ(errors.codes().size(), 1u);
  EXPECT_EQ(errors.codes()[0], eInvalidInput);
  expectBlock(flat, {{-1, 0}, {4, 0}, {0, 0}});
}

} // namespace
