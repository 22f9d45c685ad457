#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeSurfaceCurve2dTo3d.h"
#include "geometry/QxGeUtils.h"

#include "QxGeTestCurves2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CurveShape = QxGeTestCurve2dImpl::Shape;
using SurfaceShape = QxGeTestSurfaceImpl::Shape;

TEST(QxGeUtils, PlaneFromPoints)
{
  const struct {
    std::vector<QxGePoint3d> points;
    bool check;
    int status;
    QxGeVector3d normal;
  } cases[] = {
      {{}, false, 13, {}},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, false, 13, {}},
      {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false, 14, {}},
      // The unit square both ways round: the normal is the diagonal from
      // the first lowest y to the first highest y crossed with the first
      // of the farthest points from it.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, 0, {0, 0, -1}},
      {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true, 0, {0, 0, 1}},
      // A point off the plane of the others.
      {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0.5}}, true, 12, {}},
      {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0.5}}, false, 0, {}},
  };
  for (const auto& c : cases) {
    QxGePlane plane;
    const int status =
        qxGePlaneFromPoints(c.points.data(), static_cast<int>(c.points.size()), plane, qxGeDefaultTol, c.check);
    EXPECT_EQ(status, c.status) << c.points.size();
    if (status == 0 && c.check) {
      EXPECT_TRUE(plane.normal().isEqualTo(c.normal)) << plane.normal().x << ' ' << plane.normal().z;
    }
  }
  QxGePlane plane;
  EXPECT_EQ(qxGePlaneFromPoints(nullptr, 3, plane, qxGeDefaultTol, false), 13);

  // The normal alone, snapped onto the z axis when within tolerance of it.
  QxGePoint3dArray square;
  for (const QxGePoint3d& p : {QxGePoint3d{2, 0, 5 + 2e-12}, {2, 2, 5 + 2e-12}, {0, 2, 5}, {0, 0, 5}})
    square.append(p);
  QxGePlane tilted;
  EXPECT_EQ(qxGePlaneFromPointArray(square, tilted, qxGeDefaultTol, true), 0);
  EXPECT_NE(tilted.normal().x, 0.0);
  QxGeVector3d normal;
  EXPECT_EQ(qxGePlaneNormalOfPoints(square, &normal, qxGeDefaultTol), 0);
  EXPECT_EQ(normal.x, 0.0);
  EXPECT_EQ(normal.y, 0.0);
  EXPECT_EQ(normal.z, 1.0);
  EXPECT_EQ(qxGePlaneNormalOfPoints(square, nullptr, qxGeDefaultTol), 0);
  square.append({1, 1, 6});
  EXPECT_EQ(qxGePlaneNormalOfPoints(square, &normal, qxGeDefaultTol), 12);
}

TEST(QxGeUtils, OrientedPlaneOfCurves)
{
  const QxGeCircArc3d circle(QxGePoint3d{1, 2, 3}, qxGeZAxis, 2.0);
  QxGeCircArc3d reversed(circle);
  reversed.reverseParam();
  const struct {
    const QxGeCurve3d* curve;
    QxGeVector3d normal;
  } cases[] = {
      {&circle, {0, 0, 1}},
      {&reversed, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    QxGePlane plane;
    const QxGeCurve3d* curves[] = {c.curve};
    EXPECT_EQ(qxGePlaneOfCurves(curves, 1, plane, qxGeDefaultTol, true), 0);
    EXPECT_TRUE(plane.normal().isEqualTo(c.normal)) << plane.normal().z;
    EXPECT_TRUE(plane.isOn({1, 2, 3}));
  }
  // Three segments of a triangle, clockwise seen from +z.
  const QxGeLineSeg3d a(QxGePoint3d{0, 0, 0}, QxGePoint3d{0, 1, 0});
  const QxGeLineSeg3d b(QxGePoint3d{0, 1, 0}, QxGePoint3d{1, 0, 0});
  const QxGeLineSeg3d c(QxGePoint3d{1, 0, 0}, QxGePoint3d{0, 0, 0});
  const QxGeCurve3d* triangle[] = {&a, &b, &c};
  QxGePlane plane;
  EXPECT_EQ(qxGePlaneOfCurves(triangle, 3, plane, qxGeDefaultTol, true), 0);
  EXPECT_TRUE(plane.normal().isEqualTo({0, 0, -1}));
  EXPECT_EQ(qxGePlaneOfCurves(nullptr, 3, plane, qxGeDefaultTol, true), 13);
  // A circle standing up is not on the triangle's plane.
  const QxGeCircArc3d standing(QxGePoint3d{0, 0, 0}, qxGeXAxis, 1.0);
  EXPECT_EQ(qxGeCurvesOnPlane(triangle, 3, plane, qxGeDefaultTol), 0);
  const QxGeCurve3d* mixed[] = {&a, &standing};
  EXPECT_EQ(qxGeCurvesOnPlane(mixed, 2, plane, qxGeDefaultTol), 12);
}

TEST(QxGeUtils, MeshVolume)
{
  // The unit cube, every face two outward triangles.
  const QxGePoint3d v[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  QxGePoint3dArray mesh;
  for (const auto& f : faces)
    for (int k : f)
      mesh.append(v[k]);
  for (const QxGePoint3d& reference : {QxGePoint3d{0, 0, 0}, QxGePoint3d{5, -3, 2}, QxGePoint3d{0.5, 0.5, 0.5}}) {
    double volume = 0.0;
    EXPECT_EQ(qxGeMeshVolume(mesh, volume, &reference), 0);
    EXPECT_NEAR(volume, 1.0, 1e-12);
  }
  double volume = 0.0;
  EXPECT_EQ(qxGeMeshVolume(mesh, volume), 0);
  EXPECT_NEAR(volume, 1.0, 1e-12);
  mesh.resize(7);
  volume = -1.0;
  EXPECT_EQ(qxGeMeshVolume(mesh, volume), 13);
  EXPECT_EQ(volume, -1.0);
  EXPECT_EQ(qxGeMeshVolume(QxGePoint3dArray(), volume), 13);
}

TEST(QxGeUtils, LoopOrientation)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(CurveShape::kCircle, QxGeInterval(0.0, 2 * M_PI));
  const QxGeSurface flat = qxGeTestSurface(SurfaceShape::kFlat, QxGeInterval(-2.0, 2.0), QxGeInterval(-2.0, 2.0));
  QxGeSurface reversedFlat(flat);
  reversedFlat.reverseNormal();
  const QxGeSurface cylinder = qxGeTestSurface(SurfaceShape::kCylinder, QxGeInterval(0.0, 2 * M_PI), QxGeInterval(-1.0, 1.0));
  const struct {
    const QxGeSurface* surface;
    bool edgeReversed;
    bool loopReversed;
    int want;
  } cases[] = {
      {&flat, false, false, 1},
      {&flat, true, false, 2},
      {&flat, false, true, 2},
      // The loop's flag against the surface's: only a difference counts.
      {&reversedFlat, false, true, 1},
      {&reversedFlat, false, false, 2},
      // Closed in u: undecided.
      {&cylinder, false, false, 0},
      {nullptr, false, false, 0},
  };
  for (const auto& c : cases) {
    QxGeLoopEdgeArray edges;
    edges.append({&circle, c.edgeReversed});
    QxGeCurve3dConstPtrArray curves;
    curves.append(nullptr);
    const QxGeLoopOnSurface loop{edges, curves, c.loopReversed, c.surface};
    EXPECT_EQ(qxGeLoopOrientation(loop, 1e-6), c.want) << c.edgeReversed << c.loopReversed;
  }
  // Edges without parameter curves: their 3D curves are projected.
  const QxGeLineSeg3d a(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0});
  const QxGeLineSeg3d b(QxGePoint3d{1, 0, 0}, QxGePoint3d{0, 1, 0});
  const QxGeLineSeg3d c(QxGePoint3d{0, 1, 0}, QxGePoint3d{0, 0, 0});
  QxGeLoopEdgeArray edges;
  QxGeCurve3dConstPtrArray curves;
  for (const QxGeLineSeg3d* edge : {&a, &b, &c}) {
    edges.append({nullptr, false});
    curves.append(edge);
  }
  EXPECT_EQ(qxGeLoopOrientation({edges, curves, false, &flat}, 1e-6), 1);
  // A curve whose image is not straight cannot be projected: its edge
  // adds nothing.
  const QxGeCircArc3d arc(QxGePoint3d{0, 0, 0}, qxGeZAxis, 1.0);
  edges.append({nullptr, false});
  curves.append(&arc);
  EXPECT_EQ(qxGeLoopOrientation({edges, curves, false, &flat}, 1e-6), 1);

  // No samples at all.
  const QxGeLoopEdgeArray none;
  const QxGeCurve3dConstPtrArray noCurves;
  EXPECT_EQ(qxGeLoopOrientation({none, noCurves, false, &flat}, 1e-6), 2);
}

TEST(QxGeUtils, CurveOrientationOnASurface)
{
  // The paraboloid over the line v = 2u traces (t, 2t, 5 t^2).
  const QxGeSurface paraboloid = qxGeTestSurface(SurfaceShape::kParaboloid, QxGeInterval(-2.0, 2.0), QxGeInterval(-4.0, 4.0));
  const QxGeCurve2d line = qxGeTestCurve2d(CurveShape::kLine, QxGeInterval(0.0, 1.0));
  const QxGeSurfaceCurve2dTo3d along(new QxGeCurve2d(line), new QxGeSurface(paraboloid), 0);
  bool same = false;
  EXPECT_EQ(qxGeCheckCurveOrientation(&paraboloid, &along, &line, same, qxGeDefaultTol), eOk);
  EXPECT_TRUE(same);
  // Straight edges over the flat surface (u, v, 0): along, against and
  // across the parameter line.
  const QxGeSurface flatSurface = qxGeTestSurface(SurfaceShape::kFlat, QxGeInterval(-2.0, 2.0), QxGeInterval(-4.0, 4.0));
  const QxGeLineSeg3d forward(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 2, 0});
  const QxGeLineSeg3d backward(QxGePoint3d{1, 2, 0}, QxGePoint3d{0, 0, 0});
  const QxGeLineSeg3d across(QxGePoint3d{0, 0, 0}, QxGePoint3d{2, -1, 0});
  const struct {
    const QxGeCurve3d* edge;
    QxResult code;
    bool same;
  } cases[] = {
      {&forward, eOk, true},
      {&backward, eOk, false},
      {&across, eInvalidInput, false},
  };
  for (const auto& c : cases) {
    same = !c.same;
    EXPECT_EQ(qxGeCheckCurveOrientation(&flatSurface, c.edge, &line, same, qxGeDefaultTol), c.code);
    EXPECT_EQ(same, c.same);
  }
  EXPECT_EQ(qxGeCheckCurveOrientation(nullptr, &forward, &line, same, qxGeDefaultTol), eNullPtr);
  EXPECT_EQ(qxGeCheckCurveOrientation(&flatSurface, nullptr, &line, same, qxGeDefaultTol), eNullPtr);
  EXPECT_EQ(qxGeCheckCurveOrientation(&flatSurface, &forward, nullptr, same, qxGeDefaultTol), eNullPtr);
}

} // namespace
