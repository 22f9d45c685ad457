#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePointOnCurve.h"
#include "runtime/text/QxString.h"

#include "QxGeTestCurves2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Shape = QxGeTestCurve2dImpl::Shape;

const QxGeInterval kWholeCircle(0.0, 2 * M_PI);

// A 2D curve class that provides nothing but the sampling every class must
// have: all its questions end in the base bodies.
class BareCurve2dImpl : public QxGeCurve2dImpl {
public:
  QX_GE_HEAP_POOLED(BareCurve2dImpl)
  void appendSamplePoints(double, double, double, QxGePoint2dArray&, QxGeDoubleArray*) const override {}
};

// Counts the reports of the error function while it lives; the reports
// still throw as the default function does.
class ReportCounter {
public:
  ReportCounter() : saved_(qxGeErrorFunc)
  {
    count = 0;
    qxGeErrorFunc = [](QxResult code) {
      ++count;
      throw QxError(code);
    };
  }
  ~ReportCounter() { qxGeErrorFunc = saved_; }
  static inline int count = 0;

private:
  QxGeErrorFunc saved_;
};

QxResult codeOf(const std::function<void()>& call)
{
  try {
    call();
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

TEST(QxGeCurve2dImpl, KindsAndEquality)
{
  const QxGeCurve2d a(new BareCurve2dImpl);
  const QxGeCurve2d b(new BareCurve2dImpl);
  EXPECT_EQ(a.type(), kCurve2d);
  EXPECT_TRUE(a.isKindOf(kCurve2d));
  EXPECT_TRUE(a.isKindOf(kEntity2d));
  EXPECT_FALSE(a.isKindOf(kCurve3d));
  // Two 2D curves through the base are never equal, and nothing is
  // reported.
  const ReportCounter reports;
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_FALSE(a == b);
  EXPECT_EQ(ReportCounter::count, 0);
}

// The slots without a generic body report the qualified base name and the
// kind of the object asked.
TEST(QxGeCurve2dImpl, MissingOperationsNameTheBaseMethod)
{
  QxGeCurve2d curve(new BareCurve2dImpl);
  const QxGeCurve2d other(new BareCurve2dImpl);
  QxGeInterval interval;
  QxGePoint2d point;
  QxGePointOnCurve2d record;
  QxGePointOnCurve2d record2;
  double period = 0.0;
  int kind = 0;
  QxGeEntity2d* entity = nullptr;
  QxGeCurve2dPtrArray curves;
  QxGeIntArray owners;
  QxGeCurve2dSharedArray offsets;
  QxGeCurve3dImpl target;
  qxGeExpectNotImplemented({
      {u"QxGeCurve2dImpl::getInterval", [&] { curve.getInterval(interval); }},
      {u"QxGeCurve2dImpl::reverseParam", [&] { curve.reverseParam(); }},
      {u"QxGeCurve2dImpl::setInterval", [&] { curve.setInterval(interval); }},
      {u"QxGeCurve2dImpl::setInterval", [&] { curve.setInterval(); }},
      {u"QxGeCurve2dImpl::distanceTo", [&] { curve.distanceTo(other); }},
      {u"QxGeCurve2dImpl::getClosestPointTo", [&] { curve.getClosestPointTo(other, record, record2); }},
      {u"QxGeCurve2dImpl::getClosestPointTo", [&] { curve.closestPointTo(other, point); }},
      {u"QxGeCurve2dImpl::getNormalPoint", [&] { curve.getNormalPoint(point, record); }},
      {u"QxGeCurve2dImpl::getTrimmedOffset", [&] { curve.getTrimmedOffset(1.0, offsets, 0); }},
      {u"QxGeCurve2dImpl::isPeriodic", [&] { curve.isPeriodic(period); }},
      {u"QxGeCurve2dImpl::isDegenerate", [&] { curve.isDegenerate(kind); }},
      {u"QxGeCurve2dImpl::isDegenerate", [&] { curve.isDegenerate(entity); }},
      {u"QxGeCurve2dImpl::explode", [&] { curve.explode(curves, owners); }},
      {u"QxGeCurve2dImpl::getLocalClosestPoints", [&] { curve.getLocalClosestPoints(other, record, record2); }},
      {u"QxGeCurve2dImpl::getLocalClosestPoints", [&] { curve.getLocalClosestPoints(point, record); }},
      {u"QxGeCurve2dImpl::evaluate", [&] { curve.evalPoint(0.5); }},
      {u"QxGeCurve2dImpl::convertTo3d", [&] { curve.curveImpl()->convertTo3d(target); }},
      // Without a copy there is no 3D view to ask.
      {u"QxGeCurve2dImpl::copy", [&] { curve.paramOf(point); }},
      {u"QxGeCurve2dImpl::copy", [&] { curve.closestPointTo(point); }},
      {u"QxGeCurve2dImpl::copy", [&] { curve.convertTo3d(); }},
      },
      u"kCurve2d");
}

TEST(QxGeCurve2dImpl, EndPointsAndFractions)
{
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 2.0));
  QxGePoint2d start;
  QxGePoint2d end;
  QxGeInterval interval;
  parabola.getInterval(interval, start, end);
  EXPECT_EQ(interval.upperBound(), 2.0);
  EXPECT_EQ(start, (QxGePoint2d{-1, 1}));
  EXPECT_EQ(end, (QxGePoint2d{2, 4}));

  QxGePoint2d point;
  EXPECT_EQ(parabola.evalPointAtFraction(point, 0.0), start);
  EXPECT_EQ(parabola.evalPointAtFraction(point, 1.0), end);
  EXPECT_EQ(parabola.evalPointAtFraction(point, 0.5), (QxGePoint2d{0.5, 0.25}));
  EXPECT_EQ(codeOf([&] { parabola.evalPointAtFraction(point, 1.5); }), eNotApplicable);
  EXPECT_EQ(codeOf([&] { parabola.evalPointAtFraction(point, -0.1); }), eNotApplicable);
  EXPECT_TRUE(parabola.curveImpl()->hasPointAtFraction(0.5, point));
  EXPECT_FALSE(parabola.curveImpl()->hasPointAtFraction(1.5, point));

  // Open on one side or both: no end there, no fraction at all.
  const QxGeCurve2d ray = qxGeTestCurve2d(Shape::kLine, QxGeInterval(true, 0.0, 1e-12));
  point = {7, 7};
  EXPECT_TRUE(ray.hasStartPoint(point));
  EXPECT_FALSE(ray.hasEndPoint(point));
  EXPECT_EQ(point, (QxGePoint2d{0, 0}));
  EXPECT_FALSE(ray.isClosed());
  const QxGeCurve2d line = qxGeTestCurve2d(Shape::kLine, QxGeInterval());
  EXPECT_EQ(codeOf([&] { line.evalPointAtFraction(point, 0.5); }), eCurveEndsMissed);
  EXPECT_FALSE(line.curveImpl()->hasPointAtFraction(0.5, point));
}

TEST(QxGeCurve2dImpl, DerivativesStopAtThree)
{
  QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  QxGeVector2dArray derivs;
  derivs.append({9, 9});
  const QxGePoint2d p = circle.evalPoint(0.0, 5, derivs);
  EXPECT_EQ(p, (QxGePoint2d{1, 0}));
  ASSERT_EQ(derivs.length(), 3u);
  EXPECT_EQ(derivs[0], (QxGeVector2d{0, 1}));
  EXPECT_EQ(derivs[1], (QxGeVector2d{-1, 0}));
  EXPECT_EQ(derivs[2], (QxGeVector2d{0, -1}));
  // The evaluation is never asked for more than its buffer holds.
  EXPECT_EQ(qxGeTestImplOf(circle).maxDerivs, 3);
  circle.evalPoint(0.0, 1, derivs);
  EXPECT_EQ(derivs.length(), 1u);
  circle.evalPoint(0.0, -2, derivs);
  EXPECT_EQ(derivs.length(), 0u);
}

TEST(QxGeCurve2dImpl, SamplingByCount)
{
  const struct {
    Shape shape;
    QxGeInterval interval;
    int count;
    int points;
  } cases[] = {
      // An open curve gets both ends; nothing for one sample or none.
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), 5, 5},
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), 2, 2},
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), 1, 0},
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), 0, 0},
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), -3, 0},
      // A closed curve leaves its end out, smooth at the seam or not.
      {Shape::kCircle, kWholeCircle, 5, 4},
      {Shape::kTeardrop, QxGeInterval(0.0, 1.0), 5, 4},
      // An unbounded one gives nothing.
      {Shape::kLine, QxGeInterval(), 5, 0},
      {Shape::kLine, QxGeInterval(false, 1.0, 1e-12), 5, 0},
  };
  for (const auto& c : cases) {
    const QxGeCurve2d curve = qxGeTestCurve2d(c.shape, c.interval);
    QxGePoint2dArray points;
    points.append({42, 42});
    curve.getSamplePoints(c.count, points);
    EXPECT_EQ(static_cast<int>(points.length()), c.points) << c.shape << ' ' << c.count;
  }

  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  QxGePoint2dArray points;
  QxGeDoubleArray params;
  parabola.getSamplePoints(5, points, params);
  ASSERT_EQ(params.length(), 5u);
  const double want[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(params[i], want[i]);
    EXPECT_NEAR(points[i].y, want[i] * want[i], 1e-15);
  }
  // The append form keeps what the array holds.
  parabola.curveImpl()->appendSamplePoints(2, points);
  EXPECT_EQ(points.length(), 7u);
}

TEST(QxGeCurve2dImpl, SamplingBetweenParametersClearsFirst)
{
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  QxGePoint2dArray points;
  QxGeDoubleArray params;
  points.append({42, 42});
  params.append(42);
  parabola.getSamplePoints(0.0, 1.0, 0.01, points, params);
  ASSERT_GT(points.length(), 2u);
  EXPECT_EQ(points[0], (QxGePoint2d{0, 0}));
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[params.length() - 1], 1.0);
  const std::uint32_t n = points.length();
  parabola.getSamplePoints(0.0, 1.0, 0.01, points);
  EXPECT_EQ(points.length(), n);
  parabola.appendSamplePoints(0.0, 1.0, 0.01, points);
  EXPECT_EQ(points.length(), 2 * n);
}

TEST(QxGeCurve2dImpl, ParameterTests)
{
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  const struct {
    double param;
    bool on;
  } cases[] = {
      {0.0, true}, {1.0, true}, {1.0 + 5e-13, true}, {1.0 + 1e-9, false}, {-1.0 - 1e-9, false}, {3.0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parabola.isOn(c.param), c.on) << c.param;
  // Outside the interval, but on the point of an end: the circle at 2 pi.
  const QxGeCurve2d arc = qxGeTestCurve2d(Shape::kCircle, QxGeInterval(0.0, M_PI));
  EXPECT_TRUE(arc.isOn(2 * M_PI));
  EXPECT_FALSE(arc.isOn(1.5 * M_PI));
}

// A curve whose parameter search gives a fixed answer, or fails with a
// given code.
class FixedParamCurve2dImpl : public QxGeTestCurve2dImpl {
public:
  QX_GE_HEAP_POOLED(FixedParamCurve2dImpl)
  using QxGeTestCurve2dImpl::QxGeTestCurve2dImpl;
  QxGeEntity2dImpl* copy() const override { return new FixedParamCurve2dImpl(*this); }
  using QxGeCurve2dImpl::paramOf;
  double paramOf(const QxGeCurve2d&, const QxGePoint2d&, const QxGeTolerance&) const override
  {
    if (failure != eOk)
      throw QxError(failure);
    return answer;
  }
  double answer = 0.0;
  QxResult failure = eOk;
};

TEST(QxGeCurve2dImpl, PointOnTest)
{
  auto* impl = new FixedParamCurve2dImpl(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  const QxGeCurve2d curve(impl);
  const struct {
    QxGePoint2d point;
    double answer;
    bool on;
  } cases[] = {
      {{0.5, 0.25}, 0.5, true},
      {{0.5, 0.26}, 0.5, false},
      // An end point counts whatever parameter the search gives.
      {{1, 1}, 7.0, true},
      {{-1, 1}, 7.0, true},
      // The point at a parameter outside the interval does not.
      {{2, 4}, 2.0, false},
  };
  for (const auto& c : cases) {
    impl->answer = c.answer;
    double param = -1.0;
    EXPECT_EQ(curve.isOn(c.point, param), c.on) << c.point.x << ' ' << c.point.y;
    EXPECT_EQ(param, c.answer);
    EXPECT_EQ(curve.isOn(c.point), c.on);
  }
  // The search failing on its input is a plain no; other failures pass.
  impl->failure = eInvalidInput;
  double param = 0.0;
  EXPECT_FALSE(curve.isOn(QxGePoint2d{0, 0}, param));
  impl->failure = eDegenerateGeometry;
  EXPECT_EQ(codeOf([&] { curve.isOn(QxGePoint2d{0, 0}, param); }), eDegenerateGeometry);
}

TEST(QxGeCurve2dImpl, Closure)
{
  const struct {
    Shape shape;
    QxGeInterval interval;
    bool closed;
  } cases[] = {
      {Shape::kCircle, kWholeCircle, true},
      {Shape::kCircle, QxGeInterval(0.0, M_PI), false},
      {Shape::kTeardrop, QxGeInterval(0.0, 1.0), true},
      {Shape::kParabola, QxGeInterval(-1.0, 1.0), false},
      {Shape::kLine, QxGeInterval(true, 0.0, 1e-12), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxGeTestCurve2d(c.shape, c.interval).isClosed(), c.closed) << c.shape;
}

TEST(QxGeCurve2dImpl, Length)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  EXPECT_NEAR(circle.length(), 2 * M_PI, 1e-5);
  EXPECT_NEAR(circle.length(0.0, M_PI), M_PI, 1e-5);
  EXPECT_EQ(circle.length(1.0, 1.0), 0.0);
  const QxGeCurve2d line = qxGeTestCurve2d(Shape::kLine, QxGeInterval(0.0, 1.0));
  EXPECT_NEAR(line.length(), std::sqrt(5.0), 1e-14);
  const QxGeCurve2d ray = qxGeTestCurve2d(Shape::kLine, QxGeInterval(true, 0.0, 1e-12));
  try {
    ray.length();
    ADD_FAILURE();
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_NE(e.description().findText(u"QxGeCurve2dImpl::length"), -1);
  }
}

TEST(QxGeCurve2dImpl, ParamAtLength)
{
  // (t, 2t) over [0, 10]: an arc length of s is a parameter step of
  // s / sqrt 5.
  const QxGeCurve2d line = qxGeTestCurve2d(Shape::kLine, QxGeInterval(0.0, 10.0));
  const double r5 = std::sqrt(5.0);
  const struct {
    double datum;
    double length;
    bool forward;
    double want;
  } cases[] = {
      {2.0, 0.0, true, 2.0},
      {2.0, r5, true, 3.0},
      // Past the end: the upper bound.
      {2.0, 100.0, true, 10.0},
      // A negative length runs back along the first chord.
      {2.0, -r5, true, 1.0},
      {5.0, r5, false, 4.0},
      {5.0, 0.0, false, 5.0},
      // Just past the start, within the tolerance: the lower bound.
      {5.0, 5.0 * r5 + 1e-12, false, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(line.paramAtLength(c.datum, c.length, c.forward), c.want, 1e-12) << c.datum << ' ' << c.length;
  // Well past the start: invalid input.
  EXPECT_EQ(codeOf([&] { line.paramAtLength(5.0, 5.0 * r5 + 1.0, false); }), eInvalidInput);
  // A negative length from a datum where the samples do not move has no
  // chord to run back along: invalid input, not a division by zero.
  const QxGeCurve2d stub = qxGeTestCurve2d(Shape::kLine, QxGeInterval(0.0, 2.0));
  EXPECT_EQ(codeOf([&] { stub.paramAtLength(2.0, -1.0, true); }), eInvalidInput);
  const QxGeCurve2d dot = qxGeTestCurve2d(Shape::kLine, QxGeInterval(1.0, 1.0));
  EXPECT_EQ(codeOf([&] { dot.paramAtLength(1.0, -1.0, false); }), eInvalidInput);
}

TEST(QxGeCurve2dImpl, Linearity)
{
  QxGeLine2d line;
  EXPECT_TRUE(qxGeTestCurve2d(Shape::kLine, QxGeInterval(-1.0, 3.0)).isLinear(line));
  EXPECT_EQ(line.pointOnLine(), (QxGePoint2d{-1, -2}));
  EXPECT_TRUE(line.direction().isParallelTo({1, 2}));
  EXPECT_FALSE(qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0)).isLinear(line));
  EXPECT_FALSE(qxGeTestCurve2d(Shape::kCircle, kWholeCircle).isLinear(line));
  // An unbounded curve has no polyline to approximate it.
  EXPECT_EQ(codeOf([&] { qxGeTestCurve2d(Shape::kLine, QxGeInterval()).isLinear(line); }), eInvalidInput);
}

TEST(QxGeCurve2dImpl, Area)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  const struct {
    double from;
    double to;
    double want;
  } cases[] = {
      // A full turn asked either way is the whole polygon.
      {0.0, 2 * M_PI, M_PI},
      {0.0, 0.0, M_PI},
      {0.0, 2 * M_PI - 1e-11, M_PI},
      // Half a turn: the half disc between the arc and its chord.
      {0.0, M_PI, M_PI / 2},
      {M_PI / 2, 3 * M_PI / 2, M_PI / 2},
  };
  for (const auto& c : cases) {
    double value = -1.0;
    EXPECT_TRUE(circle.area(c.from, c.to, value));
    EXPECT_NEAR(value, c.want, 1e-4) << c.from << ' ' << c.to;
  }
  // An open curve asked with equal parameters gives the area its whole
  // polyline closes with its chord: the parabola over [-1, 1] and y = 1.
  // Other parameters are the curve's, not chord lengths of the polyline:
  // over [0, 1] the parabola and y = x.
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  double value = 0.0;
  EXPECT_TRUE(parabola.area(0.5, 0.5, value));
  EXPECT_NEAR(value, 4.0 / 3.0, 1e-4);
  EXPECT_TRUE(parabola.area(0.0, 1.0, value));
  EXPECT_NEAR(value, 1.0 / 6.0, 1e-4);
}

TEST(QxGeCurve2dImpl, SplitThroughTheView)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  const struct {
    double param;
    bool first;
    bool second;
  } cases[] = {
      {M_PI, true, true},
      {0.0, false, true},
      {-1.0, false, true},
      {2 * M_PI, true, false},
      {9.0, true, false},
  };
  for (const auto& c : cases) {
    QxGeCurve2d* piece1 = nullptr;
    QxGeCurve2d* piece2 = nullptr;
    circle.getSplitCurves(c.param, piece1, piece2);
    const std::unique_ptr<QxGeCurve2d> own1(piece1);
    const std::unique_ptr<QxGeCurve2d> own2(piece2);
    ASSERT_EQ(piece1 != nullptr, c.first) << c.param;
    ASSERT_EQ(piece2 != nullptr, c.second) << c.param;
    QxGeInterval interval;
    if (piece1) {
      piece1->getInterval(interval);
      EXPECT_EQ(interval.lowerBound(), 0.0);
      EXPECT_EQ(interval.upperBound(), c.first && c.second ? c.param : 2 * M_PI);
    }
    if (piece2) {
      piece2->getInterval(interval);
      EXPECT_EQ(interval.lowerBound(), c.first && c.second ? c.param : 0.0);
      EXPECT_EQ(interval.upperBound(), 2 * M_PI);
    }
  }
  // The pieces are curves of their own.
  QxGeCurve2d* piece1 = nullptr;
  QxGeCurve2d* piece2 = nullptr;
  circle.getSplitCurves(M_PI, piece1, piece2);
  const std::unique_ptr<QxGeCurve2d> own1(piece1);
  const std::unique_ptr<QxGeCurve2d> own2(piece2);
  EXPECT_EQ(piece2->evalPoint(1.5 * M_PI), (QxGePoint2d{0, -1}));
}

TEST(QxGeCurve2dImpl, PointQueriesThroughTheView)
{
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 2.0));
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  const struct {
    const QxGeCurve2d* curve;
    QxGePoint2d point;
    QxGePoint2d closest;
    double param;
  } cases[] = {
      // Far above the vertex: the nearest feet of normals lie beyond the
      // interval, which ends nearest at (2, 4).
      {&parabola, {0, 10.5}, {2, 4}, 2.0},
      // Off the curve along its normal at t = 1.5.
      {&parabola, {0.6, 2.55}, {1.5, 2.25}, 1.5},
      {&parabola, {0, -3}, {0, 0}, 0.0},
      {&parabola, {-0.5, 0.25}, {-0.5, 0.25}, -0.5},
      {&circle, {0, 5}, {0, 1}, M_PI / 2},
      {&circle, {-3, -3}, {-std::sqrt(0.5), -std::sqrt(0.5)}, 1.25 * M_PI},
  };
  for (const auto& c : cases) {
    const QxGePoint2d closest = c.curve->closestPointTo(c.point);
    EXPECT_NEAR(closest.distanceTo(c.closest), 0.0, 1e-9) << c.point.x << ' ' << c.point.y;
    EXPECT_NEAR(c.curve->paramOf(c.closest), c.param, 1e-9);
    EXPECT_NEAR(c.curve->distanceTo(c.point), c.point.distanceTo(c.closest), 1e-9);
    QxGePointOnCurve2d record;
    c.curve->getClosestPointTo(c.point, record);
    EXPECT_EQ(record.curve(), c.curve);
    EXPECT_NEAR(record.parameter(), c.param, 1e-9);
    double param = -1.0;
    EXPECT_TRUE(c.curve->isOn(c.closest, param));
    EXPECT_NEAR(param, c.param, 1e-9);
  }
  // Within a range: the parabola over [1, 2] from the vertex side.
  const QxGeInterval range(1.0, 2.0);
  EXPECT_NEAR(parabola.paramOf(QxGePoint2d{0, 0}, &range), 1.0, 1e-9);
  double param = 0.0;
  const QxGePoint2d onRange = parabola.curveImpl()->closestPointTo(parabola, {0, 0}, param, &range, qxGeDefaultTol);
  EXPECT_NEAR(onRange.distanceTo({1, 1}), 0.0, 1e-9);
  EXPECT_FALSE(parabola.isOn(QxGePoint2d{0.5, 0.3}));
}

TEST(QxGeCurve2dImpl, BlocksAndExtents)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, kWholeCircle);
  QxGeExtents2d extents;
  circle.getExtents(extents);
  EXPECT_NEAR(extents.minPoint().distanceTo({-1, -1}), 0.0, 1e-12);
  EXPECT_NEAR(extents.maxPoint().distanceTo({1, 1}), 0.0, 1e-12);
  // Over a range, through a matrix.
  const QxGeInterval quarter(0.25, 1.25);
  QxGeMatrix2d shift;
  shift.setToTranslation({10, 0});
  circle.getExtents(extents, &quarter, &shift);
  EXPECT_NEAR(extents.minPoint().x, 10 + std::cos(1.25), 1e-12);
  EXPECT_NEAR(extents.maxPoint().y, std::sin(1.25), 1e-12);
  EXPECT_NEAR(extents.minPoint().y, std::sin(0.25), 1e-12);

  QxGeBoundBlock2d block;
  circle.getExtentsBlock(block);
  EXPECT_TRUE(block.isBox());
  QxGePoint2d low;
  QxGePoint2d high;
  block.getMinMaxPoints(low, high);
  EXPECT_NEAR(low.x, -1 - 1e-8, 1e-12);
  EXPECT_NEAR(high.y, 1 + 1e-8, 1e-12);
  // The general form covers the same box.
  QxGeBoundBlock2d general;
  circle.getBoundBlock(general);
  EXPECT_FALSE(general.isBox());
  QxGePoint2d base;
  QxGeVector2d side1;
  QxGeVector2d side2;
  general.get(base, side1, side2);
  EXPECT_NEAR(base.distanceTo(low), 0.0, 1e-12);
  EXPECT_NEAR((base + side1 + side2).distanceTo(high), 0.0, 1e-12);
  const QxGeInterval half(0.0, M_PI);
  circle.getExtentsBlock(block, half);
  block.getMinMaxPoints(low, high);
  EXPECT_NEAR(low.y, -1e-8, 1e-12);
  // An open range has no extents.
  const QxGeCurve2d ray = qxGeTestCurve2d(Shape::kLine, QxGeInterval(true, 0.0, 1e-12));
  EXPECT_EQ(codeOf([&] { ray.getExtentsBlock(block); }), eInfinite);
  EXPECT_EQ(codeOf([&] { ray.getExtents(extents); }), eInfinite);
}

TEST(QxGeCurve2dImpl, ViewLiesInTheXYPlane)
{
  const QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 2.0));
  const std::unique_ptr<QxGeCurve3d> view(parabola.convertTo3d());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->type(), kSurfaceCurve2dTo3d);
  QxGeInterval interval;
  view->getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), -1.0);
  EXPECT_EQ(interval.upperBound(), 2.0);
  QxGeVector3dArray derivs;
  EXPECT_EQ(view->evalPointDerivs(1.5, 3, derivs), (QxGePoint3d{1.5, 2.25, 0}));
  ASSERT_EQ(derivs.length(), 3u);
  EXPECT_EQ(derivs[0], (QxGeVector3d{1, 3, 0}));
  EXPECT_EQ(derivs[1], (QxGeVector3d{0, 2, 0}));
  EXPECT_EQ(derivs[2], (QxGeVector3d{0, 0, 0}));
}

TEST(QxGeCurve2d, ProjectionIntoTheParameterPlane)
{
  const QxGeSurface flat = qxGeTestSurface(QxGeTestSurfaceImpl::kFlat, QxGeInterval(-5.0, 5.0), QxGeInterval(-5.0, 5.0));
  const QxGeLineSeg3d segment(QxGePoint3d{1, 2, 0}, QxGePoint3d{3, 5, 0});
  const std::unique_ptr<QxGeCurve2d> image(qxGeCurve2dOnSurface(&segment, &flat));
  ASSERT_NE(image, nullptr);
  QxGeInterval interval;
  QxGeInterval imageInterval;
  segment.getInterval(interval);
  image->getInterval(imageInterval);
  EXPECT_TRUE(imageInterval.isEqual(interval));
  for (const double f : {0.0, 0.3, 1.0}) {
    const double t = interval.lowerBound() + f * (interval.upperBound() - interval.lowerBound());
    const QxGePoint3d p = segment.evalPoint(t);
    EXPECT_NEAR(image->evalPoint(t).distanceTo({p.x, p.y}), 0.0, 1e-12) << f;
  }
  EXPECT_EQ(codeOf([&] { qxGeCurve2dOnSurface(nullptr, &flat); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { qxGeCurve2dOnSurface(&segment, nullptr); }), eInvalidInput);
  // A bent image is beyond the projection.
  const QxGeCircArc3d arc(QxGePoint3d{0, 0, 0}, qxGeZAxis, 1.0);
  EXPECT_EQ(codeOf([&] { qxGeCurve2dOnSurface(&arc, &flat); }), eNotImplementedYet);
}

TEST(QxGeCurve2d, AssignmentBetweenPlainBasesKeepsTheTarget)
{
  QxGeCurve2d a(new BareCurve2dImpl);
  const QxGeCurve2d b(new BareCurve2dImpl);
  const QxGeCurve2dImpl* held = a.curveImpl();
  a = b;
  EXPECT_EQ(a.curveImpl(), held);
  // So is a derived curve that answers the base's kind.
  QxGeCurve2d parabola = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(-1.0, 1.0));
  a = parabola;
  EXPECT_EQ(a.curveImpl(), held);
  // Any other kind of curve is copied in.
  qxGeTestImplOf(parabola).kind = kNurbCurve2d;
  a = parabola;
  EXPECT_NE(a.curveImpl(), held);
  EXPECT_NE(a.curveImpl(), parabola.curveImpl());
  EXPECT_EQ(a.evalPoint(0.5), (QxGePoint2d{0.5, 0.25}));
}

} // namespace
