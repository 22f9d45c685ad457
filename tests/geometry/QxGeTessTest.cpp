#include "geometry/QxGeTess.h"

#include "tests/geometry/QxGeTessTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QxGeTess;

namespace {

// A 2D contour over `coords` with the given point indices; edge tags are
// 10 + the position in the ring unless given.
Contour::Ptr ring(const std::vector<double>& coords, const std::vector<int>& indices,
                  const std::vector<int>& tags = {})
{
  Contour::Ptr c = Contour::create(coords.data(), true);
  for (size_t i = 0; i < indices.size(); ++i)
    c->addVertex(indices[i], tags.empty() ? 10 + static_cast<int>(i) : tags[i]);
  return c;
}

// Every node's previous link is the inverse of its next link.
void expectLinksConsistent(const Ring& r)
{
  if (const ContourVertex* v = r.head()) {
    do {
      EXPECT_EQ(v->next->previous, v);
      v = v->next;
    } while (v != r.head());
  }
}

ContourVertex* nodeAt(const Ring& r, int position)
{
  ContourVertex* v = r.head();
  for (int i = 0; i < position; ++i)
    v = v->next;
  return v;
}

// The unit square, clockwise with y up: (0,0), (0,1), (1,1), (1,0).
const std::vector<double> kSquare{0, 0, 0, 1, 1, 1, 1, 0};

TEST(QxGeTessContour, RingSizeQueries)
{
  const std::vector<double> coords(20, 0.0);
  const struct {
    int count;
    bool atMostTwo;
    bool atMostThree;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, true}, {3, false, true}, {4, false, false}, {5, false, false}};
  for (const auto& c : cases) {
    Contour::Ptr r = Contour::create(coords.data(), true);
    for (int i = 0; i < c.count; ++i)
      r->addVertex(i, 0);
    EXPECT_EQ(r->hasAtMostTwoVertices(), c.atMostTwo) << c.count;
    EXPECT_EQ(r->hasAtMostThreeVertices(), c.atMostThree) << c.count;
    EXPECT_EQ(r->vertexCount(), c.count);
    expectLinksConsistent(*r);
  }
}

TEST(QxGeTessContour, CreateAndAddVertex)
{
  Contour::Ptr c = Contour::create(kSquare.data(), true);
  EXPECT_EQ(c->head(), nullptr);
  EXPECT_EQ(c->flags(), unsigned{kPoints2d});
  EXPECT_EQ(c->tolerance(), 0.0);
  EXPECT_EQ(c->referenceCount(), 1);
  EXPECT_EQ(Contour::create(kSquare.data(), false)->flags(), 0u);
  ContourVertex* first = c->addVertex(3, 7);
  EXPECT_EQ(first->next, first);
  EXPECT_EQ(first->previous, first);
  ContourVertex* second = c->addVertex(1, 8);
  EXPECT_EQ(c->head(), first);
  EXPECT_EQ(first->previous, second);
  EXPECT_EQ(second->owner, c.get());
  EXPECT_EQ(QxGeTessTest::ringIndices(*c), (std::vector<int>{3, 1}));
}

TEST(QxGeTessContour, ReverseKeepsTagsWithTheirEdges)
{
  Contour::Ptr c = ring(kSquare, {0, 1, 2, 3}, {100, 101, 102, 103});
  c->reverse();
  EXPECT_EQ(QxGeTessTest::ringIndices(*c), (std::vector<int>{0, 3, 2, 1}));
  // The edge 0->1 (tag 100) is now 1->0, so node 1 carries 100.
  EXPECT_EQ(QxGeTessTest::ringTags(*c), (std::vector<int>{103, 102, 101, 100}));
  EXPECT_TRUE(c->flags() & kPositiveArea);
  expectLinksConsistent(*c);
  c->reverse();
  EXPECT_EQ(QxGeTessTest::ringIndices(*c), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(QxGeTessTest::ringTags(*c), (std::vector<int>{100, 101, 102, 103}));
  EXPECT_FALSE(c->flags() & kPositiveArea);
  expectLinksConsistent(*c);
}

TEST(QxGeTessContour, OrientedAreaAndBound)
{
  const double eps = 2.220446049250313e-16;
  const struct {
    std::vector<int> order;
    bool relative;
    double relTol;
    double area;
    double bound;
  } cases[] = {
      {{0, 1, 2, 3}, false, 1e-9, 1.0, 4e-9},
      {{0, 3, 2, 1}, false, 1e-9, -1.0, 4e-9},
      {{0, 1, 2, 3}, true, 1e-9, 1.0, 6e-9},
      // Without a relative tolerance only the rounding bounds remain.
      {{0, 1, 2, 3}, false, 0.0, 1.0, 4 * eps},
      {{0, 1, 2, 3}, true, 0.0, 1.0, 6000 * eps},
      // Started elsewhere: the bound is taken over the other vertices.
      {{2, 3, 0, 1}, false, 1e-9, 1.0, 2e-9},
  };
  for (const auto& c : cases) {
    Contour::Ptr r = ring(kSquare, c.order);
    double bound = -1;
    EXPECT_DOUBLE_EQ(r->orientedArea(c.relTol, c.relative, &bound), c.area);
    EXPECT_DOUBLE_EQ(bound, c.bound) << c.order[0] << c.relative << c.relTol;
    EXPECT_DOUBLE_EQ(r->orientedArea(c.relTol, c.relative, nullptr), c.area);
  }
  double bound = -1;
  EXPECT_EQ(Contour::create(kSquare.data(), true)->orientedArea(1e-9, false, &bound), 0.0);
  EXPECT_EQ(bound, -1);
}

TEST(QxGeTessContour, ThreeDimensionalPointsReadXAndY)
{
  // Far from the origin, the relative area has the smaller rounding.
  const std::vector<double> coords{1e6, 1e6, 9, 1e6, 1e6 + 2, 9, 1e6 + 2, 1e6 + 2, 9, 1e6 + 2, 1e6, 9};
  Contour::Ptr c = Contour::create(coords.data(), false);
  for (int i = 0; i < 4; ++i)
    c->addVertex(i, 0);
  EXPECT_DOUBLE_EQ(c->orientedArea(0, true, nullptr), 4.0);
  EXPECT_DOUBLE_EQ(c->orientedArea(0, false, nullptr), 4.0);
}

// The segment from point 0 towards point 1 against the edge 2 -> 3, with
// the tolerance 0.01.
TEST(QxGeTessContour, RayAgainstEdge)
{
  const struct {
    const char* what;
    double ax, ay, bx, by;
    double sx, sy, nx, ny;
    bool crosses;
    double t;
  } cases[] = {
      {"through the middle", 0, 0, 2, 0, 1, -1, 1, 1, true, 0.5},
      {"edge within the tolerance before the end", 0, 0, 2, 0, 1.995, -1, 1.995, 1, false, 0},
      {"edge just farther from the end", 0, 0, 2, 0, 1.98, -1, 1.98, 1, true, 0.99},
      {"edge beyond the end", 0, 0, 2, 0, 2.005, -1, 2.005, 1, false, 0},
      {"edge within the tolerance before the start", 0, 0, 2, 0, -0.005, -1, -0.005, 1, true, -0.0025},
      {"edge farther before the start", 0, 0, 2, 0, -0.02, -1, -0.02, 1, false, 0},
      {"edge starting on the segment", 0, 0, 2, 0, 0.5, 0, 0.5, 3, true, 0.25},
      {"edge starting near the segment's line", 0, 0, 2, 0, 1, 0.004, 1, -1, true, 0.5},
      {"edge starting on the line behind", 0, 0, 2, 0, -1, 0, -1, 3, false, 0},
      {"parallel edge off the line", 0, 0, 2, 0, 0, 0.5, 2, 0.5, false, 0},
      {"edge stopping short of the line", 0, 0, 2, 0, 1, -1, 1, -0.5, false, 0},
      // The return edge of the two-node ring starts within the tolerance.
      {"edge stopping within the tolerance of the line", 0, 0, 2, 0, 1, -1, 1, -0.005, true, 0.5},
      {"edge crossing near the start of both", 0, 0, 2, 0, 0.001, -0.001, 0.001, 5, true, 0.0005},
  };
  for (const auto& c : cases) {
    const std::vector<double> coords{c.ax, c.ay, c.bx, c.by, c.sx, c.sy, c.nx, c.ny, 50, 50};
    Contour::Ptr from = ring(coords, {0, 4});
    Contour::Ptr edge = ring(coords, {2, 3});
    from->setNext(edge);
    from->setTolerance(0.01);
    ContourCrossingArray crossings;
    crossings.append({nullptr, 9});
    const bool found = from->collectRayCrossings(from->head(), {c.bx, c.by}, crossings, true);
    EXPECT_EQ(found, c.crosses) << c.what;
    if (found) {
      // The return edge 3 -> 2 of the two-node ring crosses too.
      ASSERT_GE(crossings.length(), 1u) << c.what;
      EXPECT_NEAR(crossings[0].param, c.t, 1e-12) << c.what;
    } else {
      EXPECT_TRUE(crossings.isEmpty()) << c.what;
    }
  }
}

TEST(QxGeTessContour, CrossingsAreSortedAndCoverTheChainOnRequest)
{
  // A 10 x 2 box, clockwise, with a hole 4..6 x 0.5..1.5 chained behind.
  const std::vector<double> coords{0, 0, 0, 2, 10, 2, 10, 0, 4, 0.5, 6, 0.5, 6, 1.5, 4, 1.5, -1, 1, 11, 1};
  Contour::Ptr outer = ring(coords, {0, 1, 2, 3});
  Contour::Ptr hole = ring(coords, {4, 5, 6, 7});
  outer->setNext(hole);
  outer->setTolerance(1e-9);
  Contour::Ptr probe = ring(coords, {8, 9});
  // The ray from (-1, 1) to (11, 1) crosses the box's sides at 1/12 and
  // 11/12 and the hole's at 5/12 and 7/12.
  ContourCrossingArray crossings;
  ContourVertex* from = probe->head();
  ASSERT_TRUE(outer->collectRayCrossings(from, {11, 1}, crossings, true));
  const double want[] = {1.0 / 12, 5.0 / 12, 7.0 / 12, 11.0 / 12};
  ASSERT_EQ(crossings.length(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(crossings[i].param, want[i], 1e-12);
  EXPECT_EQ(crossings[0].vertex->pointIndex, 0);
  EXPECT_EQ(crossings[1].vertex->owner, hole.get());
  EXPECT_EQ(crossings[3].vertex->pointIndex, 2);
  ASSERT_TRUE(outer->collectRayCrossings(from, {11, 1}, crossings, false));
  EXPECT_EQ(crossings.length(), 2u);
  // A point probe crosses nothing.
  EXPECT_FALSE(outer->collectRayCrossings(from, {-1, 1}, crossings, true));
}

TEST(QxGeTessContour, DiagonalSkipsEdgesAtItsEnds)
{
  // Ring 0..3 is a square; the diagonal 0 -> 2 crosses none of its edges.
  // An edge ending on index 2 that runs along the diagonal from its middle
  // is skipped too.
  const std::vector<double> coords{0, 0, 0, 4, 4, 4, 4, 0, 2, 2};
  Contour::Ptr square = ring(coords, {0, 1, 2, 3});
  square->setTolerance(1e-9);
  ContourCrossingArray crossings;
  EXPECT_FALSE(square->collectDiagonalCrossings(nodeAt(*square, 0), nodeAt(*square, 2), crossings, false));
  Contour::Ptr cutter = ring(coords, {1, 3});
  square->setNext(cutter);
  ASSERT_TRUE(square->collectDiagonalCrossings(nodeAt(*square, 0), nodeAt(*square, 2), crossings, true));
  EXPECT_EQ(crossings.length(), 2u);
  EXPECT_NEAR(crossings[0].param, 0.5, 1e-12);
  Contour::Ptr touching = ring(coords, {4, 2});
  square->setNext(touching);
  EXPECT_FALSE(square->collectDiagonalCrossings(nodeAt(*square, 0), nodeAt(*square, 2), crossings, true));
}

TEST(QxGeTessContour, InCone)
{
  // An L-shape, clockwise with y up; node 3 at (1, 1) is the reflex corner.
  const std::vector<double> coords{0, 0, 0, 2, 1, 2, 1, 1, 2, 1, 2, 0, 1.5, 0.5, -1, 1, 0.5, 1.5, 1.5, 1.5};
  Contour::Ptr l = ring(coords, {0, 1, 2, 3, 4, 5});
  Contour::Ptr targets = ring(coords, {6, 7, 8, 9});
  const struct {
    int node;
    int target;
    bool inside;
  } cases[] = {
      {0, 0, true},  // (0,0) towards (1.5, 0.5)
      {0, 1, false}, // towards (-1, 1)
      {0, 2, true},  // towards (0.5, 1.5)
      {3, 0, true},  // reflex corner: inside
      {3, 2, true},
      {3, 3, false}, // the notch at (1.5, 1.5) lies outside
      {1, 3, true},  // (0, 2) towards (1.5, 1.5)
      {2, 0, false}, // (1, 2) towards (1.5, 0.5): behind the notch's side
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inCone(nodeAt(*l, c.node), nodeAt(*targets, c.target)), c.inside) << c.node << ' ' << c.target;
  }
}

TEST(QxGeTessContour, SelectBridgeVertexTakesTheNearerVisibleEnd)
{
  // An L-shape (node 3 at (1, 1) reflex); its ray to the left crosses the
  // side 0 -> 1 at (0, 1), whose nearer end seen from the corner is taken.
  const std::vector<double> coords{0, 0, 0, 2.5, 1, 2.5, 1, 1, 3, 1, 3, 0};
  Contour::Ptr l = ring(coords, {0, 1, 2, 3, 4, 5});
  l->setTolerance(1e-9);
  ContourCrossingArray crossings;
  ContourVertex* corner = nodeAt(*l, 3);
  ASSERT_TRUE(l->collectRayCrossings(corner, {-2, 1}, crossings, false));
  ContourVertex* chosen = l->selectBridgeVertex(corner, crossings, false);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->pointIndex, 0);
  // In chain mode a crossing on the vertex's own ring gives nothing.
  ASSERT_TRUE(l->collectRayCrossings(corner, {-2, 1}, crossings, true));
  EXPECT_EQ(l->selectBridgeVertex(corner, crossings, true), nullptr);
}

TEST(QxGeTessContour, SpliceWithBridge)
{
  const std::vector<double> coords{0, 0, 0, 9, 9, 9, 9, 0, 3, 3, 6, 3, 6, 6, 3, 6};
  Contour::Ptr outer = ring(coords, {0, 1, 2, 3}, {1, 2, 3, 4});
  Contour::Ptr hole = ring(coords, {4, 5, 6, 7}, {5, 6, 7, 8});
  ContourVertex* a = nodeAt(*outer, 2);
  ContourVertex* b = nodeAt(*hole, 1);
  outer->spliceWithBridge(a, *hole, b);
  // n + k + 2 nodes: a ... a' b ... b' a.
  EXPECT_EQ(QxGeTessTest::ringIndices(*outer), (std::vector<int>{2, 3, 0, 1, 2, 5, 6, 7, 4, 5}));
  EXPECT_EQ(QxGeTessTest::ringTags(*outer), (std::vector<int>{3, 4, 1, 2, 0, 6, 7, 8, 5, 0}));
  EXPECT_EQ(outer->head(), a);
  EXPECT_EQ(hole->head(), nullptr);
  expectLinksConsistent(*outer);
  for (ContourVertex* v = a->next; v != a; v = v->next)
    EXPECT_EQ(v->owner, outer.get());
}

TEST(QxGeTessContour, SplitAtTouchingVertex)
{
  // Two triangles meeting where node 3 (2, 0) lies inside the edge 0 -> 1.
  const std::vector<double> touching{0, 0, 4, 0, 4, 4, 2, 0, 0, 4};
  Contour::Ptr c = ring(touching, {0, 1, 2, 3, 4}, {100, 101, 102, 103, 104});
  c->setFlags(c->flags() | kUnresolved);
  ASSERT_TRUE(c->splitAtTouchingVertex());
  EXPECT_FALSE(c->flags() & kUnresolved);
  EXPECT_EQ(QxGeTessTest::ringIndices(*c), (std::vector<int>{2, 3, 1}));
  // The node added at (2, 0) starts the rest of the edge 0 -> 1.
  EXPECT_EQ(QxGeTessTest::ringTags(*c), (std::vector<int>{102, 100, 101}));
  ASSERT_NE(c->next(), nullptr);
  EXPECT_EQ(QxGeTessTest::ringIndices(*c->next()), (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(QxGeTessTest::ringTags(*c->next()), (std::vector<int>{103, 104, 100}));
  EXPECT_EQ(c->next()->flags(), unsigned{kPoints2d});
  expectLinksConsistent(*c);
  expectLinksConsistent(*c->next());

  // A figure eight whose nodes 1 and 4 share the point (2, 2): no node is
  // added.
  const std::vector<double> eight{0, 0, 2, 2, 4, 0, 4, 4, 2, 2, 0, 4};
  Contour::Ptr e = ring(eight, {0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(e->splitAtTouchingVertex());
  EXPECT_EQ(QxGeTessTest::ringIndices(*e), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(QxGeTessTest::ringIndices(*e->next()), (std::vector<int>{1, 2, 3}));

  Contour::Ptr square = ring(kSquare, {0, 1, 2, 3});
  EXPECT_FALSE(square->splitAtTouchingVertex());
  EXPECT_EQ(QxGeTessTest::ringIndices(*square), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(square->next(), nullptr);
}

TEST(QxGeTessContour, CopyChain)
{
  Contour::Ptr outer = ring(kSquare, {0, 1, 2, 3}, {1, 2, 3, 4});
  Contour::Ptr hole = ring(kSquare, {3, 2, 1}, {5, 6, 7});
  outer->setNext(hole);
  outer->setFlags(kPoints2d | kPositiveArea | kUnresolved | kHoleRetried);
  outer->setTolerance(0.5);
  Contour::Ptr copy = outer->copyChain(true);
  EXPECT_EQ(copy->flags(), unsigned{kPoints2d | kPositiveArea});
  EXPECT_EQ(copy->tolerance(), 0.0);
  EXPECT_EQ(copy->coordinates(), kSquare.data());
  EXPECT_EQ(QxGeTessTest::ringIndices(*copy), QxGeTessTest::ringIndices(*outer));
  EXPECT_EQ(QxGeTessTest::ringTags(*copy), QxGeTessTest::ringTags(*outer));
  EXPECT_NE(copy->head(), outer->head());
  EXPECT_EQ(copy->head()->owner, copy.get());
  ASSERT_NE(copy->next(), nullptr);
  EXPECT_NE(copy->next(), hole.get());
  EXPECT_EQ(QxGeTessTest::ringIndices(*copy->next()), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(copy->next()->next(), nullptr);
  EXPECT_EQ(outer->copyChain(false)->next(), nullptr);
}

TEST(QxGeTessContour, LongChainIsReleasedWithoutRecursion)
{
  Contour::Ptr first = ring(kSquare, {0, 1, 2});
  Contour* last = first.get();
  for (int i = 0; i < 300000; ++i) {
    Contour::Ptr c = ring(kSquare, {0, 1});
    last->setNext(c);
    last = c.get();
  }
  // A contour held from outside survives its predecessor.
  Contour::Ptr kept(last);
  first = nullptr;
  EXPECT_EQ(kept->referenceCount(), 1);
  EXPECT_EQ(QxGeTessTest::ringIndices(*kept), (std::vector<int>{0, 1}));
}

} // namespace
