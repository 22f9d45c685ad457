#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGePointOnCurve.h"

#include "QxGeTestCurves.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Shape = QxGeTestCurveImpl::Shape;
using Periodic = QxGeTestCurveImpl::Periodic;

QxGeCurve3d makeCurve(Shape shape, const QxGeInterval& interval, Periodic periodic = QxGeTestCurveImpl::kPeriodicNo)
{
  return QxGeCurve3d(new QxGeTestCurveImpl(shape, interval, periodic));
}

void expectNear(const QxGePoint3d& p, const QxGePoint3d& q)
{
  EXPECT_NEAR(p.x, q.x, 1e-12);
  EXPECT_NEAR(p.y, q.y, 1e-12);
  EXPECT_NEAR(p.z, q.z, 1e-12);
}

TEST(QxGeCurve3dImpl, KindAndMissingOperations)
{
  QxGeCurve3dImpl base;
  EXPECT_EQ(base.type(), kCurve3d);
  EXPECT_TRUE(base.isKindOf(kCurve3d));
  EXPECT_TRUE(base.isKindOf(kEntity3d));
  EXPECT_FALSE(base.isKindOf(kCurve2d));
  // Generic bodies report the primitive they lack.
  QxGePoint3d p;
  try {
    base.hasStartPoint(p);
    FAIL();
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_NE(e.description().findText(u"QxGeCurve3dImpl::getInterval"), -1);
  }
  try {
    base.copy();
    FAIL();
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_NE(e.description().findText(u"QxGeCurve3dImpl::copy"), -1);
  }
}

TEST(QxGeCurve3dImpl, SamplingByCount)
{
  const double p = 2 * M_PI;
  const struct {
    Shape shape;
    QxGeInterval interval;
    Periodic periodic;
    int count;
    int expected;  // points; at parameters lower + k * step
    double step;
  } cases[] = {
      // Closed and periodic: the start is not repeated.
      {QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, p), QxGeTestCurveImpl::kPeriodicYes, 8, 7, p / 7},
      // Closed and smooth at the seam without being periodic, or not able
      // to tell: the same.
      {QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, p), QxGeTestCurveImpl::kPeriodicNo, 8, 7, p / 7},
      {QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, p), QxGeTestCurveImpl::kPeriodicMissing, 8, 7, p / 7},
      // Closed with a corner: the end is repeated.
      {QxGeTestCurveImpl::kTeardrop, QxGeInterval(0.0, 1.0), QxGeTestCurveImpl::kPeriodicNo, 5, 5, 0.25},
      // Open: both ends.
      {QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, 3.0), QxGeTestCurveImpl::kPeriodicYes, 8, 8, 3.0 / 7},
      {QxGeTestCurveImpl::kParabola, QxGeInterval(-1.0, 1.0), QxGeTestCurveImpl::kPeriodicNo, 2, 2, 2.0},
      {QxGeTestCurveImpl::kParabola, QxGeInterval(-1.0, 1.0), QxGeTestCurveImpl::kPeriodicNo, 1, 1, 0.0},
      {QxGeTestCurveImpl::kParabola, QxGeInterval(-1.0, 1.0), QxGeTestCurveImpl::kPeriodicNo, 0, 0, 0.0},
      // Unbounded: nothing.
      {QxGeTestCurveImpl::kParabola, QxGeInterval(true, 0.0, 1e-12), QxGeTestCurveImpl::kPeriodicNo, 5, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const QxGeCurve3d curve = makeCurve(c.shape, c.interval, c.periodic);
    QxGePoint3dArray points;
    QxGeDoubleArray params;
    params.append(99.0);
    curve.getSamplePoints(c.count, points, params);
    ASSERT_EQ(points.length(), static_cast<unsigned>(c.expected));
    ASSERT_EQ(params.length(), static_cast<unsigned>(c.expected));
    for (int k = 0; k < c.expected; ++k) {
      EXPECT_NEAR(params[k], c.interval.lowerBound() + k * c.step, 1e-12) << k;
      expectNear(points[k], curve.evalPoint(params[k]));
    }
    // The append form keeps what the arrays hold.
    curve.curveImpl()->appendSamplePoints(c.count, points, nullptr);
    EXPECT_EQ(points.length(), 2u * c.expected);
  }
}

TEST(QxGeCurve3dImpl, SamplesOverAnUnboundedRange)
{
  const QxGeCurve3d line = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval());
  QxGePoint3dArray points;
  points.append({1, 2, 3});
  QxGeDoubleArray params;
  params.append(1.0);
  // Appending over no bounded range leaves the arrays as they were.
  line.curveImpl()->appendSamplePoints(nullptr, 0.1, points, &params);
  EXPECT_EQ(points.length(), 1u);
  EXPECT_EQ(params.length(), 1u);
  // Getting clears them.
  line.getSamplePoints(nullptr, 0.1, points, &params);
  EXPECT_EQ(points.length(), 0u);
  EXPECT_EQ(params.length(), 0u);
}

TEST(QxGeCurve3dImpl, EndPointsAndFractions)
{
  const QxGeCurve3d curve = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval(-1.0, 3.0));
  QxGePoint3d p{7, 7, 7};
  EXPECT_TRUE(curve.hasStartPoint(p));
  EXPECT_EQ(p, (QxGePoint3d{-1, 1, 0}));
  EXPECT_TRUE(curve.hasEndPoint(p));
  EXPECT_EQ(p, (QxGePoint3d{3, 9, 0}));
  QxGeInterval interval;
  QxGePoint3d start;
  QxGePoint3d end;
  curve.getIntervalWithEnds(interval, start, end);
  EXPECT_TRUE(interval.isEqual(QxGeInterval(-1.0, 3.0)));
  EXPECT_EQ(start, (QxGePoint3d{-1, 1, 0}));
  EXPECT_EQ(end, (QxGePoint3d{3, 9, 0}));

  // upper * f + (1 - f) * lower.
  EXPECT_TRUE(curve.hasPointAtFraction(0.25, p));
  EXPECT_EQ(p, (QxGePoint3d{0, 0, 0}));
  EXPECT_EQ(curve.evalPointAtFraction(p, 1.0), (QxGePoint3d{3, 9, 0}));
  p = {7, 7, 7};
  EXPECT_FALSE(curve.hasPointAtFraction(1.5, p));
  EXPECT_FALSE(curve.hasPointAtFraction(-0.1, p));
  EXPECT_EQ(p, (QxGePoint3d{7, 7, 7}));
  for (const double f : {1.5, -1e-9}) {
    try {
      curve.evalPointAtFraction(p, f);
      FAIL() << f;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eNotApplicable);
    }
  }

  const QxGeCurve3d ray = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval(true, 2.0, 1e-12));
  EXPECT_TRUE(ray.hasStartPoint(p));
  EXPECT_EQ(p, (QxGePoint3d{2, 4, 0}));
  p = {7, 7, 7};
  EXPECT_FALSE(ray.hasEndPoint(p));
  EXPECT_EQ(p, (QxGePoint3d{7, 7, 7}));
  EXPECT_FALSE(ray.hasPointAtFraction(0.5, p));
  try {
    ray.evalPointAtFraction(p, 0.5);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eCurveEndsMissed);
  }
  EXPECT_FALSE(ray.isClosed());
}

TEST(QxGeCurve3dImpl, EvalPointDerivsGivesAtMostThree)
{
  QxGeTestCurveImpl* impl = new QxGeTestCurveImpl(QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, 1.0));
  const QxGeCurve3d curve(impl);
  QxGeVector3dArray derivs;
  derivs.append({9, 9, 9});
  const QxGePoint3d p = curve.evalPointDerivs(0.0, 5, derivs);
  EXPECT_EQ(p, (QxGePoint3d{1, 0, 0}));
  ASSERT_EQ(derivs.length(), 3u);
  EXPECT_EQ(derivs[0], (QxGeVector3d{-0.0, 1, 0}));
  EXPECT_EQ(derivs[1], (QxGeVector3d{-1, -0.0, 0}));
  EXPECT_EQ(derivs[2], (QxGeVector3d{0, -1, 0}));
  // The evaluation is never asked for more than its buffer holds.
  EXPECT_EQ(impl->maxDerivs, 3);
  curve.evalPointDerivs(0.0, 1, derivs);
  EXPECT_EQ(derivs.length(), 1u);
  curve.evalPointDerivs(0.0, 0, derivs);
  EXPECT_EQ(derivs.length(), 0u);
}

TEST(QxGeCurve3dImpl, ParameterAndPointTests)
{
  QxGeTestCurveImpl* impl = new QxGeTestCurveImpl(QxGeTestCurveImpl::kParabola, QxGeInterval(0.0, 1.0).setTolerance(0.01));
  const QxGeCurve3d curve(impl);
  // Inside the interval widened by its own tolerance.
  EXPECT_TRUE(curve.isOn(0.5));
  EXPECT_TRUE(curve.isOn(1.005));
  EXPECT_FALSE(curve.isOn(1.5));
  EXPECT_FALSE(curve.isOn(-0.5));

  // A point equal to the start point is on the curve whatever parameter the
  // search gives.
  const double five = 5.0;
  impl->fixedParam = &five;
  double param = -1;
  EXPECT_TRUE(curve.isOn(QxGePoint3d{0, 0, 0}, param));
  EXPECT_EQ(param, 5.0);
  EXPECT_TRUE(curve.isOn(QxGePoint3d{1, 1, 0}));
  // Elsewhere the parameter must lie in the interval and give the point.
  const double half = 0.5;
  impl->fixedParam = &half;
  EXPECT_TRUE(curve.isOn(QxGePoint3d{0.5, 0.25, 0}, param));
  EXPECT_FALSE(curve.isOn(QxGePoint3d{0.5, 0.26, 0}, param));
  EXPECT_TRUE(curve.isOn(QxGePoint3d{0.5, 0.26, 0}, param, {1e-10, 0.02}));
  const double two = 2.0;
  impl->fixedParam = &two;
  EXPECT_FALSE(curve.isOn(QxGePoint3d{2, 4, 0}, param));
}

TEST(QxGeCurve3dImpl, ClosedAndDegenerate)
{
  const QxGeCurve3d circle = makeCurve(QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, 2 * M_PI));
  EXPECT_TRUE(circle.isClosed());
  int kind = -1;
  // Ends that meet around a loop: not degenerate.
  EXPECT_FALSE(circle.isDegenerate(kind));
  EXPECT_EQ(kind, -1);
  const QxGeCurve3d loop = makeCurve(QxGeTestCurveImpl::kLoop, QxGeInterval(0.0, 2 * M_PI));
  EXPECT_FALSE(loop.isDegenerate(kind));
  EXPECT_TRUE(loop.isDegenerate(kind, {1e-10, 3e-3}));
  EXPECT_EQ(kind, kPosition3d);
  const QxGeCurve3d arc = makeCurve(QxGeTestCurveImpl::kCircle, QxGeInterval(0.0, 1.0));
  EXPECT_FALSE(arc.isClosed());
  EXPECT_TRUE(arc.isClosed({1e-10, 1.0}));
  const QxGeCurve3d ray = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval(true, 0.0, 1e-12));
  EXPECT_FALSE(ray.isDegenerate(kind, {1e-10, 1e10}));
}

TEST(QxGeCurve3d, PlainCurvesKeepTheirImplementationOnAssignment)
{
  struct Plain : QxGeCurve3d {
    Plain() : QxGeCurve3d(new QxGeCurve3dImpl()) {}
  } a, b;
  const QxGeEntity3dImpl* held = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), held);
  const QxGeCurve3d parabola = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval(0.0, 1.0));
  static_cast<QxGeCurve3d&>(a) = parabola;
  EXPECT_EQ(a.type(), kExternalCurve3d);
  EXPECT_NE(a.impl(), parabola.impl());
  EXPECT_EQ(a.evalPoint(1.0), (QxGePoint3d{1, 1, 0}));
}

TEST(QxGePointOnCurve, RecordsCurveAndParameter)
{
  const QxGeCurve3d curve = makeCurve(QxGeTestCurveImpl::kParabola, QxGeInterval(0.0, 1.0));
  QxGePointOnCurve3d record;
  EXPECT_EQ(record.type(), kPointOnCurve3d);
  EXPECT_TRUE(record.isKindOf(kPointEnt3d));
  EXPECT_EQ(record.curve(), nullptr);
  try {
    record.point();
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  record.setCurve(curve).setParameter(0.5);
  EXPECT_EQ(record.curve(), &curve);
  EXPECT_EQ(record.parameter(), 0.5);
  EXPECT_EQ(record.point(), (QxGePoint3d{0.5, 0.25, 0}));
  const QxGePointOnCurve3d copy(record);
  EXPECT_EQ(copy.point(), record.point());
}

} // namespace
