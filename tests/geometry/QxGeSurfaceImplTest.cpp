#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePointOnSurface.h"
#include "geometry/QxGeSurface.h"
#include "geometry/QxGeSurfaceImpl.h"
#include "runtime/text/QxString.h"

#include "QxGeTestCurves2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Shape = QxGeTestSurfaceImpl::Shape;

const QxGeInterval kTurn(0.0, 2 * M_PI);
const QxGeInterval kUnit(-1.0, 1.0);

QxGeTestSurfaceImpl& implOf(QxGeSurface& surface)
{
  return static_cast<QxGeTestSurfaceImpl&>(*surface.surfaceImpl());
}

// A surface class that provides nothing: every question ends in the base.
class BareSurfaceImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(BareSurfaceImpl)
};

TEST(QxGeSurfaceImpl, KindsAndNormalFlag)
{
  QxGeSurface surface(new BareSurfaceImpl);
  EXPECT_EQ(surface.type(), kSurface);
  EXPECT_TRUE(surface.isKindOf(kSurface));
  EXPECT_TRUE(surface.isKindOf(kEntity3d));
  EXPECT_FALSE(surface.isKindOf(kCurve3d));
  EXPECT_FALSE(surface.isNormalReversed());
  EXPECT_TRUE(surface.reverseNormal().isNormalReversed());
  EXPECT_FALSE(surface.reverseNormal().isNormalReversed());
  // The flag travels with copies.
  surface.reverseNormal();
  QxGeSurface copied = qxGeTestSurface(Shape::kParaboloid, kUnit, kUnit);
  copied.reverseNormal();
  const QxGeSurface again(copied);
  EXPECT_TRUE(again.isNormalReversed());
}

TEST(QxGeSurfaceImpl, MissingOperationsNameTheBaseMethod)
{
  QxGeSurface surface(new BareSurfaceImpl);
  const QxGeSurface other(new BareSurfaceImpl);
  QxGeInterval u;
  QxGeInterval v;
  qxGeExpectNotImplemented({
      {u"QxGeSurfaceImpl::copy", [&] { QxGeSurface copied(surface); }},
      {u"QxGeSurfaceImpl::getEnvelope", [&] { surface.getEnvelopeUV(u, v); }},
      {u"QxGeSurfaceImpl::isClosedInU", [&] { surface.isClosedInU(); }},
      {u"QxGeSurfaceImpl::isClosedInV", [&] { surface.isClosedInV(); }},
      {u"QxGeSurfaceImpl::evaluate", [&] { surface.evalPoint({0, 0}); }},
      {u"QxGeSurfaceImpl::setEnvelope", [&] { surface.setEnvelope(u, v); }},
      {u"QxGeEntity3dImpl::isEqualTo", [&] { surface.isEqualTo(other); }},
      {u"QxGeEntity3dImpl::transformBy", [&] { surface.translateBy({1, 0, 0}); }},
      },
      u"kSurface");
}

TEST(QxGeSurfaceImpl, DerivativeLists)
{
  QxGeSurface surface = qxGeTestSurface(Shape::kCone, QxGeInterval(0.0, 1.0), kTurn);
  // At (u, v) = (2, 0): Su = (1, 0, 1), Sv = (0, 2, 0), Suu = 0,
  // Suv = (0, 1, 0), Svv = (-2, 0, 0).
  const struct {
    int n;
    std::vector<QxGeVector3d> want;
  } cases[] = {
      {0, {}},
      {1, {{1, 0, 1}, {0, 2, 0}}},
      {2, {{1, 0, 1}, {0, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, 1, 0}}},
      {3, {}},
  };
  for (const auto& c : cases) {
    QxGeVector3dArray derivs;
    derivs.append({9, 9, 9});
    EXPECT_EQ(surface.evalPoint({2, 0}, c.n, derivs), (QxGePoint3d{2, 0, 2})) << c.n;
    ASSERT_EQ(derivs.length(), c.want.size()) << c.n;
    for (std::uint32_t i = 0; i < derivs.length(); ++i)
      EXPECT_EQ(derivs[i], c.want[i]) << c.n << ' ' << i;
  }
  QxGeVector3dArray derivs;
  QxGeVector3d normal;
  surface.evalPointDerivs({2, 0}, 1, derivs, normal);
  EXPECT_EQ(normal, QxGeVector3d(QxGeVector3d{-2, 0, 2}.normal()));
}

TEST(QxGeSurfaceImpl, ParameterInsideTheEnvelope)
{
  QxGeSurface cylinder = qxGeTestSurface(Shape::kCylinder, kTurn, kUnit);
  const QxGeSurfaceImpl& impl = *cylinder.surfaceImpl();
  // Inside: no evaluation at all.
  implOf(cylinder).evaluations = 0;
  EXPECT_TRUE(impl.isParamInside({1.0, 0.5}, qxGeDefaultTol));
  EXPECT_TRUE(impl.isParamInside({0.0, -1.0}, qxGeDefaultTol));
  EXPECT_EQ(implOf(cylinder).evaluations, 0);
  const struct {
    QxGePoint2d param;
    bool inside;
  } cases[] = {
      // Across the seam, landing on the point of the clamped parameter.
      {{-2 * M_PI, 0.5}, true},
      {{4 * M_PI, 0.5}, true},
      {{-1.0, 0.5}, false},
      {{1.0, 1.5}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(impl.isParamInside(c.param, qxGeDefaultTol), c.inside) << c.param.x << ' ' << c.param.y;
  // Without bounds every parameter is inside.
  const QxGeSurface open = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(), QxGeInterval());
  EXPECT_TRUE(open.surfaceImpl()->isParamInside({1e9, -1e9}, qxGeDefaultTol));
}

TEST(QxGeSurfaceImpl, ClosestPointsAndParameters)
{
  const QxGeSurface paraboloid = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(-2.0, 2.0), QxGeInterval(-2.0, 2.0));
  const QxGeSurface small = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(-0.5, 0.5), QxGeInterval(-0.5, 0.5));
  const QxGeSurface cylinder = qxGeTestSurface(Shape::kCylinder, kTurn, QxGeInterval(-5.0, 5.0));
  const struct {
    const QxGeSurface* surface;
    QxGePoint3d point;
    QxGePoint3d closest;
    QxGePoint2d param;
  } cases[] = {
      // Off the surface along its normal (-2u, -2v, 1).
      {&paraboloid, {0.4, -0.2, 0.4125}, {0.5, -0.25, 0.3125}, {0.5, -0.25}},
      {&paraboloid, {0, 0, -1}, {0, 0, 0}, {0, 0}},
      // The nearest point of the unbounded surface lies outside the
      // envelope: the nearest one on its border.
      {&small, {3, 0, 0}, {0.5, 0, 0.25}, {0.5, 0}},
      {&cylinder, {3, 0, 1}, {1, 0, 1}, {0, 1}},
      {&cylinder, {0, -2, 7}, {0, -1, 5}, {1.5 * M_PI, 5}},
  };
  for (const auto& c : cases) {
    QxGePoint2d param;
    const QxGePoint3d closest = c.surface->closestPointTo(c.point, &param, nullptr);
    EXPECT_NEAR(closest.distanceTo(c.closest), 0.0, 1e-9) << c.point.x << ' ' << c.point.y << ' ' << c.point.z;
    const QxGePoint2d expected = c.param;
    EXPECT_NEAR(param.distanceTo(expected), 0.0, 1e-8);
    EXPECT_NEAR(c.surface->paramOf(c.point).distanceTo(expected), 0.0, 1e-8);
    EXPECT_NEAR(c.surface->distanceTo(c.point), c.point.distanceTo(c.closest), 1e-9);
    // Neither parameter output nor box: the plain form.
    EXPECT_EQ(c.surface->closestPointTo(c.point, nullptr, nullptr), c.surface->closestPointTo(c.point));
    QxGePoint3d projected;
    EXPECT_TRUE(c.surface->project(c.point, projected));
    EXPECT_NEAR(projected.distanceTo(c.closest), 0.0, 1e-9);
    QxGePointOnSurface record;
    c.surface->getClosestPointTo(c.point, record);
    EXPECT_EQ(record.surface(), c.surface);
    EXPECT_NEAR(record.point().distanceTo(c.closest), 0.0, 1e-9);
  }
  // A box narrows the search.
  QxGeUvBox box;
  box.set({1, 1}, {2, 2});
  EXPECT_NEAR(paraboloid.closestPointTo({0, 0, 0}, nullptr, &box).distanceTo({1, 1, 2}), 0.0, 1e-9);
  EXPECT_NEAR(paraboloid.paramOf({0, 0, 0}, &box).distanceTo({1, 1}), 0.0, 1e-9);
}

TEST(QxGeSurfaceImpl, PointOnTest)
{
  const QxGeSurface paraboloid = qxGeTestSurface(Shape::kParaboloid, kUnit, kUnit);
  const struct {
    QxGePoint3d point;
    bool on;
  } cases[] = {
      {{0.5, 0.5, 0.5}, true},
      {{0.5, 0.5, 0.5 + 1e-6}, false},
      {{1, -1, 2}, true},
      // On the unbounded surface, but outside the envelope.
      {{1.5, 0, 2.25}, false},
  };
  for (const auto& c : cases) {
    QxGePoint2d param;
    EXPECT_EQ(paraboloid.isOn(c.point, param), c.on) << c.point.x << ' ' << c.point.z;
    EXPECT_EQ(paraboloid.isOn(c.point), c.on);
  }
}

TEST(QxGeSurfaceImpl, Singularities)
{
  QxGeDoubleArray paramsU;
  QxGeDoubleArray paramsV;
  QxGePoint3dArray pointsU;
  QxGePoint3dArray pointsV;
  paramsU.append(42);
  // No edge collapses: false, the arrays as they were.
  const QxGeSurface cylinder = qxGeTestSurface(Shape::kCylinder, kTurn, kUnit);
  EXPECT_FALSE(cylinder.findDegenerateEdges(&paramsU, &paramsV, &pointsU, &pointsV));
  EXPECT_EQ(paramsU.length(), 1u);
  EXPECT_EQ(pointsU.length(), 0u);
  // The cone's edge u = 0 is its apex.
  const QxGeSurface cone = qxGeTestSurface(Shape::kCone, QxGeInterval(0.0, 1.0), kTurn);
  EXPECT_TRUE(cone.findDegenerateEdges(&paramsU, &paramsV, &pointsU, &pointsV));
  ASSERT_EQ(paramsU.length(), 2u);
  EXPECT_EQ(paramsU[1], 0.0);
  ASSERT_EQ(pointsU.length(), 1u);
  EXPECT_EQ(pointsU[0], (QxGePoint3d{0, 0, 0}));
  EXPECT_EQ(paramsV.length(), 0u);
  EXPECT_TRUE(cone.findDegenerateEdges(nullptr, nullptr, nullptr, nullptr));
}

TEST(QxGeSurfaceImpl, Handedness)
{
  for (const Shape shape : {Shape::kParaboloid, Shape::kCone, Shape::kCylinder}) {
    QxGeSurface surface = qxGeTestSurface(shape, QxGeInterval(0.0, 1.0), kTurn);
    EXPECT_FALSE(surface.surfaceImpl()->isLeftHanded()) << shape;
    implOf(surface).flipNormal = true;
    EXPECT_TRUE(surface.surfaceImpl()->isLeftHanded()) << shape;
  }
  // Open sides are sampled about their bound.
  QxGeSurface open = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(), QxGeInterval(true, 3.0, 1e-12));
  implOf(open).flipNormal = true;
  EXPECT_TRUE(open.surfaceImpl()->isLeftHanded());
}

TEST(QxGeSurfaceImpl, IsoparamCurves)
{
  // The paraboloid over u in [0, 2], v in [-1, 1].
  const QxGeSurface paraboloid = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(0.0, 2.0), kUnit);
  const struct {
    bool constantU;
    double value;
    double lower;
    double upper;
    double at;
    QxGePoint3d point;
  } cases[] = {
      {true, 1.0, -1.0, 1.0, 0.5, {1, 0.5, 1.25}},
      {false, 0.5, 0.0, 2.0, 1.5, {1.5, 0.5, 2.5}},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QxGeCurve3d> curve(paraboloid.makeIsoparamCurve(c.constantU, c.value));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->type(), kSurfaceCurve2dTo3d);
    QxGeInterval interval;
    curve->getInterval(interval);
    EXPECT_EQ(interval.lowerBound(), c.lower);
    EXPECT_EQ(interval.upperBound(), c.upper);
    EXPECT_NEAR(curve->evalPoint(c.at).distanceTo(c.point), 0.0, 1e-14);
  }
  // The curve keeps a surface of its own.
  std::unique_ptr<QxGeCurve3d> curve;
  {
    const QxGeSurface temporary = qxGeTestSurface(Shape::kParaboloid, QxGeInterval(0.0, 2.0), kUnit);
    curve.reset(temporary.makeIsoparamCurve(true, 1.0));
  }
  EXPECT_NEAR(curve->evalPoint(0.0).distanceTo({1, 0, 1}), 0.0, 1e-14);
}

TEST(QxGeSurfaceImpl, IsoparamCurveNeedsABoundedRange)
{
  const QxGeSurface paraboloid = qxGeTestSurface(Shape::kParaboloid, kUnit, QxGeInterval(true, 0.0, 1e-12));
  EXPECT_EQ(paraboloid.surfaceImpl()->makeIsoparamCurve(true, 0.5, QxGeInterval(true, 0.0, 1e-12)), nullptr);
  // Fixed u runs along v, which is open above.
  EXPECT_EQ(paraboloid.makeIsoparamCurve(true, 0.5), nullptr);
}

} // namespace
