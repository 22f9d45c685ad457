#include "runtime/text/QxDoubleText.h"

#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxBigInt.h"
#include "runtime/text/QxString.h"

#include <cfenv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Exact powers of ten that a double holds.
constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactTen = 22;

// No double (nor a midpoint between two doubles) needs more significant
// decimal digits than this to be told apart.
constexpr int kMaxDigits = 800;

struct DoubleParts {
  std::uint64_t significand; // with the hidden bit
  int exponent;              // value == significand * 2^exponent
  int exponentField;
  bool negative;
};

DoubleParts splitDouble(double value)
{
  std::uint64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  DoubleParts p;
  p.negative = (raw >> 63) != 0;
  p.exponentField = int((raw >> 52) & 0x7ff);
  p.significand = raw & ((std::uint64_t(1) << 52) - 1);
  if (p.exponentField) {
    p.significand |= std::uint64_t(1) << 52;
    p.exponent = p.exponentField - 1075;
  } else {
    p.exponent = -1074;
  }
  return p;
}

double fromBits(std::uint64_t raw)
{
  double value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

std::uint64_t toBits(double value)
{
  std::uint64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  return raw;
}

// The estimate of floor(log10(value)) for a positive finite value; it is
// exact or one too large.
int estimateDecimalExponent(const DoubleParts& p, double value)
{
  // Normalise the significand into [1, 2) with its binary exponent.
  std::uint64_t f = p.significand;
  int e = p.exponent + 52;
  while (!(f & (std::uint64_t(1) << 52))) {
    f <<= 1;
    --e;
  }
  double scaled = fromBits((f & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52));
  double ds = (scaled - 1.5) * 0.289529654602168 + 0.1760912590558 + e * 0.301029995663981;
  int k = int(ds);
  if (ds < 0 && ds != k)
    --k;
  if (k >= 0 && k <= kMaxExactTen && value < kTens[k])
    --k;
  return k;
}

} // namespace

// ---------------------------------------------------------------------------
// Digit generation

QxDigitBuffer::QxDigitBuffer()
{
  inline_[0] = 0;
}

QxDigitBuffer::~QxDigitBuffer()
{
  std::free(heap_);
}

char* QxDigitBuffer::reserve(int digitBound)
{
  std::free(heap_);
  heap_ = nullptr;
  if (digitBound < kInlineChars)
    return inline_;
  std::size_t bytes = std::size_t(((digitBound + 1) / 8) * 8 + 8);
  heap_ = static_cast<char*>(std::malloc(bytes));
  if (!heap_)
    throw std::bad_alloc();
  return heap_;
}

namespace {

// Adds one to the last digit of [first, last), carrying through nines.
// Returns the new end; a carry out of the first digit leaves "1" and
// raises *k.
char* roundUp(char* first, char* last, int* k)
{
  while (last != first) {
    --last;
    if (*last != '9') {
      ++*last;
      return last + 1;
    }
  }
  ++*k;
  *first = '1';
  return first + 1;
}

char* trimZeros(char* first, char* last)
{
  while (last != first && last[-1] == '0')
    --last;
  return last;
}

using Wide = unsigned __int128;

int bitLength(Wide v)
{
  int n = 0;
  for (; v; v >>= 1)
    ++n;
  return n;
}

Wide powerOfTen128(int n)
{
  Wide v = 1;
  while (n-- > 0)
    v *= 10;
  return v;
}

constexpr int kFastMaxScale = 27; // 5^27 is the largest power of five in 64 bits

// floor(significand * 2^exponent * 10^scale) and the same value rounded to
// the nearest integer (ties to even), when 128-bit arithmetic holds them.
bool scaleExactly(std::uint64_t significand, int exponent, int scale, Wide& floorPart,
                  Wide& rounded)
{
  if (scale > kFastMaxScale || scale < -kFastMaxScale)
    return false;
  Wide five = 1;
  for (int i = scale < 0 ? -scale : scale; i > 0; --i)
    five *= 5;
  Wide num = significand;
  Wide den = 1;
  if (scale >= 0)
    num *= five;
  else
    den = five;
  int twos = exponent + scale; // 10^scale = 5^scale * 2^scale
  if (twos >= 0) {
    if (bitLength(num) + twos > 126)
      return false;
    num <<= twos;
  } else {
    if (bitLength(den) - twos > 126)
      return false;
    den <<= -twos;
  }
  floorPart = num / den;
  Wide twiceRest = 2 * (num % den);
  rounded = floorPart;
  if (twiceRest > den || (twiceRest == den && (floorPart & 1)))
    ++rounded;
  return true;
}

// Writes the decimal digits of a positive value without its trailing
// zeros; returns the end and the full digit count.
char* writeDigits(char* out, Wide value, int* count)
{
  char reversed[40];
  int n = 0;
  for (; value; value /= 10)
    reversed[n++] = char('0' + int(value % 10));
  *count = n;
  int skip = 0;
  while (skip < n && reversed[skip] == '0')
    ++skip;
  for (int i = n - 1; i >= skip; --i)
    *out++ = reversed[i];
  return out;
}

// Digits of modes 2, 3 and 5 by exact 128-bit arithmetic, for the digit
// counts and magnitudes that fit it (which covers the usual values).
// Returns the end of the digits and sets *k (the decimal exponent less
// one), or returns nullptr when the big-number path has to run.
char* fastDigits(const DoubleParts& parts, int mode, int digitCount, int* k, char* out)
{
  Wide floorPart, rounded;
  int count;
  if (mode == 2) {
    int n = digitCount < 1 ? 1 : digitCount;
    if (n > 17)
      return nullptr;
    const Wide low = powerOfTen128(n - 1);
    int estimate = *k;
    if (!scaleExactly(parts.significand, parts.exponent, n - 1 - estimate, floorPart, rounded))
      return nullptr;
    if (floorPart < low) {
      --estimate;
      if (!scaleExactly(parts.significand, parts.exponent, n - 1 - estimate, floorPart, rounded))
        return nullptr;
    }
    if (floorPart < low || floorPart >= low * 10)
      return nullptr;
    if (rounded == low * 10) {
      *k = estimate + 1;
      *out = '1';
      return out + 1;
    }
    *k = estimate;
    return writeDigits(out, rounded, &count);
  }
  // Places after the point.
  if (digitCount < 0 || digitCount > kFastMaxScale)
    return nullptr;
  if (mode == 5) {
    // Mode 5 equals mode 3 when no two texts with these places can read
    // back to the same value: a place worth more than the gap between
    // neighbouring doubles.
    int ulpExponent = parts.exponent;
    if (ulpExponent >= 0)
      return nullptr;
    if (-ulpExponent < 127 && (Wide(1) << -ulpExponent) <= powerOfTen128(digitCount))
      return nullptr;
  }
  if (!scaleExactly(parts.significand, parts.exponent, digitCount, floorPart, rounded))
    return nullptr;
  if (rounded == 0) {
    *k = -1 - digitCount;
    return out;
  }
  char* end = writeDigits(out, rounded, &count);
  *k = count - digitCount - 1;
  return end;
}

} // namespace

char* qxDoubleToDigits(QxDigitBuffer& buffer, double value, int mode, int digitCount,
                       int* decimalExponent, int* sign, char** end)
{
  DoubleParts parts = splitDouble(value);
  int k = 0;
  char* out;
  char* s;
  auto finish = [&](char* last) {
    *last = 0;
    if (decimalExponent)
      *decimalExponent = k + 1;
    if (sign)
      *sign = parts.negative ? 1 : 0;
    if (end)
      *end = last;
    return out;
  };

  if (parts.exponentField == 0x7ff) {
    out = buffer.reserve(8);
    const char* text = (parts.significand & ((std::uint64_t(1) << 52) - 1)) ? "NaN" : "Infinity";
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    k = 9998;
    return finish(out + n);
  }
  if (parts.significand == 0) {
    out = buffer.reserve(1);
    out[0] = '0';
    k = 0;
    return finish(out + 1);
  }

  if (mode < 0 || mode > 9)
    mode = 0;
  // Modes 6 to 9 are modes 2 to 5 without the fast path.
  const bool tryFast = mode == 2 || mode == 3 || mode == 5;
  if (mode > 5)
    mode -= 4;
  // Digit counts beyond the longest exact expansion behave alike; keep the
  // arithmetic on them well inside int.
  if (digitCount > 2000)
    digitCount = 2000;
  if (digitCount < -2000)
    digitCount = -2000;
  const bool leftright = mode == 0 || mode == 1 || mode == 4 || mode == 5;

  double magnitude = parts.negative ? -value : value;
  k = estimateDecimalExponent(parts, magnitude);

  if (tryFast) {
    out = buffer.reserve(30);
    if (char* last = fastDigits(parts, mode, digitCount, &k, out))
      return finish(last);
  }

  // num / den == value / 10^k, and the margins are half the distance to
  // the neighbouring doubles (below and above) on the same scale.
  QxBigInt num;
  int binaryExponent = 0;
  num.assignDouble(magnitude, &binaryExponent, nullptr);
  const int half = parts.exponent - 1; // half an ulp is 2^half
  const bool lowerGapIsHalf =
      (parts.significand & ((std::uint64_t(1) << 52) - 1)) == 0 && parts.exponentField > 1;
  int numShift = binaryExponent - half;
  int marginShift = 0;
  int denShift = 0;
  if (half >= 0) {
    numShift += half;
    marginShift += half;
  } else {
    denShift -= half;
  }
  QxBigInt den(1);
  if (k >= 0) {
    den.multiplyPow5(k);
    denShift += k;
  } else {
    num.multiplyPow5(-k);
    numShift -= k;
    marginShift -= k;
  }
  QxBigInt marginLow(1);
  if (leftright && -k > 0)
    marginLow.multiplyPow5(-k);
  // Cancel the powers of two the three share.
  int lowest = leftright ? marginShift : numShift;
  int common = denShift < lowest ? denShift : lowest;
  numShift -= common;
  marginShift -= common;
  denShift -= common;
  den.shiftLeft(denShift);
  // Give the top word of the denominator 28 significant bits so that the
  // quotient estimate of each digit is close.
  int topBits = 32 - QxBigInt::leadingZeroBits(den.words()[den.wordCount() - 1]);
  int normalise = (28 - topBits + 32) % 32;
  numShift += normalise;
  marginShift += normalise;
  den.shiftLeft(normalise);
  num.shiftLeft(numShift);
  if (leftright)
    marginLow.shiftLeft(marginShift);

  // Correct the estimate of k so that num / den lies in [1, 10).
  if (QxBigInt::compare(num, den) < 0) {
    --k;
    num.multiplyAdd(10, 0);
    marginLow.multiplyAdd(10, 0);
  } else {
    QxBigInt tenDen(den);
    tenDen.multiplyAdd(10, 0);
    if (QxBigInt::compare(num, tenDen) >= 0) {
      ++k;
      den = tenDen;
    }
  }

  int limit;
  switch (mode) {
  case 2:
  case 4:
    limit = digitCount < 1 ? 1 : digitCount;
    break;
  case 3:
  case 5:
    limit = digitCount + k + 1;
    break;
  default:
    limit = INT_MAX;
    break;
  }

  if (limit <= 0) {
    // No digit falls within the requested places: the value rounds to zero
    // or to one unit of the last place (half a unit goes to zero).
    out = buffer.reserve(1);
    QxBigInt halfUnit(den);
    halfUnit.multiplyAdd(5, 0);
    if (limit < 0 || QxBigInt::compare(num, halfUnit) <= 0) {
      k = -1 - digitCount;
      return finish(out);
    }
    out[0] = '1';
    ++k;
    return finish(out + 1);
  }

  // Shortest texts never need more than 17 digits; exact expansions stop
  // within kMaxDigits.
  out = buffer.reserve(mode < 2 ? 17 : (limit < kMaxDigits ? limit : kMaxDigits));
  s = out;

  // The last digit rounded by the rest (ties to even).
  auto roundLast = [&](std::uint32_t digit) {
    num.shiftLeft(1);
    int j = QxBigInt::compare(num, den);
    if (j > 0 || (j == 0 && (digit & 1)))
      return finish(roundUp(out, s, &k));
    return finish(trimZeros(out, s));
  };
  // A 9 that rounds up carries into the digits before it.
  auto nineRoundsUp = [&] {
    *s++ = '9';
    return finish(roundUp(out, s, &k));
  };

  if (!leftright) {
    std::uint32_t digit;
    for (int i = 1;; ++i) {
      digit = num.quotientRemainder(den);
      *s++ = char('0' + digit);
      if (num.isZero())
        return finish(trimZeros(out, s));
      if (i >= limit)
        break;
      num.multiplyAdd(10, 0);
    }
    return roundLast(digit);
  }

  // Generate only as many digits as it takes to read back the same value.
  QxBigInt marginHigh(marginLow);
  if (lowerGapIsHalf)
    marginHigh.shiftLeft(1);
  const bool acceptBoundary = mode != 1 && !(parts.significand & 1);
  QxBigInt delta;
  std::uint32_t digit;
  for (int i = 1;; ++i) {
    digit = num.quotientRemainder(den);
    int j = QxBigInt::compare(num, marginLow);
    QxBigInt::difference(den, marginHigh, delta);
    int j1 = delta.sign() ? 1 : QxBigInt::compare(num, delta);
    if (j1 == 0 && acceptBoundary) {
      if (digit == 9)
        return nineRoundsUp();
      if (j > 0)
        ++digit;
      *s++ = char('0' + digit);
      return finish(trimZeros(out, s));
    }
    if (j < 0 || (j == 0 && acceptBoundary)) {
      if (!num.isZero() && j1 > 0) {
        num.shiftLeft(1);
        j1 = QxBigInt::compare(num, den);
        if (j1 > 0 || (j1 == 0 && (digit & 1))) {
          if (digit == 9)
            return nineRoundsUp();
          ++digit;
        }
      }
      *s++ = char('0' + digit);
      return finish(trimZeros(out, s));
    }
    if (j1 > 0) {
      if (digit == 9)
        return nineRoundsUp();
      *s++ = char('0' + digit + 1);
      return finish(trimZeros(out, s));
    }
    *s++ = char('0' + digit);
    if (i == limit)
      break;
    num.multiplyAdd(10, 0);
    marginLow.multiplyAdd(10, 0);
    marginHigh.multiplyAdd(10, 0);
  }
  return roundLast(digit);
}

// ---------------------------------------------------------------------------
// Parsing

namespace {

// A decimal number reduced to its significant digits: value ==
// digits * 10^exponent, without leading or trailing zeros.
struct DecimalInput {
  char digits[kMaxDigits + 2];
  int count = 0;
  int exponent = 0;
};

enum class Rounding { Nearest, Upward, Downward, TowardZero };

Rounding currentRounding()
{
  switch (std::fegetround()) {
#ifdef FE_UPWARD
  case FE_UPWARD:
    return Rounding::Upward;
#endif
#ifdef FE_DOWNWARD
  case FE_DOWNWARD:
    return Rounding::Downward;
#endif
#ifdef FE_TOWARDZERO
  case FE_TOWARDZERO:
    return Rounding::TowardZero;
#endif
  default:
    return Rounding::Nearest;
  }
}

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

double nextUp(double x) // x >= 0 and finite
{
  return fromBits(toBits(x) + 1);
}

double nextDown(double x) // x > 0
{
  return fromBits(toBits(x) - 1);
}

// Compares decimal * 10^q against m * 2^p.
int compareDecimalBinary(const QxBigInt& scaledDigits, int q, std::uint64_t m, int p)
{
  // scaledDigits already holds digits * 5^q when q >= 0.
  QxBigInt left(scaledDigits);
  QxBigInt right(m);
  if (q < 0)
    right.multiplyPow5(-q);
  int twos = q - p;
  if (twos > 0)
    left.shiftLeft(twos);
  else
    right.shiftLeft(-twos);
  return QxBigInt::compare(left, right);
}

// A first approximation of digits * 10^exponent, a few units of the last
// place off at most.
double approximate(const DecimalInput& in)
{
  int used = in.count < 19 ? in.count : 19;
  std::uint64_t head = 0;
  for (int i = 0; i < used; ++i)
    head = head * 10 + std::uint64_t(in.digits[i] - '0');
  int e = in.exponent + (in.count - used);
  double x = double(head);
  if (e > 0) {
    for (; e > kMaxExactTen && x <= kLargest; e -= kMaxExactTen)
      x *= kTens[kMaxExactTen];
    if (e <= kMaxExactTen)
      x *= kTens[e];
  } else if (e < 0) {
    // Keep the intermediate results away from the subnormal range; the
    // final scaling by a power of two rounds once.
    x *= 0x1p600;
    for (e = -e; e > kMaxExactTen && x != 0; e -= kMaxExactTen)
      x /= kTens[kMaxExactTen];
    if (e <= kMaxExactTen)
      x /= kTens[e];
    x *= 0x1p-600;
  }
  if (x > kLargest)
    x = kLargest;
  if (x == 0)
    x = kSmallest;
  return x;
}

// The correctly rounded magnitude of a non-zero decimal within the range
// of doubles (or just beyond it).
double exactMagnitude(const DecimalInput& in, Rounding mode)
{
  QxBigInt digits;
  digits.assignDigits(in.digits, in.count);
  const int q = in.exponent;
  if (q > 0)
    digits.multiplyPow5(q);

  double x = approximate(in);
  if (mode == Rounding::Nearest) {
    for (;;) {
      DoubleParts p = splitDouble(x);
      int c = compareDecimalBinary(digits, q, 2 * p.significand + 1, p.exponent - 1);
      if (c > 0 || (c == 0 && (p.significand & 1))) {
        x = nextUp(x);
        if (toBits(x) == toBits(kInfinity) || c == 0)
          return x;
        continue;
      }
      if (c == 0)
        return x;
      bool narrowBelow = p.significand == (std::uint64_t(1) << 52) && p.exponentField > 1;
      c = narrowBelow ? compareDecimalBinary(digits, q, 4 * p.significand - 1, p.exponent - 2)
                      : compareDecimalBinary(digits, q, 2 * p.significand - 1, p.exponent - 1);
      if (c < 0 || (c == 0 && (p.significand & 1))) {
        x = nextDown(x);
        if (x == 0 || c == 0)
          return x;
        continue;
      }
      return x;
    }
  }

  // Directed rounding: find the largest double not above the value.
  bool exact = false;
  for (;;) {
    DoubleParts p = splitDouble(x);
    int c = x == 0 ? 1 : compareDecimalBinary(digits, q, p.significand, p.exponent);
    if (c < 0) {
      x = nextDown(x);
      continue;
    }
    if (c == 0) {
      exact = true;
      break;
    }
    if (x == kLargest)
      break;
    double up = nextUp(x);
    DoubleParts pu = splitDouble(up);
    int cu = compareDecimalBinary(digits, q, pu.significand, pu.exponent);
    if (cu < 0)
      break;
    x = up;
    if (cu == 0) {
      exact = true;
      break;
    }
  }
  if (exact || mode == Rounding::TowardZero || mode == Rounding::Downward)
    return x;
  return x == kLargest ? kInfinity : nextUp(x);
}

template <class Ch>
bool isDigit(Ch c)
{
  return c >= Ch('0') && c <= Ch('9');
}

template <class Ch>
double parseText(const Ch* text, const Ch** end)
{
  if (!text) {
    if (end)
      *end = text;
    return 0.0;
  }
  const Ch* s = text;
  while (*s == Ch(' ') || (*s >= Ch('\t') && *s <= Ch('\r')))
    ++s;
  bool negative = false;
  if (*s == Ch('+') || *s == Ch('-')) {
    negative = *s == Ch('-');
    ++s;
  }

  DecimalInput in;
  bool sticky = false;
  bool anyDigit = false;
  while (*s == Ch('0')) {
    anyDigit = true;
    ++s;
  }
  for (; isDigit(*s); ++s) {
    anyDigit = true;
    if (in.count < kMaxDigits) {
      in.digits[in.count++] = char(*s);
    } else {
      sticky = sticky || *s != Ch('0');
      ++in.exponent;
    }
  }
  if (*s == Ch('.')) {
    ++s;
    if (in.count == 0) {
      for (; *s == Ch('0'); ++s) {
        anyDigit = true;
        --in.exponent;
      }
    }
    for (; isDigit(*s); ++s) {
      anyDigit = true;
      if (in.count < kMaxDigits) {
        in.digits[in.count++] = char(*s);
        --in.exponent;
      } else {
        sticky = sticky || *s != Ch('0');
      }
    }
  }
  if (!anyDigit) {
    if (end)
      *end = text;
    return 0.0;
  }

  if (*s == Ch('e') || *s == Ch('E')) {
    const Ch* mark = s;
    ++s;
    bool negativeExponent = false;
    if (*s == Ch('+') || *s == Ch('-')) {
      negativeExponent = *s == Ch('-');
      ++s;
    }
    if (isDigit(*s)) {
      while (*s == Ch('0'))
        ++s;
      const Ch* first = s;
      long value = 0;
      for (; isDigit(*s); ++s) {
        if (value <= 19999)
          value = value * 10 + long(*s - Ch('0'));
      }
      if (s - first > 8 || value > 19999)
        value = 19999;
      in.exponent += negativeExponent ? -int(value) : int(value);
    } else {
      s = mark;
    }
  }
  if (end)
    *end = s;

  // Digits beyond the ones kept only matter for being non-zero.
  if (sticky) {
    in.digits[in.count++] = '1';
    --in.exponent;
  }
  while (in.count > 0 && in.digits[in.count - 1] == '0') {
    --in.count;
    ++in.exponent;
  }
  if (in.count == 0)
    return negative ? -0.0 : 0.0;

  const Rounding mode = currentRounding();
  const int magnitude = in.count + in.exponent; // value < 10^magnitude
  double result;
  if (magnitude > 310) {
    bool toLargest = mode == Rounding::TowardZero ||
                     (mode == Rounding::Downward && !negative) ||
                     (mode == Rounding::Upward && negative);
    result = toLargest ? kLargest : kInfinity;
  } else if (magnitude < -330) {
    bool toSmallest = (mode == Rounding::Upward && !negative) ||
                      (mode == Rounding::Downward && negative);
    result = toSmallest ? kSmallest : 0.0;
  } else if (mode == Rounding::Nearest && in.count <= 15 &&
             in.exponent >= -kMaxExactTen && in.exponent <= kMaxExactTen + 15 - in.count) {
    // Exact operands and a single rounding.
    double head = 0;
    for (int i = 0; i < in.count; ++i)
      head = head * 10 + (in.digits[i] - '0');
    if (in.exponent < 0) {
      result = head / kTens[-in.exponent];
    } else if (in.exponent <= kMaxExactTen) {
      result = head * kTens[in.exponent];
    } else {
      int spare = in.exponent - kMaxExactTen;
      result = (head * kTens[spare]) * kTens[kMaxExactTen];
    }
  } else {
    Rounding magnitudeMode = mode;
    if (negative && mode == Rounding::Upward)
      magnitudeMode = Rounding::Downward;
    else if (negative && mode == Rounding::Downward)
      magnitudeMode = Rounding::Upward;
    result = exactMagnitude(in, magnitudeMode);
  }
  return negative ? -result : result;
}

} // namespace

double qxParseDouble(const char* text, const char** end)
{
  return parseText(text, end);
}

double qxParseDouble(const char16_t* text, const char16_t** end)
{
  return parseText(text, end);
}

// ---------------------------------------------------------------------------
// Formatting

namespace {

// Collects the characters of a result, keeping what fits in the buffer and
// counting everything.
class TextSink {
public:
  TextSink(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

  void put(char c)
  {
    if (length_ + 1 < size_)
      buffer_[length_] = c;
    ++length_;
  }
  void put(const char* text)
  {
    while (*text)
      put(*text++);
  }
  void put(const char* first, const char* last)
  {
    while (first != last)
      put(*first++);
  }
  void zeros(long count)
  {
    for (; count > 0 && length_ + 1 < size_; --count)
      buffer_[length_++] = '0';
    if (count > 0)
      length_ += std::size_t(count);
  }
  std::size_t finish()
  {
    if (size_)
      buffer_[length_ < size_ ? length_ : size_ - 1] = 0;
    return length_;
  }

private:
  char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
};

constexpr int kSpecialExponent = 9999;

void putExponent(TextSink& sink, char letter, int exponent)
{
  sink.put(letter);
  sink.put(exponent < 0 ? '-' : '+');
  unsigned magnitude = exponent < 0 ? unsigned(-exponent) : unsigned(exponent);
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  while (n < 3)
    digits[n++] = '0';
  while (n)
    sink.put(digits[--n]);
}

// The digits of a value being formatted.
struct NumberDigits {
  QxDigitBuffer buffer;
  const char* first = nullptr;
  const char* end = nullptr;
  int decimalExponent = 0;
  long count() const { return long(end - first); }
};

// Produces the digits and writes the sign; for an infinity or a NaN it also
// writes the text and answers false: nothing more is to be written.
bool startNumber(TextSink& sink, NumberDigits& d, double value, int mode, int digitCount)
{
  int sign;
  char* end;
  d.first = qxDoubleToDigits(d.buffer, value, mode, digitCount, &d.decimalExponent, &sign, &end);
  d.end = end;
  if (sign)
    sink.put('-');
  if (d.decimalExponent == kSpecialExponent) {
    sink.put(d.first);
    return false;
  }
  return true;
}

// Writes the digits before the point of a value of at least 1, padded with
// zeros up to the decimal exponent; returns how many digits it used.
long putIntegerPart(TextSink& sink, const NumberDigits& d)
{
  long integer = d.count() < d.decimalExponent ? d.count() : d.decimalExponent;
  sink.put(d.first, d.first + integer);
  sink.zeros(d.decimalExponent - integer);
  return integer;
}

void formatExponential(TextSink& sink, double value, char letter, int precision)
{
  if (precision < 0)
    precision = 0;
  NumberDigits d;
  // Beyond a few hundred digits only zeros follow; keep the count in range.
  if (!startNumber(sink, d, value, 2, precision < 2000 ? precision + 1 : 2000))
    return;
  sink.put(d.first[0]);
  if (precision != 0)
    sink.put('.');
  sink.put(d.first + 1, d.end);
  sink.zeros(precision - (d.count() - 1));
  putExponent(sink, letter, d.decimalExponent - 1);
}

void formatFixed(TextSink& sink, double value, int precision)
{
  if (precision < 0)
    precision = 0;
  NumberDigits d;
  if (!startNumber(sink, d, value, 5, precision))
    return;
  long fraction = 0;
  if (d.decimalExponent <= 0) {
    sink.put('0');
    if (precision > 0) {
      sink.put('.');
      long leading = -long(d.decimalExponent);
      if (leading > precision)
        leading = precision;
      sink.zeros(leading);
      sink.put(d.first, d.end);
      fraction = leading + d.count();
    }
  } else {
    long integer = putIntegerPart(sink, d);
    if (precision > 0) {
      sink.put('.');
      sink.put(d.first + integer, d.end);
      fraction = d.count() - integer;
    }
  }
  if (precision > 0)
    sink.zeros(precision - fraction);
}

// The part after the point of the general form, whose digits before the
// point (significant ones or padding zeros) number `before`: the digits
// left, padded by style 1 to the precision; with no digit left nothing
// (style 0), ".0" (style 2) or the point and zeros (style 1).
void putGeneralFraction(TextSink& sink, const NumberDigits& d, long before, int precision, int style)
{
  if (before < d.count()) {
    sink.put('.');
    sink.put(d.first + before, d.end);
    if (style == 1)
      sink.zeros(precision - d.count());
  } else if (style == 2) {
    sink.put(".0");
  } else if (style == 1) {
    sink.put('.');
    sink.zeros(precision - before);
  }
}

void formatGeneral(TextSink& sink, double value, char letter, int precision, int style)
{
  if (precision < 1)
    precision = 1;
  if (style < 0 || style > 2)
    style = 0;
  NumberDigits d;
  if (!startNumber(sink, d, value, 2, precision))
    return;
  const long count = d.count();
  if (d.decimalExponent < -3 || d.decimalExponent > precision) {
    sink.put(d.first[0]);
    putGeneralFraction(sink, d, 1, precision, style);
    putExponent(sink, letter == 'G' ? 'E' : 'e', d.decimalExponent - 1);
    return;
  }
  if (d.decimalExponent <= 0) {
    sink.put("0.");
    sink.zeros(-long(d.decimalExponent));
    sink.put(d.first, d.end);
    if (style == 1)
      sink.zeros(precision - count);
    return;
  }
  putIntegerPart(sink, d);
  putGeneralFraction(sink, d, d.decimalExponent, precision, style);
}

} // namespace

std::size_t qxFormatDoubleToBuffer(char* buffer, std::size_t bufferSize, double value,
                                   char conversion, int precision, int style)
{
  TextSink sink(buffer, buffer ? bufferSize : 0);
  switch (conversion) {
  case 'e':
  case 'E':
    formatExponential(sink, value, conversion, precision);
    break;
  case 'f':
    formatFixed(sink, value, precision);
    break;
  case 'G':
    formatGeneral(sink, value, 'G', precision, style);
    break;
  default:
    formatGeneral(sink, value, 'g', precision, style);
    break;
  }
  return sink.finish();
}

QxString qxFormatDouble(double value, char conversion, int precision, int style)
{
  char local[400];
  std::size_t length = qxFormatDoubleToBuffer(local, sizeof local, value, conversion, precision, style);
  char* text = local;
  if (length >= sizeof local) {
    if (length > std::size_t(INT_MAX) - 1)
      throw std::bad_alloc();
    text = static_cast<char*>(std::malloc(length + 1));
    if (!text)
      throw std::bad_alloc();
    qxFormatDoubleToBuffer(text, length + 1, value, conversion, precision, style);
  }
  QxString result;
  try {
    char16_t* buffer = result.getBuffer(int(length));
    for (std::size_t i = 0; i < length; ++i)
      buffer[i] = char16_t(static_cast<unsigned char>(text[i]));
    buffer[length] = 0;
    result.releaseBuffer(int(length));
  } catch (...) {
    if (text != local)
      std::free(text);
    throw;
  }
  if (text != local)
    std::free(text);
  return result;
}

double qxParseDouble(const QxAnsiString& text)
{
  return parseText(text.c_str(), static_cast<const char**>(nullptr));
}

double qxParseDouble(const QxString& text)
{
  // Reading the characters builds the wide text of a string that holds
  // only its 8-bit form.
  return parseText(text.c_str(), static_cast<const char16_t**>(nullptr));
}
