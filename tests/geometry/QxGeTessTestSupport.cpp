#include "tests/geometry/QxGeTessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace QxGeTessTest {

namespace {

struct P {
  double x;
  double y;
};

P at(const Polygon& polygon, int index) { return {polygon.coords[2 * index], polygon.coords[2 * index + 1]}; }

double cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Positive for a loop running clockwise with y up.
double orientedArea(const Polygon& polygon, const std::vector<int>& loop)
{
  double sum = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const P a = at(polygon, loop[i]);
    const P b = at(polygon, loop[(i + 1) % loop.size()]);
    sum += a.y * b.x - b.y * a.x;
  }
  return 0.5 * sum;
}

bool insideLoop(const Polygon& polygon, const std::vector<int>& loop, P q)
{
  bool inside = false;
  for (size_t i = 0; i < loop.size(); ++i) {
    const P a = at(polygon, loop[i]);
    const P b = at(polygon, loop[(i + 1) % loop.size()]);
    if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
  }
  return inside;
}

double distanceToSegment(P q, P a, P b)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

} // namespace

namespace {

std::vector<int> collect(const QxGeTess::Ring& ring, std::int32_t QxGeTess::ContourVertex::*field)
{
  std::vector<int> out;
  if (const QxGeTess::ContourVertex* v = ring.head()) {
    do {
      out.push_back(v->*field);
      v = v->next;
    } while (v != ring.head());
  }
  return out;
}

} // namespace

std::vector<int> ringIndices(const QxGeTess::Ring& ring) { return collect(ring, &QxGeTess::ContourVertex::pointIndex); }

std::vector<int> ringTags(const QxGeTess::Ring& ring) { return collect(ring, &QxGeTess::ContourVertex::edgeTag); }

std::vector<std::vector<int>> chainIndices(const QxGeTess::Ring* first)
{
  std::vector<std::vector<int>> out;
  for (const QxGeTess::Ring* r = first; r; r = r->nextRing())
    out.push_back(ringIndices(*r));
  return out;
}

std::vector<std::array<int, 3>> fanTriangles(const std::vector<std::vector<int>>& pieces)
{
  std::vector<std::array<int, 3>> out;
  for (const auto& piece : pieces)
    for (size_t k = 1; k + 1 < piece.size(); ++k)
      out.push_back({piece[0], piece[k], piece[k + 1]});
  return out;
}

void expectConvexCover(const Polygon& polygon, const std::vector<std::vector<int>>& pieces, const char* what)
{
  double want = std::fabs(orientedArea(polygon, polygon.loops[0]));
  for (size_t h = 1; h < polygon.loops.size(); ++h)
    want -= std::fabs(orientedArea(polygon, polygon.loops[h]));

  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int index : polygon.loops[0]) {
    const P p = at(polygon, index);
    lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
    hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
  }
  const double scale = std::max(hi[0] - lo[0], hi[1] - lo[1]);

  double sum = 0;
  for (const auto& piece : pieces) {
    if (piece.size() < 3)
      continue;
    const double area = orientedArea(polygon, piece);
    EXPECT_GE(area, -1e-12 * scale * scale) << what;
    sum += area;
    for (size_t i = 0; i < piece.size(); ++i) {
      const P prev = at(polygon, piece[(i + piece.size() - 1) % piece.size()]);
      const P v = at(polygon, piece[i]);
      const P next = at(polygon, piece[(i + 1) % piece.size()]);
      // Clockwise with y up: each turn is to the right.
      EXPECT_LE(cross(prev, v, next), 1e-9 * scale * scale) << what << ": reflex vertex " << piece[i];
    }
  }
  EXPECT_NEAR(sum, want, 1e-9 * scale * scale) << what;

  const int steps = 53;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      const P q{lo[0] - 0.05 * scale + (i + 0.3183) * 1.1 * scale / steps,
                lo[1] - 0.05 * scale + (j + 0.5772) * 1.1 * scale / steps};
      bool nearEdge = false;
      for (const auto& piece : pieces)
        for (size_t k = 0; k < piece.size() && !nearEdge; ++k)
          nearEdge = distanceToSegment(q, at(polygon, piece[k]), at(polygon, piece[(k + 1) % piece.size()])) <
                     1e-6 * scale;
      for (const auto& loop : polygon.loops)
        for (size_t k = 0; k < loop.size() && !nearEdge; ++k)
          nearEdge = distanceToSegment(q, at(polygon, loop[k]), at(polygon, loop[(k + 1) % loop.size()])) <
                     1e-6 * scale;
      if (nearEdge)
        continue;
      bool inside = insideLoop(polygon, polygon.loops[0], q);
      for (size_t h = 1; h < polygon.loops.size(); ++h)
        inside = inside && !insideLoop(polygon, polygon.loops[h], q);
      int covering = 0;
      for (const auto& piece : pieces) {
        if (piece.size() < 3)
          continue;
        bool in = true;
        for (size_t k = 0; k < piece.size() && in; ++k)
          in = cross(at(polygon, piece[k]), at(polygon, piece[(k + 1) % piece.size()]), q) < 0;
        covering += in ? 1 : 0;
      }
      EXPECT_EQ(covering, inside ? 1 : 0) << what << " at (" << q.x << ", " << q.y << ")";
    }
  }
}

} // namespace QxGeTessTest
