#include "geometry/QxGeSplineEnt2dImpl.h"

#include "QxGeNurbsTestSupport.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbstest;

// A 2D spline whose control points are its vertices, parametrised 0 .. n-1.
class PolygonSpline : public QxGeSplineEnt2dImpl {
public:
  explicit PolygonSpline(std::vector<QxGePoint2d> points) : points_(std::move(points))
  {
    interval_.set(0.0, static_cast<double>(points_.size()) - 1);
  }
  int degree() const override { return 1; }
  int numControlPoints() const override { return static_cast<int>(points_.size()); }
  QxGePoint2d controlPointAt(int index) const override { return points_.at(static_cast<std::size_t>(index)); }
  QxGePoint2d evalPoint(double param) const override
  {
    const auto i = static_cast<std::size_t>(param >= 1.0 ? points_.size() - 2 : 0);
    const double f = param - static_cast<double>(i);
    const QxGePoint2d& a = points_[i];
    const QxGePoint2d& b = points_[i + 1];
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
  }
  bool isClosed(const QxGeTolerance& tol) const override { return startPoint().isEqualTo(endPoint(), tol); }
  void appendSamplePoints(double, double, double, QxGePoint2dArray&, QxGeDoubleArray*) const override {}
  // The base's own knot tolerance and interval, before this class set it.
  static PolygonSpline fresh() { return PolygonSpline(); }

private:
  PolygonSpline() = default;

public:

private:
  std::vector<QxGePoint2d> points_;
};

TEST(QxGeSplineEnt2dImpl, FreshBaseAndKnots)
{
  const PolygonSpline spline = PolygonSpline::fresh();
  const QxGeSplineEnt2dImpl& base = spline;
  EXPECT_EQ(base.type(), kSplineEnt2d);
  EXPECT_TRUE(base.isKindOf(kCurve2d));
  EXPECT_EQ(base.knots().tolerance(), 1e-9);
  QxGeInterval interval;
  base.getInterval(interval);
  EXPECT_FALSE(interval.isBoundedBelow());
  EXPECT_EQ(interval.tolerance(), 1e-12);
  EXPECT_EQ(base.startParam(), 0);
  double period = 3;
  EXPECT_FALSE(base.isPeriodic(period));
  EXPECT_EQ(period, 3);
  EXPECT_EQ(codeOf([&] { base.knotAt(0); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { base.isRational(); }), eNotImplementedYet);
  EXPECT_EQ(codeOf([&] { base.copy(); }), eNotImplementedYet);
}

TEST(QxGeSplineEnt2dImpl, LinearControlPolygon)
{
  const struct {
    std::vector<QxGePoint2d> points;
    bool linear;
  } cases[] = {
      {{{0, 0}, {1, 1}, {3, 3}}, true},
      {{{0, 0}, {1, 1.001}, {3, 3}}, false},
      // All on one line, but the curve ends where it starts.
      {{{0, 0}, {2, 0}, {0, 0}}, false},
      {{{0, 0}}, false},
  };
  for (const auto& c : cases) {
    const PolygonSpline spline(c.points);
    QxGeLine2dImpl line;
    EXPECT_EQ(spline.isLinear(line), c.linear) << c.points.size();
    if (c.linear) {
      EXPECT_TRUE(line.isOn(c.points.back()));
    }
  }
}

} // namespace
