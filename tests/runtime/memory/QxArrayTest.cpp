#include "runtime/memory/QxArray.h"

#include "runtime/core/QxError.h"

#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ints = QxArray<int>;
using Bytes = QxArray<int, QxMemoryAllocator<int>>;

template <class Array>
std::vector<int> contents(const Array& a)
{
  return std::vector<int>(a.begin(), a.end());
}

template <class Array>
Array makeArray(std::initializer_list<int> values, std::uint32_t capacity = 0, std::int32_t grow = 8)
{
  Array a = capacity ? Array(capacity, grow) : Array();
  for (int v : values)
    a.append(v);
  return a;
}

// Counts live instances so that leaks and double destruction show.
struct Tracked {
  static int live;
  static std::vector<int> destroyed;
  int value = 0;
  Tracked() { ++live; }
  Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked()
  {
    --live;
    destroyed.push_back(value);
  }
};
int Tracked::live = 0;
std::vector<int> Tracked::destroyed;

} // namespace

TEST(QxArray, DefaultArrayIsEmptyAndShared)
{
  Ints a;
  EXPECT_EQ(a.length(), 0u);
  EXPECT_EQ(a.begin(), nullptr);
  EXPECT_EQ(a.end(), nullptr);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.growLength(), -200);
}

TEST(QxArray, GrowthFromEmptyTriples)
{
  // The growth rule is the same for both element policies.
  auto check = [](auto a) {
    std::vector<std::uint32_t> capacities;
    for (int i = 0; i < 10; ++i) {
      a.append(i);
      capacities.push_back(a.allocatedLength());
    }
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 3, 3, 9, 9, 9, 9, 9, 9, 27}));
    EXPECT_EQ(a.growLength(), -200);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  };
  check(Ints());
  check(Bytes());
}

TEST(QxArray, GrowthBySteppedOrPercentGrowLength)
{
  struct Case {
    std::int32_t grow;
    std::uint32_t expected;
  } cases[] = {{8, 16}, {-50, 15}, {0, 11}, {1, 11}, {100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grow);
    Ints a(10, c.grow);
    Bytes b(10, c.grow);
    for (int i = 0; i < 11; ++i) {
      a.append(i);
      b.append(i);
    }
    EXPECT_EQ(a.allocatedLength(), c.expected);
    EXPECT_EQ(b.allocatedLength(), c.expected);
    EXPECT_EQ(a.getAt(10), 10);
    EXPECT_EQ(b.getAt(10), 10);
  }
}

TEST(QxArray, CopyOnWriteLeavesSourceUnchanged)
{
  auto run = [](auto a) {
    auto copy = a;
    EXPECT_EQ(&copy.getAt(0), &a.getAt(0)); // shared until written
    copy.at(1) = 99;
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(contents(copy), (std::vector<int>{1, 99, 3}));
    EXPECT_EQ(copy.allocatedLength(), 8u); // 5 raised to a multiple of 8
    EXPECT_EQ(copy.growLength(), 8);
  };
  run(makeArray<Ints>({1, 2, 3}, 5, 8));
  run(makeArray<Bytes>({1, 2, 3}, 5, 8));
}

TEST(QxArray, PercentGrowLengthOnCopyOnWrite)
{
  Ints a = makeArray<Ints>({1, 2, 3, 4}, 4, -50);
  Ints b = a;
  b.at(0) = 0;
  EXPECT_EQ(b.allocatedLength(), 6u); // max(4, 4 + 4 * 50 / 100)
  EXPECT_EQ(a.allocatedLength(), 4u);
}

TEST(QxArray, BadIndicesThrowInvalidIndex)
{
  Ints a = makeArray<Ints>({1, 2, 3});
  const Ints& ca = a;
  Ints empty;
  EXPECT_THROW(a.at(3), QxError_InvalidIndex);
  EXPECT_THROW(ca.getAt(3), QxError_InvalidIndex);
  EXPECT_THROW(a.assertValid(100), QxError_InvalidIndex);
  EXPECT_THROW(a.removeAt(3), QxError_InvalidIndex);
  EXPECT_THROW(empty.last(), QxError_InvalidIndex);
  EXPECT_THROW(empty.removeLast(), QxError_InvalidIndex);
  EXPECT_EQ(voThrownCode([&] { a.at(3); }), eInvalidIndex);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3}));
}

TEST(QxArray, InsertAt)
{
  Ints a = makeArray<Ints>({1, 2, 3});
  a.insertAt(3, 4); // at the length: appends
  a.insertAt(0, 0);
  a.insertAt(2, 9);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 9, 2, 3, 4}));
  EXPECT_EQ(voThrownCode([&] { a.insertAt(7, 5); }), eInvalidIndex);
  try {
    a.insertAt(7, 5);
  } catch (const QxError_InvalidIndex&) {
    ADD_FAILURE() << "a bad insert position is a plain error";
  } catch (const QxError&) {
  }
}

TEST(QxArray, InsertRange)
{
  struct Case {
    std::vector<int> start;
    std::uint32_t at;
    std::vector<int> source;
    std::vector<int> expected;
  } cases[] = {
      {{1, 2, 3}, 0, {7, 8}, {7, 8, 1, 2, 3}},
      {{1, 2, 3}, 1, {7, 8, 9, 10}, {1, 7, 8, 9, 10, 2, 3}},
      {{1, 2, 3}, 3, {7}, {1, 2, 3, 7}},
      {{}, 0, {5, 6}, {5, 6}},
  };
  for (const auto& c : cases) {
    Ints a;
    for (int v : c.start)
      a.append(v);
    a.insertRange(a.isEmpty() ? nullptr : a.begin() + c.at, c.source.data(), c.source.data() + c.source.size());
    EXPECT_EQ(contents(a), c.expected);
  }
}

TEST(QxArray, InsertRangeFromItself)
{
  auto run = [](auto a) {
    a.insertRange(a.begin() + 1, a.begin() + 2, a.begin() + 4);
    EXPECT_EQ(contents(a), (std::vector<int>{10, 12, 13, 11, 12, 13}));
  };
  run(makeArray<Ints>({10, 11, 12, 13}));
  run(makeArray<Bytes>({10, 11, 12, 13}));
  run(makeArray<Ints>({10, 11, 12, 13}, 10)); // no reallocation needed
}

TEST(QxArray, InsertRangeErrors)
{
  Ints a = makeArray<Ints>({1, 2, 3});
  Ints shared = a;
  int src[2] = {7, 8};
  int* first = const_cast<int*>(&a.getAt(0));
  // An empty range changes nothing, not even the sharing.
  a.insertRange(first + 1, src, src);
  EXPECT_EQ(&a.getAt(0), &shared.getAt(0));
  EXPECT_EQ(voThrownCode([&] { a.insertRange(first, src + 2, src); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { a.insertRange(first + 4, src, src + 2); }), eInvalidInput);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3}));
}

TEST(QxArray, EraseAndRemoveSubArray)
{
  Ints a = makeArray<Ints>({0, 1, 2, 3, 4, 5});
  int* next = a.erase(a.begin() + 1, a.begin() + 3);
  EXPECT_EQ(*next, 3);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 3, 4, 5}));
  a.removeSubArray(1, 1);
  EXPECT_EQ(contents(a), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(voThrownCode([&] { a.removeSubArray(2, 1); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { a.removeSubArray(3, 3); }), eInvalidIndex);
  a.removeSubArray(0, 1);
  EXPECT_EQ(contents(a), (std::vector<int>{5}));
  EXPECT_EQ(voThrownCode([&] { a.erase(a.begin() + 1, a.begin() + 2); }), eInvalidIndex);
}

TEST(QxArray, EraseEmptyRangeStillUnshares)
{
  Ints a = makeArray<Ints>({1, 2, 3});
  Ints b = a;
  int* p = const_cast<int*>(&a.getAt(1));
  int* result = b.erase(p, p);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(&b.getAt(0), &a.getAt(0));
  EXPECT_EQ(result, &b.getAt(1));
  Ints empty;
  EXPECT_NO_THROW(empty.erase(nullptr, nullptr));
}

TEST(QxArray, ClearAndRemove)
{
  Ints a = makeArray<Ints>({1, 2, 3, 4});
  Ints b = a;
  b.removeAt(1);
  b.removeLast();
  EXPECT_EQ(contents(b), (std::vector<int>{1, 3}));
  b.clear();
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3, 4}));
  a.reverse();
  EXPECT_EQ(contents(a), (std::vector<int>{4, 3, 2, 1}));
}

TEST(QxArray, ResizeSharedKeepsOthersIntact)
{
  Ints a = makeArray<Ints>({1, 2, 3, 4, 5});
  Ints b = a;
  b.resize(2);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2}));
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3, 4, 5}));
  b.resize(4);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2, 0, 0}));
  b.resizeFill(6, b.getAt(1)); // the value lies inside the array
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2, 0, 0, 2, 2}));
}

TEST(QxArray, CapacityOperations)
{
  Ints a = makeArray<Ints>({1, 2, 3});
  a.reserve(20);
  EXPECT_EQ(a.allocatedLength(), 20u);
  a.reserve(4); // never shrinks
  EXPECT_EQ(a.allocatedLength(), 20u);
  a.setCapacity(2);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2}));
  a.setCapacity(0);
  EXPECT_EQ(a.length(), 0u);
  EXPECT_EQ(a.growLength(), -200);
  a.append(5);
  EXPECT_EQ(contents(a), (std::vector<int>{5}));
}

TEST(QxArray, OversizedRequestIsOutOfMemory)
{
  Ints a = makeArray<Ints>({1, 2});
  EXPECT_EQ(voThrownCode([&] { a.reserve(0x7FFFFFFFu); }), eOutOfMemory);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2}));
  Bytes b = makeArray<Bytes>({1, 2});
  EXPECT_EQ(voThrownCode([&] { b.reserve(0x7FFFFFFFu); }), eOutOfMemory);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2}));
}

TEST(QxArray, EmptyDataGetsPrivateBuffer)
{
  Ints a;
  EXPECT_EQ(a.data(), nullptr);
  Ints b;
  a.append(1); // a private buffer of its own; b stays empty
  EXPECT_EQ(b.length(), 0u);
}

TEST(QxArray, ObjectsAreDestroyedOnceLastFirst)
{
  Tracked::live = 0;
  Tracked::destroyed.clear();
  {
    QxArray<Tracked> a;
    for (int i = 1; i <= 4; ++i)
      a.append(Tracked(i));
    QxArray<Tracked> b = a;
    b.removeAt(0);
    b.insertAt(1, Tracked(7));
    b.erase(b.begin(), b.begin() + 1);
    a.resize(2);
    EXPECT_EQ(Tracked::live, 2 + 3);
    Tracked::destroyed.clear();
  }
  EXPECT_EQ(Tracked::live, 0);
  EXPECT_EQ(Tracked::destroyed, (std::vector<int>{4, 3, 7, 2, 1}));
}

TEST(QxArray, StringsCopyPerElement)
{
  QxArray<std::string> a;
  a.append("one");
  a.append(std::string(100, 'x'));
  a.insertAt(0, "zero");
  a.append(a.getAt(0)); // an element of the array itself
  QxArray<std::string> b = a;
  b.at(0) = "changed";
  EXPECT_EQ(a.getAt(0), "zero");
  EXPECT_EQ(b.getAt(3), "zero");
  b.insertRange(b.begin(), b.begin() + 1, b.end());
  EXPECT_EQ(b.length(), 7u);
  EXPECT_EQ(b.getAt(0), "one");
}

TEST(QxBinaryData, IsAByteArray)
{
  QxBinaryData d;
  const std::uint8_t bytes[] = {1, 2, 3};
  d.insertRange(d.begin(), bytes, bytes + 3);
  d.append(4);
  EXPECT_EQ(d.length(), 4u);
  EXPECT_EQ(d.getAt(3), 4);
}

TEST(QxUnsharedArray, GrowsByTheSameRule)
{
  struct Case {
    std::int32_t grow;
    std::vector<std::uint32_t> capacities; // after each of five appends
  } cases[] = {
      {8, {8, 8, 8, 8, 8}},
      {2, {2, 2, 4, 4, 6}},
      {-200, {1, 3, 3, 9, 9}},
      {0, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grow);
    QxUnsharedArray<int> a(c.grow);
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 5; ++i) {
      a.append(i * 10);
      seen.push_back(a.allocatedLength());
    }
    EXPECT_EQ(seen, c.capacities);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 10, 20, 30, 40}));
  }
}

TEST(QxUnsharedArray, CopiesAreIndependent)
{
  QxUnsharedArray<int> a;
  a.append(1);
  a.append(2);
  a.append(a.getAt(0)); // an element of the array itself
  QxUnsharedArray<int> b = a;
  b.at(0) = 7;
  EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(contents(b), (std::vector<int>{7, 2, 1}));
  a = b;
  EXPECT_EQ(contents(a), (std::vector<int>{7, 2, 1}));
  b.resize(5);
  EXPECT_EQ(contents(b), (std::vector<int>{7, 2, 1, 0, 0}));
  b.reallocate(2, false, true); // shrinking drops the rest
  EXPECT_EQ(contents(b), (std::vector<int>{7, 2}));
  EXPECT_THROW(b.at(2), QxError_InvalidIndex);
  b.clear();
  EXPECT_EQ(b.length(), 0u);
}

TEST(QxUnsharedArray, OversizedRequestIsOutOfMemory)
{
  QxUnsharedArray<double> a;
  a.append(1.5);
  EXPECT_EQ(voThrownCode([&] { a.reserve(0x40000000u); }), eOutOfMemory);
  EXPECT_EQ(voThrownCode([&] { a.reallocate(0x40000000u, false, true); }), eOutOfMemory);
  EXPECT_EQ(a.length(), 1u);
  EXPECT_EQ(a.getAt(0), 1.5);
}
