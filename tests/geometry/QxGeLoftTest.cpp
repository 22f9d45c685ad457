#include "geometry/QxGeLoft.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"

#include "QxGeLoftTestSupport.h"
#include "QxGeNurbsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using nurbstest::expectNear;
using nurbstest::knotsOf;
using nurbstest::pointsOf;

using lofttest::Definition;
using lofttest::definitionOf;

QxGeNurbCurve3d circle(double z, double radius)
{
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d({0, 0, z}, qxGeZAxis, qxGeXAxis, radius, 0.0, 2 * M_PI)));
}

using lofttest::arrayOf;
using lofttest::paramsOf;

// The point of `curve` at the fraction f of its interval.
QxGePoint3d atFraction(const QxGeCurve3d& curve, double f)
{
  QxGeInterval range;
  curve.getInterval(range);
  return curve.evalPoint(range.lowerBound() + f * (range.upperBound() - range.lowerBound()));
}

TEST(QxGeLoft, ThreeParallelSegmentsGiveTheFlatStrip)
{
  const QxGeLineSeg3d s0(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0}), s1(QxGePoint3d{0, 0, 1}, QxGePoint3d{1, 0, 1}),
      s2(QxGePoint3d{0, 0, 2}, QxGePoint3d{1, 0, 2});
  QxGeNurbSurface* out = nullptr;
  ASSERT_TRUE(qxGeLoftThroughCurves(arrayOf({&s0, &s1, &s2}), paramsOf({0, 1, 2}), out, qxGeDefaultTol));
  const std::unique_ptr<QxGeNurbSurface> surface(out);
  const Definition d = definitionOf(*surface);
  EXPECT_EQ(d.degreeU, 1);
  EXPECT_EQ(d.degreeV, 3);
  EXPECT_EQ(d.countU, 2);
  EXPECT_EQ(d.countV, 6);
  EXPECT_EQ(d.propsU, 17);
  EXPECT_EQ(d.propsV, 17);
  EXPECT_TRUE(d.weights.isEmpty());
  const double knotsV[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  ASSERT_EQ(d.knotsV.length(), 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(d.knotsV[i], knotsV[i]) << i;
  const double column[] = {0, 1.0 / 3, 2.0 / 3, 4.0 / 3, 5.0 / 3, 2};
  for (int k = 0; k < 6; ++k)
    expectNear(d.points[k], {0, 0, column[k]}, 1e-12);
  expectNear(surface->evalPoint({0.25, 1.0}), {0.25, 0, 1}, 1e-12);
}

TEST(QxGeLoft, SectionsOfMixedDegreesAndKnotsLieOnTheSurfaceAtTheirParameters)
{
  // A straight polyline, a quadratic arc of a parabola over a shifted
  // interval and a cubic with an inner knot: made compatible, each is
  // the surface's iso-curve at its parameter (uneven spacing).
  const QxGeNurbCurve3d polyline(1, knotsOf({0, 0, 1, 2, 2}), pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  const QxGeNurbCurve3d quadratic(2, knotsOf({5, 5, 5, 9, 9, 9}), pointsOf({{0, 0, 1}, {1, 3, 1}, {2, 0, 1}}));
  const QxGeNurbCurve3d cubic(3, knotsOf({0, 0, 0, 0, 0.3, 1, 1, 1, 1}),
                              pointsOf({{0, 0, 4}, {0.5, -1, 4}, {1, 2, 4}, {1.5, -1, 4}, {2, 0, 4}}));
  const QxGeCurve3d* sections[] = {&polyline, &quadratic, &cubic};
  const double q[] = {0.0, 0.5, 2.0};
  QxGeNurbSurface* out = nullptr;
  ASSERT_TRUE(qxGeLoftThroughCurves(arrayOf({&polyline, &quadratic, &cubic}), paramsOf({q[0], q[1], q[2]}), out,
                                    qxGeDefaultTol));
  const std::unique_ptr<QxGeNurbSurface> surface(out);
  const Definition d = definitionOf(*surface);
  EXPECT_EQ(d.degreeU, 3);
  // The u parameters are those of the first section.
  EXPECT_EQ(d.knotsU.startParam(), 0.0);
  EXPECT_EQ(d.knotsU.endParam(), 2.0);
  for (int j = 0; j < 3; ++j)
    for (double f : {0.0, 0.15, 0.3, 0.5, 0.77, 1.0})
      expectNear(surface->evalPoint({2.0 * f, q[j]}), atFraction(*sections[j], f), 1e-9);
}

TEST(QxGeLoft, CirclesGiveARationalClosedLoft)
{
  const QxGeNurbCurve3d c0 = circle(0, 1), c1 = circle(1, 3), c2 = circle(3, 2);
  QxGeNurbSurface* out = nullptr;
  ASSERT_TRUE(qxGeLoftThroughCurves(arrayOf({&c0, &c1, &c2}), paramsOf({0, 1, 3}), out, qxGeDefaultTol));
  const std::unique_ptr<QxGeNurbSurface> surface(out);
  const Definition d = definitionOf(*surface);
  EXPECT_EQ(d.propsU, 18 + 8);
  EXPECT_EQ(d.weights.length(), d.points.length());
  const double radius[] = {1, 3, 0, 2};
  for (int v : {0, 1, 3})
    for (double u : {0.0, 1.0, 2.5, 4.0}) {
      const QxGePoint3d p = surface->evalPoint({u, double(v)});
      EXPECT_NEAR(std::hypot(p.x, p.y), radius[v], 1e-9) << u << " " << v;
      EXPECT_NEAR(p.z, v, 1e-9);
      expectNear(p, circle(v, radius[v]).evalPoint(u), 1e-9);
    }

  // Two circles: the ruled surface between them, v over [0, factor].
  for (double factor : {1.0, 2.0}) {
    QxGeNurbSurface* ruled = nullptr;
    ASSERT_TRUE(qxGeLoftTwoCurves(c0, c1, ruled, qxGeDefaultTol, factor));
    const std::unique_ptr<QxGeNurbSurface> s(ruled);
    const Definition r = definitionOf(*s);
    EXPECT_EQ(r.degreeV, 1);
    EXPECT_EQ(r.countV, 2);
    EXPECT_EQ(r.propsU, 18 + 8);
    EXPECT_EQ(r.knotsV.endParam(), factor);
    for (double u : {0.0, 1.0, 3.0}) {
      const QxGePoint3d p = s->evalPoint({u, factor / 2});
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-9);
      EXPECT_NEAR(p.z, 0.5, 1e-12);
      expectNear(s->evalPoint({u, factor}), c1.evalPoint(u), 1e-9);
    }
  }
}

TEST(QxGeLoft, LoftsThatCannotBeBuiltLeaveTheSurfaceUntouched)
{
  const QxGeNurbCurve3d c0 = circle(0, 1), c1 = circle(1, 2), c2 = circle(2, 1);
  const QxGeLineSeg3d segment(QxGePoint3d{0, 0, 3}, QxGePoint3d{1, 0, 3});
  const struct {
    const char* what;
    QxGeCurve3dConstPtrArray curves;
    QxGeDoubleArray params;
  } cases[] = {
      {"two sections", arrayOf({&c0, &c1}), paramsOf({0, 1})},
      {"fewer parameters", arrayOf({&c0, &c1, &c2}), paramsOf({0, 1})},
      {"parameters not increasing", arrayOf({&c0, &c1, &c2}), paramsOf({0, 1, 1})},
      {"decreasing parameters", arrayOf({&c0, &c1, &c2}), paramsOf({2, 1, 0})},
      {"a straight section among rational ones", arrayOf({&c0, &c1, &segment}), paramsOf({0, 1, 2})},
  };
  for (const auto& c : cases) {
    QxGeNurbSurface* out = nullptr;
    EXPECT_FALSE(qxGeLoftThroughCurves(c.curves, c.params, out, qxGeDefaultTol)) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  QxGeNurbSurface* out = nullptr;
  EXPECT_FALSE(qxGeLoftTwoCurves(c0, c1, out, qxGeDefaultTol, 0.0));
  EXPECT_FALSE(qxGeLoftTwoCurves(c0, segment, out, qxGeDefaultTol, 1.0));
  EXPECT_EQ(out, nullptr);
}

} // namespace
