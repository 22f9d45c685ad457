#include "geometry/QxGeSweepSurface.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSamples.h"

#include "QxGeLoftTestSupport.h"
#include "QxGeNurbsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using lofttest::Definition;
using lofttest::definitionOf;

double radiusAbout(const QxGePoint3d& p, const QxGePoint3d& onAxis)
{
  return QxGeVector3d{p.x - onAxis.x, p.y - onAxis.y, 0.0}.length();
}

// A unit circle about the Z axis swept up a segment along Z whose interval
// is [lower, lower + 2].
std::unique_ptr<QxGeNurbSurface> sweepCircleUp(double lower, const QxGeSweptSurfaceOptions& options,
                                               HermiteSamples& samples)
{
  const QxGeNurbCurve3d contour(QxGeEllipArc3d(QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, 2 * M_PI)));
  const QxGeNurbCurve3d path(1, nurbstest::knotsOf({lower, lower, lower + 2, lower + 2}),
                             nurbstest::pointsOf({{0, 0, 0}, {0, 0, 5}}));
  const double extent = qxGeSweepProfileExtent(contour, path, options);
  QxGeInterpSourceCurve_SweepRMF source(path, extent, extent, options);
  samples.interpolator().setSource(&source);
  EXPECT_EQ(samples.interpolator().run(), 0);
  QxGeInterval range;
  path.getInterval(range);
  QxGeVector3d tangent;
  QxGePoint3d start;
  path.evaluate(range.lowerBound(), 1, start, &tangent);
  const double* v = samples.sampleValues(0);
  const QxGeVector3d a{v[3], v[4], v[5]}, b{v[6], v[7], v[8]};
  const QxGeSweepFrameRecord record{{v[0], v[1], v[2]}, a.crossProduct(b), a, b};
  ContourCoordSystem provider(contour, record, options, &start, options.profileXDirection);
  return std::unique_ptr<QxGeNurbSurface>(qxGeSweptNurbSurface(contour, path, options, samples, provider));
}

TEST(QxGeSweepSurface, CircleAlongASegmentGivesACylinderCubicAlongThePath)
{
  const QxGeSweptSurfaceOptions options;
  HermiteSamples samples;
  const auto surface = sweepCircleUp(0.0, options, samples);
  const Definition d = definitionOf(*surface);
  EXPECT_EQ(d.degreeU, 2);
  EXPECT_EQ(d.degreeV, 3);
  EXPECT_EQ(d.propsU, 18 + 8);  // closed and rational
  EXPECT_EQ(d.propsV, 17);
  const int n = samples.sampleCount();
  ASSERT_GE(n, 2);
  EXPECT_EQ(d.countV, 2 * n);
  EXPECT_EQ(d.knotsV.length(), 2 * n + 4);
  EXPECT_EQ(d.weights.length(), d.points.length());
  for (double u : {0.0, 1.0, 2.5, 5.0})
    for (double v : {0.0, 0.7, 2.0}) {
      const QxGePoint3d p = surface->evalPoint({u, v});
      EXPECT_NEAR(radiusAbout(p, qxGeOrigin), 1.0, 1e-6) << u << " " << v;
      EXPECT_NEAR(p.z, 2.5 * v, 1e-9);
    }
}

TEST(QxGeSweepSurface, ScalingIsLinearFromThePathStartAlsoOnAShiftedInterval)
{
  QxGeSweptSurfaceOptions options;
  options.endScaling = 2.0;
  for (double lower : {0.0, 1.0}) {
    HermiteSamples samples;
    const auto surface = sweepCircleUp(lower, options, samples);
    const Definition d = definitionOf(*surface);
    // Row 0 starts on the circle and ends at twice its distance.
    const QxGePoint3d first = d.points[0];
    const QxGePoint3d last = d.points[d.countV - 1];
    EXPECT_NEAR(radiusAbout(first, qxGeOrigin), 1.0, 1e-9) << lower;
    EXPECT_NEAR(radiusAbout(last, qxGeOrigin), 2.0, 1e-9) << lower;
    // The inner control points take the scale at their own parameters.
    const double u = (samples.sampleParam(1) - samples.sampleParam(0)) / 3;
    EXPECT_NEAR(radiusAbout(d.points[1], qxGeOrigin), 1.0 + u / 2, 1e-9) << lower;
    EXPECT_NEAR(radiusAbout(surface->evalPoint({0.0, lower + 1.0}), qxGeOrigin), 1.5, 1e-6) << lower;
  }
}

TEST(QxGeSweepSurface, SamplesOutsideTheListAreInvalidIndices)
{
  HermiteSamples samples;
  const auto surface = sweepCircleUp(0.0, QxGeSweptSurfaceOptions(), samples);
  const int n = samples.sampleCount();
  for (int i : {-1, n, n + 5})
    EXPECT_EQ(nurbstest::codeOf([&] { samples.sampleParam(i); }), eInvalidIndex) << i;
  EXPECT_EQ(samples.sampleParam(n - 1), 2.0);
}

} // namespace
