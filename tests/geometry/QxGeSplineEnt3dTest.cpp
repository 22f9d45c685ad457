#include "geometry/QxGeSplineEnt3d.h"

#include "QxGeNurbsTestSupport.h"

#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nurbstest;

QxGeDoubleArray weightsOf(std::initializer_list<double> list)
{
  QxGeDoubleArray a;
  for (double w : list)
    a.append(w);
  return a;
}

// A rational clamped cubic over [0, 2] with an inner knot at 1.
QxGeNurbCurve3d rationalCubic()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                         pointsOf({{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 2, 0}, {4, 0, 0}}),
                         weightsOf({1, 2, 1, 2, 1}));
}

TEST(QxGeSplineEnt3d, ForwardsThroughTheSplineBase)
{
  QxGeNurbCurve3d curve = rationalCubic();
  // Trimmed, so that the ends differ from the knot range and the control
  // polygon's ends.
  ASSERT_TRUE(curve.setInterval(QxGeInterval(0.5, 1.5)));
  const QxGeSplineEnt3d& spline = curve;
  const struct {
    const char* query;
    std::function<double()> value;
    double expected;
  } cases[] = {
      {"isRational", [&] { return spline.isRational() ? 1.0 : 0.0; }, 1.0},
      {"degree", [&] { return spline.degree(); }, 3.0},
      {"order", [&] { return spline.order(); }, 4.0},
      {"numKnots", [&] { return spline.numKnots(); }, 9.0},
      {"numControlPoints", [&] { return spline.numControlPoints(); }, 5.0},
      {"startParam", [&] { return spline.startParam(); }, 0.5},
      {"endParam", [&] { return spline.endParam(); }, 1.5},
      {"knotAt first", [&] { return spline.knotAt(0); }, 0.0},
      {"knotAt inner", [&] { return spline.knotAt(4); }, 1.0},
      {"knotAt last", [&] { return spline.knotAt(8); }, 2.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value(), c.expected) << c.query;
  expectNear(spline.startPoint(), curve.evalPoint(0.5));
  expectNear(spline.endPoint(), curve.evalPoint(1.5));

  const QxGeNurbCurve3d plain(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                              pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}));
  EXPECT_FALSE(static_cast<const QxGeSplineEnt3d&>(plain).isRational());
  EXPECT_EQ(static_cast<const QxGeSplineEnt3d&>(plain).order(), 4);
}

TEST(QxGeSplineEnt3d, KnotIndicesAreChecked)
{
  QxGeNurbCurve3d curve = rationalCubic();
  QxGeSplineEnt3d& spline = curve;
  const int n = spline.numKnots();
  for (int index : {-1, n}) {
    EXPECT_EQ(codeOf([&] { spline.knotAt(index); }), eInvalidIndex) << index;
    EXPECT_EQ(codeOf([&] { spline.setKnotAt(index, 1.0); }), eInvalidIndex) << index;
  }
  EXPECT_EQ(eInvalidIndex, 28);
  EXPECT_EQ(spline.numKnots(), n);
  EXPECT_EQ(spline.knotAt(n - 1), 2.0);
}

TEST(QxGeSplineEnt3d, SetKnotAtChangesTheCurve)
{
  QxGeNurbCurve3d curve = rationalCubic();
  const QxGePoint3d before = curve.evalPoint(1.0);
  QxGeSplineEnt3d& spline = curve;
  EXPECT_EQ(&spline.setKnotAt(4, 1.5), &spline);
  EXPECT_EQ(curve.knotAt(4), 1.5);
  EXPECT_EQ(curve.knots()[4], 1.5);
  // Moving the inner knot reshapes the curve; its clamped ends stay.
  EXPECT_GT(curve.evalPoint(1.0).distanceTo(before), 1e-3);
  expectNear(curve.evalPoint(0.0), {0, 0, 0});
  expectNear(curve.evalPoint(2.0), {4, 0, 0});
}

TEST(QxGeSplineEnt3d, CurveOfAnotherKindIsRefused)
{
  // The base's assignment can leave a segment in a NURBS handle.
  QxGeNurbCurve3d curve = rationalCubic();
  static_cast<QxGeCurve3d&>(curve) = QxGeLineSeg3d(QxGePoint3d(0, 0, 0), QxGePoint3d(1, 0, 0));
  const QxGeSplineEnt3d& spline = curve;
  EXPECT_EQ(codeOf([&] { spline.degree(); }), eWrongObjectType);
  EXPECT_EQ(codeOf([&] { spline.knotAt(0); }), eWrongObjectType);
  EXPECT_EQ(codeOf([&] { spline.startPoint(); }), eWrongObjectType);
}

} // namespace
