#include "geometry/QxGeSplineEnt2d.h"

#include "QxGeNurbsTestSupport.h"

#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeNurbCurve2d.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nurbstest;

// A clamped cubic over [0, 2] with an inner knot at 1.
QxGeNurbCurve2d cubic()
{
  QxGePoint2dArray points;
  for (const QxGePoint2d& p : {QxGePoint2d(0, 0), QxGePoint2d(1, 2), QxGePoint2d(2, 0), QxGePoint2d(3, 2),
                               QxGePoint2d(4, 0)})
    points.append(p);
  return QxGeNurbCurve2d(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}), points);
}

void expectNear2d(const QxGePoint2d& a, const QxGePoint2d& b, double tol = 1e-12)
{
  EXPECT_LE(a.distanceTo(b), tol) << "(" << a.x << "," << a.y << ") vs (" << b.x << "," << b.y << ")";
}

TEST(QxGeSplineEnt2d, ForwardsThroughTheSplineBase)
{
  QxGeNurbCurve2d curve = cubic();
  // Trimmed, so that the ends differ from the knot range and the control
  // polygon's ends.
  ASSERT_TRUE(curve.setInterval(QxGeInterval(0.5, 1.5)));
  const QxGeSplineEnt2d& spline = curve;
  const struct {
    const char* query;
    std::function<double()> value;
    double expected;
  } cases[] = {
      {"degree", [&] { return spline.degree(); }, 3.0},
      {"numControlPoints", [&] { return spline.numControlPoints(); }, 5.0},
      {"startParam", [&] { return spline.startParam(); }, 0.5},
      {"endParam", [&] { return spline.endParam(); }, 1.5},
      {"controlPointAt x", [&] { return spline.controlPointAt(3).x; }, 3.0},
      {"controlPointAt y", [&] { return spline.controlPointAt(3).y; }, 2.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value(), c.expected) << c.query;
  expectNear2d(spline.startPoint(), curve.evalPoint(0.5));
  expectNear2d(spline.endPoint(), curve.evalPoint(1.5));
}

TEST(QxGeSplineEnt2d, SetControlPointAtMovesTheCurve)
{
  QxGeNurbCurve2d curve = cubic();
  QxGeSplineEnt2d& spline = curve;
  EXPECT_EQ(&spline.setControlPointAt(4, {5, 1}), &spline);
  expectNear2d(spline.controlPointAt(4), {5, 1});
  // The clamped curve ends at its last control point.
  expectNear2d(spline.endPoint(), {5, 1});
  expectNear2d(spline.startPoint(), {0, 0});

  const int n = spline.numControlPoints();
  for (int index : {-1, n}) {
    EXPECT_EQ(codeOf([&] { spline.controlPointAt(index); }), eInvalidIndex) << index;
    EXPECT_EQ(codeOf([&] { spline.setControlPointAt(index, {9, 9}); }), eInvalidIndex) << index;
  }
  EXPECT_EQ(spline.numControlPoints(), n);
  expectNear2d(spline.endPoint(), {5, 1});
}

TEST(QxGeSplineEnt2d, CurveOfAnotherKindIsRefused)
{
  // The base's assignment can leave a segment in a NURBS handle.
  QxGeNurbCurve2d curve = cubic();
  static_cast<QxGeCurve2d&>(curve) = QxGeLineSeg2d(QxGePoint2d(0, 0), QxGePoint2d(1, 0));
  const QxGeSplineEnt2d& spline = curve;
  EXPECT_EQ(codeOf([&] { spline.degree(); }), eWrongObjectType);
  EXPECT_EQ(codeOf([&] { spline.controlPointAt(0); }), eWrongObjectType);
  EXPECT_EQ(codeOf([&] { spline.endPoint(); }), eWrongObjectType);
}

} // namespace
