#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGePlane.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QxGeBoundBlock3d unitCube() { return QxGeBoundBlock3d(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 1, 1}); }

TEST(QxGeBoundBlock3d, DefaultIsEmptyBoxAndExtendMakesPointBox)
{
  QxGeBoundBlock3d block;
  EXPECT_TRUE(block.isBox());
  EXPECT_EQ(block.type(), kBoundBlock3d);
  EXPECT_TRUE(block.isKindOf(kEntity3d));
  EXPECT_FALSE(block.isKindOf(kBoundBlock2d));
  expectNear(block.minPoint(), {1e20, 1e20, 1e20});
  expectNear(block.maxPoint(), {-1e20, -1e20, -1e20});
  EXPECT_FALSE(block.contains({0, 0, 0}));

  block.extend({1, 2, 3});
  expectNear(block.minPoint(), {1, 2, 3});
  expectNear(block.maxPoint(), {1, 2, 3});
  block.extend({-1, 5, 3});
  expectNear(block.minPoint(), {-1, 2, 3});
  expectNear(block.maxPoint(), {1, 5, 3});
}

TEST(QxGeBoundBlock3d, CornersAreSortedAndGetGivesEdges)
{
  QxGeBoundBlock3d block(QxGePoint3d{3, 0, 5}, QxGePoint3d{1, 2, -1});
  expectNear(block.minPoint(), {1, 0, -1});
  expectNear(block.maxPoint(), {3, 2, 5});
  expectNear(block.center(), {2, 1, 2});
  QxGePoint3d base;
  QxGeVector3d s1, s2, s3;
  block.get(base, s1, s2, s3);
  expectNear(base, {1, 0, -1});
  expectNear(s1, {2, 0, 0});
  expectNear(s2, {0, 2, 0});
  expectNear(s3, {0, 0, 6});
}

TEST(QxGeBoundBlock3d, SetFromSidesRoundTrips)
{
  const QxGePoint3d base{1, 1, 1};
  const QxGeVector3d s1{2, 2, 0}, s2{-1, 1, 0}, s3{0, 0, 3};
  QxGeBoundBlock3d block(base, s1, s2, s3);
  EXPECT_FALSE(block.isBox());
  expectNear(block.center(), {1.5, 2.5, 2.5});
  QxGePoint3d gotBase;
  QxGeVector3d g1, g2, g3;
  block.get(gotBase, g1, g2, g3);
  expectNear(gotBase, base);
  expectNear(g1, s1);
  expectNear(g2, s2);
  expectNear(g3, s3);
  // The enclosing box of the parallelepiped.
  expectNear(block.minPoint(), {0, 1, 1});
  expectNear(block.maxPoint(), {3, 4, 4});
}

TEST(QxGeBoundBlock3d, SetWithZeroSides)
{
  // All zero: the point box at the base.
  QxGeBoundBlock3d point(QxGePoint3d{4, 5, 6}, qxGeZeroVector, qxGeZeroVector, qxGeZeroVector);
  EXPECT_TRUE(point.isBox());
  expectNear(point.minPoint(), {4, 5, 6});
  expectNear(point.maxPoint(), {4, 5, 6});

  // One or two zero sides: a flat block whose missing directions are made
  // up, so that a point off the block is still told apart.
  const struct {
    const char* name;
    QxGeVector3d s1, s2, s3;
  } cases[] = {
      {"only side 1", {2, 0, 0}, {}, {}},
      {"only side 2", {}, {0, 2, 0}, {}},
      {"only side 3", {}, {}, {0, 0, 2}},
      {"only side 1 oblique", {1, 1, 0}, {}, {}},
      {"sides 1 and 2", {2, 0, 0}, {0, 2, 0}, {}},
      {"sides 1 and 3", {2, 0, 0}, {}, {0, 0, 2}},
      {"sides 2 and 3", {}, {0, 2, 0}, {0, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxGeBoundBlock3d block(QxGePoint3d{0, 0, 0}, c.s1, c.s2, c.s3);
    EXPECT_FALSE(block.isBox());
    QxGePoint3d base;
    QxGeVector3d g1, g2, g3;
    block.get(base, g1, g2, g3);
    expectNear(base, {0, 0, 0});
    expectNear(g1, c.s1);
    expectNear(g2, c.s2);
    expectNear(g3, c.s3);
    const QxGeVector3d sum{c.s1.x + c.s2.x + c.s3.x, c.s1.y + c.s2.y + c.s3.y, c.s1.z + c.s2.z + c.s3.z};
    EXPECT_TRUE(block.contains({sum.x / 2, sum.y / 2, sum.z / 2}));
    // Off the block across every made-up direction.
    EXPECT_FALSE(block.contains({sum.x / 2 + 0.3, sum.y / 2 - 0.7, sum.z / 2 + 0.5}));
  }
}

TEST(QxGeBoundBlock3d, SetRejectsSidesThatDoNotSpanSpace)
{
  const struct {
    const char* name;
    QxGeVector3d s1, s2, s3;
  } cases[] = {
      {"sides 1 and 2 parallel", {1, 0, 0}, {-2, 0, 0}, {0, 0, 1}},
      {"sides 2 and 3 parallel", {1, 0, 0}, {0, 1, 0}, {0, 3, 0}},
      {"sides 1 and 3 parallel", {1, 0, 0}, {0, 1, 0}, {5, 0, 0}},
      {"coplanar", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
      {"two sides, parallel", {1, 1, 0}, {2, 2, 0}, {}},
      {"side 1 zero, others parallel", {}, {0, 0, 1}, {0, 0, -1}},
      {"side 2 zero, 1 and 3 parallel", {0, 1, 0}, {}, {0, 4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxGeBoundBlock3d block(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 1, 1});
    try {
      block.set({0, 0, 0}, c.s1, c.s2, c.s3);
      ADD_FAILURE() << "no error";
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    // The block is left as it was.
    EXPECT_TRUE(block.isBox());
    expectNear(block.maxPoint(), {1, 1, 1});
  }
}

TEST(QxGeBoundBlock3d, RotationKeepsParallelepipedTransformTurnsBackIntoBox)
{
  QxGeBoundBlock3d rotated(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 2, 3});
  rotated.rotateBy(kPi / 2, qxGeZAxis, qxGeOrigin);
  EXPECT_FALSE(rotated.isBox());
  expectNear(rotated.minPoint(), {-2, 0, 0});
  expectNear(rotated.maxPoint(), {0, 1, 3});

  QxGeBoundBlock3d transformed(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 2, 3});
  transformed.transformBy(QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis));
  EXPECT_TRUE(transformed.isBox());
  expectNear(transformed.minPoint(), {-2, 0, 0});
  expectNear(transformed.maxPoint(), {0, 1, 3});

  // A turn of 30 degrees stays a parallelepiped; scaling grows the
  // half-lengths with the axes.
  QxGeBoundBlock3d oblique = unitCube();
  const double factors[3] = {2, 1, 1};
  oblique.transformBy(QxGeMatrix3d::rotation(kPi / 6, qxGeZAxis) * QxGeMatrix3d::scaling(factors));
  EXPECT_FALSE(oblique.isBox());
  QxGePoint3d base;
  QxGeVector3d s1, s2, s3;
  oblique.get(base, s1, s2, s3);
  expectNear(s1, {2 * std::cos(kPi / 6), 2 * std::sin(kPi / 6), 0});
  expectNear(s2, {-std::sin(kPi / 6), std::cos(kPi / 6), 0});
  expectNear(s3, {0, 0, 1});
}

TEST(QxGeBoundBlock3d, RotatedCubeExtentsAndContainment)
{
  QxGeBoundBlock3d cube(QxGePoint3d{-0.5, -0.5, -0.5}, QxGePoint3d{0.5, 0.5, 0.5});
  cube.rotateBy(kPi / 4, qxGeZAxis, qxGeOrigin);
  QxGePoint3d lo, hi;
  cube.getMinMaxPoints(lo, hi);
  EXPECT_NEAR(hi.x - lo.x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(hi.y - lo.y, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(hi.z - lo.z, 1.0, 1e-12);

  const double h = std::sqrt(0.125);  // half of a face diagonal's projection
  const struct {
    QxGePoint3d point;
    bool inside;
  } cases[] = {
      {{h, h, 0}, true},            // on a face
      {{h, h, 0.5}, true},          // on an edge
      {{0, std::sqrt(0.5), 0}, true},  // a corner
      {{h + 1e-6, h + 1e-6, 0}, false},
      {{0.6, 0.6, 0}, false},       // inside the enclosing box only
      {{0, 0, 0.5 + 5e-11}, true},  // within the tolerance
      {{0, 0, 0.5 + 2e-10}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cube.contains(c.point), c.inside) << c.point.x << ' ' << c.point.y << ' ' << c.point.z;
}

TEST(QxGeBoundBlock3d, IsDisjoint)
{
  QxGeTolerance zero;
  zero.equalPoint = 0.0;
  QxGeBoundBlock3d diamond(QxGePoint3d{-0.5, -0.5, -0.5}, QxGePoint3d{0.5, 0.5, 0.5});
  diamond.rotateBy(kPi / 4, qxGeZAxis, qxGeOrigin);  // corners at distance sqrt(0.5) on the axes
  const struct {
    const char* name;
    QxGeBoundBlock3d a, b;
    QxGeTolerance tol;
    bool disjoint;
  } cases[] = {
      {"touching boxes, tolerance 0", unitCube(), QxGeBoundBlock3d({1, 0, 0}, {2, 1, 1}), zero, false},
      {"gap within the tolerance", unitCube(), QxGeBoundBlock3d({1 + 5e-11, 0, 0}, {2, 1, 1}), qxGeDefaultTol,
       false},
      {"gap beyond the tolerance", unitCube(), QxGeBoundBlock3d({1 + 2e-10, 0, 0}, {2, 1, 1}), qxGeDefaultTol, true},
      {"apart in z", unitCube(), QxGeBoundBlock3d({0, 0, -3}, {1, 1, -2}), qxGeDefaultTol, true},
      {"overlapping", unitCube(), QxGeBoundBlock3d({0.5, 0.5, 0.5}, {2, 2, 2}), qxGeDefaultTol, false},
      // The box's corner reaches into the diamond's enclosing box but not
      // into the diamond: only the diamond's own faces separate them.
      {"diamond and box near its side", diamond, QxGeBoundBlock3d({0.4, 0.4, 0}, {1, 1, 1}), zero, true},
      {"box and diamond near its side", QxGeBoundBlock3d({0.4, 0.4, 0}, {1, 1, 1}), diamond, zero, true},
      {"diamond and box on its corner", diamond, QxGeBoundBlock3d({0.7, -0.1, 0}, {1, 0.1, 1}), zero, false},
      {"diamond and a shrunk copy", diamond, QxGeBoundBlock3d(diamond).swell(-0.1), zero, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.a.isDisjoint(c.b, c.tol), c.disjoint) << c.name;

  QxGeBoundBlock3d far = diamond;
  far.translateBy({0, 0, 1.5});
  EXPECT_TRUE(diamond.isDisjoint(far));
  far.translateBy({0, 0, -0.6});
  EXPECT_FALSE(diamond.isDisjoint(far));
}

TEST(QxGeBoundBlock3d, ExtendParallelepipedGrowsOnTheSideOfThePoint)
{
  QxGeBoundBlock3d block(QxGePoint3d{0, 0, 0}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 2, 0}, QxGeVector3d{0, 0, 2});
  EXPECT_FALSE(block.isBox());
  block.extend({4, -1, 1});
  QxGePoint3d base;
  QxGeVector3d s1, s2, s3;
  block.get(base, s1, s2, s3);
  expectNear(base, {0, -1, 0});
  expectNear(s1, {4, 0, 0});
  expectNear(s2, {0, 3, 0});
  expectNear(s3, {0, 0, 2});
  EXPECT_FALSE(block.isBox());
  // A point inside changes nothing.
  block.extend({1, 1, 1});
  block.get(base, s1, s2, s3);
  expectNear(base, {0, -1, 0});
  expectNear(s1, {4, 0, 0});
}

TEST(QxGeBoundBlock3d, SwellAndFormChanges)
{
  QxGeBoundBlock3d box = unitCube();
  box.swell(0.5);
  expectNear(box.minPoint(), {-0.5, -0.5, -0.5});
  expectNear(box.maxPoint(), {1.5, 1.5, 1.5});
  box.setToBox(false);
  EXPECT_FALSE(box.isBox());
  expectNear(box.center(), {0.5, 0.5, 0.5});
  box.swell(0.5);
  expectNear(box.minPoint(), {-1, -1, -1});
  expectNear(box.maxPoint(), {2, 2, 2});
  box.setToBox(true);
  EXPECT_TRUE(box.isBox());
  expectNear(box.minPoint(), {-1, -1, -1});
  expectNear(box.maxPoint(), {2, 2, 2});
}

TEST(QxGeBoundBlock3d, ScaleTranslateAndMirror)
{
  QxGeBoundBlock3d box = unitCube();
  box.scaleBy(2, {1, 1, 1});
  EXPECT_TRUE(box.isBox());
  expectNear(box.minPoint(), {-1, -1, -1});
  expectNear(box.maxPoint(), {1, 1, 1});
  box.translateBy({1, 2, 3});
  expectNear(box.minPoint(), {0, 1, 2});
  expectNear(box.maxPoint(), {2, 3, 4});

  QxGeBoundBlock3d para = unitCube();
  para.setToBox(false);
  para.scaleBy(3, qxGeOrigin);
  para.translateBy({1, 0, 0});
  expectNear(para.center(), {2.5, 1.5, 1.5});
  expectNear(para.maxPoint(), {4, 3, 3});

  QxGeBoundBlock3d mirrored = unitCube();
  mirrored.mirror(qxGeXYPlane);
  EXPECT_FALSE(mirrored.isBox());
  expectNear(mirrored.minPoint(), {0, 0, -1});
  expectNear(mirrored.maxPoint(), {1, 1, 0});
}

TEST(QxGeBoundBlock3d, EqualityAndAssignment)
{
  QxGeBoundBlock3dImpl a(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 1, 1});
  QxGeBoundBlock3dImpl b(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 1, 1 + 5e-11});
  EXPECT_TRUE(a.isEqualTo(b, qxGeDefaultTol));
  b.swell(1e-9);
  EXPECT_FALSE(a.isEqualTo(b, qxGeDefaultTol));
  QxGeBoundBlock3dImpl c = a;
  c.setToBox(false);
  EXPECT_FALSE(a.isEqualTo(c, qxGeDefaultTol));  // same volume, other form

  QxGeBoundBlock3d target;
  const QxGeEntity3dImpl* kept = target.impl();
  QxGeBoundBlock3d source(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 1, 0}, QxGeVector3d{-1, 1, 0},
                          QxGeVector3d{0, 0, 1});
  target = source;
  EXPECT_EQ(target.impl(), kept);  // copied in place
  EXPECT_FALSE(target.isBox());
  expectNear(target.center(), source.center());
  QxGeBoundBlock3d copied(source);
  EXPECT_NE(copied.impl(), source.impl());
  expectNear(copied.maxPoint(), source.maxPoint());
}

TEST(QxGeBoundBlock3d, FlatteningTransformReportsAndLeavesAFlatBlock)
{
  QxGeErrorRecorder errors;
  QxGeBoundBlock3d block(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 2, 3});
  const double flatten[3] = {1, 1, 0};
  block.transformBy(QxGeMatrix3d::scaling(flatten));
  ASSERT_EQ(errors.codes().size(), 1u);
  EXPECT_EQ(errors.codes()[0], eInvalidInput);
  const QxGePoint3d lo = block.minPoint(), hi = block.maxPoint();
  for (double v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
    EXPECT_TRUE(std::isfinite(v));
  expectNear(lo, {0, 0, 0});
  expectNear(hi, {1, 2, 0});
  EXPECT_TRUE(block.contains({0.5, 1, 0}));
  EXPECT_FALSE(block.contains({0.5, 1, 0.1}));
}

} // namespace
