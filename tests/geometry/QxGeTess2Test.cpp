#include "geometry/QxGeContext.h"
#include "geometry/QxGeTess2.h"

#include "tests/geometry/QxGeTessTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace QxGeTessTest;
using QxGeTess2::Contour;

namespace {

// Counts the vertices the tessellation takes from the holder.
class CountingHolder : public QxGeTess2::OptimizedHolder {
public:
  CountingHolder() : OptimizedHolder(64, 16) {}
  QxGeTess2::Vertex* newVertex() override
  {
    ++vertices;
    return OptimizedHolder::newVertex();
  }
  int vertices = 0;
};

Contour* chain(const Polygon& polygon, QxGeTess2::MemoryHolder& holder)
{
  Contour* first = nullptr;
  Contour* last = nullptr;
  for (const auto& loop : polygon.loops) {
    Contour* c = Contour::create(polygon.coords.data(), true, &holder);
    for (int index : loop)
      c->addVertex(index, 0);
    (last ? last->setNext(c) : void(first = c));
    last = c;
  }
  return first;
}

TEST(QxGeTess2Holder, BlocksGrowAndHandOutZeroedElements)
{
  QxGeTess2::OptimizedHolder holder(2, 1);
  std::set<QxGeTess2::Vertex*> seen;
  for (int i = 0; i < 5; ++i) {
    QxGeTess2::Vertex* v = holder.newVertex();
    EXPECT_TRUE(seen.insert(v).second);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(v->owner, nullptr);
    EXPECT_EQ(v->pointIndex, 0);
    v->pointIndex = 99;
  }
  Contour* a = holder.newContour();
  Contour* b = holder.newContour();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->holder(), &holder);
  EXPECT_EQ(b->holder(), &holder);
  EXPECT_EQ(b->head(), nullptr);
  EXPECT_EQ(b->next(), nullptr);
  EXPECT_EQ(b->flags(), 0u);
  EXPECT_EQ(b->tolerance(), 0.0);
}

TEST(QxGeTess2Holder, NonPositiveBlockSizeIsReported)
{
  try {
    QxGeTess2::OptimizedHolder holder(0, 4);
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxGeTess2, ConvexRingIsOnePieceWithoutNewVertices)
{
  const Polygon pentagon{{0, 0, -1, 2, 1, 4, 3, 2, 2, 0}, {{0, 1, 2, 3, 4}}};
  CountingHolder holder;
  Contour* input = chain(pentagon, holder);
  holder.vertices = 0;
  Contour* result = input->tessellate(0, 0);
  EXPECT_EQ(result, input);
  EXPECT_EQ(holder.vertices, 0);
  EXPECT_EQ(chainIndices(result), pentagon.loops);
  EXPECT_EQ(fanTriangles(chainIndices(result)).size(), 3u);
}

TEST(QxGeTess2, SquareHoleIsBridgedOnce)
{
  const std::vector<double> coords{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 1, 2, 2, 2, 2, 1};
  for (const auto& hole : {std::vector<int>{4, 5, 6, 7}, std::vector<int>{4, 7, 6, 5}}) {
    const Polygon polygon{coords, {{0, 1, 2, 3}, hole}};
    CountingHolder holder;
    Contour* input = chain(polygon, holder);
    holder.vertices = 0;
    Contour* result = input->tessellate(0, 0);
    const auto pieces = chainIndices(result);
    // The bridge adds two vertices, every cut two more.
    EXPECT_EQ(holder.vertices, 2 + 2 * static_cast<int>(pieces.size() - 1));
    EXPECT_EQ(result->flags() & (QxGeTess::kHoleRetried | QxGeTess::kHoleDropped), 0u);
    expectConvexCover(polygon, pieces, "square hole");
  }
  // Given the other way round, the hole is reversed first: same pieces.
  CountingHolder holder;
  const Polygon clockwise{coords, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
  const Polygon counterClockwise{coords, {{0, 1, 2, 3}, {4, 7, 6, 5}}};
  EXPECT_EQ(chainIndices(chain(clockwise, holder)->tessellate(0, 0)),
            chainIndices(chain(counterClockwise, holder)->tessellate(0, 0)));
}

TEST(QxGeTess2, EdgeCases)
{
  const struct {
    const char* what;
    Polygon polygon;
    std::vector<std::vector<int>> pieces;
    unsigned flags;
  } cases[] = {
      {"closing point repeated", {{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}, {{0, 1, 2, 3, 4}}}, {{0, 1, 2, 3}}, 0},
      {"all points on a line", {{0, 0, 1, 0, 2, 0, 3, 0}, {{0, 1, 2, 3}}}, {{0, 1, 2, 3}}, QxGeTess::kUnresolved},
      {"vertex on a non-adjacent edge", {{0, 0, 4, 0, 4, 4, 2, 0, 0, 4}, {{0, 1, 2, 3, 4}}}, {}, 0},
      {"hole outside the ring",
       {{0, 0, 0, 1, 1, 1, 1, 0, 5, 5, 5, 6, 6, 6, 6, 5}, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
       {{0, 1, 2, 3}},
       QxGeTess::kHoleRetried | QxGeTess::kHoleDropped},
  };
  for (const auto& c : cases) {
    QxGeTess2::OptimizedHolder holder(8, 2);
    Contour* result = chain(c.polygon, holder)->tessellate(0, 0);
    EXPECT_EQ(result->flags() & ~unsigned{QxGeTess::kPoints2d | QxGeTess::kPositiveArea}, c.flags) << c.what;
    if (!c.pieces.empty()) {
      EXPECT_EQ(chainIndices(result), c.pieces) << c.what;
    } else {
      // Cut into the two triangles that meet at (2, 0).
      EXPECT_EQ(chainIndices(result).size(), 2u) << c.what;
      expectConvexCover(c.polygon, chainIndices(result), c.what);
    }
  }
}

TEST(QxGeTess2, ToleranceRule)
{
  // Diagonal 1000.
  const Polygon box{{0, 0, 0, 800, 600, 800, 600, 0}, {{0, 1, 2, 3}}};
  const struct {
    double tolerance;
    double pointTolerance;
  } cases[] = {{-1e-10, 1e-10}, {0.0, 1e-6}, {1e-3, 1.0}};
  for (const auto& c : cases) {
    QxGeTess2::OptimizedHolder holder(8, 2);
    EXPECT_DOUBLE_EQ(chain(box, holder)->tessellate(0, c.tolerance)->tolerance(), c.pointTolerance);
  }
}

TEST(QxGeTess2, CopyLeavesTheInputAndThreeDimensionalPointsWork)
{
  // x, y, z per point: an L-shape with a triangular hole.
  const std::vector<double> xyz{0, 0, 7, 0, 3, 7, 1, 3, 7, 1, 1, 7, 2, 1, 7, 2, 0, 7, 0.2, 0.2, 7, 0.2, 0.5, 7, 0.5, 0.2, 7};
  QxGeTess2::OptimizedHolder holder(8, 2);
  Contour* outer = Contour::create(xyz.data(), false, &holder);
  for (int i = 0; i < 6; ++i)
    outer->addVertex(i, i + 1);
  Contour* hole = Contour::create(xyz.data(), false, &holder);
  for (int i = 6; i < 9; ++i)
    hole->addVertex(i, i + 1);
  outer->setNext(hole);
  Contour* result = outer->tessellate(QxGeTess::kWorkOnCopy, 0);
  EXPECT_NE(result, outer);
  EXPECT_EQ(chainIndices(outer), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5}, {6, 7, 8}}));
  EXPECT_EQ(ringTags(*outer), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  Polygon flat;
  for (size_t i = 0; i < xyz.size(); i += 3)
    flat.coords.insert(flat.coords.end(), {xyz[i], xyz[i + 1]});
  flat.loops = {{0, 1, 2, 3, 4, 5}, {6, 7, 8}};
  expectConvexCover(flat, chainIndices(result), "3D points");
}

TEST(QxGeTessFaceList, Triangulate)
{
  // Face 1: square 0..3 with the hole 4..7; face 2: the triangle 8..10.
  QxGePoint2dArray points;
  for (const QxGePoint2d p : std::initializer_list<QxGePoint2d>{
           {0, 0}, {0, 3}, {3, 3}, {3, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {5, 0}, {5, 1}, {6, 0}})
    points.append(p);
  QxGeIntArray faces;
  for (int v : {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, 3, 8, 9, 10, 0, 4, 0, 1, 2, 3})
    faces.append(v);
  QxGeIntArray triangles;
  triangles.append(42);
  EXPECT_TRUE(QxGeTess::triangulateFaceList(points, faces, triangles, -1e-10));
  ASSERT_EQ(triangles.length() % 4, 0u);
  double area = 0;
  std::vector<std::vector<int>> asPieces;
  for (std::uint32_t i = 0; i < triangles.length(); i += 4) {
    EXPECT_EQ(triangles[i], 3);
    asPieces.push_back({triangles[i + 1], triangles[i + 2], triangles[i + 3]});
    const QxGePoint2d a = points[triangles[i + 1]], b = points[triangles[i + 2]], c = points[triangles[i + 3]];
    area += 0.5 * ((a.y * b.x - b.y * a.x) + (b.y * c.x - c.y * b.x) + (c.y * a.x - a.y * c.x));
  }
  // 9 - 1 for the first face, 0.5 for the triangle; the list ends at the 0.
  EXPECT_NEAR(area, 8.5, 1e-12);
  EXPECT_EQ(asPieces.back(), (std::vector<int>{8, 9, 10}));

  EXPECT_FALSE(QxGeTess::triangulateFaceList(points, QxGeIntArray(), triangles, -1e-10));
  EXPECT_TRUE(triangles.isEmpty());

  // A hole outside its face fails the triangulation, which still fills the
  // face.
  QxGeIntArray outside;
  for (int v : {3, 8, 9, 10, -4, 0, 1, 2, 3})
    outside.append(v);
  EXPECT_FALSE(QxGeTess::triangulateFaceList(points, outside, triangles, -1e-10));
  EXPECT_EQ(triangles.length(), 4u);
}

} // namespace
