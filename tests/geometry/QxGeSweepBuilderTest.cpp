#include "geometry/QxGeSweepBuilder.h"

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

using nurbstest::codeOf;

QxGeNurbCurve3d unitCircle()
{
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, 2 * M_PI)));
}

QxGeNurbCurve3d segment(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return QxGeNurbCurve3d(1, nurbstest::knotsOf({0, 0, 3, 3}), nurbstest::pointsOf({a, b}));
}

// A quarter of the circle of radius 5 about (5, 0, 0) in the XZ plane,
// leaving the origin along -Z and ending at (5, 0, -5) along X.
QxGeNurbCurve3d bend()
{
  return QxGeNurbCurve3d(
      QxGeEllipArc3d(QxGeCircArc3d({5, 0, 0}, QxGeVector3d{0, -1, 0}, QxGeVector3d{-1, 0, 0}, 5.0, 0.0, M_PI / 2)));
}

TEST(QxGeSweepBuilder, CircleAlongAStraightPathGivesACylinder)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 4});
  QxGeCurve3dConstPtrArray contours;
  contours.append(&circle);
  const QxGeSweptSurfaceOptions options;
  QxGeSweptSurfaceBuilder builder(contours, path, options);
  const std::unique_ptr<QxGeNurbSurface> surface(builder.takeSurface());
  ASSERT_TRUE(surface);
  EXPECT_EQ(builder.takeSurface(), nullptr);
  for (double u : {0.0, 2.0, 4.0})
    for (double v : {0.0, 0.5, 1.0}) {
      const QxGePoint3d p = surface->evalPoint({u, v});
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-6);
      EXPECT_NEAR(p.z, 4.0 * v, 1e-9);
    }
}

TEST(QxGeSweepBuilder, CircleAlongABendStaysAtItsRadiusFromThePath)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeNurbCurve3d path = bend();
  QxGeCurve3dConstPtrArray contours;
  contours.append(&circle);
  const QxGeSweptSurfaceOptions options;
  QxGeSweptSurfaceBuilder builder(contours, path, options);
  const std::unique_ptr<QxGeNurbSurface> surface(builder.takeSurface());
  ASSERT_TRUE(surface);
  // Points of the tube lie at distance 1 from the bend's circle (radius 5
  // about the axis through (5, 0, 0) along Y).
  for (double u : {0.0, 1.0, 3.0})
    for (double f : {0.0, 0.3, 0.8, 1.0}) {
      const QxGePoint3d p = surface->evalPoint({u, f * M_PI / 2});
      const double inPlane = std::hypot(p.x - 5.0, p.z) - 5.0;
      EXPECT_NEAR(std::hypot(inPlane, p.y), 1.0, 1e-4) << u << " " << f;
    }
}

QxGeNurbCurve3d circleAt(const QxGePoint3d& center, const QxGeVector3d& normal, double radius)
{
  const QxGeVector3d ref = normal.isParallelTo(qxGeXAxis) ? qxGeYAxis : qxGeXAxis;
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d(center, normal, ref, radius, 0.0, 2 * M_PI)));
}

using lofttest::arrayOf;
using lofttest::paramsOf;

std::unique_ptr<QxGeNurbSurface> sweep(const QxGeCurve3dConstPtrArray& contours, const QxGeCurve3d& path,
                                       const QxGeSweptSurfaceOptions& options, bool* sampled = nullptr)
{
  QxGeSweptSurfaceBuilder builder(contours, path, options);
  if (sampled)
    *sampled = builder.samples() != nullptr;
  return std::unique_ptr<QxGeNurbSurface>(builder.takeSurface());
}

// Two concentric circles at the path start (radii 1 and 2) swept along a
// straight segment and along the bend: the section grows linearly from
// the first circle to the second.
TEST(QxGeSweepBuilder, TwoContoursBlendLinearlyAlongTheWay)
{
  const QxGeNurbCurve3d straight = segment({0, 0, 0}, {0, 0, 4});
  const QxGeNurbCurve3d bent = bend();
  const struct {
    const QxGeNurbCurve3d* path;
    QxGeVector3d startTangent;
    double tol;
  } cases[] = {{&straight, qxGeZAxis, 1e-9}, {&bent, -qxGeZAxis, 1e-4}};
  for (const auto& c : cases) {
    const QxGeNurbCurve3d small = circleAt(qxGeOrigin, c.startTangent, 1.0);
    const QxGeNurbCurve3d large = circleAt(qxGeOrigin, c.startTangent, 2.0);
    const auto surface = sweep(arrayOf({&small, &large}), *c.path, QxGeSweptSurfaceOptions());
    ASSERT_TRUE(surface);
    // A straight path is swept as its chord over [0, 1].
    QxGeInterval range, along;
    c.path->getInterval(range);
    QxGeUvBox box;
    surface->getEnvelope(box);
    along = box.v;
    c.path->getInterval(range);
    const double lower = range.lowerBound(), upper = range.upperBound();
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
      const QxGePoint3d centre = c.path->evalPoint(lower + f * (upper - lower));
      const double v = along.lowerBound() + f * (along.upperBound() - along.lowerBound());
      for (double u : {0.0, 1.0, 2.0, 4.5})
        EXPECT_NEAR(surface->evalPoint({u, v}).distanceTo(centre), 1.0 + f, c.tol) << f << " " << u;
    }
    // The path start carries the first contour itself.
    for (double u : {0.0, 2.0})
      EXPECT_LE(surface->evalPoint({u, along.lowerBound()}).distanceTo(small.evalPoint(u)), 1e-9);
  }
}

TEST(QxGeSweepBuilder, ThreeContoursOnAStraightPathArePlainlyLofted)
{
  // The path runs over [0, 3] at speed 2 along Z; the contours, all drawn
  // at the path start, stand at parameters 0, 1 and 3: 0, 2 and 6 along.
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 6});
  const QxGeNurbCurve3d c0 = circleAt(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d c1 = circleAt(qxGeOrigin, qxGeZAxis, 2.0);
  const QxGeNurbCurve3d c2 = circleAt(qxGeOrigin, qxGeZAxis, 1.5);
  QxGeSweptSurfaceOptions options;
  options.contourParams = paramsOf({0, 1, 3});
  bool sampled = true;
  const auto surface = sweep(arrayOf({&c0, &c1, &c2}), path, options, &sampled);
  ASSERT_TRUE(surface);
  EXPECT_FALSE(sampled);
  const struct {
    double v, z, radius;
  } at[] = {{0, 0, 1}, {1, 2, 2}, {3, 6, 1.5}};
  for (const auto& a : at)
    for (double u : {0.0, 1.0, 3.5}) {
      const QxGePoint3d p = surface->evalPoint({u, a.v});
      EXPECT_NEAR(p.z, a.z, 1e-9);
      EXPECT_NEAR(std::hypot(p.x, p.y), a.radius, 1e-9);
    }
  // A loft that cannot be built (a straight contour among circles) leaves
  // no surface.
  const QxGeNurbCurve3d line = segment({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(sweep(arrayOf({&c0, &line, &c2}), path, options), nullptr);
}

TEST(QxGeSweepBuilder, ThreeContoursAlongABendPassThroughTheirPlaces)
{
  // Circles of radii 1, 2 and 1.5 drawn at the path start stand at the
  // bend's parameters 0, pi/4 and pi/2; the surface is about the path at
  // each contour's radius there.
  const QxGeNurbCurve3d path = bend();
  const QxGeNurbCurve3d c0 = circleAt(qxGeOrigin, -qxGeZAxis, 1.0);
  const QxGeNurbCurve3d c1 = circleAt(qxGeOrigin, -qxGeZAxis, 2.0);
  const QxGeNurbCurve3d c2 = circleAt(qxGeOrigin, -qxGeZAxis, 1.5);
  QxGeSweptSurfaceOptions options;
  options.contourParams = paramsOf({0, M_PI / 4, M_PI / 2});
  bool sampled = false;
  const auto surface = sweep(arrayOf({&c0, &c1, &c2}), path, options, &sampled);
  ASSERT_TRUE(surface);
  EXPECT_TRUE(sampled);
  const double radius[] = {1.0, 2.0, 1.5};
  for (int j = 0; j < 3; ++j) {
    const double t = options.contourParams[j];
    const QxGePoint3d centre = path.evalPoint(t);
    QxGeVector3d tangent;
    QxGePoint3d onPath;
    path.evaluate(t, 1, onPath, &tangent);
    for (double u : {0.0, 1.0, 2.0, 4.0}) {
      const QxGePoint3d p = surface->evalPoint({u, t});
      EXPECT_NEAR(p.distanceTo(centre), radius[j], 1e-4) << j << " " << u;
      // In the plane normal to the path there.
      EXPECT_NEAR((p - centre).dotProduct(tangent.normal()), 0.0, 1e-4) << j << " " << u;
    }
  }
}

TEST(QxGeSweepBuilder, TwoContoursOnAStraightPathStandAtTheirPathParameters)
{
  // The path runs over [0, 3]; contours at 0 and 1.5 take the first half
  // of it, which the sweep runs over as its chord.
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 4});
  const QxGeNurbCurve3d small = circleAt(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d large = circleAt(qxGeOrigin, qxGeZAxis, 2.0);
  QxGeSweptSurfaceOptions options;
  options.contourParams = paramsOf({0, 1.5});
  const auto surface = sweep(arrayOf({&small, &large}), path, options);
  ASSERT_TRUE(surface);
  QxGeUvBox box;
  surface->getEnvelope(box);
  for (double u : {0.0, 2.0}) {
    const QxGePoint3d end = surface->evalPoint({u, box.v.upperBound()});
    EXPECT_NEAR(end.z, 2.0, 1e-9);
    EXPECT_NEAR(std::hypot(end.x, end.y), 2.0, 1e-9);
  }
}

TEST(QxGeSweepBuilder, WithoutContoursOnlyTheFramesAreSampled)
{
  QxGeSweptSurfaceBuilder builder(QxGeCurve3dConstPtrArray(), bend(), QxGeSweptSurfaceOptions());
  EXPECT_EQ(builder.takeSurface(), nullptr);
  ASSERT_NE(builder.samples(), nullptr);
  EXPECT_GT(builder.samples()->sampleCount(), 2);
}

TEST(QxGeSweepBuilder, ContourParametersMustCoverTheContours)
{
  const QxGeNurbCurve3d c = unitCircle();
  const QxGeNurbCurve3d straight = segment({0, 0, 0}, {0, 0, 4});
  const QxGeNurbCurve3d bent = bend();
  QxGeSweptSurfaceOptions options;
  options.contourParams = paramsOf({0, 1});
  for (const QxGeNurbCurve3d* path : {&straight, &bent})
    EXPECT_EQ(codeOf([&] { sweep(arrayOf({&c, &c, &c}), *path, options); }), eInvalidIndex);
}

TEST(QxGeSweepBuilder, StartToEndTransformCarriesTheStartFrameToTheEnd)
{
  const QxGeNurbCurve3d path = bend();
  QxGeMatrix3d m;
  qxGeSweepStartToEndTransform(m, &path, qxGeDefaultTol);
  QxGePoint3d start = qxGeOrigin;
  start.transformBy(m);
  EXPECT_LE(start.distanceTo({5, 0, -5}), 1e-9);
  QxGeVector3d tangent = -qxGeZAxis;
  tangent.transformBy(m);
  EXPECT_LE((tangent - qxGeXAxis).length(), 1e-6);

  // Over the first half of the bend only: the start frame goes to the
  // path point at pi/4 with the tangent there.
  qxGeSweepStartToEndTransform(m, &path, QxGeInterval(0.0, M_PI / 4), qxGeDefaultTol);
  start = qxGeOrigin;
  start.transformBy(m);
  QxGeVector3d there;
  QxGePoint3d middle;
  path.evaluate(M_PI / 4, 1, middle, &there);
  EXPECT_LE(start.distanceTo(middle), 1e-9);
  tangent = -qxGeZAxis;
  tangent.transformBy(m);
  EXPECT_LE((tangent - there.normal()).length(), 1e-6);

  qxGeSweepStartToEndTransform(m, nullptr, qxGeDefaultTol);
  EXPECT_TRUE(m.isEqualTo(QxGeMatrix3d()));
  qxGeSweepStartToEndTransform(m, nullptr, QxGeInterval(0.0, 1.0), qxGeDefaultTol);
  EXPECT_TRUE(m.isEqualTo(QxGeMatrix3d()));
}

TEST(QxGeSweepBuilder, FailuresAreReported)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {4, 0, 0});
  QxGeCurve3dConstPtrArray contours;
  contours.append(&circle);
  QxGeSweptSurfaceOptions alongX;
  alongX.frameMode = 0;  // the default reference vector (1, 0, 0) runs along the path
  EXPECT_EQ(codeOf([&] { QxGeSweptSurfaceBuilder(contours, path, alongX); }), eInvalidInput);
}

} // namespace
