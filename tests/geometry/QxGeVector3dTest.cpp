#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGePlane.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using Codes = std::vector<QxResult>;

TEST(QxGeVector3d, LengthStaysFiniteNearTheDoubleRange)
{
  EXPECT_NEAR(QxGeVector3d({1e200, 1e200, 0}).length() / 1e200, std::sqrt(2.0), 1e-15);
  EXPECT_DOUBLE_EQ(QxGeVector3d({-3e300, 4e300, 0}).length(), 5e300);
  EXPECT_EQ(QxGeVector3d({3, 4, 12}).length(), 13.0);
  EXPECT_EQ(qxGeScaledLength3d(0, 0, 0), 0.0);
  EXPECT_NEAR(qxGeScaledLength2d(3e305, 4e305), 5e305, 1e290);
}

TEST(QxGeVector3d, LargestElementTies)
{
  const struct {
    QxGeVector3d v;
    int want;
  } cases[] = {
      {{1, 1, 1}, 2}, {{-3, 3, 1}, 1}, {{3, 1, -3}, 2}, {{1, 2, 2}, 2}, {{-5, 1, 2}, 0}, {{0, -2, 1}, 1}, {{0, 0, 0}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.v.largestElement(), c.want) << c.v.x << "," << c.v.y << "," << c.v.z;
}

TEST(QxGeVector3d, NormalizeForms)
{
  QxGeVector3d tiny{0, 0, 1e-11};
  int status = -1;
  tiny.normalizeWithStatus(qxGeDefaultTol, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(tiny.z, 1e-11);
  QxGeVector3d v{0, 3, 4};
  v.normalizeWithStatus(qxGeDefaultTol, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(v.isEqualTo({0, 0.6, 0.8}));

  EXPECT_THROW(tiny.normalize(), QxError);
  EXPECT_THROW(tiny.normal(), QxError);
  try {
    qxGeZeroVector.normal();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  {
    // A returning error function leaves the vector undivided.
    QxGeErrorRecorder recorder;
    EXPECT_EQ(tiny.normal().z, 1e-11);
    EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
  }
  // A larger tolerance refuses a longer vector.
  EXPECT_THROW(QxGeVector3d({0.5, 0, 0}).normal({1.0, 1e-10}), QxError);

  QxGeVector3d half{0.5, 0, 0};
  EXPECT_EQ(half.normalizeGetLength(1.0), 0.0);
  EXPECT_EQ(half.x, 0.5);
  EXPECT_EQ(half.normalizeGetLength(0.1), 0.5);
  EXPECT_EQ(half.x, 1.0);
  QxGeVector3d huge{1e200, 1e200, 0};
  EXPECT_NEAR(huge.normalizeGetLength(), std::sqrt(2.0) * 1e200, 1e186);
  EXPECT_NEAR(huge.x, std::sqrt(0.5), 1e-15);

  EXPECT_TRUE(QxGeVector3d({0, 0, 2}).setLength(5).isEqualTo({0, 0, 5}));
  EXPECT_EQ(QxGeVector3d().setLength(5), qxGeZeroVector);
}

TEST(QxGeVector3d, Comparisons)
{
  EXPECT_TRUE(QxGeVector3d({1, 2, 3}) == QxGeVector3d({1 + 9e-11, 2 - 9e-11, 3}));
  EXPECT_TRUE(QxGeVector3d({1, 2, 3}) != QxGeVector3d({1 + 2e-10, 2, 3}));
  // Component-wise: a diagonal difference longer than the tolerance still
  // compares equal.
  EXPECT_TRUE(QxGeVector3d({1, 1, 1}).isEqualTo({1 + 9e-11, 1 + 9e-11, 1 + 9e-11}));
  EXPECT_TRUE(QxGeVector3d({1, 2, 3}).isEqualTo({1.05, 2, 3}, {0.1, 0}));
  EXPECT_TRUE(QxGeVector3d({0, 6e-11, 8e-11}).isZeroLength());
  EXPECT_FALSE(QxGeVector3d({0, 6e-11, 8.1e-11}).isZeroLength());
}

TEST(QxGeVector3d, DirectionTests)
{
  const QxGeVector3d zero, x{1, 0, 0};
  const struct {
    QxGeVector3d u, v;
    bool parallel, codirectional, perpendicular;
    int status;
  } cases[] = {
      {x, {-2, 0, 0}, true, false, false, 0},
      {x, {3, 0, 0}, true, true, false, 0},
      {x, {1, 1e-11, 0}, true, true, false, 0},
      {x, {1, 1e-9, 0}, false, false, false, 0},
      {zero, zero, true, true, true, 1},
      {zero, x, false, false, true, 1},
      {x, zero, false, false, true, 2},
      {x, {0, 0, 5}, false, false, true, 0},
      {x, {1e-11, 1, 0}, false, false, true, 0},
      {{1, 1, 0}, {-1, 1, 0}, false, false, true, 0},
  };
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ(c.u.isParallelTo(c.v), c.parallel) << c.v.x << "," << c.v.y;
    EXPECT_EQ(c.u.isParallelTo(c.v, qxGeDefaultTol, status), c.parallel);
    EXPECT_EQ(status, c.status);
    status = -1;
    EXPECT_EQ(c.u.isCodirectionalTo(c.v), c.codirectional);
    EXPECT_EQ(c.u.isCodirectionalTo(c.v, qxGeDefaultTol, status), c.codirectional);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(c.u.isPerpendicularTo(c.v), c.perpendicular);
  }
}

TEST(QxGeVector3d, Angles)
{
  const QxGeVector3d x{1, 0, 0}, y{0, 1, 0};
  EXPECT_DOUBLE_EQ(x.angleTo(y), kPi / 2);
  EXPECT_DOUBLE_EQ(x.angleTo({-2, 0, 0}), kPi);
  EXPECT_DOUBLE_EQ(x.angleTo({1, 1, 0}), kPi / 4);
  EXPECT_EQ(x.angleTo(qxGeZeroVector), 0.0);
  EXPECT_EQ(x.angleTo({0, 1e-11, 0}), 0.0);
  // Small angles keep their precision through atan2.
  EXPECT_NEAR(x.angleTo({1, 1e-9, 0}), 1e-9, 1e-24);
  EXPECT_DOUBLE_EQ(x.angleTo(y, {0, 0, -1}), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(x.angleTo(y, {0, 0, 1}), kPi / 2);
  EXPECT_DOUBLE_EQ(x.angleTo(y, {1, 0, 0}), kPi / 2);
}

TEST(QxGeVector3d, OnAPlane)
{
  const QxGePlane plane(QxGePoint3d{1, 1, 1}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  EXPECT_EQ(QxGeVector3d({1, 7, 1}).convert2d(plane), (QxGeVector2d{2, 3}));
  const struct {
    QxGeVector3d v;
    double angle;
  } cases[] = {{{1, 5, 0}, 0}, {{0, 0, 1}, kPi / 2}, {{-3, 0, -2}, 5 * kPi / 4}, {{0, 1, 0}, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(c.v.angleOnPlane(plane), c.angle) << c.v.x << "," << c.v.y << "," << c.v.z;
  EXPECT_DOUBLE_EQ(QxGeVector3d({0, -1, 0}).angleOnPlane(qxGeXYPlane), 3 * kPi / 2);
}

TEST(QxGeVector3d, RotateBy)
{
  const struct {
    double angle;
    QxGeVector3d axis, in, out;
  } cases[] = {
      {kPi / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {kPi / 2, {0, 0, 7}, {1, 0, 3}, {0, 1, 3}},
      {2 * kPi / 3, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {-kPi / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {1e-17, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    QxGeVector3d v = c.in;
    v.rotateBy(c.angle, c.axis);
    EXPECT_TRUE(v.isEqualTo(c.out, {1e-12, 1e-12})) << c.angle << " " << v.x << "," << v.y << "," << v.z;
  }
  QxGeErrorRecorder recorder;
  QxGeVector3d v{1, 2, 3};
  v.rotateBy(2e10, qxGeZAxis);
  v.rotateBy(1.0, qxGeZeroVector);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (Codes{eInvalidInput, eInvalidInput}));
  EXPECT_EQ(v, (QxGeVector3d{1, 2, 3}));
}

TEST(QxGeVector3d, TransformAndProject)
{
  QxGeMatrix3d m = QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis);
  m.setTranslation({10, 20, 30});
  // The translation does not move vectors.
  EXPECT_TRUE((m * QxGeVector3d{1, 0, 0}).isEqualTo({0, 1, 0}));
  EXPECT_TRUE(QxGeVector3d({1, 0, 0}).transformBy(m).isEqualTo({0, 1, 0}));

  EXPECT_TRUE(QxGeVector3d({1, 2, 3}).orthoProject({0, 0, 5}).isEqualTo({1, 2, 0}));
  EXPECT_TRUE(QxGeVector3d({1, 0, 0}).orthoProject({1, 1, 0}).isEqualTo({0.5, -0.5, 0}));
  EXPECT_THROW(QxGeVector3d({1, 2, 3}).orthoProject(qxGeZeroVector), QxError);

  // Along (1, 0, 1) into the XY plane.
  EXPECT_TRUE(QxGeVector3d({0, 1, 2}).project(qxGeZAxis, {1, 0, 1}).isEqualTo({-2, 1, 0}));
  try {
    QxGeVector3d({0, 1, 2}).project(qxGeZAxis, {1, 0, 0});
    ADD_FAILURE() << "no report";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidAxis);
  }
}

TEST(QxGeVector3d, PerpVectorIsTheContextsChoice)
{
  const QxGeVector3d cases[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {1, 2, 3}, {0.01, 0, 1}};
  for (const auto& v : cases) {
    const QxGeVector3d p = v.perpVector();
    QxGeVector3d want;
    qxGeOrthoVectorFunc(v, want);
    EXPECT_EQ(p, want);
    EXPECT_NEAR(p.length(), 1.0, 1e-15);
    EXPECT_NEAR(p.dotProduct(v), 0.0, 1e-15);
  }
}

TEST(QxGeVector3d, Operators)
{
  const QxGeVector3d a{1, 2, 3}, b{4, 5, 6};
  EXPECT_EQ(a + b, (QxGeVector3d{5, 7, 9}));
  EXPECT_EQ(b - a, (QxGeVector3d{3, 3, 3}));
  EXPECT_EQ(-a, (QxGeVector3d{-1, -2, -3}));
  EXPECT_EQ(2.0 * a, (QxGeVector3d{2, 4, 6}));
  EXPECT_EQ(b / 2.0, (QxGeVector3d{2, 2.5, 3}));
  EXPECT_EQ(a.crossProduct(b), (QxGeVector3d{-3, 6, -3}));
  EXPECT_EQ(a.dotProduct(b), 32.0);
  QxGeVector3d c = a;
  c += b;
  c -= a;
  c *= 3.0;
  c /= 2.0;
  EXPECT_EQ(c, (QxGeVector3d{6, 7.5, 9}));
}

} // namespace
