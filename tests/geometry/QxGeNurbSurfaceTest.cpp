#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeNurbSurfaceImpl.h"
#include "geometry/QxGePlane.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

QxGeKnotVector knots(std::initializer_list<double> values)
{
  const std::vector<double> list(values);
  return QxGeKnotVector(static_cast<int>(list.size()), list.data(), 1e-9);
}

QxGePoint3dArray points(std::initializer_list<QxGePoint3d> values)
{
  QxGePoint3dArray result;
  for (const QxGePoint3d& p : values)
    result.append(p);
  return result;
}

QxGeDoubleArray doubles(std::initializer_list<double> values)
{
  QxGeDoubleArray result;
  for (double d : values)
    result.append(d);
  return result;
}

void expectNear(const QxGePoint3d& a, const QxGePoint3d& b, double tol = 1e-9)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void expectNear(const QxGeVector3d& a, const QxGeVector3d& b, double tol = 1e-9)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A quarter of a cylinder of radius 2 about z: linear in u (height 0 to
// 3), the exact rational quadratic quarter circle in v.
QxGeNurbSurface quarterCylinder()
{
  const double w = std::sqrt(0.5);
  return QxGeNurbSurface(1, 2, 1, 1, 2, 3,
                         points({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}),
                         doubles({1, w, 1, 1, w, 1}), knots({0, 0, 1, 1}), knots({0, 0, 0, 1, 1, 1}));
}

// A non-rational bicubic patch with an inner knot in u, bumpy in z.
QxGeNurbSurface bumpyPatch()
{
  QxGePoint3dArray net;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      net.append({double(i), double(j), std::sin(1.0 + i * 0.7 + j * 1.3)});
  return QxGeNurbSurface(3, 3, 1, 1, 5, 4, net, QxGeDoubleArray(), knots({0, 0, 0, 0, 0.4, 1, 1, 1, 1}),
                         knots({0, 0, 0, 0, 2, 2, 2, 2}));
}

TEST(QxGeNurbSurface, RationalQuarterCylinderLiesOnTheCircleAndItsDerivativesMatchDifferences)
{
  const QxGeNurbSurface surface = quarterCylinder();
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      const QxGePoint3d p = surface.evalPoint({u, v});
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
      EXPECT_NEAR(p.z, 3.0 * u, 1e-12);
    }
  // Derivatives against central differences, both the rational and the
  // mixed one.
  const QxGePoint2d at{0.4, 0.3};
  QxGeVector3dArray derivs;
  surface.evalPoint(at, 2, derivs);
  ASSERT_EQ(derivs.length(), 5u);
  const double h = 1e-4;
  const auto eval = [&](double du, double dv) { return surface.evalPoint({at.x + du, at.y + dv}); };
  expectNear(derivs[0], (eval(h, 0) - eval(-h, 0)) * (0.5 / h), 1e-6);
  expectNear(derivs[2], (eval(0, h) - eval(0, -h)) * (0.5 / h), 1e-6);
  expectNear(derivs[3], (eval(0, h) - eval(0, 0)) * (1 / (h * h)) + (eval(0, -h) - eval(0, 0)) * (1 / (h * h)), 1e-4);
  expectNear(derivs[4],
             ((eval(h, h) - eval(h, -h)) - (eval(-h, h) - eval(-h, -h))) * (1 / (4 * h * h)), 1e-5);
  // The normal points away from the axis for this orientation of the net.
  QxGeVector3d normal;
  surface.evalPointDerivs(at, 1, derivs, normal);
  const QxGePoint3d p = surface.evalPoint(at);
  const QxGeVector3d radial = QxGeVector3d{p.x, p.y, 0.0} * 0.5;
  EXPECT_NEAR(std::fabs(normal.dotProduct(radial)), 1.0, 1e-12);
}

TEST(QxGeNurbSurface, EnvelopeAndPeriodicityFollowTheKnotsAndProps)
{
  QxGeNurbSurface surface = bumpyPatch();
  QxGeInterval u, v;
  surface.getEnvelopeUV(u, v);
  EXPECT_DOUBLE_EQ(u.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(u.upperBound(), 1.0);
  EXPECT_DOUBLE_EQ(v.upperBound(), 2.0);
  double period = -1.0;
  EXPECT_FALSE(surface.isPeriodicInU(period));
  EXPECT_FALSE(surface.isPeriodicInV(period));
  EXPECT_FALSE(surface.isClosedInU());
  EXPECT_FALSE(surface.isClosedInV());

  QxGePoint3dArray net;
  QxGeDoubleArray weights;
  QxGeKnotVector ku, kv;
  int du, dv, pu, pv, nu, nv;
  surface.getDefinition(du, dv, pu, pv, nu, nv, net, weights, ku, kv);
  EXPECT_EQ(nu, 5);
  EXPECT_EQ(kv.length(), 8);
  surface.set(du, dv, pu, QxGeNurbSurfaceImpl::kPeriodic | QxGeNurbSurfaceImpl::kClosed, nu, nv, net, weights, ku,
              kv);
  EXPECT_TRUE(surface.isPeriodicInV(period));
  EXPECT_DOUBLE_EQ(period, 2.0);
  EXPECT_EQ(surface.propsInV(), 6);
  // A periodic direction wraps parameters beyond its range.
  expectNear(surface.evalPoint({0.3, 2.5}), surface.evalPoint({0.3, 0.5}), 1e-12);
}

TEST(QxGeNurbSurface, KnotsAndRationality)
{
  const QxGeNurbSurface surface = quarterCylinder();
  EXPECT_TRUE(surface.isRational());
  EXPECT_DOUBLE_EQ(surface.knotAt(true, 2), 1.0);
  EXPECT_DOUBLE_EQ(surface.knotAt(false, 5), 1.0);
  for (int bad : {-1, 4})
    EXPECT_THROW(surface.knotAt(true, bad), QxError);
  try {
    surface.knotAt(false, 6);
    FAIL();
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidIndex);
  }
  QxGeKnotVector u;
  EXPECT_EQ(surface.getUKnots(u).length(), 4);
  EXPECT_EQ(u.getPtr(), surface.nurbImpl().uKnots().getPtr());

  EXPECT_FALSE(bumpyPatch().isRational());
  EXPECT_FALSE(QxGeNurbSurface().isRational());
}

TEST(QxGeNurbSurface, InvalidDefinitionsAreReportedAndLeaveTheSurface)
{
  struct Case {
    const char* what;
    int degreeU, numU, numV;
    int points;
    int weights;
    QxGeKnotVector ku;
  };
  const Case cases[] = {
      {"degree 0", 0, 2, 2, 4, 0, knots({0, 0, 1, 1})},
      {"too few points for the order", 2, 2, 2, 4, 0, knots({0, 0, 0, 1, 1})},
      {"net smaller than the counts", 1, 2, 2, 3, 0, knots({0, 0, 1, 1})},
      {"weights of another count", 1, 2, 2, 4, 3, knots({0, 0, 1, 1})},
      {"wrong knot count", 1, 2, 2, 4, 0, knots({0, 0, 1, 1, 1})},
      {"decreasing knots", 1, 2, 2, 4, 0, knots({0, 1, 0.5, 1})},
      {"empty range", 1, 2, 2, 4, 0, knots({0, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeNurbSurface surface = quarterCylinder();
    QxGePoint3dArray net;
    for (int k = 0; k < c.points; ++k)
      net.append({double(k), 0, 0});
    QxGeDoubleArray weights;
    for (int k = 0; k < c.weights; ++k)
      weights.append(1.0);
    QxGeErrorRecorder recorder;
    surface.set(c.degreeU, 1, 1, 1, c.numU, c.numV, net, weights, c.ku, knots({0, 0, 1, 1}));
    ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
    EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);
    EXPECT_TRUE(surface.isEqualTo(quarterCylinder()));
  }
  // Weights must be positive.
  QxGeErrorRecorder recorder;
  QxGeNurbSurface surface(1, 1, 1, 1, 2, 2, points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}),
                          doubles({1, 0, 1, 1}), knots({0, 0, 1, 1}), knots({0, 0, 1, 1}));
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
}

TEST(QxGeNurbSurface, AssignmentBetweenNurbSurfacesCopiesIntoTheTargetImplementation)
{
  QxGeNurbSurface target = bumpyPatch();
  const QxGeNurbSurfaceImpl* before = &target.nurbImpl();
  const QxGeNurbSurface source = quarterCylinder();
  target = source;
  EXPECT_EQ(&target.nurbImpl(), before);
  EXPECT_NE(&target.nurbImpl(), &source.nurbImpl());
  EXPECT_TRUE(target.isEqualTo(source));

  const QxGeNurbSurface copy(source);
  EXPECT_NE(copy.impl(), source.impl());
  EXPECT_TRUE(copy.isEqualTo(source));
}

TEST(QxGeNurbSurface, IsoLinesRunOnTheSurface)
{
  for (const QxGeNurbSurface& surface : {quarterCylinder(), bumpyPatch()}) {
    QxGeInterval u, v;
    surface.getEnvelopeUV(u, v);
    for (double f : {0.0, 0.37, 1.0}) {
      const double atU = u.lowerBound() + f * u.length();
      const double atV = v.lowerBound() + f * v.length();
      QxGeNurbCurve3d uLine, vLine;
      surface.computeUIsoLine(atU, uLine);
      surface.computeVIsoLine(atV, vLine);
      EXPECT_EQ(uLine.isRational(), surface.isRational());
      for (double g : {0.0, 0.2, 0.5, 1.0}) {
        const double t = v.lowerBound() + g * v.length();
        expectNear(uLine.evalPoint(t), surface.evalPoint({atU, t}), 1e-12);
        const double s = u.lowerBound() + g * u.length();
        expectNear(vLine.evalPoint(s), surface.evalPoint({s, atV}), 1e-12);
      }
      // The handle gives what the implementation's iso-line gives.
      std::unique_ptr<QxGeNurbCurve3dImpl> direct(surface.nurbImpl().isoLineAtU(atU));
      EXPECT_TRUE(uLine.nurbImpl().isEqualTo(*direct));
    }
  }
  // A surface without definition leaves the curve alone.
  QxGeNurbCurve3d curve;
  QxGeNurbSurface().computeUIsoLine(0.5, curve);
  EXPECT_EQ(curve.numControlPoints(), 0);
}

TEST(QxGeNurbSurface, FitDataInterpolatesTheGridAndItsDerivatives)
{
  // Points of z = x^2 y over a grid with uneven parameters, exact tangents
  // and mixed derivatives: the bicubic Hermite surface reproduces them.
  const double us[] = {0.0, 0.5, 1.5, 2.0};
  const double vs[] = {-1.0, 0.0, 2.0};
  QxGePoint3dArray fit;
  QxGeVector3dArray du, dv, duv;
  for (double x : us)
    for (double y : vs) {
      fit.append({x, y, x * x * y});
      du.append({1, 0, 2 * x * y});
      dv.append({0, 1, x * x});
      duv.append({0, 0, 2 * x});
    }
  const QxGeKnotVector ku(4, us, 1e-9);
  const QxGeKnotVector kv(3, vs, 1e-9);
  QxGeNurbSurface surface;
  surface.setFitData(fit, du, dv, duv, ku, kv);
  int k = 0;
  for (double x : us)
    for (double y : vs) {
      expectNear(surface.evalPoint({x, y}), fit[k], 1e-12);
      QxGeVector3dArray d;
      surface.evalPoint({x, y}, 2, d);
      expectNear(d[0], du[k], 1e-12);
      expectNear(d[2], dv[k], 1e-12);
      expectNear(d[4], duv[k], 1e-12);
      ++k;
    }
  // x^2 y is bicubic in (x, y) = (u, v), so the whole surface is exact.
  const QxGePoint3d mid = surface.evalPoint({0.8, 1.3});
  EXPECT_NEAR(mid.z, 0.8 * 0.8 * 1.3, 1e-12);

  // Without derivatives a plane is still reproduced exactly.
  QxGePoint3dArray plane;
  for (double x : us)
    for (double y : vs)
      plane.append({x, y, 2 * x - 3 * y + 1});
  surface.setFitData(plane, {}, {}, {}, ku, kv);
  const QxGePoint3d p = surface.evalPoint({1.2, 0.7});
  expectNear(p, {1.2, 0.7, 2 * 1.2 - 3 * 0.7 + 1}, 1e-12);
}

TEST(QxGeNurbSurface, DegenerateFitDataIsReported)
{
  const double two[] = {0.0, 1.0};
  const double flat[] = {0.0, 0.0};
  QxGePoint3dArray four = points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  struct Case {
    const char* what;
    QxGeKnotVector ku;
    int numPoints;
    int numTangents;
  };
  const Case cases[] = {
      {"one row", QxGeKnotVector(1, two, 1e-9), 2, 0},
      {"repeated row parameter", QxGeKnotVector(2, flat, 1e-9), 4, 0},
      {"grid count", QxGeKnotVector(2, two, 1e-9), 3, 0},
      {"tangent count", QxGeKnotVector(2, two, 1e-9), 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGePoint3dArray fit;
    for (int i = 0; i < c.numPoints; ++i)
      fit.append(four[i]);
    QxGeVector3dArray tangents;
    for (int i = 0; i < c.numTangents; ++i)
      tangents.append({1, 0, 0});
    QxGeNurbSurface surface = bumpyPatch();
    QxGeErrorRecorder recorder;
    surface.setFitData(fit, tangents, {}, {}, c.ku, QxGeKnotVector(2, two, 1e-9));
    EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
    EXPECT_TRUE(surface.isEqualTo(bumpyPatch()));
  }
}

TEST(QxGeNurbSurface, ParamOfFindsThePointsOfTheSurface)
{
  for (const QxGeNurbSurface& surface : {quarterCylinder(), bumpyPatch()}) {
    QxGeInterval u, v;
    surface.getEnvelopeUV(u, v);
    for (double f : {0.1, 0.5, 0.85}) {
      const QxGePoint2d param{u.lowerBound() + f * u.length(), v.lowerBound() + (1 - f) * v.length()};
      const QxGePoint2d found = surface.paramOf(surface.evalPoint(param));
      expectNear(surface.evalPoint(found), surface.evalPoint(param), 1e-8);
    }
  }
}

TEST(QxGeNurbSurface, TransformMovesTheNet)
{
  QxGeNurbSurface surface = quarterCylinder();
  surface.translateBy({1, 2, 3});
  expectNear(surface.evalPoint({1.0, 0.0}), {3, 2, 6});
}

// The grid examination takes only NURBS surfaces, over their whole box.
TEST(QxGeNurbSurface, ExamineGrid)
{
  int rows = -1, columns = -1;
  EXPECT_TRUE(quarterCylinder().examineGrid(rows, columns));
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(columns, 6);
  EXPECT_TRUE(bumpyPatch().examineGrid(rows, columns));

  const QxGePlane plane;
  EXPECT_FALSE(plane.examineGrid(rows, columns));
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
}

} // namespace
