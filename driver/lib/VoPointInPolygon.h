// Whether a 2D point lies inside a closed outline.
#pragma once

#include <utility>
#include <vector>

namespace vo {

// A point as (x, y).
using Point2 = std::pair<double, double>;

// True when the point lies inside the outline, which closes from its last
// point back to its first. Crossings follow the even-odd rule, so the
// inner part of a self-intersecting outline can be outside. A point on a
// bottom or left edge counts as inside, on a top or right edge as outside;
// an outline of fewer than three points contains nothing.
bool PointInPolygon(Point2 point, std::vector<Point2> polygon);

} // namespace vo
