#include "geometry/QxGeNurbCurve3d.h"

#include "QxGeNurbsTestSupport.h"

#include "QxGeValuesTestSupport.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3dImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace nurbstest;

std::vector<double> knotValues(const QxGeNurbCurve3d& c)
{
  const QxGeKnotVector& k = c.knots();
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

// Every sample of `b` equals the point of `a` at the same parameter.
void expectSameShape(const QxGeNurbCurve3d& a, const QxGeNurbCurve3d& b, double tol = 1e-12)
{
  const double s = a.startParam();
  const double e = a.endParam();
  for (int i = 0; i <= 20; ++i) {
    const double t = s + (e - s) * i / 20;
    expectNear(b.evalPoint(t), a.evalPoint(t), tol);
  }
}

QxGeNurbCurve3d sixPointCubic()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                         pointsOf({{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 0}, {5, 0, 2}}));
}

QxGeNurbCurve3d bezier()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}));
}

QxGeNurbCurve3d quarterCircle()
{
  QxGeDoubleArray w;
  w.append(1).append(std::sqrt(0.5)).append(1);
  return QxGeNurbCurve3d(2, knotsOf({0, 0, 0, 1, 1, 1}), pointsOf({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), w);
}

TEST(QxGeNurbCurve3dEdit, InsertKnot)
{
  const QxGeNurbCurve3d original = bezier();
  QxGeNurbCurve3d c = bezier();
  c.nurbImpl().insertKnot(0.5);
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  ASSERT_EQ(c.numControlPoints(), 5);
  expectNear(c.controlPointAt(1), {0.5, 1, 0});
  expectNear(c.controlPointAt(2), {2, 2, 0});
  expectNear(c.controlPointAt(3), {3.5, 1, 0});
  expectSameShape(original, c);
  EXPECT_FALSE(c.isRational());

  // Raising an existing knot, saturated knots and the ends.
  QxGeNurbCurve3d six = sixPointCubic();
  six.nurbImpl().insertKnot(1.0);
  EXPECT_EQ(six.numKnots(), 11);
  six.nurbImpl().insertKnot(1.0 + 1e-12);
  EXPECT_EQ(six.knotAt(6), 1.0);
  six.nurbImpl().insertKnot(1.0);
  EXPECT_EQ(six.numKnots(), 12);
  for (double x : {0.0, 3.0, 1e-10, 3.0 - 1e-10})
    six.nurbImpl().insertKnot(x);
  EXPECT_EQ(six.numKnots(), 12);
  expectSameShape(sixPointCubic(), six);

  QxGeNurbCurve3d arc = quarterCircle();
  arc.nurbImpl().insertKnot(0.3);
  ASSERT_EQ(arc.numWeights(), 4);
  EXPECT_NEAR(arc.weightAt(1), 0.3 * std::sqrt(0.5) + 0.7, 1e-15);
  expectSameShape(quarterCircle(), arc);

  // addKnot skips a knot already there.
  QxGeNurbCurve3d again = sixPointCubic();
  again.nurbImpl().addKnot(2.0 + 1e-10);
  EXPECT_EQ(again.numKnots(), 10);
  again.nurbImpl().addKnot(2.5);
  EXPECT_EQ(again.numKnots(), 11);
}

TEST(QxGeNurbCurve3dEdit, ElevateDegree)
{
  QxGeNurbCurve3d quad(2, knotsOf({0, 0, 0, 1, 1, 1}), pointsOf({{0, 0, 0}, {3, 3, 0}, {6, 0, 0}}));
  quad.nurbImpl().elevateDegree(0);
  EXPECT_EQ(quad.degree(), 2);
  quad.nurbImpl().elevateDegree(1);
  EXPECT_EQ(quad.degree(), 3);
  EXPECT_EQ(knotValues(quad), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(quad.numControlPoints(), 4);
  expectNear(quad.controlPointAt(1), {2, 2, 0});
  expectNear(quad.controlPointAt(2), {4, 2, 0});
  EXPECT_FALSE(quad.isRational());

  QxGeNurbCurve3d arc = quarterCircle();
  arc.nurbImpl().elevateDegree(1);
  for (int i = 0; i <= 10; ++i) {
    const QxGePoint3d p = arc.evalPoint(i / 10.0);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14);
  }
  expectSameShape(quarterCircle(), arc);

  const QxGeNurbCurve3d cubic(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                              pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {5, 1, 0}}));
  QxGeNurbCurve3d raised = cubic;
  raised.nurbImpl().elevateDegree(1);
  EXPECT_EQ(raised.numControlPoints(), 7);
  EXPECT_EQ(knotValues(raised), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2}));
  expectSameShape(cubic, raised);
  QxGeNurbCurve3d twice = sixPointCubic();
  twice.nurbImpl().elevateDegree(2);
  expectSameShape(sixPointCubic(), twice, 1e-11);
}

TEST(QxGeNurbCurve3dEdit, AddAndDeleteControlPoints)
{
  const struct {
    double param;
    int index;
  } adds[] = {{0.2, 1}, {0.5, 2}, {1.5, 2}, {2.5, 3}, {2.9, 4}};
  for (const auto& a : adds) {
    QxGeNurbCurve3d c = sixPointCubic();
    ASSERT_TRUE(c.nurbImpl().addControlPointAt(a.param, {7, 7, 7})) << a.param;
    EXPECT_EQ(c.numControlPoints(), 7);
    expectNear(c.controlPointAt(a.index), {7, 7, 7});
    EXPECT_EQ(c.numKnots(), 11);
  }
  QxGeNurbCurve3d c = sixPointCubic();
  EXPECT_FALSE(c.nurbImpl().addControlPointAt(0.0, {}));
  EXPECT_FALSE(c.nurbImpl().addControlPointAt(3.0, {}));

  const struct {
    int index;
    std::vector<double> knots;
  } deletes[] = {{0, {0, 0, 0, 0, 2, 3, 3, 3, 3}}, {1, {0, 0, 0, 0, 2, 3, 3, 3, 3}},
                 {2, {0, 0, 0, 0, 1, 3, 3, 3, 3}}, {5, {0, 0, 0, 0, 1, 3, 3, 3, 3}}};
  for (const auto& d : deletes) {
    QxGeNurbCurve3d e = sixPointCubic();
    ASSERT_TRUE(e.nurbImpl().deleteControlPointAt(d.index));
    EXPECT_EQ(knotValues(e), d.knots) << d.index;
    EXPECT_EQ(e.numControlPoints(), 5);
  }
  EXPECT_FALSE(c.nurbImpl().deleteControlPointAt(6));
}

TEST(QxGeNurbCurve3dEdit, HardTrim)
{
  QxGeNurbCurve3d c = sixPointCubic();
  c.nurbImpl().hardTrimByParams(0.5, 2.5);
  EXPECT_EQ(c.startParam(), 0.5);
  EXPECT_EQ(c.endParam(), 2.5);
  expectNear(c.startPoint(), sixPointCubic().evalPoint(0.5));
  expectNear(c.endPoint(), sixPointCubic().evalPoint(2.5));

  QxGeErrorRecorder errors;
  c.nurbImpl().hardTrimByParams(2.0, 1.0);
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);
}

TEST(QxGeNurbCurve3dEdit, Reverse)
{
  QxGeNurbCurve3d b = bezier();
  b.reverseParam();
  EXPECT_EQ(knotValues(b), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  expectNear(b.controlPointAt(0), {4, 0, 0});
  expectNear(b.evalPoint(0.25), bezier().evalPoint(0.75));

  QxGeNurbCurve3d c(3, knotsOf({0, 0, 0, 0, 1, 3, 5, 5, 5, 5}),
                    pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}}));
  c.reverseParam();
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 0, 0, 2, 4, 5, 5, 5, 5}));

  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {1, 0, 0}, {0, 1, 0}, true, false);
  fit.reverseParam();
  QxGeVector3d s, e;
  bool sd = false, ed = false;
  fit.nurbImpl().getFitTangents(s, e, sd, ed);
  EXPECT_EQ(s, (QxGeVector3d{0, -1, 0}));
  EXPECT_EQ(e, (QxGeVector3d{-1, 0, 0}));
  EXPECT_FALSE(sd);
  EXPECT_TRUE(ed);
  QxGePoint3d first;
  fit.getFitPointAt(0, first);
  expectNear(first, {1, 1, 0});
}

TEST(QxGeNurbCurve3dEdit, Transform)
{
  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {1, 0, 0}, {0, 2, 0});
  QxGeMatrix3d scale;
  scale.setToScaling(2.0, qxGeOrigin);
  fit.transformBy(scale);
  ASSERT_TRUE(fit.hasFitData());
  QxGePoint3d q;
  fit.getFitPointAt(2, q);
  expectNear(q, {2, 2, 0});
  QxGeVector3d s, e;
  fit.getFitTangents(s, e);
  EXPECT_EQ(s, (QxGeVector3d{1, 0, 0}));
  EXPECT_EQ(e, (QxGeVector3d{0, 2, 0}));
  expectNear(fit.endPoint(), {2, 2, 0});

  QxGeNurbCurve3d squashed(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  const int count = squashed.numControlPoints();
  const QxGePoint3d last = squashed.controlPointAt(count - 1);
  QxGeMatrix3d m;
  m.entry[1][1] = 3.0;
  squashed.transformBy(m);
  EXPECT_FALSE(squashed.hasFitData());
  EXPECT_TRUE(squashed.nurbImpl().isFitDataRebuildable());
  expectNear(squashed.controlPointAt(count - 1), {last.x, 3 * last.y, last.z});

  // A curve held for a 2D curve moves in x and y only.
  QxGeNurbCurve3dImpl flat(0, 1, knotsOf({0, 0, 1, 1}), pointsOf({{0, 0, 5}, {1, 1, 5}}), false);
  QxGeMatrix3d shift;
  shift.setToTranslation({1, 2, 3});
  flat.transformBy(shift);
  expectNear(flat.controlPointAt(1), {2, 3, 5});
}

TEST(QxGeNurbCurve3dEdit, BoundBlockOfRange)
{
  const QxGeNurbCurve3d line(1, knotsOf({0, 0, 1, 1}), pointsOf({{0, 0, 0}, {1, 2, 3}}));
  QxGeBoundBlock3d block;
  const QxGeInterval range(0.0, 1.0);
  line.curveImpl()->boundBlock(block, &range);
  QxGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  expectNear(lo, {0, 0, 0});
  expectNear(hi, {1, 2, 3});
  const QxGeInterval open(true, 0.0, 1e-12);
  try {
    line.curveImpl()->boundBlock(block, &open);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInfinite);
  }
}

TEST(QxGeNurbCurve3dEdit, BuildFitData)
{
  QxGeNurbCurve3d c(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                    pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {5, 1, 0}}));
  ASSERT_TRUE(c.nurbImpl().buildFitData(QxGe::kChord));
  ASSERT_EQ(c.numFitPoints(), 3);
  QxGePoint3d q;
  c.getFitPointAt(1, q);
  expectNear(q, c.evalPoint(1.0));
  QxGeVector3d s, e;
  EXPECT_TRUE(c.getFitTangents(s, e));
  EXPECT_EQ(s, (QxGeVector3d{3, 6, 0}));
  EXPECT_EQ(e, (QxGeVector3d{3, 3, 0}));
  EXPECT_EQ(c.numControlPoints(), 5);

  // A quadratic is raised for the computation only.
  QxGeNurbCurve3d quad(2, knotsOf({0, 0, 0, 1, 2, 2, 2}), pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}));
  ASSERT_TRUE(quad.nurbImpl().buildFitData(QxGe::kChord));
  EXPECT_EQ(quad.degree(), 2);
  EXPECT_EQ(quad.numControlPoints(), 4);
  EXPECT_EQ(quad.numFitPoints(), 3);

  // A C0 joint splits the fit data into segments; reading the control
  // points afterwards still gives the definition.
  QxGeNurbCurve3d joint(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}),
                        pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}}));
  ASSERT_TRUE(joint.nurbImpl().buildFitData(QxGe::kChord));
  EXPECT_EQ(joint.numFitPoints(), 3);

  // A quintic is approximated by cubics for the computation only.
  const QxGeNurbCurve3d quintic(5, knotsOf({0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2}),
                                pointsOf({{0, 0, 0}, {1, 3, 0}, {2, -2, 1}, {3, 4, 0}, {4, -1, 2}, {5, 2, 0}, {6, 0, 0}}));
  QxGeNurbCurve3d five = quintic;
  ASSERT_TRUE(five.buildFitData());
  EXPECT_EQ(five.degree(), 5);
  EXPECT_TRUE(five.isEqualTo(quintic));
  ASSERT_GE(five.numFitPoints(), 3);
  QxGePoint3d fitPoint;
  for (int i = 0; i < five.numFitPoints(); ++i) {
    ASSERT_TRUE(five.getFitPointAt(i, fitPoint));
    double param = 0;
    EXPECT_TRUE(quintic.isOn(fitPoint, param, QxGeTolerance{1e-6, 1e-6})) << i;
  }

  // Dropped fit data comes back on the next fit query.
  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  fit.setControlPointAt(2, {1, 0.5, 0});
  EXPECT_FALSE(fit.hasFitData());
  EXPECT_EQ(fit.numFitPoints(), 3);
  EXPECT_TRUE(fit.hasFitData());
  EXPECT_FALSE(QxGeNurbCurve3d().nurbImpl().buildFitData(QxGe::kChord));
}

TEST(QxGeNurbCurve3dEdit, FromEllipticalArc)
{
  const QxGeEllipArc3d arc({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 3.0, 2.0, 0.25, 3.5);
  const struct {
    int requested;
    int pieces;
  } cases[] = {{0, 3}, {1, 3}, {5, 5}};
  for (const auto& c : cases) {
    const QxGeNurbCurve3d curve(arc, c.requested);
    EXPECT_EQ(curve.degree(), 2);
    EXPECT_EQ(curve.numControlPoints(), 2 * c.pieces + 1) << c.requested;
    EXPECT_EQ(curve.startParam(), 0.25);
    EXPECT_EQ(curve.endParam(), 3.5);
    expectNear(curve.startPoint(), arc.evalPoint(0.25));
    expectNear(curve.endPoint(), arc.evalPoint(3.5));
    // The joints sit at their angles; every point lies on the ellipse.
    expectNear(curve.evalPoint(curve.knotAt(3)), arc.evalPoint(curve.knotAt(3)));
    for (int i = 0; i <= 12; ++i) {
      const QxGePoint3d p = curve.evalPoint(0.25 + 3.25 * i / 12);
      const double x = (p.x - 1) / 3.0;
      const double y = (p.y - 2) / 2.0;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-12);
    }
  }
  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  fit.nurbImpl().setFromEllipArc(arc, 0);
  EXPECT_FALSE(fit.hasFitData());
  EXPECT_TRUE(fit.nurbImpl().isFitDataRebuildable());
  EXPECT_EQ(fit.degree(), 2);
}

TEST(QxGeNurbCurve3dEdit, FromHermiteData)
{
  QxGeNurbCurve3d c;
  QxGeVector3dArray derivs;
  derivs.append({1, 0, 0}).append({1, 0, 0});
  QxGeDoubleArray params;
  params.append(0).append(3);
  ASSERT_TRUE(c.nurbImpl().setFromHermite(pointsOf({{0, 0, 0}, {3, 0, 0}}), derivs, params, 1e-9));
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));
  for (int i = 0; i < 4; ++i)
    expectNear(c.controlPointAt(i), {static_cast<double>(i), 0, 0});
  EXPECT_FALSE(c.nurbImpl().setFromHermite(pointsOf({{0, 0, 0}}), derivs, params, 1e-9));
  EXPECT_FALSE(c.nurbImpl().setFromHermite(pointsOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), derivs, params, 1e-9));
}

TEST(QxGeNurbCurve3dEdit, Join)
{
  QxGeNurbCurve3d a = bezier();
  const QxGeNurbCurve3d b(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), pointsOf({{4, 0, 0}, {5, -2, 0}, {7, -2, 0}, {8, 0, 0}}));
  a.joinWith(b);
  EXPECT_EQ(a.numControlPoints(), 7);
  EXPECT_EQ(knotValues(a), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
  expectNear(a.evalPoint(1.5), b.evalPoint(0.5));
  expectNear(a.evalPoint(0.5), bezier().evalPoint(0.5));

  // A degree-1 curve is raised first; a small gap within the tolerance is
  // bridged by dropping the second curve's first point.
  QxGeNurbCurve3d line(1, knotsOf({0, 0, 1, 1}), pointsOf({{-3, 0, 0}, {0, 0, 0}}));
  line.joinWith(bezier(), QxGeTolerance{1e-2, 1e-2});
  EXPECT_EQ(line.degree(), 3);
  expectNear(line.evalPoint(1.0), {0, 0, 0});
  QxGeNurbCurve3d gap(1, knotsOf({0, 0, 1, 1}), pointsOf({{-3, 0, 0}, {0, 1e-3, 0}}));
  gap.joinWith(bezier(), QxGeTolerance{1e-2, 1e-2});
  EXPECT_EQ(gap.numControlPoints(), 7);
  expectNear(gap.evalPoint(1.0), {0, 1e-3, 0});

  // Weights meet: unit weights are scaled to the rational curve's last.
  QxGeDoubleArray w;
  w.append(1).append(1).append(1).append(2);
  QxGeNurbCurve3d rational(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                           pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), w);
  rational.joinWith(b);
  ASSERT_EQ(rational.numWeights(), 7);
  EXPECT_EQ(rational.weightAt(6), 2.0);
  expectNear(rational.evalPoint(1.5), b.evalPoint(0.5));

  QxGeErrorRecorder errors;
  QxGeNurbCurve3d far = bezier();
  far.joinWith(QxGeNurbCurve3d(1, knotsOf({0, 0, 1, 1}), pointsOf({{5, 0, 0}, {6, 0, 0}})));
  EXPECT_EQ(far.numControlPoints(), 4);
  QxGeNurbCurve3d loop(1, knotsOf({0, 0, 1, 2, 3, 3}), pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  loop.joinWith(QxGeNurbCurve3d(1, knotsOf({0, 0, 1, 1}), pointsOf({{0, 0, 0}, {6, 0, 0}})));
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 2u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[1], eInvalidInput);

  QxGeNurbCurve3d fit(pointsOf({{-1, 0, 0}, {-0.5, 1, 0}, {0, 0, 0}}));
  fit.joinWith(bezier());
  EXPECT_FALSE(fit.hasFitData());
  EXPECT_TRUE(fit.nurbImpl().isFitDataRebuildable());
}

} // namespace
