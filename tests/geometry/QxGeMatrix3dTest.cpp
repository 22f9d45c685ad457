#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(const QxGePoint3d& got, const QxGePoint3d& want, const char* what)
{
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

QxResult codeOf(void (*call)())
{
  try {
    call();
  } catch (const QxError& e) {
    return e.code();
  }
  return eOk;
}

// Where each standard transform sends one point.
TEST(QxGeMatrix3d, TransformsMapPoints)
{
  const double factors[3] = {2, 3, 4};
  const QxGePlane tilted(QxGePoint3d{0, 0, 2}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 1});
  const struct {
    const char* what;
    QxGeMatrix3d m;
    QxGePoint3d in;
    QxGePoint3d out;
  } cases[] = {
      {"quarter turn about z through (1,0,0)", QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis, {1, 0, 0}), {0, 0, 0},
       {1, -1, 0}},
      {"quarter turn about x", QxGeMatrix3d::rotation(kPi / 2, qxGeXAxis), {0, 1, 0}, {0, 0, 1}},
      {"quarter turn about y", QxGeMatrix3d::rotation(kPi / 2, qxGeYAxis), {0, 0, 1}, {1, 0, 0}},
      {"general axis (0,0,2)", QxGeMatrix3d::rotation(kPi / 2, QxGeVector3d{0, 0, 2}), {1, 0, 0}, {0, 1, 0}},
      {"third turn about (1,1,1)", QxGeMatrix3d::rotation(2 * kPi / 3, QxGeVector3d{1, 1, 1}), {1, 0, 0}, {0, 1, 0}},
      {"tiny angle", QxGeMatrix3d::rotation(1e-17, qxGeZAxis, {5, 5, 5}), {1, 2, 3}, {1, 2, 3}},
      {"translation", QxGeMatrix3d::translationMatrix({1, 2, 3}), {1, 1, 1}, {2, 3, 4}},
      {"uniform scaling about (1,1,1)", QxGeMatrix3d::scaling(2, {1, 1, 1}), {2, 2, 2}, {3, 3, 3}},
      {"axis scaling about (1,1,1)", QxGeMatrix3d::scaling(factors, {1, 1, 1}), {2, 2, 2}, {3, 4, 5}},
      {"point mirror in (1,2,3)", QxGeMatrix3d::mirroring(QxGePoint3d{1, 2, 3}), {0, 0, 0}, {2, 4, 6}},
      {"mirror in XY", QxGeMatrix3d::mirroring(qxGeXYPlane), {1, 2, 3}, {1, 2, -3}},
      {"mirror in YZ", QxGeMatrix3d::mirroring(qxGeYZPlane), {1, 2, 3}, {-1, 2, 3}},
      {"mirror in ZX", QxGeMatrix3d::mirroring(qxGeZXPlane), {1, 2, 3}, {1, -2, 3}},
      {"mirror in z=y+2", QxGeMatrix3d::mirroring(tilted), {0, 0, 0}, {0, -2, 2}},
      {"half turn about x line through (0,1,0)",
       QxGeMatrix3d::mirroring(QxGeLine3d(QxGePoint3d{0, 1, 0}, QxGeVector3d{3, 0, 0})), {5, 2, 1}, {5, 0, -1}},
      {"project onto XY along (1,0,1)", QxGeMatrix3d::projection(qxGeXYPlane, {1, 0, 1}), {0, 0, 2}, {-2, 0, 0}},
      {"project onto z=y+2 along z", QxGeMatrix3d::projection(tilted, qxGeZAxis), {1, 3, 0}, {1, 3, 5}},
      {"align frames",
       QxGeMatrix3d().setToAlignFrames({1, 0, 0}, qxGeXAxis, qxGeYAxis, qxGeZAxis, {0, 0, 5}, qxGeYAxis,
                                       {-1, 0, 0}, qxGeZAxis),
       {2, 0, 0}, {0, 1, 5}},
      {"world to plane of z=y+2", QxGeMatrix3d::worldToPlane(tilted), {1, 1, 3}, {1, std::sqrt(2.0), 0}},
  };
  for (const auto& c : cases)
    expectNear(c.m * c.in, c.out, c.what);
}

// Mirroring in the world planes is chosen by object: an equal plane of its
// own takes the general way and still gives the same matrix.
TEST(QxGeMatrix3d, MirrorInAnEqualPlaneMatchesTheWorldPlane)
{
  const QxGePlane xy(qxGeOrigin, qxGeXAxis, qxGeYAxis);
  QxGeMatrix3d want;
  want.entry[2][2] = -1;
  EXPECT_TRUE(QxGeMatrix3d::mirroring(xy) == want);
  EXPECT_TRUE(QxGeMatrix3d::mirroring(qxGeXYPlane) == want);
}

TEST(QxGeMatrix3d, RotationFailures)
{
  EXPECT_EQ(codeOf([] { QxGeMatrix3d::rotation(2e10, qxGeZAxis); }), eInvalidInput);
  EXPECT_EQ(codeOf([] { QxGeMatrix3d::rotation(1.0, qxGeZeroVector); }), eInvalidInput);
  EXPECT_EQ(codeOf([] { QxGeMatrix3d::rotation(1e10, qxGeZAxis); }), eOk);
  // The rotation starts from the identity, which a rejected angle leaves.
  QxGeMatrix3d m = QxGeMatrix3d::translationMatrix({1, 2, 3});
  EXPECT_THROW(m.setToRotation(2e10, qxGeZAxis), QxError);
  EXPECT_TRUE(m == QxGeMatrix3d::kIdentity);
}

TEST(QxGeMatrix3d, PlaneFrames)
{
  const struct {
    QxGeVector3d normal;
    QxGeVector3d x;
    QxGeVector3d y;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, 3}, {1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Near the z axis the x axis comes from the world y axis, else from z.
      {{0.01, 0, 1}, QxGeVector3d{1, 0, -0.01}.normal(), {0, 1, 0}},
      {{0.02, 0, 1}, {0, 1, 0}, QxGeVector3d{-1, 0, 0.02}.normal()},
  };
  for (const auto& c : cases) {
    const QxGeMatrix3d m = QxGeMatrix3d::planeToWorld(c.normal);
    const QxGeVector3d n = c.normal.normal();
    const QxGeVector3d got[3] = {m.getCsXAxis(), m.getCsYAxis(), m.getCsZAxis()};
    const QxGeVector3d want[3] = {c.x, c.y, n};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k].x, want[k].x, 1e-12) << c.normal.x << " axis " << k;
      EXPECT_NEAR(got[k].y, want[k].y, 1e-12) << c.normal.x << " axis " << k;
      EXPECT_NEAR(got[k].z, want[k].z, 1e-12) << c.normal.x << " axis " << k;
    }
    EXPECT_TRUE(m.translation() == qxGeZeroVector);
    EXPECT_TRUE(QxGeMatrix3d::worldToPlane(c.normal) * m == QxGeMatrix3d::kIdentity);
  }
  EXPECT_TRUE(QxGeMatrix3d::planeToWorld(qxGeZAxis) == QxGeMatrix3d::kIdentity);
  EXPECT_EQ(codeOf([] { QxGeMatrix3d::planeToWorld(qxGeZeroVector); }), eInvalidInput);
  EXPECT_EQ(codeOf([] { QxGeMatrix3d::worldToPlane(QxGeVector3d{0, 0, 1e-11}); }), eInvalidInput);
}

TEST(QxGeMatrix3d, InvertIntoHonoursThePivotTolerance)
{
  QxGeMatrix3d m = QxGeMatrix3d::scaling(0.5, {1, 2, 3});  // det 0.125
  QxGeMatrix3d out = QxGeMatrix3d::translationMatrix({9, 9, 9});
  EXPECT_FALSE(m.invertInto(out, 0.125 + 1e-12));
  EXPECT_TRUE(out == QxGeMatrix3d::translationMatrix({9, 9, 9}));
  ASSERT_TRUE(m.invertInto(out, 0.125));  // equal to the tolerance: accepted
  EXPECT_TRUE(out * m == QxGeMatrix3d::kIdentity);

  QxGeMatrix3d flat;
  flat.entry[2][2] = 0;
  EXPECT_FALSE(flat.invertInto(out, 1e-300));
  EXPECT_THROW(flat.inverse(), QxError);
  EXPECT_EQ(codeOf([] {
              QxGeMatrix3d f;
              f.entry[1][1] = 0;
              f.invert();
            }),
            eDegenerateGeometry);
  EXPECT_EQ(codeOf([] { QxGeMatrix3d().setToAlignFrames({}, qxGeXAxis, qxGeXAxis, qxGeZAxis, {}, qxGeXAxis,
                                                         qxGeYAxis, qxGeZAxis); }),
            eDegenerateGeometry);

  // A returning error function leaves the identity.
  const QxGeErrorFunc saved = qxGeErrorFunc;
  qxGeErrorFunc = [](QxResult) {};
  flat.entry[0][3] = 4;
  flat.invert();
  qxGeErrorFunc = saved;
  EXPECT_TRUE(flat == QxGeMatrix3d::kIdentity);

  const QxGeMatrix3d r = QxGeMatrix3d::rotation(0.7, QxGeVector3d{1, 2, 3}, {4, 5, 6}) * QxGeMatrix3d::scaling(3);
  EXPECT_TRUE(r.inverse() * r == QxGeMatrix3d::kIdentity);
  EXPECT_TRUE(QxGeMatrix3d(r).invert() == r.inverse());
}

TEST(QxGeMatrix3d, ProductsAndInPlaceForms)
{
  const QxGeMatrix3d a = QxGeMatrix3d::translationMatrix({1, 0, 0});
  const QxGeMatrix3d b = QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis);
  QxGeMatrix3d post = a;
  post.postMultBy(b);
  QxGeMatrix3d pre = a;
  pre.preMultBy(b);
  expectNear(post * QxGePoint3d{1, 0, 0}, {1, 1, 0}, "a x b rotates first");
  expectNear(pre * QxGePoint3d{1, 0, 0}, {0, 2, 0}, "b x a translates first");
  EXPECT_TRUE(post == a * b);
  EXPECT_TRUE(QxGeMatrix3d().setToProduct(b, a) == pre);

  QxGeMatrix3d m = QxGeMatrix3d::scaling(2);
  m.setTranslation({7, 8, 9});
  EXPECT_EQ(m.entry[0][0], 2);
  EXPECT_TRUE(m.translation() == (QxGeVector3d{7, 8, 9}));

  QxGeMatrix3d t;
  t.entry[0][3] = 5;
  t.entry[3][1] = 6;
  EXPECT_EQ(t.transpose().entry[3][0], 5);
  EXPECT_EQ(t.transpose().entry[1][3], 6);
  t.transposeIt().transposeIt();
  EXPECT_EQ(t.entry[0][3], 5);

  // Projection keeps row 3 in place; its static form writes the identity's.
  QxGeMatrix3d p;
  p.entry[3][0] = 0.5;
  p.setToProjection(qxGeXYPlane, qxGeZAxis);
  EXPECT_EQ(p.entry[3][0], 0.5);
  EXPECT_EQ(QxGeMatrix3d::projection(qxGeXYPlane, qxGeZAxis).entry[3][0], 0);
}

TEST(QxGeMatrix3d, EqualityWithinTheVectorTolerance)
{
  const struct {
    int row;
    int column;
    double delta;
    bool equal;
  } cases[] = {
      {0, 3, 1e-10, true}, {0, 3, 2e-10, false}, {3, 3, -1e-11, true}, {2, 1, 1e-9, false},
  };
  for (const auto& c : cases) {
    QxGeMatrix3d m;
    m.entry[c.row][c.column] += c.delta;
    EXPECT_EQ(m == QxGeMatrix3d::kIdentity, c.equal) << c.row << c.column << ' ' << c.delta;
    EXPECT_EQ(m != QxGeMatrix3d::kIdentity, !c.equal);
  }
  QxGeMatrix3d m;
  m.entry[1][2] = 1e-3;
  EXPECT_TRUE(m.isEqualTo(QxGeMatrix3d::kIdentity, QxGeTolerance{1e-2, 0}));
  EXPECT_FALSE(m.isEqualTo(QxGeMatrix3d::kIdentity, QxGeTolerance{1e-4, 1}));
}

TEST(QxGeMatrix3d, Queries)
{
  const double factors[3] = {1, 2, 3};
  const QxGeMatrix3d turned = QxGeMatrix3d::rotation(0.3, QxGeVector3d{1, 1, 0}) * QxGeMatrix3d::scaling(2);
  QxGeMatrix3d sheared;
  sheared.entry[0][1] = 1;
  QxGeMatrix3d flattened;
  flattened.entry[1][1] = 0;
  QxGeMatrix3d folded;
  folded.entry[0][1] = 1;
  folded.entry[1][1] = 0;  // y column parallel to x
  QxGeMatrix3d w2;
  w2.entry[3][3] = 2;
  QxGeMatrix3d persp;
  persp.entry[3][2] = 1e-9;

  const struct {
    const char* what;
    const QxGeMatrix3d& m;
    double det;
    double scale;
    bool perspective, scaledOrtho, uniScaledOrtho, singular;
  } cases[] = {
      {"identity", QxGeMatrix3d::kIdentity, 1, 1, false, true, true, false},
      {"turned and scaled", turned, 8, 2, false, true, true, false},
      {"axis scaling", QxGeMatrix3d::scaling(factors), 6, 3, false, true, false, false},
      {"shear", sheared, 1, std::sqrt(2.0), false, false, false, false},
      {"flattened", flattened, 0, 1, false, true, false, true},
      {"folded", folded, 0, 1, false, false, false, true},
      {"w of 2", w2, 1, 1, false, true, true, false},
      {"perspective", persp, 1, 1, true, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.m.det(), c.det, 1e-12) << c.what;
    EXPECT_NEAR(c.m.scale(), c.scale, 1e-12) << c.what;
    EXPECT_EQ(c.m.isPerspective(), c.perspective) << c.what;
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho) << c.what;
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho) << c.what;
    EXPECT_EQ(c.m.isSingular(), c.singular) << c.what;
  }

  QxGeMatrix3d frame;
  frame.setCoordSystem({1, 2, 3}, qxGeYAxis, qxGeZAxis, qxGeXAxis);
  QxGePoint3d o;
  QxGeVector3d x, y, z;
  frame.getCoordSystem(o, x, y, z);
  EXPECT_EQ(o, (QxGePoint3d{1, 2, 3}));
  EXPECT_EQ(x, qxGeYAxis);
  EXPECT_EQ(y, qxGeZAxis);
  EXPECT_EQ(z, qxGeXAxis);
  EXPECT_EQ(frame.entry[3][3], 1);
}

TEST(QxGeMatrix3d, CleanZerosUsesThePointTolerance)
{
  QxGeMatrix3d m = QxGeMatrix3d::rotation(kPi / 2, QxGeVector3d{0, 0, 2});
  EXPECT_NE(m.entry[0][0], 0.0);  // cos(pi/2) is not exactly 0
  m.entry[0][3] = 1e-3;
  m.cleanZeros();
  EXPECT_EQ(m.entry[0][0], 0.0);
  EXPECT_EQ(m.entry[0][3], 1e-3);
  m.cleanZeros(QxGeTolerance{0, 1e-3});
  EXPECT_EQ(m.entry[0][3], 0.0);
}

TEST(QxGeMatrix3d, FromQuaternion)
{
  const double h = std::sqrt(0.5);
  QxGeMatrix3d m;
  qxGeMatrixFromQuaternion(h, 0, 0, h, m);  // quarter turn about z
  EXPECT_TRUE(m == QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis));
  qxGeMatrixFromQuaternion(2, 0, 0, 0, m);  // not normalised: scaled by 4
  EXPECT_TRUE(m == QxGeMatrix3d::scaling(4));
}

} // namespace

namespace {

TEST(QxGeMatrix3d, PlaneMatrix2d)
{
  const struct {
    const char* what;
    QxGeMatrix3d m;
    QxGeVector3d normal;
    double elevation;
    double want[2][3];
    QxGeVector3d wantNormal;
    double wantElevation;
  } cases[] = {
      {"lift along the normal", QxGeMatrix3d::translationMatrix({0, 0, 5}), qxGeZAxis, 2, {{1, 0, 0}, {0, 1, 0}},
       qxGeZAxis, 7},
      {"translation", QxGeMatrix3d::translationMatrix({1, 2, 3}), qxGeZAxis, 1, {{1, 0, 1}, {0, 1, 2}}, qxGeZAxis, 4},
      {"quarter turn", QxGeMatrix3d::rotation(kPi / 2, qxGeZAxis), qxGeZAxis, 0, {{0, -1, 0}, {1, 0, 0}}, qxGeZAxis,
       0},
      // The plane turns over: its frame's x axis flips, so x mirrors in 2D.
      {"mirror in XY", QxGeMatrix3d::mirroring(qxGeXYPlane), qxGeZAxis, 3, {{-1, 0, 0}, {0, 1, 0}},
       {0, 0, -1}, 3},
      {"scaling", QxGeMatrix3d::scaling(2), qxGeXAxis, 1, {{2, 0, 0}, {0, 2, 0}}, qxGeXAxis, 2},
  };
  for (const auto& c : cases) {
    QxGeVector3d normal = c.normal;
    double elevation = c.elevation;
    const QxGeMatrix2d m2 = c.m.toPlaneMatrix2d(normal, elevation);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(m2.entry[i][j], c.want[i][j], 1e-12) << c.what << ' ' << i << j;
    EXPECT_EQ(m2.entry[2][2], 1) << c.what;
    EXPECT_NEAR(normal.x, c.wantNormal.x, 1e-12) << c.what;
    EXPECT_NEAR(normal.y, c.wantNormal.y, 1e-12) << c.what;
    EXPECT_NEAR(normal.z, c.wantNormal.z, 1e-12) << c.what;
    EXPECT_NEAR(elevation, c.wantElevation, 1e-12) << c.what;
  }

  // A transform that flattens the normal away is rejected, outputs kept.
  const double flat[3] = {1, 1, 0};
  QxGeVector3d normal = qxGeZAxis;
  double elevation = 1;
  try {
    QxGeMatrix3d::scaling(flat).toPlaneMatrix2d(normal, elevation);
    ADD_FAILURE();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(normal, qxGeZAxis);
  EXPECT_EQ(elevation, 1);
}

} // namespace
