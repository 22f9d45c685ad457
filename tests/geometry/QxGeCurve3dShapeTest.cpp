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
#include <memory>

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

// A closed curve well within the point tolerance of its (zero) chord, whose
// sampling by count gives its start point only once.
class TinyLoop : public QxGeCurve3dImpl {
public:
  int type() const override { return kExternalCurve3d; }
  QxGeEntity3dImpl* copy() const override { return new TinyLoop(*this); }
  void getInterval(QxGeInterval& interval) const override { interval = QxGeInterval(0.0, 2 * M_PI); }
  void evaluate(double t, int numDeriv, QxGePoint3d& p, QxGeVector3d* d) const override
  {
    p = {1 + 1e-13 * std::cos(t), 2 + 1e-13 * std::sin(t), 3};
    for (int i = 0; i < numDeriv; ++i)
      d[i] = {0, 0, 0};
  }
  // Within tolerance of the chord: the ends only.
  void appendSamplePoints(double from, double to, double, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override
  {
    points.append(evalPoint(from));
    points.append(evalPoint(to));
    if (params) {
      params->append(from);
      params->append(to);
    }
  }
  using QxGeCurve3dImpl::appendSamplePoints;
  void appendSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray* params) const override
  {
    for (int i = 0; i + 1 < numSample; ++i) {
      const double t = 2 * M_PI * i / (numSample - 1);
      points.append(evalPoint(t));
      if (params)
        params->append(t);
    }
  }
};

// The planarity test reads three samples: it must answer for such a curve
// rather than fail on a missing third sample.
TEST(QxGeCurve3dShape, PlanarityOfATinyClosedCurve)
{
  const QxGeCurve3d tiny(new TinyLoop);
  QxGePlane plane;
  EXPECT_TRUE(tiny.isPlanar(plane));
  EXPECT_NEAR(distanceToPlane(plane, {1, 2, 3}), 0.0, 1e-12);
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
  // The base converts through the curve's NURBS form.
  const QxGeCurve3d parabola = makeCurve(T::kParabola, QxGeInterval(0.0, 1.0));
  const std::unique_ptr<QxGeCurve2d> flatParabola(parabola.convert());
  ASSERT_NE(flatParabola, nullptr);
  EXPECT_EQ(flatParabola->type(), kNurbCurve2d);
  EXPECT_LE(flatParabola->evalPoint(0.5).distanceTo({0.5, 0.25}), 1e-10);
  QxGePointOnCurve2d empty;
  EXPECT_THROW(empty.point(), QxError);
}

} // namespace
