#include "runtime/text/QxRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <vector>

namespace {

// Hands out a fixed list of outputs, in order, below a chosen maximum.
class ScriptedGen : public QxRandomGen {
public:
  ScriptedGen(std::uint32_t max, std::vector<std::uint32_t> outputs) : max_(max), outputs_(std::move(outputs)) {}
  std::unique_ptr<QxRandomGen> clone() const override { return std::make_unique<ScriptedGen>(*this); }
  void seed(std::uint32_t) override {}
  std::uint32_t state() const override { return static_cast<std::uint32_t>(pos_); }
  void maxValue(std::uint32_t& out) const override { out = max_; }
  std::uint32_t next() override { return outputs_.at(pos_++); }

private:
  std::uint32_t max_;
  std::vector<std::uint32_t> outputs_;
  std::size_t pos_ = 0;
};

} // namespace

TEST(QxRandomGenMinstd, SeedingFoldsIntoTheModulus)
{
  struct Case {
    std::uint32_t seed;
    std::uint32_t state;
  };
  const Case cases[] = {
      {0, 1000000000u}, {2147483647u, 1000000000u}, {1, 1}, {2147483646u, 2147483646u},
      {2147483648u, 1}, {4294967295u, 1}, {4294967294u, 1000000000u},
  };
  for (const auto& c : cases) {
    QxRandomGenMinstd g;
    g.seed(c.seed);
    EXPECT_EQ(g.state(), c.state) << c.seed;
  }
}

TEST(QxRandomGenMinstd, FollowsTheMinimalStandardSequence)
{
  QxRandomGenMinstd g;
  EXPECT_EQ(g.state(), 1u);
  std::uint32_t max = 0;
  g.maxValue(max);
  EXPECT_EQ(max, 2147483647u);
  EXPECT_EQ(g.next(), 48271u);
  EXPECT_EQ(g.next(), 182605794u);

  // The standard library's generator of the same constants as a reference,
  // far enough to catch an overflowing product.
  QxRandomGenMinstd ours;
  ours.seed(12345);
  std::minstd_rand reference(12345);
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(ours.next(), reference()) << i;

  QxRandomGenMinstd fromOne;
  std::uint32_t last = 0;
  for (int i = 0; i < 10000; ++i)
    last = fromOne.next();
  EXPECT_EQ(last, 399268537u);
}

TEST(QxRandomGenMinstd, CloneContinuesIndependently)
{
  QxRandomGenMinstd g;
  g.seed(777);
  g.next();
  auto copy = g.clone();
  EXPECT_EQ(copy->state(), g.state());
  auto a = g.next();
  EXPECT_EQ(copy->next(), a);
  copy->next();
  EXPECT_NE(copy->state(), g.state());
}

TEST(QxRandomSampler, CombinesEnoughOutputsToFillSixtyFourBits)
{
  struct Case {
    std::uint32_t max;
    std::uint32_t k;
  };
  const Case cases[] = {{2147483647u, 3}, {0xFFFFFFFFu, 2}, {0xFFFF, 4}, {0, 1}, {1, 64}};
  for (const auto& c : cases) {
    QxRandomSampler s(std::make_unique<ScriptedGen>(c.max, std::vector<std::uint32_t>{}));
    EXPECT_EQ(s.outputsPerSample(), c.k) << c.max;
  }
  QxRandomSampler byDefault;
  EXPECT_EQ(byDefault.outputsPerSample(), 3u);
  EXPECT_EQ(byDefault.generator().state(), 1u);
}

TEST(QxRandomSampler, SamplesMapOntoTheRequestedRanges)
{
  // Base 65536, four outputs: a sample is the four outputs as 16-bit digits.
  struct IntCase {
    std::vector<std::uint32_t> outputs;
    int a, b;
    int expected;
  };
  const IntCase ints[] = {
      {{0, 0, 0, 13}, -5, 5, -3},
      {{0, 0, 0, 13}, 5, -5, -3},  // swapped bounds
      {{0, 0, 0xFFFF, 0xFFFF}, INT_MIN, INT_MAX, INT_MAX},
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, INT_MIN, INT_MAX, INT_MAX},  // 2^64-1 mod 2^32
      {{0x1234, 0, 0, 7}, 5, 5, 5},
      {{0, 0, 1, 0}, 0, 65535, 0},
  };
  for (const auto& c : ints) {
    QxRandomSampler s(std::make_unique<ScriptedGen>(0xFFFF, c.outputs));
    EXPECT_EQ(s.uniformInt(c.a, c.b), c.expected);
  }

  struct RealCase {
    std::vector<std::uint32_t> outputs;
    double a, b;
    double expected;
  };
  const RealCase reals[] = {
      {{0x8000, 0, 0, 0}, 2.0, 4.0, 2.0},  // the top bit is dropped
      {{0x4000, 0, 0, 0}, 2.0, 4.0, 3.0},
      {{0xC000, 0, 0, 0}, -1.0, 1.0, 0.0},
  };
  for (const auto& c : reals) {
    QxRandomSampler s(std::make_unique<ScriptedGen>(0xFFFF, c.outputs));
    EXPECT_DOUBLE_EQ(s.uniformReal(c.a, c.b), c.expected);
  }

  // The largest sample rounds to 2^63 as a double; the result stays below b.
  QxRandomSampler top(std::make_unique<ScriptedGen>(0xFFFF, std::vector<std::uint32_t>{0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_LT(top.uniformReal(0.0, 1.0), 1.0);
}

TEST(QxRandomSampler, DefaultSamplersAreReproducibleAndStayInRange)
{
  QxRandomSampler a, b;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int x = a.uniformInt(-3, 3);
    EXPECT_EQ(b.uniformInt(-3, 3), x);
    ASSERT_GE(x, -3);
    ASSERT_LE(x, 3);
    seen.insert(x);
    double r = a.uniformReal(0.0, 1.0);
    EXPECT_EQ(b.uniformReal(0.0, 1.0), r);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    EXPECT_EQ(a.uniformInt(5, 5), 5);
    b.uniformInt(5, 5);
  }
  EXPECT_EQ(seen.size(), 7u);
}
