// Circular arcs in the plane.
#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"

#include "tests/geometry/QxGeArc2dTestSupport.h"
#include "QxGeTestCurves2d.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The arc's points at the ends and in the middle of its interval.
void expectSameArc(const QxGeCircArc2d& arc, const QxGePoint2d& center, double radius, const QxGePoint2d& start,
                   const QxGePoint2d& middle, const QxGePoint2d& end)
{
  expectNear(arc.center(), center);
  EXPECT_NEAR(arc.radius(), radius, 1e-12);
  expectNear(arc.startPoint(), start);
  expectNear(arc.endPoint(), end);
  QxGeInterval interval;
  arc.getInterval(interval);
  expectNear(arc.evalPoint(0.5 * (interval.lowerBound() + interval.upperBound())), middle);
}

} // namespace

// ---------------------------------------------------------------------------
// Setting.

TEST(QxGeCircArc2d, DefaultAndKinds)
{
  const QxGeCircArc2d arc;
  EXPECT_EQ(arc.type(), kCircArc2d);
  EXPECT_TRUE(arc.isKindOf(kCurve2d));
  EXPECT_FALSE(arc.isKindOf(kEllipArc2d));
  EXPECT_EQ(arc.radius(), 1.0);
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_TRUE(arc.isClosed());
  // The centre-and-radius constructor keeps a negative radius as it is.
  const QxGeCircArc2dImpl kept({1.0, 1.0}, -2.0);
  EXPECT_EQ(kept.majorRadius(), -2.0);
  expectNear(kept.majorAxis(), {1.0, 0.0});
}

TEST(QxGeCircArc2d, FromBulge)
{
  const double h = std::sqrt(0.5);
  struct Case {
    QxGePoint2d from, to;
    double bulge;
    bool flag;
    QxGePoint2d center;
    double radius;
    QxGePoint2d middle;
    bool clockwise;
    double sweep;
  };
  const Case cases[] = {
      {{1.0, 0.0}, {-1.0, 0.0}, 1.0, false, {0.0, 0.0}, 1.0, {0.0, 1.0}, false, kPi},
      {{1.0, 0.0}, {-1.0, 0.0}, -1.0, false, {0.0, 0.0}, 1.0, {0.0, -1.0}, true, kPi},
      // A quarter turn: bulge tan(pi / 8).
      {{1.0, 0.0}, {0.0, 1.0}, std::tan(kPi / 8.0), false, {0.0, 0.0}, 1.0, {h, h}, false, kPi / 2.0},
      // The flag: a height of 0.5 over a half chord of 1.
      {{1.0, 0.0}, {-1.0, 0.0}, 0.5, true, {0.0, -0.75}, 1.25, {0.0, 0.5}, false, 4.0 * std::atan(0.5)},
  };
  for (const Case& c : cases) {
    const QxGeCircArc2d arc(c.from, c.to, c.bulge, c.flag);
    expectSameArc(arc, c.center, c.radius, c.from, c.middle, c.to);
    EXPECT_EQ(arc.isClockWise(), c.clockwise);
    EXPECT_EQ(arc.startAng(), 0.0);
    EXPECT_NEAR(arc.endAng(), c.sweep, 1e-12);
  }
}

TEST(QxGeCircArc2d, BulgeFailuresAreReportedAndLeaveTheArc)
{
  {
    QxGeErrorRecorder recorder;
    QxGeCircArc2d arc({2.0, 2.0}, 3.0, 0.0, 1.0);
    const QxGeCircArc2d before = arc;
    arc.set({1.0, 0.0}, {1.0, 0.0}, 1.0, false);
    arc.set({1.0, 0.0}, {-1.0, 0.0}, 1e-11, false);
    ASSERT_EQ(recorder.codes().size(), 2u);
    EXPECT_EQ(recorder.codes()[0], eInvalidInput);
    EXPECT_EQ(recorder.codes()[1], eInvalidInput);
    EXPECT_TRUE(arc.isEqualTo(before));
  }
  EXPECT_THROW(QxGeCircArc2d({1.0, 0.0}, {1.0, 0.0}, 1.0), QxError);
}

TEST(QxGeCircArc2d, ThroughThreePoints)
{
  const double h = std::sqrt(0.5);
  struct Case {
    QxGePoint2d p1, p2, p3;
    QxGePoint2d center;
    double radius;
    QxGePoint2d middle;
    bool clockwise;
    bool throughP2;
  };
  const Case cases[] = {
      {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, 0.0}, 1.0, {0.0, 1.0}, false, true},
      {{-1.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}, 1.0, {0.0, 1.0}, true, true},
      // More than half a turn, through a point past the far side.
      {{1.0, 0.0}, {-1.0, 0.0}, {0.0, -1.0}, {0.0, 0.0}, 1.0, {-h, h}, false, true},
      // Collinear: the counter-clockwise half circle from p1 to p3.
      {{0.0, 0.0}, {1.0, 0.0}, {4.0, 0.0}, {2.0, 0.0}, 2.0, {2.0, -2.0}, false, false},
      // p1 equal to p3: the half circle from p1 to p2.
      {{0.0, 0.0}, {2.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}, 1.0, {1.0, -1.0}, false, true},
      // Three equal points: the unit circle.
      {{3.0, 3.0}, {3.0, 3.0}, {3.0, 3.0}, {0.0, 0.0}, 1.0, {-1.0, 0.0}, false, false},
  };
  for (const Case& c : cases) {
    const QxGeCircArc2d arc(c.p1, c.p2, c.p3);
    const bool unit = c.p1.isEqualTo(c.p2) && c.p1.isEqualTo(c.p3);
    const QxGePoint2d start = unit ? QxGePoint2d{1.0, 0.0} : c.p1;
    const QxGePoint2d end = unit ? QxGePoint2d{1.0, 0.0} : (c.p1.isEqualTo(c.p3) ? c.p2 : c.p3);
    expectSameArc(arc, c.center, c.radius, start, c.middle, end);
    EXPECT_EQ(arc.isClockWise(), c.clockwise);
    EXPECT_EQ(arc.isOn(c.p2), c.throughP2);
  }
  int status = -1;
  QxGeCircArc2dImpl arc;
  arc.setThreePointsStatus({0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, status);
  EXPECT_EQ(status, 8);
  EXPECT_TRUE(arc.isEqualTo(QxGeCircArc2dImpl()));
  arc.setThreePointsStatus({1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, status);
  EXPECT_EQ(status, 0);
}

TEST(QxGeCircArc2d, SetFromPartsAndRadius)
{
  QxGeCircArc2d arc({1.0, 2.0}, -2.0, 0.0, kPi / 2.0, {0.0, 3.0}, false);
  expectNear(arc.refVec(), {0.0, -1.0});
  EXPECT_EQ(arc.radius(), 2.0);
  EXPECT_FALSE(arc.isClockWise());
  expectNear(arc.startPoint(), {1.0, 0.0});
  arc.set({1.0, 2.0}, 1.0, 3.0, 1.0, {1.0, 0.0}, true);
  EXPECT_TRUE(arc.isClockWise());
  EXPECT_DOUBLE_EQ(arc.endAng(), 1.0 + kTwoPi);
  arc.set({0.0, 0.0}, -3.0);
  expectNear(arc.refVec(), {-1.0, 0.0});
  EXPECT_EQ(arc.radius(), 3.0);
  EXPECT_TRUE(arc.isClosed());

  QxGeCircArc2d unit;
  unit.setRadius(-3.0);
  EXPECT_EQ(unit.radius(), 3.0);
  expectNear(unit.refVec(), {-1.0, 0.0});
  expectNear(unit.circImpl().minorAxis(), {0.0, -1.0});
}

TEST(QxGeCircArc2d, AnglesFromTheXAxis)
{
  struct Case {
    QxGeVector2d ref;
    bool clockwise;
    double start, end, fromX, endFromX;
  };
  const Case cases[] = {
      {{0.0, 1.0}, false, 0.0, kPi / 2.0, kPi / 2.0, kPi},
      {{0.0, 1.0}, true, 0.0, kPi / 2.0, 1.5 * kPi, 2.0 * kPi},
      {{1.0, 0.0}, false, 5.0, 8.0, 5.0, 8.0},       // not reduced at the end
      {{-1.0, 0.0}, false, 1.5 * kPi, 2.0 * kPi, 0.5 * kPi, kPi},
  };
  for (const Case& c : cases) {
    const QxGeCircArc2d arc({0.0, 0.0}, 1.0, c.start, c.end, c.ref, c.clockwise);
    EXPECT_NEAR(arc.startAngFromX(), c.fromX, 1e-12);
    EXPECT_NEAR(arc.endAngFromX(), c.endFromX, 1e-12);
  }
}

TEST(QxGeCircArc2d, FlipToComplement)
{
  QxGeCircArc2d arc({1.0, 1.0}, 2.0, 0.0, kPi / 2.0);
  const QxGeCircArc2d before = arc;
  arc.circImpl().flipToComplement();
  EXPECT_TRUE(arc.isClockWise());
  expectNear(arc.startPoint(), before.startPoint());
  expectNear(arc.endPoint(), before.endPoint());
  EXPECT_NEAR(arc.length(), 2.0 * 1.5 * kPi, 1e-12);
  // The middle of the rest of the circle: opposite the old middle.
  QxGeInterval interval;
  arc.getInterval(interval);
  const QxGePoint2d middle = arc.evalPoint(0.5 * (interval.lowerBound() + interval.upperBound()));
  expectNear(middle, polarPoint({1.0, 1.0}, 2.0, 1.25 * kPi), 1e-12);
}

TEST(QxGeCircArc2d, MissingOperationsAreReported)
{
  QxGeCircArc2d circle;
  QxGeEllipArc2d ellipse;
  const QxGeCircArc2d other({5.0, 0.0}, 1.0, 0.0, 1.0);
  QxGeCurve2dSharedArray offsets;
  QxGeCurve2dPtrArray pieces;
  QxGeIntArray owned;
  QxGeEntity2d* entity = nullptr;
  for (QxGeCurve2d* arc : std::initializer_list<QxGeCurve2d*>{&circle, &ellipse}) {
    qxGeExpectNotImplemented(
        {
            {u"QxGeCurve2dImpl::distanceTo", [&] { arc->distanceTo(other); }},
            {u"QxGeCurve2dImpl::getTrimmedOffset", [&] { arc->getTrimmedOffset(1.0, offsets, 0); }},
            {u"QxGeCurve2dImpl::explode", [&] { arc->explode(pieces, owned); }},
            {u"QxGeCurve2dImpl::isDegenerate", [&] { arc->isDegenerate(entity); }},
        },
        qxGeEntityKindName(arc->type()));
  }
  qxGeExpectNotImplemented({{u"QxGeCircArc2dImpl::set", [&] { circle.circImpl().set(); }}},
                           qxGeEntityKindName(kCircArc2d));
}

// ---------------------------------------------------------------------------
// Measures and closest points.

TEST(QxGeCircArc2d, LengthsAndParamAtLength)
{
  const QxGeCircArc2d arc({0.0, 0.0}, 2.0, 0.5, 2.0);
  EXPECT_NEAR(arc.length(), 3.0, 1e-12);
  EXPECT_NEAR(arc.length(1.0, 2.0), 2.0, 1e-12);
  EXPECT_NEAR(arc.length(2.0, 1.0), -2.0, 1e-12);
  EXPECT_NEAR(arc.paramAtLength(1.0, 1.0), 1.5, 1e-12);
  EXPECT_NEAR(arc.paramAtLength(1.0, 1.0, false), 0.5, 1e-12);

  QxGeErrorRecorder recorder;
  const QxGeCircArc2d point({0.0, 0.0}, 0.0, 0.0, 1.0);
  EXPECT_EQ(point.paramAtLength(0.25, 1.0), 0.25);
  ASSERT_EQ(recorder.codes().size(), 1u);
  EXPECT_EQ(recorder.codes()[0], eDegenerateGeometry);
  int kind = -1;
  EXPECT_TRUE(point.isDegenerate(kind));
  EXPECT_EQ(kind, kPosition2d);
}

TEST(QxGeCircArc2d, ClosestPointIsTheClampedAngle)
{
  const QxGeCircArc2d arc({0.0, 0.0}, 1.0, 0.0, kPi / 2.0);
  const double h = std::sqrt(0.5);
  expectNear(arc.closestPointTo({2.0, 2.0}), {h, h});
  expectNear(arc.closestPointTo({-2.0, 0.1}), {0.0, 1.0});
  expectNear(arc.closestPointTo({0.5, -3.0}), {1.0, 0.0});
  EXPECT_NEAR(arc.distanceTo({2.0, 2.0}), 2.0 * std::sqrt(2.0) - 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Tangents and crossings.

TEST(QxGeCircArc2d, TangentsAtPointsOfTheCircle)
{
  // A quarter arc: the full circle is tested.
  const QxGeCircArc2dImpl arc = QxGeCircArc2d({1.0, 1.0}, 2.0, 0.0, kPi / 2.0).circImpl();
  struct Case {
    QxGePoint2d point;
    bool found;
    int status;
  };
  const Case cases[] = {
      {{1.0, -1.0}, true, 10}, // outside the arc's angles, on the circle
      {{3.0, 1.0}, true, 10},
      {{3.0 + 2e-10, 1.0}, false, 9},
      {{1.0, 0.0}, false, 11},
  };
  for (const Case& c : cases) {
    QxGeLine2d line;
    int status = -1;
    EXPECT_EQ(arc.tangent(c.point, line, qxGeDefaultTol, status), c.found);
    EXPECT_EQ(status, c.status);
    if (c.found) {
      EXPECT_TRUE(line.isOn(c.point));
      EXPECT_NEAR(line.direction().dotProduct(c.point - arc.center()), 0.0, 1e-12);
    }
  }
  QxGeLine2d line;
  EXPECT_FALSE(QxGeCircArc2d({1.0, 1.0}, 2.0, 0.0, 1.0).tangent({3.0 + 2e-10, 1.0}, line));
}

TEST(QxGeCircArc2d, IntersectWithArcs)
{
  struct Case {
    QxGePoint2d center2;
    double radius2, from, to;
    int count;
  };
  const Case cases[] = {
      {{1.0, 0.0}, 1.0, 0.0, kTwoPi, 2},
      {{1.0, 0.0}, 1.0, 0.0, kPi, 1},     // only the upper crossing is on the second arc
      {{2.0, 0.0}, 1.0, 0.0, kTwoPi, 1},  // touching
      {{3.0, 0.0}, 1.0, 0.0, kTwoPi, 0},  // apart
      {{0.0, 0.0}, 1.0, 0.0, kTwoPi, 0},  // the same circle
  };
  const QxGeCircArc2d first({0.0, 0.0}, 1.0, 0.0, kTwoPi);
  for (const Case& c : cases) {
    const QxGeCircArc2d second(c.center2, c.radius2, c.from, c.to);
    int count = -1;
    QxGePoint2d p1;
    QxGePoint2d p2;
    EXPECT_EQ(first.intersectWith(second, count, p1, p2), c.count > 0);
    ASSERT_EQ(count, c.count) << c.center2.x << " " << c.to;
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(first.isOn(i == 0 ? p1 : p2));
      EXPECT_TRUE(second.isOn(i == 0 ? p1 : p2));
    }
  }
}

TEST(QxGeCircArc2d, IntersectWithLines)
{
  const QxGeCircArc2d upper({0.0, 0.0}, 1.0, 0.0, kPi);
  int count = -1;
  QxGePoint2d p1;
  QxGePoint2d p2;
  EXPECT_TRUE(upper.intersectWith(QxGeLine2d(QxGePoint2d{0.0, -5.0}, QxGeVector2d{0.0, 1.0}), count, p1, p2));
  ASSERT_EQ(count, 1);
  expectNear(p1, {0.0, 1.0});
  EXPECT_TRUE(upper.intersectWith(QxGeLine2d(QxGePoint2d{-5.0, 1.0}, QxGeVector2d{1.0, 0.0}), count, p1, p2));
  ASSERT_EQ(count, 1); // touching
  expectNear(p1, {0.0, 1.0});
  EXPECT_TRUE(upper.intersectWith(QxGeLineSeg2d(QxGePoint2d{0.0, 0.5}, QxGePoint2d{3.0, 0.5}), count, p1, p2));
  ASSERT_EQ(count, 1);
  expectNear(p1, {std::sqrt(0.75), 0.5});
  EXPECT_TRUE(upper.intersectWith(QxGeLine2d(QxGePoint2d{-5.0, 0.5}, QxGeVector2d{1.0, 0.0}), count, p1, p2));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(upper.intersectWith(QxGeLineSeg2d(QxGePoint2d{-0.5, 0.5}, QxGePoint2d{0.5, 0.5}), count, p1, p2));
  EXPECT_EQ(count, 0);
}

// ---------------------------------------------------------------------------
// Fillets.

TEST(QxGeCircArc2d, FilletBetweenPerpendicularLines)
{
  const QxGeLine2d xAxis(QxGePoint2d{0.0, 0.0}, QxGeVector2d{1.0, 0.0});
  const QxGeLine2d yAxis(QxGePoint2d{0.0, 0.0}, QxGeVector2d{0.0, 1.0});
  for (double radius : {0.5, -0.5}) {
    QxGeCircArc2dImpl fillet;
    double param1 = 3.0;
    double param2 = 2.0;
    bool success = false;
    fillet.setTangentToCurves(xAxis, yAxis, radius, param1, param2, success);
    ASSERT_TRUE(success);
    expectNear(fillet.center(), {0.5, 0.5});
    EXPECT_EQ(fillet.majorRadius(), 0.5);
    EXPECT_FALSE(fillet.isClockWise());
    expectNear(fillet.pointAt(fillet.startAngle()), {0.5, 0.0});
    expectNear(fillet.pointAt(fillet.endAngle()), {0.0, 0.5});
    EXPECT_NEAR(param1, 0.5, 1e-12);
    EXPECT_NEAR(param2, 0.5, 1e-12);
  }
  // Parallel lines have no fillet.
  QxGeCircArc2dImpl fillet;
  double param1 = 1.0;
  double param2 = 1.0;
  bool success = true;
  fillet.setTangentToCurves(xAxis, QxGeLine2d(QxGePoint2d{0.0, 1.0}, QxGeVector2d{1.0, 0.0}), 0.5, param1, param2,
                            success);
  EXPECT_FALSE(success);
  EXPECT_TRUE(fillet.isEqualTo(QxGeCircArc2dImpl()));
}

TEST(QxGeCircArc2d, FilletBetweenACircleAndALine)
{
  // Circles of radius 2 and the x axis, the hints pointing right: a
  // negative radius gives the fillet outside the circle, a positive one
  // the fillet inside it.
  struct Case {
    QxGePoint2d circleCenter;
    double radius;
    QxGePoint2d expectedCenter;
  };
  const Case cases[] = {
      {{0.0, 3.0}, -1.0, {std::sqrt(5.0), 1.0}}, // 3 from the circle's centre, 1 above the axis
      {{0.0, 1.0}, 0.5, {std::sqrt(2.0), 0.5}},  // 1.5 from the circle's centre, 0.5 above the axis
      // The line as far from the centre as the fillet radius: the fillet
      // outside, 3 from the centre.
      {{0.0, 1.0}, 1.0, {3.0, 1.0}},
  };
  const QxGeLine2d xAxis(QxGePoint2d{0.0, 0.0}, QxGeVector2d{1.0, 0.0});
  for (const Case& c : cases) {
    const QxGeCircArc2d circle(c.circleCenter, 2.0, 0.0, kTwoPi);
    const double size = std::fabs(c.radius);
    for (bool circleFirst : {true, false}) {
      QxGeCircArc2dImpl fillet;
      double circleParam = 0.0; // hint: the right of the circle
      double lineParam = 3.0;   // hint: (3, 0)
      bool success = false;
      if (circleFirst)
        fillet.setTangentToCurves(circle, xAxis, c.radius, circleParam, lineParam, success);
      else
        fillet.setTangentToCurves(xAxis, circle, c.radius, lineParam, circleParam, success);
      ASSERT_TRUE(success) << c.radius;
      expectNear(fillet.center(), c.expectedCenter, 1e-9);
      EXPECT_EQ(fillet.majorRadius(), size);
      const QxGePoint2d onCircle = circle.evalPoint(circleParam);
      const QxGePoint2d onLine = xAxis.evalPoint(lineParam);
      EXPECT_NEAR(onCircle.distanceTo(c.expectedCenter), size, 1e-9);
      expectNear(onLine, {c.expectedCenter.x, 0.0}, 1e-9);
      expectNear(fillet.pointAt(fillet.startAngle()), onCircle, 1e-9);
      expectNear(fillet.pointAt(fillet.endAngle()), onLine, 1e-9);
    }
  }
}

TEST(QxGeCircArc2d, FilletInsideTwoCircles)
{
  // Two circles of radius 2 overlapping; the fillet of radius 0.5 sits in
  // the lens, above the axis where the hints point.
  const QxGeCircArc2d left({0.0, 0.0}, 2.0, 0.0, kTwoPi);
  const QxGeCircArc2d right({2.0, 0.0}, 2.0, 0.0, kTwoPi);
  QxGeCircArc2dImpl fillet;
  double param1 = kPi / 2.0;
  double param2 = kPi / 2.0;
  bool success = false;
  fillet.setTangentToCurves(left, right, 0.5, param1, param2, success);
  ASSERT_TRUE(success);
  const QxGePoint2d c{1.0, std::sqrt(1.5 * 1.5 - 1.0)};
  expectNear(fillet.center(), c, 1e-12);
  EXPECT_EQ(fillet.majorRadius(), 0.5);
  const QxGePoint2d touch1 = left.evalPoint(param1);
  const QxGePoint2d touch2 = right.evalPoint(param2);
  EXPECT_NEAR(touch1.distanceTo(c), 0.5, 1e-12);
  EXPECT_NEAR(touch2.distanceTo(c), 0.5, 1e-12);
  expectNear(fillet.pointAt(fillet.startAngle()), touch1, 1e-12);
  expectNear(fillet.pointAt(fillet.endAngle()), touch2, 1e-12);
  EXPECT_GT(fillet.endAngle(), 0.0);
  EXPECT_LT(fillet.endAngle(), kTwoPi);
}

TEST(QxGeCircArc2d, FilletWithAnEllipseFails)
{
  const QxGeEllipArc2d ellipse({0.0, 3.0}, {1.0, 0.0}, {0.0, 1.0}, 2.0, 1.0);
  const QxGeLine2d xAxis(QxGePoint2d{0.0, 0.0}, QxGeVector2d{1.0, 0.0});
  QxGeCircArc2dImpl fillet;
  double param1 = 0.25;
  double param2 = 0.75;
  bool success = true;
  fillet.setTangentToCurves(ellipse, xAxis, 1.0, param1, param2, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(param1, 0.25);
  EXPECT_EQ(param2, 0.75);
  EXPECT_TRUE(fillet.isEqualTo(QxGeCircArc2dImpl()));
}

// ---------------------------------------------------------------------------
// Handles and copies.

TEST(QxGeCircArc2d, AssignmentAndViewInSpace)
{
  QxGeCircArc2d target;
  const QxGeCircArc2d source({1.0, 2.0}, 3.0, 0.5, 1.5, {0.0, 1.0}, true);
  const QxGeCircArc2dImpl* before = &target.circImpl();
  target = source;
  EXPECT_EQ(&target.circImpl(), before);
  EXPECT_TRUE(target.isEqualTo(source));
  const std::unique_ptr<QxGeCurve3dImpl> spatial(source.curveImpl()->asCurve3d());
  ASSERT_EQ(spatial->type(), kCircArc3d);
  const auto& circle = static_cast<const QxGeCircArc3dImpl&>(*spatial);
  const QxGePoint2d flat = source.evalPoint(1.0);
  expectNear(circle.pointAt(1.0), {flat.x, flat.y, 0.0});
}
