#include "geometry/QxGeSweepBuilder.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeSweepOptions.h"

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
  const QxGeNurbCurve3d* contours[] = {&circle};
  const QxGeSweptSurfaceOptions options;
  QxGeSweptSurfaceBuilder builder(1, contours, path, options);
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
  const QxGeNurbCurve3d* contours[] = {&circle};
  const QxGeSweptSurfaceOptions options;
  QxGeSweptSurfaceBuilder builder(1, contours, path, options);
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

  qxGeSweepStartToEndTransform(m, nullptr, qxGeDefaultTol);
  EXPECT_TRUE(m.isEqualTo(QxGeMatrix3d()));
}

TEST(QxGeSweepBuilder, FailuresAreReported)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {4, 0, 0});
  const QxGeNurbCurve3d* contours[] = {&circle, &circle};
  QxGeSweptSurfaceOptions alongX;
  alongX.frameMode = 0;  // the default reference vector (1, 0, 0) runs along the path
  EXPECT_EQ(codeOf([&] { QxGeSweptSurfaceBuilder(1, contours, path, alongX); }), eInvalidInput);
  const QxGeSweptSurfaceOptions options;
  EXPECT_EQ(codeOf([&] { QxGeSweptSurfaceBuilder(2, contours, path, options); }), eNotImplementedYet);
}

} // namespace
