#include "runtime/text/QxBigInt.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxDoubleText.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// 5^4, 5^8, ..., 5^256: 625 and six squarings, computed by the compiler so
// the table is in place before any start-up code can convert a number.
struct Pow5Entry {
  int count;
  std::uint32_t words[20];
};
constexpr int kPow5Entries = 7;

constexpr std::array<Pow5Entry, kPow5Entries> buildPow5Table()
{
  std::array<Pow5Entry, kPow5Entries> table{};
  table[0].count = 1;
  table[0].words[0] = 625;
  for (int i = 1; i < kPow5Entries; ++i) {
    const Pow5Entry& a = table[i - 1];
    std::uint32_t product[40] = {};
    for (int x = 0; x < a.count; ++x) {
      std::uint64_t carry = 0;
      for (int y = 0; y < a.count; ++y) {
        std::uint64_t p = std::uint64_t(a.words[x]) * a.words[y] + product[x + y] + carry;
        product[x + y] = std::uint32_t(p);
        carry = p >> 32;
      }
      product[x + a.count] = std::uint32_t(carry);
    }
    int n = 2 * a.count;
    while (n > 1 && product[n - 1] == 0)
      --n;
    table[i].count = n;
    for (int w = 0; w < n; ++w)
      table[i].words[w] = product[w];
  }
  return table;
}

constinit const std::array<Pow5Entry, kPow5Entries> kPow5Table = buildPow5Table();

} // namespace

void qxCheckPowerTables()
{
  if (kPow5Table[0].count != 1 || kPow5Table[0].words[0] != 625)
    throw QxError(eNotInitializedYet);
}

QxBigInt::QxBigInt() : words_(inline_)
{
  inline_[0] = 0;
}

QxBigInt::QxBigInt(std::uint64_t value) : words_(inline_)
{
  assign(value);
}

QxBigInt::QxBigInt(const QxBigInt& other) : words_(inline_)
{
  *this = other;
}

QxBigInt& QxBigInt::operator=(const QxBigInt& other)
{
  if (this == &other)
    return *this;
  reserve(other.count_);
  std::memcpy(words_, other.words_, sizeof(std::uint32_t) * other.count_);
  count_ = other.count_;
  sign_ = other.sign_;
  return *this;
}

QxBigInt::~QxBigInt()
{
  if (usesHeap())
    std::free(words_);
}

void QxBigInt::reset()
{
  if (usesHeap())
    std::free(words_);
  words_ = inline_;
  capacity_ = kInlineWords;
  count_ = 1;
  sign_ = 0;
  inline_[0] = 0;
}

void QxBigInt::assign(std::uint64_t value)
{
  sign_ = 0;
  words_[0] = std::uint32_t(value);
  words_[1] = std::uint32_t(value >> 32);
  count_ = words_[1] ? 2 : 1;
}

void QxBigInt::reserve(int words)
{
  if (words <= capacity_)
    return;
  int capacity = words > capacity_ + kInlineWords ? words : capacity_ + kInlineWords;
  std::uint32_t* block;
  if (usesHeap()) {
    block = static_cast<std::uint32_t*>(std::realloc(words_, sizeof(std::uint32_t) * capacity));
    if (!block)
      throw std::bad_alloc();
  } else {
    block = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * capacity));
    if (!block)
      throw std::bad_alloc();
    std::memcpy(block, inline_, sizeof(std::uint32_t) * count_);
  }
  words_ = block;
  capacity_ = capacity;
}

void QxBigInt::setCount(int words)
{
  reserve(words);
  for (int i = count_; i < words; ++i)
    words_[i] = 0;
  count_ = words;
}

void QxBigInt::trim()
{
  while (count_ > 1 && words_[count_ - 1] == 0)
    --count_;
}

int QxBigInt::compare(const QxBigInt& a, const QxBigInt& b)
{
  if (a.count_ != b.count_)
    return a.count_ < b.count_ ? -1 : 1;
  for (int i = a.count_ - 1; i >= 0; --i) {
    if (a.words_[i] != b.words_[i])
      return a.words_[i] < b.words_[i] ? -1 : 1;
  }
  return 0;
}

void QxBigInt::difference(const QxBigInt& a, const QxBigInt& b, QxBigInt& out)
{
  int order = compare(a, b);
  if (order == 0) {
    out.assign(0);
    return;
  }
  const QxBigInt& big = order > 0 ? a : b;
  const QxBigInt& small = order > 0 ? b : a;
  out.setCount(big.count_);
  std::uint64_t borrow = 0;
  for (int i = 0; i < big.count_; ++i) {
    std::uint64_t s = i < small.count_ ? small.words_[i] : 0;
    std::uint64_t d = std::uint64_t(big.words_[i]) - s - borrow;
    out.words_[i] = std::uint32_t(d);
    borrow = (d >> 32) & 1;
  }
  out.count_ = big.count_;
  out.trim();
  out.sign_ = order < 0 ? 1 : 0;
}

void QxBigInt::multiply(const QxBigInt& other)
{
  if (&other == this) {
    QxBigInt copy(other);
    multiply(copy.words_, copy.count_);
    return;
  }
  multiply(other.words_, other.count_);
}

void QxBigInt::multiply(const std::uint32_t* words, int count)
{
  QxBigInt product;
  product.setCount(count_ + count);
  for (int i = 0; i < count_; ++i) {
    std::uint64_t carry = 0;
    std::uint64_t x = words_[i];
    if (x == 0)
      continue;
    for (int j = 0; j < count; ++j) {
      std::uint64_t p = x * words[j] + product.words_[i + j] + carry;
      product.words_[i + j] = std::uint32_t(p);
      carry = p >> 32;
    }
    product.words_[i + count] = std::uint32_t(carry);
  }
  product.trim();
  product.sign_ = sign_;
  *this = product;
}

void QxBigInt::shiftLeft(int bits)
{
  if (bits <= 0 || isZero())
    return;
  int wordShift = bits / 32;
  int bitShift = bits % 32;
  int oldCount = count_;
  setCount(count_ + wordShift + 1);
  if (bitShift == 0) {
    for (int i = oldCount - 1; i >= 0; --i)
      words_[i + wordShift] = words_[i];
    words_[oldCount + wordShift] = 0;
  } else {
    words_[oldCount + wordShift] = words_[oldCount - 1] >> (32 - bitShift);
    for (int i = oldCount - 1; i > 0; --i)
      words_[i + wordShift] = (words_[i] << bitShift) | (words_[i - 1] >> (32 - bitShift));
    words_[wordShift] = words_[0] << bitShift;
  }
  for (int i = 0; i < wordShift; ++i)
    words_[i] = 0;
  trim();
}

void QxBigInt::multiplyAdd(std::uint32_t factor, std::uint32_t addend)
{
  std::uint64_t carry = addend;
  for (int i = 0; i < count_; ++i) {
    std::uint64_t p = std::uint64_t(words_[i]) * factor + carry;
    words_[i] = std::uint32_t(p);
    carry = p >> 32;
  }
  if (carry) {
    setCount(count_ + 1);
    words_[count_ - 1] = std::uint32_t(carry);
  }
  trim();
}

void QxBigInt::multiplyPow5(int exponent)
{
  if (exponent <= 0 || isZero())
    return;
  static constexpr std::uint32_t kSmall[4] = {1, 5, 25, 125};
  if (exponent % 4)
    multiplyAdd(kSmall[exponent % 4], 0);
  int bits = exponent / 4;
  for (int i = 0; i < kPow5Entries && bits; ++i, bits >>= 1) {
    if (bits & 1)
      multiply(kPow5Table[i].words, kPow5Table[i].count);
  }
  if (!bits)
    return;
  // 5^512 and above: square further beyond the table's last entry.
  QxBigInt power;
  const Pow5Entry& last = kPow5Table[kPow5Entries - 1];
  power.setCount(last.count);
  std::memcpy(power.words_, last.words, sizeof(std::uint32_t) * last.count);
  while (bits) {
    power.multiply(power);
    if (bits & 1)
      multiply(power);
    bits >>= 1;
  }
}

std::uint32_t QxBigInt::quotientRemainder(const QxBigInt& divisor)
{
  std::uint32_t quotient = 0;
  if (count_ == divisor.count_) {
    quotient = words_[count_ - 1] / (divisor.words_[divisor.count_ - 1] + std::uint64_t(1));
    if (quotient) {
      std::uint64_t borrow = 0;
      std::uint64_t carry = 0;
      for (int i = 0; i < count_; ++i) {
        std::uint64_t p = std::uint64_t(divisor.words_[i]) * quotient + carry;
        carry = p >> 32;
        std::uint64_t d = std::uint64_t(words_[i]) - std::uint32_t(p) - borrow;
        words_[i] = std::uint32_t(d);
        borrow = (d >> 32) & 1;
      }
      trim();
    }
  }
  while (compare(*this, divisor) >= 0) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < count_; ++i) {
      std::uint64_t s = i < divisor.count_ ? divisor.words_[i] : 0;
      std::uint64_t d = std::uint64_t(words_[i]) - s - borrow;
      words_[i] = std::uint32_t(d);
      borrow = (d >> 32) & 1;
    }
    trim();
    ++quotient;
  }
  return quotient;
}

void QxBigInt::assignDouble(double value, int* binaryExponent, int* bits)
{
  std::uint64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  int exponentField = int((raw >> 52) & 0x7ff);
  std::uint64_t significand = raw & ((std::uint64_t(1) << 52) - 1);
  int exponent;
  if (exponentField) {
    significand |= std::uint64_t(1) << 52;
    exponent = exponentField - 1075;
  } else {
    exponent = -1074;
  }
  int shift = 0;
  while (significand && !(significand & 1)) {
    significand >>= 1;
    ++shift;
  }
  assign(significand);
  int significant = 0;
  for (std::uint64_t s = significand; s; s >>= 1)
    ++significant;
  if (binaryExponent)
    *binaryExponent = exponent + shift;
  if (bits)
    *bits = significant;
}

void QxBigInt::assignDigits(const char* digits, int length)
{
  std::uint32_t head = 0;
  int i = 0;
  int taken = 0;
  for (; i < length && taken < 9; ++i) {
    if (digits[i] == '.')
      continue;
    head = head * 10 + std::uint32_t(digits[i] - '0');
    ++taken;
  }
  assign(head);
  for (; i < length; ++i) {
    if (digits[i] == '.')
      continue;
    multiplyAdd(10, std::uint32_t(digits[i] - '0'));
  }
}

int QxBigInt::leadingZeroBits(std::uint32_t word)
{
  if (!word)
    return 32;
  int n = 0;
  while (!(word & 0x80000000u)) {
    word <<= 1;
    ++n;
  }
  return n;
}

int QxBigInt::trailingZeroBits(std::uint32_t& word)
{
  if (!word)
    return 32;
  int n = 0;
  while (!(word & 1)) {
    word >>= 1;
    ++n;
  }
  return n;
}
