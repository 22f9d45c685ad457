#include "geometry/QxGeSplineEnt3dImpl.h"

#include "QxGeNurbsTestSupport.h"

#include "geometry/QxGeLine.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"

#include <gtest/gtest.h>

namespace {

using namespace nurbstest;

TEST(QxGeSplineEnt3dImpl, FreshBase)
{
  const QxGeSplineEnt3dImpl base;
  EXPECT_EQ(base.type(), kSplineEnt3d);
  EXPECT_TRUE(base.isKindOf(kCurve3d));
  EXPECT_EQ(base.numKnots(), 0);
  EXPECT_EQ(base.knots().tolerance(), 1e-9);
  QxGeInterval interval;
  interval.setTolerance(5);
  base.getInterval(interval);
  EXPECT_EQ(interval.tolerance(), 1e-12);
  EXPECT_FALSE(interval.isBoundedBelow());
  EXPECT_FALSE(interval.isBoundedAbove());
  EXPECT_EQ(base.startParam(), 0);
  EXPECT_EQ(base.endParam(), 0);
  double period = 7;
  EXPECT_FALSE(base.isPeriodic(period));
  EXPECT_EQ(period, 7);
  // What needs control points is not implemented here.
  EXPECT_EQ(codeOf([&] { base.degree(); }), eNotImplementedYet);
  EXPECT_EQ(codeOf([&] { base.copy(); }), eNotImplementedYet);
  EXPECT_EQ(codeOf([&] { base.controlPointAt(0); }), eNotImplementedYet);
  EXPECT_EQ(codeOf([&] { base.knotRangeStart(); }), eNotImplementedYet);
}

TEST(QxGeSplineEnt3dImpl, KnotAccessAndRanges)
{
  QxGeNurbCurve3dImpl cubic(3, 3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                            pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}), false);
  QxGeSplineEnt3dImpl& spline = cubic;
  EXPECT_EQ(codeOf([&] { spline.knotAt(-1); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { spline.knotAt(9); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { spline.setKnotAt(9, 5.0); }), eInvalidIndex);
  EXPECT_EQ(spline.knotAt(8), 2.0);
  EXPECT_EQ(spline.order(), 4);
  EXPECT_EQ(spline.knotRangeStart(), 0.0);
  EXPECT_EQ(spline.knotRangeEnd(), 2.0);
  spline.setKnotAt(3, -1.0);
  EXPECT_EQ(spline.knotRangeStart(), -1.0);

  // A periodic spline uses its end knots.
  QxGeNurbCurve3dImpl periodic(3, 3, knotsOf({0, 1, 2, 3, 4, 5}),
                               pointsOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, -1, 0}}), true);
  EXPECT_EQ(periodic.knotRangeStart(), periodic.knotAt(0));
  EXPECT_EQ(periodic.knotRangeEnd(), periodic.knotAt(periodic.numKnots() - 1));
}

TEST(QxGeSplineEnt3dImpl, LinearControlPolygon)
{
  const struct {
    QxGePoint3dArray points;
    bool linear;
  } cases[] = {
      {pointsOf({{0, 0, 0}, {2, 2, 2}}), true},
      {pointsOf({{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}), true},
      {pointsOf({{0, 0, 0}, {1, 1e-3, 0}, {3, 3, 0}}), false},
      // Collinear, but the polygon closes on itself.
      {pointsOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), false},
      {pointsOf({{1, 1, 1}, {1, 1, 1}}), false},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.points.length());
    std::vector<double> k(static_cast<std::size_t>(n), 0.0);
    k.insert(k.end(), static_cast<std::size_t>(n), 1.0);
    const QxGeNurbCurve3dImpl curve(3, n - 1, QxGeKnotVector(2 * n, k.data(), 1e-9), c.points, false);
    QxGeLine3d line;
    EXPECT_EQ(curve.isLinear(line), c.linear) << n;
    if (c.linear) {
      EXPECT_EQ(line.pointOnLine(), c.points[0]);
    }
  }
}

} // namespace
