#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3dClosest.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"

#include "QxGeTestCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = QxGeTestCurveImpl;

QxGeCurve3d makeCurve(T::Shape shape, const QxGeInterval& interval)
{
  return QxGeCurve3d(new T(shape, interval));
}

double distanceToPlane(const QxGePlane& plane, const QxGePoint3d& p)
{
  return std::fabs((p - plane.pointOnPlane()).dotProduct(plane.normal()));
}

TEST(QxGeCurve3dShape, Planarity)
{
  QxGePlane plane;
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-1.0, 2.0));
  ASSERT_TRUE(parabola.isPlanar(plane));
  EXPECT_NEAR(std::fabs(plane.normal().z), 1.0, 1e-12);
  EXPECT_NEAR(distanceToPlane(plane, parabola.evalPoint(0.3)), 0.0, 1e-12);

  // A straight curve that is not square to the z axis: the plane still
  // holds it.
  const QxGeCurve3d slanted = makeCurve(T::kSlanted, QxGeInterval(0.0, 4.0));
  ASSERT_TRUE(slanted.isPlanar(plane));
  for (const double t : {0.0, 1.5, 4.0})
    EXPECT_NEAR(distanceToPlane(plane, slanted.evalPoint(t)), 0.0, 1e-12) << t;
  EXPECT_NEAR(distanceToPlane(plane, slanted.evalPoint(0.0)), 0.0, 0.0);

  // Coplanar: both in z = 0; not when one is lifted or slanted out of it.
  const QxGeCurve3d wave = makeCurve(T::kWave, QxGeInterval(0.0, 3.0));
  EXPECT_TRUE(wave.isPlanar(plane));
  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 2.0));
  QxGePlane common(qxGeOrigin, qxGeYAxis, qxGeZAxis);
  EXPECT_TRUE(wave.isCoplanarWith(circle, common));
  EXPECT_NEAR(std::fabs(common.normal().z), 1.0, 1e-12);
  QxGeCurve3d lifted = makeCurve(T::kCircle, QxGeInterval(0.0, 2.0));
  lifted.translateBy({0, 0, 1});
  QxGePlane untouched(qxGeOrigin, qxGeYAxis, qxGeZAxis);
  EXPECT_FALSE(wave.isCoplanarWith(lifted, untouched));
  EXPECT_EQ(untouched.normal(), qxGeXAxis);
  EXPECT_FALSE(slanted.isCoplanarWith(circle, untouched));
}

TEST(QxGeCurve3dShape, Linearity)
{
  QxGeLine3d line;
  const QxGeCurve3d slanted = makeCurve(T::kSlanted, QxGeInterval(0.0, 4.0));
  ASSERT_TRUE(slanted.isLinear(line));
  EXPECT_TRUE(line.isOn({2, 1, 2}));
  EXPECT_TRUE(line.isOn({-7, 1, -7}));
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-1.0, 2.0));
  EXPECT_FALSE(parabola.isLinear(line));
}

TEST(QxGeCurve3dShape, AreaThroughAPolyline)
{
  const QxGeCurve3d circle = makeCurve(T::kCircle, QxGeInterval(0.0, 2 * M_PI));
  double area = 0.0;
  ASSERT_TRUE(circle.area(0.0, 2 * M_PI, area, {1e-10, 1e-6}));
  EXPECT_NEAR(std::fabs(area), M_PI, 1e-4);
}

TEST(QxGeCurve3dProjected, ClosestPointsSeenAlongADirection)
{
  // Two segments at different heights that cross when seen from above.
  const QxGeLineSeg3d a(QxGePoint3d{0, 0, 0}, QxGePoint3d{10, 0, 0});
  const QxGeLineSeg3d b(QxGePoint3d{5, -5, 3}, QxGePoint3d{5, 5, 3});
  QxGePointOnCurve3d onA;
  QxGePointOnCurve3d onB;
  a.getClosestPointAlong(b, qxGeZAxis, onA, onB);
  EXPECT_EQ(onA.curve(), &a);
  EXPECT_EQ(onB.curve(), &b);
  EXPECT_TRUE(onA.point().isEqualTo({5, 0, 0}, {1e-10, 1e-9}));
  EXPECT_TRUE(onB.point().isEqualTo({5, 0, 3}, {1e-10, 1e-9}));
  QxGePoint3d other;
  EXPECT_TRUE(a.closestPointAlong(b, qxGeZAxis, other).isEqualTo({5, 0, 0}, {1e-10, 1e-9}));
  EXPECT_TRUE(other.isEqualTo({5, 0, 3}, {1e-10, 1e-9}));

  // A circle keeps its parametrisation when projected.
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGePoint3d p = circle.closestPointAlong(QxGePoint3d{0, 3, 7}, qxGeZAxis);
  EXPECT_TRUE(p.isEqualTo({0, 1, 0}, {1e-10, 1e-9}));

  // A segment seen end-on is a point: its parameter comes from where the
  // line through that point meets it.
  const QxGeLineSeg3d post(QxGePoint3d{1, 1, 0}, QxGePoint3d{1, 1, 4});
  QxGePointOnCurve3d onPost;
  post.getClosestPointAlong(QxGePoint3d{3, 3, 2}, qxGeZAxis, onPost);
  EXPECT_EQ(onPost.curve(), &post);
  const QxGePoint3d q = onPost.point();
  EXPECT_NEAR(q.x, 1.0, 1e-9);
  EXPECT_NEAR(q.y, 1.0, 1e-9);
  EXPECT_GE(q.z, -1e-9);
  EXPECT_LE(q.z, 4 + 1e-9);

  // No direction to look along.
  try {
    post.getClosestPointAlong(QxGePoint3d{3, 3, 2}, qxGeZeroVector, onPost);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeCurve3dProjected, ParameterFromProjection)
{
  // A generic curve never takes the projection's own parameter.
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(-2.0, 2.0));
  const QxGeEntity3d projected(new T(T::kParabola, QxGeInterval(-2.0, 2.0)));
  QxGePointOnCurve3d record(parabola, 0.0);
  qxGeParamFromProjection(parabola, projected, {1, 1, 5}, 99.0, qxGeZAxis, record);
  EXPECT_NEAR(record.parameter(), 1.0, 1e-9);
  // No crossing: general modeling failure.
  try {
    qxGeParamFromProjection(parabola, projected, {1, 5, 0}, 99.0, qxGeZAxis, record);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eGeneralModelingFailure);
  }
  // A circle projected to a circle keeps its parameter.
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeCircArc3d flat(qxGeOrigin, qxGeZAxis, 1.0);
  QxGePointOnCurve3d onCircle(circle, 0.0);
  qxGeParamFromProjection(circle, flat, {9, 9, 9}, 0.25, qxGeZAxis, onCircle);
  EXPECT_EQ(onCircle.parameter(), 0.25);
}

} // namespace

namespace {

TEST(QxGeCurve3dConvert, ToTwoDimensions)
{
  const QxGeLineSeg3d segment(QxGePoint3d{0, 0, 0}, QxGePoint3d{2, 4, 0});
  QxGeCurve2d* flat = segment.convertTo2d();
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(flat->isKindOf(kCurve2d));
  QxGePointOnCurve2d record(*flat, 0.5);
  EXPECT_TRUE(record.point().isEqualTo({1, 2}));
  delete flat;
  // The base has no conversion of its own.
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(0.0, 1.0));
  EXPECT_THROW(parabola.convert(), QxError_GeNotImplemted);
  QxGePointOnCurve2d empty;
  EXPECT_THROW(empty.point(), QxError);
}

} // namespace
