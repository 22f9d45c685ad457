#include "driver/lib/VoPointInPolygon.h"

#include <algorithm>

namespace vo {

bool PointInPolygon(Point2 point, std::vector<Point2> polygon)
{
  if (polygon.empty())
    return false;
  const auto [x, y] = point;

  // Points outside the outline's box need no crossing count.
  const auto [minX, maxX] = std::minmax_element(polygon.begin(), polygon.end(),
                                                [](const Point2& a, const Point2& b) { return a.first < b.first; });
  const auto [minY, maxY] = std::minmax_element(polygon.begin(), polygon.end(),
                                                [](const Point2& a, const Point2& b) { return a.second < b.second; });
  if (x < minX->first || x > maxX->first || y < minY->second || y > maxY->second)
    return false;

  // Count the edges that cross the horizontal line through the point on
  // its right. An edge crosses only when its ends lie on different sides
  // of the line, so a horizontal edge never divides by zero.
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto [xi, yi] = polygon[i];
    const auto [xj, yj] = polygon[j];
    if ((yi > y) != (yj > y)) {
      const double xCross = (y - yi) * (xj - xi) / (yj - yi) + xi;
      if (x < xCross)
        inside = !inside;
    }
  }
  return inside;
}

} // namespace vo
