// Unsigned big integers on 32-bit words for exact decimal <-> binary
// conversion. A value lives on the caller's stack with room for 80 words
// (2,560 bits) inline; only longer values take a heap block.
#pragma once

#include <cstdint>

class QxBigInt {
public:
  static constexpr int kInlineWords = 80;

  QxBigInt();
  explicit QxBigInt(std::uint64_t value);
  QxBigInt(const QxBigInt& other);
  QxBigInt& operator=(const QxBigInt& other);
  ~QxBigInt();

  // Back to zero; a heap block is released.
  void reset();
  void assign(std::uint64_t value);

  // 0 for a non-negative value, 1 for a negative difference.
  int sign() const { return sign_; }
  int wordCount() const { return count_; }
  int capacity() const { return capacity_; }
  const std::uint32_t* words() const { return words_; }
  bool isZero() const { return count_ == 1 && words_[0] == 0; }
  bool usesHeap() const { return words_ != inline_; }

  // Compares magnitudes: negative, zero or positive.
  static int compare(const QxBigInt& a, const QxBigInt& b);
  // out = |a - b|, with the sign flag set when b is larger.
  static void difference(const QxBigInt& a, const QxBigInt& b, QxBigInt& out);

  void multiply(const QxBigInt& other);
  void multiply(const std::uint32_t* words, int count);
  void shiftLeft(int bits);
  void multiplyAdd(std::uint32_t factor, std::uint32_t addend);
  // Multiplies by 5^exponent (exponent >= 0).
  void multiplyPow5(int exponent);
  // Divides by a divisor when the quotient is known to be below 10 (the
  // divisor is best shifted so its top word holds 28 significant bits):
  // keeps the remainder and returns the quotient.
  std::uint32_t quotientRemainder(const QxBigInt& divisor);

  // The significand of a finite non-zero double with its trailing zero
  // bits shifted out: value == *this * 2^binaryExponent, and bits is the
  // number of significant bits of *this.
  void assignDouble(double value, int* binaryExponent, int* bits);
  // A run of decimal digits that may hold one '.', which is skipped.
  void assignDigits(const char* digits, int length);

  static int leadingZeroBits(std::uint32_t word);
  // Shifts the trailing zero bits out of word and returns their number
  // (32 for zero).
  static int trailingZeroBits(std::uint32_t& word);

private:
  void reserve(int words);
  void setCount(int words);
  void trim();

  int sign_ = 0;
  int count_ = 1;
  int capacity_ = kInlineWords;
  std::uint32_t inline_[kInlineWords];
  std::uint32_t* words_;
};
