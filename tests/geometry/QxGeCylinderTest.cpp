#include "geometry/QxGeCone.h"
#include "geometry/QxGeCylinder.h"
#include "geometry/QxGeCylinderImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePlane.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const QxGeVector3d& a, const QxGeVector3d& b, double tol = 1e-12)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void expectNear(const QxGePoint3d& a, const QxGePoint3d& b, double tol = 1e-12)
{
  expectNear(a - qxGeOrigin, b - qxGeOrigin, tol);
}

// Every derivative the list forms hand out against central differences.
void expectDerivativesMatchDifferences(const QxGeSurface& surface, const QxGePoint2d& at)
{
  QxGeVector3dArray d;
  surface.evalPoint(at, 2, d);
  ASSERT_EQ(d.length(), 5u);
  const double h = 1e-4;
  const auto p = [&](double du, double dv) { return surface.evalPoint({at.x + du, at.y + dv}) - qxGeOrigin; };
  expectNear(d[0], (p(h, 0) - p(-h, 0)) * (0.5 / h), 1e-6);
  expectNear(d[1], (p(h, 0) + p(-h, 0) - p(0, 0) * 2.0) * (1 / (h * h)), 1e-4);
  expectNear(d[2], (p(0, h) - p(0, -h)) * (0.5 / h), 1e-6);
  expectNear(d[3], (p(0, h) + p(0, -h) - p(0, 0) * 2.0) * (1 / (h * h)), 1e-4);
  expectNear(d[4], (p(h, h) - p(h, -h) - p(-h, h) + p(-h, -h)) * (1 / (4 * h * h)), 1e-5);
}

TEST(QxGeCylinder, DefaultIsRadiusTwoAboutTheYAxis)
{
  const QxGeCylinder cylinder;
  EXPECT_EQ(cylinder.radius(), 2.0);
  expectNear(cylinder.origin(), qxGeOrigin);
  expectNear(cylinder.axisOfSymmetry(), {0, 1, 0});
  expectNear(cylinder.refAxis(), {1, 0, 0});
  QxGeInterval u, v;
  cylinder.getEnvelopeUV(u, v);
  EXPECT_FALSE(u.isBoundedBelow());
  EXPECT_FALSE(u.isBoundedAbove());
  EXPECT_EQ(v.lowerBound(), -kPi);
  EXPECT_EQ(v.upperBound(), kPi);
  EXPECT_TRUE(cylinder.isClosedInV());
  EXPECT_FALSE(cylinder.isClosedInU());
  EXPECT_EQ(cylinder.type(), kCylinder);
  EXPECT_TRUE(cylinder.isKindOf(kSurface));
}

TEST(QxGeCylinder, FullDefinitionMakesTheAxisPerpendicularAndSortsTheAngles)
{
  const QxGeCylinder cylinder(1.5, {1, 2, 3}, {1, 0, 1}, {0, 0, 2}, QxGeInterval(-1, 4), 2.0, 0.5);
  expectNear(cylinder.refAxis(), {0, 0, 1});
  expectNear(cylinder.axisOfSymmetry(), {1, 0, 0});
  QxGeInterval u, v;
  cylinder.getEnvelopeUV(u, v);
  EXPECT_EQ(v.lowerBound(), 0.5);
  EXPECT_EQ(v.upperBound(), 2.0);
  EXPECT_EQ(u.upperBound(), 4.0);
  // More than a full turn becomes -pi to pi.
  const QxGeCylinder wide(1.5, {1, 2, 3}, {1, 0, 0}, {0, 0, 1}, QxGeInterval(), -1.0, 6.0);
  wide.getEnvelopeUV(u, v);
  EXPECT_EQ(v.lowerBound(), -kPi);
  EXPECT_EQ(v.upperBound(), kPi);
}

TEST(QxGeCylinder, PointsLieOnTheCylinderWithHeightScaledByTheRadius)
{
  const QxGeCylinder cylinder(1.5, {1, 2, 3}, {1, 0, 0}, {0, 0, 1}, QxGeInterval(), -kPi, kPi);
  // u runs along the axis in units of the radius, v turns from the
  // reference axis towards axis x reference axis.
  expectNear(cylinder.evalPoint({2.0, 0.0}), {4, 2, 4.5});
  expectNear(cylinder.evalPoint({0.0, kPi / 2}), {1, 0.5, 3});
  expectDerivativesMatchDifferences(cylinder, {0.3, 0.7});
  QxGeVector3dArray d;
  QxGeVector3d normal;
  cylinder.evalPointDerivs({0.0, 0.0}, 1, d, normal);
  expectNear(normal, {0, 0, 1});
  // The point comes back as its parameter.
  const QxGePoint2d param = cylinder.paramOf(cylinder.evalPoint({0.4, 1.1}));
  EXPECT_NEAR(param.x, 0.4, 1e-8);
  EXPECT_NEAR(param.y, 1.1, 1e-8);
}

TEST(QxGeCylinder, OuterNormalFlagIsTheSignOfTheRadius)
{
  QxGeCylinder cylinder;
  QxGeVector3dArray d;
  QxGeVector3d normal;
  cylinder.setOuterNormal(false);
  EXPECT_EQ(cylinder.radius(), -2.0);
  cylinder.evalPointDerivs({0.0, 0.0}, 1, d, normal);
  expectNear(normal, {-1, 0, 0});
  cylinder.setOuterNormal(true);
  EXPECT_EQ(cylinder.radius(), 2.0);
  cylinder.reverseNormal();
  cylinder.evalPointDerivs({0.0, 0.0}, 1, d, normal);
  expectNear(normal, {-1, 0, 0});
}

TEST(QxGeCylinder, SetRadiusValue)
{
  struct Case {
    const char* what;
    double before;
    QxGeInterval height;
    double value;
    double radius;
    double lower, upper;
    bool bounded;
  };
  const Case cases[] = {
      {"zero takes the magnitude", -3.0, QxGeInterval(1, 4), 0.0, 3.0, 4, 1, true},
      {"near zero too", 3.0, QxGeInterval(1, 4), 5e-11, 3.0, 1, 4, true},
      {"same sign keeps the ends", 3.0, QxGeInterval(1, 4), 5.0, 5.0, 1, 4, true},
      {"sign change swaps bounded ends", 3.0, QxGeInterval(1, 4), -2.0, -2.0, 4, 1, true},
      {"sign change leaves an unbounded height", 3.0, QxGeInterval(), -2.0, -2.0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeCylinder cylinder(c.before, qxGeOrigin, {0, 0, 1});
    cylinder.setHeight(c.height);
    cylinder.setRadiusValue(c.value);
    EXPECT_EQ(cylinder.radius(), c.radius);
    QxGeInterval u, v;
    cylinder.getEnvelopeUV(u, v);
    EXPECT_EQ(u.isBounded(), c.bounded);
    EXPECT_EQ(u.isBoundedBelow(), c.bounded);
    if (c.bounded) {
      EXPECT_EQ(u.lowerBound(), c.lower);
      EXPECT_EQ(u.upperBound(), c.upper);
    }
  }
}

TEST(QxGeCylinder, ZeroAxesAreReportedAndLeaveTheSurface)
{
  struct Case {
    const char* what;
    QxGeVector3d axis;
    QxGeVector3d ref;
  };
  const Case cases[] = {
      {"zero axis", {0, 0, 0}, {1, 0, 0}},
      {"zero reference axis", {0, 0, 1}, {0, 0, 0}},
      {"axis along the reference axis", {2, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeErrorRecorder recorder;
    QxGeCylinder cylinder;
    cylinder.set(5.0, {1, 1, 1}, c.axis, c.ref, QxGeInterval(0, 1), 0, 1);
    QxGeCone cone;
    cone.set(0.6, 0.8, {1, 1, 1}, 5.0, c.axis, c.ref, QxGeInterval(0, 1), 0, 1);
    EXPECT_EQ(QxGeErrorRecorder::codes(), (std::vector<QxResult>{eInvalidAxis, eInvalidAxis}));
    EXPECT_EQ(cylinder.radius(), 2.0);
    expectNear(cylinder.axisOfSymmetry(), {0, 1, 0});
    EXPECT_EQ(cone.baseRadius(), 2.0);
    expectNear(cone.axisOfSymmetry(), {0, 1, 0});
  }
  QxGeErrorRecorder recorder;
  const QxGeCylinder shortForm(1.0, qxGeOrigin, {0, 0, 0});
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidAxis});
  EXPECT_EQ(shortForm.radius(), 2.0);
}

TEST(QxGeCylinder, SimilarityMovesTheSurfaceAndMirrorsKeepItsPoints)
{
  QxGeCylinder cylinder(1.0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, QxGeInterval(0, 2), 0.0, kPi / 2);
  QxGeMatrix3d scaling = QxGeMatrix3d::scaling(3.0, {1, 0, 0});
  const QxGePoint3d before = cylinder.evalPoint({1.0, 0.5});
  cylinder.transformBy(scaling);
  EXPECT_EQ(cylinder.radius(), 3.0);
  expectNear(cylinder.evalPoint({1.0, 0.5}), scaling * before);

  // A mirror in x: the quarter from x to y becomes the quarter from -x to
  // y, the same points under turned-round angles.
  QxGeMatrix3d mirror;
  mirror.setToMirroring(QxGePlane(qxGeOrigin, {1, 0, 0}));
  QxGeCylinder quarter(1.0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, QxGeInterval(0, 2), 0.0, kPi / 2);
  quarter.transformBy(mirror);
  QxGeInterval u, v;
  quarter.getEnvelopeUV(u, v);
  for (double f : {0.0, 0.5, 1.0}) {
    const QxGePoint3d p = quarter.evalPoint({0.5, v.lowerBound() + f * v.length()});
    EXPECT_NEAR(p.x, -std::cos(kPi / 2 * (1 - f)), 1e-12);
    EXPECT_NEAR(p.y, std::sin(kPi / 2 * (1 - f)), 1e-12);
  }
}

TEST(QxGeCone, DefaultNarrowsAlongTheYAxisToItsApex)
{
  const QxGeCone cone;
  double c = 0, s = 0;
  cone.getHalfAngle(c, s);
  EXPECT_DOUBLE_EQ(c, std::cos(kPi / 4));
  EXPECT_DOUBLE_EQ(s, -std::sin(kPi / 4));
  EXPECT_EQ(cone.baseRadius(), 2.0);
  expectNear(cone.axisOfSymmetry(), {0, 1, 0});
  expectNear(cone.refAxis(), {1, 0, 0});
  // The apex is at u = -b / (r sin) = sqrt 2, two units up the axis.
  EXPECT_NEAR(cone.apexRatio(), std::sqrt(2.0), 1e-12);
  expectNear(cone.evalPoint({cone.apexRatio(), 0.7}), {0, 2, 0}, 1e-12);
  expectNear(cone.evalPoint({0.0, 0.0}), {2, 0, 0});
  EXPECT_EQ(cone.type(), kCone);
  EXPECT_TRUE(cone.isClosedInV());
}

TEST(QxGeCone, PointsNormalsAndDerivatives)
{
  // Half angle 30 degrees widening along z; base radius 1 at (0, 0, 1).
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const QxGeCone cone(c, s, {0, 0, 1}, 1.0, {0, 0, 1}, {1, 0, 0}, QxGeInterval(0, 3), -kPi, kPi);
  for (double u : {0.0, 0.5, 2.0})
    for (double v : {-1.0, 0.0, 2.5}) {
      const QxGePoint3d p = cone.evalPoint({u, v});
      const double height = p.z - 1.0;
      EXPECT_NEAR(height, u * c, 1e-12);
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.0 + height * s / c, 1e-12);
      // The unit normal is perpendicular to both derivatives and points
      // away from the axis.
      QxGeVector3dArray d;
      QxGeVector3d normal;
      cone.evalPointDerivs({u, v}, 1, d, normal);
      EXPECT_NEAR(normal.length(), 1.0, 1e-12);
      EXPECT_NEAR(normal.dotProduct(d[0]), 0.0, 1e-12);
      EXPECT_NEAR(normal.dotProduct(d[1]), 0.0, 1e-12);
      EXPECT_GT(normal.dotProduct({p.x, p.y, 0.0}), 0.0);
    }
  expectDerivativesMatchDifferences(cone, {0.8, 0.4});
  EXPECT_NEAR(cone.apexRatio(), -2.0, 1e-12);
  // A negative cosine turns the generating line's direction in sin.
  const QxGeCone turned(-c, s, {0, 0, 0}, 1.0, {0, 0, 1});
  EXPECT_NEAR(turned.apexRatio(), 2.0, 1e-12);
  expectNear(turned.evalPoint({2.0, 0.3}), {0, 0, 2.0 * c});
}

TEST(QxGeCone, SetRadiusValueSwapsTheHeightOnEverySignChange)
{
  struct Case {
    const char* what;
    QxGeInterval height;
    double value;
    bool boundedBelow, boundedAbove;
    double lower, upper;
  };
  const Case cases[] = {
      {"bounded", QxGeInterval(1, 4), -1.0, true, true, 4, 1},
      {"unbounded stays unbounded", QxGeInterval(), -1.0, false, false, 0, 0},
      {"bounded below turns into bounded above", QxGeInterval(true, 1.5, 1e-12), -1.0, false, true, 0, 1.5},
      {"same sign", QxGeInterval(1, 4), 3.0, true, true, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeCone cone;
    cone.setHeight(c.height);
    cone.setRadiusValue(c.value);
    QxGeInterval u, v;
    cone.getEnvelopeUV(u, v);
    EXPECT_EQ(u.isBoundedBelow(), c.boundedBelow);
    EXPECT_EQ(u.isBoundedAbove(), c.boundedAbove);
    if (c.boundedBelow) {
      EXPECT_EQ(u.lowerBound(), c.lower);
    }
    if (c.boundedAbove) {
      EXPECT_EQ(u.upperBound(), c.upper);
    }
    EXPECT_EQ(cone.coneImpl().radiusValue(), c.value);
  }
  // Zero takes the base radius, with its sign.
  QxGeCone cone;
  cone.setRadiusValue(-1.0).setRadiusValue(0.0);
  EXPECT_EQ(cone.coneImpl().radiusValue(), 2.0);
}

TEST(QxGeCone, ApexOfACylindricalConeIsReported)
{
  QxGeErrorRecorder recorder;
  const QxGeCone cone(1.0, 0.0, qxGeOrigin, 1.0, {0, 0, 1});
  EXPECT_EQ(cone.apexRatio(), 0.0);
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eDegenerateGeometry});
}

} // namespace
