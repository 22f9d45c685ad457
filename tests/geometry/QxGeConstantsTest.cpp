#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"

#include <gtest/gtest.h>


namespace {

struct PlaneCase {
  const char* name;
  const QxGePlane* plane;
  QxGeVector3d axis1;
  QxGeVector3d axis2;
  QxGeVector3d normal;
};

TEST(QxGeConstants, WorldPlanes)
{
  const PlaneCase cases[] = {
      {"XY", &qxGeXYPlane, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"YZ", &qxGeYZPlane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"ZX", &qxGeZXPlane, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    QxGePoint3d origin{9, 9, 9};
    QxGeVector3d a1, a2;
    c.plane->getCoordSystem(origin, a1, a2);
    EXPECT_EQ(origin, qxGeOrigin);
    EXPECT_EQ(a1, c.axis1);
    EXPECT_EQ(a2, c.axis2);
    EXPECT_EQ(c.plane->normal(), c.normal);
    EXPECT_EQ(c.plane->type(), kPlane);
    EXPECT_TRUE(c.plane->isKindOf(kSurface));
  }
}

TEST(QxGeConstants, AxisLines)
{
  const struct {
    const QxGeLine3d* line;
    QxGeVector3d direction;
  } lines3d[] = {{&qxGeXAxisLine, {1, 0, 0}}, {&qxGeYAxisLine, {0, 1, 0}}, {&qxGeZAxisLine, {0, 0, 1}}};
  for (const auto& c : lines3d) {
    EXPECT_EQ(c.line->pointOnLine(), qxGeOrigin);
    EXPECT_EQ(c.line->direction(), c.direction);
    EXPECT_EQ(c.line->type(), kLine3d);
  }
  EXPECT_EQ(qxGe2dXAxisLine.pointOnLine(), (QxGePoint2d{0, 0}));
  EXPECT_EQ(qxGe2dXAxisLine.direction(), (QxGeVector2d{1, 0}));
  EXPECT_EQ(qxGe2dYAxisLine.direction(), (QxGeVector2d{0, 1}));
  EXPECT_EQ(qxGe2dYAxisLine.type(), kLine2d);
}

TEST(QxGeConstants, QuarterTurnsAboutZ)
{
  // Each turn takes the x axis to the next quadrant's axis.
  const double expectedX[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QxGeMatrix3d& m = qxGeQuarterTurnsZ[i];
    EXPECT_EQ(m.entry[0][0], expectedX[i][0]);
    EXPECT_EQ(m.entry[1][0], expectedX[i][1]);
    EXPECT_EQ(m.entry[0][1], -expectedX[i][1]);
    EXPECT_EQ(m.entry[1][1], expectedX[i][0]);
    EXPECT_EQ(m.entry[2][2], 1.0);
    EXPECT_EQ(m.entry[3][3], 1.0);
    EXPECT_EQ(m.entry[0][2], 0.0);
    EXPECT_EQ(m.entry[2][0], 0.0);
  }
  EXPECT_EQ(qxGeQuarterTurnsZ[0], QxGeMatrix3d::kIdentity);
}

// A handle over a static implementation, dropped, leaves the
// implementation in place for the constants' handles.
class StaticPlaneHandle : public QxGePlane {
public:
  explicit StaticPlaneHandle(QxGePlaneImpl* impl) : QxGePlane(impl) {}
};

TEST(QxGeConstants, DroppingAStaticImplementationKeepsIt)
{
  QxGeStaticImpl<QxGePlaneImpl> impl{QxGePlaneImpl(qxGeOrigin, qxGeYAxis, qxGeZAxis)};
  {
    StaticPlaneHandle first(&impl);
    StaticPlaneHandle second(&impl);
    // Re-pointing one handle elsewhere drops the static one without harm.
    qxGeHandleSetImpl(first, new QxGePlaneImpl());
    EXPECT_EQ(first.normal(), (QxGeVector3d{0, 0, 1}));
    EXPECT_EQ(second.normal(), (QxGeVector3d{1, 0, 0}));
  }
  // Both handles are gone; the implementation still answers.
  EXPECT_EQ(impl.normal(), (QxGeVector3d{1, 0, 0}));
  EXPECT_EQ(impl.type(), kPlane);
}

TEST(QxGeConstants, CopiesOfConstantsAreIndependent)
{
  QxGePlane plane;  // starts as a copy of the XY plane
  EXPECT_NE(plane.impl(), qxGeXYPlane.impl());
  EXPECT_EQ(plane.normal(), (QxGeVector3d{0, 0, 1}));
  plane = qxGeYZPlane;
  EXPECT_NE(plane.impl(), qxGeYZPlane.impl());
  EXPECT_EQ(plane.normal(), (QxGeVector3d{1, 0, 0}));
  QxGeLine3d line(qxGeZAxisLine);
  EXPECT_EQ(line.direction(), (QxGeVector3d{0, 0, 1}));
}

TEST(QxGePlane, NormalOfNonUnitAxesIsUnit)
{
  QxGePlane plane(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 0, 3});
  EXPECT_EQ(plane.normal(), (QxGeVector3d{0, -1, 0}));
  EXPECT_EQ(plane.pointOnPlane(), (QxGePoint3d{1, 2, 3}));
}

} // namespace
