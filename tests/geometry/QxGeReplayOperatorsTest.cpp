#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeRay2d.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeReplayOpFit.h"
#include "geometry/QxGeReplayOpJoin.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeReplayOpModify.h"
#include "geometry/QxGeReplayOperators.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePageMap.h"
#include "tests/geometry/QxGeReplayTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

void expectNear(const QxGePoint3d& a, const QxGePoint3d& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

// ---------------------------------------------------------------------------
// Entity references

TEST(QxGeReplayEntityRef, WritingNothingOrReadingAnUnknownTypeIsTheWrongObjectType)
{
  QxGeReplayEntityRef ref;
  QxReplayJsonWriter json;
  json.beginObject();
  EXPECT_EQ(qxReplayErrorCode([&] { ref.write(json, "this"); }), eBadObjType);

  const QxJsonDocument document(R"({"this": {"type": "spiral"}, "number": 3})");
  QxJsonReadCursor cursor(document);
  const QxGeLineSeg3d kept{QxGePoint3d{0, 0, 0}, QxGePoint3d{1, 0, 0}};
  ref.set(QxGeReplayOperand::kCurve3d, &kept, false);
  EXPECT_EQ(qxReplayErrorCode([&] { ref.read(cursor, "this"); }), eBadObjType);
  EXPECT_EQ(qxReplayErrorCode([&] { ref.read(cursor, "number"); }), eBadObjType);
  EXPECT_EQ(ref.curve3d(), &kept);
}

TEST(QxGeReplayEntityRef, ReadsEachFamilyOwned)
{
  const QxJsonDocument document(R"({
    "a": {"type": "lineseg2d", "start": [0, 0], "end": [2, 0], "interval": {"lowerBound": 0, "upperBound": 1}},
    "b": {"type": "lineseg3d", "start": [0, 0, 0], "end": [0, 0, 2]},
    "c": {"type": "plane", "origin": [0, 0, 1], "u": [1, 0, 0], "v": [0, 1, 0],
          "dom": {"u": {"boundedBelow": false, "lowerBound": 0, "boundedAbove": false, "upperBound": 0},
                  "v": {"boundedBelow": false, "lowerBound": 0, "boundedAbove": false, "upperBound": 0}}}})");
  QxJsonReadCursor cursor(document);
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"a", QxGeReplayOperand::kCurve2d}, {"b", QxGeReplayOperand::kCurve3d},
               {"c", QxGeReplayOperand::kSurface}};
  for (const auto& c : cases) {
    QxGeReplayEntityRef ref;
    ref.read(cursor, c.name);
    EXPECT_EQ(ref.kind, c.kind) << c.name;
    EXPECT_TRUE(ref.owned);
  }
  QxGeReplayEntityRef ref;
  ref.read(cursor, "b");
  // Without "interval" a 3D segment keeps [0, 1].
  expectNear(ref.curve3d()->evalPoint(1.0), {0, 0, 2});
  ref.read(cursor, "a");
  EXPECT_EQ(ref.kind, QxGeReplayOperand::kCurve2d);
}

TEST(QxGeReplayOperators, OperatorsWithoutOutputReaderThrow)
{
  const QxJsonDocument document("{}");
  QxJsonReadCursor cursor(document);
  QxGeReplayClosestPointTo closest;
  QxGeReplayProjectPoint project;
  QxGeReplayJoinWith join;
  QxGeReplaySetFitInfo fit;
  QxGeReplayCurve2d3dModification modification;
  QxReplay::Operator* const operators[] = {&closest, &project, &join, &fit, &modification};
  for (QxReplay::Operator* op : operators) {
    try {
      op->readOutput(cursor);
      FAIL();
    } catch (const QxError& e) {
      EXPECT_TRUE(e.description().findText(u"Replay operator has not readOutput") >= 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Closest points

// Two crossing-free segments: y = 0 from x 0 to 4, and the one above it.
struct ClosestFixture : ::testing::Test {
  QxGeLineSeg3d base{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}};
  QxGeLineSeg3d above{QxGePoint3d{1, 2, 0}, QxGePoint3d{3, 5, 0}};
  QxGePoint3d point{2, 3, 1};
  QxGeTolerance tol;
};

TEST_F(ClosestFixture, RecordedQueriesReplayToTheSameOutput)
{
  const QxGeVector3d along{0, 0, 1};
  const struct {
    const char* method;
    QxGeReplayClosestPointTo* op;
  } cases[] = {
      {"closestPointToPoint", QxGeReplayClosestPointTo::create(base, point, tol, false)},
      {"getClosestPointToPoint", QxGeReplayClosestPointTo::create(base, point, tol, true)},
      {"closestPointToCurve", QxGeReplayClosestPointTo::create(base, above, tol, false)},
      {"getClosestPointToCurve", QxGeReplayClosestPointTo::create(base, above, tol, true)},
      {"projClosestPointToPoint", QxGeReplayClosestPointTo::create(base, point, along, tol, false)},
      {"getProjClosestPointToCurve", QxGeReplayClosestPointTo::create(base, above, along, tol, true)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QxGeReplayClosestPointTo> recorded(c.op);
    const std::string input = qxReplaySection(*recorded, true);
    EXPECT_TRUE(contains(input, std::string("\"method\": \"") + c.method + "\"")) << input;
    ASSERT_TRUE(recorded->run());
    // Replayed from the record: the same inputs, the same answer.
    const auto replayed = qxReplayReadBack(*recorded);
    EXPECT_EQ(qxReplaySection(*replayed, true), input);
    ASSERT_TRUE(replayed->run());
    EXPECT_EQ(qxReplaySection(*replayed, false), qxReplaySection(*recorded, false)) << c.method;
    const QxReplayVerdict verdict = replayed->validate();
    EXPECT_TRUE(verdict.ok) << c.method << ": " << qxReplayUtf8(verdict.message);
  }
}

TEST_F(ClosestFixture, OutputShapes)
{
  std::unique_ptr<QxGeReplayClosestPointTo> op(QxGeReplayClosestPointTo::create(base, above, tol, false));
  op->run();
  EXPECT_EQ(qxReplaySection(*op, false), "{\"hasPoint\": true, \"coords\": 2, \"ptOnThis\": [1, 0, 0], "
                                 "\"ptOnOther\": [1, 2, 0]}");
  op.reset(QxGeReplayClosestPointTo::create(base, point, tol, true));
  op->run();
  EXPECT_EQ(qxReplaySection(*op, false), "{\"param\": 0.5}");
  op.reset(QxGeReplayClosestPointTo::create(base, above, tol, true));
  op->run();
  EXPECT_EQ(qxReplaySection(*op, false), "{\"coords\": 1, \"thisParam\": 0.25, \"otherParam\": 0}");
}

TEST_F(ClosestFixture, LocalSearchRecordsItsStartsAndIntervals)
{
  const QxGeInterval range(0.25, 0.75);
  std::unique_ptr<QxGeReplayClosestPointTo> op(
      QxGeReplayClosestPointTo::createLocal(base, above, 0.1, 0.2, nullptr, &range, tol, true));
  const std::string input = qxReplaySection(*op, true);
  for (const char* part : {"\"thisParam\": 0.10000000000000001, \"thisIvNull\": true, \"otherParam\"",
                           "\"otherIvNull\": false, \"otherInterval\": {\"lowerBound\": 0.25"})
    EXPECT_TRUE(contains(input, part)) << input;
  EXPECT_FALSE(contains(input, "\"thisInterval\""));
}

TEST_F(ClosestFixture, ValidationCatchesWrongResults)
{
  // A point on the arc that is not the closest one.
  const QxGeCircArc3d arc(QxGePoint3d{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.0, 3.0);
  const QxGePoint3d far{0, 5, 0};
  std::unique_ptr<QxGeReplayClosestPointTo> op(QxGeReplayClosestPointTo::create(arc, far, tol, false));
  op->setPoint(QxGePoint3d{2, 0, 0});
  QxReplayVerdict verdict = op->validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(qxReplayUtf8(verdict.message), "Point distance: 5.3852 vs 3.0083 with tol=1e-10");
  op->run();
  EXPECT_TRUE(op->validate().ok);

  // A parameter beyond the end of the segment.
  op.reset(QxGeReplayClosestPointTo::create(base, point, tol, true));
  op->setParam(1.5);
  verdict = op->validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(verdict.message,
            QxString(u"The parameter of the first point is not included in the interval of the curve."));

  op.reset(QxGeReplayClosestPointTo::create(base, above, tol, true));
  op->setParams(0.25, -0.5);
  EXPECT_EQ(op->validate().message,
            QxString(u"The parameter of the second point is not included in the interval of the curve."));
}

TEST_F(ClosestFixture, UnboundedCurveIsSampledAtParameterZeroOnly)
{
  const QxGeLine3d line({-10, 0, 0}, QxGeVector3d{1, 0, 0});
  std::unique_ptr<QxGeReplayClosestPointTo> op(QxGeReplayClosestPointTo::create(line, point, tol, false));
  op->run();
  const QxReplayVerdict verdict = op->validate();
  EXPECT_TRUE(verdict.ok);
  // The minimum is taken to the line's point at 0, (-10, 0, 0).
  EXPECT_EQ(verdict.message, QxString(u"Point distance: 3.1623 vs 12.41 with tol=1e-10"));
}

TEST(QxGeReplayClosestPointTo, TwoDimensionalAndSurfaceRecords)
{
  const QxGeLineSeg2d segment{QxGePoint2d{0, 0}, QxGePoint2d{4, 0}};
  const QxGeTolerance tol;
  std::unique_ptr<QxGeReplayClosestPointTo> op(QxGeReplayClosestPointTo::create(segment, QxGePoint2d{1, 2}, tol, false));
  op->run();
  expectNear(op->ptOnThis, {1, 0, 0});
  // Validation only knows 3D curves.
  EXPECT_TRUE(op->validate().ok);
  EXPECT_EQ(op->validate().message, QxString(u"eNotInitializedYet"));
  // Projected queries do not exist in 2D.
  op->method = 4;
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);
  // Without geometry nothing runs.
  op->thisRef.set(QxGeReplayOperand::kCurve2d, nullptr, false);
  EXPECT_TRUE(op->run());
  EXPECT_FALSE(op->hasPoint);
  // Unnamed method values.
  op->method = 12;
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);

  // A second curve of the other dimension is not passed on.
  const QxGeLineSeg3d other3d{QxGePoint3d{0, 1, 0}, QxGePoint3d{1, 1, 0}};
  op.reset(QxGeReplayClosestPointTo::create(segment, segment, tol, false));
  op->other.set(QxGeReplayOperand::kCurve3d, &other3d, false);
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);

  const QxGePlane plane({0, 0, 1}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  op.reset(QxGeReplayClosestPointTo::create(plane, {2, 3, 5}, tol, true));
  op->run();
  EXPECT_EQ(op->coords, 2);
  EXPECT_EQ(qxReplaySection(*op, false), "{\"coords\": 2, \"param\": [2, 3]}");
  const auto replayed = qxReplayReadBack(*op);
  EXPECT_EQ(replayed->thisRef.kind, QxGeReplayOperand::kSurface);
  op->method = 2;
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);
}

// ---------------------------------------------------------------------------
// Bounding blocks

TEST(QxGeReplayFindBoundingBox, TwoDimensionalBoxLiesAtZ0)
{
  const QxGeLineSeg2d segment{QxGePoint2d{1, 2}, QxGePoint2d{3, 5}};
  std::unique_ptr<QxGeReplayFindBoundingBox> op(QxGeReplayFindBoundingBox::create(segment, QxGeInterval(), false));
  ASSERT_TRUE(op->run());
  QxGePoint3d low;
  QxGePoint3d high;
  op->block.getMinMaxPoints(low, high);
  EXPECT_EQ(low.z, 0.0);
  EXPECT_EQ(high.z, 0.0);
  EXPECT_NEAR(low.x, 1.0, 1e-7);
  EXPECT_NEAR(high.y, 5.0, 1e-7);
  EXPECT_TRUE(op->validate().ok);
  EXPECT_EQ(qxReplaySection(*op, true).rfind("{\"curve2d\": {\"type\": \"lineseg2d\"", 0), 0u);
}

TEST(QxGeReplayFindBoundingBox, OneSidedDomainRunsTheRangeForm)
{
  const QxGeLineSeg3d segment{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}};
  std::unique_ptr<QxGeReplayFindBoundingBox> op(
      QxGeReplayFindBoundingBox::create(segment, QxGeInterval(true, 0.5, 1e-12), false));
  const auto replayed = qxReplayReadBack(*op);
  EXPECT_EQ(replayed->kind, kCurve3d);
  EXPECT_TRUE(replayed->domain.isBoundedBelow());
  EXPECT_FALSE(replayed->domain.isBoundedAbove());
  // The segment's block over a range open above is infinite: the range
  // reached the query.
  EXPECT_EQ(qxReplayErrorCode([&] { replayed->run(); }), eInfinite);
  replayed->domain = QxGeInterval();
  EXPECT_TRUE(replayed->run());
  EXPECT_TRUE(replayed->validate().ok);
}

TEST(QxGeReplayFindBoundingBox, ValidationAndOutputRecord)
{
  const QxGeLineSeg3d segment{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 1, 0}};
  std::unique_ptr<QxGeReplayFindBoundingBox> op(QxGeReplayFindBoundingBox::create(segment, QxGeInterval(), true));
  // A block that misses the end of the segment.
  op->block.set(QxGePoint3d{0, 0, 0}, QxGePoint3d{3.9, 1, 0});
  QxReplayVerdict verdict = op->validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(verdict.message, QxString(u"Found block too small, i.e. it doesnt contain whole geometry."));

  QxGeReplayFindBoundingBox empty;
  verdict = empty.validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(verdict.message, QxString(u"Bad input geometry."));
  EXPECT_FALSE(empty.run());
  EXPECT_EQ(qxReplaySection(empty, true), "{}");

  // A parallelepiped written and read back.
  op->block.set(QxGePoint3d{1, 2, 3}, QxGeVector3d{1, 1, 0}, QxGeVector3d{0, 1, 0}, QxGeVector3d{0, 0, 2});
  const std::string output = qxReplaySection(*op, false);
  EXPECT_EQ(output, "{\"block\": {\"box\": false, \"base\": [1, 2, 3], \"side1\": [1, 1, 0], "
                    "\"side2\": [0, 1, 0], \"side3\": [0, 0, 2]}}");
  QxGeReplayFindBoundingBox read;
  const QxJsonDocument document(output);
  QxJsonReadCursor cursor(document);
  read.readOutput(cursor);
  EXPECT_FALSE(read.block.isBox());
  EXPECT_EQ(qxReplaySection(read, false), output);
}

// ---------------------------------------------------------------------------
// Parameters of points

TEST(QxGeReplayProjectPoint, ProjectionArraysOfRecordedAndReplayedQueries)
{
  const QxGeLineSeg3d segment{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}};
  const QxGePoint3d point{1, 1, 0};
  std::unique_ptr<QxGeReplayProjectPoint> op(QxGeReplayProjectPoint::create(segment, point, 1e-10, true));
  // What the recording query stores.
  op->setCurveParam(0.25);
  op->projection.push_back(point);
  EXPECT_TRUE(contains(qxReplaySection(*op, false), "\"projection\": [[1, 1, 0]]"));

  const auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_EQ(qxReplaySection(*replayed, false),
            "{\"point2d\": [0.25, 0], \"hasPoint\": false, \"coords\": 1, \"projection\": [[1, 1, 0], [1, 0, 0]]}");
  EXPECT_EQ(replayed->validate().message, QxString(u"Validation succeeded"));

  const QxGeLineSeg2d flat{QxGePoint2d{0, 0}, QxGePoint2d{4, 0}};
  op.reset(QxGeReplayProjectPoint::create(flat, QxGePoint2d{1, 1}, 1e-10, true));
  op->setCurveParam(0.25);
  EXPECT_TRUE(contains(qxReplaySection(*op, false), "\"projection\": []"));
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"point3d\": [1, 1, 0], \"type\": 0"));
}

TEST(QxGeReplayProjectPoint, ClosestPointInsteadOfParameter)
{
  const QxGePlane plane({0, 0, 1}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  const QxGeLineSeg3d segment{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}};
  const QxGePoint3d point{1, 1, 3};
  const struct {
    QxGeReplayProjectPoint* op;
    int coords;
    QxGePoint3d found;
  } cases[] = {{QxGeReplayProjectPoint::create(plane, point, 1e-10, false), 3, {1, 1, 1}},
               {QxGeReplayProjectPoint::create(segment, point, 1e-10, false), 2, {1, 0, 0}}};
  for (const auto& c : cases) {
    std::unique_ptr<QxGeReplayProjectPoint> op(c.op);
    EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"handleAnalytic\": false"));
    const auto replayed = qxReplayReadBack(*op);
    EXPECT_FALSE(replayed->handleAnalytic);
    ASSERT_TRUE(replayed->run());
    EXPECT_EQ(replayed->coords, c.coords);
    EXPECT_TRUE(replayed->hasPoint);
    expectNear(*replayed->resultPoint.get(), c.found);
    EXPECT_TRUE(contains(qxReplaySection(*replayed, false), "\"point3d\": "));
    // No parameter was computed: the record holds (0, 0).
    EXPECT_EQ(qxReplaySection(*replayed, false).rfind("{\"point2d\": [0, 0]", 0), 0u);
    EXPECT_TRUE(replayed->validate().ok);
  }
}

TEST(QxGeReplayProjectPoint, ReadingAndValidationEdges)
{
  QxGeReplayProjectPoint op;
  qxReplayReadInputText(op, R"({"point3d": [1, 2, 0], "type": 3, "tol3d": 1e-6})");
  EXPECT_TRUE(op.handleAnalytic);
  EXPECT_EQ(op.tol3d.equalPoint, 1e-6);
  EXPECT_EQ(op.tol3d.equalVector, 1e-10);
  EXPECT_EQ(op.validate().message, QxString(u"Execution failed."));
  EXPECT_EQ(qxReplayErrorCode([&] { op.run(); }), eNotInitializedYet);
  op.executed = true;
  EXPECT_EQ(op.validate().message, QxString(u"NULL point generated."));
  op.setCurveParam(0.5);
  const QxReplayVerdict verdict = op.validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(verdict.message, QxString(u"Bad input geometry."));
}

// ---------------------------------------------------------------------------
// Reading records

TEST(QxJsonReadCursor, ReaderErrors)
{
  const QxJsonDocument document(
      R"({"p": [1, 2], "t": [1, 2, 3], "n": 2.5, "s": "x", "i": {"lowerBound": 1, "boundedAbove": false, "upperBound": 0}})");
  QxJsonReadCursor json(document);
  const struct {
    std::function<void()> read;
    const char16_t* message;
  } cases[] = {
      {[&] { QxGeJson::readPoint3d(json, "p"); }, u"Vector3d: expected 3 elements, found 2"},
      {[&] { QxGeJson::readTolerance(json, "t"); }, u"Tolerance: expected 2 elements, found 3"},
      {[&] { QxGeJson::readTolerance(json, "missing"); }, u"no property named \"missing\""},
      {[&] { json.readInt("n"); }, u"expected integer, found real 2.5"},
      {[&] { json.readReal("s"); }, u"property \"s\" has type 1 instead of 2"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << qxReplayUtf8(QxString(c.message));
    } catch (const QxError& e) {
      EXPECT_GE(e.description().findText(c.message), 0) << qxReplayUtf8(e.description());
    }
  }
  const QxGeInterval interval = QxGeJson::readInterval(json, "i");
  EXPECT_TRUE(interval.isBoundedBelow());
  EXPECT_FALSE(interval.isBoundedAbove());
  EXPECT_EQ(interval.lowerBound(), 1.0);
  EXPECT_EQ(interval.tolerance(), 1e-12);
}

TEST(QxGeJson, CurvesReadBackEqual)
{
  QxGeLineSeg3d segment{QxGePoint3d{0, 0, 0}, QxGePoint3d{4, 0, 0}};
  segment.setInterval(QxGeInterval(0.25, 0.5));
  const QxGeCircArc3d arc({1, 1, 1}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.5, 2.0);
  const QxGeLine3d line({1, 2, 3}, QxGeVector3d{0, 2, 0});
  const double knotValues[] = {0, 0, 0, 2, 2, 2};
  QxGePoint3dArray points;
  points.append({0, 0, 0});
  points.append({1, 2, 0});
  points.append({3, 0, 1});
  QxGeDoubleArray weights;
  weights.append(1.0);
  weights.append(0.5);
  weights.append(1.0);
  const QxGeNurbCurve3d rational(2, QxGeKnotVector(6, knotValues, 1e-6), points, weights);
  const QxGeNurbCurve3d fitted(points, QxGeTolerance());
  const QxGeEllipArc3d ellipse({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3.0, 1.0, -0.5, 2.0);
  // Reversed arcs run by an angle offset.
  QxGeCircArc3d reversedArc = arc;
  reversedArc.reverseParam();
  QxGeEllipArc3d reversedEllipse = ellipse;
  reversedEllipse.reverseParam();
  for (const QxGeCurve3d* curve : {static_cast<const QxGeCurve3d*>(&segment), static_cast<const QxGeCurve3d*>(&arc),
                                   static_cast<const QxGeCurve3d*>(&line), static_cast<const QxGeCurve3d*>(&rational),
                                   static_cast<const QxGeCurve3d*>(&fitted), static_cast<const QxGeCurve3d*>(&ellipse),
                                   static_cast<const QxGeCurve3d*>(&reversedArc),
                                   static_cast<const QxGeCurve3d*>(&reversedEllipse)}) {
    QxReplayJsonWriter json;
    json.beginObject();
    QxGeJson::writeCurve3d(json, "c", *curve);
    json.endObject();
    const QxJsonDocument document(json.text());
    QxJsonReadCursor cursor(document);
    ASSERT_TRUE(QxGeJson::isCurve3d(cursor, "c"));
    EXPECT_FALSE(QxGeJson::isCurve2d(cursor, "c"));
    std::unique_ptr<QxGeCurve3d> read(QxGeJson::readCurve3d(cursor, "c"));
    EXPECT_EQ(read->type(), curve->type());
    QxGeInterval a;
    QxGeInterval b;
    curve->getInterval(a);
    read->getInterval(b);
    EXPECT_TRUE(a.isEqual(b)) << json.text();
    for (const double t : {0.25, 0.5, 1.5})
      expectNear(read->evalPoint(t), curve->evalPoint(t));
  }
}

TEST(QxGeJson, Curves2dReadBackEqual)
{
  QxGeLineSeg2d segment{QxGePoint2d{0, 0}, QxGePoint2d{4, 0}};
  segment.setInterval(QxGeInterval(0.25, 0.5));
  QxGeRay2d ray{QxGePoint2d{1, 1}, QxGeVector2d{0, 2}};
  ray.reverseParam();
  const QxGeCircArc2d arc({1, 1}, 2.0, 0.5, 2.0, {0, 1}, true);
  QxGeCircArc2d reversedArc = arc;
  reversedArc.reverseParam();
  const QxGeEllipArc2d ellipse({1, 0}, {0, 1}, {-1, 0}, 3.0, 1.0, -0.5, 2.0);
  const double knotValues[] = {0, 0, 0, 2, 2, 2};
  QxGePoint2dArray points;
  points.append({0, 0});
  points.append({1, 2});
  points.append({3, 0});
  QxGeDoubleArray weights;
  weights.append(1.0);
  weights.append(0.5);
  weights.append(1.0);
  const QxGeNurbCurve2d rational(2, QxGeKnotVector(6, knotValues, 1e-6), points, weights);
  const QxGeCurve2d* curves[] = {&segment, &ray, &arc, &reversedArc, &ellipse, &rational};
  for (const QxGeCurve2d* curve : curves) {
    QxReplayJsonWriter json;
    json.beginObject();
    QxGeJson::writeCurve2d(json, "c", *curve);
    json.endObject();
    const QxJsonDocument document(json.text());
    QxJsonReadCursor cursor(document);
    ASSERT_TRUE(QxGeJson::isCurve2d(cursor, "c")) << json.text();
    EXPECT_FALSE(QxGeJson::isCurve3d(cursor, "c"));
    std::unique_ptr<QxGeCurve2d> read(QxGeJson::readCurve2d(cursor, "c"));
    EXPECT_EQ(read->type(), curve->type()) << json.text();
    QxGeInterval a;
    QxGeInterval b;
    curve->getInterval(a);
    read->getInterval(b);
    EXPECT_TRUE(a.isEqual(b)) << json.text();
    for (const double t : {-1.0, 0.25, 0.5, 1.5}) {
      const QxGePoint2d p = read->evalPoint(t);
      const QxGePoint2d q = curve->evalPoint(t);
      EXPECT_NEAR(p.x, q.x, 1e-9) << json.text();
      EXPECT_NEAR(p.y, q.y, 1e-9) << json.text();
    }
  }
  // A rational 2D curve writes [x, y, w] and reads no other count.
  const QxJsonDocument document(R"({"c": {"type": "nurbcurve2d", "degree": 1, "rational": true,
      "knots": [0, 0, 1, 1], "points": [[0, 0, 1], [1, 1]]}})");
  QxJsonReadCursor cursor(document);
  try {
    delete QxGeJson::readCurve2d(cursor, "c");
    FAIL();
  } catch (const QxError& e) {
    EXPECT_GE(e.description().findText(u"Point3d: expected 3 elements, found 2"), 0);
  }
}

} // namespace

// ---------------------------------------------------------------------------
// Joins

namespace join {

using P = QxGePoint3d;

TEST(QxGeReplayJoinWith, SegmentsReplayAndValidate)
{
  QxGeLineSeg3d first{P{0, 0, 0}, P{1, 0, 0}};
  const QxGeLineSeg3d second{P{1, 0, 0}, P{3, 0, 0}};
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(first, second, QxGeTolerance()));
  // The record keeps the first curve as it was.
  first.joinWith(second);
  op->setJoined(first);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"first\": {\"type\": \"lineseg3d\", \"start\": [0, 0, 0], \"end\": [1, 0, 0]"));
  EXPECT_TRUE(op->validate().ok);

  const auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_EQ(qxReplaySection(*replayed, false), qxReplaySection(*op, false));
  EXPECT_TRUE(replayed->validate().ok);

  // A result that misses the end of the second segment.
  const QxGeLineSeg3d shorter{P{0, 0, 0}, P{2, 0, 0}};
  op->setJoined(shorter);
  const QxReplayVerdict verdict = op->validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(qxReplayUtf8(verdict.message), "10/40 points from the input objects do not lie on the resulting object.");
  // And one that reaches beyond both.
  const QxGeLineSeg3d longer{P{0, 0, 0}, P{4, 0, 0}};
  op->setJoined(longer);
  EXPECT_EQ(qxReplayUtf8(op->validate().message), "5/20 points from the resulting object do not lie on the input objects.");
  const QxGeCircArc3d arc(P{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 0.0, 1.0);
  op->setJoined(arc);
  EXPECT_EQ(qxReplayUtf8(op->validate().message), "Geometry types mismatch");
}

TEST(QxGeReplayJoinWith, ReplayUsesTheDefaultToleranceAndKnownKinds)
{
  // Apart by 0.01: joined under the recorded tolerance, not under the
  // default one the replay uses.
  const QxGeLineSeg3d first{P{0, 0, 0}, P{1, 0, 0}};
  const QxGeLineSeg3d second{P{1.01, 0, 0}, P{3, 0, 0}};
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(first, second, QxGeTolerance{0.1, 0.1}));
  ASSERT_TRUE(op->run());
  expectNear(op->joined.curve3d()->evalPoint(1.0), {1, 0, 0});
  EXPECT_FALSE(op->validate().ok);

  const QxGeCircArc3d arc(P{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 0.0, 1.0);
  op.reset(QxGeReplayJoinWith::create(first, arc, QxGeTolerance()));
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eWrongObjectType);
  const QxGeLine3d line(P{0, 0, 0}, QxGeVector3d{1, 0, 0});
  op.reset(QxGeReplayJoinWith::create(line, line, QxGeTolerance()));
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eWrongObjectType);

  QxGeReplayJoinWith empty;
  EXPECT_EQ(qxReplayErrorCode([&] { empty.run(); }), eNotInitializedYet);
  // Writing the output before a join produced anything.
  QxReplayJsonWriter json;
  json.beginObject();
  EXPECT_EQ(qxReplayErrorCode([&] { empty.writeOutput(json); }), eBadObjType);
}

TEST(QxGeReplayJoinWith, SurfaceRecordsReadTheirSides)
{
  QxGeReplayJoinWith op;
  const std::string plane = R"({"type": "plane", "origin": [0, 0, 0], "u": [1, 0, 0], "v": [0, 1, 0],
      "dom": {"u": {"lowerBound": 0, "upperBound": 1}, "v": {"lowerBound": 0, "upperBound": 1}}})";
  qxReplayReadInputText(op, "{\"first\": " + plane + ", \"second\": " + plane +
                        ", \"sidesSpecified\": true, \"firstSide\": \"kUpperU\", \"secondSide\": \"kLowerU\", "
                        "\"tolerance\": [1e-6, 1e-6]}");
  EXPECT_EQ(op.first.kind, QxGeReplayOperand::kSurface);
  EXPECT_EQ(op.firstSide, QxGeReplayJoinWith::kUpperU);
  EXPECT_EQ(op.secondSide, QxGeReplayJoinWith::kLowerU);
  EXPECT_TRUE(contains(qxReplaySection(op, true), "\"sidesSpecified\": true, \"firstSide\": \"kUpperU\""));
  // Planes are no NURBS surfaces.
  EXPECT_EQ(qxReplayErrorCode([&] { op.run(); }), eNotInitializedYet);
  // A join of a surface with itself passes on the 20 by 20 grid.
  op.joined.set(QxGeReplayOperand::kSurface, op.first.entity, false);
  EXPECT_TRUE(op.validate().ok);
}

TEST(QxGeReplayJoinWith, TwoDimensionalNurbsCurvesJoin)
{
  const double knotValues[] = {0, 0, 1, 1};
  QxGePoint2dArray left;
  left.append({0, 0});
  left.append({1, 1});
  QxGePoint2dArray right;
  right.append({1, 1});
  right.append({3, 0});
  const QxGeNurbCurve2d first(1, QxGeKnotVector(4, knotValues, 1e-9), left);
  const QxGeNurbCurve2d second(1, QxGeKnotVector(4, knotValues, 1e-9), right);
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(first, second, QxGeTolerance()));
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "{\"first\": {\"type\": \"nurbcurve2d\""));
  const auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  ASSERT_EQ(replayed->joined.kind, QxGeReplayOperand::kCurve2d);
  EXPECT_EQ(replayed->joined.curve2d()->type(), kNurbCurve2d);
  const QxReplayVerdict verdict = replayed->validate();
  EXPECT_TRUE(verdict.ok) << qxReplayUtf8(verdict.message);

  // Both must be 2D NURBS curves.
  const QxGeLineSeg2d segment{QxGePoint2d{1, 1}, QxGePoint2d{3, 0}};
  op.reset(QxGeReplayJoinWith::create(first, segment, QxGeTolerance()));
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);
}

} // namespace join

// ---------------------------------------------------------------------------
// NURBS curve edits

namespace modify {

QxGeNurbCurve3d quadratic()
{
  const double knotValues[] = {0, 0, 0, 1, 1, 1};
  QxGePoint3dArray points;
  points.append({0, 0, 0});
  points.append({1, 2, 0});
  points.append({2, 0, 0});
  return QxGeNurbCurve3d(2, QxGeKnotVector(6, knotValues, 1e-9), points);
}

using Op = QxGeReplayCurve2d3dModification;

TEST(QxGeReplayCurve2d3dModification, EditsReplayOnACopy)
{
  const QxGeNurbCurve3d curve = quadratic();
  const struct {
    const char* operation;
    std::function<void(Op&)> arguments;
    std::function<void(QxGeNurbCurve3d&)> edit;
    const char* inputKeys;
  } cases[] = {
      {"makeRational", [](Op& op) { op.weightOrStart = 2.0; }, [](QxGeNurbCurve3d& c) { c.makeRational(2.0); },
       "\"operationName\": \"makeRational\", \"weight\": 2"},
      {"insertKnot", [](Op& op) { op.knotOrEnd = 0.5; }, [](QxGeNurbCurve3d& c) { c.insertKnot(0.5); },
       "\"knot\": 0.5"},
      {"elevateDegree", [](Op& op) { op.countOrIndex = 1; }, [](QxGeNurbCurve3d& c) { c.elevateDegree(1); },
       "\"plusDegree\": 1"},
      {"hardTrimByParams",
       [](Op& op) {
         op.weightOrStart = 0.25;
         op.knotOrEnd = 0.75;
       },
       [](QxGeNurbCurve3d& c) { c.hardTrimByParams(0.25, 0.75); }, "\"newStartParam\": 0.25, \"newEndParam\": 0.75"},
      {"set",
       [](Op& op) {
         op.degree = 1;
         const double k[] = {0, 0, 1, 1};
         op.knots = QxGeKnotVector(4, k, 1e-9);
         op.controlPoints3d = {{0, 0, 0}, {5, 5, 5}};
       },
       [](QxGeNurbCurve3d& c) {
         const double k[] = {0, 0, 1, 1};
         QxGePoint3dArray points;
         points.append({0, 0, 0});
         points.append({5, 5, 5});
         c.set(1, QxGeKnotVector(4, k, 1e-9), points, QxGeDoubleArray());
       },
       "\"knot\": {\"array\": [0, 0, 1, 1]}, \"control_points\": [[0, 0, 0], [5, 5, 5]], \"weights\": [], "
       "\"isPeriodic\": false"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Op> op(Op::create(curve, c.operation));
    c.arguments(*op);
    QxGeNurbCurve3d edited(curve);
    c.edit(edited);
    op->setResultObject(edited);
    EXPECT_TRUE(contains(qxReplaySection(*op, true), c.inputKeys)) << qxReplaySection(*op, true);
    const auto replayed = qxReplayReadBack(*op);
    ASSERT_TRUE(replayed->run());
    EXPECT_EQ(qxReplaySection(*replayed, false), qxReplaySection(*op, false)) << c.operation;
    EXPECT_TRUE(replayed->validate().ok);
  }
}

TEST(QxGeReplayCurve2d3dModification, QueriesAndUnknownNames)
{
  const QxGeNurbCurve3d curve = quadratic();
  std::unique_ptr<Op> op(Op::create(curve, "evalMode"));
  ASSERT_TRUE(op->run());
  EXPECT_EQ(qxReplaySection(*op, false), "{\"type\": \"curve3d\", \"operationName\": \"evalMode\", \"result\": false}");
  EXPECT_EQ(op->resultObject.kind, QxGeReplayOperand::kNone);

  // A query of 2D curves only: no output object for a 3D curve.
  op.reset(Op::create(curve, "intersectWith"));
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"line2d\": {\"type\": \"line2d\""));
  const auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_EQ(replayed->resultObject.kind, QxGeReplayOperand::kNone);
  EXPECT_TRUE(contains(qxReplaySection(*replayed, false), "\"points\": [], \"an_array_of_parameter\": []"));

  op.reset(Op::create(curve, "twist"));
  EXPECT_TRUE(op->run());
  EXPECT_EQ(qxReplaySection(*op, false), "{\"type\": \"curve3d\", \"operationName\": \"twist\"}");

  Op empty;
  EXPECT_EQ(qxReplayErrorCode([&] { empty.run(); }), eNotInitializedYet);
  op.reset(Op::create(curve, "joinWith"));
  EXPECT_EQ(qxReplayErrorCode([&] { qxReplaySection(*op, true); }), eBadObjType);
  EXPECT_EQ(qxReplayErrorCode([&] { op->run(); }), eNotInitializedYet);
}

// A 2D record runs the edits of the 2D NURBS curve on a copy; names without
// a 2D edit apply nothing.
TEST(QxGeReplayCurve2d3dModification, TwoDimensionalRecords)
{
  const double knotValues[] = {0, 0, 0, 1, 1, 1};
  QxGePoint2dArray points;
  points.append({0, 0});
  points.append({1, 2});
  points.append({2, 0});
  const QxGeNurbCurve2d curve(2, QxGeKnotVector(6, knotValues, 1e-9), points);

  std::unique_ptr<Op> op(Op::create(curve, "addControlPointAt"));
  op->knotOrEnd = 0.5;
  op->point2d = {1, 3};
  op->weightOrStart = 1.0;
  QxGeNurbCurve2d edited(curve);
  op->result = edited.addControlPointAt(0.5, {1, 3});
  op->setResultObject(edited);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"type\": \"curve2d\", \"operationName\": \"addControlPointAt\", "
                                                   "\"knot\": 0.5, \"point2d\": [1, 3], \"weight\": 1"));
  auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_TRUE(replayed->result);
  EXPECT_EQ(qxReplaySection(*replayed, false), qxReplaySection(*op, false));
  EXPECT_TRUE(contains(qxReplaySection(*op, false), "{\"type\": \"curve2d\", \"operationName\": \"addControlPointAt\", "
                                                    "\"object\": {\"type\": \"nurbcurve2d\""));
  EXPECT_EQ(static_cast<const QxGeNurbCurve2d*>(replayed->resultObject.curve2d())->numControlPoints(), 4);
  EXPECT_EQ(curve.numControlPoints(), 3);

  op.reset(Op::create(curve, "addKnot"));
  op->knotOrEnd = 0.25;
  replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_EQ(static_cast<const QxGeNurbCurve2d*>(replayed->resultObject.curve2d())->numKnots(), 7);

  // A 2D join record joins the curve recorded with it.
  QxGePoint2dArray more;
  more.append({2, 0});
  more.append({4, 1});
  const double lineKnots[] = {0, 0, 1, 1};
  const QxGeNurbCurve2d next(1, QxGeKnotVector(4, lineKnots, 1e-9), more);
  op.reset(Op::create(curve, "joinWith"));
  op->objectInput.set(QxGeReplayOperand::kCurve2d, &next, false);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"objectInput\": {\"type\": \"nurbcurve2d\""));
  replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  const auto* joined = static_cast<const QxGeNurbCurve2d*>(replayed->resultObject.curve2d());
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->startPoint(), (QxGePoint2d{0, 0}));
  EXPECT_NEAR(joined->endPoint().x, 4.0, 1e-12);
  EXPECT_NEAR(joined->endPoint().y, 1.0, 1e-12);

  // No 2D edit of that name: no output object.
  op.reset(Op::create(curve, "makeRational"));
  ASSERT_TRUE(op->run());
  EXPECT_EQ(op->resultObject.kind, QxGeReplayOperand::kNone);
}

} // namespace modify

// ---------------------------------------------------------------------------
// Fit-data edits

namespace fit {

QxGeNurbCurve3d fitted()
{
  QxGePoint3dArray points;
  points.append({0, 0, 0});
  points.append({1, 1, 0});
  points.append({2, 0, 0});
  points.append({3, 1, 0});
  return QxGeNurbCurve3d(points, QxGeTolerance());
}

using Op = QxGeReplaySetFitInfo;

TEST(QxGeReplaySetFitInfo, RecordsTheKeysOfEachEdit)
{
  const QxGeNurbCurve3d curve = fitted();
  const struct {
    const char* operation;
    std::function<void(Op&)> arguments;
    const char* inputKeys;
    const char* outputStart;
  } cases[] = {
      {"setFitPointAt",
       [](Op& op) {
         op.index = 1;
         op.point3d = {1, 2, 0};
       },
       "\"operationName\": \"setFitPointAt\", \"index\": 1, \"point3d\": [1, 2, 0]",
       "{\"operationName\": \"setFitPointAt\", \"type\": \"curve3d\", \"result\": true, \"object\": "},
      {"setFitData1", [](Op& op) { op.points3d = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}}; },
       "\"tolerance\": [1e-10, 1e-10], \"startTangent\": [0, 0, 0], \"endTangent\": [0, 0, 0], \"points\": ",
       "{\"operationName\": \"setFitData1\", \"type\": \"curve3d\", \"object\": "},
      {"setFitData4",
       [](Op& op) {
         op.degree = 3;
         op.points3d = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 3, 0}};
       },
       "\"tolerance\": [1e-10, 1e-10], \"degree\": 3, \"points\": ", "{\"operationName\": \"setFitData4\""},
      {"buildFitData", [](Op& op) { op.knotParam = QxGe::kUniform; }, "\"FitKnotParameterization\": \"uniform\"",
       "{\"operationName\": \"buildFitData\", \"type\": \"curve3d\", \"result\": "},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Op> op(Op::create(curve, c.operation));
    c.arguments(*op);
    const std::string input = qxReplaySection(*op, true);
    EXPECT_TRUE(contains(input, c.inputKeys)) << input;
    const auto replayed = qxReplayReadBack(*op);
    // The keys of the edit read back as written.
    const auto edit = [](const std::string& text) { return text.substr(text.find("\"type\": \"curve3d\"")); };
    EXPECT_EQ(edit(qxReplaySection(*replayed, true)), edit(input));
    ASSERT_TRUE(replayed->run());
    EXPECT_EQ(qxReplaySection(*replayed, false).rfind(c.outputStart, 0), 0u) << qxReplaySection(*replayed, false);
    EXPECT_TRUE(replayed->validate().ok);
  }
  // setFitData4 carries no tangents; setFitData3 its knots and periodic flag.
  std::unique_ptr<Op> op(Op::create(curve, "setFitData4"));
  EXPECT_FALSE(contains(qxReplaySection(*op, true), "Tangent"));
  op.reset(Op::create(curve, "setFitData3"));
  const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
  op->knots = QxGeKnotVector(8, k, 1e-9);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"vector\": {\"array\": [0, 0, 0, 0, 1, 1, 1, 1]}, \"isPeriodic\": false"));
  op->knots.setTolerance(1e-6);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "1, 1], \"tolerance\": 9.9999999999999995e-07}"));
  EXPECT_DOUBLE_EQ(qxReplayReadBack(*op)->knots.tolerance(), 1e-6);
}

TEST(QxGeReplaySetFitInfo, TwoDimensionalRecords)
{
  const double knotValues[] = {0, 0, 1, 1};
  QxGePoint2dArray points;
  points.append({0, 0});
  points.append({2, 0});
  const QxGeNurbCurve2d curve(1, QxGeKnotVector(4, knotValues, 1e-9), points);
  // A 2D curve has no edit of the tangents' defined flags: an unchanged
  // copy and the result false.
  std::unique_ptr<Op> op(Op::create(curve, "setFitTangents2"));
  op->startTangent2d = {1, 0};
  op->startTangentDefined = true;
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"startTangent\": [1, 0], \"endTangent\": [0, 0], "
                                                   "\"startTangentDefined\": true"));
  auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_FALSE(replayed->result);
  ASSERT_EQ(replayed->object.kind, QxGeReplayOperand::kCurve2d);
  EXPECT_TRUE(replayed->object.curve2d()->isEqualTo(curve));
  EXPECT_TRUE(contains(qxReplaySection(*replayed, false), "\"type\": \"curve2d\", \"result\": false, \"object\": {"));

  op.reset(Op::create(curve, "addFitPointAt"));
  op->index = 0;
  op->point2d = {1, 1};
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"index\": 0, \"point2d\": [1, 1]"));
  replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  QxGeNurbCurve2d edited(curve);
  EXPECT_EQ(replayed->result, edited.addFitPointAt(0, {1, 1}));
}

TEST(QxGeReplaySetFitInfo, EditsApplyToACopyAndFailuresStay)
{
  const QxGeNurbCurve3d curve = fitted();
  std::unique_ptr<Op> op(Op::create(curve, "setFitPointAt"));
  op->index = 1;
  op->point3d = {1, 5, 0};
  ASSERT_TRUE(op->run());
  EXPECT_TRUE(op->result);
  QxGePoint3d moved;
  static_cast<const QxGeNurbCurve3d*>(op->object.curve3d())->getFitPointAt(1, moved);
  expectNear(moved, {1, 5, 0});
  QxGePoint3d kept;
  curve.getFitPointAt(1, kept);
  expectNear(kept, {1, 1, 0});

  // An index past the fit points fails and says so.
  op->index = 9;
  ASSERT_TRUE(op->run());
  EXPECT_FALSE(op->result);

  Op empty;
  EXPECT_EQ(qxReplayErrorCode([&] { empty.run(); }), eNotInitializedYet);
  QxReplayJsonWriter json;
  json.beginObject();
  EXPECT_EQ(qxReplayErrorCode([&] { empty.writeOutput(json); }), eOk);
  op.reset(Op::create(curve, "setFitData1"));
  EXPECT_EQ(qxReplayErrorCode([&] { qxReplaySection(*op, false); }), eBadObjType);
}

} // namespace fit
