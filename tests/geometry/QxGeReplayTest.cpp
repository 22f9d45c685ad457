#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeReplay.h"
#include "geometry/QxGeReplayOperators.h"

#include "QxGeTestCurves.h"
#include "tests/geometry/QxGeReplayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using T = QxGeTestCurveImpl;

class QxGeReplayTest : public QxGeReplayFolderTest {};

QxGeCurve3d parabola()
{
  return QxGeCurve3d(new T(T::kParabola, QxGeInterval(-2.0, 2.0)));
}

TEST_F(QxGeReplayTest, OffByDefault)
{
  EXPECT_FALSE(qxReplayIsEnabled(u"closestpoint"));
  const QxGeCurve3d curve = parabola();
  curve.closestPointTo(QxGePoint3d{0, -1, 0});
  curve.paramOf({1, 1, 0});
  EXPECT_TRUE(files().empty());
}

TEST_F(QxGeReplayTest, NameListsAndNesting)
{
  QxReplaySettings& s = qxReplaySettings();
  s.enabled = true;
  EXPECT_TRUE(qxReplayIsEnabled(u"closestpoint"));
  s.whiteList = {QxString(u"CLOSEST"), QxString(u"ProjectPoint.nurbs")};
  EXPECT_TRUE(qxReplayIsEnabled(u"closestpoint"));
  EXPECT_FALSE(qxReplayIsEnabled(u"Findboundingbox"));
  EXPECT_FALSE(qxReplayIsEnabled(u"ProjectPoint"));
  EXPECT_TRUE(qxReplayIsEnabled(u"ProjectPoint", u"nurbssurfaceprec"));
  s.blackList = {QxString(u"closestp")};
  EXPECT_FALSE(qxReplayIsEnabled(u"closestpoint"));
  s.whiteList.clear();
  s.blackList.clear();

  // Inside a recorded operation nothing more is recorded at the default
  // nesting limit.
  const QxGeCurve3d curve = parabola();
  {
    const QxGePoint3d origin;
    QxReplayScope outer(QxGeReplayProjectPoint::create(curve, origin, 1e-10, true));
    EXPECT_FALSE(qxReplayIsEnabled(u"closestpoint"));
    s.nestingLimit = 2;
    EXPECT_TRUE(qxReplayIsEnabled(u"closestpoint"));
  }
  // Dropped without its end: off the stack all the same.
  s.nestingLimit = 1;
  EXPECT_TRUE(qxReplayIsEnabled(u"closestpoint"));
}

TEST_F(QxGeReplayTest, RecordedQueriesKeepTheirResults)
{
  const QxGeCurve3d curve = parabola();
  const QxGePoint3d plain = curve.closestPointTo(QxGePoint3d{0, -1, 0});
  const double plainParam = curve.paramOf({1, 1, 0});
  qxReplaySettings().enabled = true;
  EXPECT_EQ(curve.closestPointTo(QxGePoint3d{0, -1, 0}), plain);
  EXPECT_EQ(curve.paramOf({1, 1, 0}), plainParam);
  QxGeBoundBlock3d block;
  curve.getExtentsBlock(block);

  std::vector<std::string> names = files();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  const struct {
    const char* suffix;
    std::vector<const char*> parts;
  } expected[] = {
      {"_closestpoint.replay",
       {"\"verdict\": \"notinitialized\"", "\"method\": \"closestPointToPoint\"", "\"point\": [0, -1",
        "\"output\": {\"hasPoint\": true, \"coords\": 1, \"ptOnThis\": "}},
      {"_ProjectPoint.replay", {"\"point2d\": [1, 0]", "\"coords\": 1", "\"projection\": [[1, 1, 0]]"}},
      // A curve kind without a JSON form is written by its type alone.
      {"_Findboundingbox.replay", {"\"curve3d\": {\"type\": \"?unknown?\"}", "\"block\": {\"min\": "}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& name = names[i];
    ASSERT_NE(name.find(expected[i].suffix), std::string::npos) << name;
    EXPECT_EQ(name.size(), 5 + std::string(expected[i].suffix).size());
    const std::string text = read(name);
    EXPECT_EQ(text.rfind("{\"operator\": ", 0), 0u) << text;
    for (const char* part : expected[i].parts)
      EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
}

TEST_F(QxGeReplayTest, ValidationAndSuffix)
{
  QxReplaySettings& s = qxReplaySettings();
  s.enabled = true;
  s.validate = true;
  qxReplaySetRecordSuffix(u"_x");
  parabola().closestPointTo(QxGePoint3d{0, 5, 0});
  const std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0].find("_closestpoint_x.replay"), std::string::npos);
  EXPECT_NE(read(names[0]).find("\"verdict\": \"success\""), std::string::npos);
}

// A curve whose search fails.
struct Failing : T {
  Failing() : T(T::kParabola, QxGeInterval(0.0, 1.0)) {}
  QxGeEntity3dImpl* copy() const override { return new Failing(*this); }
  QxGePoint3d closestPointTo(const QxGeCurve3d&, const QxGePoint3d&, const QxGeTolerance&) const override
  {
    throw QxError(eGeneralModelingFailure);
  }
  using T::closestPointTo;
};

TEST_F(QxGeReplayTest, FailingOperationDropsItsRecorder)
{
  qxReplaySettings().enabled = true;
  const QxGeCurve3d curve(new Failing());
  try {
    curve.closestPointTo(QxGePoint3d{0, 0, 0});
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eGeneralModelingFailure);
  }
  // Only the input was written; the stack is empty again.
  const std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(read(names[0]).find("\"output\""), std::string::npos);
  EXPECT_TRUE(qxReplayIsEnabled(u"closestpoint"));
}

// Counts the implementations destroyed.
struct Counting : T {
  Counting() : T(T::kParabola, QxGeInterval(0.0, 1.0)) {}
  void destroy() override
  {
    ++destroyed;
    delete this;
  }
  static inline int destroyed = 0;
};

TEST_F(QxGeReplayTest, OperandsOwnOnlyWhenTold)
{
  Counting::destroyed = 0;
  const QxGeCurve3d curve(new Counting());
  {
    QxGeReplayOperand borrowed;
    borrowed.set(QxGeReplayOperand::kCurve3d, &curve, false);
  }
  EXPECT_EQ(Counting::destroyed, 0);
  EXPECT_EQ(curve.evalPoint(1.0), (QxGePoint3d{1, 1, 0}));
  {
    QxGeReplayOperand owned;
    owned.set(QxGeReplayOperand::kCurve3d, new QxGeCurve3d(new Counting()), true);
    // Storing null clears first and leaves kind 0.
    owned.set(QxGeReplayOperand::kCurve3d, nullptr, false);
    EXPECT_EQ(Counting::destroyed, 1);
    EXPECT_EQ(owned.kind, QxGeReplayOperand::kNone);
  }
  EXPECT_EQ(Counting::destroyed, 1);
}

TEST(QxReplayJsonWriter, NestingAndEscapes)
{
  QxReplayJsonWriter json;
  json.beginObject();
  json.writeString("s", QxString(u"a\"b\\c\n"));
  json.beginArray("list");
  json.writeInt(nullptr, 1);
  json.writeReal(nullptr, 0.1);
  json.writeBool(nullptr, false);
  json.endArray();
  json.writeInterval("i", QxGeInterval(true, 2.0, 1e-12));
  json.endObject();
  EXPECT_EQ(json.text(), "{\"s\": \"a\\\"b\\\\c\\n\", \"list\": [1, 0.10000000000000001, false], "
                         "\"i\": {\"lowerBound\": 2, \"boundedAbove\": false, \"upperBound\": 2}}");
}

} // namespace

namespace {

// A conversion to NURBS form is recorded with its source, the point
// tolerance twice, the flag, the range when one is given, and the new curve;
// the base projection records the conversion it goes through.
TEST_F(QxGeReplayTest, ConversionToNurbsIsRecorded)
{
  const QxGeCurve3d curve = parabola();
  qxReplaySettings().enabled = true;
  std::unique_ptr<QxGeNurbCurve3d> whole(qxGeConvertCurveToNurbs(curve, QxGeTolerance{0.5, 0.25}, true));
  std::unique_ptr<QxGeNurbCurve3d> part(qxGeCurveToNurbsOnInterval(curve, QxGeInterval(0.0, 1.0), qxGeDefaultTol, false));
  std::unique_ptr<QxGeEntity3d> shadow(curve.projectOrtho(qxGeXYPlane));
  std::vector<std::string> names = files();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  const std::string first = read(names[0]), second = read(names[1]);
  EXPECT_NE(names[0].find("Converttonurbs"), std::string::npos) << names[0];
  EXPECT_NE(names[2].find("Converttonurbs"), std::string::npos) << names[2];
  for (const char* part : {"\"tolerance\": [0.25, 0.25]", "\"sameParametrization\": true", "\"nurbcurve3d\": {"})
    EXPECT_NE(first.find(part), std::string::npos) << part << " in " << first;
  EXPECT_EQ(first.find("\"interval\""), std::string::npos);
  for (const char* part : {"\"interval\": {", "\"upperBound\": 1"})
    EXPECT_NE(second.find(part), std::string::npos) << part << " in " << second;
  EXPECT_EQ(second.find("\"sameParametrization\""), std::string::npos);
}

} // namespace

namespace {

// The edits of a 2D NURBS curve are recorded with the curve before the
// edit and the curve after it, and change the curve as without recording.
TEST_F(QxGeReplayTest, TwoDimensionalNurbsEditsAreRecorded)
{
  const double knotValues[] = {0, 0, 0, 1, 1, 1};
  QxGePoint2dArray points;
  points.append({0, 0});
  points.append({1, 2});
  points.append({2, 0});
  const QxGeNurbCurve2d original(2, QxGeKnotVector(6, knotValues, 1e-9), points);
  QxGeNurbCurve2d plain = original;
  const bool plainAdded = plain.addControlPointAt(0.5, {1, 3});
  plain.addKnot(0.25);
  const bool plainFit = plain.addFitPointAt(0, {5, 5});

  qxReplaySettings().enabled = true;
  QxGeNurbCurve2d curve = original;
  EXPECT_EQ(curve.addControlPointAt(0.5, {1, 3}), plainAdded);
  curve.addKnot(0.25);
  EXPECT_EQ(curve.addFitPointAt(0, {5, 5}), plainFit);
  EXPECT_TRUE(curve.isEqualTo(plain));
  const std::vector<std::string> names = files();
  ASSERT_EQ(names.size(), 3u);
  const struct {
    const char* name;
    std::vector<const char*> parts;
  } expected[] = {
      {"_curve2d3dmodification",
       {"\"type\": \"curve2d\", \"operationName\": \"addControlPointAt\", \"knot\": 0.5, \"point2d\": [1, 3]",
        "\"result\": true", "\"output\": {\"type\": \"curve2d\", \"operationName\": \"addControlPointAt\", "
                            "\"object\": {\"type\": \"nurbcurve2d\""}},
      {"_curve2d3dmodification", {"\"operationName\": \"addKnot\", \"knot\": 0.25"}},
      {"_setfitinfo", {"\"geometry_input\": {\"type\": \"nurbcurve2d\"", "\"index\": 0, \"point2d\": [5, 5]"}},
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(names[i].find(expected[i].name), std::string::npos) << names[i];
    const std::string record = read(names[i]);
    for (const char* part : expected[i].parts)
      EXPECT_NE(record.find(part), std::string::npos) << part << " in " << record;
  }
}

} // namespace
