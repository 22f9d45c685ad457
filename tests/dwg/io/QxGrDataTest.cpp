// Proxy graphics: what a recorder writes, a player draws back with the
// same values; record layouts as files hold them; damaged streams are
// passed over without reading outside them.
#include "QxDwgIoTestSupport.h"
#include "QxGrDataTestSupport.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxGiDrawable.h"
#include "runtime/gi/QxGiContextDummy.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "dwg/io/QxGrDataFormat.h"
#include "dwg/io/QxGrDataSaver.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

namespace {

using Scene = std::function<void(QxGiWorldDraw&)>;

// The stream a recorder for `version` makes of `scene`.
std::vector<std::uint8_t> record(const Scene& scene, std::int32_t version, QxDbDatabase* database = nullptr,
                                 QxGrDataSaver* saver = nullptr)
{
  std::unique_ptr<QxGrDataSaver> own;
  if (!saver) {
    own = qxNewGrDataSaver(version);
    saver = own.get();
  }
  saver->beginStream(database, version);
  scene(saver->worldDraw());
  return saver->finishStream();
}

std::vector<std::string> play(const std::vector<std::uint8_t>& bytes, QxDbDatabase* database = nullptr,
                              bool* irregular = nullptr)
{
  VoRecordingDraw draw;
  GrDataDrawer drawer(bytes.data(), bytes.size(), database);
  EXPECT_TRUE(drawer.play(&draw));
  if (irregular)
    *irregular = drawer.isIrregular();
  return draw.lines;
}

std::vector<std::string> direct(const Scene& scene)
{
  VoRecordingDraw draw;
  scene(draw);
  return draw.lines;
}

// The kinds of the records of a stream, in order.
std::vector<std::int32_t> kindsOf(const std::vector<std::uint8_t>& bytes)
{
  std::vector<std::int32_t> kinds;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    kinds.push_back(std::int32_t(qxGrGetUInt32(&bytes[at + 4])));
    at += qxGrGetUInt32(&bytes[at]);
  }
  return kinds;
}

std::int32_t sizeOfRecord(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
  std::size_t at = 8;
  for (std::size_t i = 0; i < index; ++i)
    at += qxGrGetUInt32(&bytes[at]);
  return std::int32_t(qxGrGetUInt32(&bytes[at]));
}

// A drawn line without its traits.
std::string head(const std::string& line) { return line.substr(0, line.find(" |")); }

const QxGePoint3d kTri[3] = {{0, 0, 0}, {4, 0, 1}, {4, 3, 2}};
const QxGeVector3d kZ{0, 0, 1};

struct SceneCase {
  const char* name;
  std::int32_t minVersion;
  Scene scene;
};

const SceneCase kScenes[] = {
    {"extents", 0, [](QxGiWorldDraw& d) { d.geometry().setExtents({-1, -2, -3}, {4, 5, 6}); }},
    {"circle", 0, [](QxGiWorldDraw& d) { d.geometry().circle({1, 2, 3}, 2.5, kZ); }},
    {"circle through points", 0, [](QxGiWorldDraw& d) { d.geometry().circle(kTri[0], kTri[1], kTri[2]); }},
    {"arc", 0,
     [](QxGiWorldDraw& d) { d.geometry().circularArc({1, 1, 0}, 3, kZ, {1, 0, 0}, 1.25, 1); }},
    {"arc through points", 0, [](QxGiWorldDraw& d) { d.geometry().circularArc(kTri[0], kTri[1], kTri[2], 2); }},
    {"polyline", 0, [](QxGiWorldDraw& d) { d.geometry().polyline(3, kTri, nullptr, -1); }},
    {"polyline with normal", 22,
     [](QxGiWorldDraw& d) {
       const QxGeVector3d n{0, 1, 0};
       d.geometry().polyline(3, kTri, &n, -1);
     }},
    {"empty polyline", 0, [](QxGiWorldDraw& d) { d.geometry().polyline(0, nullptr, nullptr, -1); }},
    {"polygon", 0, [](QxGiWorldDraw& d) { d.geometry().polygon(3, kTri); }},
    {"xline and ray", 0,
     [](QxGiWorldDraw& d) {
       d.geometry().xline(kTri[0], kTri[1]);
       d.geometry().ray(kTri[1], kTri[2]);
     }},
    {"text", 0,
     [](QxGiWorldDraw& d) { d.geometry().text({1, 2, 0}, kZ, {1, 0, 0}, 2.5, 0.8, 0.1, QxString(u"Abcd")); }},
    {"unicode text", 26,
     [](QxGiWorldDraw& d) { d.geometry().text({1, 2, 0}, kZ, {0, 1, 0}, 1, 1, 0, QxString(u"Gr\u00f6\u00dfe \u20ac")); }},
    {"styled text", 0,
     [](QxGiWorldDraw& d) {
       QxGiTextStyle style;
       style.setFileName(QxString(u"romans.shx"));
       style.setBigFontFileName(QxString(u"bigfont.shx"));
       style.setTextSize(3.5);
       style.setXScale(0.75);
       style.setSpacingFactor(1.5);
       style.setBackward(true);
       style.setVertical(true);
       d.geometry().text({5, 6, 7}, kZ, {1, 0, 0}, u"Label text", -1, true, &style);
     }},
    {"styled unicode text with a face", 26,
     [](QxGiWorldDraw& d) {
       QxGiTextStyle style;
       style.setFont(QxString(u"Arial"), true, false, 0, 34);
       style.setUpsideDown(true);
       d.geometry().text({0, 0, 0}, kZ, {1, 0, 0}, u"\u00c4pfel", 3, false, &style);
     }},
    {"mesh with edge, face and vertex data", 0,
     [](QxGiWorldDraw& d) {
       QxGePoint3d grid[6];
       for (int i = 0; i < 6; ++i)
         grid[i] = {double(i % 3), double(i / 3), double(i)};
       // 2 x 3: 7 edges, 2 faces.
       const std::int16_t edgeColors[7] = {1, 2, 3, 4, 5, 6, 7};
       const std::int64_t edgeMarkers[7] = {10, 11, 12, -13, 14, 15, 16};
       const std::uint8_t edgeVisible[7] = {0, 1, 2, 0, 1, 2, 0};
       QxGiEdgeData edges;
       edges.colors = edgeColors;
       edges.selectionMarkers = edgeMarkers;
       edges.visibility = edgeVisible;
       const QxGeVector3d faceNormals[2] = {{0, 0, 1}, {0, 1, 0}};
       const std::int16_t faceColors[2] = {30, 31};
       QxGiFaceData faces;
       faces.normals = faceNormals;
       faces.colors = faceColors;
       QxGeVector3d vertexNormals[6];
       for (auto& n : vertexNormals)
         n = {1, 0, 0};
       QxGiVertexData vertices;
       vertices.normals = vertexNormals;
       vertices.orientationFlag = 2;
       d.geometry().mesh(2, 3, grid, &edges, &faces, &vertices);
     }},
    {"shell with a hole", 0,
     [](QxGiWorldDraw& d) {
       const QxGePoint3d corners[7] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                       {2, 2, 0}, {4, 2, 0},  {3, 4, 0}};
       const std::int32_t faceList[] = {4, 0, 1, 2, 3, -3, 4, 5, 6};
       const std::int16_t faceColors[1] = {5};
       const std::int64_t faceMarkers[1] = {77};
       QxGiFaceData faces;
       faces.colors = faceColors;
       faces.selectionMarkers = faceMarkers;
       d.geometry().shell(7, corners, 9, faceList, nullptr, &faces, nullptr);
     }},
    {"model transforms", 22,
     [](QxGiWorldDraw& d) {
       d.geometry().pushModelTransform(QxGeMatrix3d::translationMatrix({1, 2, 3}));
       d.geometry().circle({0, 0, 0}, 1, kZ);
       d.geometry().pushModelTransform(QxGeVector3d{0, 1, 0});
       d.geometry().popModelTransform();
       d.geometry().popModelTransform();
     }},
    {"clip boundary", 0,
     [](QxGiWorldDraw& d) {
       QxGiClipBoundary clip;
       clip.normal = kZ;
       clip.origin = {1, 1, 0};
       clip.points.append(QxGePoint2d{0, 0});
       clip.points.append(QxGePoint2d{5, 6});
       clip.clipSpaceTransform = QxGeMatrix3d::translationMatrix({-1, -1, 0});
       clip.clippingFront = true;
       clip.frontClipZ = 3;
       clip.backClipZ = -4;
       clip.drawBoundary = true;
       d.geometry().pushClipBoundary(&clip);
       d.geometry().polygon(3, kTri);
       d.geometry().popClipBoundary();
     }},
    {"traits before primitives", 0,
     [](QxGiWorldDraw& d) {
       QxGiSubEntityTraits& t = d.subEntityTraits();
       t.setColor(3);
       t.setFillType(1);
       t.setLineWeight(35);
       t.setLineTypeScale(2.5);
       t.setThickness(0.75);
       d.geometry().polyline(3, kTri, nullptr, -1);
       t.setTrueColor(QxCmEntityColor(0x30, 0x20, 0x10));
       d.geometry().polygon(3, kTri);
       t.setTrueColor(QxCmEntityColor(QxCmEntityColor::kByLayer));
       t.setSelectionMarker(-5);
       t.setLineWeight(0);
       d.geometry().circle({0, 0, 0}, 1, kZ);
     }},
    {"mapper", 0,
     [](QxGiWorldDraw& d) {
       QxGiMapper mapper;
       mapper.setProjection(2);
       mapper.setUTiling(3);
       mapper.setVTiling(3);
       mapper.setAutoTransform(4);
       mapper.setTransform(QxGeMatrix3d::scaling(2.0));
       d.subEntityTraits().setMapper(&mapper);
       d.geometry().polygon(3, kTri);
     }},
};

class GrDataRoundTrip : public testing::TestWithParam<std::int32_t> {};

// Every primitive and trait of the table reaches the player's draw with
// the values it was drawn with, for the release 14 form, the forms in
// between and the current form.
TEST_P(GrDataRoundTrip, PlayerDrawsWhatWasRecorded)
{
  const std::int32_t version = GetParam();
  for (const SceneCase& c : kScenes) {
    if (version < c.minVersion)
      continue;
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = record(c.scene, version);
    bool irregular = true;
    EXPECT_EQ(play(bytes, nullptr, &irregular), direct(c.scene));
    EXPECT_FALSE(irregular);
    EXPECT_EQ(qxGrGetUInt32(bytes.data()), bytes.size());
    EXPECT_EQ(qxGrGetUInt32(bytes.data() + 4), kindsOf(bytes).size());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, GrDataRoundTrip, testing::Values(21, 23, 25, 33));

// The record forms of each version: polylines with a normal, text kinds,
// and the release 14 form without model transform records.
TEST(GrDataSaver, RecordKindsFollowTheVersion)
{
  const Scene scene = [](QxGiWorldDraw& d) {
    const QxGeVector3d n{0, 0, 1};
    d.geometry().pushModelTransform(QxGeMatrix3d::translationMatrix({1, 0, 0}));
    d.geometry().polyline(2, kTri, &n, -1);
    d.geometry().text({0, 0, 0}, n, {1, 0, 0}, 1, 1, 0, QxString(u"ab"));
    d.geometry().text({0, 0, 0}, n, {1, 0, 0}, u"ab", -1, false, nullptr);
    d.geometry().popModelTransform();
  };
  using K = std::vector<std::int32_t>;
  EXPECT_EQ(kindsOf(record(scene, 21)), (K{6, 10, 11}));
  EXPECT_EQ(kindsOf(record(scene, 22)), (K{29, 32, 10, 11, 31}));
  EXPECT_EQ(kindsOf(record(scene, 25)), (K{29, 32, 10, 11, 31}));
  EXPECT_EQ(kindsOf(record(scene, 26)), (K{29, 32, 36, 38, 31}));
  // Sizes: 12 + 24n without the normal, 36 + 24n with it.
  EXPECT_EQ(sizeOfRecord(record(scene, 21), 0), 12 + 48);
  EXPECT_EQ(sizeOfRecord(record(scene, 22), 1), 36 + 48);
}

// String fields take the length rounded down to 4 plus 4 bytes (narrow)
// or twice the count rounded down to 4 plus 4 (wide); an empty drawing is
// the 8-byte stream {8, 0}.
TEST(GrDataSaver, StringPaddingAndEmptyStream)
{
  struct Case {
    std::int32_t version;
    const char16_t* text;
    std::int32_t size;
  };
  for (const Case c : {Case{23, u"", 108}, Case{23, u"abc", 108}, Case{23, u"abcd", 112}, Case{23, u"abcdefg", 112},
                       Case{33, u"", 108}, Case{33, u"ab", 112}, Case{33, u"abc", 112}, Case{33, u"abcd", 116}}) {
    const auto bytes = record(
        [&](QxGiWorldDraw& d) { d.geometry().text({0, 0, 0}, kZ, {1, 0, 0}, 1, 1, 0, QxString(c.text)); }, c.version);
    EXPECT_EQ(sizeOfRecord(bytes, 0), c.size) << c.version << " " << QxString(c.text).ansiText();
    EXPECT_EQ(bytes.size(), std::size_t(8 + c.size));
  }
  const auto empty = record([](QxGiWorldDraw&) {}, 33);
  EXPECT_EQ(empty, (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));

  // The stream was handed over: finishing again gives an empty stream
  // rather than writing a header into nothing.
  QxGrDataSaver saver;
  saver.beginStream(nullptr, 33);
  saver.circle(QxGePoint3d{1, 1, 0}, 2, kZ);
  EXPECT_GT(saver.finishStream().size(), 8u);
  EXPECT_EQ(saver.finishStream(), (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));
}

// The styled text record is written with its size patched in afterwards:
// it ends after the big font name.
TEST(GrDataSaver, StyledTextSizeCoversTheWholeRecord)
{
  for (std::int32_t version : {23, 33}) {
    const auto bytes = record(
        [](QxGiWorldDraw& d) {
          QxGiTextStyle style;
          style.setFileName(QxString(u"txt.shx"));
          d.geometry().text({0, 0, 0}, kZ, {1, 0, 0}, u"hello", -1, false, &style);
        },
        version);
    EXPECT_EQ(std::size_t(sizeOfRecord(bytes, 0)), bytes.size() - 8);
  }
}

// Traits are written only where they changed, before the next primitive;
// the entity's own traits (taken as written at binding) give none.
TEST(GrDataSaver, TraitRecordsOnlyForChanges)
{
  using K = std::vector<std::int32_t>;
  EXPECT_EQ(kindsOf(record([](QxGiWorldDraw& d) { d.geometry().polygon(3, kTri); }, 33)), (K{7}));
  EXPECT_EQ(kindsOf(record(
                [](QxGiWorldDraw& d) {
                  d.subEntityTraits().setColor(7);
                  d.subEntityTraits().setColor(2);
                  d.subEntityTraits().setColor(7); // back to the default: nothing to write
                  d.geometry().polygon(3, kTri);
                  d.subEntityTraits().setColor(2);
                  d.geometry().polygon(3, kTri);
                  d.subEntityTraits().setTrueColor(QxCmEntityColor(1, 2, 3));
                  d.geometry().polygon(3, kTri);
                },
                33)),
            (K{7, 14, 7, 14, 22, 7}));
  // The mapper cleared again is written with the default mapper.
  const auto bytes = record(
      [](QxGiWorldDraw& d) {
        QxGiMapper mapper;
        mapper.setProjection(4);
        d.subEntityTraits().setMapper(&mapper);
        d.geometry().polygon(3, kTri);
        d.subEntityTraits().setMapper(nullptr);
        d.geometry().polygon(3, kTri);
      },
      33);
  ASSERT_EQ(kindsOf(bytes), (K{35, 7, 35, 7}));
  const std::size_t second = 8 + 160 + 12 + 72;
  EXPECT_EQ(qxGrGetUInt32(&bytes[second]), 160u);
  EXPECT_EQ(qxGrGetUInt32(&bytes[second + 16]), 1u); // projection
  EXPECT_EQ(qxGrGetUInt32(&bytes[second + 20]), 1u); // u tiling
  EXPECT_EQ(qxGrGetUInt32(&bytes[second + 24]), 1u); // auto-transform
  double first;
  std::memcpy(&first, &bytes[second + 32], 8);
  EXPECT_EQ(first, 1.0); // the identity transform
}

// The release 14 recorder folds model transforms into the coordinates and
// writes none of the records that form lacks.
TEST(GrDataSaver, ReleaseFourteenFoldsTransforms)
{
  const Scene scene = [](QxGiWorldDraw& d) {
    d.geometry().pushModelTransform(QxGeMatrix3d::translationMatrix({10, 0, 0}));
    d.geometry().pushModelTransform(QxGeMatrix3d::scaling(2.0));
    d.geometry().polyline(2, kTri, nullptr, -1);
    d.geometry().popModelTransform();
    d.geometry().circle({1, 1, 0}, 1, kZ);
    d.geometry().popModelTransform();
    d.geometry().circle({1, 1, 0}, 1, kZ);
  };
  const auto bytes = record(scene, 21);
  for (std::int32_t kind : kindsOf(bytes))
    for (std::int32_t absent : {29, 30, 31, 32, 33, 36, 38})
      EXPECT_NE(kind, absent);
  const auto lines = play(bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" |")), "polyline 2:(10,0,0)(18,0,2) mk=-1");
  EXPECT_EQ(lines[1].substr(0, lines[1].find(" |")), "circle (11,1,0) r=1 n=(0,0,1)");
  EXPECT_EQ(lines[2].substr(0, lines[2].find(" |")), "circle (1,1,0) r=1 n=(0,0,1)");
}

// A transformer applies its matrix to points, vectors, radii and text
// heights; a pushed model transform is conjugated by the matrix.
TEST(GrDataSaver, TransformerAppliesItsMatrix)
{
  const QxGeMatrix3d move = QxGeMatrix3d::translationMatrix({1, 2, 3}) * QxGeMatrix3d::scaling(2.0);
  QxGrDataTransformer transformer(move);
  const Scene drawn = [](QxGiWorldDraw& d) {
    d.geometry().setExtents({0, 0, 0}, {1, 1, 1});
    d.geometry().circle({1, 0, 0}, 1.5, kZ);
    d.geometry().circularArc({0, 0, 0}, 1, kZ, {1, 0, 0}, 0.5, 0);
    d.geometry().polygon(2, kTri);
    d.geometry().text({1, 1, 0}, kZ, {1, 0, 0}, 2, 1, 0, QxString(u"x"));
    d.geometry().pushModelTransform(QxGeMatrix3d::scaling(5.0));
    d.geometry().popModelTransform();
  };
  const Scene expected = [&](QxGiWorldDraw& d) {
    d.geometry().setExtents({1, 2, 3}, {3, 4, 5});
    d.geometry().circle({3, 2, 3}, 3, kZ);
    d.geometry().circularArc({1, 2, 3}, 2, kZ, {1, 0, 0}, 0.5, 0);
    const QxGePoint3d moved[2] = {{1, 2, 3}, {9, 2, 5}};
    d.geometry().polygon(2, moved);
    d.geometry().text({3, 4, 3}, kZ, {1, 0, 0}, 4, 2, 0, QxString(u"x"));
    d.geometry().pushModelTransform(move * QxGeMatrix3d::scaling(5.0) * move.inverse());
    d.geometry().popModelTransform();
  };
  EXPECT_EQ(play(record(drawn, 33, nullptr, &transformer)), direct(expected));

  // Primitives inside pushed transforms land where the matrix puts the
  // originals: folding the transformer's stream gives what folding the
  // original through the matrix gives.
  const Scene nested = [](QxGiWorldDraw& d) {
    d.geometry().pushModelTransform(QxGeMatrix3d::translationMatrix({0, 0, 4}) * QxGeMatrix3d::scaling(5.0));
    d.geometry().circle({1, 0, 0}, 1.5, kZ);
    d.geometry().pushModelTransform(QxGeVector3d{0, 1, 0});
    d.geometry().polyline(2, kTri, nullptr, -1);
    d.geometry().popModelTransform();
    d.geometry().popModelTransform();
  };
  QxGrDataTransformer moving(move);
  const auto moved = record(nested, 33, nullptr, &moving);
  const Scene replayed = [&](QxGiWorldDraw& d) { GrDataDrawer(moved.data(), moved.size(), nullptr).play(&d); };
  QxGrDataSaverR14 foldMoved;
  QxGrDataSaverR14 foldOriginal(move);
  const auto lines = play(record(replayed, 21, nullptr, &foldMoved));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(head(lines[0]), "circle (11,2,11) r=15 n=(0,0,1)");
  EXPECT_EQ(lines, play(record(nested, 21, nullptr, &foldOriginal)));
}

// Where the clips of a drawing land: the corners of each boundary and a
// point on each clip plane, taken from clip coordinates to the world
// through the model transforms in force.
class ClipPlaces : public QxStaticRxObject<QxGiWorldDraw_Dummy> {
public:
  QxGiWorldGeometry& geometry() const override { return geometry_; }
  const std::vector<QxGePoint3d>& points() const { return geometry_.points; }

private:
  class Geometry : public QxStaticRxObject<QxGiDummyWorldGeometry<>> {
  public:
    void pushModelTransform(const QxGeMatrix3d& xform) override { stack.push_back(top() * xform); }
    void pushModelTransform(const QxGeVector3d& normal) override
    {
      pushModelTransform(QxGeMatrix3d::planeToWorld(normal));
    }
    void popModelTransform() override { stack.pop_back(); }
    void pushClipBoundary(QxGiClipBoundary* b) override
    {
      const QxGeMatrix3d toWorld = top() * b->inverseBlockTransform * b->clipSpaceTransform.inverse();
      for (const QxGePoint2d& corner : b->points)
        points.push_back(QxGePoint3d(corner.x, corner.y, 0).transformBy(toWorld));
      points.push_back(QxGePoint3d(0, 0, b->frontClipZ).transformBy(toWorld));
      points.push_back(QxGePoint3d(0, 0, b->backClipZ).transformBy(toWorld));
    }
    QxGeMatrix3d top() const { return stack.empty() ? QxGeMatrix3d() : stack.back(); }
    std::vector<QxGeMatrix3d> stack;
    std::vector<QxGePoint3d> points;
  };
  mutable Geometry geometry_;
};

// A clip inside transformed graphics moves with them: the transformer and
// the release 14 form put every clip corner and clip plane where the matrix
// puts the original's, outside and inside pushed transforms.
TEST(GrDataSaver, TransformersMoveClipBoundaries)
{
  const Scene scene = [](QxGiWorldDraw& d) {
    QxGiClipBoundary clip;
    clip.normal = QxGeVector3d{0, 1, 0};
    clip.points.append(QxGePoint2d{0, 0});
    clip.points.append(QxGePoint2d{5, 6});
    clip.clipSpaceTransform = QxGeMatrix3d::worldToPlane(clip.normal) * QxGeMatrix3d::translationMatrix({-1, -1, 0});
    clip.inverseBlockTransform = QxGeMatrix3d::translationMatrix({-2, 0, 0});
    clip.clippingFront = clip.clippingBack = true;
    clip.frontClipZ = 3;
    clip.backClipZ = -4;
    d.geometry().pushClipBoundary(&clip);
    d.geometry().pushModelTransform(QxGeMatrix3d::translationMatrix({0, 0, 4}) * QxGeMatrix3d::scaling(3.0));
    d.geometry().pushClipBoundary(&clip);
    d.geometry().pushModelTransform(QxGeVector3d{1, 0, 0});
    d.geometry().pushClipBoundary(&clip);
    d.geometry().circle({1, 0, 0}, 1.5, kZ);
    d.geometry().popClipBoundary();
    d.geometry().popModelTransform();
    d.geometry().popClipBoundary();
    d.geometry().popModelTransform();
    d.geometry().popClipBoundary();
  };
  const QxGeMatrix3d matrix = QxGeMatrix3d::translationMatrix({5, -2, 1}) *
                              QxGeMatrix3d::rotation(0.5, QxGeVector3d{0, 0, 1}) * QxGeMatrix3d::scaling(2.0);
  ClipPlaces original;
  scene(original);
  ASSERT_EQ(original.points().size(), 12u);
  for (std::int32_t version : {21, 33}) {
    SCOPED_TRACE(version);
    std::unique_ptr<QxGrDataSaver> saver = qxNewGrDataSaver(version, matrix);
    const auto bytes = record(scene, version, nullptr, saver.get());
    ClipPlaces moved;
    GrDataDrawer(bytes.data(), bytes.size(), nullptr).play(&moved);
    ASSERT_EQ(moved.points().size(), original.points().size());
    for (std::size_t i = 0; i < moved.points().size(); ++i) {
      QxGePoint3d expected = original.points()[i];
      expected.transformBy(matrix);
      EXPECT_TRUE(moved.points()[i].isEqualTo(expected)) << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Streams written by hand

class Stream {
public:
  Stream() { bytes.assign(8, 0); }
  static constexpr std::int32_t kOwnSize = std::numeric_limits<std::int32_t>::min();
  Stream& record(std::int32_t kind, const std::vector<std::uint8_t>& payload, std::int32_t size = kOwnSize)
  {
    int32(size == kOwnSize ? std::int32_t(8 + payload.size()) : size);
    int32(kind);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  std::vector<std::uint8_t> done() const
  {
    std::vector<std::uint8_t> out = bytes;
    qxGrPutUInt32(out.data(), std::uint32_t(out.size()));
    return out;
  }
  void int32(std::int32_t value)
  {
    std::uint8_t b[4];
    qxGrPutUInt32(b, std::uint32_t(value));
    bytes.insert(bytes.end(), b, b + 4);
  }
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> ints(std::initializer_list<std::int32_t> values)
{
  Stream s;
  s.bytes.clear();
  for (std::int32_t v : values)
    s.int32(v);
  return s.bytes;
}

std::vector<std::uint8_t> doubles(std::initializer_list<double> values)
{
  std::vector<std::uint8_t> out;
  for (double v : values) {
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GrDataDrawer, RegularAndIrregularStreams)
{
  bool irregular = true;
  EXPECT_TRUE(play({}, nullptr, &irregular).empty());
  EXPECT_FALSE(irregular);
  EXPECT_TRUE(play(Stream().done(), nullptr, &irregular).empty());
  EXPECT_FALSE(irregular);
  // A kind without meaning and an empty payload is regular; with a
  // payload the payload is passed over.
  EXPECT_TRUE(play(Stream().record(15, {}).done(), nullptr, &irregular).empty());
  EXPECT_FALSE(irregular);
  const auto circle = doubles({1, 2, 3, 4, 0, 0, 1});
  auto lines = play(Stream().record(15, ints({9})).record(2, circle).done(), nullptr, &irregular);
  EXPECT_TRUE(irregular);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(head(lines[0]), "circle (1,2,3) r=4 n=(0,0,1)");
  // Unknown kinds are passed over too.
  lines = play(Stream().record(52, ints({1})).record(-3, {}).record(2, circle).done(), nullptr, &irregular);
  EXPECT_TRUE(irregular);
  EXPECT_EQ(lines.size(), 1u);
  // A circle with a zero normal draws nothing; the next record follows.
  lines = play(Stream().record(2, doubles({1, 2, 3, 4, 0, 0, 0})).record(2, circle).done(), nullptr, &irregular);
  EXPECT_FALSE(irregular);
  EXPECT_EQ(lines.size(), 1u);
  // Fewer than 8 bytes.
  EXPECT_TRUE(play({1, 2, 3}, nullptr, &irregular).empty());
  EXPECT_TRUE(irregular);
}

TEST(GrDataDrawer, TrueColorMethodsAndCleanedDoubles)
{
  VoRecordingDraw draw;
  const auto bytes = Stream()
                         .record(22, {7, 0, 0, 0xC3})
                         .record(7, ints({1}) + doubles({std::numeric_limits<double>::quiet_NaN(),
                                                         std::numeric_limits<double>::infinity(), 1e-310}))
                         .record(22, {0x10, 0x20, 0x30, 0xC2})
                         .record(7, ints({0}))
                         .record(22, {0, 0, 0, 0xC1})
                         .record(7, ints({0}))
                         .done();
  GrDataDrawer drawer(bytes.data(), bytes.size(), nullptr);
  drawer.play(&draw);
  EXPECT_FALSE(drawer.isIrregular());
  ASSERT_EQ(draw.lines.size(), 3u);
  EXPECT_EQ(draw.lines[0], "polygon 1:(0,0,0) | c=c3000007 la=0 lt=0 f=2 lw=0 lts=1 th=0 ps=2/0 mat=0");
  EXPECT_NE(draw.lines[1].find("c=c2302010"), std::string::npos);
  EXPECT_NE(draw.lines[2].find("c=c1000000"), std::string::npos);
}

// A stream cut off inside its third record, after two transforms were
// pushed, pops them again.
TEST(GrDataDrawer, TruncatedStreamPopsItsTransforms)
{
  const auto matrix = doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  auto bytes = Stream().record(29, matrix).record(30, doubles({0, 0, 1})).record(2, doubles({1, 2, 3, 4, 0, 0, 1})).done();
  bytes.resize(bytes.size() - 10);
  bool irregular = false;
  const auto lines = play(bytes, nullptr, &irregular);
  EXPECT_TRUE(irregular);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(head(lines[2]), "pop");
  EXPECT_EQ(head(lines[3]), "pop");
  // A regular stream that leaves a transform open keeps it open.
  VoRecordingDraw draw;
  const auto open = Stream().record(29, matrix).done();
  GrDataDrawer drawer(open.data(), open.size(), nullptr);
  drawer.play(&draw);
  EXPECT_EQ(drawer.openTransforms(), 1);
  EXPECT_EQ(draw.lines.size(), 1u);
}

// The stream pops only what it pushed itself: a pop of the caller's
// transform or clip is refused, and a damaged stream closes the clips it
// left open before its transforms.
TEST(GrDataDrawer, PopsStayWithinTheStream)
{
  const auto matrix = doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  const auto circle = doubles({1, 2, 3, 4, 0, 0, 1});
  const auto clip = doubles({0, 0, 1, 0, 0, 0}) + ints({0}) + matrix + matrix + ints({0, 0}) + doubles({0, 0}) + ints({0});
  bool irregular = false;
  auto lines = play(Stream().record(31, {}).record(28, {}).record(2, circle).done(), nullptr, &irregular);
  EXPECT_TRUE(irregular);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(head(lines[0]), "circle (1,2,3) r=4 n=(0,0,1)");
  // Balanced pushes and pops are regular.
  lines = play(Stream().record(29, matrix).record(27, clip).record(28, {}).record(31, {}).done(), nullptr, &irregular);
  EXPECT_FALSE(irregular);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(head(lines[2]), "unclip");
  EXPECT_EQ(head(lines[3]), "pop");
  // One pop too many is refused; the rest plays.
  lines = play(Stream().record(29, matrix).record(31, {}).record(31, {}).record(2, circle).done(), nullptr, &irregular);
  EXPECT_TRUE(irregular);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(head(lines[1]), "pop");
  // Cut off after a transform and a clip: the clip is closed, then the
  // transform.
  auto cut = Stream().record(29, matrix).record(27, clip).record(2, circle).done();
  cut.resize(cut.size() - 10);
  lines = play(cut, nullptr, &irregular);
  EXPECT_TRUE(irregular);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(head(lines[2]), "unclip");
  EXPECT_EQ(head(lines[3]), "pop");
}

// Counts, sizes and lengths that the stream cannot hold are refused
// without reading past it or looping.
TEST(GrDataDrawer, LyingRecordsFailCleanly)
{
  const auto point = doubles({1, 2, 3});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"huge polyline count", Stream().record(6, ints({0x7FFFFFFF}) + point).done()},
      {"negative polyline count", Stream().record(6, ints({-1}) + point).done()},
      {"huge mesh", Stream().record(8, ints({0x10000, 0x10000})).done()},
      // rows x columns x 24 wraps to 192 in 64 bits; 192 bytes follow.
      {"mesh whose byte count wraps",
       Stream().record(8, ints({1073807362, 2147352580}) + std::vector<std::uint8_t>(192, 0)).done()},
      {"shell face naming a missing vertex", Stream().record(9, ints({1}) + point + ints({2, 1, 5, 0, 0, 0})).done()},
      {"shell face longer than its list", Stream().record(9, ints({1}) + point + ints({2, 7, 0, 0, 0, 0})).done()},
      {"unterminated string", Stream().record(10, doubles({0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0}) + std::vector<std::uint8_t>{'a', 'b'}).done()},
      {"lightweight polyline without its three bytes", Stream().record(33, ints({2}) + std::vector<std::uint8_t>{1, 2, 0}).done()},
      {"huge image", Stream().record(42, ints({0x7FFFFFFF, 0x7FFFFFFF})).done()},
      {"row of too many dots", Stream().record(43, ints({0x7FFFFFFF}) + point + point).done()},
      {"polygon set with a huge count", Stream().record(48, ints({0x7FFFFFFF})).done()},
      {"size before its header", Stream().record(2, doubles({1, 2, 3, 4, 0, 0, 1}), 4).done()},
      {"negative size", Stream().record(2, doubles({1, 2, 3, 4, 0, 0, 1}), -100).done()},
      {"size past the end", Stream().record(15, {}, 1000).done()},
      {"record shorter than its payload", Stream().record(2, doubles({1, 2, 3, 4, 0, 0, 1}), 20).done()},
      {"polyline group past the end", Stream().record(50, ints({1}) + point, 500).done()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool irregular = false;
    const auto lines = play(c.bytes, nullptr, &irregular);
    EXPECT_TRUE(irregular);
    for (const std::string& line : lines)
      EXPECT_EQ(line.find("polyline 2147483647"), std::string::npos);
  }
  // Every prefix of a valid stream plays without reading past its end.
  const auto whole = record(kScenes[14].scene, 33) + record(kScenes[12].scene, 33);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    play(cut);
  }
}

// Records only players understand: plane transforms, dots, elliptical
// arcs, images, polygon sets and polylines with markers.
TEST(GrDataDrawer, PlayerOnlyKinds)
{
  const auto bytes =
      Stream()
          .record(39, ints({0}) + doubles({2, 3}))
          .record(40, ints({0}) + doubles({4, 5}))
          .record(41, ints({0}))
          .record(46, ints({0}) + doubles({1, 2, 3}))
          .record(47, ints({0}) + doubles({2, 2, 2}))
          .record(43, ints({2}) + doubles({0, 0, 0, 1, 0, 0}))
          .record(44, doubles({0, 0, 0, 0, 0, 1, 2, 1, 0, 3.14159, 0}) + ints({0}))
          .record(42, ints({1, 1}) + std::vector<std::uint8_t>{1, 2, 3, 4} + doubles({0, 0, 0, 1, 0, 0, 0, 1, 0}) + ints({1}))
          .record(48, ints({2, 0, 0}) + doubles({0, 0, 0, 0, 0, 0}) + ints({1, 2}) +
                          doubles({1, 1, 1, 2, 2, 2, 3, 3, 3}) + ints({0, int(0xC2010203), int(0xC2040506), 1, 1, 1}))
          .record(49, ints({1}) + doubles({5, 5, 5}) + std::vector<std::uint8_t>{0, 0, 0, 0} + doubles({0, 0, 1}) +
                          ints({9, 0}))
          .record(50, ints({1}) + doubles({6, 6, 6}) + std::vector<std::uint8_t>{1, 0, 0, 0} + ints({-2, -1}) +
                          ints({1}) + doubles({7, 7, 7}) + std::vector<std::uint8_t>{1, 0, 0, 0} + ints({3, 0}))
          .record(51, ints({0x02000080}))
          .done();
  bool irregular = true;
  const auto lines = play(bytes, nullptr, &irregular);
  EXPECT_FALSE(irregular);
  std::vector<std::string> heads;
  for (const auto& line : lines)
    heads.push_back(head(line).substr(0, head(line).find(' ')));
  EXPECT_EQ(heads, (std::vector<std::string>{"push", "push", "push", "push", "push", "polyline", "polyline", "ellipse",
                                             "image", "polygon", "polygon", "polyline", "polyline", "polyline",
                                             "transparency"}));
  EXPECT_EQ(head(lines[0]), "push [1 0 0 2 0 1 0 3 0 0 1 0 0 0 0 1 ]");
  EXPECT_EQ(head(lines[6]), "polyline 2:(1,0,0)(1,0,0) mk=-1");
  EXPECT_EQ(head(lines[8]), "image 1x1(0,0,0)(1,0,0)(0,1,0) m=1 px=1,2,3,4,");
  EXPECT_NE(lines[9].find("c=c2010203"), std::string::npos);
  EXPECT_EQ(head(lines[10]).substr(0, 12), "polygon 2:(2");
  EXPECT_EQ(head(lines[11]), "polyline 1:(5,5,5) n=(0,0,1) mk=9");
  EXPECT_EQ(head(lines[12]), "polyline 1:(6,6,6) mk=-2");
  EXPECT_EQ(head(lines[13]), "polyline 1:(7,7,7) mk=3");
}

// ---------------------------------------------------------------------------
// With a drawing: table indexes and handles

class GrDataWithDrawing : public VoInitializedDrawingTest {};

TEST_F(GrDataWithDrawing, LayersLinetypesAndMaterialsGoThroughTheirIndexes)
{
  QxDbDatabase* db = db_.get();
  const QxDbObjectId layer = db->getLayerZeroId();
  const QxDbObjectId linetype = db->getLinetypeContinuousId();
  const QxDbObjectId material = db->getMaterialGlobalId();
  const Scene scene = [&](QxGiWorldDraw& d) {
    d.subEntityTraits().setLayer(layer.stub());
    d.subEntityTraits().setLineType(linetype.stub());
    d.subEntityTraits().setMaterial(material.stub());
    d.geometry().polygon(3, kTri);
  };
  const auto bytes = record(scene, 33, db);
  EXPECT_EQ(kindsOf(bytes), (std::vector<std::int32_t>{16, 18, 34, 7}));
  EXPECT_EQ(play(bytes, db), direct(scene));
}

// A drawable for recording: draws a circle in colour 3 on top of the
// traits its set-attributes step gives, and reports a box.
class BoxDrawable : public QxStaticRxObject<QxGiDrawable> {
public:
  bool isPersistent() const override { return false; }
  QxDbStub* id() const override { return nullptr; }
  void setGsNode(QxGsCache*) override {}
  QxGsCache* gsNode() const override { return nullptr; }
  QxResult geometricExtents(QxGeExtents3d& extents) const override
  {
    if (!hasExtents)
      return eInvalidExtents;
    extents = QxGeExtents3d(QxGePoint3d{0, 0, 0}, QxGePoint3d{2, 1, depth});
    return eOk;
  }
  bool hasExtents = true;
  double depth = 0;
  std::uint32_t flags = 0;

protected:
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override
  {
    if (auto* t = dynamic_cast<QxGiSubEntityTraits*>(traits))
      t->setColor(5);
    return flags;
  }
  bool subWorldDraw(QxGiWorldDraw* draw) const override
  {
    draw->subEntityTraits().setColor(3);
    draw->geometry().circle(QxGePoint3d{0, 0, 0}, 1, kZ);
    return true;
  }
  void subViewportDraw(QxGiViewportDraw*) const override {}
};

// A compound drawable with a mapper of its own, whose part sets another.
class MappedCompound : public BoxDrawable {
protected:
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override
  {
    BoxDrawable::subSetAttributes(traits);
    if (auto* t = dynamic_cast<QxGiSubEntityTraits*>(traits)) {
      QxGiMapper mapper;
      mapper.setProjection(2);
      t->setMapper(&mapper);
    }
    return 4;
  }
  bool subWorldDraw(QxGiWorldDraw* draw) const override
  {
    QxGiMapper mapper;
    mapper.setProjection(3);
    draw->subEntityTraits().setMapper(&mapper);
    draw->geometry().circle(QxGePoint3d{0, 0, 0}, 1, kZ);
    return true;
  }
};

// After a compound drawable the traits are its own again, its mapper too,
// though its part replaced the mapper meanwhile.
TEST_F(GrDataWithDrawing, CompoundDrawableGetsItsMapperBack)
{
  MappedCompound compound;
  QxGrDataSaver saver;
  saver.beginStream(db_.get(), 33);
  saver.drawDrawable(&compound);
  // Fresh mappers would take the memory of a freed one.
  std::vector<std::unique_ptr<QxGiMapper>> others;
  for (int i = 0; i < 8; ++i)
    others.push_back(std::make_unique<QxGiMapper>());
  saver.circle(QxGePoint3d{5, 0, 0}, 1, kZ);
  const std::vector<std::uint8_t> bytes = saver.finishStream();
  const auto lines = play(bytes, db_.get());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" map=3/"), std::string::npos);
  EXPECT_NE(lines[1].find(" map=2/"), std::string::npos);
}

// The drawable's own traits are taken as written; what it changes while
// drawing is recorded. With PROXYGRAPHICS 0 the stream holds the frame.
TEST_F(GrDataWithDrawing, RecordingADrawableAndItsFrame)
{
  BoxDrawable box;
  std::vector<std::uint8_t> bytes;
  qxRecordGraphics(&box, db_.get(), 33, bytes);
  EXPECT_EQ(kindsOf(bytes), (std::vector<std::int32_t>{14, 2}));
  EXPECT_EQ(qxGrGetUInt32(&bytes[8 + 8]), 3u);
  qxRecordGraphics(&box, db_.get(), 21, bytes);
  EXPECT_EQ(kindsOf(bytes), (std::vector<std::int32_t>{14, 2}));

  db_->setPROXYGRAPHICS(0);
  qxRecordGraphics(&box, db_.get(), 33, bytes);
  EXPECT_EQ(kindsOf(bytes), (std::vector<std::int32_t>{38, 6}));
  std::vector<std::string> lines = play(bytes, db_.get());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(head(lines[1]), "polyline 5:(0,0,0)(2,0,0)(2,1,0)(0,1,0)(0,0,0) mk=-1");
  // A nested drawable is recorded inline; the traits it changes are put
  // back for what follows it.
  const auto nested = record(
      [&](QxGiWorldDraw& d) {
        d.subEntityTraits().setColor(1);
        d.geometry().draw(&box);
        d.geometry().polygon(3, kTri);
      },
      33, db_.get());
  EXPECT_EQ(kindsOf(nested), (std::vector<std::int32_t>{14, 2, 14, 7}));
  EXPECT_EQ(qxGrGetUInt32(&nested[8 + 8]), 3u);
  EXPECT_EQ(qxGrGetUInt32(&nested[8 + 12 + 64 + 8]), 1u);
  // With depth: the top and four verticals too.
  box.depth = 3;
  VoRecordingDraw draw;
  qxDrawBoundingFrame(&box, db_.get(), draw);
  ASSERT_EQ(draw.lines.size(), 7u);
  EXPECT_EQ(head(draw.lines[2]), "polyline 5:(2,1,3)(2,0,3)(0,0,3)(0,1,3)(2,1,3) mk=-1");
  EXPECT_EQ(head(draw.lines[3]), "polyline 2:(2,1,3)(2,1,0) mk=-1");
  // No extents: nothing.
  box.hasExtents = false;
  VoRecordingDraw none;
  qxDrawBoundingFrame(&box, db_.get(), none);
  EXPECT_TRUE(none.lines.empty());
}

// A shell's per-face layers are written as layer table indexes and read
// back as layer ids; an index without a layer becomes layer "0".
TEST_F(GrDataWithDrawing, ShellFaceLayersByIndex)
{
  QxDbDatabase* db = db_.get();
  QxDbStub* zero = db->getLayerZeroId().stub();
  const QxGePoint3d corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::int32_t faceList[] = {3, 0, 1, 2};
  QxDbStub* layers[1] = {zero};
  QxGiFaceData faces;
  faces.layerIds = layers;
  const auto bytes = record([&](QxGiWorldDraw& d) { d.geometry().shell(3, corners, 4, faceList, nullptr, &faces, nullptr); }, 33, db);
  const auto lines = play(bytes, db);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" F["), std::string::npos);
}

// Indexes the tables do not hold: a layer record leaves the layer as it is,
// a linetype record clears the linetype, and a mesh's edge layer becomes
// layer "0"; without a drawing nothing is found. Recorded ids their table
// does not hold give no trait record and index 0 in blocks.
TEST_F(GrDataWithDrawing, IndexesTheTablesDoNotHold)
{
  QxDbDatabase* db = db_.get();
  QxDbStub* zero = db->getLayerZeroId().stub();
  QxDbStub* continuous = db->getLinetypeContinuousId().stub();
  auto text = [](const void* pointer) {
    std::ostringstream out;
    out << pointer;
    return out.str();
  };
  const std::int32_t continuousIndex = qxLinetypeIndexOfId(QxDbObjectId(continuous), db);
  const auto mesh = ints({1, 2}) + doubles({0, 0, 0, 1, 0, 0}) + ints({QxGrData::kEdgeLayers}) +
                    std::vector<std::uint8_t>{0xF0, 0x7F, 0, 0} + ints({0, 0});
  const auto bytes = Stream()
                         .record(16, ints({0}))
                         .record(18, ints({continuousIndex}))
                         .record(16, ints({0x7FF0}))
                         .record(8, mesh)
                         .record(18, ints({0x7FF0}))
                         .record(7, ints({0}))
                         .done();
  auto lines = play(bytes, db);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("E[///" + std::to_string(reinterpret_cast<std::uintptr_t>(zero)) + "]"), std::string::npos);
  EXPECT_NE(lines[0].find(" la=" + text(zero) + " lt=" + text(continuous) + " "), std::string::npos);
  EXPECT_NE(lines[1].find(" la=" + text(zero) + " lt=" + text(nullptr) + " "), std::string::npos);
  lines = play(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("E[///0]"), std::string::npos);
  EXPECT_NE(lines[0].find(" la=" + text(nullptr) + " lt=" + text(nullptr) + " "), std::string::npos);

  const QxGePoint3d corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::int32_t faceList[] = {3, 0, 1, 2};
  QxDbStub* layers[1] = {continuous};
  QxGiFaceData faces;
  faces.layerIds = layers;
  const Scene scene = [&](QxGiWorldDraw& d) {
    d.subEntityTraits().setLayer(continuous);
    d.geometry().shell(3, corners, 4, faceList, nullptr, &faces, nullptr);
    d.subEntityTraits().setLayer(zero);
    d.geometry().polygon(3, corners);
  };
  const auto recorded = record(scene, 33, db);
  EXPECT_EQ(kindsOf(recorded), (std::vector<std::int32_t>{9, 16, 7}));
  // The shell's face block: its flags, then the one face layer index.
  const std::size_t faceBlock = 8 + 8 + 4 + 3 * 24 + 4 + 4 * 4 + 4;
  ASSERT_GT(recorded.size(), faceBlock + 6);
  EXPECT_EQ(qxGrGetUInt32(&recorded[faceBlock]), QxGrData::kFaceLayers);
  EXPECT_EQ(recorded[faceBlock + 4] | recorded[faceBlock + 5] << 8, 0);
  EXPECT_EQ(kindsOf(record(scene, 33)), (std::vector<std::int32_t>{9, 7}));
}


// ---------------------------------------------------------------------------
// Sample drawings

class GrDataSamples : public VoDbIoModuleTest {};

// The graphics stored with the proxy entities of the sample drawings play
// back without a damaged record, and the proxy entities draw them.
TEST_F(GrDataSamples, ProxyGraphicsPlayBack)
{
  for (const char* name : {"sample_AC1018.dwg", "sample_AC1021.dwg", "sample_AC1024.dwg", "sample_AC1027.dwg",
                           "sample_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    std::string file = votest::readFile(votest::testDataPath(std::string("acadsharp/") + name));
    ASSERT_EQ(readDrawing(file), -1);
    int streams = 0;
    std::size_t primitives = 0;
    for (const QxDbObjectId& id : objectIds()) {
      QxDbObjectPtr object = id.openObject();
      auto* proxy = dynamic_cast<QxDbProxyEntity*>(object.get());
      if (!proxy || proxy->graphicsKind() == 0)
        continue;
      const QxBinaryData& graphics = proxy->entityImpl()->graphicsData;
      VoRecordingDraw draw;
      GrDataDrawer drawer(graphics.data(), graphics.length(), db_.get());
      drawer.play(&draw);
      EXPECT_FALSE(drawer.isIrregular()) << "handle " << id.handle().value();
      ++streams;
      primitives += draw.lines.size();
      // Drawing the entity plays the same graphics.
      VoRecordingDraw entityDraw;
      EXPECT_TRUE(proxy->worldDraw(&entityDraw));
      EXPECT_EQ(entityDraw.lines, draw.lines);
    }
    EXPECT_GT(streams, 0);
    EXPECT_GT(primitives, 0u);
  }
}

} // namespace
