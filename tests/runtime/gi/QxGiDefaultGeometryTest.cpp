#include "runtime/gi/QxGiDefaultGeometry.h"

#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Records the primitives the default forms make.
class RecordingGeometry : public QxGiGeometry {
public:
  struct Polyline {
    std::vector<QxGePoint3d> vertices;
    const QxGeVector3d* normal;
    QxGsMarker marker;
  };
  struct PointList {
    std::vector<QxGePoint3d> points;
    std::vector<std::uint32_t> colors; // packed
    std::vector<std::uint32_t> transparencies;
    std::vector<QxGeVector3d> normals;
    bool hasMarkers;
    std::int32_t pointSize;
  };
  std::vector<Polyline> polylines;
  std::vector<std::vector<QxGePoint3d>> polygons;
  std::vector<PointList> pointLists;
  bool recordPointLists = false;

  void polyline(std::uint32_t n, const QxGePoint3d* v, const QxGeVector3d* normal, QxGsMarker marker) override
  {
    polylines.push_back({std::vector<QxGePoint3d>(v, v + n), normal, marker});
  }
  void polygon(std::uint32_t n, const QxGePoint3d* v) override { polygons.emplace_back(v, v + n); }
  void pointList(std::int32_t n, const QxGePoint3d* points, const QxCmEntityColor* colors,
                 const std::uint32_t* transparencies, const QxGeVector3d* normals, const QxGsMarker* markers,
                 std::int32_t pointSize) override
  {
    if (!recordPointLists) {
      QxGiGeometry::pointList(n, points, colors, transparencies, normals, markers, pointSize);
      return;
    }
    PointList list{std::vector<QxGePoint3d>(points, points + n), {}, {}, {}, markers != nullptr, pointSize};
    for (std::int32_t i = 0; colors && i < n; ++i)
      list.colors.push_back(colors[i].color());
    if (transparencies)
      list.transparencies.assign(transparencies, transparencies + n);
    if (normals)
      list.normals.assign(normals, normals + n);
    pointLists.push_back(list);
  }
};

using Geometry = QxStaticRxObject<RecordingGeometry>;

} // namespace

TEST(DefaultGeometry, PointListDrawsADotPerPoint)
{
  const QxGePoint3d points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const QxGeVector3d normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  const QxGsMarker markers[3] = {10, 20, 30};
  const QxCmEntityColor colors[3];

  Geometry plain;
  plain.pointList(3, points, colors, nullptr, nullptr, nullptr, 5);
  ASSERT_EQ(plain.polylines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& line = plain.polylines[i];
    EXPECT_EQ(line.vertices, (std::vector<QxGePoint3d>{points[i], points[i]}));
    EXPECT_EQ(line.normal, nullptr);
    EXPECT_EQ(line.marker, -1);
  }

  Geometry marked;
  marked.pointList(3, points, nullptr, nullptr, normals, markers, 0);
  ASSERT_EQ(marked.polylines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(marked.polylines[i].normal, &normals[i]);
    EXPECT_EQ(marked.polylines[i].marker, markers[i]);
  }

  Geometry none;
  none.pointList(0, points, nullptr, nullptr, nullptr, nullptr, 0);
  none.pointList(-4, points, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(none.polylines.empty());
}

TEST(DefaultGeometry, DotRowStepsFromTheFirstPoint)
{
  Geometry empty;
  empty.dotRow(0, {1, 1, 0}, {2, 0, 0});
  EXPECT_TRUE(empty.polylines.empty());

  Geometry row;
  row.dotRow(3, {1, 1, 0}, {2, 0, 0});
  ASSERT_EQ(row.polylines.size(), 3u);
  const double xs[3] = {1, 3, 5};
  for (int i = 0; i < 3; ++i) {
    const QxGePoint3d dot{xs[i], 1, 0};
    EXPECT_EQ(row.polylines[i].vertices, (std::vector<QxGePoint3d>{dot, dot}));
    EXPECT_EQ(row.polylines[i].normal, nullptr);
    EXPECT_EQ(row.polylines[i].marker, -1);
  }
}

TEST(DefaultGeometry, PolygonSetRepeatsEachGroupAtItsPositions)
{
  // Group 0: a triangle at two positions. Group 1: nothing drawn (no
  // positions) but its vertex consumed. Group 2: a square (the scratch
  // buffer grows) at one position. A negative count counts as 0.
  const std::int32_t positionCounts[] = {2, 0, 1, -3};
  const std::int32_t vertexCounts[] = {3, 1, 4, 2};
  const QxGePoint3d positions[] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 5}};
  const QxGePoint3d vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {99, 99, 99},
                                  {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {7, 7, 7}, {8, 8, 8}};
  Geometry g;
  g.polygonSet(4, positionCounts, positions, vertexCounts, vertices);
  const std::vector<std::vector<QxGePoint3d>> expected = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}},
      {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}},
  };
  EXPECT_EQ(g.polygons, expected);

  Geometry none;
  none.polygonSet(0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(none.polygons.empty());
}

namespace {

// A point cloud that delivers prepared batches in one format.
class FakeCloud : public QxGiPointCloud {
public:
  std::vector<QxGiPointCloudComponents> blocks;
  std::uint32_t format = 0;
  std::int32_t components = 0x1234;
  std::int32_t size = 3;
  mutable std::int32_t askedComponents = 0;
  mutable std::uint32_t askedMask = 0;
  mutable std::int32_t askedPointSize = 0;
  mutable bool askedWithNulls = false;

  std::int32_t componentsInfo() const override { return components; }
  std::int32_t pointSize() const override { return size; }
  bool traverseCloud(QxGiPointCloudReceiver* receiver, std::int32_t comps, std::uint32_t mask,
                     const QxGiViewport* viewport, const void* reserved, std::int32_t pointSize) const override
  {
    askedComponents = comps;
    askedMask = mask;
    askedPointSize = pointSize;
    askedWithNulls = !viewport && !reserved;
    EXPECT_FALSE(receiver->receiverOption());
    return receiver->addComponents(blocks.data(), std::uint32_t(blocks.size()), format, nullptr, nullptr);
  }
};

} // namespace

TEST(DefaultGeometry, PointCloudAsksForDoublesAndEntityColours)
{
  const double points[] = {1, 2, 3, 4, 5, 6};
  const QxCmEntityColor colors[] = {QxCmEntityColor(1, 2, 3), QxCmEntityColor(4, 5, 6)};
  const std::uint32_t transparencies[] = {0x020000FF, 0x02000010};
  const double normals[] = {0, 0, 1, 0, 1, 0};

  QxStaticRxObject<FakeCloud> cloud;
  cloud.format = QxGiPointCloudFormat::kGeometryRequest;
  cloud.blocks.push_back({points, colors, normals, transparencies, 2});
  cloud.blocks.push_back({points + 3, nullptr, nullptr, transparencies + 1, 1});
  Geometry g;
  g.recordPointLists = true;
  g.pointCloud(cloud);

  EXPECT_EQ(cloud.askedComponents, 0x1234);
  EXPECT_EQ(cloud.askedMask, 55u);
  EXPECT_EQ(cloud.askedPointSize, 3);
  EXPECT_TRUE(cloud.askedWithNulls);
  ASSERT_EQ(g.pointLists.size(), 2u);
  const auto& first = g.pointLists[0];
  EXPECT_EQ(first.points, (std::vector<QxGePoint3d>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(first.colors, (std::vector<std::uint32_t>{0xC2010203, 0xC2040506}));
  EXPECT_EQ(first.transparencies, (std::vector<std::uint32_t>{0x020000FF, 0x02000010}));
  EXPECT_EQ(first.normals, (std::vector<QxGeVector3d>{{0, 0, 1}, {0, 1, 0}}));
  EXPECT_FALSE(first.hasMarkers);
  EXPECT_EQ(first.pointSize, 3);
  // A batch without colours passes its own transparencies.
  const auto& second = g.pointLists[1];
  EXPECT_EQ(second.points, (std::vector<QxGePoint3d>{{4, 5, 6}}));
  EXPECT_TRUE(second.colors.empty());
  EXPECT_EQ(second.transparencies, (std::vector<std::uint32_t>{0x02000010}));
  EXPECT_TRUE(second.normals.empty());
}

TEST(DefaultGeometry, PointCloudWidensFloatsAndTurnsBytesIntoColours)
{
  const float points[] = {1.5f, 2, 3, -4, 5, 6.25f};
  const std::uint8_t rgba[] = {10, 20, 30, 255, 40, 50, 60, 128};
  const float normals[] = {0, 0, 1, 0, -1, 0};

  QxStaticRxObject<FakeCloud> cloud;
  cloud.format = QxGiPointCloudFormat::kFloatPoints | QxGiPointCloudFormat::kByteColors |
                 QxGiPointCloudFormat::kFloatNormals;
  cloud.size = 0;
  cloud.blocks.push_back({points, rgba, normals, nullptr, 2});
  Geometry g;
  g.recordPointLists = true;
  g.pointCloud(cloud);

  ASSERT_EQ(g.pointLists.size(), 1u);
  const auto& list = g.pointLists[0];
  EXPECT_EQ(list.points, (std::vector<QxGePoint3d>{{1.5, 2, 3}, {-4, 5, 6.25}}));
  EXPECT_EQ(list.colors, (std::vector<std::uint32_t>{0xC20A141E, 0xC228323C}));
  EXPECT_EQ(list.transparencies, (std::vector<std::uint32_t>{0x020000FF, 0x02000080}));
  EXPECT_EQ(list.normals, (std::vector<QxGeVector3d>{{0, 0, 1}, {0, -1, 0}}));
  EXPECT_EQ(list.pointSize, 0);
}

TEST(DefaultGeometry, PointCloudEndsAsDots)
{
  const double points[] = {1, 1, 1, 2, 2, 2};
  QxStaticRxObject<FakeCloud> cloud;
  cloud.format = QxGiPointCloudFormat::kGeometryRequest;
  cloud.blocks.push_back({points, nullptr, nullptr, nullptr, 2});
  Geometry g;
  g.pointCloud(cloud);
  ASSERT_EQ(g.polylines.size(), 2u);
  EXPECT_EQ(g.polylines[1].vertices, (std::vector<QxGePoint3d>{{2, 2, 2}, {2, 2, 2}}));
}
