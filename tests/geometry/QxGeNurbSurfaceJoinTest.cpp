#include "geometry/QxGeCone.h"
#include "geometry/QxGeCylinder.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGePlane.h"
#include "tests/geometry/QxGeReplayTestSupport.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const QxGePoint3d& a, const QxGePoint3d& b, double tol = 1e-12)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A bicubic patch over [0, 1] x [v0, v0 + 1] (clamped) whose net is
// f(i, j) for i = 0 .. 3 (u) and j = 0 .. 3 (v).
QxGeNurbSurface patch(double v0, const std::function<QxGePoint3d(int, int)>& f)
{
  QxGePoint3dArray net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      net.append(f(i, j));
  const double ku[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double kv[] = {v0, v0, v0, v0, v0 + 1, v0 + 1, v0 + 1, v0 + 1};
  return QxGeNurbSurface(3, 3, 1, 1, 4, 4, net, QxGeDoubleArray(), QxGeKnotVector(8, ku, 1e-9),
                         QxGeKnotVector(8, kv, 1e-9));
}

QxGePoint3d bump(int i, int j, double shift)
{
  return {double(i), double(j) + shift, std::sin(i * 1.1 + (j + shift) * 0.7)};
}

TEST(QxGeNurbSurfaceJoin, SidesInDifferentDirectionsAreReportedAndChangeNothing)
{
  QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  const QxGeNurbSurface b = patch(0, [](int i, int j) { return bump(i, j, 3); });
  QxGeErrorRecorder recorder;
  a.joinWith(b, 1, 3);
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
  EXPECT_TRUE(a.isEqualTo(patch(0, [](int i, int j) { return bump(i, j, 0); })));
}

TEST(QxGeNurbSurfaceJoin, BoundariesThatDoNotMeetAreReported)
{
  QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  const QxGeNurbSurface b = patch(0, [](int i, int j) { return bump(i, j, 3.5); });
  QxGeErrorRecorder recorder;
  a.joinWith(b, 4, 3);
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
}

TEST(QxGeNurbSurfaceJoin, JoinedSurfaceRunsOverBothPieces)
{
  // b starts in v where a ends: its first net column is a's last.
  const QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  const QxGeNurbSurface b = patch(5, [](int i, int j) { return bump(i, j, 3); });
  struct Case {
    const char* what;
    int side, otherSide;
    // The joined parameter of a's (u, v) and of b's.
    QxGePoint2d (*ofA)(double, double);
    QxGePoint2d (*ofB)(double, double);
  };
  const Case cases[] = {
      // a over [0, 1] then b moved from [5, 6] to [1, 2].
      {"a's high v to b's low v", 4, 3, [](double u, double v) { return QxGePoint2d{u, v}; },
       [](double u, double v) { return QxGePoint2d{u, v - 4}; }},
      // b's low v end to a's high v end: b turned round over [5, 6], then a
      // turned round and moved to [6, 7].
      {"b's low v to a's high v", 3, 4, [](double u, double v) { return QxGePoint2d{u, 7 - v}; },
       [](double u, double v) { return QxGePoint2d{u, 11 - v}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeErrorRecorder recorder;
    QxGeNurbSurface joined = c.side == 4 ? a : b;
    joined.joinWith(c.side == 4 ? b : a, c.side, c.otherSide);
    ASSERT_TRUE(QxGeErrorRecorder::codes().empty());
    QxGeInterval u, v;
    joined.getEnvelopeUV(u, v);
    EXPECT_DOUBLE_EQ(v.length(), 2.0);
    for (double s : {0.0, 0.3, 1.0})
      for (double t : {0.0, 0.6, 1.0}) {
        expectNear(joined.evalPoint(c.ofA(s, t)), a.evalPoint({s, t}));
        expectNear(joined.evalPoint(c.ofB(s, 5 + t)), b.evalPoint({s, 5 + t}));
      }
  }
}

TEST(QxGeNurbSurfaceJoin, JoinAlongUKeepsTheVDefinition)
{
  // c continues a across its high u end.
  const QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  const QxGeNurbSurface c = patch(0, [](int i, int j) { return bump(i + 3, j, 0); });
  QxGeNurbSurface joined = a;
  joined.joinWith(c, 2, 1);
  for (double s : {0.0, 0.4, 1.0})
    for (double t : {0.0, 0.5, 1.0}) {
      expectNear(joined.evalPoint({s, t}), a.evalPoint({s, t}));
      expectNear(joined.evalPoint({1 + s, t}), c.evalPoint({s, t}));
    }
}

TEST(QxGeNurbSurfaceConvert, CylindersAndConesBecomeExactRationalSurfaces)
{
  const QxGeCylinder cylinder(1.5, {1, 2, 3}, {0, 0, 1}, {1, 0, 0}, QxGeInterval(-1, 2), 0.2, 2.0);
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const QxGeCone cone(c, s, {0, 0, 1}, 1.0, {0, 0, 1}, {1, 0, 0}, QxGeInterval(0, 3), -kPi, kPi);
  for (const QxGeSurface* source : {static_cast<const QxGeSurface*>(&cylinder), static_cast<const QxGeSurface*>(&cone)}) {
    std::unique_ptr<QxGeNurbSurface> nurbs(QxGeNurbSurface::convertFrom(source));
    ASSERT_TRUE(nurbs);
    EXPECT_TRUE(nurbs->isRational());
    // The cone runs a full turn, the cylinder does not.
    EXPECT_EQ(nurbs->isClosedInV(), source == &cone);
    EXPECT_FALSE(nurbs->isClosedInU());
    QxGeInterval u, v, su, sv;
    nurbs->getEnvelopeUV(u, v);
    source->getEnvelopeUV(su, sv);
    EXPECT_DOUBLE_EQ(u.lowerBound(), su.lowerBound());
    EXPECT_DOUBLE_EQ(v.upperBound(), sv.upperBound());
    for (double f : {0.0, 0.3, 1.0})
      for (double g : {0.0, 0.45, 1.0}) {
        const QxGePoint3d p = nurbs->evalPoint({u.lowerBound() + f * u.length(), v.lowerBound() + g * v.length()});
        // On the source: its own parameter gives the same point back.
        expectNear(source->evalPoint(source->paramOf(p)), p, 1e-8);
      }
    // Same heights and angles at the corners and edges of the box.
    for (double uu : {u.lowerBound(), u.upperBound()})
      for (double vv : {v.lowerBound(), v.upperBound()})
        expectNear(nurbs->evalPoint({uu, vv}), source->evalPoint({uu, vv}));
    // Not with the same parametrisation.
    EXPECT_EQ(QxGeNurbSurface::convertFrom(source, qxGeDefaultTol, true), nullptr);
  }
}

TEST(QxGeNurbSurfaceConvert, PlanesNurbsPiecesAndUnboundedSources)
{
  const QxGePlane plane(QxGePoint3d{1, 2, 3}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 1});
  QxGeUvBox box;
  box.u.set(-1.0, 2.0);
  box.v.set(0.5, 1.5);
  std::unique_ptr<QxGeNurbSurface> flat(QxGeNurbSurface::convertFrom(&plane, box, qxGeDefaultTol, true));
  ASSERT_TRUE(flat);
  for (const QxGePoint2d& p : {QxGePoint2d{-1, 0.5}, QxGePoint2d{0.3, 1.2}, QxGePoint2d{2, 1.5}})
    expectNear(flat->evalPoint(p), plane.evalPoint(p));

  // A NURBS surface is cut to the box and keeps its parameters.
  const QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  box.u.set(0.2, 0.7);
  box.v.set(0.0, 0.5);
  std::unique_ptr<QxGeNurbSurface> piece(QxGeNurbSurface::convertFrom(&a, box));
  ASSERT_TRUE(piece);
  QxGeInterval u, v;
  piece->getEnvelopeUV(u, v);
  EXPECT_NEAR(u.lowerBound(), 0.2, 1e-12);
  EXPECT_NEAR(v.upperBound(), 0.5, 1e-12);
  for (const QxGePoint2d& p : {QxGePoint2d{0.2, 0.0}, QxGePoint2d{0.45, 0.31}, QxGePoint2d{0.7, 0.5}})
    expectNear(piece->evalPoint(p), a.evalPoint(p));

  // An unbounded cylinder has no NURBS form.
  const QxGeCylinder endless;
  EXPECT_EQ(QxGeNurbSurface::convertFrom(&endless), nullptr);
  EXPECT_EQ(QxGeNurbSurface::convertFrom(nullptr), nullptr);
}

} // namespace

namespace {

// Records written while recording into a fresh folder.
using QxGeNurbSurfaceReplayTest = QxGeReplayFolderTest;

TEST_F(QxGeNurbSurfaceReplayTest, RecordedOperationsWriteTheirKeysAndAnswerTheSame)
{
  const QxGeNurbSurface a = patch(0, [](int i, int j) { return bump(i, j, 0); });
  QxGeNurbCurve3d plainLine;
  a.computeUIsoLine(0.4, plainLine);
  const QxGePoint2d plainParam = a.paramOf(a.evalPoint({0.3, 0.6}));
  ASSERT_TRUE(files().empty());

  qxReplaySettings().enabled = true;
  QxGeNurbSurface b = a;
  const double params[] = {0.0, 1.0};
  QxGePoint3dArray grid;
  for (const QxGePoint3d& p : {QxGePoint3d{0, 0, 0}, QxGePoint3d{0, 1, 0}, QxGePoint3d{1, 0, 0}, QxGePoint3d{1, 1, 1}})
    grid.append(p);
  b.setFitData(grid, QxGeVector3dArray(), QxGeVector3dArray(), QxGeVector3dArray(),
               QxGeKnotVector(2, params, 1e-9), QxGeKnotVector(2, params, 1e-9));
  QxGeNurbCurve3d line;
  a.computeUIsoLine(0.4, line);
  EXPECT_TRUE(line.isEqualTo(plainLine));
  EXPECT_EQ(a.paramOf(a.evalPoint({0.3, 0.6})), plainParam);
  {
    QxGeErrorRecorder recorder;
    b.joinWith(a, 1, 4);
    EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
  }
  std::unique_ptr<QxGeNurbSurface> copy(QxGeNurbSurface::convertFrom(&a));
  const std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 5u);
  const struct {
    const char* name;
    std::vector<const char*> parts;
  } expected[] = {
      {"_nurbsurfacemodification",
       {"\"operationName\": \"setFitData\"", "\"arrTangentsInU\": []", "\"arrMixedDerivs\"", "\"knotsV\""}},
      {"_projectcomputeisolines", {"\"operationName\": \"computeUIsoLine\"", "\"kind\": 4098"}},
      {"_ProjectPoint", {"\"coords\": 2", "\"type\": 2", "\"projection\": [["}},
      {"_joinwith", {"\"firstSide\": \"kLowerU\"", "\"secondSide\": \"kUpperV\"", "\"joined\": {\"type\": \"nurbsurface\""}},
      {"_Converttonurbs", {"\"surface\": {\"type\": \"nurbsurface\"", "\"nurbsurface\": {"}},
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(names[i].find(expected[i].name), std::string::npos) << names[i];
    const std::string record = read(names[i]);
    for (const char* part : expected[i].parts)
      EXPECT_NE(record.find(part), std::string::npos) << part << " in " << record;
  }
}

} // namespace
