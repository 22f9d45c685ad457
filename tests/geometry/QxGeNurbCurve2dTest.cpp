#include "geometry/QxGeNurbCurve2d.h"

#include "QxGeNurbsTestSupport.h"
#include "QxGeTestCurves.h"
#include "QxGeTestCurves2d.h"
#include "QxGeTestSupport.h"
#include "QxGeValuesTestSupport.h"

#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve2dImpl.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGePointOnCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using nurbstest::knotsOf;

QxGePoint2dArray points2d(std::initializer_list<QxGePoint2d> list)
{
  QxGePoint2dArray a;
  for (const QxGePoint2d& p : list)
    a.append(p);
  return a;
}

QxGePoint3dArray onXYPlane(const QxGePoint2dArray& points)
{
  QxGePoint3dArray a;
  for (const QxGePoint2d& p : points)
    a.append(QxGePoint3d{p.x, p.y, 0.0});
  return a;
}

QxGeDoubleArray doubles(std::initializer_list<double> list)
{
  QxGeDoubleArray a;
  for (double v : list)
    a.append(v);
  return a;
}

std::vector<double> knotValues(const QxGeKnotVector& k)
{
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

// One definition given to both the 2D and the 3D curve.
struct Definition {
  const char* name;
  int degree;
  QxGeKnotVector knots;
  QxGePoint2dArray points;
  QxGeDoubleArray weights;
  bool periodic = false;

  QxGeNurbCurve2d curve2d() const
  {
    return weights.isEmpty() ? QxGeNurbCurve2d(degree, knots, points, periodic)
                             : QxGeNurbCurve2d(degree, knots, points, weights, periodic);
  }
  QxGeNurbCurve3d curve3d() const
  {
    return weights.isEmpty() ? QxGeNurbCurve3d(degree, knots, onXYPlane(points), periodic)
                             : QxGeNurbCurve3d(degree, knots, onXYPlane(points), weights, periodic);
  }
};

std::vector<Definition> definitions()
{
  const double h = std::sqrt(0.5);
  return {
      {"open cubic", 3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
       points2d({{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, 1}}), {}},
      // Quarter circles of radius 2: a rational quadratic.
      {"rational half circle", 2, knotsOf({0, 0, 0, 1, 1, 2, 2, 2}),
       points2d({{2, 0}, {2, 2}, {0, 2}, {-2, 2}, {-2, 0}}), doubles({1, h, 1, h, 1})},
      // First and last control points coincide: parameters beyond the knot
      // range wrap instead of clamping.
      {"closed control polygon", 3, knotsOf({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
       points2d({{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 1}, {0, 0}}), {}},
      {"degree one", 1, knotsOf({0, 0, 1, 3, 3}), points2d({{0, 0}, {1, 1}, {3, 0}}), {}},
      {"periodic", 3, knotsOf({0, 1, 2, 3, 4, 5}), points2d({{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}}), {}, true},
  };
}

void expectSameAs3d(const QxGeCurve2d& flat, const QxGeCurve3d& spatial)
{
  QxGeInterval i2;
  QxGeInterval i3;
  flat.getInterval(i2);
  spatial.getInterval(i3);
  ASSERT_TRUE(i2.isBounded());
  EXPECT_EQ(i2.lowerBound(), i3.lowerBound());
  EXPECT_EQ(i2.upperBound(), i3.upperBound());
  const double lo = i3.lowerBound();
  const double len = i3.upperBound() - lo;
  // Inside, at the ends and beyond them (clamped or wrapped alike).
  for (double f : {-0.25, 0.0, 0.1, 0.37, 0.5, 0.81, 1.0, 1.5}) {
    const double t = lo + f * len;
    QxGeVector2dArray d2;
    QxGeVector3dArray d3;
    const QxGePoint2d p2 = flat.evalPoint(t, 2, d2);
    const QxGePoint3d p3 = spatial.evalPointDerivs(t, 2, d3);
    expectNear(p2, QxGePoint2d{p3.x, p3.y});
    ASSERT_EQ(d2.length(), d3.length());
    for (std::uint32_t k = 0; k < d2.length(); ++k)
      expectNear(d2[k], QxGeVector2d{d3[k].x, d3[k].y}, 1e-10);
    expectNear(flat.evalPoint(t), QxGePoint2d{p3.x, p3.y});
  }
  QxGePoint2dArray s2;
  QxGePoint3dArray s3;
  QxGeDoubleArray params2;
  QxGeDoubleArray params3;
  flat.getSamplePoints(lo, lo + len, 1e-4, s2, &params2);
  spatial.getSamplePoints(lo, lo + len, 1e-4, s3, &params3);
  ASSERT_EQ(s2.length(), s3.length());
  for (std::uint32_t k = 0; k < s2.length(); ++k) {
    expectNear(s2[k], QxGePoint2d{s3[k].x, s3[k].y});
    EXPECT_EQ(params2[k], params3[k]);
  }
  EXPECT_NEAR(flat.length(), spatial.length(), 1e-9);
}

// ------------------------------------------------------------ construction

TEST(QxGeNurbCurve2d, DefaultCurveIsAnEmptyNurbsCurve)
{
  const QxGeNurbCurve2d c;
  EXPECT_EQ(c.type(), kNurbCurve2d);
  for (int kind : {kNurbCurve2d, kSplineEnt2d, kCurve2d, kEntity2d})
    EXPECT_TRUE(c.isKindOf(kind)) << kind;
  EXPECT_FALSE(c.isKindOf(kNurbCurve3d));
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c.numKnots(), 0);
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_FALSE(c.isRational());
  EXPECT_FALSE(c.nurbImpl().nurbs3d().is3d());
}

TEST(QxGeNurbCurve2d, EvaluatesAsThe3dCurveOfTheSameData)
{
  for (const Definition& d : definitions()) {
    SCOPED_TRACE(d.name);
    const QxGeNurbCurve2d flat = d.curve2d();
    const QxGeNurbCurve3d spatial = d.curve3d();
    EXPECT_EQ(flat.degree(), d.degree);
    EXPECT_EQ(flat.order(), d.degree + 1);
    EXPECT_EQ(flat.isRational(), !d.weights.isEmpty());
    EXPECT_EQ(knotValues(flat.knots()), knotValues(spatial.knots()));
    ASSERT_EQ(flat.numControlPoints(), spatial.numControlPoints());
    for (int i = 0; i < flat.numControlPoints(); ++i) {
      const QxGePoint3d p = spatial.controlPointAt(i);
      expectNear(flat.controlPointAt(i), QxGePoint2d{p.x, p.y});
    }
    expectNear(flat.startPoint(), flat.evalPoint(flat.startParam()));
    expectNear(flat.endPoint(), flat.evalPoint(flat.endParam()));
    EXPECT_EQ(flat.isClosed(), spatial.isClosed());
    double period2d = -1;
    double period3d = -1;
    EXPECT_EQ(flat.isPeriodic(period2d), d.periodic);
    EXPECT_EQ(spatial.isPeriodic(period3d), d.periodic);
    EXPECT_EQ(period2d, period3d);
    expectSameAs3d(flat, spatial);
  }
}

TEST(QxGeNurbCurve2d, RationalCurveKeepsItsWeights)
{
  const Definition d = definitions()[1];
  const QxGeNurbCurve2d c = d.curve2d();
  ASSERT_EQ(c.numWeights(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(c.weightAt(i), d.weights[static_cast<std::uint32_t>(i)]);
  // The weights make it a true circle.
  for (double t : {0.2, 0.5, 1.3, 1.9})
    EXPECT_NEAR(c.evalPoint(t).asVector().length(), 2.0, 1e-12) << t;
  EXPECT_EQ(nurbstest::codeOf([&] { c.weightAt(5); }), eInvalidIndex);
}

TEST(QxGeNurbCurve2d, InconsistentDefinitionIsRejected)
{
  // Four control points need eight knots for a cubic.
  EXPECT_EQ(nurbstest::codeOf([] {
              QxGeNurbCurve2d(3, knotsOf({0, 0, 0, 1, 1, 1}), points2d({{0, 0}, {1, 1}, {2, 1}, {3, 0}}));
            }),
            eInvalidInput);
  EXPECT_EQ(nurbstest::codeOf([] {
              QxGeNurbCurve2d(1, knotsOf({0, 0, 1, 1}), points2d({{0, 0}, {1, 1}}), doubles({1}));
            }),
            eInvalidInput);
}

TEST(QxGeNurbCurve2d, IndicesOutsideTheDefinitionThrowInvalidIndex)
{
  QxGeNurbCurve2d c = definitions()[0].curve2d();
  const std::vector<double> before = knotValues(c.knots());
  EXPECT_EQ(nurbstest::codeOf([&] { c.knotAt(-1); }), eInvalidIndex);
  EXPECT_EQ(nurbstest::codeOf([&] { c.knotAt(c.numKnots()); }), eInvalidIndex);
  EXPECT_EQ(nurbstest::codeOf([&] { c.setKnotAt(c.numKnots(), 7.0); }), eInvalidIndex);
  EXPECT_EQ(nurbstest::codeOf([&] { c.controlPointAt(c.numControlPoints()); }), eInvalidIndex);
  EXPECT_EQ(nurbstest::codeOf([&] { c.setControlPointAt(-1, {9, 9}); }), eInvalidIndex);
  EXPECT_EQ(knotValues(c.knots()), before);
  c.setControlPointAt(2, {3, 5});
  expectNear(c.controlPointAt(2), {3, 5});
  EXPECT_EQ(c.knotAt(4), 1.0);
}

// ------------------------------------------------- conversion constructors

TEST(QxGeNurbCurve2d, FromEllipticalArcFollowsTheArcByAngle)
{
  const QxGeEllipArc2d arc({1, 2}, {0, 1}, {-1, 0}, 3, 1, 0.25, 4.0);
  const QxGeNurbCurve2d c(arc);
  EXPECT_EQ(c.degree(), 2);
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.startParam(), 0.25);
  EXPECT_EQ(c.endParam(), 4.0);
  expectNear(c.startPoint(), arc.evalPoint(0.25), 1e-12);
  expectNear(c.endPoint(), arc.evalPoint(4.0), 1e-12);
  // Between the ends the rational form follows the ellipse, though not
  // at exactly the same angles.
  for (double t : {0.5, 1.0, 2.2, 3.5}) {
    const QxGePoint2d p = c.evalPoint(t);
    const QxGeVector2d local = p - QxGePoint2d{1, 2};
    // Major axis (0, 1) of radius 3, minor axis (-1, 0) of radius 1.
    EXPECT_NEAR(std::pow(local.y / 3, 2) + std::pow(-local.x / 1, 2), 1.0, 1e-12) << t;
    EXPECT_LE(p.distanceTo(arc.evalPoint(t)), 0.05) << t;
  }
}

TEST(QxGeNurbCurve2d, FromSegmentKeepsTheSegmentsParameters)
{
  QxGeLineSeg2d segment(QxGePoint2d{1, 1}, QxGePoint2d{4, 5});
  segment.setInterval(QxGeInterval(0.5, 2.0));
  const QxGeNurbCurve2d c(segment);
  EXPECT_EQ(c.degree(), 1);
  EXPECT_EQ(knotValues(c.knots()), (std::vector<double>{0.5, 0.5, 2.0, 2.0}));
  for (double t : {0.5, 1.0, 1.7, 2.0})
    expectNear(c.evalPoint(t), segment.evalPoint(t), 1e-12);
}

// -------------------------------------------------- copies and assignment

TEST(QxGeNurbCurve2d, AssignmentCopiesTheDataInPlace)
{
  QxGeNurbCurve2d target = definitions()[0].curve2d();
  const QxGeNurbCurve2d source = definitions()[1].curve2d();
  const QxGeEntity2dImpl* kept = target.impl();
  target = source;
  EXPECT_EQ(target.impl(), kept);
  EXPECT_TRUE(target.isEqualTo(source));
  EXPECT_EQ(target.numControlPoints(), 5);
  EXPECT_TRUE(target.isRational());

  // The copy is independent of its source.
  QxGeNurbCurve2d copy(target);
  EXPECT_NE(copy.impl(), target.impl());
  copy.setControlPointAt(0, {7, 7});
  expectNear(target.controlPointAt(0), {2, 0});
}

TEST(QxGeNurbCurve2d, AssigningACurveToItselfChangesNothing)
{
  QxGeNurbCurve2d c = definitions()[1].curve2d();
  const QxGeEntity2dImpl* kept = c.impl();
  QxGeNurbCurve2d& alias = c;
  c = alias;
  EXPECT_EQ(c.impl(), kept);
  EXPECT_EQ(c.numControlPoints(), 5);
  EXPECT_EQ(c.numWeights(), 5);
  EXPECT_TRUE(c.isEqualTo(definitions()[1].curve2d()));
}

// ------------------------------------------------------------------ edits

TEST(QxGeNurbCurve2d, AddKnotReturnsTheHandleAndKeepsTheShape)
{
  QxGeNurbCurve2d c = definitions()[0].curve2d();
  const QxGeNurbCurve2d before(c);
  EXPECT_EQ(&c.addKnot(0.5), &c);
  EXPECT_EQ(c.numKnots(), before.numKnots() + 1);
  EXPECT_EQ(c.numControlPoints(), before.numControlPoints() + 1);
  for (double t : {0.0, 0.3, 0.5, 0.9, 1.4, 2.0})
    expectNear(c.evalPoint(t), before.evalPoint(t), 1e-12);
  // A knot within the knot tolerance of one there is not added.
  c.addKnot(1.0 + 1e-12);
  EXPECT_EQ(c.numKnots(), before.numKnots() + 1);
}

TEST(QxGeNurbCurve2d, AddControlPointAtInsertsAPointAndAKnot)
{
  QxGeNurbCurve2d c = definitions()[0].curve2d();
  EXPECT_TRUE(c.addControlPointAt(1.5, {4.5, 3}));
  EXPECT_EQ(c.numControlPoints(), 6);
  EXPECT_EQ(c.numKnots(), 10);
  bool found = false;
  for (int i = 0; i < c.numControlPoints(); ++i)
    found = found || c.controlPointAt(i).isEqualTo({4.5, 3});
  EXPECT_TRUE(found);
  // Outside the knots nothing is added.
  EXPECT_FALSE(c.addControlPointAt(3.0, {0, 0}));
  EXPECT_EQ(c.numControlPoints(), 6);
}

TEST(QxGeNurbCurve2d, AddFitPointAtNeedsFitData)
{
  QxGeNurbCurve2d c = definitions()[0].curve2d();
  EXPECT_FALSE(c.hasFitData());
  EXPECT_FALSE(c.addFitPointAt(0, {9, 9}));
  EXPECT_EQ(c.numControlPoints(), 5);
}

TEST(QxGeNurbCurve2d, TransformMovesTheControlPointsInThePlane)
{
  QxGeNurbCurve2d c = definitions()[1].curve2d();
  const QxGeNurbCurve2d before(c);
  const QxGeMatrix2d m = QxGeMatrix2d::translation({1, -2}) * QxGeMatrix2d::rotation(0.7, {1, 1});
  c.transformBy(m);
  for (int i = 0; i < c.numControlPoints(); ++i)
    expectNear(c.controlPointAt(i), m * before.controlPointAt(i), 1e-12);
  for (double t : {0.3, 1.0, 1.8})
    expectNear(c.evalPoint(t), m * before.evalPoint(t), 1e-12);
}

TEST(QxGeNurbCurve2d, ReverseParamRunsTheCurveBackwards)
{
  const Definition d = definitions()[0];
  QxGeNurbCurve2d c = d.curve2d();
  c.reverseParam();
  for (double t : {0.0, 0.4, 1.0, 1.7, 2.0})
    expectNear(c.evalPoint(2.0 - t), d.curve2d().evalPoint(t), 1e-12);
}

// ------------------------------------------------ questions of the base

TEST(QxGeNurbCurve2d, PointQueriesAreAnsweredOnTheCurve)
{
  const QxGeNurbCurve2d c = definitions()[1].curve2d();
  // The half circle of radius 2 about the origin.
  const QxGePoint2d outside{3 * std::cos(1.1), 3 * std::sin(1.1)};
  const QxGePoint2d closest = c.closestPointTo(outside);
  expectNear(closest, QxGePoint2d{2 * std::cos(1.1), 2 * std::sin(1.1)}, 1e-9);
  const double t = c.paramOf(closest);
  expectNear(c.evalPoint(t), closest, 1e-9);
  double param = -1;
  EXPECT_TRUE(c.isOn(closest, param));
  EXPECT_NEAR(param, t, 1e-9);
  EXPECT_FALSE(c.isOn(outside, param));
  EXPECT_NEAR(c.distanceTo(outside), 1.0, 1e-9);
}

TEST(QxGeNurbCurve2d, SplitsIntoTwo2dNurbsCurves)
{
  const QxGeNurbCurve2d c = definitions()[0].curve2d();
  QxGeCurve2d* first = nullptr;
  QxGeCurve2d* second = nullptr;
  c.getSplitCurves(0.75, first, second);
  std::unique_ptr<QxGeCurve2d> a(first);
  std::unique_ptr<QxGeCurve2d> b(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->type(), kNurbCurve2d);
  EXPECT_EQ(b->type(), kNurbCurve2d);
  QxGeInterval ia;
  QxGeInterval ib;
  a->getInterval(ia);
  b->getInterval(ib);
  EXPECT_EQ(ia.upperBound(), 0.75);
  EXPECT_EQ(ib.lowerBound(), 0.75);
  for (double t : {0.0, 0.3, 0.75})
    expectNear(a->evalPoint(t), c.evalPoint(t), 1e-12);
  for (double t : {0.75, 1.2, 2.0})
    expectNear(b->evalPoint(t), c.evalPoint(t), 1e-12);
}

TEST(QxGeNurbCurve2d, ConvertTo3dGivesTheSpatialNurbsCurve)
{
  const Definition d = definitions()[1];
  QxGeNurbCurve2d flat = d.curve2d();
  flat.setInterval(QxGeInterval(0.25, 1.5));
  std::unique_ptr<QxGeCurve3d> view(flat.convertTo3d());
  ASSERT_TRUE(view);
  ASSERT_EQ(view->type(), kNurbCurve3d);
  const auto& spatial = static_cast<const QxGeNurbCurve3dImpl&>(*view->impl());
  EXPECT_TRUE(spatial.is3d());
  QxGeInterval interval;
  view->getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.25);
  EXPECT_EQ(interval.upperBound(), 1.5);

  // Into a given curve: only a 3D NURBS curve can take it.
  QxGeNurbCurve3d target;
  flat.convertTo3d(target);
  EXPECT_TRUE(target.isEqualTo(*view));
  QxGeLineSeg3d segment;
  EXPECT_EQ(nurbstest::codeOf([&] { flat.convertTo3d(segment); }), eNotThatKindOfClass);
}

// ------------------------------------------------------ 3D curves to 2D

TEST(QxGeNurbCurve2d, PlanarNurbsCurveRoundTripsThrough2d)
{
  for (const Definition& d : definitions()) {
    SCOPED_TRACE(d.name);
    QxGeNurbCurve3d spatial = d.curve3d();
    spatial.setInterval(QxGeInterval(spatial.startParam() + 0.25, spatial.endParam()));
    std::unique_ptr<QxGeCurve2d> flat(spatial.convertTo2d());
    ASSERT_TRUE(flat);
    ASSERT_EQ(flat->type(), kNurbCurve2d);
    const auto& nurbs = static_cast<const QxGeNurbCurve2dImpl&>(*flat->impl());
    EXPECT_EQ(nurbs.degree(), d.degree);
    EXPECT_EQ(nurbs.isRational(), !d.weights.isEmpty());
    for (int i = 0; i < nurbs.numWeights(); ++i)
      EXPECT_EQ(nurbs.weightAt(i), d.weights[static_cast<std::uint32_t>(i)]);
    EXPECT_EQ(knotValues(nurbs.knots()), knotValues(spatial.knots()));
    double period2d = -1;
    double period3d = -1;
    EXPECT_EQ(flat->isPeriodic(period2d), spatial.isPeriodic(period3d));
    EXPECT_EQ(period2d, period3d);
    expectSameAs3d(*flat, spatial);

    std::unique_ptr<QxGeCurve3d> back(flat->convertTo3d());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(spatial));
  }
}

TEST(QxGeNurbCurve2d, ConvertTo2dDropsZ)
{
  QxGeNurbCurve3d spatial(1, knotsOf({0, 0, 1, 2, 2}), nurbstest::pointsOf({{0, 0, 5}, {1, 2, -1}, {3, 1, 2}}));
  std::unique_ptr<QxGeCurve2d> flat(spatial.convertTo2d());
  ASSERT_TRUE(flat);
  const auto& nurbs = static_cast<const QxGeNurbCurve2dImpl&>(*flat->impl());
  expectNear(nurbs.controlPointAt(1), {1, 2});
  expectNear(flat->evalPoint(1.5), {2, 1.5});

}

TEST(QxGeNurbCurve2d, EmptyCurvesConvertBothWays)
{
  // An empty curve has no knot range: its interval is not carried over.
  const QxGeNurbCurve3d empty3d;
  std::unique_ptr<QxGeCurve2d> flat(empty3d.convertTo2d());
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->type(), kNurbCurve2d);
  EXPECT_EQ(static_cast<const QxGeNurbCurve2dImpl&>(*flat->impl()).numKnots(), 0);

  std::unique_ptr<QxGeCurve3d> spatial(QxGeNurbCurve2d().convertTo3d());
  ASSERT_TRUE(spatial);
  EXPECT_EQ(spatial->type(), kNurbCurve3d);
  EXPECT_EQ(static_cast<const QxGeNurbCurve3dImpl&>(*spatial->impl()).numKnots(), 0);
}

TEST(QxGeNurbCurve2d, AnyCurveConvertsTo2dThroughItsNurbsForm)
{
  const QxGeCurve3d wave(new QxGeTestCurveImpl(QxGeTestCurveImpl::kWave, QxGeInterval(0.0, 3.0)));
  std::unique_ptr<QxGeCurve2d> flat(wave.convertTo2d(QxGeTolerance{1e-6, 1e-6}));
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->type(), kNurbCurve2d);
  for (double t : {0.0, 0.4, 1.1, 2.5, 3.0}) {
    const QxGePoint3d exact = wave.evalPoint(t);
    EXPECT_LE(flat->evalPoint(t).distanceTo({exact.x, exact.y}), 1e-6) << t;
  }

  // A curve without bounds has no NURBS form: no 2D curve.
  const QxGeCurve3d unbounded(new QxGeTestCurveImpl(QxGeTestCurveImpl::kWave, QxGeInterval()));
  QxGeErrorRecorder errors;
  std::unique_ptr<QxGeCurve2d> none(unbounded.convertTo2d());
  EXPECT_FALSE(none);
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
}

// ------------------------------------------------ 2D curves to NURBS form

TEST(QxGeNurbCurve2d, CurvesConvertToNurbsFormOverTheirInterval)
{
  struct Case {
    const char* name;
    std::shared_ptr<QxGeCurve2d> curve;
    QxGeInterval interval;
    bool sameParametrization;
    // Keeps the parameters: compared point by point at equal parameters,
    // else only the ends and the distance to the curve.
    bool sameParams;
  };
  QxGeLineSeg2d segment(QxGePoint2d{1, 1}, QxGePoint2d{4, 5});
  const std::vector<Case> cases = {
      {"segment", std::make_shared<QxGeLineSeg2d>(segment), QxGeInterval(0.2, 0.9), false, true},
      {"elliptical arc", std::make_shared<QxGeEllipArc2d>(QxGePoint2d{1, 2}, QxGeVector2d{0, 1}, QxGeVector2d{-1, 0},
                                                          3, 1, 0.25, 4.0),
       QxGeInterval(0.25, 4.0), false, false},
      {"circular arc kept in its parameters", std::make_shared<QxGeCircArc2d>(QxGePoint2d{0, 0}, 2.0, 0.0, 2.0),
       QxGeInterval(0.5, 2.0), true, true},
      {"NURBS curve trimmed", std::make_shared<QxGeNurbCurve2d>(definitions()[0].curve2d()), QxGeInterval(0.5, 1.5),
       false, true},
      {"curve of its own kind", std::make_shared<QxGeCurve2d>(
                                    qxGeTestCurve2d(QxGeTestCurve2dImpl::kParabola, QxGeInterval(-1.0, 2.0))),
       QxGeInterval(-1.0, 1.5), true, true},
  };
  const QxGeTolerance tol{1e-7, 1e-7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QxGeNurbCurve2d> nurbs(QxGeNurbCurve2d::convertFrom(*c.curve, c.interval, tol, c.sameParametrization));
    ASSERT_TRUE(nurbs);
    EXPECT_EQ(nurbs->type(), kNurbCurve2d);
    const double lo = c.interval.lowerBound(), hi = c.interval.upperBound();
    expectNear(nurbs->startPoint(), c.curve->evalPoint(lo), 1e-9);
    expectNear(nurbs->endPoint(), c.curve->evalPoint(hi), 1e-9);
    for (double f : {0.1, 0.33, 0.5, 0.8}) {
      const double t = lo + f * (hi - lo);
      if (c.sameParams) {
        EXPECT_LE(nurbs->evalPoint(t).distanceTo(c.curve->evalPoint(t)), tol.equalPoint) << t;
      } else {
        const QxGePoint2d p = nurbs->evalPoint(nurbs->startParam() + f * (nurbs->endParam() - nurbs->startParam()));
        EXPECT_LE(c.curve->distanceTo(p), 1e-9) << f;
      }
    }
  }

  // The whole curve when no interval is given.
  std::unique_ptr<QxGeNurbCurve2d> whole(QxGeNurbCurve2d::convertFrom(segment, tol, false));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->startParam(), 0.0);
  EXPECT_EQ(whole->endParam(), 1.0);
}

TEST(QxGeNurbCurve2d, UnboundedCurveHasNoNurbsForm)
{
  QxGeErrorRecorder errors;
  const QxGeLine2d line(QxGePoint2d{0, 0}, QxGeVector2d{1, 1});
  std::unique_ptr<QxGeNurbCurve2d> none(QxGeNurbCurve2d::convertFrom(line, qxGeDefaultTol, false));
  EXPECT_FALSE(none);
  std::unique_ptr<QxGeNurbCurve2d> empty(
      qxGeCurve2dToNurbs(QxGeLineSeg2d(QxGePoint2d{0, 0}, QxGePoint2d{1, 1}), QxGeInterval(0.5, 0.5), qxGeDefaultTol,
                         false));
  EXPECT_FALSE(empty);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (std::vector<QxResult>{eInvalidInput, eInvalidInput}));
}

} // namespace
