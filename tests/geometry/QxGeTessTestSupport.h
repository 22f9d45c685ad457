// Checks shared by the tests of the polygon decompositions: a polygon given
// by loops of point indices, and whether a set of pieces cuts it exactly
// into convex parts.
#pragma once

#include "geometry/QxGeTess.h"

#include <array>
#include <vector>

namespace QxGeTessTest {

struct Polygon {
  // x, y per point.
  std::vector<double> coords;
  // The outer loop first, then the holes.
  std::vector<std::vector<int>> loops;
};

std::vector<int> ringIndices(const QxGeTess::Ring& ring);
std::vector<int> ringTags(const QxGeTess::Ring& ring);
// The point indices of every ring of the chain from `first`.
std::vector<std::vector<int>> chainIndices(const QxGeTess::Ring* first);

// The fan of every piece from its first vertex.
std::vector<std::array<int, 3>> fanTriangles(const std::vector<std::vector<int>>& pieces);

// Every piece is convex with positive oriented area, the areas add up to
// the polygon's, and sample points inside the polygon lie in exactly one
// piece, those outside (or in a hole) in none.
void expectConvexCover(const Polygon& polygon, const std::vector<std::vector<int>>& pieces, const char* what);

} // namespace QxGeTessTest
