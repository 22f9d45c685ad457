#include "geometry/QxGeNurbs.h"

#include "geometry/QxGeKnotVector.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

QxGeKnotVector knotsOf(std::initializer_list<double> values, double tol = 1e-9)
{
  return QxGeKnotVector(static_cast<int>(values.size()), values.begin(), tol);
}

// A planar cubic with an interior double knot.
QxGeNurbsData sampleCubic()
{
  QxGeNurbsData d;
  d.degree = 3;
  d.knots = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
  d.points = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 0}, {4, 0, 2}, {5, 1, 0}, {6, 0, 0}};
  return d;
}

// A quarter of the unit circle as a rational quadratic.
QxGeNurbsData quarterCircle()
{
  QxGeNurbsData d;
  d.degree = 2;
  d.knots = {0, 0, 0, 1, 1, 1};
  d.points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  d.weights = {1, std::sqrt(0.5), 1};
  return d;
}

QxGePoint3d pointAt(const QxGeNurbsData& d, double t)
{
  QxGeVector3d out[1];
  EXPECT_TRUE(QxGeNurbsView(d).evaluate(t, 1, out)) << t;
  return {out[0].x, out[0].y, out[0].z};
}

double dist(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

TEST(QxGeNurbsBasis, PartitionOfUnityAndDerivatives)
{
  const QxGeKnotVector U = knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2});
  for (double x : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    double sum = 0, d1 = 0, d2 = 0;
    for (int i = 0; i < 5; ++i) {
      sum += qxGeBasisValue(U, i, 3, x);
      d1 += qxGeBasisDerivative(U, i, 3, x);
      d2 += qxGeBasisSecondDerivative(U, i, 3, x);
    }
    EXPECT_NEAR(sum, 1.0, 1e-14) << x;
    EXPECT_NEAR(d1, 0.0, 1e-12) << x;
    EXPECT_NEAR(d2, 0.0, 1e-12) << x;
  }
  // The last knot belongs to the last span.
  EXPECT_EQ(qxGeBasisValue(U, 4, 3, 2.0), 1.0);
  EXPECT_EQ(qxGeBasisValue(U, 0, 3, 0.0), 1.0);
  // Clamped start: N''0 = 6 / (h1 h1), h1 = u4 - u3.
  EXPECT_NEAR(qxGeBasisSecondDerivative(U, 0, 3, 0.0), 6.0, 1e-12);
  EXPECT_EQ(qxGeBasisSecondDerivative(U, 1, 1, 0.5), 0.0);
  // Second derivative against a difference quotient of the first.
  const double h = 1e-6;
  for (int i = 0; i < 5; ++i) {
    const double fd = (qxGeBasisDerivative(U, i, 3, 0.6 + h) - qxGeBasisDerivative(U, i, 3, 0.6 - h)) / (2 * h);
    EXPECT_NEAR(qxGeBasisSecondDerivative(U, i, 3, 0.6), fd, 1e-5) << i;
  }
}

TEST(QxGeNurbsBasis, TinySpansAreEmpty)
{
  // The span [1, 1 + 5e-12] is shorter than 1e-11: no basis function lives
  // on it.
  const QxGeKnotVector U = knotsOf({0, 0, 1, 1 + 5e-12, 2, 2}, 1e-9);
  EXPECT_EQ(qxGeBasisValue(U, 2, 0, 1.0), 0.0);
  EXPECT_EQ(qxGeBasisValue(U, 3, 0, 1.5), 1.0);
  // At the last knot the last non-empty span holds the value.
  const QxGeKnotVector tail = knotsOf({0, 1, 2, 2 + 5e-12}, 1e-9);
  EXPECT_EQ(qxGeBasisValue(tail, 1, 0, 2 + 5e-12), 1.0);
  EXPECT_EQ(qxGeBasisValue(tail, 2, 0, 2 + 5e-12), 0.0);
  // A knot tolerance below 1e-11 decides instead.
  const QxGeKnotVector fine = knotsOf({0, 0, 1, 1 + 5e-12, 2, 2}, 1e-13);
  EXPECT_EQ(qxGeBasisValue(fine, 2, 0, 1.0), 1.0);
}

TEST(QxGeNurbsBasis, FindSpan)
{
  const double K[] = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
  const struct {
    double param;
    int span;
  } cases[] = {{0, 3}, {-5e-11, 3}, {0.5, 3}, {1, 4}, {1.5, 4}, {2, 6}, {2.9, 6},
               {3, 6}, {3 + 5e-11, 6}, {-1e-9, -1}, {3.1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(qxGeFindSpan(c.param, K, 11, 3), c.span) << c.param;
}

TEST(QxGeNurbsEvaluate, RationalCircleAndDerivatives)
{
  const QxGeNurbsData circle = quarterCircle();
  for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    const QxGePoint3d p = pointAt(circle, t);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14) << t;
  }
  // Derivatives against difference quotients, rational and polynomial.
  const double h = 1e-5;
  for (const QxGeNurbsData& d : {circle, sampleCubic()}) {
    const double t = d.knots.back() * 0.37;
    QxGeVector3d out[3], lo[3], hi[3];
    ASSERT_TRUE(QxGeNurbsView(d).evaluate(t, 3, out));
    ASSERT_TRUE(QxGeNurbsView(d).evaluate(t - h, 3, lo));
    ASSERT_TRUE(QxGeNurbsView(d).evaluate(t + h, 3, hi));
    EXPECT_NEAR(out[1].x, (hi[0].x - lo[0].x) / (2 * h), 1e-6);
    EXPECT_NEAR(out[1].y, (hi[0].y - lo[0].y) / (2 * h), 1e-6);
    EXPECT_NEAR(out[2].x, (hi[1].x - lo[1].x) / (2 * h), 1e-4);
    EXPECT_NEAR(out[2].y, (hi[1].y - lo[1].y) / (2 * h), 1e-4);
  }
  // Derivatives above the degree vanish; outside the range nothing is
  // written.
  QxGeVector3d out[4] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
  QxGeNurbsData line;
  line.degree = 1;
  line.knots = {0, 0, 1, 1};
  line.points = {{0, 0, 0}, {2, 0, 0}};
  ASSERT_TRUE(QxGeNurbsView(line).evaluate(0.5, 3, out));
  EXPECT_EQ(out[1], (QxGeVector3d{2, 0, 0}));
  EXPECT_EQ(out[2], (QxGeVector3d{0, 0, 0}));
  EXPECT_FALSE(QxGeNurbsView(line).evaluate(1.5, 1, out + 3));
  EXPECT_EQ(out[3], (QxGeVector3d{7, 7, 7}));
}

TEST(QxGeNurbsEdit, InsertExtractSplitKeepTheCurve)
{
  for (const QxGeNurbsData& original : {sampleCubic(), quarterCircle()}) {
    const double end = original.knots.back();
    QxGeNurbsData inserted = original;
    ASSERT_TRUE(qxNurbsInsertKnot(inserted, 0.4 * end, 2, 1e-9));
    EXPECT_EQ(inserted.numPoints(), original.numPoints() + 2);
    EXPECT_EQ(inserted.numKnots(), original.numKnots() + 2);

    QxGeNurbsData cut = original;
    ASSERT_TRUE(qxNurbsExtractRange(cut, 0.2 * end, 0.7 * end, 1e-9));
    EXPECT_TRUE(qxNurbsIsClamped(cut.knots, cut.degree, 1e-9));
    EXPECT_LT(dist(cut.points.front(), pointAt(original, 0.2 * end)), 1e-12);
    EXPECT_LT(dist(cut.points.back(), pointAt(original, 0.7 * end)), 1e-12);

    QxGeNurbsData first, second;
    ASSERT_TRUE(qxNurbsSplit(original, 0.55 * end, first, second, 1e-9));
    for (double f : {0.0, 0.1, 0.3, 0.5, 0.6, 0.9, 1.0}) {
      const double t = f * end;
      const QxGePoint3d expected = pointAt(original, t);
      EXPECT_LT(dist(pointAt(inserted, t), expected), 1e-12) << t;
      EXPECT_LT(dist(pointAt(t <= 0.55 * end ? first : second, t), expected), 1e-12) << t;
      if (t >= 0.2 * end && t <= 0.7 * end) {
        EXPECT_LT(dist(pointAt(cut, t), expected), 1e-12) << t;
      }
    }
  }
  QxGeNurbsData d = sampleCubic(), a, b;
  EXPECT_FALSE(qxNurbsSplit(d, 3.0, a, b, 1e-9));
  EXPECT_FALSE(qxNurbsExtractRange(d, 4, 5, 1e-9));
  EXPECT_EQ(d.numPoints(), 7);
}

TEST(QxGeNurbsEdit, ExtractRangeClampsUniformKnots)
{
  QxGeNurbsData d;
  d.degree = 3;
  d.knots = {0, 1, 2, 3, 4, 5, 6, 7};
  d.points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  const QxGePoint3d mid = pointAt(d, 3.5);
  ASSERT_TRUE(qxNurbsExtractRange(d, 1e-9));
  EXPECT_EQ(d.knots, (std::vector<double>{3, 3, 3, 3, 4, 4, 4, 4}));
  EXPECT_LT(dist(pointAt(d, 3.5), mid), 1e-12);
}

TEST(QxGeNurbsEdit, NormalizeMultiplicity)
{
  // Surplus end knots go with their end points; an interior knot of
  // multiplicity p + 1 merges its two points.
  QxGeNurbsData d;
  d.degree = 2;
  d.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  d.points = {{9, 9, 9}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
  EXPECT_TRUE(qxNurbsNormalizeMultiplicity(d, 1e-9, 1e-10));
  EXPECT_EQ(d.knots, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  ASSERT_EQ(d.numPoints(), 5);
  EXPECT_EQ(d.points[0], (QxGePoint3d{0, 0, 0}));
  EXPECT_EQ(d.points[2], (QxGePoint3d{2, 0, 0}));

  QxGeNurbsData gap;
  gap.degree = 1;
  gap.knots = {0, 0, 1, 1, 2, 2};
  gap.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  EXPECT_FALSE(qxNurbsNormalizeMultiplicity(gap, 1e-9, 1e-10));
  EXPECT_EQ(gap.numPoints(), 3);
}

TEST(QxGeNurbsValidate, Messages)
{
  const QxGePoint3d pts[4] = {};
  const struct {
    std::vector<double> knots;
    int checks;
    const char* message; // null: passes
  } cases[] = {
      {{0, 0, 0, 0, 1, 1, 1, 1}, 127, nullptr},
      {{0, 0, 0, 2, 1, 1, 1, 1}, 2, "Knots are not sorted (4): 1 < 2"},
      {{0, 0, 0, 0, 1, 1, 1, 1}, 8, nullptr},
      {{1, 1, 1, 1, 1, 1, 1, 1}, 8, "Knots vector is singular: 1 = 1   (tol = 1e-09)"},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 64, "Knots vector at start not clamped: 0 != 3   (diff = 3 / 1e-09)"},
      {{0, 0, 0, 0, 0, 1, 1, 1}, 16, "Knots group [0:4] at 0.000 has multiplicity 5 > 4 = order"},
  };
  for (const auto& c : cases) {
    const QxGeNurbsView view(c.knots.data(), 8, pts, 4, nullptr);
    try {
      qxNurbsValidate(view, 1e-9, c.checks);
      EXPECT_EQ(c.message, nullptr);
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
      ASSERT_NE(c.message, nullptr);
      EXPECT_EQ(e.description(), QxString(c.message));
    }
  }
}

TEST(QxGeNurbsLength, BezierPieces)
{
  QxGeNurbsData polyline;
  polyline.degree = 1;
  polyline.knots = {0, 0, 1, 2, 2};
  polyline.points = {{0, 0, 0}, {3, 4, 0}, {3, 4, 1}};
  EXPECT_DOUBLE_EQ(qxNurbsBezierLength(polyline, 1e-6, 1e-9), 6.0);
  EXPECT_NEAR(qxNurbsBezierLength(quarterCircle(), 1e-9, 1e-9), M_PI / 2, 1e-8);
}

TEST(QxGeNurbsSolve, BandedSystem)
{
  const double coef[] = {0, 2, 1, 1, 3, 1, 1, 2, 0};
  const QxGePoint3d rhs[] = {{3, 0, 0}, {5, 0, 0}, {3, 0, 0}};
  QxGePoint3d x[3];
  ASSERT_TRUE(qxGeSolveBandedSystem(3, coef, rhs, x));
  for (const QxGePoint3d& p : x)
    EXPECT_NEAR(p.x, 1.0, 1e-15);
  const double singular[] = {0, 1, 0, 0, 0, 0, 0, 1, 0};
  x[0] = {7, 7, 7};
  EXPECT_FALSE(qxGeSolveBandedSystem(3, singular, rhs, x));
  EXPECT_EQ(x[0], (QxGePoint3d{7, 7, 7}));
}

TEST(QxGeNurbsInterpolate, PassesThroughFitPoints)
{
  const QxGePoint3d Q[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 2, 1}};
  const QxGeKnotVector U = knotsOf({0, 0, 0, 0, 1, 2, 2 + std::sqrt(6.0), 2 + std::sqrt(6.0),
                                    2 + std::sqrt(6.0), 2 + std::sqrt(6.0)});
  const QxGeVector3d ts{2, 0, 0};
  for (const QxGeVector3d* start : {static_cast<const QxGeVector3d*>(nullptr), &ts}) {
    std::vector<QxGePoint3d> P;
    ASSERT_TRUE(qxGeInterpolateCubic(Q, 4, U, start, nullptr, P));
    ASSERT_EQ(P.size(), 6u);
    QxGeNurbsData d;
    d.degree = 3;
    d.knots.assign(U.getPtr(), U.getPtr() + U.length());
    d.points = P;
    for (int k = 0; k < 4; ++k)
      EXPECT_LT(dist(pointAt(d, U[k + 3]), Q[k]), 1e-12) << k;
    QxGeVector3d out[3];
    ASSERT_TRUE(QxGeNurbsView(d).evaluate(0.0, 3, out));
    if (start)
      EXPECT_NEAR(out[1].x, 2.0, 1e-12);
    else
      EXPECT_NEAR(std::hypot(out[2].x, out[2].y, out[2].z), 0.0, 1e-12);
    ASSERT_TRUE(QxGeNurbsView(d).evaluate(U[U.length() - 1], 3, out));
    EXPECT_NEAR(std::hypot(out[2].x, out[2].y, out[2].z), 0.0, 1e-11);
  }
  // All knots equal: no basis function lives anywhere.
  const QxGeKnotVector flat = knotsOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  std::vector<QxGePoint3d> P;
  EXPECT_FALSE(qxGeInterpolateCubic(Q, 4, flat, nullptr, nullptr, P));
}

} // namespace
