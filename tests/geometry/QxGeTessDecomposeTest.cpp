#include "geometry/QxGeContext.h"
#include "geometry/QxGeTess.h"

#include "tests/geometry/QxGeTessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace QxGeTess;
using namespace QxGeTessTest;

namespace {

// Builds the outer ring and its holes, each loop a list of point indices
// with edge tags 1, 2, 3, ... over all loops.
Contour::Ptr chain(const Polygon& polygon)
{
  Contour::Ptr first;
  Contour* last = nullptr;
  int tag = 1;
  for (const auto& loop : polygon.loops) {
    Contour::Ptr c = Contour::create(polygon.coords.data(), true);
    for (int index : loop)
      c->addVertex(index, tag++);
    if (last)
      last->setNext(c);
    else
      first = c;
    last = c.get();
  }
  return first;
}

Contour::Ptr decompose(const Polygon& polygon, double tolerance = 0.0)
{
  Contour::Ptr input = chain(polygon);
  return makeConvexContours(input.get(), 0, tolerance);
}

TEST(QxGeTessDecompose, ConvexQuadrilateralComesBackUnchanged)
{
  const Polygon quad{{0, 0, 0, 2, 3, 3, 4, 0}, {{0, 1, 2, 3}}};
  Contour::Ptr input = chain(quad);
  ContourVertex* head = input->head();
  Contour::Ptr result = makeConvexContours(input.get(), 0, 0);
  EXPECT_EQ(result.get(), input.get());
  EXPECT_EQ(result->head(), head);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_EQ(ringTags(*result), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(result->flags() & (kUnresolved | kHoleRetried | kHoleDropped), 0u);
  EXPECT_EQ(fanTriangles(chainIndices(result.get())).size(), 2u);
}

// Shapes cut into the expected number of convex pieces that cover them.
TEST(QxGeTessDecompose, PiecesAreConvexAndCoverThePolygon)
{
  const struct {
    const char* what;
    Polygon polygon;
    size_t pieces;
  } cases[] = {
      {"L-shaped hexagon: two quadrilaterals", {{0, 0, 0, 3, 1, 3, 1, 1, 2, 1, 2, 0}, {{0, 1, 2, 3, 4, 5}}}, 2},
      {"L-shape given counter-clockwise", {{0, 0, 0, 3, 1, 3, 1, 1, 2, 1, 2, 0}, {{5, 4, 3, 2, 1, 0}}}, 2},
      {"sharp convex spike is not cut", {{0, 0, -1, 1, 0, 40, 1, 1}, {{0, 1, 2, 3}}}, 1},
      {"flat convex corner is cut", {{0, 0, 0, 2, 2, 2, 2, 0, 1, -0.01}, {{0, 1, 2, 3, 4}}}, 2},
      {"square with a square hole", {{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 2, 1, 2, 2, 1, 2}, {{0, 1, 2, 3}, {4, 5, 6, 7}}}, 0},
      {"comb with two holes",
       {{0, 0, 0, 6, 1, 6, 1, 2, 2, 2, 2, 6, 3, 6, 3, 2, 4, 2, 4, 6, 5, 6, 5, 0,
         0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5, 3, 0.5, 4.5, 0.5, 4.5, 1.5, 3, 1.5},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {12, 13, 14, 15}, {19, 18, 17, 16}}},
       0},
      {"star", {{0, 3, 1, 1, 3, 1, 1.5, -0.5, 2.5, -3, 0, -1.2, -2.5, -3, -1.5, -0.5, -3, 1, -1, 1}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}, 0},
      {"hole walled in by other holes",
       {{0, 0, 0, 20, 20, 20, 20, 0, 9, 9, 9, 11, 11, 11, 11, 9, 6, 6, 6, 7, 14, 7, 14, 6, 6, 13, 6, 14, 14, 14,
         14, 13, 6, 7.5, 6, 12.5, 7, 12.5, 7, 7.5, 13, 7.5, 13, 12.5, 14, 12.5, 14, 7.5},
        {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23}}},
       0},
      {"square with a hole that touches another hole",
       {{0, 0, 0, 10, 10, 10, 10, 0, 2, 2, 2, 4, 4, 4, 4, 2, 4, 6, 6, 6, 6, 4},
        {{0, 1, 2, 3}, {4, 5, 6, 7}, {6, 8, 9, 10}}},
       0},
  };
  for (const auto& c : cases) {
    Contour::Ptr result = decompose(c.polygon);
    const auto pieces = chainIndices(result.get());
    if (c.pieces) {
      EXPECT_EQ(pieces.size(), c.pieces) << c.what;
    }
    EXPECT_EQ(result->flags() & (kHoleRetried | kHoleDropped), 0u) << c.what;
    for (const Contour* p = result.get(); p; p = p->next())
      EXPECT_FALSE(p->flags() & kUnresolved) << c.what;
    expectConvexCover(c.polygon, pieces, c.what);
  }
}

TEST(QxGeTessDecompose, SquareHoleIsBridgedOnce)
{
  const Polygon polygon{{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 1, 2, 2, 2, 2, 1}, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
  Contour::Ptr outer = chain(polygon);
  outer->setTolerance(3e-9);
  ASSERT_TRUE(outer->prepareForDecomposition(std::sqrt(18.0), 0.0));
  EXPECT_EQ(outer->next(), nullptr);
  EXPECT_EQ(outer->vertexCount(), 10);
  EXPECT_EQ(outer->flags() & (kHoleRetried | kHoleDropped), 0u);
  int bridgeEdges = 0;
  for (const ContourVertex* v = outer->head(); bridgeEdges < 10 && v; v = v->next == outer->head() ? nullptr : v->next)
    bridgeEdges += v->edgeTag == 0 ? 1 : 0;
  EXPECT_EQ(bridgeEdges, 2);
  // The outer ring runs clockwise, so the hole (given clockwise too) was
  // reversed before it was joined.
  double bound = 0;
  EXPECT_NEAR(outer->orientedArea(0, false, &bound), 9.0 - 1.0, 1e-12);
}

TEST(QxGeTessDecompose, HoleOrientationDoesNotMatter)
{
  const std::vector<double> coords{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 1, 2, 2, 2, 2, 1};
  const Polygon clockwise{coords, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
  const Polygon counterClockwise{coords, {{0, 1, 2, 3}, {4, 7, 6, 5}}};
  EXPECT_EQ(chainIndices(decompose(clockwise).get()), chainIndices(decompose(counterClockwise).get()));
}

TEST(QxGeTessDecompose, DegenerateInput)
{
  // All points on one line: returned as it came, flagged.
  const Polygon line{{0, 0, 1, 1, 2, 2, 3, 3}, {{0, 1, 2, 3}}};
  Contour::Ptr result = decompose(line);
  EXPECT_TRUE(result->flags() & kUnresolved);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));

  // A hole of two vertices is dropped without a report.
  const Polygon twoPointHole{{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 2, 2}, {{0, 1, 2, 3}, {4, 5}}};
  result = decompose(twoPointHole);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_EQ(result->flags() & (kHoleRetried | kHoleDropped | kUnresolved), 0u);

  // The closing point repeated at the end goes first.
  const Polygon closed{{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}, {{0, 1, 2, 3, 4}}};
  result = decompose(closed);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_EQ(ringTags(*result), (std::vector<int>{1, 2, 3, 4}));

  // A repeated point inside the ring: the edge of no length goes, the tag
  // of the edge behind it stays.
  const Polygon repeated{{0, 0, 0, 1, 0, 1, 1, 1, 1, 0}, {{0, 1, 2, 3, 4}}};
  result = decompose(repeated);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 3, 4}}));
  EXPECT_EQ(ringTags(*result), (std::vector<int>{1, 3, 4, 5}));
}

TEST(QxGeTessDecompose, ToleranceRule)
{
  const Polygon box{{0, 0, 0, 4, 3, 4, 3, 0}, {{0, 1, 2, 3}}};
  const struct {
    double tolerance;
    double pointTolerance;
  } cases[] = {{-0.5, 0.5}, {0.0, 5e-9}, {0.01, 0.05}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(decompose(box, c.tolerance)->tolerance(), c.pointTolerance) << c.tolerance;
}

TEST(QxGeTessDecompose, CopyModeLeavesTheInputAlone)
{
  const Polygon polygon{{0, 0, 0, 3, 1, 3, 1, 1, 2, 1, 2, 0, 0.2, 0.2, 0.2, 0.5, 0.5, 0.2}, {{5, 4, 3, 2, 1, 0}, {6, 7, 8}}};
  Contour::Ptr input = chain(polygon);
  Contour::Ptr result = makeConvexContours(input.get(), kWorkOnCopy, 0);
  EXPECT_NE(result.get(), input.get());
  EXPECT_EQ(chainIndices(input.get()), polygon.loops);
  EXPECT_EQ(input->flags(), unsigned{kPoints2d});
  EXPECT_EQ(input->tolerance(), 0.0);
  EXPECT_DOUBLE_EQ(result->tolerance(), 1e-9 * std::sqrt(13.0));
  expectConvexCover(polygon, chainIndices(result.get()), "copy");
}

TEST(QxGeTessDecompose, AlreadyPreparedSkipsPreparation)
{
  // Nothing joins the hole: it comes back as a piece of its own.
  const Polygon polygon{{0, 0, 0, 3, 3, 3, 3, 0, 1, 1, 1, 2, 2, 2, 2, 1}, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
  Contour::Ptr input = chain(polygon);
  Contour::Ptr result = makeConvexContours(input.get(), kAlreadyPrepared, 0);
  EXPECT_EQ(chainIndices(result.get()), polygon.loops);
}

// A hole that finds no bridge must not vanish silently: the pieces then
// cover its area too, and the outer contour says so.
TEST(QxGeTessDecompose, UnbridgedHoleIsReported)
{
  const Polygon outside{{0, 0, 0, 1, 1, 1, 1, 0, 5, 5, 5, 6, 6, 6, 6, 5}, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
  Contour::Ptr result = decompose(outside);
  EXPECT_TRUE(result->flags() & kHoleRetried);
  EXPECT_TRUE(result->flags() & kHoleDropped);
  EXPECT_EQ(chainIndices(result.get()), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
}

std::vector<QxResult> g_reported;
void recordError(QxResult code) { g_reported.push_back(code); }

// A notch whose sides are barely longer than the tolerance: the bisector
// of the reflex corner is too short to normalise, which is reported.
TEST(QxGeTessDecompose, ShortBisectorIsReported)
{
  const Polygon notch{{0, 0, 0, 10, 10, 10, 10, 0, 5.5, 0, 5, 0.08, 4.5, 0}, {{0, 1, 2, 3, 4, 5, 6}}};
  try {
    decompose(notch, -0.5);
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  g_reported.clear();
  const QxGeErrorFunc saved = qxGeErrorFunc;
  qxGeErrorFunc = recordError;
  Contour::Ptr result = decompose(notch, -0.5);
  qxGeErrorFunc = saved;
  ASSERT_FALSE(g_reported.empty());
  EXPECT_EQ(g_reported[0], eInvalidInput);
  // The run goes on with the short ray and finishes.
  expectConvexCover(notch, chainIndices(result.get()), "notch");
}

// Star-shaped rings, some with spikes, with up to three small holes given
// either way round; only polygons whose holes lie inside are used.
TEST(QxGeTessDecompose, RandomStarsWithHoles)
{
  std::mt19937 rng(20231);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto crosses = [](const double* a, const double* b, const double* c, const double* d) {
    auto side = [](const double* o, const double* p, const double* q) {
      return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]) > 0;
    };
    return side(a, b, c) != side(a, b, d) && side(c, d, a) != side(c, d, b);
  };
  int used = 0;
  while (used < 60) {
    Polygon polygon;
    const int n = 3 + static_cast<int>(rng() % 20);
    const bool spiky = rng() % 3 == 0;
    polygon.loops.emplace_back();
    for (int i = 0; i < n; ++i) {
      const double angle = 2 * M_PI * (i + 0.8 * unit(rng)) / n;
      const double r = spiky ? ((i % 2) ? 10 : 3 + unit(rng)) : 5 + 5 * unit(rng);
      polygon.coords.insert(polygon.coords.end(), {r * std::cos(angle), -r * std::sin(angle)});
      polygon.loops[0].push_back(i);
    }
    const int holes = static_cast<int>(rng() % 4);
    for (int h = 0; h < holes; ++h) {
      const double cx = -1.5 + 3 * (h % 2) + 0.2 * unit(rng), cy = -1.5 + 3 * (h / 2) + 0.2 * unit(rng);
      const double size = 0.3 + 0.6 * unit(rng);
      const int k = 3 + static_cast<int>(rng() % 3);
      std::vector<int> loop;
      for (int i = 0; i < k; ++i) {
        const double angle = 2 * M_PI * i / k + 0.5 * unit(rng);
        loop.push_back(static_cast<int>(polygon.coords.size() / 2));
        polygon.coords.insert(polygon.coords.end(), {cx + size * std::cos(angle), cy + size * std::sin(angle)});
      }
      if (rng() % 2)
        std::reverse(loop.begin(), loop.end());
      polygon.loops.push_back(loop);
    }
    const std::vector<int>& outer = polygon.loops[0];
    const double* xy = polygon.coords.data();
    bool valid = true;
    for (size_t h = 1; h < polygon.loops.size(); ++h) {
      const std::vector<int>& loop = polygon.loops[h];
      for (size_t i = 0; i < loop.size(); ++i) {
        const double* q = xy + 2 * loop[i];
        bool inside = false;
        for (size_t k = 0; k < outer.size(); ++k) {
          const double* a = xy + 2 * outer[k];
          const double* b = xy + 2 * outer[(k + 1) % outer.size()];
          if ((a[1] > q[1]) != (b[1] > q[1]) && q[0] < a[0] + (q[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
          valid = valid && !crosses(q, xy + 2 * loop[(i + 1) % loop.size()], a, b);
        }
        valid = valid && inside;
      }
    }
    if (!valid)
      continue;
    ++used;
    Contour::Ptr result = decompose(polygon);
    const std::string what = "polygon " + std::to_string(used);
    for (const Contour* p = result.get(); p; p = p->next())
      EXPECT_EQ(p->flags() & (kUnresolved | kHoleRetried | kHoleDropped), 0u) << what;
    expectConvexCover(polygon, chainIndices(result.get()), what.c_str());
  }
}

} // namespace
