#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using Codes = std::vector<QxResult>;

QxGeMatrix2d withColumns(const QxGeVector2d& x, const QxGeVector2d& y, const QxGePoint2d& origin = {})
{
  return QxGeMatrix2d().setCoordSystem(origin, x, y);
}

// Where each transform sends one point.
TEST(QxGeMatrix2d, TransformsMapPoints)
{
  const QxGeLine2d horizontal(QxGePoint2d{0, 1}, QxGeVector2d{1, 0});
  const QxGeLine2d diagonal(QxGePoint2d{0, 0}, QxGeVector2d{1, 1});
  const QxGeLine2d vertical(QxGePoint2d{2, 5}, QxGeVector2d{0, -3});
  const QxGeLine2d slanted(QxGePoint2d{0, 3}, QxGeVector2d{2, -1});
  const struct {
    const char* what;
    QxGeMatrix2d m;
    QxGePoint2d in, out;
  } cases[] = {
      {"rotation about (1,1)", QxGeMatrix2d::rotation(kPi / 2, {1, 1}), {2, 1}, {1, 2}},
      {"rotation about the origin", QxGeMatrix2d::rotation(kPi), {1, 2}, {-1, -2}},
      {"scaling about (1,1)", QxGeMatrix2d::scaling(2, {1, 1}), {2, 2}, {3, 3}},
      {"translation", QxGeMatrix2d::translation({1, -2}), {1, 1}, {2, -1}},
      {"mirror in y = 1", QxGeMatrix2d::mirroring(horizontal), {3, 4}, {3, -2}},
      {"mirror in y = x", QxGeMatrix2d::mirroring(diagonal), {3, 4}, {4, 3}},
      {"mirror in x = 2", QxGeMatrix2d::mirroring(vertical), {5, 7}, {-1, 7}},
      {"mirror in y = 3 - x/2", QxGeMatrix2d::mirroring(slanted), {1, 4.5}, {-0.6, 1.3}},
      {"frame", withColumns({0, 2}, {-1, 0}, {5, 5}), {1, 1}, {4, 7}},
      {"align frames",
       QxGeMatrix2d().setToAlignCoordSys({1, 0}, {1, 0}, {0, 1}, {0, 5}, {0, 1}, {-1, 0}), {2, 0}, {0, 6}},
      {"product applies the right factor first",
       QxGeMatrix2d::translation({1, 0}) * QxGeMatrix2d::rotation(kPi / 2), {1, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    const QxGePoint2d got = c.m * c.in;
    EXPECT_TRUE(got.isEqualTo(c.out, {1e-12, 1e-12})) << c.what << ": " << got.x << "," << got.y;
    QxGePoint2d moved = c.in;
    EXPECT_TRUE(moved.transformBy(c.m).isEqualTo(got, {0, 0})) << c.what;
  }
}

TEST(QxGeMatrix2d, BuildersOverwriteAndStaticsAgree)
{
  QxGeMatrix2d m = QxGeMatrix2d::scaling(3);
  EXPECT_TRUE(m.setToRotation(0.3, {1, 2}).isEqualTo(QxGeMatrix2d::rotation(0.3, {1, 2}), {0, 0}));
  EXPECT_TRUE(m.setToTranslation({4, 5}).isEqualTo(QxGeMatrix2d::translation({4, 5}), {0, 0}));
  const QxGeMatrix2d r = QxGeMatrix2d::rotation(0.5, {1, 1});
  EXPECT_EQ(r.entry[0][2], 1 - std::cos(0.5) + std::sin(0.5));
  EXPECT_EQ(r.entry[1][2], 1 - std::sin(0.5) - std::cos(0.5));
  QxGeMatrix2d p = QxGeMatrix2d::translation({1, 0});
  p.postMultBy(QxGeMatrix2d::scaling(2));
  EXPECT_TRUE(p.isEqualTo(withColumns({2, 0}, {0, 2}, {1, 0})));

  QxGePoint2d origin;
  QxGeVector2d x, y;
  withColumns({1, 2}, {3, 4}, {5, 6}).getCoordSystem(origin, x, y);
  EXPECT_EQ(origin, (QxGePoint2d{5, 6}));
  EXPECT_EQ(x, (QxGeVector2d{1, 2}));
  EXPECT_EQ(y, (QxGeVector2d{3, 4}));
}

TEST(QxGeMatrix2d, Inverse)
{
  const QxGeMatrix2d m = QxGeMatrix2d::translation({3, -1}) * QxGeMatrix2d::rotation(0.7) * QxGeMatrix2d::scaling(2);
  EXPECT_TRUE((m * m.inverse()).isEqualTo(QxGeMatrix2d::kIdentity, {1e-14, 1e-14}));
  QxGeMatrix2d n = m;
  EXPECT_TRUE(n.invert().isEqualTo(m.inverse(), {0, 0}));

  EXPECT_THROW(withColumns({0, 0}, {0, 0}).inverse(), QxError);
  QxGeErrorRecorder recorder;
  QxGeMatrix2d flat = withColumns({1e-50, 0}, {0, 1e-51}, {4, 4});
  EXPECT_TRUE(flat.inverse().isEqualTo(QxGeMatrix2d::kIdentity, {0, 0}));
  EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
  // 1e-99 is still invertible.
  EXPECT_DOUBLE_EQ(withColumns({1e-49, 0}, {0, 1e-50}).inverse().entry[1][1], 1e50);
  EXPECT_EQ(QxGeErrorRecorder::codes().size(), 1u);
}

TEST(QxGeMatrix2d, Queries)
{
  EXPECT_TRUE(withColumns({2, 0}, {0, 2.00000000005}).isUniScaledOrtho());
  EXPECT_FALSE(withColumns({2, 0}, {0, 3}).isUniScaledOrtho());
  EXPECT_FALSE(withColumns({2, 0}, {1e-9, 2}).isUniScaledOrtho());
  EXPECT_FALSE(withColumns({0, 0}, {0, 0}).isUniScaledOrtho());
  EXPECT_TRUE(QxGeMatrix2d::rotation(1.0).isUniScaledOrtho());

  EXPECT_DOUBLE_EQ(withColumns({1, 2}, {3, 4}).det(), -2.0);
  EXPECT_TRUE(withColumns({1, 2}, {2, 4}).isSingular());
  EXPECT_TRUE(withColumns({1e-10, 0}, {0, 1}).isSingular());
  EXPECT_FALSE(withColumns({2e-10, 0}, {0, 1}).isSingular());
  EXPECT_DOUBLE_EQ(withColumns({3, 4}, {0, 2}).scale(), 5.0);
  EXPECT_TRUE(QxGeMatrix2d::kIdentity.isEqualTo(withColumns({1 + 9e-11, 0}, {0, 1})));
  EXPECT_FALSE(QxGeMatrix2d::kIdentity.isEqualTo(withColumns({1, 0}, {0, 1}, {0, 2e-10})));
}

TEST(QxGeMatrix2d, ZeroDirectionLineIsReported)
{
  const QxGeLine2d degenerate(QxGePoint2d{1, 1}, QxGeVector2d{0, 0});
  QxGeErrorRecorder recorder;
  EXPECT_TRUE(QxGeMatrix2d::mirroring(degenerate).isEqualTo(QxGeMatrix2d::kIdentity, {0, 0}));
  QxGePoint2d p{3, 4};
  p.mirror(degenerate);
  EXPECT_EQ(p, (QxGePoint2d{3, 4}));
  EXPECT_EQ(QxGeErrorRecorder::codes(), (Codes{eInvalidInput, eInvalidInput}));
}

TEST(QxGePoint2d, RotateAndMirror)
{
  QxGePoint2d p{2, 1};
  EXPECT_TRUE(p.rotateBy(kPi / 2, {1, 1}).isEqualTo({1, 2}));
  const struct {
    QxGePoint2d linePoint;
    QxGeVector2d direction;
    QxGePoint2d in, out;
  } cases[] = {
      {{0, 1}, {1, 0}, {3, 4}, {3, -2}},
      {{0, 0}, {5, 5}, {3, 4}, {4, 3}},
      {{2, 5}, {0, -3}, {5, 7}, {-1, 7}},
      {{0, 3}, {2, -1}, {1, 4.5}, {-0.6, 1.3}},
      {{0, 3}, {2, -1}, {2, 2}, {2, 2}},
  };
  for (const auto& c : cases) {
    QxGePoint2d q = c.in;
    q.mirror(QxGeLine2d(c.linePoint, c.direction));
    EXPECT_TRUE(q.isEqualTo(c.out, {1e-12, 1e-12})) << q.x << "," << q.y;
  }
}

} // namespace
