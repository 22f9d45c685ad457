#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCone.h"
#include "geometry/QxGeCylinder.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeReplayOpConvert.h"
#include "geometry/QxGeReplayOpJoin.h"
#include "tests/geometry/QxGeReplayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

// The verdict of comparing the output `op` writes now with `reference`.
QxReplayVerdict compareWith(const QxReplay::Operator& op, const std::string& reference)
{
  const QxJsonDocument document(reference);
  return op.compareOutput(document.root());
}

// A biquadratic patch over [0, 1] x [v0, v0 + 1] whose net point (i, j)
// lies at x = i, y = j + 2 v0 on the height i y / 4 + shift y, so that
// patches of successive v0 (and the same shift) meet; with `weight` other
// than 1 the middle point is weighted.
QxGeNurbSurface patch(double v0, double shift, double weight = 1.0)
{
  QxGePoint3dArray net;
  QxGeDoubleArray weights;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double y = j + 2 * v0;
      net.append({double(i), y, i * y * 0.25 + shift * y});
      weights.append(i == 1 && j == 1 ? weight : 1.0);
    }
  const double ku[] = {0, 0, 0, 1, 1, 1};
  const double kv[] = {v0, v0, v0, v0 + 1, v0 + 1, v0 + 1};
  const int props = weight != 1.0 ? 1 | 8 : 1;
  return QxGeNurbSurface(2, 2, props, props, 3, 3, net, weight != 1.0 ? weights : QxGeDoubleArray(),
                         QxGeKnotVector(6, ku, 1e-9), QxGeKnotVector(6, kv, 1e-9));
}

// ---------------------------------------------------------------------------
// Comparing output sections

TEST(QxReplayOperatorCompareOutput, ReportsEachDifferenceWithItsPath)
{
  const struct {
    const char* first;
    const char* second;
    const char* report;
  } cases[] = {
      {R"({"a": [1, {"b": true}], "s": "x"})", R"({"a": [1, {"b": true}], "s": "x"})", ""},
      // Within 1e-10, scaled by the larger magnitude above 1.
      {R"({"a": 1})", R"({"a": 1.00000000005})", ""},
      {R"({"a": 1e6})", R"({"a": 1000000.00005})", ""},
      {R"({"a": 1e6})", R"({"a": 1000000.001})",
       "/a: different value [1000000 != 1000000.001 (diff = 0.001 < 0.0001)].\n"},
      {R"({"a": 1})", R"({"b": 1})", ": different property names \"a\" != \"b\".\n"},
      {R"({"a": 1})", R"({"a": "1"})", "/a: different property types 2 != 1.\n"},
      {R"({"a": {"b": true}})", R"({"a": {"b": false}})", "/a/b: different value [true != false].\n"},
      {R"({"a": ["x", "y"]})", R"({"a": ["x", "z"]})", "/a/1: different value [y != z].\n"},
      {R"({"a": [1, 2]})", R"({"a": [1]})", "/a: old result contains more data.\n"},
      {R"({"a": 1})", R"({"a": 1, "b": 2})", ": new result contains more data.\n"},
  };
  const QxGeReplayConvertToNurbs op;
  for (const auto& c : cases) {
    const QxJsonDocument first(c.first);
    const QxJsonDocument second(c.second);
    const QxReplayVerdict verdict = op.compareOutput(first.root(), second.root());
    EXPECT_EQ(verdict.ok, *c.report == 0) << c.first << " vs " << c.second;
    EXPECT_EQ(qxReplayUtf8(verdict.message), c.report) << c.first << " vs " << c.second;
  }
}

// ---------------------------------------------------------------------------
// Conversions to NURBS form

struct ConvertFixture : ::testing::Test {
  // A quarter circle of radius 2 about the origin, from angle 0; the
  // tolerance's point value is 1e-3.
  QxGeCircArc3d arc{QxGePoint3d{0, 0, 0}, QxGeVector3d{0, 0, 1}, QxGeVector3d{1, 0, 0}, 2.0, 0.0, M_PI / 2};
  QxGeInterval half{0.0, M_PI / 4};
  QxGeTolerance tol{1e-6, 1e-3};
};

TEST_F(ConvertFixture, CurveConversionIsRecordedReplayedAndValidated)
{
  std::unique_ptr<QxGeNurbCurve3d> result(QxGeNurbCurve3d::convertFrom(arc, half, tol, false));
  std::unique_ptr<QxGeReplayConvertToNurbs> op(QxGeReplayConvertToNurbs::create(arc, &half, tol, false));
  op->setOutput(result.get());
  const std::string input = qxReplaySection(*op, true);
  EXPECT_TRUE(contains(input, "{\"curve3d\": {\"type\": \"circarc3d\"")) << input;
  EXPECT_TRUE(contains(input, "\"interval\": {\"lowerBound\": 0, \"upperBound\": 0.78539816339744828}, "
                              "\"tolerance\": [0.001, 0.001]}"))
      << input;
  EXPECT_TRUE(contains(qxReplaySection(*op, false), "{\"nurbcurve3d\": {\"type\": \"nurbcurve3d\""));
  EXPECT_TRUE(op->validate().ok);

  // Read back, run again: the same output, and it validates.
  const auto replayed = qxReplayReadBack(*op);
  EXPECT_EQ(replayed->kind, kCurve3d);
  EXPECT_TRUE(replayed->hasDomain);
  ASSERT_TRUE(replayed->run());
  EXPECT_TRUE(replayed->nurbCurve3d.owned());
  const QxReplayVerdict same = compareWith(*replayed, qxReplaySection(*op, false));
  EXPECT_TRUE(same.ok) << qxReplayUtf8(same.message);
  EXPECT_TRUE(replayed->validate().ok);

  // The whole arc's NURBS form does not coincide with the input restricted
  // to the recorded interval.
  std::unique_ptr<QxGeNurbCurve3d> whole(QxGeNurbCurve3d::convertFrom(arc, tol, false));
  op->setOutput(whole.get());
  const QxReplayVerdict verdict = op->validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(qxReplayUtf8(verdict.message), "Resulting geometry doesnt coincide with input one");
  // ... and differs from the recorded output.
  EXPECT_FALSE(compareWith(*op, qxReplaySection(*replayed, false)).ok);
}

TEST_F(ConvertFixture, TwoDimensionalCurveConvertsInItsPlane)
{
  const QxGeCircArc2d flat({1, 1}, 2.0, 0.0, M_PI, {1, 0}, false);
  std::unique_ptr<QxGeReplayConvertToNurbs> op(QxGeReplayConvertToNurbs::create(flat, &half, tol, false));
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "{\"curve2d\": {\"type\": \"circarc2d\""));
  const auto replayed = qxReplayReadBack(*op);
  EXPECT_EQ(replayed->kind, kCurve2d);
  ASSERT_TRUE(replayed->run());
  ASSERT_NE(replayed->nurbCurve2d.get(), nullptr);
  EXPECT_EQ(replayed->nurbCurve2d.get()->type(), kNurbCurve2d);
  EXPECT_TRUE(contains(qxReplaySection(*replayed, false), "{\"nurbcurve2d\": {\"type\": \"nurbcurve2d\""));
  const QxReplayVerdict verdict = replayed->validate();
  EXPECT_TRUE(verdict.ok) << qxReplayUtf8(verdict.message);
  // Its end is the arc's point at the end of the range.
  QxGeInterval range;
  replayed->nurbCurve2d.get()->getInterval(range);
  const QxGePoint2d end = replayed->nurbCurve2d.get()->evalPoint(range.upperBound());
  EXPECT_NEAR(end.x, 1 + 2 * std::cos(M_PI / 4), 1e-9);
  EXPECT_NEAR(end.y, 1 + 2 * std::sin(M_PI / 4), 1e-9);
}

TEST_F(ConvertFixture, FlagsDomainsAndKinds)
{
  // Without a range: no "interval"; the flag only when set.
  std::unique_ptr<QxGeReplayConvertToNurbs> op(QxGeReplayConvertToNurbs::create(arc, nullptr, tol, true));
  EXPECT_FALSE(op->hasDomain);
  const std::string input = qxReplaySection(*op, true);
  EXPECT_FALSE(contains(input, "\"interval\""));
  EXPECT_TRUE(contains(input, "\"sameParametrization\": true"));
  op.reset(QxGeReplayConvertToNurbs::create(arc, nullptr, tol, false));
  EXPECT_FALSE(contains(qxReplaySection(*op, true), "sameParametrization"));
  // Nothing converted writes an empty output.
  EXPECT_EQ(qxReplaySection(*op, false), "{}");

  // Nothing to convert: run does not run and validation fails.
  QxGeReplayConvertToNurbs empty;
  EXPECT_FALSE(empty.run());
  EXPECT_EQ(qxReplayUtf8(empty.validate().message), "Resulting geometry doesnt coincide with input one");
}

TEST_F(ConvertFixture, ReadOutputRestoresTheKindOfItsKey)
{
  std::unique_ptr<QxGeNurbCurve3d> result(QxGeNurbCurve3d::convertFrom(arc, tol, false));
  std::unique_ptr<QxGeReplayConvertToNurbs> op(QxGeReplayConvertToNurbs::create(arc, nullptr, tol, false));
  op->setOutput(result.get());
  const QxJsonDocument output(qxReplaySection(*op, false));
  QxJsonReadCursor cursor(output);
  QxGeReplayConvertToNurbs read;
  read.readOutput(cursor);
  EXPECT_EQ(read.kind, kCurve3d);
  ASSERT_NE(read.nurbCurve3d.get(), nullptr);
  EXPECT_TRUE(read.nurbCurve3d.owned());
  EXPECT_TRUE(read.nurbCurve3d.get()->isEqualTo(*result));

  const QxJsonDocument surfaceOutput(R"({"nurbsurface": {"type": "plane", "origin": [0, 0, 0], "u": [1, 0, 0],
      "v": [0, 1, 0], "dom": {"u": {"lowerBound": 0, "upperBound": 1}, "v": {"lowerBound": 0, "upperBound": 1}}}})");
  QxJsonReadCursor surfaceCursor(surfaceOutput);
  read.readOutput(surfaceCursor);
  EXPECT_EQ(read.kind, kSurface);
  EXPECT_NE(read.nurbSurface.get(), nullptr);
}

TEST_F(ConvertFixture, SurfaceConversionOverABox)
{
  const QxGeNurbSurface source = patch(0, 0.5, 2.0);
  const QxGeUvBox box{QxGeInterval(0.0, 1.0), QxGeInterval(0.25, 0.5)};
  std::unique_ptr<QxGeNurbSurface> result(QxGeNurbSurface::convertFrom(&source, box, tol, false));
  ASSERT_NE(result, nullptr);
  std::unique_ptr<QxGeReplayConvertToNurbs> op(QxGeReplayConvertToNurbs::create(source, &box, tol, false));
  op->setOutput(result.get());
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"uvBox\": {\"u\": {"));
  EXPECT_TRUE(op->validate().ok);

  const auto replayed = qxReplayReadBack(*op);
  EXPECT_EQ(replayed->kind, kSurface);
  ASSERT_TRUE(replayed->run());
  EXPECT_TRUE(compareWith(*replayed, qxReplaySection(*op, false)).ok);
  EXPECT_TRUE(replayed->validate().ok);

  // Validated against the whole source, the restricted result fails.
  op->hasDomain = false;
  EXPECT_FALSE(op->validate().ok);
}

// ---------------------------------------------------------------------------
// NURBS surfaces in records, and their joins

TEST(QxGeJsonNurbSurface, EnvelopeWeightsAndFlags)
{
  const struct {
    const char* what;
    QxGeNurbSurface surface;
    const char* part;
  } cases[] = {
      {"plain", patch(0, 0.0), "\"points\": [[0, 0, 0], [0, 1, 0], "},
      {"rational", patch(0, 0.0, 2.0), "\"rationalU\": true, \"rationalV\": true"},
      {"shifted knots", patch(1, 0.5), "\"knotsV\": {\"array\": [1, 1, 1, 2, 2, 2]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QxReplayJsonWriter json;
    json.beginObject();
    QxGeJson::writeSurface(json, "s", c.surface);
    json.endObject();
    EXPECT_TRUE(contains(json.text(), c.part)) << json.text();
    // The envelope is the knot range: not written.
    EXPECT_FALSE(contains(json.text(), "envelope"));
    EXPECT_EQ(contains(json.text(), "[1, 1, 0.25, 2]"), std::string(c.what) == "rational") << json.text();
    const QxJsonDocument document(json.text());
    QxJsonReadCursor cursor(document);
    std::unique_ptr<QxGeSurface> read(QxGeJson::readSurface(cursor, "s"));
    EXPECT_TRUE(read->isEqualTo(c.surface));
  }
  // Flags by name make the property words; pole flags pair up.
  const QxJsonDocument document(R"({"s": {"type": "nurbsurface", "degreeU": 1, "degreeV": 1, "pointsCountU": 2,
      "pointsCountV": 2, "closedU": true, "poleMinV": true, "poleMaxV": true, "knotsU": [0, 0, 1, 1],
      "knotsV": [0, 0, 1, 1], "points": [[0, 0, 0], [0, 1, 0], [1, 0, 0], [1, 1, 0]],
      "envelope": {"u": {"lowerBound": 0, "upperBound": 1}, "v": {"lowerBound": 0, "upperBound": 1}}}})");
  QxJsonReadCursor cursor(document);
  std::unique_ptr<QxGeSurface> read(QxGeJson::readSurface(cursor, "s"));
  const auto& nurbs = static_cast<const QxGeNurbSurface&>(*read);
  int du, dv, pu, pv, nu, nv;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  QxGeKnotVector ku, kv;
  nurbs.getDefinition(du, dv, pu, pv, nu, nv, points, weights, ku, kv);
  EXPECT_EQ(pu, 2 | 16);
  EXPECT_EQ(pv, 1 | 128);
}

// Cylinders and cones read back with the same points and normals, whatever
// the sign of their scale and the side of their normal.
TEST(QxGeJsonSurfaces, CylindersAndConesReadBackEqual)
{
  const QxGeInterval height(-1.0, 2.0);
  QxGeCylinder cylinder(1.5, {1, 2, 3}, {0, 0, 1}, {1, 0, 0}, height, -1.0, 2.0);
  QxGeCylinder inward = cylinder;
  inward.setOuterNormal(false);
  QxGeCylinder reversed = cylinder;
  reversed.reverseNormal();
  QxGeCylinder scaled = cylinder;
  scaled.setRadiusValue(-3.0);
  QxGeCone cone(std::cos(0.3), std::sin(0.3), {0, 1, 0}, 2.0, {0, 1, 0}, {1, 0, 0}, height, 0.0, 3.0);
  QxGeCone scaledCone = cone;
  scaledCone.setRadiusValue(-1.0);
  QxGeCone reversedCone = cone;
  reversedCone.reverseNormal();
  const QxGeSurface* surfaces[] = {&cylinder, &inward, &reversed, &scaled, &cone, &scaledCone, &reversedCone};
  for (const QxGeSurface* surface : surfaces) {
    QxReplayJsonWriter json;
    json.beginObject();
    QxGeJson::writeSurface(json, "s", *surface);
    json.endObject();
    SCOPED_TRACE(json.text());
    const QxJsonDocument document(json.text());
    QxJsonReadCursor cursor(document);
    ASSERT_TRUE(QxGeJson::isSurface(cursor, "s"));
    std::unique_ptr<QxGeSurface> read(QxGeJson::readSurface(cursor, "s"));
    EXPECT_EQ(read->type(), surface->type());
    EXPECT_EQ(read->isNormalReversed(), surface->isNormalReversed());
    QxGeUvBox a, b;
    surface->getEnvelope(a);
    read->getEnvelope(b);
    EXPECT_TRUE(a.u.isEqual(b.u));
    EXPECT_TRUE(a.v.isEqual(b.v));
    for (const QxGePoint2d uv : {QxGePoint2d{0.5, 0.5}, QxGePoint2d{-0.5, 1.5}}) {
      QxGeVector3dArray derivatives;
      QxGeVector3d n1, n2;
      const QxGePoint3d p = surface->evalPointDerivs(uv, 1, derivatives, n1);
      const QxGePoint3d q = read->evalPointDerivs(uv, 1, derivatives, n2);
      EXPECT_NEAR(p.distanceTo(q), 0.0, 1e-12);
      EXPECT_NEAR((n1 - n2).length(), 0.0, 1e-12);
    }
  }
}

TEST(QxGeReplayJoinWith, SurfaceJoinIsRecordedReplayedAndValidated)
{
  // b continues a across its high v end.
  QxGeNurbSurface a = patch(0, 0.0);
  const QxGeNurbSurface b = patch(1, 0.0);
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(a, b, 4, 3, QxGeTolerance{1e-6, 1e-6}));
  a.joinWith(b, 4, 3, QxGeTolerance{1e-6, 1e-6});
  op->setJoined(a);
  EXPECT_TRUE(contains(qxReplaySection(*op, true), "\"sidesSpecified\": true, \"firstSide\": \"kUpperV\", "
                                                   "\"secondSide\": \"kLowerV\""));
  const QxReplayVerdict recorded = op->validate();
  EXPECT_TRUE(recorded.ok) << qxReplayUtf8(recorded.message);

  const auto replayed = qxReplayReadBack(*op);
  ASSERT_TRUE(replayed->run());
  EXPECT_TRUE(replayed->joined.owned);
  EXPECT_TRUE(compareWith(*replayed, qxReplaySection(*op, false)).ok);
  EXPECT_TRUE(replayed->validate().ok);

  // The unjoined first surface misses the second's samples.
  const QxGeNurbSurface unjoined = patch(0, 0.0);
  op->setJoined(unjoined);
  EXPECT_TRUE(contains(qxReplayUtf8(op->validate().message), "points from the input objects do not lie"));

  // Without sides a surface record cannot run.
  replayed->sidesSpecified = false;
  EXPECT_EQ(qxReplayErrorCode([&] { replayed->run(); }), eNotInitializedYet);
}

// A parameter box of no width in one direction is sampled along the other
// once, not stepped through for ever.
TEST(QxGeReplayJoinWith, SurfaceOfNoWidthIsSampledOnce)
{
  QxGePlane strip(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  strip.setEnvelope(QxGeInterval(0.5, 0.5), QxGeInterval(0.0, 1.0));
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(strip, strip, 1, 2, QxGeTolerance()));
  op->setJoined(strip);
  EXPECT_TRUE(op->validate().ok);
  // A result off the strip: all the strip's samples miss it.
  QxGePlane shifted = strip;
  shifted.translateBy({0, 0, 1});
  op->setJoined(shifted);
  const std::string message = qxReplayUtf8(op->validate().message);
  EXPECT_TRUE(message == "40/40 points from the input objects do not lie on the resulting object." ||
              message == "38/38 points from the input objects do not lie on the resulting object.")
      << message;
}

TEST(QxGeReplayJoinWith, UnboundedSurfacesGiveNoSamplesAndPass)
{
  const QxGePlane plane(QxGePoint3d{0, 0, 0}, QxGeVector3d{0, 0, 1});
  QxGeUvBox box;
  plane.getEnvelope(box);
  ASSERT_FALSE(box.isBounded());
  std::unique_ptr<QxGeReplayJoinWith> op(QxGeReplayJoinWith::create(plane, plane, 1, 2, QxGeTolerance()));
  op->setJoined(plane);
  EXPECT_TRUE(op->validate().ok);
}

} // namespace
