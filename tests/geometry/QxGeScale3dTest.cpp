#include "geometry/QxGeContext.h"
#include "geometry/QxGeQuaternion.h"
#include "geometry/QxGeScale3d.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using Codes = std::vector<QxResult>;

QxGeMatrix3d diagonal(double a, double b, double c)
{
  const double f[3] = {a, b, c};
  return QxGeMatrix3d::scaling(f);
}

TEST(QxGeQuaternion, FromMatrix)
{
  const double h = std::sqrt(0.5);
  const struct {
    const char* what;
    QxGeMatrix3d m;
    QxGeQuaternion want;
  } cases[] = {
      {"identity", QxGeMatrix3d::kIdentity, {1, 0, 0, 0}},
      {"half turn about z", diagonal(-1, -1, 1), {0, 0, 0, 1}},
      {"half turn about y", diagonal(-1, 1, -1), {0, 0, 1, 0}},
      {"half turn about x", diagonal(1, -1, -1), {0, 1, 0, 0}},
      {"quarter turn about z", QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis), {h, 0, 0, h}},
      {"three quarter turn about x", QxGeMatrix3d::rotation(1.5 * kPi, qxGeXAxis), {-h, h, 0, 0}},
      {"half turn about (1,1,0)", QxGeMatrix3d::rotation(kPi, {1, 1, 0}), {0, h, h, 0}},
  };
  for (const auto& c : cases) {
    QxGeQuaternion q;
    q.set(c.m);
    // q and -q are the same rotation; the set picks one sign.
    const double sign = (q.w * c.want.w + q.x * c.want.x + q.y * c.want.y + q.z * c.want.z) < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(q.w, sign * c.want.w, 1e-15) << c.what;
    EXPECT_NEAR(q.x, sign * c.want.x, 1e-15) << c.what;
    EXPECT_NEAR(q.y, sign * c.want.y, 1e-15) << c.what;
    EXPECT_NEAR(q.z, sign * c.want.z, 1e-15) << c.what;
    // And back.
    QxGeMatrix3d back;
    qxGeMatrixFromQuaternion(q.w, q.x, q.y, q.z, back);
    EXPECT_TRUE(back.isEqualTo(c.m, {1e-14, 1e-14})) << c.what;
  }
  QxGeQuaternion zTurn;
  zTurn.set(diagonal(-1, -1, 1));
  EXPECT_EQ(zTurn.w, 0.0);
  EXPECT_EQ(zTurn.z, 1.0);
}

TEST(QxGeScale3d, Arithmetic)
{
  const QxGeScale3d s{2, -4, 8};
  const QxGeScale3d t = s * 0.5;
  EXPECT_EQ(t.sx, 1.0);
  EXPECT_EQ(t.sy, -2.0);
  EXPECT_EQ(t.sz, 4.0);
  QxGeScale3d u = s;
  u *= 2;
  EXPECT_EQ(u.sz, 16.0);
  const QxGeScale3d r = s.inverse();
  EXPECT_EQ(r.sx, 0.5);
  EXPECT_EQ(r.sy, -0.25);
  EXPECT_EQ(r.sz, 0.125);
  u.invert();
  EXPECT_EQ(u.sx, 0.25);

  EXPECT_TRUE(QxGeScale3d({2, -2, 2}).isProportional());
  EXPECT_FALSE(QxGeScale3d({2, 2, 2.001}).isProportional());
  EXPECT_TRUE(QxGeScale3d({2, 2, 2.001}).isProportional({0.01, 0}));

  QxGeMatrix3d a, b = QxGeMatrix3d::translationMatrix({1, 2, 3});
  s.getMatrix(a);
  s.toMatrix(b);
  EXPECT_TRUE(a.isEqualTo(diagonal(2, -4, 8), {0, 0}));
  EXPECT_TRUE(b.isEqualTo(a, {0, 0}));
}

TEST(QxGeScale3d, ZeroFactorIsReported)
{
  EXPECT_THROW(QxGeScale3d({1, 0, 1}).inverse(), QxError);
  QxGeErrorRecorder recorder;
  QxGeScale3d s{2, 0, 4};
  s.invert();
  EXPECT_EQ(s.sx, 2.0);
  EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
}

TEST(QxGeScale3d, ExtractAndRemove)
{
  const QxGeMatrix3d turn = QxGeMatrix3d::rotation(0.4, {1, 2, 3});
  const QxGeMatrix3d scaled = QxGeMatrix3d::translationMatrix({5, 6, 7}) * turn * diagonal(2, 3, 4);
  QxGeScale3d s;
  s.extractScale(scaled);
  EXPECT_NEAR(s.sx, 2, 1e-15);
  EXPECT_NEAR(s.sy, 3, 1e-15);
  EXPECT_NEAR(s.sz, 4, 1e-15);
  QxGeMatrix3d m = scaled;
  s.removeScale(m);
  EXPECT_TRUE(m.isEqualTo(QxGeMatrix3d::translationMatrix({5, 6, 7}) * turn, {1e-15, 1e-15}));

  const QxGeMatrix3d mirror = diagonal(1, 1, -1);
  s.extractScale(mirror);
  EXPECT_EQ(s.sx, 1.0);
  EXPECT_EQ(s.sz, -1.0);
  QxGeMatrix3d byX = mirror;
  s.removeScale(byX, true);
  EXPECT_EQ(s.sx, -1.0);
  EXPECT_EQ(s.sy, 1.0);
  EXPECT_EQ(s.sz, 1.0);
  EXPECT_EQ(byX.getCsXAxis(), (QxGeVector3d{-1, 0, 0}));
  EXPECT_EQ(byX.getCsZAxis(), (QxGeVector3d{0, 0, -1}));
  QxGeMatrix3d byZ = mirror;
  s.removeScale(byZ);
  EXPECT_EQ(s.sz, -1.0);
  EXPECT_TRUE(byZ.isEqualTo(QxGeMatrix3d::kIdentity, {0, 0}));
}

TEST(QxGeScale3d, ZeroAxisIsReported)
{
  const QxGeMatrix3d flat = diagonal(2, 0, 3);
  QxGeScale3d s;
  s.extractScale(flat);
  EXPECT_EQ(s.sy, 0.0);
  EXPECT_EQ(s.sz, -3.0);
  QxGeMatrix3d m = flat;
  EXPECT_THROW(s.removeScale(m), QxError);
  QxGeErrorRecorder recorder;
  s.removeScale(m);
  EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
  EXPECT_TRUE(m.isEqualTo(flat, {0, 0}));
}

} // namespace
