#include "dwg/entities/QxSiShape.h"
#include "geometry/QxGeExtents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QxGeExtents3d box(double x0, double y0, double z0, double x1, double y1, double z1)
{
  return QxGeExtents3d(QxGePoint3d(x0, y0, z0), QxGePoint3d(x1, y1, z1));
}

// A view from the origin down the -z axis, 90 degrees wide, aspect ratio
// 1, front plane at the apex.
QxSi::Volume perspective(bool back = false)
{
  return QxSi::Volume(QxGePoint3d(0, 0, 0), QxGeVector3d(0, 0, -1), QxGeVector3d(0, 1, 0), QxGeVector3d(1, 0, 0),
                      1.0, M_PI / 2, true, false, true, 0.0, back, 100.0);
}

} // namespace

TEST(QxSiShapeTest, FrustumAnswersContainsAndIntersects)
{
  const QxSi::Volume volume = perspective();
  EXPECT_EQ(volume.planeCount(), 5u);
  EXPECT_EQ(perspective(true).planeCount(), 6u);
  struct Case {
    const char* name;
    QxGeExtents3d box;
    bool contains;
    bool intersects;
  };
  const Case cases[] = {
      {"inside", box(-1, -1, -10, 1, 1, -5), true, true},
      {"behind the apex", box(-1, -1, 1, 1, 1, 2), false, false},
      {"straddles the right side", box(4, -1, -6, 8, 1, -5), false, true},
      {"beyond the right side", box(20, -1, -6, 30, 1, -5), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(volume.contains(c.box), c.contains);
    EXPECT_EQ(volume.intersects(c.box), c.intersects);
  }
  // The back plane limits the depth.
  EXPECT_FALSE(perspective(true).intersects(box(-1, -1, -300, 1, 1, -200)));
  EXPECT_TRUE(volume.intersects(box(-1, -1, -300, 1, 1, -200)));
}

TEST(QxSiShapeTest, DegenerateRectangleLeavesTwoSidesOut)
{
  // Zero width: the lower and upper sides cannot be built.
  const QxSi::Volume volume(QxGePoint3d(0, 0, 0), QxGeVector3d(0, 0, -1), QxGeVector3d(0, 1, 0),
                            QxGeVector3d(1, 0, 0), 0.0, M_PI / 2, false, false, false, 0.0, false, 0.0);
  EXPECT_EQ(volume.planeCount(), 4u);
  EXPECT_FALSE(volume.isPlaneValid(0));
  EXPECT_FALSE(volume.isPlaneValid(2));
  EXPECT_TRUE(volume.isPlaneValid(1));
  EXPECT_TRUE(volume.isPlaneValid(3));
  // Far above: no valid plane limits the height.
  EXPECT_TRUE(volume.intersects(box(-0.1, 1000, -5, 0.1, 1001, -4)));
  EXPECT_FALSE(volume.intersects(box(1, 0, -5, 2, 1, -4)));

  std::unique_ptr<QxSiShape> copy(volume.clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->intersects(box(-0.1, 1000, -5, 0.1, 1001, -4)));
  EXPECT_FALSE(copy->intersects(box(1, 0, -5, 2, 1, -4)));
}

TEST(QxSiShapeTest, TrivialShapesAndTransforms)
{
  const QxGeExtents3d any = box(0, 0, 0, 1, 1, 1);
  OverallSpace all;
  NoSpace none;
  EXPECT_TRUE(all.contains(any));
  EXPECT_TRUE(all.intersects(any));
  EXPECT_FALSE(none.contains(any));
  EXPECT_FALSE(none.intersects(any));
  EXPECT_EQ(all.clone(), nullptr);

  // A turn of the volume about y by 90 degrees: it looks down -x then.
  QxSi::Volume volume = perspective();
  volume.transformBy(QxGeMatrix3d::rotation(M_PI / 2, QxGeVector3d(0, 1, 0)));
  EXPECT_TRUE(volume.contains(box(-10, -1, -1, -5, 1, 1)));
  EXPECT_FALSE(volume.intersects(box(-1, -1, -10, 1, 1, -5)));
  EXPECT_FALSE(volume.intersects(box(5, -1, -1, 10, 1, 1)));
}
