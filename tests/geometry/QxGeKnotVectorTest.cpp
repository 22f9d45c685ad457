#include "geometry/QxGeKnotVector.h"

#include "QxGeNurbsTestSupport.h"
#include "QxGeValuesTestSupport.h"

#include "geometry/QxGeContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using namespace nurbstest;

std::vector<double> valuesOf(const QxGeKnotVector& k)
{
  std::vector<double> v;
  for (int i = 0; i < k.length(); ++i)
    v.push_back(k[i]);
  return v;
}

TEST(QxGeKnotVector, ConstructionForms)
{
  QxGeKnotVector empty(1e-6);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.tolerance(), 1e-6);
  EXPECT_EQ(QxGeKnotVector().tolerance(), 1e-9);

  QxGeKnotVector room(20, 5, 1e-9);
  EXPECT_TRUE(room.isEmpty());
  EXPECT_GE(room.physicalLength(), 20);
  EXPECT_EQ(room.growLength(), 5);

  const double src[] = {0, 1, 2};
  QxGeKnotVector copied(3, src, 1e-3);
  EXPECT_EQ(valuesOf(copied), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(copied.tolerance(), 1e-3);

  QxGeDoubleArray array;
  array.append(4).append(5);
  QxGeKnotVector shared(array, 1e-9);
  EXPECT_EQ(shared.getPtr(), static_cast<const QxGeDoubleArray&>(array).data());
}

TEST(QxGeKnotVector, IndexErrors)
{
  QxGeKnotVector k = knotsOf({0, 1, 3});
  const QxGeKnotVector& ck = k;
  EXPECT_EQ(codeOf([&] { (void)ck[-1]; }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { (void)ck[3]; }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { k[3] = 1; }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { k.insertAt(4, 9.0); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { (void)QxGeKnotVector().endParam(); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { (void)QxGeKnotVector().multiplicityOf(0); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { QxGeKnotVector().setRange(0, 1); }), eInvalidIndex);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(k.startParam(), 0);
  EXPECT_EQ(k.endParam(), 3);
}

TEST(QxGeKnotVector, MultiplicitiesOfClampedCubic)
{
  const QxGeKnotVector k = knotsOf({0, 0, 0, 1, 2, 2, 2});
  QxGeDoubleArray distinct;
  QxGeIntArray mult;
  k.getDistinctKnots(distinct, &mult);
  ASSERT_EQ(distinct.length(), 3u);
  ASSERT_EQ(mult.length(), 3u);
  const double d[] = {0, 1, 2};
  const int m[] = {3, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(distinct[i], d[i]);
    EXPECT_EQ(mult[i], m[i]);
  }
  const struct {
    int index;
    int expected;
  } at[] = {{0, 3}, {2, 3}, {3, 1}, {5, 3}, {6, 3}, {-1, 0}, {7, 0}};
  for (const auto& c : at)
    EXPECT_EQ(k.multiplicityAt(c.index), c.expected) << c.index;
  const struct {
    double value;
    int expected;
  } of[] = {{0, 3}, {1, 1}, {1 + 5e-10, 1}, {2, 3}, {2.5, 0}, {-0.5, 0}, {0.5, 0}};
  for (const auto& c : of)
    EXPECT_EQ(k.multiplicityOf(c.value), c.expected) << c.value;
}

TEST(QxGeKnotVector, SingleFirstKnotHasMultiplicityOne)
{
  // A first knot of multiplicity 1 must be found by the search as well.
  const QxGeKnotVector k = knotsOf({0, 1, 2});
  EXPECT_EQ(k.multiplicityOf(0), 1);
  EXPECT_EQ(k.multiplicityOf(2), 1);
  EXPECT_EQ(knotsOf({5}).multiplicityOf(5), 1);
}

TEST(QxGeKnotVector, DistinctKnotsOfCreepingSequence)
{
  // Neighbours within the tolerance, the run drifting beyond it.
  const QxGeKnotVector k = knotsOf({0, 0.6, 1.2, 1.8}, 1.0);
  QxGeDoubleArray distinct;
  QxGeIntArray mult;
  k.getDistinctKnots(distinct, &mult);
  ASSERT_EQ(distinct.length(), 2u);
  EXPECT_EQ(distinct[1], 1.2);
  EXPECT_EQ(mult[0], 2);
  EXPECT_EQ(mult[1], 2);
  distinct.append(7);
  QxGeKnotVector().getDistinctKnots(distinct, nullptr);
  EXPECT_TRUE(distinct.isEmpty());
}

TEST(QxGeKnotVector, IsNearKnot)
{
  const QxGeKnotVector k = knotsOf({0, 1, 3}, 1e-6);
  const struct {
    double value;
    bool near;
  } cases[] = {{0, true},     {1 - 5e-7, true}, {1 + 5e-7, true}, {3, true}, {0.5, false},
               {3.1, false},  {-5e-7, true},    {-100, false},    {-1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(k.isNearKnot(c.value), c.near) << c.value;
  EXPECT_FALSE(knotsOf({2}, 1e-6).isNearKnot(-3));
  EXPECT_TRUE(knotsOf({2}, 1e-6).isNearKnot(2));
  EXPECT_FALSE(QxGeKnotVector().isNearKnot(0));
}

TEST(QxGeKnotVector, InsertSortedKeepsOrder)
{
  const struct {
    std::vector<double> before;
    double value;
    std::vector<double> after;
  } cases[] = {
      {{0, 1}, 0.5, {0, 0.5, 1}},
      {{0, 1}, -1, {-1, 0, 1}},
      {{0, 1}, 2, {0, 1, 2}},
      {{4}, 1, {1, 4}},
      {{4}, 6, {4, 6}},
      {{}, 3, {3}},
      {{0, 1, 1, 2}, 1, {0, 1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    QxGeKnotVector k(static_cast<int>(c.before.size()), c.before.data(), 1e-9);
    k.insertSorted(c.value);
    EXPECT_EQ(valuesOf(k), c.after) << c.value;
  }
}

TEST(QxGeKnotVector, InsertAtAndRemoveAt)
{
  QxGeKnotVector k = knotsOf({0, 1, 3});
  k.insertAt(1, 0.5, 2);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{0, 0.5, 0.5, 1, 3}));
  k.insertAt(5, 4.0);
  EXPECT_EQ(k.endParam(), 4);
  k.removeAt(7);
  k.removeAt(-1);
  EXPECT_EQ(k.length(), 6);
  k.removeAt(0);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{0.5, 0.5, 1, 3, 4}));
  EXPECT_EQ(k.append(9), 6);
}

TEST(QxGeKnotVector, ReverseAndSetRange)
{
  QxGeKnotVector k = knotsOf({0, 1, 3});
  k.reverse();
  EXPECT_EQ(valuesOf(k), (std::vector<double>{-3, -1, 0}));

  QxGeKnotVector r = knotsOf({0, 1, 3});
  r.setRange(10, 20);
  EXPECT_DOUBLE_EQ(r[0], 10);
  EXPECT_DOUBLE_EQ(r[1], 10 + 10.0 / 3);
  EXPECT_DOUBLE_EQ(r[2], 20);
  r.setRange(5, 5);
  r.setRange(6, 5);
  EXPECT_DOUBLE_EQ(r[2], 20);
}

TEST(QxGeKnotVector, SetRangeOfEqualKnotsIsReportedNotNaN)
{
  QxGeErrorRecorder errors;
  QxGeKnotVector k = knotsOf({2, 2});
  k.setRange(0, 1);
  ASSERT_EQ(QxGeErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(QxGeErrorRecorder::codes()[0], eInvalidInput);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{2, 2}));
}

TEST(QxGeKnotVector, CopiesShareUntilWritten)
{
  QxGeKnotVector source = knotsOf({0, 1, 3}, 1e-4);
  QxGeKnotVector copy(source);
  EXPECT_EQ(copy.getPtr(), source.getPtr());
  EXPECT_EQ(copy.tolerance(), 1e-4);
  copy[1] = 2;
  EXPECT_NE(copy.getPtr(), source.getPtr());
  EXPECT_EQ(valuesOf(source), (std::vector<double>{0, 1, 3}));

  QxGeKnotVector assigned;
  assigned = source;
  EXPECT_EQ(assigned.getPtr(), source.getPtr());
  assigned = assigned;
  assigned.reverse();
  assigned.setRange(0, 1);
  EXPECT_EQ(valuesOf(source), (std::vector<double>{0, 1, 3}));

  QxGeKnotVector other = source;
  other.set(2, source.getPtr() + 1, 0.5);
  EXPECT_EQ(valuesOf(other), (std::vector<double>{1, 3}));
  EXPECT_EQ(other.tolerance(), 0.5);
  other.set(1, other.getPtr() + 1, 0.5);
  EXPECT_EQ(valuesOf(other), (std::vector<double>{3}));
}

TEST(QxGeKnotVector, LengthsAndGrowth)
{
  QxGeKnotVector k = knotsOf({1, 2, 3});
  QxGeKnotVector shared = k;
  k.setLogicalLength(5);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{1, 2, 3, 0, 0}));
  EXPECT_EQ(shared.length(), 3);
  k.setLogicalLength(2);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{1, 2}));
  k.setGrowLength(16);
  EXPECT_EQ(k.growLength(), 16);
  k.setGrowLength(0);
  EXPECT_EQ(k.growLength(), 16);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{1, 2}));
  k.setPhysicalLength(10);
  EXPECT_EQ(k.physicalLength(), 10);
  EXPECT_EQ(k.length(), 2);
  k.setPhysicalLength(0);
  EXPECT_TRUE(k.isEmpty());
  EXPECT_EQ(valuesOf(shared), (std::vector<double>{1, 2, 3}));
}

} // namespace
