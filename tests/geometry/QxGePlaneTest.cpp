#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "runtime/text/QxString.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(QxGePlane, BuiltFromPointsAxesAndNormals)
{
  const struct {
    const char* name;
    QxGePlane plane;
    QxGePoint3d origin;
    QxGeVector3d uAxis, vAxis, normal;
  } cases[] = {
      {"default", QxGePlane(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"three points", QxGePlane(QxGePoint3d{1, 0, 0}, QxGePoint3d{0, 0, 0}, QxGePoint3d{0, 1, 0}),
       {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"three points swapped", QxGePlane(QxGePoint3d{0, 1, 0}, QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0}),
       {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {"axes of lengths 2 and 3", QxGePlane(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3}),
       {1, 2, 3}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0}},
      {"oblique axes", QxGePlane(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0}, QxGeVector3d{1, 1, 0}),
       {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}},
      // The axes of a normal come from the orthogonal-vector rule.
      {"normal along z", QxGePlane(QxGePoint3d{0, 0, 0}, QxGeVector3d{0, 0, -2}), {0, 0, 0}, {-1, 0, 0},
       {0, 1, 0}, {0, 0, -1}},
      {"normal along x", QxGePlane(QxGePoint3d{5, 0, 0}, QxGeVector3d{3, 0, 0}), {5, 0, 0}, {0, 1, 0},
       {0, 0, 1}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plane.type(), kPlane);
    QxGePoint3d origin;
    QxGeVector3d u, v;
    c.plane.getCoordSystem(origin, u, v);
    expectNear(origin, c.origin);
    expectNear(u, c.uAxis);
    expectNear(v, c.vAxis);
    expectNear(c.plane.normal(), c.normal);
    expectNear(c.plane.pointOnPlane(), c.origin);
    // The point at (1, 1) uses the axes as given.
    expectNear(c.plane.evalPoint({1, 1}), c.origin + c.uAxis + c.vAxis);
  }
}

TEST(QxGePlane, ZeroNormalLeavesZeroAxesWithoutReport)
{
  QxGeErrorRecorder errors;
  QxGePlane plane(QxGePoint3d{1, 1, 1}, QxGeVector3d{0, 0, 1e-11});
  QxGePoint3d origin;
  QxGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  EXPECT_EQ(u, qxGeZeroVector);
  EXPECT_EQ(v, qxGeZeroVector);
  EXPECT_TRUE(errors.codes().empty());
}

TEST(QxGePlane, SignedDistanceCoefficientsAndOnTest)
{
  const QxGePlane down(QxGePoint3d{0, 0, 0}, QxGeVector3d{0, 0, -2});
  EXPECT_DOUBLE_EQ(qxGeXYPlane.signedDistanceTo({0, 0, 5}), 5.0);
  EXPECT_DOUBLE_EQ(down.signedDistanceTo({0, 0, 5}), -5.0);

  QxGePlane lifted(QxGePoint3d{7, -3, 4}, qxGeXAxis, qxGeYAxis);
  double a, b, c, d;
  lifted.getCoefficients(a, b, c, d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, -4.0);

  EXPECT_TRUE(lifted.isOn({100, 100, 4 + 5e-11}));
  EXPECT_FALSE(lifted.isOn({0, 0, 4 + 2e-10}));
}

TEST(QxGePlane, CoefficientsSetTheSamePlaneTheyReadBack)
{
  const struct {
    double a, b, c, d;
  } cases[] = {
      {0, 0, 1, -4}, {0, 0, 2, -8}, {1, 1, 0, 3}, {0, -5, 0, 10}, {1, 2, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    QxGePlaneImpl plane;
    plane.set(c.a, c.b, c.c, c.d);
    double a, b, cc, d;
    plane.getCoefficients(a, b, cc, d);
    const double scale = std::sqrt(c.a * c.a + c.b * c.b + c.c * c.c);
    EXPECT_NEAR(a, c.a / scale, 1e-12);
    EXPECT_NEAR(b, c.b / scale, 1e-12);
    EXPECT_NEAR(cc, c.c / scale, 1e-12);
    EXPECT_NEAR(d, c.d / scale, 1e-12);
    // A point of the equation lies on the plane.
    const QxGePoint3d onIt = c.c != 0 ? QxGePoint3d{1, 1, -(c.a + c.b + c.d) / c.c}
                             : c.b != 0 ? QxGePoint3d{1, -(c.a + c.d) / c.b, 1}
                                        : QxGePoint3d{-c.d / c.a, 1, 1};
    EXPECT_NEAR(plane.signedDistanceTo(onIt), 0.0, 1e-12);
  }
}

TEST(QxGePlane, ProjectAlongADirection)
{
  QxGePoint3d projected{9, 9, 9};
  EXPECT_FALSE(qxGeXYPlane.project({0, 0, 5}, {1, 0, 0}, projected));
  expectNear(projected, {9, 9, 9});
  EXPECT_TRUE(qxGeXYPlane.project({0, 0, 5}, {0, 0, -2}, projected));
  expectNear(projected, {0, 0, 0});
  EXPECT_TRUE(qxGeXYPlane.project({1, 2, 3}, {1, 0, 1}, projected));
  expectNear(projected, {-2, 2, 0});
}

TEST(QxGePlane, HandednessFollowsTheNormal)
{
  QxGePlane plane;
  EXPECT_FALSE(plane.planeImpl().isLeftHanded());
  EXPECT_FALSE(plane.isNormalReversed());
  plane.reverseNormal();
  EXPECT_TRUE(plane.planeImpl().isLeftHanded());
  EXPECT_TRUE(plane.isNormalReversed());
  expectNear(plane.normal(), {0, 0, -1});
  plane.reverseNormal();
  EXPECT_FALSE(plane.isNormalReversed());
  // A setter makes a right-handed plane again.
  plane.reverseNormal();
  plane.set(qxGeOrigin, qxGeXAxis, qxGeYAxis);
  EXPECT_FALSE(plane.isNormalReversed());
}

TEST(QxGePlane, TransformKeepsTheNormalOnItsSide)
{
  QxGePlane mirrored;
  mirrored.mirror(qxGeXYPlane);
  QxGePoint3d origin;
  QxGeVector3d u, v;
  mirrored.getCoordSystem(origin, u, v);
  expectNear(u, {1, 0, 0});
  expectNear(v, {0, 1, 0});
  expectNear(mirrored.normal(), {0, 0, -1});
  EXPECT_TRUE(mirrored.planeImpl().isLeftHanded());

  // Mirroring a reversed plane gives a right-handed one.
  QxGePlane reversed;
  reversed.reverseNormal();
  reversed.mirror(qxGeXYPlane);
  expectNear(reversed.normal(), {0, 0, 1});
  EXPECT_FALSE(reversed.isNormalReversed());

  QxGePlane moved(QxGePoint3d{1, 0, 0}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 3, 0});
  moved.rotateBy(kPi / 2, qxGeXAxis, qxGeOrigin);
  moved.translateBy({0, 0, 1});
  moved.getCoordSystem(origin, u, v);
  expectNear(origin, {1, 0, 1});
  expectNear(u, {2, 0, 0});
  expectNear(v, {0, 0, 3});
  expectNear(moved.normal(), {0, -1, 0});

  // A non-uniform scaling tilts the normal with the axes.
  QxGePlane tilted(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 1}, QxGeVector3d{0, 1, 0});
  const double factors[3] = {1, 1, 2};
  tilted.transformBy(QxGeMatrix3d::scaling(factors));
  expectNear(tilted.normal(), QxGeVector3d{-2, 0, 1}.normal());
}

TEST(QxGePlane, ParameterOfPoints)
{
  const QxGePlane plane(QxGePoint3d{1, 1, 1}, QxGeVector3d{2, 0, 0}, QxGeVector3d{1, 1, 0});
  const struct {
    QxGePoint3d point;
    QxGePoint2d param;
  } cases[] = {
      {{1, 1, 1}, {0, 0}},
      {{3, 1, 1}, {1, 0}},
      {{2, 2, 1}, {0, 1}},
      {{4, 2, 1}, {1, 1}},
      {{4, 2, 50}, {1, 1}},  // off the plane: the normal part is dropped
      {{-1, 3, -7}, {-2, 2}},
  };
  for (const auto& c : cases) {
    const QxGePoint2d param = plane.paramOf(c.point);
    EXPECT_NEAR(param.x, c.param.x, 1e-12) << c.point.z;
    EXPECT_NEAR(param.y, c.param.y, 1e-12) << c.point.z;
  }
}

TEST(QxGePlane, DegenerateAxesHaveNoParameter)
{
  QxGeErrorRecorder errors;
  const QxGePlane flat(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0}, QxGeVector3d{2, 0, 0});
  const QxGePoint2d param = flat.paramOf({3, 4, 5});
  ASSERT_FALSE(errors.codes().empty());
  EXPECT_EQ(errors.codes()[0], eInvalidAxis);
  EXPECT_TRUE(std::isfinite(param.x) && std::isfinite(param.y));
}

TEST(QxGePlane, EnvelopeBoundsParametersAndPoints)
{
  QxGePlane plane;
  // An upside-down interval is stored in order.
  EXPECT_TRUE(plane.setEnvelope(QxGeInterval(2, -1), QxGeInterval(0, 1)));
  QxGeInterval u, v;
  plane.getEnvelopeUV(u, v);
  EXPECT_TRUE(u.isBounded());
  EXPECT_EQ(u.lowerBound(), -1.0);
  EXPECT_EQ(u.upperBound(), 2.0);
  EXPECT_EQ(u.tolerance(), 1e-12);

  const QxGePlanarEntImpl& impl = plane.planeImpl();
  const struct {
    QxGePoint3d point;
    bool on, onSkippingDistance;
  } cases[] = {
      {{0, 0.5, 0}, true, true},
      {{0, 0.5, 30}, false, true},  // far off the plane, inside the envelope
      {{3, 0.5, 0}, false, false},
      {{2 + 5e-11, 1, 0}, true, true},
      {{0, -0.1, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.x);
    EXPECT_EQ(impl.isOnPlane(c.point, qxGeDefaultTol, false), c.on);
    EXPECT_EQ(impl.isOnPlane(c.point, qxGeDefaultTol, true), c.onSkippingDistance);
    EXPECT_EQ(plane.QxGeSurface::isOn(c.point), c.on);
  }
  // The unbounded plane's tests ignore the envelope.
  EXPECT_TRUE(plane.isOn({3, 0.5, 0}));

  // The parameter of the closest point is clamped into the envelope.
  QxGePoint2d param;
  const QxGePoint3d closest = plane.closestPointTo({5, -3, 2}, &param, nullptr);
  EXPECT_EQ(param.x, 2.0);
  EXPECT_EQ(param.y, 0.0);
  expectNear(closest, {2, 0, 0});
  expectNear(plane.closestPointTo(QxGePoint3d{5, -3, 2}), {5, -3, 0});
  EXPECT_DOUBLE_EQ(plane.distanceTo({5, -3, 2}), 2.0);
}

TEST(QxGePlane, Evaluation)
{
  const QxGePlane plane(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  QxGeVector3dArray derivs;
  QxGeVector3d normal;
  expectNear(plane.evalPointDerivs({1, 2}, 1, derivs, normal), {3, 2, 9});
  ASSERT_EQ(derivs.length(), 2);
  expectNear(derivs[0], {2, 0, 0});
  expectNear(derivs[1], {0, 0, 3});
  expectNear(normal, {0, -1, 0});
  plane.evalPoint({0, 0}, 2, derivs);
  ASSERT_EQ(derivs.length(), 5);
  expectNear(derivs[0], {2, 0, 0});
  expectNear(derivs[1], {0, 0, 0});
  expectNear(derivs[2], {0, 0, 3});
  expectNear(derivs[3], {0, 0, 0});
  expectNear(derivs[4], {0, 0, 0});
  EXPECT_FALSE(plane.isClosedInU());
  EXPECT_FALSE(plane.isClosedInV());
}

TEST(QxGePlane, GeomExtents)
{
  QxGePlane plane(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 1});
  QxGeUvBox unbounded;
  QxGeExtents3d extents;
  try {
    plane.getExtents(extents, unbounded);
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }

  QxGeUvBox box;
  box.set({-1, 0}, {2, 3});
  plane.getExtents(extents, box);
  expectNear(extents.minPoint(), {-1, 0, 0});
  expectNear(extents.maxPoint(), {2, 3, 3});

  // Unbounded sides of the box come from the envelope, and the box is cut
  // to it.
  plane.setEnvelope(QxGeInterval(0, 1), QxGeInterval(0, 1));
  plane.getExtents(extents, unbounded);
  expectNear(extents.minPoint(), {0, 0, 0});
  expectNear(extents.maxPoint(), {1, 1, 1});
  const QxGeMatrix3d lift = QxGeMatrix3d::translationMatrix({0, 0, 10});
  plane.getExtents(extents, box, &lift);
  expectNear(extents.minPoint(), {0, 0, 10});
  expectNear(extents.maxPoint(), {1, 1, 11});
  QxGeUvBox outside;
  outside.set({5, 5}, {6, 6});
  EXPECT_THROW(plane.getExtents(extents, outside), QxError);
}

TEST(QxGePlane, ClosestPointsOfTwoPlanes)
{
  const QxGePlaneImpl xy;
  const QxGePlaneImpl raised(QxGePoint3d{3, 4, 2}, QxGeVector3d{0, 0, 1});
  QxGePoint3d onOther;
  const QxGePoint3d onThis = xy.closestPointTo(raised, onOther);
  const QxGeVector3d gap = onOther - onThis;
  EXPECT_NEAR(gap.x, 0.0, 1e-12);
  EXPECT_NEAR(gap.y, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(gap.z), 2.0, 1e-12);
  EXPECT_NEAR(xy.signedDistanceTo(onThis), 0.0, 1e-12);
  EXPECT_NEAR(raised.signedDistanceTo(onOther), 0.0, 1e-12);

  // Planes that meet: one point of the common line, the one nearest the
  // world origin.
  const QxGePlaneImpl wall(QxGePoint3d{2, 5, 5}, QxGeVector3d{1, 0, 0});
  const QxGePoint3d common = xy.closestPointTo(wall, onOther);
  expectNear(common, {2, 0, 0});
  expectNear(onOther, {2, 0, 0});
}

TEST(QxGePlane, IntersectionWithAnotherPlane)
{
  QxGeLine3d line(QxGePoint3d{9, 9, 9}, QxGeVector3d{0, 1, 0});
  EXPECT_FALSE(qxGeXYPlane.intersectWith(QxGePlane(QxGePoint3d{0, 0, 3}, qxGeZAxis), line));
  EXPECT_FALSE(qxGeXYPlane.intersectWith(qxGeXYPlane, line));
  expectNear(line.pointOnLine(), {9, 9, 9});

  const QxGePlane tilted(QxGePoint3d{0, 0, 1}, QxGeVector3d{0, 1, 1});
  ASSERT_TRUE(qxGeXYPlane.intersectWith(tilted, line));
  for (double t : {-3.0, 0.0, 2.5}) {
    const QxGePoint3d p = line.pointOnLine() + line.direction() * t;
    EXPECT_NEAR(qxGeXYPlane.signedDistanceTo(p), 0.0, 1e-12);
    EXPECT_NEAR(tilted.signedDistanceTo(p), 0.0, 1e-12);
  }
  EXPECT_TRUE(line.direction().isParallelTo(qxGeXAxis));
}

TEST(QxGePlane, RelationsToPlanesAndLines)
{
  const QxGePlane a(QxGePoint3d{0, 0, 0}, qxGeZAxis);
  const QxGePlane b(QxGePoint3d{0, 0, 3}, QxGeVector3d{0, 0, -1});
  const QxGePlane c(QxGePoint3d{5, 5, 0}, QxGeVector3d{0, 0, 2});
  const QxGePlane wall(QxGePoint3d{0, 0, 0}, qxGeXAxis);
  EXPECT_TRUE(a.isParallelTo(b));
  EXPECT_FALSE(a.isCoplanarTo(b));
  EXPECT_TRUE(a.isCoplanarTo(c));
  EXPECT_FALSE(a.isParallelTo(wall));
  EXPECT_TRUE(a.planeImpl().isPerpendicularTo(wall.planeImpl()));

  const QxGeLine3d flat(QxGePoint3d{0, 0, 1}, QxGeVector3d{1, 1, 0});
  const QxGeLine3d upright(QxGePoint3d{0, 0, 1}, QxGeVector3d{0, 0, 5});
  EXPECT_TRUE(a.isParallelTo(flat));
  EXPECT_FALSE(a.isParallelTo(upright));
  EXPECT_TRUE(a.planeImpl().isPerpendicularTo(upright));
  EXPECT_FALSE(a.planeImpl().isPerpendicularTo(flat));
}

TEST(QxGePlane, IntersectionAndClosestPointWithLinearEntities)
{
  const QxGePlane plane;
  const struct {
    const char* name;
    std::shared_ptr<QxGeLinearEnt3d> line;
    bool meets;
    QxGePoint3d onPlane, onLine;
  } cases[] = {
      {"line through", std::make_shared<QxGeLine3d>(QxGePoint3d{1, 2, 3}, QxGeVector3d{0, 0, 1}), true,
       {1, 2, 0}, {1, 2, 0}},
      {"segment through", std::make_shared<QxGeLineSeg3d>(QxGePoint3d{1, 1, -1}, QxGePoint3d{3, 3, 1}), true,
       {2, 2, 0}, {2, 2, 0}},
      // The segment stops short of the plane: its nearer end and its foot.
      {"segment above", std::make_shared<QxGeLineSeg3d>(QxGePoint3d{1, 1, 5}, QxGePoint3d{1, 2, 1}), false,
       {1, 2, 0}, {1, 2, 1}},
      {"segment below", std::make_shared<QxGeLineSeg3d>(QxGePoint3d{1, 1, -2}, QxGePoint3d{1, 2, -7}), false,
       {1, 1, 0}, {1, 1, -2}},
      // Parallel, both ends as near: the lower end.
      {"parallel segment", std::make_shared<QxGeLineSeg3d>(QxGePoint3d{4, 0, 2}, QxGePoint3d{0, 0, 2}), false,
       {4, 0, 0}, {4, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxGePoint3d hit{9, 9, 9};
    EXPECT_EQ(plane.intersectWith(*c.line, hit), c.meets);
    if (c.meets)
      expectNear(hit, c.onPlane);
    QxGePoint3d onLine;
    expectNear(plane.closestPointTo(*c.line, onLine), c.onPlane);
    expectNear(onLine, c.onLine);
  }

  // Inside the envelope only.
  QxGePlane bounded;
  bounded.setEnvelope(QxGeInterval(0, 1), QxGeInterval(0, 1));
  QxGePoint3d hit;
  EXPECT_TRUE(bounded.intersectWith(QxGeLine3d(QxGePoint3d{0.5, 0.5, 1}, qxGeZAxis), hit));
  EXPECT_FALSE(bounded.intersectWith(QxGeLine3d(QxGePoint3d{1.5, 0.5, 1}, qxGeZAxis), hit));
}

TEST(QxGePlane, IsoparamCurves)
{
  const QxGePlane plane(QxGePoint3d{1, 0, 0}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 3, 0});
  std::unique_ptr<QxGeCurve3d> segment(plane.planeImpl().makeIsoparamCurve(true, 1, QxGeInterval(0, 2)));
  ASSERT_TRUE(segment);
  EXPECT_EQ(segment->type(), kLineSeg3d);
  QxGeInterval interval;
  segment->getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), 2.0);
  expectNear(segment->evalPoint(0), {3, 0, 0});
  expectNear(segment->evalPoint(2), {3, 6, 0});

  std::unique_ptr<QxGeCurve3d> line(plane.planeImpl().makeIsoparamCurve(false, 1, QxGeInterval()));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->type(), kLine3d);
  expectNear(line->evalPoint(1), {3, 3, 0});

  QxGeDoubleArray params;
  EXPECT_FALSE(plane.findDegenerateEdges(&params, nullptr, nullptr, nullptr));
  EXPECT_EQ(params.length(), 0);
}

TEST(QxGePlane, GetCoordSystemOfTheImplementationIsUnit)
{
  const QxGePlaneImpl plane(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  QxGePoint3d origin;
  QxGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  expectNear(u, {1, 0, 0});
  expectNear(v, {0, 0, 1});
  const QxGePlaneImpl zeroAxis(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 0});
  try {
    zeroAxis.getCoordSystem(origin, u, v);
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGePlane, CopiesAssignmentAndEquality)
{
  QxGePlane target(QxGePoint3d{0, 0, 0}, qxGeXAxis);
  const QxGeEntity3dImpl* kept = target.impl();
  const QxGePlane source(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  target = source;
  EXPECT_EQ(target.impl(), kept);
  EXPECT_TRUE(target.isEqualTo(source));
  const QxGePlane copied(source);
  EXPECT_NE(copied.impl(), source.impl());
  EXPECT_TRUE(copied == source);
  EXPECT_FALSE(copied == qxGeXYPlane);
  // The envelope takes no part in equality.
  target.setEnvelope(QxGeInterval(0, 1), QxGeInterval(0, 1));
  EXPECT_TRUE(target == source);
  EXPECT_TRUE(target.isKindOf(kPlanarEnt));
  EXPECT_TRUE(target.isKindOf(kSurface));
  EXPECT_TRUE(target.isKindOf(kEntity3d));
  EXPECT_FALSE(target.isKindOf(kBoundedPlane));
}

TEST(QxGePlanarEnt, NewEntityIsZeroAndCannotCopyItself)
{
  const QxGePlanarEntImpl flat;
  EXPECT_EQ(flat.type(), kPlanarEnt);
  EXPECT_TRUE(flat.isKindOf(kSurface));
  EXPECT_FALSE(flat.isKindOf(kPlane));
  QxGePoint3d origin;
  QxGeVector3d u, v;
  flat.get(origin, u, v);
  EXPECT_EQ(u, qxGeZeroVector);
  EXPECT_EQ(flat.normal(), qxGeZeroVector);
  QxGeInterval rangeU, rangeV;
  flat.getEnvelope(rangeU, rangeV);
  EXPECT_FALSE(rangeU.isBoundedBelow() || rangeU.isBoundedAbove() || rangeV.isBoundedBelow() ||
               rangeV.isBoundedAbove());
  EXPECT_EQ(rangeU.tolerance(), 1e-12);
  try {
    flat.copy();
    ADD_FAILURE() << "no error";
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    EXPECT_EQ(e.description(), QxString(u"Not implemented yet method QxGePlanarEntImpl::copy for Ge type kPlanarEnt"));
  }
}

TEST(QxGePlane, ClosestPointWithinABox)
{
  const QxGePlane plane;
  QxGeUvBox box;
  box.set({0, 0}, {1, 2});
  QxGePoint2d param;
  expectNear(plane.closestPointTo({3, -1, 4}, &param, &box), {1, 0, 0});
  EXPECT_EQ(param.x, 1.0);
  EXPECT_EQ(param.y, 0.0);
  expectNear(plane.closestPointTo({0.5, 1.5, 4}, &param, &box), {0.5, 1.5, 0});
}

} // namespace
