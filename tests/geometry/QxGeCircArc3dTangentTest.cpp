// Fillet arcs tangent to two curves: lines, circles, and the pairs that
// have none.
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The fillet touches a curve at `point` when the point is on both and the
// radius to it is normal to the curve there.
void expectTouches(const QxGeCircArc3d& fillet, const QxGeCurve3d& curve, double param, const QxGePoint3d& point)
{
  expectNear(curve.evalPoint(param), point, 1e-9);
  EXPECT_NEAR(fillet.center().distanceTo(point), fillet.radius(), 1e-9);
  QxGePoint3d onCurve;
  QxGeVector3d tangent[1];
  curve.evaluate(param, 1, onCurve, tangent);
  EXPECT_NEAR((point - fillet.center()).dotProduct(tangent[0]), 0.0, 1e-9);
}

TEST(QxGeCircArc3dTangent, BetweenTwoLines)
{
  const QxGeLine3d xAxis(qxGeOrigin, qxGeXAxis);
  const QxGeLine3d yAxis(qxGeOrigin, qxGeYAxis);
  QxGeCircArc3d fillet;
  double param1 = 5.0;
  double param2 = 5.0;
  bool success = false;
  fillet.circImpl().setTangentToCurves(xAxis, yAxis, 1.0, param1, param2, success);
  ASSERT_TRUE(success);
  expectNear(fillet.center(), {1, 1, 0});
  expectNear(fillet.normal(), {0, 0, 1});
  expectNear(fillet.startPoint(), {1, 0, 0});
  expectNear(fillet.endPoint(), {0, 1, 0});
  expectNear(fillet.evalPoint(fillet.circImpl().startAngle() + kPi / 2), {2, 1, 0});
  expectNear(fillet.evalPoint(fillet.circImpl().startAngle() + kPi), {1, 2, 0});
  EXPECT_NEAR(fillet.endAng() - fillet.startAng(), 1.5 * kPi, 1e-12);
  EXPECT_NEAR(param1, 1.0, 1e-12);
  EXPECT_NEAR(param2, 1.0, 1e-12);

  // The lines the other way round: the normal turns, the sweep stays.
  param1 = param2 = 5.0;
  fillet.circImpl().setTangentToCurves(yAxis, xAxis, 1.0, param1, param2, success);
  ASSERT_TRUE(success);
  expectNear(fillet.normal(), {0, 0, -1});
  expectNear(fillet.startPoint(), {0, 1, 0});
  expectNear(fillet.evalPoint(fillet.circImpl().startAngle() + kPi / 2), {1, 2, 0});
  expectNear(fillet.evalPoint(fillet.circImpl().startAngle() + kPi), {2, 1, 0});
  expectNear(fillet.endPoint(), {1, 0, 0});
  EXPECT_NEAR(fillet.endAng() - fillet.startAng(), 1.5 * kPi, 1e-12);
}

TEST(QxGeCircArc3dTangent, NoFillet)
{
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 5.0);
  const QxGeLine3d xAxis(qxGeOrigin, qxGeXAxis);
  const QxGeLine3d parallel({0, 2, 0}, qxGeXAxis);
  const QxGeLine3d crossingPlane(qxGeOrigin, QxGeVector3d{1, 0, 1});
  const QxGeCircArc3d tilted({20, 0, 0}, qxGeXAxis, 5.0);
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 3.0, 1.0);
  const struct {
    const QxGeCurve3d* curve1;
    const QxGeCurve3d* curve2;
  } cases[] = {
      {&xAxis, &parallel},
      {&circle, &crossingPlane},
      {&crossingPlane, &circle},
      {&circle, &tilted},      // not in one plane
      {&ellipse, &xAxis},      // not a circle or a line
      {&xAxis, &ellipse},
  };
  for (const auto& c : cases) {
    QxGeCircArc3d fillet({1, 2, 3}, qxGeZAxis, 7.0);
    const QxGeCircArc3d before = fillet;
    double param1 = 0.25;
    double param2 = 0.5;
    bool success = true;
    fillet.circImpl().setTangentToCurves(*c.curve1, *c.curve2, 1.0, param1, param2, success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(fillet.isEqualTo(before));
    EXPECT_EQ(param1, 0.25);
    EXPECT_EQ(param2, 0.5);
  }
}

TEST(QxGeCircArc3dTangent, InsideTwoCircles)
{
  // Radius 10, centres 15 apart, fillet radius 2: its centre lies 8 from
  // both, inside the lens, on the side of the hints.
  const QxGeCircArc3d circle1(qxGeOrigin, qxGeZAxis, 10.0);
  const QxGeCircArc3d circle2({15, 0, 0}, qxGeZAxis, 10.0);
  const double h = std::sqrt(64.0 - 7.5 * 7.5);
  const struct {
    double hint1, hint2, radius, centerY;
  } cases[] = {
      {0.3, 2.8, 2.0, h},
      {-0.3, -2.8, 2.0, -h},
      {0.3, 2.8, -2.0, h},  // a negative radius keeps its sign in the offsets
  };
  for (const auto& c : cases) {
    QxGeCircArc3d fillet;
    double param1 = c.hint1;
    double param2 = c.hint2;
    bool success = false;
    fillet.circImpl().setTangentToCurves(circle1, circle2, c.radius, param1, param2, success);
    ASSERT_TRUE(success);
    expectNear(fillet.center(), {7.5, c.centerY, 0}, 1e-12);
    EXPECT_EQ(fillet.radius(), 2.0);
    expectTouches(fillet, circle1, param1, fillet.startPoint());
    expectTouches(fillet, circle2, param2, fillet.endPoint());
  }
}

TEST(QxGeCircArc3dTangent, InsideCirclesNotMuchLargerThanTheFillet)
{
  // Radius 10, fillet radius 6: the fillet centre lies 4 from each circle's
  // centre, nearer than the fillet radius. The tangency still lies on the
  // ray from each centre through the fillet centre.
  const QxGeCircArc3d circle1(qxGeOrigin, qxGeZAxis, 10.0);
  const QxGeCircArc3d circle2({6, 0, 0}, qxGeZAxis, qxGeXAxis, 10.0, 0.0, kPi);
  QxGeCircArc3d fillet;
  double param1 = 1.0;
  double param2 = 2.0;
  bool success = false;
  fillet.circImpl().setTangentToCurves(circle1, circle2, 6.0, param1, param2, success);
  ASSERT_TRUE(success);
  expectNear(fillet.center(), {3, std::sqrt(7.0), 0}, 1e-12);
  expectTouches(fillet, circle1, param1, fillet.startPoint());
  expectTouches(fillet, circle2, param2, fillet.endPoint());
  EXPECT_NEAR(fillet.startPoint().distanceTo(qxGeOrigin), 10.0, 1e-12);
  EXPECT_GT(fillet.startPoint().y, 0.0);
}

TEST(QxGeCircArc3dTangent, CircleAndLine)
{
  // A chord 3 from the centre of a circle of radius 5: the fillet of 1
  // lies inside the circle, on the line's hint side.
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 5.0);
  const QxGeLine3d chord({0, -3, 0}, qxGeXAxis);
  const double x = std::sqrt(12.0);
  QxGeCircArc3d fillet;
  double param1 = 0.0;
  double param2 = 4.0;
  bool success = false;
  fillet.circImpl().setTangentToCurves(circle, chord, 1.0, param1, param2, success);
  ASSERT_TRUE(success);
  expectNear(fillet.center(), {x, -2, 0});
  expectTouches(fillet, circle, param1, fillet.startPoint());
  expectTouches(fillet, chord, param2, fillet.endPoint());
  EXPECT_NEAR(param2, x, 1e-12);

  // The same curves the other way round: the parameters follow the curves.
  double lineParam = -4.0;
  double circleParam = 0.0;
  fillet.circImpl().setTangentToCurves(chord, circle, 1.0, lineParam, circleParam, success);
  ASSERT_TRUE(success);
  expectNear(fillet.center(), {-x, -2, 0});
  EXPECT_NEAR(lineParam, -x, 1e-12);
  expectTouches(fillet, circle, circleParam, fillet.startPoint());
  expectTouches(fillet, chord, lineParam, fillet.endPoint());
}

TEST(QxGeCircArc3dTangent, OutsideACircleFarFromTheLine)
{
  // A fillet of 5 between a unit circle and a line 3 away touches the
  // circle from outside; it starts where it touches.
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeLineSeg3d line(QxGePoint3d{-10, -3, 0}, QxGePoint3d{10, -3, 0});
  QxGeCircArc3d fillet;
  double param1 = 0.0;
  double param2 = 0.8;
  bool success = false;
  fillet.circImpl().setTangentToCurves(circle, line, 5.0, param1, param2, success);
  ASSERT_TRUE(success);
  expectNear(fillet.center(), {std::sqrt(32.0), 2, 0});
  EXPECT_NEAR(fillet.startPoint().distanceTo(qxGeOrigin), 1.0, 1e-12);
  expectTouches(fillet, circle, param1, fillet.startPoint());
  expectTouches(fillet, line, param2, fillet.endPoint());
}

} // namespace
