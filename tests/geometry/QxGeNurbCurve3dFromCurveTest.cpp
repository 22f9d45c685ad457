#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCylinder.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePolyline2d.h"
#include "geometry/QxGePolyline3d.h"
#include "geometry/QxGeSurfaceCurve2dTo3d.h"
#include "runtime/core/QxError.h"
#include "tests/geometry/QxGeTestCurves.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Shape = QxGeTestCurveImpl::Shape;

QxGeCurve3d testCurve(Shape shape, double lo, double hi)
{
  return QxGeCurve3d(new QxGeTestCurveImpl(shape, QxGeInterval(lo, hi)));
}

double maxDeviation(const QxGeCurve3d& curve, const QxGeCurve3d& nurbs, double lo, double hi)
{
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    const double t = lo + (hi - lo) * i / 200.0;
    worst = std::max(worst, curve.evalPoint(t).distanceTo(nurbs.evalPoint(t)));
  }
  return worst;
}

// Curves known only through their evaluation keep their parameters and
// stay within the tolerance, whole or over a part of their interval.
TEST(QxGeNurbCurve3dFromCurve, FittedCurvesKeepParametersWithinTolerance)
{
  struct Case {
    Shape shape;
    double lo, hi;   // the curve's interval
    double from, to; // the converted range
    double tol;
  };
  const Case cases[] = {
      {Shape::kCircle, 0, 2 * M_PI, 0, 2 * M_PI, 1e-6},  {Shape::kCircle, 0, 2 * M_PI, 0.5, 2.0, 1e-10},
      {Shape::kWave, -3, 3, -3, 3, 1e-8},                {Shape::kParabola, -1, 2, -1, 2, 1e-10},
      {Shape::kTeardrop, 0, 1, 0, 1, 1e-7},              {Shape::kSlanted, 0, 5, 1, 4, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " [" << c.from << ", " << c.to << "] tol " << c.tol);
    const QxGeCurve3d curve = testCurve(c.shape, c.lo, c.hi);
    const QxGeTolerance tol{c.tol, c.tol};
    std::unique_ptr<QxGeNurbCurve3d> nurbs(
        c.from == c.lo && c.to == c.hi ? QxGeNurbCurve3d::convertFrom(curve, tol, true)
                                       : QxGeNurbCurve3d::convertFrom(curve, QxGeInterval(c.from, c.to), tol, true));
    ASSERT_TRUE(nurbs);
    EXPECT_NEAR(nurbs->startParam(), c.from, 1e-12);
    EXPECT_NEAR(nurbs->endParam(), c.to, 1e-12);
    EXPECT_LE(maxDeviation(curve, *nurbs, c.from, c.to), 2 * c.tol);
  }
}

// A curve with corners (a polyline drawn on a cylinder) is fitted across
// them instead of giving up where the derivative jumps: within the
// tolerance away from the corners, close to it at them.
TEST(QxGeNurbCurve3dFromCurve, CurveWithCornersIsFittedWithinTolerance)
{
  QxGePoint2dArray vertices;
  for (const QxGePoint2d& p : {QxGePoint2d(0, 0), QxGePoint2d(1, 0), QxGePoint2d(1, 1), QxGePoint2d(2, 3)})
    vertices.append(p);
  const QxGePolyline2d polyline(vertices);
  const QxGeCylinder cylinder(2.0, {0, 0, 0}, {0, 0, 1});
  const QxGeCurve3d curve(new QxGeSurfaceCurve2dTo3dImpl(polyline, &cylinder));
  QxGeInterval interval;
  curve.getInterval(interval);
  for (double tol : {1e-3, 1e-6, 1e-10}) {
    SCOPED_TRACE(testing::Message() << "tol " << tol);
    std::unique_ptr<QxGeNurbCurve3d> nurbs(QxGeNurbCurve3d::convertFrom(curve, {tol, tol}, true));
    ASSERT_TRUE(nurbs);
    EXPECT_LE(maxDeviation(curve, *nurbs, interval.lowerBound(), interval.upperBound()), tol);
    for (double corner : {1.0, 2.0})
      EXPECT_LE(nurbs->evalPoint(corner).distanceTo(curve.evalPoint(corner)), 10 * tol);
  }
}

TEST(QxGeNurbCurve3dFromCurve, ExactForms)
{
  // A segment: its chord, degree 1, same parameters.
  const QxGeLineSeg3d seg(QxGePoint3d{1, 2, 3}, QxGePoint3d{4, 6, 3});
  std::unique_ptr<QxGeNurbCurve3d> line(qxGeConvertCurveToNurbs(seg, qxGeDefaultTol, true));
  EXPECT_EQ(line->degree(), 1);
  EXPECT_EQ(line->numControlPoints(), 2);
  EXPECT_EQ(maxDeviation(seg, *line, 0, 1) < 1e-12, true);

  // A polyline over a part of its interval: the vertices inside and the
  // cut ends.
  QxGePoint3dArray vertices;
  for (const QxGePoint3d& p : {QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0}, QxGePoint3d{1, 1, 0}, QxGePoint3d{2, 1, 1}})
    vertices.append(p);
  const QxGePolyline3d poly(vertices);
  std::unique_ptr<QxGeNurbCurve3d> chain(qxGeCurveToNurbsOnInterval(poly, QxGeInterval(0.5, 2.5), qxGeDefaultTol, true));
  EXPECT_EQ(chain->degree(), 1);
  EXPECT_EQ(chain->numControlPoints(), 4);
  EXPECT_LT(maxDeviation(poly, *chain, 0.5, 2.5), 1e-12);

  // An arc: the rational quadratic when the parameters may change, a
  // fitted cubic on the arc's angles when they must stay.
  const QxGeCircArc3d arc({1, 1, 0}, qxGeZAxis, qxGeXAxis, 2.0, 0.25, 2.0);
  std::unique_ptr<QxGeNurbCurve3d> rational(qxGeConvertCurveToNurbs(arc, qxGeDefaultTol, false));
  EXPECT_EQ(rational->degree(), 2);
  EXPECT_TRUE(rational->isRational());
  for (int i = 0; i <= 20; ++i)
    EXPECT_NEAR(rational->evalPoint(0.25 + 1.75 * i / 20).distanceTo({1, 1, 0}), 2.0, 1e-12);
  std::unique_ptr<QxGeNurbCurve3d> same(qxGeConvertCurveToNurbs(arc, {1e-9, 1e-9}, true));
  EXPECT_FALSE(same->isRational());
  EXPECT_LT(maxDeviation(arc, *same, 0.25, 2.0), 2e-9);

  // A NURBS curve: copied and trimmed to the range.
  const QxGeNurbCurve3d fromArc{QxGeEllipArc3d(arc)};
  std::unique_ptr<QxGeNurbCurve3d> trimmed(qxGeCurveToNurbsOnInterval(fromArc, QxGeInterval(0.5, 1.5), qxGeDefaultTol, false));
  EXPECT_NEAR(trimmed->startParam(), 0.5, 1e-12);
  EXPECT_NEAR(trimmed->endParam(), 1.5, 1e-12);
  EXPECT_LT(maxDeviation(fromArc, *trimmed, 0.5, 1.5), 1e-10);

  // The constructor from any curve takes the converted data over.
  const QxGeNurbCurve3d constructed(static_cast<const QxGeCurve3d&>(seg));
  EXPECT_EQ(constructed.degree(), 1);
  EXPECT_TRUE(constructed.endPoint().isEqualTo({4, 6, 3}));
}

TEST(QxGeNurbCurve3dFromCurve, UnboundedOrEmptyRangeIsInvalidInput)
{
  const QxGeLine3d line({0, 0, 0}, qxGeXAxis);
  const QxGeCurve3d circle = testCurve(Shape::kCircle, 0, 1);
  for (auto convert : {+[](const QxGeCurve3d& c) { return qxGeConvertCurveToNurbs(c, qxGeDefaultTol, true); }}) {
    EXPECT_THROW(delete convert(line), QxError);
  }
  EXPECT_THROW(delete qxGeCurveToNurbsOnInterval(circle, QxGeInterval(1.0, 1.0), qxGeDefaultTol, true), QxError);
}

// Curves without a projection of their own are projected through their
// NURBS form.
TEST(QxGeNurbCurve3dFromCurve, BaseProjectionGoesThroughNurbsForm)
{
  const QxGeCurve3d curve = testCurve(Shape::kSlanted, 0, 2);
  std::unique_ptr<QxGeEntity3d> shadow(curve.projectOrtho(qxGeXYPlane));
  ASSERT_TRUE(shadow);
  ASSERT_TRUE(shadow->isKindOf(kCurve3d));
  const auto& projected = static_cast<const QxGeCurve3d&>(*shadow);
  for (double t : {0.0, 0.7, 2.0})
    EXPECT_TRUE(projected.evalPoint(t).isEqualTo({t, 1, 0})) << t;
}

} // namespace
