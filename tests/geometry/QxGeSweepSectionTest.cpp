#include "geometry/QxGeSweepSection.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeSweepOptions.h"

#include "QxGeNurbsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbstest::codeOf;

// Fixed frame samples.
class FixedSamples : public ISamples {
public:
  struct Sample {
    double param;
    double values[9];
    double derivatives[9];
  };
  std::vector<Sample> samples;

  int sampleCount() const override { return static_cast<int>(samples.size()); }
  double sampleParam(int i) const override { return samples[i].param; }
  const double* sampleValues(int i) const override { return samples[i].values; }
  const double* sampleDerivatives(int i) const override { return samples[i].derivatives; }
};

QxGeNurbCurve3d circle(const QxGePoint3d& center, const QxGeVector3d& normal, double radius)
{
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d(center, normal, qxGeXAxis.crossProduct(normal).isZeroLength()
                                                                          ? qxGeYAxis
                                                                          : qxGeXAxis,
                                                      radius, 0.0, 2 * M_PI)));
}

QxGeNurbCurve3d segment(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return QxGeNurbCurve3d(1, nurbstest::knotsOf({0, 0, 1, 1}), nurbstest::pointsOf({a, b}));
}

void expectVector(const QxGeVector3d& got, const QxGeVector3d& want, double tol = 1e-9)
{
  EXPECT_LE((got - want).length(), tol) << "(" << got.x << "," << got.y << "," << got.z << ") vs (" << want.x << ","
                                        << want.y << "," << want.z << ")";
}

TEST(QxGeSweepSection, ProfileFrameTakesTheGivenDirectionOrFallsBack)
{
  const QxGeNurbCurve3d contour = segment({0, 0, 5}, {1, 0, 5});
  const QxGeVector3d alongZ{0, 0, 2};
  const QxGeVector3d slanted{1, 1, 1};
  const struct {
    QxGeVector3d tangent;      // record X
    const QxGeVector3d* xDir;  // given direction or none (record Y)
    QxGeVector3d x;            // expected local x axis in world terms
  } cases[] = {
      {{0, 0, 1}, nullptr, {0, 1, 0}},
      {{0, 0, 1}, &slanted, QxGeVector3d{1, 1, 0} / std::sqrt(2.0)},
      {{0, 0, 3}, &alongZ, {1, 0, 0}},  // parallel: the X axis
      {{1, 0, 0}, nullptr, {0, 1, 0}},  // record Y (1, 0, 0) and the X axis parallel: the Y axis
  };
  for (const auto& c : cases) {
    const QxGeSweepFrameRecord record{{2, 3, 0}, c.tangent, c.tangent.x != 0 ? qxGeXAxis : qxGeYAxis, {}};
    QxGeMatrix3d m;
    QxGePoint3d origin;
    qxGeSweepProfileFrame(m, contour, record, qxGeDefaultTol, &origin, c.xDir);
    const QxGeVector3d t = c.tangent / c.tangent.length();
    // The origin lies in the plane through the contour start normal to T0.
    EXPECT_NEAR((origin - QxGePoint3d{0, 0, 5}).dotProduct(t), 0.0, 1e-12);
    EXPECT_NEAR((origin - QxGePoint3d{2, 3, 0}).crossProduct(t).length(), 0.0, 1e-12);
    QxGeVector3d x = c.x;
    x.transformBy(m);
    expectVector(x, qxGeXAxis);
    QxGeVector3d z = t;
    z.transformBy(m);
    expectVector(z, qxGeZAxis);
    QxGePoint3d o = origin;
    o.transformBy(m);
    expectVector(o - qxGeOrigin, {});
  }
}

TEST(QxGeSweepSection, ProfileFrameWithoutTangentIsInvalidInput)
{
  const QxGeNurbCurve3d contour = segment({0, 0, 0}, {1, 0, 0});
  const QxGeSweepFrameRecord record{{}, {}, qxGeXAxis, qxGeYAxis};
  QxGeMatrix3d m;
  EXPECT_EQ(codeOf([&] { qxGeSweepProfileFrame(m, contour, record, qxGeDefaultTol); }), eInvalidInput);
}

TEST(QxGeSweepSection, PlanarContourNormalToThePathHasNoLocalZ)
{
  // A circle of radius 2 about the path start, in the plane normal to the
  // path's start tangent (0, 0, 1).
  const QxGeNurbCurve3d contour = circle({1, 1, 0}, {0, 0, 1}, 2.0);
  const QxGeSweepFrameRecord record{{1, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  const QxGeSweptSurfaceOptions options;
  QxGePoint3d origin;
  ContourCoordSystem local(contour, record, options, &origin, nullptr);
  expectVector(origin - QxGePoint3d{1, 1, 0}, {});
  EXPECT_NEAR(local.largestX(), 2.0, 1e-12);
  EXPECT_NEAR(local.largestY(), 2.0, 1e-12);

  FixedSamples samples;
  samples.samples.push_back({0.0, {5, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 2, 0, -2, 0}});
  int degree = 0, count = 0;
  bool rational = false, periodic = false;
  QxGeKnotVector knots;
  QxGeDoubleArray weights;
  local.getSectionData(degree, rational, periodic, count, knots, weights);
  EXPECT_TRUE(rational);
  ASSERT_GT(count, 3);
  for (int j = 0; j < count; ++j) {
    EXPECT_NEAR(local.localZ(j), 0.0, 1e-12) << j;
    const QxGePoint3d p = local.controlPoint(samples, 0, j);
    expectVector(p - QxGePoint3d{5, local.localX(j), local.localY(j)}, {});
    expectVector(local.controlPointDerivative(samples, 0, j),
                 QxGeVector3d{1, -2 * local.localY(j), 2 * local.localX(j)});
  }
}

TEST(QxGeSweepSection, ProfileExtentIsTheLargestLocalCoordinate)
{
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 10});
  QxGeSweptSurfaceOptions options;
  QxGePoint3d origin;
  options.profileOrigin = &origin;
  const QxGeNurbCurve3d contour = circle({0, 0, 0}, {0, 0, 1}, 1.5);
  EXPECT_NEAR(qxGeSweepProfileExtent(contour, path, options), 1.5, 1e-12);
  expectVector(origin - qxGeOrigin, {});
  const QxGeNurbCurve3d offCentre = segment({3, 0, 4}, {3, -7, 4});
  EXPECT_NEAR(qxGeSweepProfileExtent(offCentre, path, options), 7.0, 1e-12);
  expectVector(origin - QxGePoint3d{0, 0, 4}, {});
}

} // namespace
