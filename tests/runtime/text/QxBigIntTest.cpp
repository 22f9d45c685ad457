#include "runtime/text/QxBigInt.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

unsigned __int128 toU128(const QxBigInt& b)
{
  unsigned __int128 v = 0;
  for (int i = b.wordCount() - 1; i >= 0; --i)
    v = (v << 32) | b.words()[i];
  return v;
}

// A reference power of five built by repeated multiplication by 5.
QxBigInt slowPow5(int k)
{
  QxBigInt v(1);
  for (int i = 0; i < k; ++i)
    v.multiplyAdd(5, 0);
  return v;
}

} // namespace

TEST(QxBigInt, ZeroHasOneWordAndInlineStorage)
{
  QxBigInt z;
  EXPECT_TRUE(z.isZero());
  EXPECT_EQ(z.wordCount(), 1);
  EXPECT_EQ(z.capacity(), QxBigInt::kInlineWords);
  EXPECT_FALSE(z.usesHeap());
  QxBigInt fromZero(std::uint64_t(0));
  EXPECT_EQ(QxBigInt::compare(z, fromZero), 0);
}

TEST(QxBigInt, PowersOfFiveMatchRepeatedMultiplication)
{
  // Small powers checked against 128-bit arithmetic, larger ones against
  // repeated multiplication, across every table entry and beyond it.
  unsigned __int128 p = 1;
  for (int k = 0; k <= 55; ++k) {
    QxBigInt v(1);
    v.multiplyPow5(k);
    EXPECT_TRUE(toU128(v) == p) << k;
    p *= 5;
  }
  for (int k : {56, 63, 64, 127, 128, 255, 256, 511, 512, 513, 1023, 1024, 1100, 2047, 2500}) {
    SCOPED_TRACE(k);
    QxBigInt v(3);
    v.multiplyPow5(k);
    QxBigInt expected = slowPow5(k);
    expected.multiplyAdd(3, 0);
    EXPECT_EQ(QxBigInt::compare(v, expected), 0);
  }
}

TEST(QxBigInt, GrowsOntoTheHeapAndBackOnReset)
{
  QxBigInt v(1);
  v.shiftLeft(32 * QxBigInt::kInlineWords + 5);
  EXPECT_TRUE(v.usesHeap());
  EXPECT_EQ(v.wordCount(), QxBigInt::kInlineWords + 1);
  EXPECT_EQ(v.capacity(), 2 * QxBigInt::kInlineWords);
  EXPECT_EQ(v.words()[QxBigInt::kInlineWords], 32u);

  QxBigInt copy(v);
  copy.multiplyAdd(2, 1);
  EXPECT_EQ(v.words()[QxBigInt::kInlineWords], 32u) << "a copy shares no storage";
  EXPECT_EQ(copy.words()[0], 1u);
  EXPECT_EQ(copy.words()[QxBigInt::kInlineWords], 64u);

  v.reset();
  EXPECT_TRUE(v.isZero());
  EXPECT_FALSE(v.usesHeap());
  EXPECT_EQ(v.capacity(), QxBigInt::kInlineWords);
}

TEST(QxBigInt, ShiftLeftByWordsAndBits)
{
  struct Case {
    std::uint64_t value;
    int bits;
    unsigned __int128 expected;
  } cases[] = {
      {1, 0, 1},
      {1, 31, (unsigned __int128)1 << 31},
      {1, 32, (unsigned __int128)1 << 32},
      {0xffffffffu, 1, (unsigned __int128)0x1fffffffeull},
      {0x123456789abcdefull, 36, (unsigned __int128)0x123456789abcdefull << 36},
      {0x8000000000000000ull, 63, (unsigned __int128)1 << 126},
      {0, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    QxBigInt v(c.value);
    v.shiftLeft(c.bits);
    EXPECT_TRUE(toU128(v) == c.expected);
    EXPECT_TRUE(v.wordCount() == 1 || v.words()[v.wordCount() - 1] != 0);
  }
}

TEST(QxBigInt, DifferenceIsAbsoluteWithSign)
{
  QxBigInt a(0x100000000ull), b(1), out;
  QxBigInt::difference(a, b, out);
  EXPECT_TRUE(toU128(out) == 0xffffffffull);
  EXPECT_EQ(out.wordCount(), 1);
  EXPECT_EQ(out.sign(), 0);
  QxBigInt::difference(b, a, out);
  EXPECT_TRUE(toU128(out) == 0xffffffffull);
  EXPECT_EQ(out.sign(), 1);
  QxBigInt::difference(a, a, out);
  EXPECT_TRUE(out.isZero());
  EXPECT_EQ(out.sign(), 0);
}

TEST(QxBigInt, CompareByLengthThenWords)
{
  QxBigInt small(0xffffffffull), big(0x100000000ull), big2(0x100000001ull);
  EXPECT_LT(QxBigInt::compare(small, big), 0);
  EXPECT_GT(QxBigInt::compare(big2, big), 0);
  EXPECT_EQ(QxBigInt::compare(big, QxBigInt(0x100000000ull)), 0);
}

TEST(QxBigInt, ProductOfMultiWordValues)
{
  QxBigInt a(0xfedcba9876543210ull);
  QxBigInt b(0x0123456789abcdefull);
  a.multiply(b);
  unsigned __int128 expected = (unsigned __int128)0xfedcba9876543210ull * 0x0123456789abcdefull;
  EXPECT_TRUE(toU128(a) == expected);
  QxBigInt sq(0xffffffffffffffffull);
  sq.multiply(sq);
  EXPECT_TRUE(toU128(sq) == (unsigned __int128)0xffffffffffffffffull * 0xffffffffffffffffull);
}

TEST(QxBigInt, QuotientBelowTenKeepsRemainder)
{
  // Divisors with 28 significant bits in the top word (as the digit
  // generator shifts them) and without; remainders small and just below
  // the divisor.
  for (int shift : {0, 3, 60}) {
    QxBigInt divisor(0x0abcdef012345ull);
    divisor.shiftLeft(shift);
    for (std::uint32_t q = 0; q < 10; ++q) {
      SCOPED_TRACE(shift * 100 + int(q));
      QxBigInt dividend(divisor);
      dividend.multiplyAdd(q, 7);
      EXPECT_EQ(dividend.quotientRemainder(divisor), q);
      EXPECT_EQ(QxBigInt::compare(dividend, QxBigInt(7)), 0);

      QxBigInt next(divisor);
      next.multiplyAdd(q + 1, 0);
      QxBigInt justBelow;
      QxBigInt::difference(next, QxBigInt(1), justBelow);
      EXPECT_EQ(justBelow.quotientRemainder(divisor), q);
      QxBigInt expectedRest;
      QxBigInt::difference(divisor, QxBigInt(1), expectedRest);
      EXPECT_EQ(QxBigInt::compare(justBelow, expectedRest), 0);
    }
  }
}

TEST(QxBigInt, DigitsWithAndWithoutPoint)
{
  struct Case {
    const char* digits;
    unsigned __int128 expected;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"123456789", 123456789},
      {"1234567890123", 1234567890123ull},
      {"12345.67890123", 1234567890123ull},
      {"18446744073709551616", (unsigned __int128)1 << 64},
      {"340282366920938463463374607431768211455", ~(unsigned __int128)0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    QxBigInt v;
    v.assignDigits(c.digits, int(std::char_traits<char>::length(c.digits)));
    EXPECT_TRUE(toU128(v) == c.expected);
  }
}

TEST(QxBigInt, DoubleSignificandWithoutTrailingZeros)
{
  struct Case {
    double value;
    std::uint64_t significand;
    int exponent;
    int bits;
  } cases[] = {
      {1.0, 1, 0, 1},
      {0.75, 3, -2, 2},
      {6.0, 3, 1, 2},
      {0x1.fffffffffffffp+1023, 0x1fffffffffffffull, 971, 53},
      {0x1p-1074, 1, -1074, 1},
      {0x3p-1074, 3, -1074, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    QxBigInt v;
    int exponent = 0, bits = 0;
    v.assignDouble(c.value, &exponent, &bits);
    EXPECT_TRUE(toU128(v) == c.significand);
    EXPECT_EQ(exponent, c.exponent);
    EXPECT_EQ(bits, c.bits);
  }
}

TEST(QxBigInt, ZeroBitCounts)
{
  EXPECT_EQ(QxBigInt::leadingZeroBits(0), 32);
  EXPECT_EQ(QxBigInt::leadingZeroBits(1), 31);
  EXPECT_EQ(QxBigInt::leadingZeroBits(0x80000000u), 0);
  std::uint32_t w = 0x50;
  EXPECT_EQ(QxBigInt::trailingZeroBits(w), 4);
  EXPECT_EQ(w, 5u);
  w = 0;
  EXPECT_EQ(QxBigInt::trailingZeroBits(w), 32);
}
