#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGePolyline2d.h"
#include "geometry/QxGePolyline3d.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void expectVertices(const QxGeCurve3d* curve, std::initializer_list<QxGePoint3d> expected)
{
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->type(), kPolyline3d);
  const auto& polyline = static_cast<const QxGePolyline3d&>(*curve);
  ASSERT_EQ(polyline.numFitPoints(), static_cast<int>(expected.size()));
  int i = 0;
  for (const QxGePoint3d& p : expected)
    expectNear(polyline.vertexAt(i++), p);
}

const QxGePolyline3dImpl& implOf(const QxGePolyline3d& polyline)
{
  return static_cast<const QxGePolyline3dImpl&>(*polyline.impl());
}

std::vector<double> knotsOf(const QxGePolyline3d& polyline)
{
  std::vector<double> knots;
  for (int i = 0; i < implOf(polyline).numKnots(); ++i)
    knots.push_back(implOf(polyline).knotAt(i));
  return knots;
}

// (0,0,0), (3,4,0), (3,4,12): knots 0, 5, 17.
class QxGePolyline3dCorner : public testing::Test {
protected:
  const QxGePoint3d points_[3] = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};
  QxGePolyline3d polyline_{3, points_};
};

TEST_F(QxGePolyline3dCorner, KnotsAreChordLengths)
{
  EXPECT_EQ(knotsOf(polyline_), (std::vector<double>{0, 5, 17}));
  QxGeInterval range;
  polyline_.getInterval(range);
  ASSERT_TRUE(range.isBounded());
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 17.0);
  expectNear(polyline_.evalPoint(10.0), {3, 4, 5});
  EXPECT_DOUBLE_EQ(polyline_.length(0.0, 17.0), 17.0);
  EXPECT_EQ(implOf(polyline_).order(), 1);
  EXPECT_EQ(thrownCode([&] { implOf(polyline_).degree(); }), eNotImplementedYet);
  EXPECT_EQ(implOf(polyline_).numControlPoints(), 3);
}

TEST_F(QxGePolyline3dCorner, EvaluationWithSegmentsAndExtrapolation)
{
  const struct {
    double param;
    QxGePoint3d point;
    int segment;
  } cases[] = {
      {0.0, {0, 0, 0}, 0}, {2.5, {1.5, 2, 0}, 0}, {5.0, {3, 4, 0}, 1}, {17.0, {3, 4, 12}, 1},
      {-5.0, {-3, -4, 0}, 0},  // before the start: along the first segment
      {20.0, {3, 4, 15}, 1},   // beyond the end: along the last one
  };
  for (const auto& c : cases) {
    int segment = -1;
    expectNear(polyline_.evalPointWithSegment(c.param, segment), c.point);
    EXPECT_EQ(segment, c.segment) << c.param;
  }
  QxGeVector3dArray derivs;
  polyline_.evalPointDerivs(12.0, 2, derivs);
  ASSERT_EQ(derivs.length(), 2u);
  EXPECT_EQ(derivs[0], (QxGeVector3d{0, 0, 1}));
  EXPECT_EQ(derivs[1], (QxGeVector3d{0, 0, 0}));
}

TEST_F(QxGePolyline3dCorner, Splits)
{
  QxGeCurve3d* piece1 = nullptr;
  QxGeCurve3d* piece2 = nullptr;
  polyline_.getSplitCurves(5.0, piece1, piece2);
  std::unique_ptr<QxGeCurve3d> held1(piece1), held2(piece2);
  expectVertices(piece1, {{0, 0, 0}, {3, 4, 0}});
  expectVertices(piece2, {{3, 4, 0}, {3, 4, 12}});

  polyline_.getSplitCurves(0.0, piece1, piece2);
  held1.reset(piece1);
  held2.reset(piece2);
  EXPECT_EQ(piece1, nullptr);
  expectVertices(piece2, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});

  polyline_.getSplitCurves(17.0, piece1, piece2);
  held1.reset(piece1);
  held2.reset(piece2);
  expectVertices(piece1, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});
  EXPECT_EQ(piece2, nullptr);

  polyline_.getSplitCurves(11.0, piece1, piece2);
  held1.reset(piece1);
  held2.reset(piece2);
  expectVertices(piece1, {{0, 0, 0}, {3, 4, 0}, {3, 4, 6}});
  expectVertices(piece2, {{3, 4, 6}, {3, 4, 12}});
}

TEST_F(QxGePolyline3dCorner, ScalingKeepsTheKnots)
{
  polyline_.transformBy(QxGeMatrix3d::scaling(2.0));
  EXPECT_EQ(knotsOf(polyline_), (std::vector<double>{0, 5, 17}));
  expectNear(polyline_.evalPoint(17.0), {6, 8, 24});
  expectNear(polyline_.evalPoint(5.0), {6, 8, 0});
}

TEST_F(QxGePolyline3dCorner, ReverseMirrorsTheKnots)
{
  polyline_.reverseParam();
  EXPECT_EQ(knotsOf(polyline_), (std::vector<double>{0, 12, 17}));
  expectNear(polyline_.vertexAt(0), {3, 4, 12});
  expectNear(polyline_.vertexAt(2), {0, 0, 0});
  expectNear(polyline_.evalPoint(12.0), {3, 4, 0});
}

TEST_F(QxGePolyline3dCorner, SamplingTakesEveryVertexInRangeOnce)
{
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  implOf(polyline_).appendSamplePoints(5.0, 11.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  expectNear(points[0], {3, 4, 0});
  expectNear(points[1], {3, 4, 6});
  EXPECT_EQ(params[0], 5.0);
  EXPECT_EQ(params[1], 11.0);

  points.resize(0);
  params.resize(0);
  implOf(polyline_).appendSamplePoints(1.0, 17.0, 0.0, points, &params);
  ASSERT_EQ(points.length(), 3u);
  EXPECT_EQ(params[0], 1.0);
  EXPECT_EQ(params[1], 5.0);
  EXPECT_EQ(params[2], 17.0);
}

TEST_F(QxGePolyline3dCorner, AreaBetweenParametersIncludesTheVerticesBetween)
{
  double area = -1.0;
  // not planar: no area
  const QxGePoint3d skew[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  EXPECT_FALSE(QxGePolyline3d(4, skew).area(0.0, 3.0, area));
  EXPECT_EQ(area, -1.0);
  const QxGePoint3d square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const QxGePolyline3d open(4, square);
  ASSERT_TRUE(open.area(0.0, 6.0, area));
  EXPECT_DOUBLE_EQ(area, 4.0);
  // from the middle of the first side to the middle of the third
  ASSERT_TRUE(open.area(1.0, 5.0, area));
  EXPECT_DOUBLE_EQ(area, 2.0);
}

TEST_F(QxGePolyline3dCorner, BlocksAndExtents)
{
  QxGeExtents3d extents;
  polyline_.getExtents(extents);
  expectNear(extents.minPoint(), {0, 0, 0});
  expectNear(extents.maxPoint(), {3, 4, 12});
  const QxGeInterval part(2.5, 11.0);
  polyline_.getExtents(extents, &part);
  expectNear(extents.minPoint(), {1.5, 2, 0});
  expectNear(extents.maxPoint(), {3, 4, 6});

  QxGeBoundBlock3d block;
  polyline_.getBoundBlock(block);
  for (const QxGePoint3d& p : points_)
    EXPECT_TRUE(block.contains(p));
  EXPECT_FALSE(block.contains({3, 0, 12}));  // an oriented block, not the box
  QxGeInterval unbounded;
  try {
    implOf(polyline_).boundBlock(block, &unbounded);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInfinite);
  }
}

TEST(QxGePolyline3d, RepeatedVertexIsSkipped)
{
  const QxGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
  const QxGePolyline3d polyline(4, points);
  EXPECT_EQ(knotsOf(polyline), (std::vector<double>{0, 1, 1, 3}));
  int segment = -1;
  expectNear(polyline.evalPointWithSegment(2.0, segment), {1, 1, 0});
  EXPECT_EQ(segment, 2);
  QxGeCurve3d* piece1 = nullptr;
  QxGeCurve3d* piece2 = nullptr;
  polyline.getSplitCurves(2.0, piece1, piece2);
  std::unique_ptr<QxGeCurve3d> held1(piece1), held2(piece2);
  expectVertices(piece1, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  expectVertices(piece2, {{1, 1, 0}, {1, 2, 0}});
  // the parameter of the shared corner, from the first segment
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{1, 0, 0}), 1.0);
  // nearest to a segment of no length: its knot, not 0 / 0
  const QxGePoint3d doubled[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(QxGePolyline3d(3, doubled).paramOf(QxGePoint3d{-1, 0, 0}), 0.0);
}

TEST(QxGePolyline3d, EvaluationPastADegenerateEndIsReportedAndGoesOn)
{
  const QxGeErrorRecorder recorder;
  const QxGePoint3d startsTwice[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  int segment = -1;
  expectNear(QxGePolyline3d(3, startsTwice).evalPointWithSegment(-1.0, segment), {-1, 0, 0});
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (std::vector<QxResult>{eInvalidInput}));
  const QxGePoint3d endsTwice[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  expectNear(QxGePolyline3d(3, endsTwice).evalPointWithSegment(5.0, segment), {1, 0, 0});
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(QxGeErrorRecorder::codes(), (std::vector<QxResult>{eInvalidInput, eInvalidInput}));
  // within the knots nothing is reported
  QxGePolyline3d(3, endsTwice).evalPoint(0.5);
  EXPECT_EQ(QxGeErrorRecorder::codes().size(), 2u);
}

TEST(QxGePolyline3d, ParameterOfAPoint)
{
  const QxGePoint3d points[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  const QxGePolyline3d polyline(3, points);
  // equidistant from both segments: the earlier one wins
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{3, -1, 0}), 2.0);
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{1, 1, 0}), 1.0);
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{3, 1.5, 0}), 3.5);
  const QxGeInterval range(0.5, 3.0);
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{-1, 0, 0}, &range), 0.5);
  EXPECT_DOUBLE_EQ(polyline.paramOf(QxGePoint3d{2, 5, 0}, &range), 3.0);
  // fewer than two vertices: no segment to search
  const QxGePolyline3d single(1, points);
  try {
    single.paramOf(QxGePoint3d{1, 1, 0});
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

TEST(QxGePolyline3d, PlanarityAndLinearity)
{
  const QxGePoint3d colinear[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
  QxGePlane plane;
  ASSERT_TRUE(QxGePolyline3d(3, colinear).isPlanar(plane));
  for (const QxGePoint3d& p : colinear)
    EXPECT_NEAR((p - plane.pointOnPlane()).dotProduct(plane.normal()), 0.0, 1e-12);
  const QxGePoint3d single[] = {{1, 2, 3}};
  ASSERT_TRUE(QxGePolyline3d(1, single).isPlanar(plane));
  EXPECT_EQ(plane.normal(), (QxGeVector3d{0, 0, 1}));
  EXPECT_FALSE(QxGePolyline3d().isPlanar(plane));

  QxGeLine3d line;
  EXPECT_TRUE(QxGePolyline3d(3, colinear).isLinear(line));
  const QxGePoint3d bent[] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 1}};
  EXPECT_FALSE(QxGePolyline3d(3, bent).isLinear(line));
  try {
    QxGePolyline3d().isLinear(line);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

TEST(QxGePolyline3d, VertexAccess)
{
  const QxGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}};
  QxGePolyline3d polyline(2, points);
  const struct {
    int index;
    QxResult code;
  } bad[] = {{-1, eInvalidInput}, {2, eInvalidInput}};
  for (const auto& c : bad) {
    try {
      polyline.setVertexAt(c.index, {5, 5, 5});
      FAIL() << c.index;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    try {
      polyline.vertexAt(c.index);
      FAIL() << c.index;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
  }
  polyline.setVertexAt(1, {0, 3, 0});
  expectNear(polyline.vertexAt(1), {0, 3, 0});
  // the knots stay: the parameter 1 is still the end
  expectNear(polyline.evalPoint(1.0), {0, 3, 0});
}

TEST(QxGePolyline3d, CopiesShareTheVertexBufferUntilOneWrites)
{
  QxGePoint3dArray vertices;
  vertices.append({0, 0, 0});
  vertices.append({1, 0, 0});
  const QxGePoint3d* buffer = static_cast<const QxGePoint3dArray&>(vertices).data();
  QxGePolyline3d polyline(vertices);
  QxGePolyline3d other;
  other = polyline;
  EXPECT_EQ(implOf(other).vertices().data(), buffer);
  EXPECT_EQ(implOf(polyline).vertices().data(), buffer);
  other.setVertexAt(0, {0, 1, 0});
  EXPECT_NE(implOf(other).vertices().data(), buffer);
  expectNear(polyline.vertexAt(0), {0, 0, 0});
  EXPECT_TRUE(polyline == QxGePolyline3d(vertices));
  EXPECT_FALSE(polyline == other);
}

TEST(QxGePolyline3d, EmptyPolylineHasNoPoint)
{
  const QxGePolyline3d empty;
  try {
    empty.evalPoint(0.0);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDegenerateGeometry);
  }
  QxGePoint3d point;
  EXPECT_FALSE(empty.hasStartPoint(point));
}

TEST(QxGePolyline3d, ApproximatesABoundedCurve)
{
  const QxGePolyline3d source(QxGeLineSeg3d(QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}), 0.01);
  ASSERT_GE(source.numFitPoints(), 2);
  expectNear(source.vertexAt(0), {0, 0, 0});
  expectNear(source.vertexAt(source.numFitPoints() - 1), {4, 0, 0});
  try {
    QxGePolyline3d(QxGeLine3d({0, 0, 0}, QxGeVector3d{1, 0, 0}), 0.01);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

} // namespace

namespace {

TEST(QxGePolyline2d, FlattenedPolylineKeepsItsVertices)
{
  const QxGePoint3d points[] = {{0, 0, 5}, {3, 4, 7}, {3, 0, 1}};
  const QxGePolyline3d polyline(3, points);
  std::unique_ptr<QxGeCurve2dImpl> flat(polyline.curveImpl()->convertTo2d(polyline, false));
  ASSERT_TRUE(flat);
  ASSERT_EQ(flat->type(), kPolyline2d);
  const auto& flat2d = static_cast<const QxGePolyline2dImpl&>(*flat);
  ASSERT_EQ(flat2d.vertices().length(), 3u);
  EXPECT_EQ(flat2d.vertices()[1], (QxGePoint2d{3, 4}));
  EXPECT_EQ(flat2d.knotAt(2), 9.0);  // the knots of the flat chain
  EXPECT_EQ(flat->evalPoint(2.5), (QxGePoint2d{1.5, 2}));
}

TEST(QxGePolyline2d, LinearityAreaAndSplit)
{
  QxGePoint2dArray points;
  for (const QxGePoint2d& p : {QxGePoint2d{0, 0}, QxGePoint2d{2, 0}, QxGePoint2d{2, 2}, QxGePoint2d{0, 2}})
    points.append(p);
  const QxGePolyline2d square(points);
  double area = 0.0;
  ASSERT_TRUE(square.area(0.0, 6.0, area));
  EXPECT_DOUBLE_EQ(area, 4.0);
  ASSERT_TRUE(square.area(1.0, 5.0, area));
  EXPECT_DOUBLE_EQ(area, 2.0);
  QxGeLine2d line;
  EXPECT_FALSE(square.isLinear(line));

  QxGePoint2dArray straight;
  for (const QxGePoint2d& p : {QxGePoint2d{0, 0}, QxGePoint2d{1, 1}, QxGePoint2d{3, 3}})
    straight.append(p);
  EXPECT_TRUE(QxGePolyline2d(straight).isLinear(line));
  EXPECT_TRUE(line.isOn(QxGePoint2d{-2, -2}));
  straight.append({0, 0});  // back to the start: closed, no line
  EXPECT_FALSE(QxGePolyline2d(straight).isLinear(line));

  QxGeCurve2d* piece1 = nullptr;
  QxGeCurve2d* piece2 = nullptr;
  square.getSplitCurves(3.0, piece1, piece2);
  std::unique_ptr<QxGeCurve2d> held1(piece1), held2(piece2);
  ASSERT_TRUE(piece1 && piece2);
  EXPECT_EQ(static_cast<QxGePolyline2d*>(piece1)->numVertices(), 3);
  EXPECT_EQ(static_cast<QxGePolyline2d*>(piece2)->vertexAt(0), (QxGePoint2d{2, 1}));
  EXPECT_DOUBLE_EQ(square.paramOf(QxGePoint2d{3, 1}), 3.0);
}

TEST(QxGePolyline2d, ApproximatesABoundedCurve)
{
  const QxGePolyline2d polyline(QxGeLineSeg2d(QxGePoint2d{0, 0}, QxGePoint2d{4, 0}), 0.01);
  ASSERT_GE(polyline.numVertices(), 2);
  EXPECT_EQ(polyline.vertexAt(polyline.numVertices() - 1), (QxGePoint2d{4, 0}));
  try {
    QxGePolyline2d(QxGeLine2d({0, 0}, QxGeVector2d{1, 0}), 0.01);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

} // namespace
