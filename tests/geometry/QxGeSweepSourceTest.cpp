#include "geometry/QxGeSweepSource.h"

#include "geometry/QxGeHermite.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeSweepOptions.h"

#include "QxGeNurbsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nurbstest::codeOf;

QxGeNurbCurve3d segment(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return QxGeNurbCurve3d(1, nurbstest::knotsOf({0, 0, 1, 1}), nurbstest::pointsOf({a, b}));
}

// A quarter turn of the unit circle about `normal`, starting along `ref`.
QxGeNurbCurve3d quarterCircle(const QxGeVector3d& normal, const QxGeVector3d& ref)
{
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d(qxGeOrigin, normal, ref, 1.0, 0.0, M_PI / 2)));
}

// A cubic space curve with torsion.
QxGeNurbCurve3d twistedCubic()
{
  return QxGeNurbCurve3d(3, nurbstest::knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                         nurbstest::pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}));
}

QxGeVector3d axis(const QxGeSweepSample& s, int which)
{
  return {s.values[3 * which], s.values[3 * which + 1], s.values[3 * which + 2]};
}

void expectVector(const QxGeVector3d& got, const QxGeVector3d& want, double tol = 1e-9)
{
  EXPECT_LE((got - want).length(), tol) << "(" << got.x << "," << got.y << "," << got.z << ") vs (" << want.x << ","
                                        << want.y << "," << want.z << ")";
}

TEST(QxGeSweepSource, ReferenceVectorFrameOnAStraightPathAndItsTwist)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {2, 0, 0});
  QxGeInterpSourceCurve_SweepRefVec source;
  source.path = &path;
  source.referenceVector = {0, 0, 3};
  const struct {
    double span;
    double x;
    QxGeVector3d a;
    QxGeVector3d b;
  } cases[] = {
      {0.0, 0.0, {0, 0, 1}, {0, -1, 0}},     {0.0, 1.0, {0, 0, 1}, {0, -1, 0}},
      {M_PI, 0.0, {0, 0, 1}, {0, -1, 0}},    {M_PI, 1.0, {0, 0, -1}, {0, 1, 0}},
      {M_PI, 0.5, {0, -1, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    source.twistSpan = c.span;
    QxGeSweepSample s;
    ASSERT_EQ(source.evalFrame(c.x, s), 0);
    expectVector(axis(s, 0), {2.0 * c.x, 0, 0});
    expectVector(axis(s, 1), c.a);
    expectVector(axis(s, 2), c.b);
    // b = T x a and the twist rate turns a towards b.
    expectVector({s.derivatives[3], s.derivatives[4], s.derivatives[5]}, c.b * c.span);
  }
}

TEST(QxGeSweepSource, ReferenceSurfaceFrameFollowsTheSurfaceNormal)
{
  const QxGeNurbCurve3d path = segment({0, 0, 1}, {0, 4, 1});
  const QxGePlane plane(qxGeOrigin, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  QxGeInterpSourceCurve_SweepRefSurf source;
  source.path = &path;
  source.referenceSurface = &plane;
  QxGeSweepSample s;
  ASSERT_EQ(source.evalFrame(0.25, s), 0);
  expectVector(axis(s, 1), {0, 0, 1});
  expectVector(axis(s, 2), QxGeVector3d{0, 1, 0}.crossProduct({0, 0, 1}));
}

// Every source's derivatives against central differences of its values.
TEST(QxGeSweepSource, DerivativesMatchDifferencesOfTheValues)
{
  const QxGeNurbCurve3d cubic = twistedCubic();
  const QxGePlane plane(qxGeOrigin, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  QxGeSweptSurfaceOptions options;
  options.endTwist = 1.0;

  QxGeInterpSourceCurve_SweepRefVec refVec;
  refVec.referenceVector = {0, 0, 1};
  refVec.twistSpan = 0.7;
  QxGeInterpSourceCurve_SweepRefSurf refSurf;
  refSurf.referenceSurface = &plane;
  refSurf.twistSpan = -0.4;
  QxGeInterpSourceCurve_SweepRMF rmf(cubic, 1.0, 1.0, options);
  // The rotation-minimising frame is carried on from its first sample.
  QxGeSweepSample first;
  const double start = 0.0;
  ASSERT_EQ(rmf.evalFrame(start, first), 0);
  rmf.setPrevious(&start, first.values.data());
  QxGeInterpSourceCurve_SweepFrenet frenet;
  QxGeInterpSourceCurve_Sweep* sources[] = {&refVec, &refSurf, &rmf, &frenet};
  const double h = 1e-5;
  for (QxGeInterpSourceCurve_Sweep* source : sources) {
    source->path = &cubic;
    for (double x : {0.3, 0.6}) {
      QxGeSweepSample at, before, after;
      ASSERT_EQ(source->evalFrame(x, at), 0);
      ASSERT_EQ(source->evalFrame(x - h, before), 0);
      ASSERT_EQ(source->evalFrame(x + h, after), 0);
      // Right-handed: a x b = T.
      QxGeVector3d t{at.derivatives[0], at.derivatives[1], at.derivatives[2]};
      expectVector(axis(at, 1).crossProduct(axis(at, 2)), t / t.length());
      for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(at.derivatives[k], (after.values[k] - before.values[k]) / (2 * h), 1e-5) << k << " at " << x;
    }
  }
}

TEST(QxGeSweepSource, RotationMinimisingFrameKeepsThePlaneNormalAlongACircle)
{
  // A circle in the YZ plane: the initial axis is the X axis, its normal.
  const QxGeNurbCurve3d circle = quarterCircle({1, 0, 0}, {0, 1, 0});
  QxGeSweptSurfaceOptions options;
  QxGeInterpSourceCurve_SweepRMF source(circle, 1.0, 1.0, options);
  EXPECT_TRUE(source.isSequential());
  expectVector(source.initialAxis(), {1, 0, 0});
  QxGeInterval range;
  source.getParamRange(range);
  EXPECT_EQ(range.tolerance(), 1e-12);

  QxGeSweepSample previous;
  ASSERT_EQ(source.evalFrame(range.lowerBound(), previous), 0);
  double x0 = range.lowerBound();
  source.setPrevious(&x0, previous.values.data());
  for (double f : {0.0, 0.3, 1.0}) {  // 0: a step that does not move
    QxGeSweepSample s;
    ASSERT_EQ(source.evalFrame(range.lowerBound() + f * range.length(), s), 0);
    expectVector(axis(s, 1), {1, 0, 0}, 1e-8);
  }
}

TEST(QxGeSweepSource, RotationMinimisingInitialAxisFallsBackToTheYAxis)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {3, 0, 0});
  QxGeInterpSourceCurve_SweepRMF source(path, 0.0, 0.0, QxGeSweptSurfaceOptions());
  expectVector(source.initialAxis(), {0, 1, 0});
}

TEST(QxGeSweepSource, FrenetIsDegenerateOnALineAndItsErrorIsZero)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {1, 1, 0});
  QxGeInterpSourceCurve_SweepFrenet source;
  source.path = &path;
  QxGeSweepSample s;
  EXPECT_EQ(source.evalFrame(0.5, s), QxGeInterpSourceCurve_SweepFrenet::kDegenerateFrame);
  const double predicted[9] = {5, 5, 5};
  double error = -1.0;
  bool evaluated = false;
  EXPECT_EQ(source.estimateError(0.5, error, predicted, evaluated, s), 0);
  EXPECT_EQ(error, 0.0);
  EXPECT_TRUE(evaluated);
}

TEST(QxGeSweepSource, ErrorEstimateWeighsAxesByTheScaledExtent)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {2, 0, 0});
  QxGeInterpSourceCurve_SweepRefVec source;
  source.path = &path;
  source.referenceVector = {0, 0, 1};
  source.tolerance = 1e-3;
  source.startScaling = 1.0;
  source.endScaling = 3.0;
  QxGeSweepSample s;
  ASSERT_EQ(source.evalFrame(0.5, s), 0);
  const struct {
    double extent;
    double dPoint;  // added to x of the point
    double dAxis;   // added to x of both axes
    double error;
  } cases[] = {
      {5.0, 0.0, 0.0, 0.0},
      {0.0, 3e-4, 1.0, 2 * 3e-4 / 1e-3},
      // s(0.5) = 2, so each axis difference counts 2 * 2 * 1e-4.
      {2.0, 0.0, 1e-4, 2 * std::sqrt(2.0) * 4e-4 / 1e-3},
  };
  for (const auto& c : cases) {
    source.extentAlongA = source.extentAlongB = c.extent;
    double predicted[9];
    std::copy(s.values.begin(), s.values.end(), predicted);
    predicted[0] -= c.dPoint;
    predicted[3] -= c.dAxis;
    predicted[6] -= c.dAxis;
    double error = -1.0;
    bool evaluated = true;
    EXPECT_EQ(source.estimateError(0.5, error, predicted, evaluated, s), 0);
    EXPECT_NEAR(error, c.error, 1e-9) << c.extent;
  }
}

// evalFrame at x reports invalid input, and so does estimateError, given
// an evaluated sample or not.
void expectInvalidFrame(QxGeInterpSourceCurve_Sweep& source, double x, bool evaluated)
{
  QxGeSweepSample s;
  EXPECT_EQ(codeOf([&] { source.evalFrame(x, s); }), eInvalidInput);
  double error = 0.0;
  const double predicted[9] = {};
  EXPECT_EQ(codeOf([&] { source.estimateError(x, error, predicted, evaluated, s); }), eInvalidInput);
}

TEST(QxGeSweepSource, ReferenceAlongThePathIsInvalidInput)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {2, 0, 0});
  QxGeInterpSourceCurve_SweepRefVec source;
  source.path = &path;
  expectInvalidFrame(source, 0.5, false);
}

// The sources run through the interpolator: the rotation-minimising frame
// keeps the circle's plane normal in every sample, also when run again
// (each run starts from the initial axis, not from the old samples); the
// Frenet frame of a straight path stops the run with its status.
TEST(QxGeSweepSource, SourcesRunThroughTheInterpolator)
{
  const QxGeNurbCurve3d circle = quarterCircle({1, 0, 0}, {0, 1, 0});
  QxGeInterpSourceCurve_SweepRMF rmf(circle, 1.0, 1.0, QxGeSweptSurfaceOptions());
  QxGeHermiteCurveInterpolator interpolator;
  interpolator.setSource(&rmf);
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(interpolator.run(), 0);
    ASSERT_GT(interpolator.sampleCount(), 2);
    for (const auto& s : interpolator.samples())
      expectVector({s.values[3], s.values[4], s.values[5]}, {1, 0, 0}, 1e-8);
  }

  const QxGeNurbCurve3d line = segment({0, 0, 0}, {1, 1, 0});
  QxGeInterpSourceCurve_SweepFrenet frenet;
  frenet.path = &line;
  interpolator.setSource(&frenet);
  EXPECT_EQ(interpolator.run(), QxGeInterpSourceCurve_Sweep::kDegenerateFrame);
}

// Scaling and twist are spread over the path interval: a path of one
// parameter value is invalid input rather than a frame of NaNs.
TEST(QxGeSweepSource, PathOfOneParameterValueIsInvalidInput)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {2, 0, 0});
  QxGeNurbCurve3d point(path);
  point.setInterval(QxGeInterval(0.5, 0.5));
  QxGeInterpSourceCurve_SweepRefVec source;
  source.path = &point;
  source.referenceVector = {0, 0, 1};
  expectInvalidFrame(source, 0.5, true);
}

} // namespace
