#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeCurveCurveInt3d.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePolyline3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using CurvePtr = std::unique_ptr<QxGeCurve3d>;

const QxGeVector3d kZ(0.0, 0.0, 1.0);
const QxGeVector3d kNoNormal(0.0, 0.0, 0.0);

CurvePtr segment(double x0, double y0, double x1, double y1)
{
  return std::make_unique<QxGeLineSeg3d>(QxGePoint3d(x0, y0, 0.0), QxGePoint3d(x1, y1, 0.0));
}

CurvePtr circle(double cx, double cy, double r)
{
  return std::make_unique<QxGeCircArc3d>(QxGePoint3d(cx, cy, 0.0), kZ, r);
}

// Every intersection's parameters give the same point on both curves, and
// the points are the expected ones in order along the first curve.
void expectIntersections(const QxGeCurve3d& c1, const QxGeCurve3d& c2, const QxGeCurveCurveInt3d& ints,
                         const std::vector<QxGePoint3d>& expected, double pointTol)
{
  ASSERT_EQ(ints.numIntPoints(), static_cast<int>(expected.size()));
  double previous = -1e300;
  for (int i = 0; i < ints.numIntPoints(); ++i) {
    double p1 = 0.0;
    double p2 = 0.0;
    ints.getIntParams(i, p1, p2);
    EXPECT_GT(p1, previous);
    previous = p1;
    EXPECT_LE(c1.evalPoint(p1).distanceTo(c2.evalPoint(p2)), 1e-10) << i;
    EXPECT_LE(c1.evalPoint(p1).distanceTo(expected[i]), pointTol) << i;
    EXPECT_LE(ints.intPoint(i).distanceTo(expected[i]), pointTol) << i;
  }
  EXPECT_EQ(ints.overlapCount(), 0);
}

struct CrossingCase {
  const char* name;
  std::function<CurvePtr()> first;
  std::function<CurvePtr()> second;
  std::vector<QxGePoint3d> expected;
  double pointTol;
};

TEST(QxGeCurveCurveInt3d, FindsCrossingsTouchesAndMisses)
{
  const double h = std::sqrt(3.0) / 2.0;
  const std::vector<CrossingCase> cases = {
      {"segments crossing", [] { return segment(0, 0, 2, 2); }, [] { return segment(0, 2, 2, 0); },
       {QxGePoint3d(1, 1, 0)}, 1e-12},
      {"segments meeting at ends", [] { return segment(0, 0, 1, 0); }, [] { return segment(1, 0, 1, 5); },
       {QxGePoint3d(1, 0, 0)}, 1e-12},
      {"unbounded lines",
       [] { return std::make_unique<QxGeLine3d>(QxGePoint3d(0, 0, 0), QxGeVector3d(1, 0, 0)); },
       [] { return std::make_unique<QxGeLine3d>(QxGePoint3d(3, -4, 0), QxGeVector3d(0, 2, 0)); },
       {QxGePoint3d(3, 0, 0)}, 1e-10},
      {"segment through circle", [] { return segment(-2, 0, 2, 0); }, [] { return circle(0, 0, 1); },
       {QxGePoint3d(-1, 0, 0), QxGePoint3d(1, 0, 0)}, 1e-10},
      {"line through circle",
       [] { return std::make_unique<QxGeLine3d>(QxGePoint3d(0, 0.6, 0), QxGeVector3d(1, 0, 0)); },
       [] { return circle(0, 0, 1); }, {QxGePoint3d(-0.8, 0.6, 0), QxGePoint3d(0.8, 0.6, 0)}, 1e-10},
      {"circles crossing", [] { return circle(0, 0, 1); }, [] { return circle(1, 0, 1); },
       {QxGePoint3d(0.5, h, 0), QxGePoint3d(0.5, -h, 0)}, 1e-10},
      {"circle crossing its seam", [] { return circle(0, 0, 1); }, [] { return segment(1, -1, 1, 1); },
       {QxGePoint3d(1, 0, 0)}, 1e-4},
      {"segment tangent to circle", [] { return segment(-2, 1, 2, 1); }, [] { return circle(0, 0, 1); },
       {QxGePoint3d(0, 1, 0)}, 1e-4},
      {"circles touching", [] { return circle(0, 0, 1); }, [] { return circle(3, 0, 2); },
       {QxGePoint3d(1, 0, 0)}, 1e-4},
      {"skew segments", [] { return segment(0, 0, 2, 2); },
       [] { return std::make_unique<QxGeLineSeg3d>(QxGePoint3d(0, 2, 1), QxGePoint3d(2, 0, 1)); }, {}, 0},
      {"circles apart", [] { return circle(0, 0, 1); }, [] { return circle(5, 0, 1); }, {}, 0},
      {"circle inside circle", [] { return circle(0, 0, 3); }, [] { return circle(0.5, 0, 1); }, {}, 0},
      {"segment short of circle", [] { return segment(-3, 0, -1.5, 0); }, [] { return circle(0, 0, 1); }, {},
       0},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CurvePtr first = c.first();
    const CurvePtr second = c.second();
    const QxGeCurveCurveInt3d ints(*first, *second, kNoNormal);
    expectIntersections(*first, *second, ints, c.expected, c.pointTol);
  }
}

TEST(QxGeCurveCurveInt3d, RangesLimitTheSearch)
{
  const CurvePtr line = segment(-2, 0, 2, 0);
  const CurvePtr round = circle(0, 0, 1);
  QxGeInterval lineRange;
  line->getInterval(lineRange);
  const double mid = 0.5 * (lineRange.lowerBound() + lineRange.upperBound());
  // Only the half of the segment on the positive side.
  const QxGeCurveCurveInt3d positive(*line, *round, QxGeInterval(mid, lineRange.upperBound()), QxGeInterval(),
                                     kNoNormal);
  expectIntersections(*line, *round, positive, {QxGePoint3d(1, 0, 0)}, 1e-10);
  // A range on the circle around (-1, 0) only.
  const double atLeft = round->paramOf(QxGePoint3d(-1, 0, 0));
  const QxGeCurveCurveInt3d left(*line, *round, QxGeInterval(), QxGeInterval(atLeft - 0.2, atLeft + 0.2), kNoNormal);
  expectIntersections(*line, *round, left, {QxGePoint3d(-1, 0, 0)}, 1e-10);
  // A range beyond the segment's interval finds nothing.
  const QxGeCurveCurveInt3d beyond(*line, *round, QxGeInterval(lineRange.upperBound() + 1.0,
                                                               lineRange.upperBound() + 2.0),
                                   QxGeInterval(), kNoNormal);
  EXPECT_EQ(beyond.numIntPoints(), 0);
  EXPECT_EQ(beyond.overlapCount(), 0);
}

TEST(QxGeCurveCurveInt3d, ReportsOverlapsInsteadOfPoints)
{
  struct OverlapCase {
    const char* name;
    std::function<CurvePtr()> first;
    std::function<CurvePtr()> second;
    QxGePoint3d from;
    QxGePoint3d to;
  };
  const std::vector<OverlapCase> cases = {
      {"collinear segments", [] { return segment(0, 0, 10, 0); }, [] { return segment(5, 0, 15, 0); },
       QxGePoint3d(5, 0, 0), QxGePoint3d(10, 0, 0)},
      {"opposed collinear segments", [] { return segment(0, 0, 10, 0); }, [] { return segment(12, 0, 3, 0); },
       QxGePoint3d(3, 0, 0), QxGePoint3d(10, 0, 0)},
      {"segment on a line", [] { return segment(1, 1, 4, 4); },
       [] { return std::make_unique<QxGeLine3d>(QxGePoint3d(0, 0, 0), QxGeVector3d(1, 1, 0)); },
       QxGePoint3d(1, 1, 0), QxGePoint3d(4, 4, 0)},
      {"arc on a circle",
       [] {
         return std::make_unique<QxGeCircArc3d>(QxGePoint3d(0, 0, 0), kZ, QxGeVector3d(1, 0, 0), 2.0, 0.5, 2.0);
       },
       [] { return circle(0, 0, 2); }, QxGePoint3d(2 * std::cos(0.5), 2 * std::sin(0.5), 0),
       QxGePoint3d(2 * std::cos(2.0), 2 * std::sin(2.0), 0)},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CurvePtr first = c.first();
    const CurvePtr second = c.second();
    const QxGeCurveCurveInt3d ints(*first, *second, kNoNormal);
    EXPECT_EQ(ints.numIntPoints(), 0);
    ASSERT_EQ(ints.overlapCount(), 1);
    QxGeInterval r1;
    QxGeInterval r2;
    ints.getOverlapRanges(0, r1, r2);
    ASSERT_TRUE(r1.isBounded());
    ASSERT_TRUE(r2.isBounded());
    EXPECT_LE(first->evalPoint(r1.lowerBound()).distanceTo(c.from), 1e-9);
    EXPECT_LE(first->evalPoint(r1.upperBound()).distanceTo(c.to), 1e-9);
    // The same stretch on the second curve, in either direction.
    const QxGePoint3d a = second->evalPoint(r2.lowerBound());
    const QxGePoint3d b = second->evalPoint(r2.upperBound());
    EXPECT_LE(std::min(a.distanceTo(c.from) + b.distanceTo(c.to), a.distanceTo(c.to) + b.distanceTo(c.from)),
              1e-9);
  }
}

TEST(QxGeCurveCurveInt3d, InvalidIndicesLeaveOutputsAlone)
{
  const CurvePtr first = segment(0, 0, 2, 2);
  const CurvePtr second = segment(0, 2, 2, 0);
  const QxGeCurveCurveInt3d ints(*first, *second, kNoNormal);
  double p1 = 7.0;
  double p2 = 8.0;
  ints.getIntParams(1, p1, p2);
  ints.getIntParams(-1, p1, p2);
  EXPECT_EQ(p1, 7.0);
  EXPECT_EQ(p2, 8.0);
  EXPECT_TRUE(ints.intPoint(3).isEqualTo(QxGePoint3d(0, 0, 0)));
  QxGeInterval r1(1.0, 2.0);
  QxGeInterval r2(3.0, 4.0);
  ints.getOverlapRanges(0, r1, r2);
  EXPECT_EQ(r1.lowerBound(), 1.0);
  EXPECT_EQ(r2.upperBound(), 4.0);
}

// A projection that does not keep the curve's parameters: the parameter
// comes from where the line along the direction through the found point
// meets the curve.
TEST(QxGeCurveCurveInt3d, GivesTheParameterOfAProjectedClosestPoint)
{
  const QxGePoint3d corners[] = {QxGePoint3d(0, 0, 0), QxGePoint3d(2, 0, 1), QxGePoint3d(4, 0, 0)};
  const QxGePolyline3d polyline(3, corners);
  QxGePointOnCurve3d onCurve;
  polyline.curveImpl()->getProjClosestPointTo(polyline, QxGePoint3d(1, 1, 5), QxGeVector3d(0, 0, 1), onCurve,
                                              qxGeDefaultTol);
  EXPECT_LE(polyline.evalPoint(onCurve.parameter()).distanceTo(QxGePoint3d(1, 0, 0.5)), 1e-10);
}

} // namespace
