#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using Codes = std::vector<QxResult>;

TEST(QxGeVector2d, LengthAndAngle)
{
  EXPECT_EQ(QxGeVector2d({3, 4}).length(), 5.0);
  EXPECT_NEAR(QxGeVector2d({1e200, 1e200}).length() / 1e200, std::sqrt(2.0), 1e-15);
  const struct {
    QxGeVector2d v;
    double angle;
  } cases[] = {{{1, 0}, 0}, {{0, -1}, 3 * kPi / 2}, {{0, 0}, 0}, {{-1, 0}, kPi}, {{1, -1}, 7 * kPi / 4}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(c.v.angle(), c.angle) << c.v.x << "," << c.v.y;
}

TEST(QxGeVector2d, AngleTo)
{
  EXPECT_EQ(QxGeVector2d({1, 0}).angleTo({0, 0}), 0.0);
  EXPECT_EQ(QxGeVector2d({1, 0}).angleTo({0, 1e-11}), 0.0);
  EXPECT_DOUBLE_EQ(QxGeVector2d({1, 0}).angleTo({-1, 0}), kPi);
  // Unsigned: clockwise and counter-clockwise give the same.
  EXPECT_DOUBLE_EQ(QxGeVector2d({1, 0}).angleTo({0, -2}), kPi / 2);
  EXPECT_DOUBLE_EQ(QxGeVector2d({0, 3}).angleTo({1, 1}), kPi / 4);
}

TEST(QxGeVector2d, Comparisons)
{
  // By the length of the difference, not per component.
  EXPECT_TRUE(QxGeVector2d({1, 1}) == QxGeVector2d({1 + 7e-11, 1 + 7e-11}));
  EXPECT_TRUE(QxGeVector2d({1, 1}) != QxGeVector2d({1 + 8e-11, 1 + 8e-11}));
  EXPECT_TRUE(QxGeVector2d({0, 1e-10}).isZeroLength());
  EXPECT_FALSE(QxGeVector2d({0, 1.01e-10}).isZeroLength());
  // The raw dot product is compared, without normalising.
  EXPECT_FALSE(QxGeVector2d({10, 0}).isPerpendicularTo({0.00001, 10}));
  EXPECT_TRUE(QxGeVector2d({1, 0}).isPerpendicularTo({5e-11, 10}));
}

TEST(QxGeVector2d, DirectionTests)
{
  EXPECT_TRUE(QxGeVector2d({1, 0}).isParallelTo({-1, 0}));
  EXPECT_FALSE(QxGeVector2d({1, 0}).isCodirectionalTo({-1, 0}));
  EXPECT_TRUE(QxGeVector2d({1, 0}).isCodirectionalTo({5, 0}));
  EXPECT_FALSE(QxGeVector2d({1, 0}).isParallelTo({1, 1e-9}));

  QxGeErrorRecorder recorder;
  EXPECT_TRUE(QxGeVector2d().isParallelTo({0, 0}));
  EXPECT_TRUE(QxGeErrorRecorder::codes().empty());
  QxGeVector2d().isParallelTo({1, 0});
  EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});

  const struct {
    QxGeVector2d u, v;
    bool result;
    int status;
  } cases[] = {
      {{0, 0}, {0, 0}, false, 1}, {{0, 0}, {1, 0}, false, 1}, {{1, 0}, {0, 0}, false, 2},
      {{1, 0}, {-3, 0}, true, 0}, {{1, 0}, {0, 1}, false, 0},
  };
  QxGeErrorRecorder::codes().clear();
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ(c.u.isParallelTo(c.v, qxGeDefaultTol, status), c.result);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_TRUE(QxGeErrorRecorder::codes().empty());
}

TEST(QxGeVector2d, NormalizeForms)
{
  QxGeVector2d v{0, 1e-11};
  int status = -1;
  v.normalizeWithStatus(qxGeDefaultTol, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(v.y, 1e-11);
  EXPECT_THROW(v.normalize(), QxError);
  EXPECT_THROW(v.normal(), QxError);
  EXPECT_TRUE(QxGeVector2d({3, 4}).normal().isEqualTo({0.6, 0.8}));
  {
    QxGeErrorRecorder recorder;
    EXPECT_EQ(v.normal().y, 1e-11);
    EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
  }
  QxGeVector2d half{0.5, 0};
  EXPECT_EQ(half.normalizeGetLength(1.0), 0.0);
  EXPECT_EQ(half.x, 0.5);
  EXPECT_EQ(half.normalizeGetLength(), 0.5);
  EXPECT_EQ(half.x, 1.0);
}

TEST(QxGeVector2d, RotateAndMatrixProduct)
{
  QxGeVector2d v{1, 0};
  EXPECT_TRUE(v.rotateBy(kPi / 2).isEqualTo({0, 1}));
  EXPECT_TRUE(v.rotateBy(-kPi / 4).isEqualTo({std::sqrt(0.5), std::sqrt(0.5)}));
  QxGeMatrix2d m;
  m.entry[0][0] = 2;
  m.entry[0][1] = 1;
  m.entry[1][0] = -1;
  m.entry[0][2] = 100;  // translation, not applied to vectors
  EXPECT_EQ(m * QxGeVector2d({1, 2}), (QxGeVector2d{4, 1}));
  EXPECT_EQ(m * QxGePoint2d({1, 2}), (QxGePoint2d{104, 1}));
}

TEST(QxGePoint2d, EqualityIsByDistance)
{
  const QxGePoint2d p{1, 1};
  EXPECT_TRUE(QxGePoint2d().isEqualTo({1e-10, 0}));
  EXPECT_FALSE(QxGePoint2d().isEqualTo({1.1e-10, 0}));
  EXPECT_FALSE(p == (QxGePoint2d{1 + 8e-11, 1 + 8e-11}));
  EXPECT_DOUBLE_EQ(p.distanceTo({4, 5}), 5.0);
  EXPECT_EQ(p + QxGeVector2d({1, 2}) - QxGeVector2d({0, 1}), (QxGePoint2d{2, 2}));
  EXPECT_EQ(QxGePoint2d({3, 3}) - p, (QxGeVector2d{2, 2}));
}

} // namespace
