#include "geometry/QxGeNurbCurve3d.h"

#include "QxGeNurbsTestSupport.h"

#include "QxGeValuesTestSupport.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGePlane.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbstest;

std::vector<double> knotValues(const QxGeNurbCurve3d& c)
{
  const QxGeKnotVector& k = c.knots();
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

// An open cubic and the same control polygon closed on itself.
QxGeNurbCurve3d openCubic()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                         pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}}));
}

QxGeNurbCurve3d closedPolygonCubic()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                         pointsOf({{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 1, 0}, {0, 0, 0}}));
}

// ------------------------------------------------------------ construction

TEST(QxGeNurbCurve3d, DefaultCurveIsEmpty)
{
  const QxGeNurbCurve3d c;
  EXPECT_EQ(c.type(), kNurbCurve3d);
  for (int kind : {kNurbCurve3d, kSplineEnt3d, kCurve3d, kEntity3d})
    EXPECT_TRUE(c.isKindOf(kind)) << kind;
  EXPECT_FALSE(c.isKindOf(kLine3d));
  const QxGeNurbCurve3dImpl& impl = c.nurbImpl();
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c.numKnots(), 0);
  EXPECT_TRUE(impl.is3d());
  QxGe::QxGeKnotParameterization kp = QxGe::kUniform;
  impl.getFitKnotParameterization(kp);
  EXPECT_EQ(kp, QxGe::kChord);
  QxGeTolerance tol{1, 1};
  EXPECT_FALSE(c.getFitTolerance(tol));
  EXPECT_EQ(tol.equalPoint, 1e-10);
  EXPECT_EQ(tol.equalVector, 1e-10);
  QxGeInterval interval;
  impl.QxGeSplineEnt3dImpl::getInterval(interval);
  EXPECT_FALSE(interval.isBoundedBelow());
  EXPECT_FALSE(interval.isBoundedAbove());

  int degree = 7;
  bool rational = true, periodic = true;
  QxGeKnotVector knots = knotsOf({1, 2});
  QxGePoint3dArray points = pointsOf({{1, 1, 1}});
  QxGeDoubleArray weights;
  weights.append(2);
  c.getDefinitionData(degree, rational, periodic, knots, points, weights);
  EXPECT_EQ(degree, 0);
  EXPECT_FALSE(rational);
  EXPECT_FALSE(periodic);
  EXPECT_TRUE(knots.isEmpty());
  EXPECT_TRUE(points.isEmpty());
  EXPECT_TRUE(weights.isEmpty());
}

TEST(QxGeNurbCurve3d, HermiteFromPointsAndDerivatives)
{
  QxGeVector3dArray derivs;
  derivs.append({1, 0, 0}).append({0, 1, 0}).append({1, 1, 0});
  // One point: nothing is built.
  EXPECT_EQ(QxGeNurbCurve3d(pointsOf({{1, 2, 3}}), derivs).numControlPoints(), 0);

  const QxGeNurbCurve3d two(pointsOf({{0, 0, 0}, {3, 4, 0}}), derivs);
  EXPECT_EQ(knotValues(two), (std::vector<double>{0, 0, 0, 0, 5, 5, 5, 5}));
  ASSERT_EQ(two.numControlPoints(), 4);
  expectNear(two.controlPointAt(1), {5.0 / 3, 0, 0});
  expectNear(two.controlPointAt(2), {3, 4 - 5.0 / 3, 0});
  QxGeVector3dArray d;
  two.evalPointDerivs(0.0, 1, d);
  EXPECT_NEAR(d[0].x, 1.0, 1e-12);

  const QxGeNurbCurve3d three(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), derivs);
  EXPECT_EQ(knotValues(three), (std::vector<double>{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(three.numControlPoints(), 6);
  expectNear(three.evalPoint(1.0), {1, 0, 0});

  EXPECT_EQ(codeOf([&] { QxGeNurbCurve3d(pointsOf({{0, 0, 0}, {1, 0, 0}}), derivs, QxGeTolerance{1e-9, 1e-9}); }),
            eNotImplementedYet);
  QxGeVector3dArray shortDerivs;
  shortDerivs.append({1, 0, 0});
  EXPECT_EQ(codeOf([&] { QxGeNurbCurve3d(pointsOf({{0, 0, 0}, {1, 0, 0}}), shortDerivs); }), eInvalidIndex);
}

TEST(QxGeNurbCurve3d, CopiesKeepTheirState)
{
  const QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  QxGeNurbCurve3d copy(fit);
  EXPECT_FALSE(copy.nurbImpl().hasControlPoints());
  EXPECT_EQ(copy.numControlPoints(), 5);
  EXPECT_FALSE(fit.nurbImpl().hasControlPoints());

  QxGeNurbCurve3d target = openCubic();
  const QxGeNurbCurve3dImpl* before = &target.nurbImpl();
  target = copy;
  EXPECT_EQ(&target.nurbImpl(), before);
  EXPECT_EQ(target.numControlPoints(), 5);
  EXPECT_EQ(codeOf([&] { (void)target.controlPointAt(5); }), eInvalidIndex);
}

// ------------------------------------------------------- definition setting

TEST(QxGeNurbCurve3d, SetStandardForms)
{
  const QxGePoint3dArray four = pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  const QxGeNurbCurve3d plain(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), four);
  EXPECT_EQ(knotValues(plain), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(plain.startParam(), 0);
  EXPECT_EQ(plain.endParam(), 1);

  // Compact form: one knot per control point.
  const QxGePoint3dArray six = pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 0, 0}});
  const QxGeNurbCurve3d compact(3, knotsOf({0, 0.5, 0.7, 1, 2, 3}), six);
  EXPECT_EQ(knotValues(compact), (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));

  // Unclamped uniform knots are cut to their range and clamped.
  const QxGeNurbCurve3d unclamped(3, knotsOf({0, 1, 2, 3, 4, 5, 6, 7}), four);
  EXPECT_EQ(knotValues(unclamped), (std::vector<double>{3, 3, 3, 3, 4, 4, 4, 4}));
  EXPECT_EQ(unclamped.startParam(), 3);
  EXPECT_EQ(unclamped.endParam(), 4);
}

TEST(QxGeNurbCurve3d, SetPeriodicUnwrapsOnePeriod)
{
  const QxGePoint3dArray pts = pointsOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, -1, 1}});
  const QxGeNurbCurve3d c(3, knotsOf({0, 1, 2, 3, 4, 5}), pts, true);
  EXPECT_EQ(c.startParam(), 0);
  EXPECT_EQ(c.endParam(), 5);
  EXPECT_EQ(c.numKnots(), c.numControlPoints() + 4);
  EXPECT_TRUE(c.isClosed());
  double period = 0;
  EXPECT_TRUE(c.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 5);
  // The unwrapped uniform spline: the point at 0 is the one of the span
  // over P2, P3, P4, P0 at its start.
  expectNear(c.evalPoint(0.0), {(pts[2].x + 4 * pts[3].x + pts[4].x) / 6, (pts[2].y + 4 * pts[3].y + pts[4].y) / 6,
                                (pts[2].z + 4 * pts[3].z + pts[4].z) / 6});
}

TEST(QxGeNurbCurve3d, RejectedDefinitionsAreReported)
{
  QxGeErrorRecorder errors;
  QxGeNurbCurve3d c = openCubic();
  const std::vector<double> knotsBefore = knotValues(c);
  c.set(3, knotsOf({0, 0, 0, 0, 2, 1, 2, 2, 2}), pointsOf({{9, 9, 9}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}}),
        QxGeDoubleArray());
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);
  EXPECT_EQ(knotValues(c), knotsBefore);
  expectNear(c.controlPointAt(0), {0, 0, 0});

  // Counts that fit no form.
  c.set(3, knotsOf({0, 0, 0, 1, 1, 1}), pointsOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), QxGeDoubleArray());
  QxGeDoubleArray two;
  two.append(1).append(1);
  c.set(1, knotsOf({0, 0, 1, 1}), pointsOf({{0, 0, 0}, {1, 0, 0}}), QxGeDoubleArray());
  c.set(1, knotsOf({0, 0, 1, 1}), pointsOf({{0, 0, 0}, {1, 0, 0}}), two);
  EXPECT_EQ(QxGeErrorRecorder::codes().size(), 2u);
}

TEST(QxGeNurbCurve3d, ElementEdits)
{
  QxGeNurbCurve3d c = openCubic();
  EXPECT_EQ(codeOf([&] { (void)c.weightAt(0); }), eInvalidIndex);
  c.setWeightAt(2, 3.0);
  ASSERT_EQ(c.numWeights(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(c.weightAt(i), i == 2 ? 3.0 : 1.0);
  c.makeRational(2.0);
  EXPECT_EQ(c.weightAt(0), 1.0);
  EXPECT_EQ(codeOf([&] { c.setWeightAt(5, 1.0); }), eInvalidIndex);

  QxGeNurbCurve3d r = openCubic();
  r.makeRational(2.0);
  EXPECT_EQ(r.weightAt(4), 2.0);
  expectNear(r.evalPoint(0.7), openCubic().evalPoint(0.7));

  c.setControlPointAt(4, {5, 2, 0});
  expectNear(c.endPoint(), {5, 2, 0});
  EXPECT_EQ(codeOf([&] { c.setControlPointAt(-1, {}); }), eInvalidIndex);
}

TEST(QxGeNurbCurve3d, KnotEditsOweChecks)
{
  QxGeNurbCurve3d c = openCubic();
  c.setKnotAt(4, 3.0); // 0 0 0 0 3 2 2 2 2: accepted as it is
  EXPECT_EQ(c.knotAt(4), 3.0);
  try {
    c.evalPoint(0.5);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
    EXPECT_EQ(e.description(), QxString("Knots are not sorted (5): 2 < 3"));
  }
  // The checks stay owed until the knots are sound again.
  EXPECT_EQ(codeOf([&] { c.evalPoint(0.5); }), eInvalidInput);
  c.setKnotAt(4, 1.0);
  EXPECT_EQ(codeOf([&] { c.evalPoint(0.5); }), eOk);
  EXPECT_EQ(codeOf([&] { c.setKnotAt(9, 1.0); }), eInvalidIndex);
}

// ------------------------------------------------- fit data, interpolation

TEST(QxGeNurbCurve3d, InterpolationKnots)
{
  const struct {
    QxGePoint3dArray points;
    QxGe::QxGeKnotParameterization kp;
    std::vector<double> knots;
  } cases[] = {
      {pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), QxGe::kChord, {0, 0, 0, 0, 1, 2, 2, 2, 2}},
      {pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), QxGe::kSqrtChord, {0, 0, 0, 0, 1, 2, 2, 2, 2}},
      {pointsOf({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}}), QxGe::kSqrtChord, {0, 0, 0, 0, 2, 3, 3, 3, 3}},
      {pointsOf({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {5, 1, 0}, {9, 9, 0}}),
       QxGe::kUniform,
       {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}},
  };
  for (const auto& c : cases) {
    const QxGeNurbCurve3d curve(c.points, {}, {}, false, false, c.kp);
    EXPECT_FALSE(curve.nurbImpl().hasControlPoints());
    EXPECT_EQ(knotValues(curve), c.knots) << c.kp;
    EXPECT_EQ(curve.degree(), 3);
    EXPECT_EQ(curve.numControlPoints(), static_cast<int>(c.points.length()) + 2);
    for (std::uint32_t i = 0; i < c.points.length(); ++i)
      expectNear(curve.evalPoint(c.knots[i + 3]), c.points[i]);
    // The fit data stays.
    EXPECT_EQ(curve.numFitPoints(), static_cast<int>(c.points.length()));
  }
}

TEST(QxGeNurbCurve3d, InterpolationEndConditions)
{
  // Two points, natural ends: a straight cubic.
  const QxGeNurbCurve3d line(pointsOf({{0, 0, 0}, {3, 0, 0}}));
  ASSERT_EQ(line.numControlPoints(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(line.controlPointAt(i).y, 0.0, 1e-15);
    EXPECT_NEAR(line.controlPointAt(i).x, i, 1e-12);
  }
  // A start tangent (2, 0, 0) with U4 - U3 = 3 puts P1 at Q0 + (2, 0, 0).
  const QxGeNurbCurve3d tangent(pointsOf({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}), {2, 0, 0}, {}, true, false);
  EXPECT_EQ(tangent.knotAt(4), 3.0);
  expectNear(tangent.controlPointAt(1), {2, 0, 0});
  // Consecutive duplicates are stored once.
  const QxGeNurbCurve3d dup(pointsOf({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(dup.numFitPoints(), 3);
}

TEST(QxGeNurbCurve3d, FitToleranceKeepsWithinTolerance)
{
  const QxGePoint3dArray pts = pointsOf({{0, 0, 0}, {1, 0.05, 0}, {2, 1, 0}, {3, 0.02, 0}, {4, 0, 0}});
  const QxGeNurbCurve3d c(pts, QxGeTolerance{0.1, 0.1});
  ASSERT_EQ(c.numControlPoints(), 7);
  const QxGeNurbCurve3d exact(pts);
  bool moved = false;
  for (int k = 1; k <= 3; ++k) {
    double param = c.knotAt(k + 3);
    const QxGePoint3d p = c.evalPoint(param);
    EXPECT_LE(p.distanceTo(pts[k]), 0.1 + 1e-12) << k;
    moved = moved || p.distanceTo(pts[k]) > 1e-6;
  }
  EXPECT_TRUE(moved);
  expectNear(c.startPoint(), pts[0]);
  expectNear(c.endPoint(), pts[4]);
  EXPECT_EQ(c.numFitPoints(), 5);
  QxGePoint3d q;
  EXPECT_TRUE(c.getFitPointAt(1, q));
  expectNear(q, pts[1]);
}

TEST(QxGeNurbCurve3d, FitSetters)
{
  QxGeNurbCurve3d empty;
  EXPECT_FALSE(empty.setFitTolerance(QxGeTolerance{0.1, 0.1}));
  EXPECT_FALSE(empty.setFitTangents({1, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(empty.setFitKnotParameterization(QxGe::kUniform));

  QxGeErrorRecorder errors;
  QxGeNurbCurve3d c(pointsOf({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}}));
  c.setFitData(knotsOf({0, 0, 0, 0, 1, 2, 3, 4, 4, 4}), c.nurbImpl().controlPoints(), {}, {});
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);

  QxGePoint3dArray fit;
  QxGeTolerance tol;
  bool tangents = false;
  QxGeVector3d s, e;
  ASSERT_TRUE(c.getFitData(fit, tol, tangents, s, e));
  c.setFitData(knotsOf({0, 0, 0, 0, 1, 2, 4, 5, 5, 5, 5}), fit, {}, {});
  EXPECT_TRUE(QxGeErrorRecorder::codes().size() == 1u);
  EXPECT_EQ(knotValues(c), (std::vector<double>{0, 0, 0, 0, 1, 2, 4, 5, 5, 5, 5}));
  expectNear(c.evalPoint(4.0), {3, 1, 0});

  EXPECT_TRUE(c.setFitPointAt(2, {2, 2, 0}));
  expectNear(c.evalPoint(2.0), {2, 2, 0});
  EXPECT_FALSE(c.setFitPointAt(5, {}));
  EXPECT_TRUE(c.purgeFitData());
  EXPECT_FALSE(c.hasFitData());
  EXPECT_EQ(c.numControlPoints(), 7);
  EXPECT_FALSE(c.purgeFitData());
}

TEST(QxGeNurbCurve3d, FailedInterpolationIsRememberedUntilTheFitDataChanges)
{
  QxGeErrorRecorder errors;
  QxGeNurbCurve3d c;
  // Knots all equal: no basis function lives on them, the system is
  // singular.
  const QxGePoint3dArray pts = pointsOf({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  c.setFitData(knotsOf({1, 1, 1, 1, 1, 1, 1, 1, 1}), pts, {}, {});
  EXPECT_EQ(c.numControlPoints(), 0);
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eGeneralModelingFailure);
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_EQ(c.degree(), 0);
  c.evalPoint(0.5);
  EXPECT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_TRUE(c.hasFitData());
  // New fit data is interpolated again.
  EXPECT_TRUE(c.setFitKnotParameterization(QxGe::kChord));
  EXPECT_EQ(c.numControlPoints(), 5);
  EXPECT_EQ(QxGeErrorRecorder::codes().size(), 1u);
}

// ------------------------------------------------------------- evaluation

TEST(QxGeNurbCurve3d, ParametersOutsideTheRange)
{
  const QxGeNurbCurve3d closed = closedPolygonCubic();
  const double L = 3;
  expectNear(closed.evalPoint(-0.25 * L), closed.evalPoint(0.75 * L));
  QxGePoint3d point;
  QxGeVector3d unused[1];
  closed.evaluate(3 + 1.5 * L, 0, point, unused);
  expectNear(point, closed.evalPoint(0.5 * L));

  const QxGeNurbCurve3d open = openCubic();
  expectNear(open.evalPoint(-0.5), {0, 0, 0});
  expectNear(open.evalPoint(9.0), {5, 1, 0});
}

TEST(QxGeNurbCurve3d, SplitCurves)
{
  const QxGeNurbCurve3d c = openCubic();
  QxGeCurve3d* first = nullptr;
  QxGeCurve3d* second = nullptr;
  c.getSplitCurves(0.5, first, second);
  ASSERT_TRUE(first && second);
  expectNear(first->evalPoint(0.25), c.evalPoint(0.25));
  expectNear(second->evalPoint(1.5), c.evalPoint(1.5));
  delete first;
  delete second;

  c.getSplitCurves(0.0, first, second);
  EXPECT_EQ(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isEqualTo(c));
  delete second;
  c.getSplitCurves(2.0, first, second);
  EXPECT_EQ(second, nullptr);
  ASSERT_NE(first, nullptr);
  delete first;

  QxGeErrorRecorder errors;
  c.getSplitCurves(2.0 + 2e-9, first, second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);
}

TEST(QxGeNurbCurve3d, GeomExtents)
{
  const QxGeNurbCurve3d c = openCubic();
  QxGeExtents3d whole;
  c.curveImpl()->getGeomExtents(whole, nullptr, nullptr);
  expectNear(whole.minPoint(), {0, 0, 0});
  expectNear(whole.maxPoint(), {5, 2, 0});
  // A range narrower than 5 knot tolerances is widened about its middle.
  const QxGeInterval narrow(1.0, 1.0);
  QxGeExtents3d box;
  c.curveImpl()->getGeomExtents(box, &narrow, nullptr);
  const QxGePoint3d p = c.evalPoint(1.0);
  EXPECT_LE(box.minPoint().x, p.x);
  EXPECT_GE(box.maxPoint().x, p.x);
  EXPECT_LT(box.maxPoint().x - box.minPoint().x, 1e-7);
  EXPECT_GT(box.maxPoint().x - box.minPoint().x, 0.0);
}

// ----------------------------------------------------------------- queries

TEST(QxGeNurbCurve3d, Equality)
{
  const QxGeNurbCurve3d a = openCubic();
  QxGeNurbCurve3d b = openCubic();
  EXPECT_TRUE(a.isEqualTo(b));
  b.setKnotAt(4, 1.0 + 1e-11);
  EXPECT_TRUE(a.isEqualTo(b));
  QxGeNurbCurve3d w = openCubic();
  w.setWeightAt(1, 1.0);
  QxGeNurbCurve3d w2 = w;
  w2.setWeightAt(1, 1.0 + 1e-15);
  EXPECT_FALSE(w.isEqualTo(w2));
  QxGeNurbCurve3d mode = openCubic();
  mode.setEvalMode(true);
  EXPECT_FALSE(a.isEqualTo(mode));
}

TEST(QxGeNurbCurve3d, DegeneracyAndLength)
{
  const QxGeNurbCurve3d tiny(1, knotsOf({0, 0, 1, 1}), pointsOf({{1, 1, 1}, {1, 1, 1 + 1e-12}}));
  int kind = -1;
  EXPECT_TRUE(tiny.isDegenerate(kind));
  EXPECT_EQ(kind, kPosition3d);
  EXPECT_FALSE(openCubic().isDegenerate(kind));
  QxGeEntity3d* entity = nullptr;
  ASSERT_TRUE(tiny.isDegenerate(entity));
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->type(), kPosition3d);
  EXPECT_TRUE(entity->isOn({1, 1, 1}));
  delete entity;

  const QxGeNurbCurve3d polyline(1, knotsOf({0, 0, 1, 2, 2}), pointsOf({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}));
  EXPECT_DOUBLE_EQ(polyline.length(0.0, 2.0), 7.0);
  EXPECT_DOUBLE_EQ(polyline.length(0.5, 1.5), 3.5);
  EXPECT_EQ(polyline.length(1.0, 1.0), 0.0);
  const QxGeNurbCurve3d line(pointsOf({{0, 0, 0}, {3, 0, 0}}));
  EXPECT_NEAR(line.length(0.0, 3.0), 3.0, 1e-6);
}

TEST(QxGeNurbCurve3d, Closing)
{
  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  fit.makeClosed();
  EXPECT_FALSE(fit.hasFitData());
  EXPECT_TRUE(fit.nurbImpl().isFitDataRebuildable());
  EXPECT_TRUE(fit.isClosed());
  double period = 0;
  EXPECT_TRUE(fit.isPeriodic(period));
  QxGeVector3dArray d;
  fit.evalPointDerivs(fit.startParam(), 1, d);
  EXPECT_NEAR(d[0].x, 0.0, 1e-12);
  EXPECT_LT(d[0].y, 0.0);

  QxGeNurbCurve3d open = openCubic();
  const int n = open.numControlPoints();
  open.makeClosed();
  EXPECT_EQ(open.numControlPoints(), n + 3);
  expectNear(open.endPoint(), open.startPoint());
  EXPECT_TRUE(open.isPeriodic(period));

  // A quadratic is raised to a cubic first.
  QxGeNurbCurve3d quad(2, knotsOf({0, 0, 0, 1, 2, 2, 2}), pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}));
  QxGeNurbCurve3d raised = quad;
  raised.elevateDegree(1);
  quad.makeClosed();
  EXPECT_EQ(quad.degree(), 3);
  EXPECT_EQ(quad.numControlPoints(), raised.numControlPoints() + 3);
  expectNear(quad.endPoint(), quad.startPoint());

  QxGeNurbCurve3d notClosed = openCubic();
  notClosed.makeOpen();
  EXPECT_EQ(notClosed.numControlPoints(), 5);
  EXPECT_EQ(codeOf([&] { notClosed.makeNonPeriodic(); }), eNotImplementedYet);
}

TEST(QxGeNurbCurve3d, PointQueries)
{
  const QxGeNurbCurve3d open = openCubic();
  EXPECT_NEAR(open.paramOf({0, 0, 0}), 0.0, 1e-9);
  // A point past the end gives the end parameter: the search is clamped.
  EXPECT_NEAR(open.paramOf({7, 1, 0}), 2.0, 1e-9);
  double param = -1;
  EXPECT_TRUE(open.isOn(open.evalPoint(1.3), param));
  EXPECT_NEAR(param, 1.3, 1e-7);
  EXPECT_FALSE(open.isOn(QxGePoint3d{2, 5, 0}, param));
  QxGeErrorRecorder errors;
  const QxGeInterval unbounded;
  EXPECT_FALSE(open.nurbImpl().isOnInInterval(open, {0, 0, 0}, param, &unbounded));
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);

  // Across the seam of a closed curve the parameter lands in the window
  // centred on the range.
  const QxGeNurbCurve3d closed = closedPolygonCubic();
  const QxGeInterval seam(2.5, 3.5);
  const double t = closed.paramOf(closed.evalPoint(0.2), &seam);
  EXPECT_NEAR(t, 3.2, 1e-7);
}

TEST(QxGeNurbCurve3d, ClosednessAndPlanarity)
{
  QxGeNurbCurve3d fit(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_TRUE(fit.isClosed());
  const double end = fit.endParam();
  EXPECT_TRUE(fit.setInterval(QxGeInterval(0.5, end)));
  EXPECT_FALSE(fit.isClosed());
  EXPECT_FALSE(openCubic().isClosed());

  QxGePlane plane;
  EXPECT_TRUE(openCubic().isPlanar(plane));
  const QxGeNurbCurve3d twisted(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                                pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}));
  EXPECT_FALSE(twisted.isPlanar(plane));
  QxGeNurbCurve3dImpl flat(0, 3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                           pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}), false);
  EXPECT_TRUE(flat.isPlanar(plane));
}

TEST(QxGeNurbCurve3d, Sampling)
{
  // All control points coincide: the two end points only.
  const QxGeNurbCurve3d dot(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                            pointsOf({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}));
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  dot.curveImpl()->appendSamplePoints(0.0, 1.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  EXPECT_EQ(params[1], 1.0);

  // Far from the origin the samples are those of the curve near it, moved.
  const QxGeVector3d far{1e6, 0, 0};
  QxGePoint3dArray nearPts = pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  QxGePoint3dArray farPts;
  for (const QxGePoint3d& p : nearPts)
    farPts.append(p + far);
  const QxGeKnotVector k = knotsOf({0, 0, 0, 0, 1, 1, 1, 1});
  const QxGeNurbCurve3d nearCurve(3, k, nearPts);
  const QxGeNurbCurve3d farCurve(3, k, farPts);
  QxGePoint3dArray a, b;
  nearCurve.curveImpl()->appendSamplePoints(0.0, 1.0, 1e-3, a, nullptr);
  farCurve.curveImpl()->appendSamplePoints(0.0, 1.0, 1e-3, b, nullptr);
  ASSERT_EQ(a.length(), b.length());
  ASSERT_GT(a.length(), 2u);
  for (std::uint32_t i = 0; i < a.length(); ++i)
    expectNear(b[i], a[i] + far, 1e-9);
}

TEST(QxGeNurbCurve3d, UniformPeriodicForms)
{
  QxGeNurbCurve3dImpl definition(3, 3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                                 pointsOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), false);
  definition.makeUniformPeriodic();
  EXPECT_EQ(definition.startParam(), 0.0);
  EXPECT_EQ(definition.endParam(), 4.0);
  EXPECT_EQ(definition.numControlPoints(), 7);
  EXPECT_TRUE(definition.isClosed());
  double period = 0;
  EXPECT_TRUE(definition.isPeriodic(period));
  EXPECT_EQ(period, 4.0);
  // One period unwrapped: the first span runs over P1, P2, P3, P0.
  expectNear(definition.startPoint(), {10.0 / 6, 10.0 / 6, 0});

  const QxGePoint3dArray square = pointsOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  QxGeNurbCurve3dImpl fit(3, square, qxGeDefaultTol);
  fit.makeUniformPeriodic();
  EXPECT_EQ(fit.numFitPoints(), 5);
  EXPECT_TRUE(fit.isClosed());
  for (int k = 0; k < 4; ++k)
    expectNear(fit.evalPoint(fit.knotAt(k + 3)), square[static_cast<std::uint32_t>(k)], 1e-10);
  // Smooth across the seam.
  QxGeVector3dArray a, b;
  fit.evalPointDerivs(fit.startParam(), 2, a);
  fit.evalPointDerivs(fit.endParam(), 2, b);
  EXPECT_LT((a[0] - b[0]).length(), 1e-9);
  EXPECT_LT((a[1] - b[1]).length(), 1e-8);
}

} // namespace
