#include "dwg/core/QxDbGeCurveFiling.h"
#include "dwg/core/QxDwgStream.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCompositeCurve3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxSmartPtr.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A bit stream that reports a file version of the test's choice.
class VersionedDwgStream : public QxDwgStream {
public:
  explicit VersionedDwgStream(int version) : version_(version) { openWriteBuffer(bytes_); }
  // Reads back from the start what was written.
  void startReading()
  {
    closeWriteBuffer();
    attachForReading(&bytes_);
  }
  int dwgVersion(int* maintenance = nullptr) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }

private:
  int version_;
  QxBinaryData bytes_;
};

void expectNear(const QxGePoint3d& a, const QxGePoint3d& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}
void expectNear(const QxGeVector3d& a, const QxGeVector3d& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

QxGeCircArc3d sampleArc()
{
  return QxGeCircArc3d(QxGePoint3d(1, 2, 3), QxGeVector3d(0, 0, 1), QxGeVector3d(1, 0, 0), 2.5, 0.25, 2.0);
}
QxGeEllipArc3d sampleEllipse()
{
  return QxGeEllipArc3d(QxGePoint3d(4, 5, 0), QxGeVector3d(1, 0, 0), QxGeVector3d(0, 1, 0), 3.0, 1.5, 0.5, 3.0);
}
QxGeNurbCurve3d sampleNurbs(bool rational)
{
  const double knotValues[] = {0, 0, 0, 1, 1, 1};
  QxGeKnotVector knots(6, knotValues, 1e-9);
  QxGePoint3dArray points;
  points.append(QxGePoint3d(0, 0, 0));
  points.append(QxGePoint3d(1, 2, 0));
  points.append(QxGePoint3d(3, 0, 1));
  QxGeDoubleArray weights;
  if (rational) {
    weights.append(1.0);
    weights.append(0.5);
    weights.append(1.0);
  }
  QxGeNurbCurve3d curve;
  curve.set(2, knots, points, weights, false);
  return curve;
}

void expectSame(const QxGeCircArc3d& a, const QxGeCircArc3d& b)
{
  expectNear(a.center(), b.center());
  expectNear(a.normal(), b.normal());
  expectNear(a.refVec(), b.refVec());
  EXPECT_DOUBLE_EQ(a.radius(), b.radius());
  EXPECT_NEAR(a.startAng(), b.startAng(), 1e-12);
  EXPECT_NEAR(a.endAng(), b.endAng(), 1e-12);
}
void expectSame(const QxGeEllipArc3d& a, const QxGeEllipArc3d& b)
{
  expectNear(a.center(), b.center());
  expectNear(a.majorAxis(), b.majorAxis());
  expectNear(a.minorAxis(), b.minorAxis());
  EXPECT_DOUBLE_EQ(a.majorRadius(), b.majorRadius());
  EXPECT_DOUBLE_EQ(a.minorRadius(), b.minorRadius());
  EXPECT_NEAR(a.startAng(), b.startAng(), 1e-12);
  EXPECT_NEAR(a.endAng(), b.endAng(), 1e-12);
}
void expectSame(const QxGeLine3d& a, const QxGeLine3d& b)
{
  expectNear(a.pointOnLine(), b.pointOnLine());
  expectNear(a.direction(), b.direction());
}
void expectSame(const QxGeLineSeg3d& a, const QxGeLineSeg3d& b)
{
  expectNear(a.startPoint(), b.startPoint());
  expectNear(a.endPoint(), b.endPoint());
}
// A line segment followed by a circular arc from its end.
QxGeCompositeCurve3d sampleComposite()
{
  QxGeCurve3dSharedArray members;
  members.append(QxSharedPtr<QxGeCurve3d>(new QxGeLineSeg3d(QxGePoint3d(0, 0, 0), QxGePoint3d(3, 0, 0))));
  members.append(QxSharedPtr<QxGeCurve3d>(
      new QxGeCircArc3d(QxGePoint3d(3, 1, 0), QxGeVector3d(0, 0, 1), QxGeVector3d(0, -1, 0), 1.0, 0.0, 1.5)));
  return QxGeCompositeCurve3d(members);
}

void expectSame(const QxGeCompositeCurve3d& a, const QxGeCompositeCurve3d& b)
{
  ASSERT_EQ(a.curveList().length(), b.curveList().length());
  for (std::uint32_t k = 0; k < a.curveList().length(); ++k)
    EXPECT_EQ(a.curveList()[k]->type(), b.curveList()[k]->type());
  EXPECT_TRUE(a.isEqualTo(b, QxGeTolerance{1e-12, 1e-12}));
}

void expectSame(const QxGeNurbCurve3d& a, const QxGeNurbCurve3d& b)
{
  int degreeA = 0, degreeB = 0;
  bool rationalA = false, rationalB = false, periodicA = false, periodicB = false;
  QxGeKnotVector knotsA, knotsB;
  QxGePoint3dArray pointsA, pointsB;
  QxGeDoubleArray weightsA, weightsB;
  a.getDefinitionData(degreeA, rationalA, periodicA, knotsA, pointsA, weightsA);
  b.getDefinitionData(degreeB, rationalB, periodicB, knotsB, pointsB, weightsB);
  EXPECT_EQ(degreeA, degreeB);
  ASSERT_EQ(knotsA.length(), knotsB.length());
  for (int k = 0; k < knotsA.length(); ++k)
    EXPECT_DOUBLE_EQ(knotsA[k], knotsB[k]);
  EXPECT_DOUBLE_EQ(knotsA.tolerance(), knotsB.tolerance());
  ASSERT_EQ(pointsA.length(), pointsB.length());
  for (std::uint32_t k = 0; k < pointsA.length(); ++k)
    expectNear(pointsA[k], pointsB[k]);
  ASSERT_EQ(weightsA.length(), weightsB.length());
  for (std::uint32_t k = 0; k < weightsA.length(); ++k)
    EXPECT_DOUBLE_EQ(weightsA[k], weightsB[k]);
  EXPECT_EQ(a.evalMode(), b.evalMode());
}

// Writes `curve` and reads it back into a default curve, in DWG form and
// in both DXF encodings, for file versions with and without the extra
// arc double.
template <class Curve>
void roundTrip(const Curve& curve)
{
  for (int version : {27, 29, 31, 33}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    VersionedDwgStream stream(version);
    curveDwgOut(&stream, curve);
    curveDwgOut(&stream, curve);
    stream.startReading();
    for (int copy = 0; copy < 2; ++copy) {
      Curve back;
      ASSERT_EQ(curveDwgIn(&stream, back), 0);
      expectSame(curve, back);
    }
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary" : "ascii");
      VoDxfRig rig(binary, version);
      curveDxfOut(rig.filer.get(), curve);
      rig.filer->writeInt32(90, 77); // the caller's next group stays unread
      rig.bytes();
      Curve back;
      ASSERT_EQ(curveDxfIn(rig.filer.get(), back), 0);
      expectSame(curve, back);
      EXPECT_EQ(rig.filer->nextItem(), 90);
    }
  }
}

TEST(QxDbGeCurveFilingTest, CurvesRoundTripInEveryForm)
{
  roundTrip(sampleArc());
  roundTrip(sampleEllipse());
  roundTrip(QxGeLine3d(QxGePoint3d(1, 1, 1), QxGeVector3d(0, 1, 0)));
  roundTrip(QxGeLineSeg3d(QxGePoint3d(1, 1, 1), QxGePoint3d(4, 5, 6)));
  roundTrip(sampleNurbs(false));
  roundTrip(sampleNurbs(true));
  QxGeNurbCurve3d evaluating = sampleNurbs(true);
  evaluating.setEvalMode(true);
  roundTrip(evaluating);
  roundTrip(sampleComposite());
}

TEST(QxDbGeCurveFilingTest, ExtraArcDoubleOnlyFromVersion31)
{
  for (int version : {29, 31}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    VersionedDwgStream stream(version);
    curveDwgOut(&stream, sampleArc());
    const std::uint64_t end = stream.tell();
    stream.startReading();
    stream.readPoint3d();
    stream.readVector3d();
    stream.readVector3d();
    for (int k = 0; k < 3; ++k)
      stream.readDouble();
    EXPECT_EQ(stream.tell() == end, version == 29);
    if (version == 31) {
      EXPECT_EQ(stream.readDouble(), 0.0);
      EXPECT_EQ(stream.tell(), end);
    }
  }
}

// An arc's fields with `extra` as the additional double of newer files.
template <class Write>
void writeArcFields(Write&& writeDouble, double radius, double extra)
{
  writeDouble(radius);
  writeDouble(0.0);
  writeDouble(1.0);
  writeDouble(extra);
}

TEST(QxDbGeCurveFilingTest, ArcRulesAreChecked)
{
  struct Case {
    double radius;
    double extra;
    int expected;
  };
  const Case cases[] = {{1.0, 1e-10, 0}, {1.0, -1e-10, 0}, {1.0, 2e-10, 1}, {0.0, 0.0, 1}, {-1.0, 0.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " extra " << c.extra);
    VersionedDwgStream stream(33);
    stream.writePoint3d(QxGePoint3d(0, 0, 0));
    stream.writeVector3d(QxGeVector3d(0, 0, 1));
    stream.writeVector3d(QxGeVector3d(1, 0, 0));
    writeArcFields([&](double v) { stream.writeDouble(v); }, c.radius, c.extra);
    stream.startReading();
    QxGeCircArc3d arc = sampleArc();
    EXPECT_EQ(curveDwgIn(&stream, arc), c.expected);
    if (c.expected)
      expectSame(arc, sampleArc()); // left as it was

    VoDxfRig rig(false, 33);
    rig.filer->writePoint3d(10, QxGePoint3d(0, 0, 0));
    rig.filer->writeVector3d(10, QxGeVector3d(0, 0, 1));
    rig.filer->writeVector3d(10, QxGeVector3d(1, 0, 0));
    writeArcFields([&](double v) { rig.filer->writeDouble(40, v); }, c.radius, c.extra);
    rig.bytes();
    QxGeCircArc3d dxfArc;
    EXPECT_EQ(curveDxfIn(rig.filer.get(), dxfArc), c.expected);
  }
}

TEST(QxDbGeCurveFilingTest, DxfGroupsMustCarryTheirCodes)
{
  VoDxfRig rig(false, 33);
  rig.filer->writePoint3d(10, QxGePoint3d(0, 0, 0));
  rig.filer->writeVector3d(11, QxGeVector3d(0, 0, 1)); // wrong code
  rig.bytes();
  QxGeLine3d line;
  EXPECT_EQ(curveDxfIn(rig.filer.get(), line), 1);
}

TEST(QxDbGeCurveFilingTest, EllipseLeavesAFollowing290GroupUnread)
{
  VoDxfRig rig(false, 31);
  const QxGeEllipArc3d ellipse = sampleEllipse();
  rig.filer->writePoint3d(10, ellipse.center());
  rig.filer->writeVector3d(10, ellipse.majorAxis());
  rig.filer->writeVector3d(10, ellipse.minorAxis());
  for (double v : {ellipse.majorRadius(), ellipse.minorRadius(), ellipse.startAng(), ellipse.endAng()})
    rig.filer->writeDouble(40, v);
  rig.filer->writeBool(290, true);
  rig.bytes();
  QxGeEllipArc3d back;
  ASSERT_EQ(curveDxfIn(rig.filer.get(), back), 0);
  expectSame(ellipse, back);
  EXPECT_EQ(rig.filer->nextItem(), 290);

  // An ellipse with a radius of zero is refused.
  VersionedDwgStream stream(29);
  stream.writePoint3d(QxGePoint3d(0, 0, 0));
  stream.writeVector3d(QxGeVector3d(1, 0, 0));
  stream.writeVector3d(QxGeVector3d(0, 1, 0));
  for (double v : {1.0, 0.0, 0.0, 1.0})
    stream.writeDouble(v);
  stream.startReading();
  EXPECT_EQ(curveDwgIn(&stream, back), 1);
}

// A NURBS curve's DWG fields with the parts a test wants to break.
struct NurbsFields {
  bool reserved = false;
  int degree = 2;
  int knotCounts[3] = {6, 6, 8};
  int weightCounts[3] = {0, 0, 8};
  int pointCounts[3] = {3, 3, 8};
};

int readNurbsFields(const NurbsFields& f)
{
  VersionedDwgStream stream(33);
  stream.writeBool(true);
  stream.writeBool(f.reserved);
  stream.writeInt32(f.degree);
  stream.writeDouble(1e-9);
  for (int c : f.knotCounts)
    stream.writeInt32(c);
  for (double knot : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
    stream.writeDouble(knot);
  for (int c : f.weightCounts)
    stream.writeInt32(c);
  for (int k = 0; k < f.weightCounts[0]; ++k)
    stream.writeDouble(1.0);
  for (int c : f.pointCounts)
    stream.writeInt32(c);
  for (int k = 0; k < 3; ++k)
    stream.writePoint3d(QxGePoint3d(k, k * k, 0));
  stream.startReading();
  QxGeNurbCurve3d curve;
  const int result = curveDwgIn(&stream, curve);
  if (result == 0) {
    EXPECT_TRUE(curve.evalMode());
    EXPECT_EQ(curve.numWeights(), f.weightCounts[0]);
  }
  return result;
}

TEST(QxDbGeCurveFilingTest, NurbsRulesAreChecked)
{
  EXPECT_EQ(readNurbsFields({}), 0); // no weights
  NurbsFields weighted;
  weighted.weightCounts[0] = weighted.weightCounts[1] = 3;
  EXPECT_EQ(readNurbsFields(weighted), 0);

  NurbsFields reserved;
  reserved.reserved = true;
  EXPECT_EQ(readNurbsFields(reserved), 1);
  NurbsFields shortSecond;
  shortSecond.knotCounts[1] = 5;
  EXPECT_EQ(readNurbsFields(shortSecond), 1);
  NurbsFields longerSecond;
  longerSecond.knotCounts[1] = 7;
  EXPECT_EQ(readNurbsFields(longerSecond), 0);
  NurbsFields growMismatch;
  growMismatch.pointCounts[2] = 4;
  EXPECT_EQ(readNurbsFields(growMismatch), 1);
  NurbsFields badDegree;
  badDegree.degree = 7;
  EXPECT_EQ(readNurbsFields(badDegree), 1);
  NurbsFields hugeCount;
  hugeCount.knotCounts[0] = hugeCount.knotCounts[1] = 0x7fffffff;
  EXPECT_EQ(readNurbsFields(hugeCount), 1);
  NurbsFields negativeCount;
  negativeCount.weightCounts[0] = -1;
  EXPECT_EQ(readNurbsFields(negativeCount), 1);
}

// Composite curve fields in DWG form: the member count, then each kind
// with a line segment's fields when the kind is 23 (any other kind is
// written alone), then a trailing int the reader must not need.
int readCompositeFields(std::initializer_list<std::int32_t> counts, QxGeCompositeCurve3d& curve)
{
  VersionedDwgStream stream(33);
  bool first = true;
  for (std::int32_t value : counts) {
    stream.writeInt32(value);
    if (!first && value == 23) {
      stream.writePoint3d(QxGePoint3d(0, 0, 0));
      stream.writeVector3d(QxGeVector3d(1, 0, 0));
    }
    first = false;
  }
  stream.writeInt32(-7);
  stream.startReading();
  return curveDwgIn(&stream, curve);
}

TEST(QxDbGeCurveFilingTest, CompositeRulesAreChecked)
{
  struct Case {
    const char* what;
    std::initializer_list<std::int32_t> fields;
    int expected;
  };
  const Case cases[] = {
      {"two segments", {2, 23, 23}, 0},
      {"no members", {0}, 1},
      {"negative count", {-1}, 1},
      {"huge count", {0x7fffffff, 23}, 1},
      {"more members announced than filed", {3, 23, 23}, 1},
      {"an ellipse member", {1, 17}, 1},
      {"a nested composite", {2, 23, 47}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxGeCompositeCurve3d curve = sampleComposite();
    EXPECT_EQ(readCompositeFields(c.fields, curve), c.expected);
    if (c.expected)
      expectSame(curve, sampleComposite()); // left as it was
    else
      EXPECT_EQ(curve.curveList().length(), 2u);
  }
}

TEST(QxDbGeCurveFilingTest, CompositeWithoutMembersOrWithOtherMembersIsWrittenButRefused)
{
  // An empty composite writes its count alone.
  VersionedDwgStream stream(31);
  curveDwgOut(&stream, QxGeCompositeCurve3d());
  const std::uint64_t end = stream.tell();
  stream.startReading();
  EXPECT_EQ(stream.readInt32(), 0);
  EXPECT_EQ(stream.tell(), end);

  // A member of another kind is written as its kind alone.
  QxGeCurve3dSharedArray members;
  members.append(QxSharedPtr<QxGeCurve3d>(new QxGeLineSeg3d(QxGePoint3d(0, 0, 0), QxGePoint3d(1, 0, 0))));
  members.append(QxSharedPtr<QxGeCurve3d>(new QxGeEllipArc3d(sampleEllipse())));
  const QxGeCompositeCurve3d mixed(members);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    VoDxfRig rig(binary, 31);
    curveDxfOut(rig.filer.get(), QxGeCompositeCurve3d());
    curveDxfOut(rig.filer.get(), mixed);
    rig.bytes();
    QxGeCompositeCurve3d back = sampleComposite();
    EXPECT_EQ(curveDxfIn(rig.filer.get(), back), 1);
    EXPECT_EQ(curveDxfIn(rig.filer.get(), back), 1);
    expectSame(back, sampleComposite());
  }
  VersionedDwgStream mixedStream(31);
  curveDwgOut(&mixedStream, mixed);
  const std::uint64_t mixedEnd = mixedStream.tell();
  mixedStream.startReading();
  EXPECT_EQ(mixedStream.readInt32(), 2);
  EXPECT_EQ(mixedStream.readInt32(), 23);
  mixedStream.readPoint3d();
  mixedStream.readVector3d();
  EXPECT_EQ(mixedStream.readInt32(), 17);
  EXPECT_EQ(mixedStream.tell(), mixedEnd);
}

TEST(QxDbGeCurveFilingTest, CompositeDxfKindsMustBe90Groups)
{
  VoDxfRig rig(false, 33);
  rig.filer->writeInt32(90, 1);
  rig.filer->writeInt16(70, 23); // the kind under the wrong code
  rig.filer->writePoint3d(10, QxGePoint3d(0, 0, 0));
  rig.filer->writeVector3d(10, QxGeVector3d(1, 0, 0));
  rig.bytes();
  QxGeCompositeCurve3d curve;
  EXPECT_EQ(curveDxfIn(rig.filer.get(), curve), 1);
  EXPECT_EQ(curve.curveList().length(), 0u);
}

TEST(QxDbGeCurveFilingTest, CompositeCutShortLeavesTheCurveAsItWas)
{
  // Three members announced, the data ends after the first: the stream
  // reports the end of its data and nothing of the curve changes.
  VersionedDwgStream stream(33);
  stream.writeInt32(3);
  stream.writeInt32(23);
  stream.writePoint3d(QxGePoint3d(0, 0, 0));
  stream.writeVector3d(QxGeVector3d(1, 0, 0));
  stream.startReading();
  QxGeCompositeCurve3d curve = sampleComposite();
  EXPECT_THROW(curveDwgIn(&stream, curve), QxError);
  expectSame(curve, sampleComposite());
}

} // namespace
