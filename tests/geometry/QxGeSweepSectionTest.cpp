#include "geometry/QxGeSweepSection.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeSweepOptions.h"

#include "QxGeLoftTestSupport.h"
#include "QxGeNurbsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

namespace {

using lofttest::arrayOf;
using lofttest::paramsOf;

// A frame that moves up the Z axis at unit speed without turning: origin
// (0, 0, t), a = X, b = Y.
FixedSamples risingFrame(std::initializer_list<double> params)
{
  FixedSamples s;
  for (double t : params)
    s.samples.push_back({t, {0, 0, t, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 0}});
  return s;
}

// The record of that frame at the origin: X = a x b = Z, Y = a, Z = b.
const QxGeSweepFrameRecord kRisingRecord{qxGeOrigin, qxGeZAxis, qxGeXAxis, qxGeYAxis};

TEST(QxGeSweepSection, TwoContourLoftVariesLinearlyWithAConstantDerivative)
{
  // Concentric circles of radii 1 and 2 in the start plane: the section of
  // a sample at the fraction f of the path is the circle of radius 1 + f.
  const QxGeNurbCurve3d inner = circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d outer = circle(qxGeOrigin, qxGeZAxis, 2.0);
  SweptLoft loft(arrayOf({&inner, &outer}), nullptr, kRisingRecord, qxGeDefaultTol, nullptr);
  ASSERT_TRUE(loft.isValid());
  const FixedSamples samples = risingFrame({1.0, 1.5, 3.0});
  int degree = 0, count = 0;
  bool rational = false, periodic = false;
  QxGeKnotVector knots;
  QxGeDoubleArray weights;
  loft.getSectionData(degree, rational, periodic, count, knots, weights);
  EXPECT_EQ(degree, 2);
  EXPECT_TRUE(rational);
  EXPECT_FALSE(periodic);
  ASSERT_EQ(count, inner.numControlPoints());
  ASSERT_EQ(weights.length(), static_cast<std::uint32_t>(count));
  // Sections are computed on demand in any order.
  for (int i : {2, 0, 1})
    for (int j = 0; j < count; ++j) {
      const double f = (samples.samples[i].param - 1.0) / 2.0;
      const QxGePoint3d unit = inner.controlPointAt(j);
      expectVector(loft.controlPoint(samples, i, j) - qxGeOrigin,
                   {unit.x * (1 + f), unit.y * (1 + f), samples.samples[i].param});
      expectVector(loft.controlPointDerivative(samples, i, j), {unit.x / 2, unit.y / 2, 1.0});
    }
}

TEST(QxGeSweepSection, LoftThroughThreeContoursDerivesAlongItsColumns)
{
  const QxGeNurbCurve3d c0 = circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d c1 = circle(qxGeOrigin, qxGeZAxis, 2.0);
  const QxGeNurbCurve3d c2 = circle(qxGeOrigin, qxGeZAxis, 1.5);
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 1});
  const QxGeDoubleArray params = paramsOf({0, 0.25, 1});
  SweptLoft loft(arrayOf({&c0, &c1, &c2}), &params, kRisingRecord, qxGeDefaultTol, &path);
  ASSERT_TRUE(loft.isValid());
  // At the contour parameters the sections are the contours.
  const FixedSamples atContours = risingFrame({0, 0.25, 1});
  const double radius[] = {1.0, 2.0, 1.5};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < c0.numControlPoints(); ++j) {
      const QxGePoint3d unit = c0.controlPointAt(j);
      expectVector(loft.controlPoint(atContours, i, j) - qxGeOrigin,
                   {unit.x * radius[i], unit.y * radius[i], atContours.samples[i].param});
    }
  // Elsewhere the derivative is the slope of the sections.
  const double h = 1e-5;
  const FixedSamples around = risingFrame({0.6 - h, 0.6, 0.6 + h, 1.0});
  SweptLoft fresh(arrayOf({&c0, &c1, &c2}), &params, kRisingRecord, qxGeDefaultTol, &path);
  for (int j = 0; j < c0.numControlPoints(); ++j) {
    const QxGeVector3d slope = (fresh.controlPoint(around, 2, j) - fresh.controlPoint(around, 0, j)) / (2 * h);
    expectVector(fresh.controlPointDerivative(around, 1, j), slope, 1e-6);
  }
}

TEST(QxGeSweepSection, LoftWithoutEnoughContoursOrParametersIsAnInvalidIndex)
{
  const QxGeNurbCurve3d c = circle(qxGeOrigin, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d path = segment({0, 0, 0}, {0, 0, 1});
  const QxGeDoubleArray two = paramsOf({0, 1});
  const struct {
    QxGeCurve3dConstPtrArray contours;
    const QxGeDoubleArray* params;
  } cases[] = {{arrayOf({}), nullptr}, {arrayOf({&c}), &two}, {arrayOf({&c, &c, &c}), nullptr},
               {arrayOf({&c, &c, &c}), &two}};
  for (const auto& k : cases)
    EXPECT_EQ(codeOf([&] { SweptLoft(k.contours, k.params, kRisingRecord, qxGeDefaultTol, &path); }),
              eInvalidIndex)
        << k.contours.length();
  // A loft that cannot be built (a straight contour and a rational one).
  const QxGeNurbCurve3d line = segment({0, 0, 0}, {1, 0, 0});
  const SweptLoft mixed(arrayOf({&c, &line}), nullptr, kRisingRecord, qxGeDefaultTol, nullptr);
  EXPECT_FALSE(mixed.isValid());
}

TEST(QxGeSweepSection, ContoursSpreadAlongALineKeepTheirShapes)
{
  // Along the quarter circle of radius 5 leaving the origin along -Z
  // (parameter = angle): contour i moves by the arc length 5 (params[i] -
  // params[0]) along the tangent at params[0].
  const QxGeCircArc3d bend({5, 0, 0}, QxGeVector3d{0, -1, 0}, QxGeVector3d{-1, 0, 0}, 5.0, 0.0, M_PI / 2);
  const QxGeNurbCurve3d c0 = circle({0, 0, 0}, qxGeZAxis, 1.0);
  const QxGeNurbCurve3d c1 = segment({1, 2, 3}, {4, 5, 6});
  const QxGeNurbCurve3d c2 = circle({1, 1, 1}, qxGeXAxis, 2.0);
  const QxGeCurve3dConstPtrArray contours = arrayOf({&c0, &c1, &c2});
  const QxGeDoubleArray params = paramsOf({0.2, 0.7, 1.5});
  std::vector<std::unique_ptr<QxGeCurve3d>> spread;
  qxGeSpreadContoursAlongLine(contours, params, bend, spread);
  ASSERT_EQ(spread.size(), 3u);
  QxGePoint3d start;
  QxGeVector3d tangent;
  bend.evaluate(params[0], 1, start, &tangent);
  const QxGeVector3d along = tangent / tangent.length();
  for (int i = 0; i < 3; ++i) {
    const QxGeVector3d shift = along * (5.0 * (params[i] - params[0]));
    QxGeInterval range;
    contours[i]->getInterval(range);
    for (double f : {0.0, 0.3, 1.0}) {
      const double t = range.lowerBound() + f * (range.upperBound() - range.lowerBound());
      expectVector(spread[i]->evalPoint(t) - contours[i]->evalPoint(t), shift, 1e-6);
    }
  }
  EXPECT_EQ(codeOf([&] { qxGeSpreadContoursAlongLine(contours, paramsOf({0, 1}), bend, spread); }), eInvalidIndex);
}

} // namespace
