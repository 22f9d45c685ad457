#include "geometry/QxGeHatchStroke.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QxGeHatchStroke, EqualStepKeepsOriginAndStepAndTinyStepsAreSkipped)
{
  const QxGeEqualStepHatchStrokes strokes(2.5, -0.25);
  EXPECT_EQ(strokes.origin, 2.5);
  EXPECT_EQ(strokes.step, -0.25);

  const struct {
    double step;
    bool usable;
  } cases[] = {{5e-11, false}, {-5e-11, false}, {0.0, false}, {1e-10, false}, {2e-10, true}, {-0.5, true}};
  for (const auto& c : cases)
    EXPECT_EQ(QxGeEqualStepHatchStrokes::isUsableStep(c.step), c.usable) << c.step;
}

TEST(QxGeHatchStroke, EventsSortByCoordinateThenStartsThenSegment)
{
  std::vector<QxGeHatchStrokeEvent> events = {
      {2.0, false, 1}, {1.0, false, 0}, {1.0, true, 9}, {2.0, true, 4}, {2.0, true, 3}, {0.5, false, 7},
  };
  qxGeSortHatchStrokeEvents(events.data(), events.data() + events.size());
  const struct {
    double coordinate;
    bool isStart;
    int segment;
  } expected[] = {{0.5, false, 7}, {1.0, true, 9}, {1.0, false, 0}, {2.0, true, 3}, {2.0, true, 4}, {2.0, false, 1}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].coordinate, expected[i].coordinate) << i;
    EXPECT_EQ(events[i].isStart, expected[i].isStart) << i;
    EXPECT_EQ(events[i].segment, expected[i].segment) << i;
  }
}

TEST(QxGeHatchStroke, TolerantSetMergesValuesCloserThanTheTolerance)
{
  const double tol = 1e-6;
  QxGeTolerantValueSet set(tol);
  const struct {
    double value;
    double data;
    bool inserted;
    double standing;  // value of the record returned
  } steps[] = {
      {1.0, 10.0, true, 1.0},
      {1.0 + tol / 2, 11.0, false, 1.0},
      {1.0 - tol / 2, 12.0, false, 1.0},
      {1.0 + 2 * tol, 13.0, true, 1.0 + 2 * tol},
      {0.0, 14.0, true, 0.0},
      {1.0 + 1.5 * tol, 15.0, false, 1.0 + 2 * tol},  // found: the first record not below value - tol
  };
  for (const auto& s : steps) {
    const auto result = set.insert({s.value, s.data});
    EXPECT_EQ(result.second, s.inserted) << s.value;
    EXPECT_EQ(result.first->value, s.standing) << s.value;
  }
  ASSERT_EQ(set.size(), 3u);
  const double order[] = {0.0, 1.0, 1.0 + 2 * tol};
  const double data[] = {14.0, 10.0, 13.0};
  std::size_t i = 0;
  for (const auto& r : set.records()) {
    EXPECT_EQ(r.value, order[i]);
    EXPECT_EQ(r.data, data[i]);
    ++i;
  }
}

TEST(QxGeHatchStroke, MultimapKeepsInsertionOrderAmongEqualKeys)
{
  QxGeHatchStrokeMultimap map;
  map.insert(2.0, {1.0, 0.0});
  map.insert(1.0, {2.0, 0.0});
  const auto it = map.insert(2.0, {3.0, 0.0});
  EXPECT_EQ(it->second.first, 3.0);
  map.insert(2.0, {4.0, 0.0});
  const double expected[] = {2.0, 1.0, 3.0, 4.0};
  std::size_t i = 0;
  for (const auto& e : map.entries())
    EXPECT_EQ(e.second.first, expected[i++]);
  EXPECT_EQ(i, 4u);
}

} // namespace
