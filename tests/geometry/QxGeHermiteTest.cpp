#include "geometry/QxGeHermite.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeHermiteToNurbs.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"

#include "QxGeNurbsTestSupport.h"
#include "QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Sample = QxGeHermiteCurveInterpolation::Sample;

// A one-coordinate source over [0, 1] from a function and its derivative;
// errors are the difference over `tolerance`. Records the predecessor each
// evaluation is handed when sequential.
class FunctionSource : public QxGeHermiteCurveInterpolation::SourceCurve2 {
public:
  FunctionSource(std::function<double(double)> f, std::function<double(double)> df, double tolerance)
      : SourceCurve2(1), m_f(std::move(f)), m_df(std::move(df)), m_tolerance(tolerance)
  {
  }
  void getParamRange(QxGeInterval& range) const override { range = QxGeInterval(0.0, 1.0); }
  void getValueRange(int, QxGeInterval& range, bool& periodic) const override
  {
    range = QxGeInterval(m_tolerance);
    periodic = false;
  }
  bool isSequential() const override { return sequential; }
  void setPrevious(const double* param, const double*) override { m_previous = param; }
  int evalFrame(double x, Sample& sample) override
  {
    if (sequential) {
      // The predecessor handed over lies before x; none only at the start.
      if (m_previous)
        EXPECT_LT(*m_previous, x);
      else
        EXPECT_EQ(x, 0.0);
    }
    if (failAt >= 0.0 && x >= failAt)
      return 7;
    sample.values[0] = m_f(x);
    sample.derivatives[0] = m_df(x);
    return 0;
  }

  bool sequential = false;
  double failAt = -1.0;

private:
  std::function<double(double)> m_f;
  std::function<double(double)> m_df;
  double m_tolerance;
  const double* m_previous = nullptr;
};

TEST(QxGeHermiteInterpolator, SamplesInOrderAndWithinTheTolerance)
{
  FunctionSource source([](double x) { return std::sin(6 * x); }, [](double x) { return 6 * std::cos(6 * x); },
                        1e-7);
  source.sequential = true;
  QxGeHermiteCurveInterpolator interpolator;
  interpolator.setSource(&source);
  ASSERT_EQ(interpolator.run(), 0);
  const auto& samples = interpolator.samples();
  ASSERT_GT(samples.size(), 33u);
  EXPECT_EQ(samples.front().param, 0.0);
  EXPECT_EQ(samples.back().param, 1.0);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    ASSERT_LT(a.param, b.param);
    EXPECT_LE(b.param - a.param, 1.0 / 32 + 1e-15);
    // The Hermite cubic between neighbours at a quarter of the step.
    const double h = b.param - a.param;
    const double s = 0.25;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    const double cubic =
        h00 * a.values[0] + h10 * h * a.derivatives[0] + h01 * b.values[0] + h11 * h * b.derivatives[0];
    EXPECT_NEAR(cubic, std::sin(6 * (a.param + s * h)), 1e-7);
  }
  // A second run gives the same samples (the sequential source starts
  // afresh, not from the samples of the first run).
  const std::size_t count = samples.size();
  ASSERT_EQ(interpolator.run(), 0);
  EXPECT_EQ(interpolator.samples().size(), count);
}

TEST(QxGeHermiteInterpolator, FailureStatuses)
{
  const struct {
    const char* name;
    std::function<double(double)> f;
    std::function<double(double)> df;
    double failAt;
    int maxSamples;
    int status;
  } cases[] = {
      {"jump", [](double x) { return x < 0.3 ? 0.0 : 1.0; }, [](double) { return 0.0; }, -1.0, 30000,
       QxGeHermiteCurveInterpolator::kStepTooShort},
      {"budget", [](double x) { return std::sin(40 * x); }, [](double x) { return 40 * std::cos(40 * x); }, -1.0, 40,
       QxGeHermiteCurveInterpolator::kTooManySamples},
      {"source status", [](double x) { return x; }, [](double) { return 1.0; }, 0.5, 30000, 7},
  };
  for (const auto& c : cases) {
    FunctionSource source(c.f, c.df, 1e-9);
    source.failAt = c.failAt;
    QxGeHermiteCurveInterpolator interpolator;
    interpolator.maxSamples = c.maxSamples;
    interpolator.setSource(&source);
    EXPECT_EQ(interpolator.run(), c.status) << c.name;
  }
  QxGeHermiteCurveInterpolator empty;
  EXPECT_EQ(empty.run(), eInvalidInput);
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  EXPECT_EQ(empty.getCubic(knots, points), eInvalidInput);
}

TEST(QxGeHermiteInterpolator, SourceRangesAreReadWithUnboundedSidesAsLargeValues)
{
  const QxGeLineSeg3d segment(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0});
  QxGeInterpSourceCurve_ToNurbs source(segment, QxGeInterval(true, 2.0, 1e-12), 1e-6);
  QxGeHermiteCurveInterpolator interpolator;
  interpolator.setSource(&source);
  EXPECT_EQ(interpolator.lowerParam(), 2.0);
  EXPECT_EQ(interpolator.upperParam(), 1e100);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(interpolator.valueRange(i).isBoundedBelow());
    EXPECT_FALSE(interpolator.valueRange(i).isBoundedAbove());
    EXPECT_EQ(interpolator.valueRange(i).tolerance(), 1e-12);
    EXPECT_FALSE(interpolator.isPeriodic(i));
  }
}

TEST(QxGeInterpSourceCurveToNurbs, StraightLineTakesOnlyTheFirstSteps)
{
  const QxGeLineSeg3d segment(QxGePoint3d{1, 2, 3}, QxGePoint3d{4, 6, 3});
  QxGeInterval range;
  segment.getInterval(range);
  QxGeInterpSourceCurve_ToNurbs source(segment, range, 1e-9);
  QxGeHermiteCurveInterpolator interpolator;
  interpolator.setSource(&source);
  ASSERT_EQ(interpolator.run(), 0);
  EXPECT_EQ(interpolator.sampleCount(), interpolator.initialSteps + 1);
}

// A circle piece as a cubic: clamped, non-rational, C1 knots, within the
// tolerance at the circle's own parameters; finer tolerances take more
// samples.
TEST(QxGeInterpSourceCurveToNurbs, CircleCubicLiesWithinTheTolerance)
{
  const QxGeCircArc3d circle(QxGePoint3d{1, 1, 0}, qxGeZAxis, qxGeXAxis, 2.0, 0.0, 2 * M_PI);
  const QxGeInterval range(0.5, 5.5);
  int previousCount = 0;
  for (double tol : {1e-3, 1e-6, 1e-9}) {
    QxGeKnotVector knots;
    QxGePoint3dArray points;
    ASSERT_EQ(qxGeCurveToCubic(circle, range, tol, knots, points), 0) << tol;
    const int n = static_cast<int>(points.length());
    ASSERT_EQ(knots.length(), n + 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(knots[i], 0.5);
      EXPECT_EQ(knots[n + i], 5.5);
    }
    EXPECT_GT(n, previousCount);
    previousCount = n;
    const QxGeNurbCurve3d cubic(3, knots, points);
    EXPECT_FALSE(cubic.isRational());
    for (int k = 0; k <= 400; ++k) {
      const double t = 0.5 + 5.0 * k / 400;
      ASSERT_LE(cubic.evalPoint(t).distanceTo(circle.evalPoint(t)), tol) << tol << " at " << t;
    }
  }
}

// Fit data of a curve of degree 5 comes from its cubic approximation: one
// cubic per span between distinct knots, each within 1e-6; an unclamped
// curve is first cut to its knot range. Fit points sit at the cubic's
// distinct knots, so they lie on the curve, in order, and include the
// curve's own distinct knots; the end tangents are the curve's.
TEST(QxGeNurbCurve3dFitFromHighDegree, FitPointsAtTheCubicApproximationsKnots)
{
  const QxGePoint3dArray points =
      nurbstest::pointsOf({{0, 0, 0}, {1, 3, 0}, {2, -2, 1}, {3, 4, 0}, {4, -1, 2}, {5, 2, 0}, {6, 0, 0}});
  const struct {
    const char* name;
    QxGeKnotVector knots;
    std::vector<double> distinct;  // of the knot range
  } cases[] = {
      {"clamped", nurbstest::knotsOf({0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2}), {0, 1, 2}},
      {"unclamped", nurbstest::knotsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QxGeNurbCurve3d quintic(5, c.knots, points);
    QxGeNurbCurve3d curve = quintic;
    ASSERT_TRUE(curve.buildFitData());
    EXPECT_TRUE(curve.isEqualTo(quintic));
    const int spans = static_cast<int>(c.distinct.size()) - 1;
    const int count = curve.numFitPoints();
    // Every span starts with the interpolator's 32 steps at least.
    EXPECT_GE(count, 32 * spans + 1);
    double previous = -1e300;
    std::size_t own = 0;
    for (int i = 0; i < count; ++i) {
      QxGePoint3d fitPoint;
      ASSERT_TRUE(curve.getFitPointAt(i, fitPoint));
      double param = 0.0;
      ASSERT_TRUE(quintic.isOn(fitPoint, param, QxGeTolerance{1e-9, 1e-9})) << i;
      EXPECT_GT(param, previous) << i;
      previous = param;
      if (own < c.distinct.size() && std::fabs(param - c.distinct[own]) < 1e-9)
        ++own;
    }
    EXPECT_EQ(own, c.distinct.size());
    QxGeVector3d start, end;
    ASSERT_TRUE(curve.getFitTangents(start, end));
    QxGePoint3d p;
    QxGeVector3d d0, d1;
    quintic.evaluate(c.distinct.front(), 1, p, &d0);
    quintic.evaluate(c.distinct.back(), 1, p, &d1);
    expectNear(start, d0, 1e-9 * d0.length());
    expectNear(end, d1, 1e-9 * d1.length());
    // The cubic of every span stays within 1e-6 of the curve.
    for (int span = 1; span <= spans; ++span) {
      const QxGeInterval range(c.distinct[span - 1], c.distinct[span]);
      QxGeKnotVector knots;
      QxGePoint3dArray cubicPoints;
      ASSERT_EQ(qxGeCurveToCubic(quintic, range, 1e-6, knots, cubicPoints), 0);
      const QxGeNurbCurve3d cubic(3, knots, cubicPoints);
      for (int k = 0; k <= 500; ++k) {
        const double t = range.lowerBound() + range.length() * k / 500;
        ASSERT_LE(cubic.evalPoint(t).distanceTo(quintic.evalPoint(t)), 1e-6) << t;
      }
    }
  }
}

} // namespace
