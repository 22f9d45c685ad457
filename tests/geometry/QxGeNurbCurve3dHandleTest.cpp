// The public NURBS curve handle: construction from other curves, the
// uniform re-knotting, the kind guard of its implementation and the replay
// records of its edits and of the joins of every curve that joins.
#include "geometry/QxGeNurbCurve3d.h"

#include "QxGeNurbsTestSupport.h"
#include "QxGeReplayTestSupport.h"
#include "QxGeValuesTestSupport.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeReplayOpFit.h"
#include "geometry/QxGeReplayOpJoin.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeReplayOpModify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nurbstest;

QxGeNurbCurve3d openCubic()
{
  return QxGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                         pointsOf({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}}));
}

QxGeNurbCurve3d fitCurve()
{
  return QxGeNurbCurve3d(pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}}));
}

QxGeVector3d v(const QxGePoint3d& p)
{
  return p - QxGePoint3d();
}

std::vector<double> knotValues(const QxGeNurbCurve3d& c)
{
  const QxGeKnotVector& k = c.knots();
  return std::vector<double>(k.getPtr(), k.getPtr() + k.length());
}

// Definition, fit data and evaluation mode agree.
void expectSameCurve(const QxGeNurbCurve3d& a, const QxGeNurbCurve3d& b)
{
  int degreeA = 0, degreeB = 0;
  bool rationalA = false, rationalB = false, periodicA = false, periodicB = false;
  QxGeKnotVector knotsA, knotsB;
  QxGePoint3dArray pointsA, pointsB;
  QxGeDoubleArray weightsA, weightsB;
  a.getDefinitionData(degreeA, rationalA, periodicA, knotsA, pointsA, weightsA);
  b.getDefinitionData(degreeB, rationalB, periodicB, knotsB, pointsB, weightsB);
  EXPECT_EQ(degreeA, degreeB);
  EXPECT_EQ(rationalA, rationalB);
  EXPECT_EQ(periodicA, periodicB);
  ASSERT_EQ(knotsA.length(), knotsB.length());
  for (int i = 0; i < knotsA.length(); ++i)
    EXPECT_NEAR(knotsA[i], knotsB[i], 1e-12) << i;
  ASSERT_EQ(pointsA.length(), pointsB.length());
  for (unsigned i = 0; i < pointsA.length(); ++i)
    expectNear(pointsA[i], pointsB[i]);
  ASSERT_EQ(weightsA.length(), weightsB.length());
  for (unsigned i = 0; i < weightsA.length(); ++i)
    EXPECT_NEAR(weightsA[i], weightsB[i], 1e-12);
  EXPECT_EQ(a.hasFitData(), b.hasFitData());
  ASSERT_EQ(a.numFitPoints(), b.numFitPoints());
  for (int i = 0; i < a.numFitPoints(); ++i) {
    QxGePoint3d pa, pb;
    a.getFitPointAt(i, pa);
    b.getFitPointAt(i, pb);
    expectNear(pa, pb);
  }
  EXPECT_EQ(a.evalMode(), b.evalMode());
}

// ------------------------------------------------------------ construction

TEST(QxGeNurbCurve3dHandle, CurveAndSegmentCountGivesArcsAtLeastThatManyPieces)
{
  const QxGeCircArc3d half({1, 2, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.0, M_PI);
  const QxGeEllipArc3d quarter({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0, 0.5, 2.0);
  const struct {
    const QxGeCurve3d& arc;
    int segments;
    int expectedPieces;
  } cases[] = {
      {half, 0, 2}, {half, 3, 3}, {half, 8, 8}, {half, -1, 2}, {quarter, 0, 1}, {quarter, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.arc.type()) + " / " + std::to_string(c.segments));
    const QxGeNurbCurve3d nurbs(c.arc, c.segments);
    EXPECT_TRUE(nurbs.nurbImpl().is3d());
    EXPECT_EQ(nurbs.degree(), 2);
    EXPECT_TRUE(nurbs.isRational());
    EXPECT_EQ(nurbs.numControlPoints(), 2 * c.expectedPieces + 1);
    QxGeInterval own, converted;
    c.arc.getInterval(own);
    nurbs.getInterval(converted);
    EXPECT_NEAR(converted.lowerBound(), own.lowerBound(), 1e-15);
    EXPECT_NEAR(converted.upperBound(), own.upperBound(), 1e-15);
    QxGePoint3dArray samples;
    nurbs.getSamplePoints(17, samples);
    for (const QxGePoint3d& p : samples)
      EXPECT_TRUE(c.arc.isOn(p, QxGeTolerance{1e-9, 1e-9}));
    expectNear(nurbs.startPoint(), c.arc.evalPoint(own.lowerBound()), 1e-12);
    expectNear(nurbs.endPoint(), c.arc.evalPoint(own.upperBound()), 1e-12);
  }
  // The count 0 is the whole-curve conversion.
  expectSameCurve(QxGeNurbCurve3d(half, 0), QxGeNurbCurve3d(static_cast<const QxGeCurve3d&>(half)));
  // An elliptical arc given as an arc takes the same road.
  expectSameCurve(QxGeNurbCurve3d(static_cast<const QxGeCurve3d&>(quarter), 4), QxGeNurbCurve3d(quarter, 4));
}

TEST(QxGeNurbCurve3dHandle, CurveAndSegmentCountConvertsOtherCurvesWhole)
{
  const QxGeLineSeg3d seg(QxGePoint3d{0, 0, 0}, QxGePoint3d{3, 4, 0});
  const QxGeNurbCurve3d line(seg, 6);
  EXPECT_EQ(line.degree(), 1);
  EXPECT_EQ(line.numControlPoints(), 2);
  expectNear(line.endPoint(), {3, 4, 0});

  const QxGeNurbCurve3d source = openCubic();
  expectSameCurve(QxGeNurbCurve3d(static_cast<const QxGeCurve3d&>(source), 3), source);

  // An unbounded line has no NURBS form: the curve stays empty.
  QxGeErrorRecorder recorder;
  const QxGeNurbCurve3d none(QxGeLine3d(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0}), 2);
  EXPECT_EQ(QxGeErrorRecorder::codes(), std::vector<QxResult>{eInvalidInput});
  EXPECT_EQ(none.numKnots(), 0);
  EXPECT_EQ(none.numControlPoints(), 0);
}

// ------------------------------------------------------- uniform re-knotting

TEST(QxGeNurbCurve3dHandle, ReknotUniformGivesTheUniformSplineOfThePolygon)
{
  const QxGePoint3d p[] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {6, 1, 2}};
  // The uniform cubic B-spline at a knot: (P(i) + 4 P(i+1) + P(i+2)) / 6.
  const auto atKnot = [&](int i) { return QxGePoint3d() + (v(p[i]) + 4 * v(p[i + 1]) + v(p[i + 2])) / 6; };

  QxGeNurbCurve3d bezier(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), pointsOf({p[0], p[1], p[2], p[3]}));
  bezier.reknotUniform();
  EXPECT_EQ(knotValues(bezier), (std::vector<double>{3, 3, 3, 3, 4, 4, 4, 4}));
  EXPECT_EQ(bezier.startParam(), 3.0);
  EXPECT_EQ(bezier.endParam(), 4.0);
  expectNear(bezier.startPoint(), atKnot(0), 1e-12);
  expectNear(bezier.endPoint(), atKnot(1), 1e-12);

  // Uneven knots become even ones; the interior knot lands on its point.
  QxGeNurbCurve3d open(3, knotsOf({0, 0, 0, 0, 0.1, 5, 5, 5, 5}), pointsOf({p[0], p[1], p[2], p[3], p[4]}));
  open.reknotUniform();
  EXPECT_EQ(knotValues(open), (std::vector<double>{3, 3, 3, 3, 4, 5, 5, 5, 5}));
  for (int i = 0; i < 3; ++i)
    expectNear(open.evalPoint(3.0 + i), atKnot(i), 1e-12);

  // Weights stay with their control points.
  QxGeDoubleArray w;
  for (double v : {1.0, 2.0, 1.0, 3.0})
    w.append(v);
  QxGeNurbCurve3d rational(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), pointsOf({p[0], p[1], p[2], p[3]}), w);
  rational.reknotUniform();
  ASSERT_EQ(rational.numWeights(), 4);
  const QxGeVector3d weighted = (1 * v(p[0]) + 4 * 2 * v(p[1]) + 1 * v(p[2])) / (1 + 8 + 1);
  expectNear(rational.startPoint(), QxGePoint3d() + weighted, 1e-12);
}

TEST(QxGeNurbCurve3dHandle, ReknotUniformSettlesFitDataAndOpensClosedCurves)
{
  QxGeNurbCurve3d fit = fitCurve();
  const int n = QxGeNurbCurve3d(fit).numControlPoints();
  fit.reknotUniform();
  EXPECT_FALSE(fit.hasFitData());
  EXPECT_EQ(fit.numControlPoints(), n);
  EXPECT_EQ(fit.startParam(), 3.0);
  EXPECT_EQ(fit.endParam(), static_cast<double>(n));

  QxGeNurbCurve3d closed = openCubic();
  closed.makeClosed();
  closed.reknotUniform();
  double period = 0;
  EXPECT_FALSE(closed.isPeriodic(period));
  EXPECT_FALSE(closed.nurbImpl().isPeriodic(period));

  QxGeErrorRecorder recorder;
  QxGeNurbCurve3d empty;
  empty.reknotUniform();
  EXPECT_EQ(empty.numKnots(), 0);
  EXPECT_TRUE(QxGeErrorRecorder::codes().empty());
}

// -------------------------------------------------------------- the handle

TEST(QxGeNurbCurve3dHandle, HandleHoldingAnotherCurveRefusesNurbsOperations)
{
  QxGeNurbCurve3d nurbs = openCubic();
  QxGeCurve3d& base = nurbs;
  base = QxGeLineSeg3d(QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0});
  EXPECT_EQ(nurbs.type(), kLineSeg3d);
  expectNear(nurbs.evalPoint(0.5), {0.5, 0, 0});
  EXPECT_EQ(codeOf([&] { (void)nurbs.degree(); }), eWrongObjectType);
  EXPECT_EQ(codeOf([&] { nurbs.insertKnot(0.5); }), eWrongObjectType);
  // Assigning a NURBS curve brings a NURBS implementation back.
  nurbs = openCubic();
  EXPECT_EQ(nurbs.degree(), 3);
}

TEST(QxGeNurbCurve3dHandle, PeriodicIsClosedAndWeightIndexIsChecked)
{
  for (QxGeNurbCurve3d (*make)() : {&openCubic, &fitCurve}) {
    QxGeNurbCurve3d closed = make();
    QxGeNurbCurve3d periodic = make();
    closed.makeClosed();
    periodic.makePeriodic();
    expectSameCurve(periodic, closed);
  }
  QxGeNurbCurve3d rational = openCubic();
  rational.makeRational(2.0);
  EXPECT_EQ(rational.weightAt(rational.numWeights() - 1), 2.0);
  EXPECT_EQ(codeOf([&] { (void)rational.weightAt(rational.numWeights()); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { rational.setWeightAt(rational.numWeights(), 1.0); }), eInvalidIndex);
}

// ------------------------------------------------------------------ replay

// The curve a record's input holds after the operator `Op` has run it.
template <class Op>
struct Replayed {
  explicit Replayed(const std::string& record)
  {
    try {
      const QxJsonDocument document(record);
      QxJsonReadCursor root(document);
      QxJsonReadCursor input(root.findProperty("input", QxJsonReadCursor::kObject));
      op.readInput(input);
      EXPECT_TRUE(op.run());
    } catch (const QxError& e) {
      ADD_FAILURE() << "replay failed with " << e.code() << " on " << record;
    }
  }
  Op op;
};

struct Edit {
  const char* op;
  const char* name;
  bool onFitCurve;
  // The edit; its flag result, or done() for edits without one.
  std::function<bool(QxGeNurbCurve3d&)> apply;
};

// The flag of edits that answer none: the record's result stays false.
constexpr bool kNoFlag = false;

bool done()
{
  return kNoFlag;
}

const std::vector<Edit>& edits()
{
  static const QxGePoint3d kPoint{7.25, 8.5, 9.75};
  static const QxGeVector3d kStart{1, 0.5, 0}, kEnd{0, 1, -0.5};
  static const std::vector<Edit> list = {
      {"curve2d3dmodification", "set", false,
       [](QxGeNurbCurve3d& c) {
         QxGeDoubleArray w;
         for (double v : {1.0, 2.0, 1.0})
           w.append(v);
         c.set(2, knotsOf({0, 0, 0, 1.5, 1.5, 1.5}), pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 3}}), w);
         return done();
       }},
      {"curve2d3dmodification", "setEvalMode", false, [](QxGeNurbCurve3d& c) { return c.setEvalMode(true), done(); }},
      {"curve2d3dmodification", "addControlPointAt", false,
       [](QxGeNurbCurve3d& c) { return c.addControlPointAt(0.5, kPoint, 1.0); }},
      {"curve2d3dmodification", "deleteControlPointAt", false,
       [](QxGeNurbCurve3d& c) { return c.deleteControlPointAt(1); }},
      {"curve2d3dmodification", "addKnot", false, [](QxGeNurbCurve3d& c) { return c.addKnot(0.75), done(); }},
      {"curve2d3dmodification", "insertKnot", false, [](QxGeNurbCurve3d& c) { return c.insertKnot(1.25), done(); }},
      {"curve2d3dmodification", "elevateDegree", false,
       [](QxGeNurbCurve3d& c) { return c.elevateDegree(2), done(); }},
      {"curve2d3dmodification", "makeRational", false, [](QxGeNurbCurve3d& c) { return c.makeRational(2.5), done(); }},
      {"curve2d3dmodification", "hardTrimByParams", false,
       [](QxGeNurbCurve3d& c) { return c.hardTrimByParams(0.25, 1.5), done(); }},
      {"setfitinfo", "buildFitData", false, [](QxGeNurbCurve3d& c) { return c.buildFitData(QxGe::kSqrtChord); }},
      {"setfitinfo", "addFitPointAt", true, [](QxGeNurbCurve3d& c) { return c.addFitPointAt(2, kPoint); }},
      {"setfitinfo", "deleteFitPointAt", true, [](QxGeNurbCurve3d& c) { return c.deleteFitPointAt(1); }},
      {"setfitinfo", "setFitPointAt", true, [](QxGeNurbCurve3d& c) { return c.setFitPointAt(3, kPoint); }},
      {"setfitinfo", "setFitTolerance", true,
       [](QxGeNurbCurve3d& c) { return c.setFitTolerance(QxGeTolerance{0.25, 0.5}); }},
      {"setfitinfo", "setFitKnotParameterization", true,
       [](QxGeNurbCurve3d& c) { return c.setFitKnotParameterization(QxGe::kUniform); }},
      {"setfitinfo", "setFitTangents1", true, [](QxGeNurbCurve3d& c) { return c.setFitTangents(kStart, kEnd); }},
      {"setfitinfo", "setFitTangents2", true,
       [](QxGeNurbCurve3d& c) { return c.setFitTangents(kStart, kEnd, true, false); }},
      {"setfitinfo", "setFitData1", false,
       [](QxGeNurbCurve3d& c) {
         return c.setFitData(pointsOf({{0, 0, 0}, {1, 3, 0}, {4, 1, 1}}), kStart, kEnd), done();
       }},
      {"setfitinfo", "setFitData2", false,
       [](QxGeNurbCurve3d& c) {
         return c.setFitData(pointsOf({{0, 0, 0}, {1, 3, 0}, {4, 1, 1}}), kStart, kEnd, QxGe::kUniform), done();
       }},
      {"setfitinfo", "setFitData3", false,
       [](QxGeNurbCurve3d& c) {
         return c.setFitData(knotsOf({0, 0, 0, 0, 1, 3, 3, 3, 3}), pointsOf({{0, 0, 0}, {1, 3, 0}, {4, 1, 1}}),
                             kStart, kEnd, QxGeTolerance{1e-10, 1e-10}),
                done();
       }},
      {"setfitinfo", "setFitData4", false,
       [](QxGeNurbCurve3d& c) {
         return c.setFitData(3, pointsOf({{0, 0, 0}, {1, 3, 0}, {4, 1, 1}, {5, 0, 0}})), done();
       }},
  };
  return list;
}

class QxGeNurbCurve3dReplayTest : public QxGeReplayFolderTest {
protected:
  // The one record written since the last call, removed from the folder.
  std::string takeRecord(const std::string& op)
  {
    const std::vector<std::string> names = files();
    if (names.size() != 1u) {
      ADD_FAILURE() << names.size() << " records";
      return std::string();
    }
    EXPECT_NE(names[0].find("_" + op + ".replay"), std::string::npos) << names[0];
    std::string record = read(names[0]);
    unlink((folder_ + "/" + names[0]).c_str());
    return record;
  }

  // Joins `second` onto a copy of `first` with and without recording: the
  // same curve results, and the record replays to it.
  template <class Curve>
  void expectRecordedJoin(const Curve& first, const Curve& second, const char* what)
  {
    SCOPED_TRACE(what);
    Curve plain = first;
    qxReplaySettings().enabled = false;
    plain.joinWith(second, QxGeTolerance{0.001, 0.001});
    Curve recorded = first;
    qxReplaySettings().enabled = true;
    recorded.joinWith(second, QxGeTolerance{0.001, 0.001});
    qxReplaySettings().enabled = false;
    EXPECT_TRUE(recorded.isEqualTo(plain));
    EXPECT_FALSE(recorded.isEqualTo(first));

    const std::string record = takeRecord("joinwith");
    if (record.empty())
      return;
    for (const char* key : {"\"first\"", "\"second\"", "\"tolerance\": [0.001, 0.001]", "\"joined\""})
      EXPECT_NE(record.find(key), std::string::npos) << key << " in " << record;
    const Replayed<QxGeReplayJoinWith> replay(record);
    ASSERT_NE(replay.op.joined.curve3d(), nullptr);
    EXPECT_TRUE(replay.op.joined.curve3d()->isEqualTo(recorded));
  }
};

TEST_F(QxGeNurbCurve3dReplayTest, EditsAreRecordedAndReplayToTheSameCurve)
{
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.name);
    const QxGeNurbCurve3d source = e.onFitCurve ? fitCurve() : openCubic();
    QxGeNurbCurve3d plain = source;
    qxReplaySettings().enabled = false;
    const bool plainResult = e.apply(plain);
    ASSERT_TRUE(files().empty());

    QxGeNurbCurve3d recorded = source;
    qxReplaySettings().enabled = true;
    const bool recordedResult = e.apply(recorded);
    qxReplaySettings().enabled = false;
    EXPECT_EQ(recordedResult, plainResult);
    expectSameCurve(recorded, plain);

    const std::string record = takeRecord(e.op);
    EXPECT_NE(record.find(std::string("\"operationName\": \"") + e.name + "\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"output\""), std::string::npos) << record;
    if (recordedResult) {
      EXPECT_NE(record.find("\"result\": true"), std::string::npos) << record;
    }

    // The record's input replays to the curve the edit gave.
    if (std::string(e.op) == "setfitinfo") {
      const Replayed<QxGeReplaySetFitInfo> replay(record);
      EXPECT_EQ(replay.op.result, recordedResult);
      ASSERT_NE(replay.op.object.curve3d(), nullptr);
      expectSameCurve(static_cast<const QxGeNurbCurve3d&>(*replay.op.object.curve3d()), recorded);
    } else {
      const Replayed<QxGeReplayCurve2d3dModification> replay(record);
      EXPECT_EQ(replay.op.result, recordedResult);
      ASSERT_NE(replay.op.resultObject.curve3d(), nullptr);
      expectSameCurve(static_cast<const QxGeNurbCurve3d&>(*replay.op.resultObject.curve3d()), recorded);
    }
  }
}

TEST_F(QxGeNurbCurve3dReplayTest, UnrecordedEditsAnswerAsTheImplementation)
{
  for (double knot : {0.5, 7.0}) {
    QxGeNurbCurve3d handle = openCubic();
    QxGeNurbCurve3d direct = openCubic();
    EXPECT_EQ(handle.addControlPointAt(knot, {1, 1, 1}), direct.nurbImpl().addControlPointAt(knot, {1, 1, 1}));
    expectSameCurve(handle, direct);
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(QxGeNurbCurve3dReplayTest, FailedEditDropsItsRecordAndReachesTheCaller)
{
  qxReplaySettings().enabled = true;
  QxGeNurbCurve3d c = openCubic();
  // Unsorted knots are found by the next insertion.
  c.setKnotAt(4, 3.0);
  EXPECT_EQ(codeOf([&] { c.insertKnot(0.5); }), eInvalidInput);
  // The next edit records normally.
  c.setKnotAt(4, 1.0);
  c.insertKnot(0.5);
  const std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(read(names[0]).find("\"output\""), std::string::npos);
  EXPECT_NE(read(names[1]).find("\"output\""), std::string::npos);
}

TEST_F(QxGeNurbCurve3dReplayTest, JoinsOfEveryJoiningCurveAreRecorded)
{
  using P = QxGePoint3d;
  expectRecordedJoin(QxGeLineSeg3d(P{0, 0, 0}, P{1, 0, 0}), QxGeLineSeg3d(P{1, 0, 0}, P{3, 0, 0}), "segments");
  const QxGePoint3d c{1, 1, 0};
  expectRecordedJoin(QxGeCircArc3d(c, {0, 0, 1}, {1, 0, 0}, 2.0, 0.0, 1.0),
                     QxGeCircArc3d(c, {0, 0, 1}, {1, 0, 0}, 2.0, 1.0, 2.5), "circular arcs");
  expectRecordedJoin(QxGeEllipArc3d(c, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0, 0.0, 1.0),
                     QxGeEllipArc3d(c, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0, 1.0, 2.0), "elliptical arcs");
  const QxGeNurbCurve3d a = openCubic();
  const QxGeNurbCurve3d b(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), pointsOf({{5, 1, 0}, {6, 2, 0}, {7, 0, 1}, {8, 1, 1}}));
  expectRecordedJoin(a, b, "NURBS curves");
}

} // namespace
