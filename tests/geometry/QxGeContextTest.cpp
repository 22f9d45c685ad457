#include "geometry/QxGeContext.h"

#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QxGeContext, EntityKindNames)
{
  const struct {
    int kind;
    const char16_t* name;
  } cases[] = {
      {0, u"kEntity2d"},        {kCircArc3d, u"kCircArc3d"}, {11, u"kCircArc3d"},
      {17, u"kEllipArc3d"},     {23, u"kLineSeg3d"},         {42, u"kNurbCurve3d"},
      {58, u"kExternalBoundedSurface"}, {81, u"kSpunSurface"}, {-1, u"???"},
      {82, u"???"},             {1 << 30, u"???"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QxString(qxGeEntityKindName(c.kind)), QxString(c.name)) << c.kind;
  EXPECT_EQ(kSpunSurface, 81);
}

TEST(QxGeContext, DefaultsAreInstalled)
{
  EXPECT_EQ(qxGeDefaultTol.equalVector, 1e-10);
  EXPECT_EQ(qxGeDefaultTol.equalPoint, 1e-10);
  EXPECT_EQ(qxGeErrorFunc, &qxGeThrowError);
  EXPECT_EQ(qxGeOrthoVectorFunc, &qxGeDefaultOrthoVector);
  try {
    qxGeThrowError(eDegenerateGeometry);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDegenerateGeometry);
  }
}

TEST(QxGeContext, DefaultOrthoVector)
{
  const struct {
    QxGeVector3d in;
    QxGeVector3d out;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      {{0, 0, -5}, {-1, 0, 0}},
      {{0, 3, 0}, {-1, 0, 0}},
      // Near the z axis: the y axis crossed with the input.
      {{0.01, 0, 1}, {1, 0, -0.01}},
      // Just outside: the z axis crossed with it.
      {{0.02, 0, 1}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    QxGeVector3d out;
    qxGeDefaultOrthoVector(c.in, out);
    const QxGeVector3d want = c.out.normal();
    EXPECT_NEAR(out.x, want.x, 1e-12) << c.in.x << ' ' << c.in.y << ' ' << c.in.z;
    EXPECT_NEAR(out.y, want.y, 1e-12);
    EXPECT_NEAR(out.z, want.z, 1e-12);
    EXPECT_NEAR(out.dotProduct(c.in), 0.0, 1e-12);
  }
}

TEST(QxGeContext, OrthoVectorOfZeroLengthIsInvalidInput)
{
  for (const QxGeVector3d v : {QxGeVector3d{0, 0, 0}, QxGeVector3d{1e-11, 0, 0}}) {
    QxGeVector3d out{7, 7, 7};
    try {
      qxGeDefaultOrthoVector(v, out);
      FAIL() << v.x;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(out, (QxGeVector3d{7, 7, 7}));
  }
}

TEST(QxGeContext, MissingOperationNamesOperationAndKind)
{
  try {
    qxGeNotImplemented("QxGeCurve3dImpl::getInterval", kCircArc3d);
    FAIL();
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    QxString want(qxResultTableText(eNotImplementedYet));
    want += u" method QxGeCurve3dImpl::getInterval for Ge type kCircArc3d";
    EXPECT_EQ(e.description(), want);
  }
}

// An error function that reports something else: that error passes through.
TEST(QxGeContext, OtherErrorsWhileReportingPassThrough)
{
  const QxGeErrorFunc saved = qxGeErrorFunc;
  qxGeErrorFunc = [](QxResult) { throw QxError(eOutOfMemory); };
  try {
    qxGeNotImplemented("QxGeEntity3dImpl::copy", 99);
    ADD_FAILURE();
  } catch (const QxError_GeNotImplemted&) {
    ADD_FAILURE();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eOutOfMemory);
  }
  // One that returns: the missing operation is still thrown.
  qxGeErrorFunc = [](QxResult) {};
  EXPECT_THROW(qxGeNotImplemented("QxGeEntity3dImpl::copy", 99), QxError_GeNotImplemted);
  qxGeErrorFunc = saved;
}

} // namespace
