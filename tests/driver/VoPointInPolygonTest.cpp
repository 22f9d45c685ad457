#include "driver/lib/VoPointInPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vo;

namespace {

const std::vector<Point2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A five-pointed star drawn in one stroke, so that its outline crosses
// itself and its middle pentagon is covered twice.
std::vector<Point2> pentagram()
{
  std::vector<Point2> points;
  for (int k = 0; k < 5; ++k) {
    const double angle = M_PI / 2 + k * 4 * M_PI / 5;
    points.emplace_back(std::cos(angle), std::sin(angle));
  }
  return points;
}

} // namespace

TEST(VoPointInPolygon, UnitSquare)
{
  struct Case {
    Point2 point;
    bool inside;
  };
  const Case cases[] = {
      {{0.5, 0.5}, true},
      {{1.5, 0.5}, false},  // right of the box
      {{-0.1, 0.5}, false}, // left of the box
      {{0.5, -1e-9}, false},
      {{0.5, 1}, false},    // top edge
      {{0.5, 0}, true},     // bottom edge
      {{0, 0.5}, true},     // left edge
      {{1, 0.5}, false},    // right edge
      {{0, 0}, true},
      {{1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.first << "," << c.point.second);
    EXPECT_EQ(PointInPolygon(c.point, kUnitSquare), c.inside);
    // The direction of the outline does not matter.
    EXPECT_EQ(PointInPolygon(c.point, {kUnitSquare.rbegin(), kUnitSquare.rend()}), c.inside);
  }
}

TEST(VoPointInPolygon, TooFewPointsContainNothing)
{
  const std::vector<std::vector<Point2>> outlines = {{}, {{0.5, 0.5}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}}};
  const Point2 points[] = {{0.5, 0.5}, {0.25, 0.5}, {0, 0}, {0.5, 0}};
  for (const auto& outline : outlines)
    for (const Point2& p : points)
      EXPECT_FALSE(PointInPolygon(p, outline)) << outline.size() << " points; " << p.first << "," << p.second;
}

TEST(VoPointInPolygon, SelfIntersectingOutlineFollowsTheEvenOddRule)
{
  const auto star = pentagram();
  EXPECT_FALSE(PointInPolygon({0, 0}, star)); // the middle pentagon
  EXPECT_TRUE(PointInPolygon({0, 0.8}, star)); // the top tip
  EXPECT_FALSE(PointInPolygon({0.6, 0.8}, star)); // between two tips
}

TEST(VoPointInPolygon, ConcaveOutlineWithHorizontalEdges)
{
  // A "U": the notch between its arms is outside; the horizontal edges at
  // the point's height toggle nothing.
  const std::vector<Point2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  struct Case {
    Point2 point;
    bool inside;
  };
  const Case cases[] = {
      {{0.5, 2}, true}, {{1.5, 2}, false}, {{2.5, 2}, true}, {{1.5, 0.5}, true}, {{1.5, 1}, false},
      {{0.5, 1}, true}, {{0.5, 3}, false}, {{1.5, 3}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInPolygon(c.point, u), c.inside) << c.point.first << "," << c.point.second;
}

TEST(VoPointInPolygon, RepeatedClosingPointChangesNothing)
{
  std::vector<Point2> closed = kUnitSquare;
  closed.push_back(closed.front());
  EXPECT_TRUE(PointInPolygon({0.5, 0.5}, closed));
  EXPECT_FALSE(PointInPolygon({0.5, 1}, closed));
}
