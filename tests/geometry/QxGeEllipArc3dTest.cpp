// Elliptical arcs in space: the public accessors and setters, parameters
// of points, length, principal axes, inside test, joins and extents.
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"

#include <memory>
#include "runtime/core/QxError.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// An ellipse whose axes a shear along x has left conjugate, not
// perpendicular.
QxGeEllipArc3d shearedEllipse(double start, double end)
{
  QxGeEllipArc3d arc({1, 2, 0}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, start, end);
  QxGeMatrix3d shear;
  shear.entry[0][1] = 0.7;
  arc.transformBy(shear);
  return arc;
}

TEST(QxGeEllipArc3d, Construction)
{
  const QxGeEllipArc3d arc({1, 2, 3}, {2, 0, 0}, {0, 0, 3}, -2.0, 1.0, 1.0, 0.5);
  EXPECT_EQ(arc.majorRadius(), 2.0);
  expectNear(arc.majorAxis(), {-1, 0, 0});
  expectNear(arc.minorAxis(), {0, 0, 1});
  EXPECT_EQ(arc.startAng(), 1.0);
  EXPECT_NEAR(arc.endAng(), 0.5 + kTwoPi, 1e-15);
  expectNear(arc.normal(), {0, 1, 0});
  expectNear(arc.startPoint(), {1 - 2 * std::cos(1.0), 2, 3 + std::sin(1.0)});

  const QxGeCircArc3d circle({1, 1, 1}, qxGeZAxis, qxGeXAxis, 3.0, 0.5, 1.5);
  const QxGeEllipArc3d fromCircle(circle);
  EXPECT_EQ(fromCircle.majorRadius(), 3.0);
  EXPECT_EQ(fromCircle.minorRadius(), 3.0);
  for (double t : {0.5, 1.0, 1.5})
    expectNear(fromCircle.evalPoint(t), circle.evalPoint(t));
  QxGeEllipArc3d set;
  set.set(circle);
  EXPECT_TRUE(set.isEqualTo(fromCircle));
}

TEST(QxGeEllipArc3d, IsCircular)
{
  QxGeEllipArc3d arc;
  EXPECT_TRUE(arc.isCircular());
  arc.setMajorRadius(2.0);
  EXPECT_FALSE(arc.isCircular());
  // Equal radii on axes 80 degrees apart.
  const double a = 80.0 * kPi / 180.0;
  EXPECT_FALSE(QxGeEllipArc3d(qxGeOrigin, qxGeXAxis, {std::cos(a), std::sin(a), 0}, 2.0, 2.0).isCircular());
}

TEST(QxGeEllipArc3d, SignedRadiusSettersTurnTheAxes)
{
  QxGeEllipArc3d arc(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  arc.setMajorRadius(-3.0);
  EXPECT_EQ(arc.majorRadius(), 3.0);
  expectNear(arc.majorAxis(), {-1, 0, 0});
  arc.setMinorRadius(-0.5);
  EXPECT_EQ(arc.minorRadius(), 0.5);
  expectNear(arc.minorAxis(), {0, -1, 0});
  arc.setAxes({0, 2, 0}, {0, 0, 5});
  expectNear(arc.majorAxis(), {0, 1, 0});
  expectNear(arc.minorAxis(), {0, 0, 1});
}

TEST(QxGeEllipArc3d, ParamOfPoints)
{
  QxGeEllipArc3d arc({1, 1, 0}, qxGeXAxis, qxGeYAxis, 3.0, 1.0, 0.5, 4.0);
  for (double t : {0.5, 2.0, 4.0})
    EXPECT_NEAR(arc.paramOf(arc.evalPoint(t)), t, 1e-12);
  // Off the plane the point is projected along the normal.
  EXPECT_NEAR(arc.paramOf(arc.evalPoint(2.0) + QxGeVector3d{0, 0, 3}), 2.0, 1e-12);
  // The normal axis through the centre: 0, whatever the range.
  EXPECT_EQ(arc.ellipImpl().paramOfArc({1, 1, 5}, qxGeDefaultTol), 0.0);
  // Conjugate axes: the dual basis still finds the parameter.
  const QxGeEllipArc3d sheared = shearedEllipse(0.0, kTwoPi);
  for (double t : {0.3, 2.0, 5.0})
    EXPECT_NEAR(sheared.paramOf(sheared.evalPoint(t)), t, 1e-12);
}

TEST(QxGeEllipArc3d, PointsOnTheArc)
{
  const QxGeEllipArc3d arc({1, 1, 0}, qxGeXAxis, qxGeYAxis, 3.0, 1.0, 0.5, 2.0);
  const QxGeEllipArc3d sheared = shearedEllipse(0.5, 2.0);
  for (const QxGeEllipArc3d* a : {&arc, &sheared}) {
    const EllipImpl& impl = a->ellipImpl();
    EXPECT_TRUE(impl.isOnArc(a->evalPoint(1.0), qxGeDefaultTol));
    EXPECT_TRUE(impl.isOnArc(a->evalPoint(2.0), qxGeDefaultTol));
    EXPECT_FALSE(impl.isOnArc(a->evalPoint(3.0), qxGeDefaultTol));
    EXPECT_FALSE(impl.isOnArc(a->evalPoint(1.0) + QxGeVector3d{0, 0, 1e-8}, qxGeDefaultTol));
    EXPECT_FALSE(impl.isOnArc(a->center(), qxGeDefaultTol));
  }
}

TEST(QxGeEllipArc3d, ClosestPointToAPoint)
{
  const QxGeEllipArc3d arc(qxGeOrigin, qxGeXAxis, qxGeYAxis, 3.0, 1.0, 0.0, kPi);
  double param = -1.0;
  expectNear(arc.closestPointTo({5, 0, 2}, param), {3, 0, 0});
  EXPECT_EQ(param, 0.0);
  expectNear(arc.closestPointTo({0, 4, 0}, param), {0, 1, 0});
  EXPECT_NEAR(param, kPi / 2, 1e-12);
  // Below the arc: the nearer end.
  expectNear(arc.closestPointTo({-2.5, -3, 0}, param), {-3, 0, 0});
  EXPECT_EQ(param, kPi);
  // A general point: the chord to it is normal to the ellipse.
  const QxGePoint3d found = arc.closestPointTo({1, 2, 0}, param);
  const QxGeVector3d tangent = arc.tangentAt(param);
  EXPECT_NEAR((QxGePoint3d{1, 2, 0} - found).dotProduct(tangent), 0.0, 1e-12);
}

TEST(QxGeEllipArc3d, Length)
{
  // Circular: the closed form, whatever the order of the bounds.
  const QxGeEllipArc3d circle(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 2.0);
  EXPECT_EQ(circle.length(1.0, 0.0), 2.0);
  // An ellipse with radii 2 and 1: its perimeter is 9.688448220547675...
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  EXPECT_NEAR(ellipse.length(0.0, kTwoPi), 9.688448220547675, 1e-9);
  EXPECT_NEAR(ellipse.length(kPi / 2, 0.0), 9.688448220547675 / 4, 1e-9);
}

TEST(QxGeEllipArc3d, TangentAt)
{
  const QxGeEllipArc3d circle;
  expectNear(circle.tangentAt(0.0), circle.minorAxis());
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 3.0, 1.0);
  const QxGeVector3d t = ellipse.tangentAt(kPi / 4);
  EXPECT_NEAR(t.length(), 1.0, 1e-15);
  expectNear(t * std::sqrt(10.0), {-3, 1, 0}, 1e-12);
  // A collapsed arc gives the short vector as it is.
  const QxGeEllipArc3d flat(qxGeOrigin, qxGeXAxis, qxGeYAxis, 0.0, 0.0);
  expectNear(flat.tangentAt(1.0), qxGeZeroVector);
}

TEST(QxGeEllipArc3d, IsInside)
{
  const QxGeEllipArc3d arc({1, 1, 0}, qxGeXAxis, qxGeYAxis, 3.0, 1.0, 0.0, 1.0);
  const double tol = qxGeDefaultTol.equalPoint;
  const struct {
    QxGePoint3d point;
    bool inside;
  } cases[] = {
      {{1, 1, 0}, true},                 // the centre
      {{1.9, 1, 0}, true},               // within the minor radius
      {{4 + 2 * tol, 1, 0}, false},      // just past the major vertex
      {{4 - 1e-6, 1, 0}, true},
      {{1, 2.5, 0}, false},              // past the minor vertex
      {{1 + 3 * std::cos(0.5) * 0.999, 1 + std::sin(0.5) * 0.999, 0}, true},
      {{1 + 3 * std::cos(0.5) * 1.001, 1 + std::sin(0.5) * 1.001, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(arc.isInside(c.point), c.inside) << c.point.x << " " << c.point.y;
}

TEST(QxGeEllipArc3d, OrthogonalizeAxes)
{
  // Perpendicular axes with the major one the longer: nothing changes.
  QxGeEllipArc3d plain(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.5, 2.0);
  const QxGeEllipArc3d plainBefore = plain;
  int status = -1;
  plain.orthogonalizeAxes(qxGeDefaultTol, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(plain.isEqualTo(plainBefore));

  // Minor longer than major: the roles swap and the start point stays.
  QxGeEllipArc3d swapped(qxGeOrigin, qxGeXAxis, qxGeYAxis, 1.0, 2.0, 0.5, 2.0);
  const QxGeEllipArc3d swappedBefore = swapped;
  swapped.orthogonalizeAxes(qxGeDefaultTol, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(swapped.majorRadius(), 2.0, 1e-15);
  EXPECT_NEAR(swapped.minorRadius(), 1.0, 1e-15);
  expectNear(swapped.normal(), swappedBefore.normal());
  for (double t : {0.5, 1.0, 2.0})
    expectNear(swapped.evalPoint(t), swappedBefore.evalPoint(t), 1e-12);

  // Conjugate diameters become principal axes over the same points.
  QxGeEllipArc3d sheared = shearedEllipse(0.3, 4.0);
  const QxGeEllipArc3d shearedBefore = sheared;
  sheared.orthogonalizeAxes();
  EXPECT_NEAR(sheared.majorAxis().dotProduct(sheared.minorAxis()), 0.0, 1e-12);
  EXPECT_GE(sheared.majorRadius(), sheared.minorRadius());
  expectNear(sheared.startPoint(), shearedBefore.startPoint(), 1e-12);
  for (double t : {0.3, 1.0, 2.5, 4.0}) {
    double param = 0.0;
    EXPECT_TRUE(sheared.isOn(shearedBefore.evalPoint(t), param)) << t;
  }

  // Collapsed axes: status 13, or eDegenerateGeometry, nothing changed.
  QxGeEllipArc3d line(qxGeOrigin, qxGeXAxis, qxGeXAxis, 2.0, 1.0);
  const QxGeEllipArc3d lineBefore = line;
  line.orthogonalizeAxes(qxGeDefaultTol, status);
  EXPECT_EQ(status, 13);
  EXPECT_EQ(thrownCode([&] { line.orthogonalizeAxes(); }), eDegenerateGeometry);
  EXPECT_TRUE(line.isEqualTo(lineBefore));
}

TEST(QxGeEllipArc3d, JoinWith)
{
  QxGeEllipArc3d first(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.0, kPi);
  // The second half described with exchanged axes and radii.
  const QxGeEllipArc3d second(qxGeOrigin, qxGeYAxis, -qxGeXAxis, 1.0, 2.0, kPi / 2, 1.5 * kPi);
  expectNear(second.startPoint(), first.endPoint());
  first.joinWith(second);
  EXPECT_NEAR(first.endAng() - first.startAng(), kTwoPi, 1e-14);
  EXPECT_TRUE(first.isClosed());

  // Another ellipse through the same end point is refused.
  QxGeEllipArc3d arc(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.0, kPi);
  const QxGeEllipArc3d before = arc;
  const QxGeEllipArc3d other(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.5, kPi, 1.5 * kPi);
  EXPECT_EQ(thrownCode([&] { arc.joinWith(other); }), eInvalidInput);
  EXPECT_TRUE(arc.isEqualTo(before));
}

TEST(QxGeEllipArc3d, Extents)
{
  QxGeExtents3d extents;
  QxGeEllipArc3d(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0).getExtents(extents);
  expectNear(extents.minPoint(), {-2, -1, 0});
  expectNear(extents.maxPoint(), {2, 1, 0});
  // A tilted quarter: its ends and the extremes inside it.
  const QxGeEllipArc3d tilted({1, 0, 0}, QxGeVector3d{1, 0, 1}, qxGeYAxis, 2.0, 1.0, 0.0, kPi / 2);
  QxGeExtents3d quarter;
  tilted.getExtents(quarter);
  const double s = std::sqrt(2.0);
  expectNear(quarter.minPoint(), {1, 0, 0});
  expectNear(quarter.maxPoint(), {1 + s, 1, s});
  // Collapsed: the centre alone.
  QxGeExtents3d point;
  QxGeEllipArc3d({3, 3, 3}, qxGeXAxis, qxGeYAxis, 0.0, 0.0).getExtents(point);
  expectNear(point.minPoint(), {3, 3, 3});
  expectNear(point.maxPoint(), {3, 3, 3});
}

QxGeLineSeg3d segment(const QxGePoint3d& start, const QxGePoint3d& end)
{
  return QxGeLineSeg3d(start, end);
}

TEST(QxGeEllipArc3d, IntersectWithLines)
{
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  const QxGeEllipArc3d upper(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, 0.1, kPi - 0.1);
  const struct {
    const QxGeEllipArc3d* arc;
    QxGeLineSeg3d line;
    int count;
    QxGePoint3d p1, p2;
  } cases[] = {
      {&ellipse, segment({-5, 0, 0}, {5, 0, 0}), 2, {-2, 0, 0}, {2, 0, 0}},
      {&ellipse, segment({0, 0, 0}, {5, 0, 0}), 1, {2, 0, 0}, {}},        // the segment's extent
      {&ellipse, segment({-5, 1, 0}, {5, 1, 0}), 1, {0, 1, 0}, {}},       // touching
      {&ellipse, segment({-5, 2, 0}, {5, 2, 0}), 0, {}, {}},
      {&ellipse, segment({2, 0, -1}, {2, 0, 1}), 1, {2, 0, 0}, {}},       // through the plane
      {&ellipse, segment({1, 0, -1}, {1, 0, 1}), 0, {}, {}},
      {&upper, segment({0, -5, 0}, {0, 5, 0}), 1, {0, 1, 0}, {}},        // the arc's extent
      {&upper, segment({-5, 0, 0}, {5, 0, 0}), 0, {}, {}},
  };
  for (const auto& c : cases) {
    int count = -1;
    QxGePoint3d p1, p2;
    EXPECT_EQ(c.arc->intersectWith(c.line, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    if (c.count == 1)
      expectNear(p1, c.p1);
    if (c.count == 2) {
      expectNear(p1.x < p2.x ? p1 : p2, c.p1);
      expectNear(p1.x < p2.x ? p2 : p1, c.p2);
    }
  }
}

TEST(QxGeEllipArc3d, ClosestPointsToLines)
{
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  const QxGeEllipArc3d lower(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0, kPi, kTwoPi);
  const struct {
    const QxGeEllipArc3d* arc;
    QxGeLine3d line;
    double distance;
  } cases[] = {
      {&ellipse, QxGeLine3d({0, 3, 0}, qxGeXAxis), 2.0},       // parallel, beside it
      {&ellipse, QxGeLine3d({0, 3, 1}, qxGeXAxis), std::sqrt(5.0)},  // parallel, above the plane
      {&ellipse, QxGeLine3d({1, 0, 0}, qxGeYAxis), 0.0},       // crossing it
      {&lower, QxGeLine3d({0, 3, 0}, qxGeXAxis), 3.0},         // the tangency lies off the arc
      {&ellipse, QxGeLine3d({0, 0, -1}, qxGeZAxis), 1.0},      // through the plane: the generic search
  };
  for (const auto& c : cases) {
    QxGePointOnCurve3d onArc, onLine;
    c.arc->getClosestPointTo(c.line, onArc, onLine);
    ASSERT_EQ(onArc.curve(), c.arc);
    ASSERT_EQ(onLine.curve(), &c.line);
    EXPECT_NEAR(onArc.point().distanceTo(onLine.point()), c.distance, 1e-7);
    EXPECT_TRUE(c.arc->isOn(onArc.point(), QxGeTolerance{1e-9, 1e-9}));
  }
}

TEST(QxGeEllipArc3d, ClosestPointsOfCoplanarCircles)
{
  const struct {
    QxGePoint3d center1;
    double radius1;
    QxGePoint3d center2;
    double radius2;
    double distance;
  } cases[] = {
      {{0, 0, 0}, 1.0, {5, 0, 0}, 1.0, 3.0},   // apart
      {{0, 0, 0}, 3.0, {1, 0, 0}, 1.0, 1.0},   // one inside the other
      {{0, 0, 0}, 1.0, {1, 0, 0}, 1.0, 0.0},   // crossing
  };
  for (const auto& c : cases) {
    const QxGeEllipArc3d first(QxGeCircArc3d(c.center1, qxGeZAxis, c.radius1));
    const QxGeCircArc3d second(c.center2, qxGeZAxis, c.radius2);
    QxGePointOnCurve3d onFirst, onSecond;
    first.getClosestPointTo(second, onFirst, onSecond);
    EXPECT_NEAR(onFirst.point().distanceTo(onSecond.point()), c.distance, 1e-12);
    // The same through the circle's own dispatch.
    const QxGeCircArc3d firstCircle(c.center1, qxGeZAxis, c.radius1);
    QxGePointOnCurve3d back1, back2;
    second.getClosestPointTo(firstCircle, back2, back1);
    EXPECT_EQ(back2.curve(), &second);
    EXPECT_EQ(back1.curve(), &firstCircle);
    EXPECT_NEAR(back1.point().distanceTo(back2.point()), c.distance, 1e-12);
  }
}

TEST(QxGeEllipArc3d, ClosestPointsRecordTheCurvesAsked)
{
  // The arcs work on elliptical copies of circles, and the generic search
  // records the curves it is given: the records still name the curves the
  // caller passed, not the copies.
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  const QxGeCircArc3d upright({5, 0, 0}, qxGeXAxis, 1.0);
  QxGePointOnCurve3d onEllipse, onCircle;
  ellipse.getClosestPointTo(upright, onEllipse, onCircle);
  EXPECT_EQ(onEllipse.curve(), &ellipse);
  ASSERT_EQ(onCircle.curve(), &upright);
  EXPECT_LE(onEllipse.point().distanceTo(onCircle.point()), std::sqrt(10.0) + 1e-9);
  QxGePointOnCurve3d back1, back2;
  upright.getClosestPointTo(ellipse, back1, back2);
  EXPECT_EQ(back1.curve(), &upright);
  ASSERT_EQ(back2.curve(), &ellipse);
  EXPECT_LE(back1.point().distanceTo(back2.point()), std::sqrt(10.0) + 1e-9);
}

TEST(QxGeEllipArc3d, ProjectOntoPlanes)
{
  // A circle seen square on stays a circle, with its parameters.
  const QxGeCircArc3d circle({1, 2, 3}, qxGeZAxis, qxGeXAxis, 2.0, 0.5, 2.0);
  const QxGePlane floor;
  QxGeEntity3dImpl* flat = circle.curveImpl()->project(floor, {0, 1, -1});
  ASSERT_EQ(flat->type(), kCircArc3d);
  const QxGeCircArc3d flatCircle(static_cast<QxGeCircArc3dImpl*>(flat));
  for (double t : {0.5, 1.0, 2.0})
    expectNear(flatCircle.evalPoint(t), circle.evalPoint(t) + QxGeVector3d{0, 3, -3});

  // Tilted: an ellipse through every projected point, with the same ends.
  const QxGeCircArc3d tilted({0, 0, 2}, {1, 0, 1}, qxGeYAxis, 2.0, 0.5, 4.0);
  QxGeEntity3dImpl* shadow = tilted.curveImpl()->project(floor, qxGeZAxis);
  ASSERT_EQ(shadow->type(), kEllipArc3d);
  const QxGeEllipArc3d ellipse(static_cast<QxGeEllipArc3dImpl*>(shadow));
  EXPECT_NEAR(ellipse.majorRadius(), 2.0, 1e-12);
  EXPECT_NEAR(ellipse.minorRadius(), std::sqrt(2.0), 1e-12);
  for (double t : {0.5, 1.0, 3.0, 4.0}) {
    const QxGePoint3d p = tilted.evalPoint(t);
    EXPECT_TRUE(ellipse.isOn({p.x, p.y, 0.0}, QxGeTolerance{1e-9, 1e-9})) << t;
  }
  const QxGePoint3d start = tilted.startPoint();
  expectNear(ellipse.startPoint(), {start.x, start.y, 0.0}, 1e-12);

  // Edge-on: the segment between the extremes along the view.
  const QxGeCircArc3d upright({0, 0, 2}, qxGeYAxis, qxGeXAxis, 1.0, 0.0, kTwoPi);
  std::unique_ptr<QxGeEntity3d> line(upright.projectAlong(floor, qxGeZAxis));
  ASSERT_EQ(line->type(), kLineSeg3d);
  const auto& segment = static_cast<const QxGeLineSeg3dImpl&>(*line->impl());
  EXPECT_NEAR(segment.startPoint().distanceTo(segment.endPoint()), 2.0, 1e-12);
  EXPECT_NEAR(std::fabs(segment.startPoint().x), 1.0, 1e-12);
  EXPECT_NEAR(segment.startPoint().z, 0.0, 1e-12);
}

QxGePlane planeThrough(const QxGePoint3d& point, const QxGeVector3d& normal)
{
  QxGePlane plane;
  plane.set(point, normal);
  return plane;
}

TEST(QxGeEllipArc3d, ClosestPointToAPlane)
{
  const QxGeEllipArc3d full({0, 0, 1}, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  const QxGeEllipArc3d left({0, 0, 1}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, kPi / 2, 1.5 * kPi);
  const QxGeEllipArc3d needle({0, 0, 1}, qxGeXAxis, qxGeYAxis, 2.0, 0.0);
  const struct {
    const QxGeEllipArc3d* arc;
    QxGePlane plane;
    QxGePoint3d onArc, onPlane;
  } cases[] = {
      // Parallel: the centre, not a point of the arc.
      {&full, planeThrough({0, 0, 5}, qxGeZAxis), {0, 0, 1}, {0, 0, 5}},
      // Out of reach: the point that faces the plane.
      {&full, planeThrough({5, 0, 0}, qxGeXAxis), {2, 0, 1}, {5, 0, 1}},
      // Facing point off the arc: the nearer end (the end point on a tie).
      {&left, planeThrough({5, 0, 0}, qxGeXAxis), {0, -1, 1}, {5, -1, 1}},
      // A collapsed arc: the segment's answer.
      {&needle, planeThrough({5, 0, 0}, qxGeXAxis), {2, 0, 1}, {5, 0, 1}},
  };
  for (const auto& c : cases) {
    QxGePoint3d onPlane;
    expectNear(c.arc->ellipImpl().closestPointToPlane(c.plane, onPlane), c.onArc);
    expectNear(onPlane, c.onPlane);
  }
  // A plane cutting the ellipse: a crossing on the arc, on the plane too.
  const QxGePlane cutting = planeThrough({1, 0, 0}, {1, 0, 0.5});
  QxGePoint3d onPlane;
  const QxGePoint3d found = full.ellipImpl().closestPointToPlane(cutting, onPlane);
  expectNear(onPlane, found);
  EXPECT_TRUE(cutting.isOn(found, QxGeTolerance{1e-9, 1e-9}));
  EXPECT_TRUE(full.isOn(found, QxGeTolerance{1e-9, 1e-9}));
  // Cutting the ellipse off the arc: the nearer end.
  const QxGeEllipArc3d leftPart({0, 0, 1}, qxGeXAxis, qxGeYAxis, 2.0, 1.0, kPi / 2, 1.4 * kPi);
  expectNear(leftPart.ellipImpl().closestPointToPlane(cutting, onPlane), {0, 1, 1});
}

TEST(QxGeEllipArc3d, ProjectedCrossingsWithLines)
{
  const QxGeEllipArc3d ellipse(qxGeOrigin, qxGeXAxis, qxGeYAxis, 2.0, 1.0);
  const QxGeCircArc3d circle(qxGeOrigin, qxGeZAxis, qxGeXAxis, 2.0, 0.0, kPi);
  const QxGeLine3d above(QxGePoint3d{0, 0, 3}, qxGeXAxis);
  const QxGeLine3d aside(QxGePoint3d{0, 5, 3}, qxGeXAxis);
  int count = -1;
  QxGePoint3d a1, a2, l1, l2;
  ASSERT_TRUE(ellipse.ellipImpl().projIntersectWith(above, qxGeZAxis, count, a1, a2, l1, l2));
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(std::fabs(a1.x), 2.0, 1e-12);
  expectNear(a2, {-a1.x, 0, 0});
  expectNear(l1, {a1.x, 0, 3});
  expectNear(l2, {-a1.x, 0, 3});
  EXPECT_FALSE(ellipse.ellipImpl().projIntersectWith(aside, qxGeZAxis, count, a1, a2, l1, l2));
  EXPECT_EQ(count, 0);
  // Seen slantwise; the circle keeps only the points of its half.
  const QxGeLine3d slanted(QxGePoint3d{0, 1, 3}, qxGeXAxis);
  ASSERT_TRUE(circle.circImpl().projIntersectWith(slanted, {0, 1, 3}, count, a1, a2, l1, l2));
  ASSERT_EQ(count, 2);
  for (const QxGePoint3d* p : {&a1, &a2}) {
    EXPECT_NEAR(p->distanceTo(qxGeOrigin), 2.0, 1e-12);
    EXPECT_NEAR(p->y, 0.0, 1e-12);
  }
  EXPECT_NEAR(l1.x, a1.x, 1e-12);
  EXPECT_NEAR(l1.y, 1.0, 1e-12);
}

TEST(QxGeEllipArc3d, ViewsInTheXyPlane)
{
  // Square on: the same arc in the plane; tilted: the arc of its shadow,
  // parameter for parameter; edge-on: a segment.
  const QxGeCircArc3d circle({1, 2, 3}, qxGeZAxis, qxGeXAxis, 2.0, 0.5, 2.0);
  const QxGeEllipArc3d tilted({1, 2, 3}, QxGeVector3d{1, 0, 1}, qxGeYAxis, 3.0, 1.0, 0.5, 4.0);
  const QxGeCircArc3d tiltedCircle({1, 2, 3}, QxGeVector3d{1, 0, 1}, qxGeYAxis, 2.0, 0.5, 4.0);
  const struct {
    const QxGeCurve3d* arc;
    int kind;
  } cases[] = {
      {&circle, kCircArc2d},
      {&tilted, kEllipArc2d},
      {&tiltedCircle, kEllipArc2d},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QxGeCurve2d> view(c.arc->convertTo2d());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->type(), c.kind);
    for (double t : {0.5, 1.0, 2.0}) {
      const QxGePoint3d p = c.arc->evalPoint(t);
      const QxGePoint2d q = view->evalPoint(t);
      EXPECT_NEAR(q.x, p.x, 1e-12) << t;
      EXPECT_NEAR(q.y, p.y, 1e-12) << t;
    }
  }
  const QxGeEllipArc3d upright({1, 2, 3}, qxGeXAxis, qxGeZAxis, 3.0, 1.0, 0.0, kPi);
  std::unique_ptr<QxGeCurve2d> segment(upright.convertTo2d());
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->type(), kLineSeg2d);
  QxGePoint2d ends[2] = {segment->evalPoint(0.0), segment->evalPoint(1.0)};
  EXPECT_NEAR(std::fabs(ends[0].x - ends[1].x), 6.0, 1e-12);
  EXPECT_NEAR(ends[0].y, 2.0, 1e-12);
}

} // namespace
