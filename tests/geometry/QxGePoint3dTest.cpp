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

TEST(QxGePoint3d, EqualityIsByDistance)
{
  const QxGePoint3d p{1, 2, 3};
  EXPECT_TRUE(qxGeOrigin.isEqualTo({0, 1e-10, 0}));
  EXPECT_FALSE(qxGeOrigin.isEqualTo({0, 1.1e-10, 0}));
  // Each component within the tolerance, the distance not.
  EXPECT_FALSE(p.isEqualTo({1 + 8e-11, 2 + 8e-11, 3}));
  EXPECT_TRUE(p == (QxGePoint3d{1, 2, 3 + 5e-11}));
  EXPECT_TRUE(p != (QxGePoint3d{1, 2, 3.001}));
  EXPECT_TRUE(p.isEqualTo({1, 2, 3.001}, {1e-10, 0.01}));
  EXPECT_DOUBLE_EQ(QxGePoint3d({1, 1, 1}).distanceTo({4, 5, 1}), 5.0);
}

TEST(QxGePoint3d, TransformBy)
{
  const QxGeMatrix3d m = QxGeMatrix3d::translationMatrix({1, 2, 3}) * QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis);
  EXPECT_TRUE((m * QxGePoint3d{1, 0, 0}).isEqualTo({1, 3, 3}));
  QxGePoint3d p{1, 0, 0};
  EXPECT_TRUE(p.transformBy(m).isEqualTo({1, 3, 3}));
  QxGePoint3d q;
  EXPECT_TRUE(q.setToProduct(m, {0, 1, 0}).isEqualTo({0, 2, 3}));

  // A perspective row divides by w.
  QxGeMatrix3d persp;
  persp.entry[3][2] = 1.0;
  EXPECT_EQ(persp * QxGePoint3d({2, 4, 1}), (QxGePoint3d{1, 2, 0.5}));
  // w = 0 would give infinities: reported, the point left as it was.
  QxGeErrorRecorder recorder;
  QxGeMatrix3d vanishing;
  vanishing.entry[3][3] = 0.0;
  QxGePoint3d r{1, 2, 0};
  r.transformBy(vanishing);
  EXPECT_EQ(QxGeErrorRecorder::codes(), Codes{eInvalidInput});
  EXPECT_EQ(r, (QxGePoint3d{1, 2, 0}));
}

TEST(QxGePoint3d, RotateAndScale)
{
  QxGePoint3d p{2, 1, 5};
  EXPECT_TRUE(p.rotateBy(kPi / 2, {0, 0, 1}, {1, 1, 0}).isEqualTo({1, 2, 5}));
  QxGePoint3d q{2, 2, 2};
  EXPECT_EQ(q.scaleBy(2, {1, 1, 1}), (QxGePoint3d{3, 3, 3}));
  EXPECT_EQ(q.scaleBy(0.5, qxGeOrigin), (QxGePoint3d{1.5, 1.5, 1.5}));
  EXPECT_THROW(p.rotateBy(1.0, qxGeZeroVector, qxGeOrigin), QxError);
}

TEST(QxGePoint3d, Projections)
{
  // The plane z = y + 2.
  const QxGePlane tilted(QxGePoint3d{0, 0, 2}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 1});
  EXPECT_TRUE(QxGePoint3d({3, 0, 0}).orthoProject(tilted).isEqualTo({3, -1, 1}));
  EXPECT_TRUE(QxGePoint3d({3, 4, 5}).orthoProject(qxGeXYPlane).isEqualTo({3, 4, 0}));
  EXPECT_TRUE(QxGePoint3d({1, 3, 0}).project(tilted, qxGeZAxis).isEqualTo({1, 3, 5}));
  EXPECT_TRUE(QxGePoint3d({0, 0, 2}).project(qxGeXYPlane, {1, 0, 1}).isEqualTo({-2, 0, 0}));
  EXPECT_TRUE(QxGePoint3d({1, 2, 3}).projectThroughOrigin({0, 0, 2}, {0, 1, 1}).isEqualTo({1, -1, 0}));

  try {
    QxGePoint3d({1, 2, 3}).project(qxGeXYPlane, {1, 1, 0});
    ADD_FAILURE() << "no report";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidAxis);
  }
  QxGeErrorRecorder recorder;
  EXPECT_EQ(QxGePoint3d({1, 2, 3}).project(qxGeXYPlane, {1, 1, 0}), qxGeOrigin);
  EXPECT_EQ(QxGePoint3d({1, 2, 3}).projectThroughOrigin(qxGeZAxis, {1, 0, 0}), qxGeOrigin);
  EXPECT_EQ(QxGePoint3d({1, 2, 0}).projectThroughOrigin(qxGeZAxis, {1, 0, 0}), qxGeOrigin);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (Codes{eInvalidAxis, eInvalidAxis, eInvalidAxis}));
}

// Coordinates in the plane's stored axes, not divided by their lengths.
TEST(QxGePoint3d, Convert2d)
{
  const QxGePlane plane(QxGePoint3d{1, 1, 1}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  EXPECT_EQ(QxGePoint3d({2, 5, 3}).convert2d(plane), (QxGePoint2d{2, 6}));
  EXPECT_EQ(QxGePoint3d({4, 5, 6}).convert2d(qxGeXYPlane), (QxGePoint2d{4, 5}));
  EXPECT_EQ(QxGePoint3d({4, 5, 6}).convert2d(qxGeYZPlane), (QxGePoint2d{5, 6}));
}

TEST(QxGePoint3d, IntersectLinePlane)
{
  const struct {
    const char* what;
    QxGePoint3d linePoint;
    QxGeVector3d direction;
    bool found, inPlane;
    QxGePoint3d at;
  } cases[] = {
      {"crossing", {1, 1, 5}, {0, 0, -2}, true, false, {1, 1, 0}},
      {"slanted", {0, 0, 2}, {1, 0, 1}, true, false, {-2, 0, 0}},
      {"parallel above", {0, 0, 1}, {1, 0, 0}, false, false, {}},
      {"in the plane", {0, 0, 5e-11}, {1, 1, 0}, false, true, {}},
      {"nearly parallel", {0, 0, 1}, {1, 0, 5e-11}, false, false, {}},
  };
  for (const auto& c : cases) {
    bool inPlane = !c.inPlane;
    QxGePoint3d at{7, 7, 7};
    EXPECT_EQ(qxGeIntersectLinePlane(qxGeOrigin, qxGeZAxis, c.linePoint, c.direction, inPlane, at), c.found)
        << c.what;
    EXPECT_EQ(inPlane, c.inPlane) << c.what;
    if (c.found)
      EXPECT_TRUE(at.isEqualTo(c.at)) << c.what;
    else
      EXPECT_EQ(at, (QxGePoint3d{7, 7, 7})) << c.what;
  }
}

TEST(QxGePoint3d, Operators)
{
  const QxGePoint3d p{1, 2, 3};
  const QxGeVector3d v{1, 1, 1};
  EXPECT_EQ(p + v, (QxGePoint3d{2, 3, 4}));
  EXPECT_EQ(p - v, (QxGePoint3d{0, 1, 2}));
  EXPECT_EQ(p - QxGePoint3d({1, 1, 1}), (QxGeVector3d{0, 1, 2}));
  EXPECT_EQ(p * 2.0, (QxGePoint3d{2, 4, 6}));
  EXPECT_EQ(p / 2.0, (QxGePoint3d{0.5, 1, 1.5}));
  EXPECT_EQ(QxGePoint3d::from2d(QxGePoint2d{4, 5}, 6), (QxGePoint3d{4, 5, 6}));
  QxGePoint3d q = p;
  q += v;
  q -= QxGeVector3d{0, 0, 4};
  EXPECT_EQ(q, (QxGePoint3d{2, 3, 0}));
}

} // namespace
