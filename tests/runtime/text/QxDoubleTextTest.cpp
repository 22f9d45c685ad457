#include "runtime/text/QxDoubleText.h"

#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string format(double value, char conversion, int precision, int style = 0)
{
  std::size_t n = qxFormatDoubleToBuffer(nullptr, 0, value, conversion, precision, style);
  std::string text(n, '\0');
  qxFormatDoubleToBuffer(text.data(), n + 1, value, conversion, precision, style);
  return text;
}

std::uint64_t bitsOf(double v)
{
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double fromBits(std::uint64_t u)
{
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Any finite double, drawn evenly over the bit patterns.
double randomFinite(std::mt19937_64& rng)
{
  for (;;) {
    double v = fromBits(rng());
    if (std::isfinite(v))
      return v;
  }
}

// A double of everyday size (about 1e-18 to 1e21), where the conversions
// take their short paths.
double randomEveryday(std::mt19937_64& rng)
{
  double v = std::ldexp(double(rng() >> 11), -53 + int(rng() % 130) - 60);
  return rng() % 2 ? -v : v;
}

// The platform library's text for the same value, with its exponent
// widened to the kit's three digits.
std::string referenceExponential(double value, int precision)
{
  char text[1100];
  std::snprintf(text, sizeof text, "%.*e", precision, value);
  char* e = std::strchr(text, 'e');
  int exponent = std::atoi(e + 1);
  std::snprintf(e, 8, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent) % 1000);
  return text;
}

struct Digits {
  std::string text;
  int exponent;
  int sign;
};

Digits digitsOf(double value, int mode, int count)
{
  QxDigitBuffer buffer;
  Digits d;
  char* end = nullptr;
  char* first = qxDoubleToDigits(buffer, value, mode, count, &d.exponent, &d.sign, &end);
  d.text.assign(first, end);
  EXPECT_EQ(*end, 0);
  return d;
}

// Shortest round-trip digits of the standard library, as the reference for
// the shortest mode.
Digits referenceShortest(double value)
{
  char text[64];
  auto r = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  *r.ptr = 0;
  Digits d;
  const char* e = std::strchr(text, 'e');
  for (const char* p = text; p != e; ++p) {
    if (*p != '.')
      d.text += *p;
  }
  while (d.text.size() > 1 && d.text.back() == '0')
    d.text.pop_back();
  d.exponent = std::atoi(e + 1) + 1;
  d.sign = std::signbit(value) ? 1 : 0;
  return d;
}

// Fixed text from digits and a decimal exponent, padded to the places.
std::string fixedFromDigits(const Digits& d, int places)
{
  std::string out = d.sign ? "-" : "";
  int n = int(d.text.size());
  if (d.exponent <= 0) {
    out += "0";
    if (places > 0) {
      int zeros = std::min(-d.exponent, places);
      out += "." + std::string(zeros, '0') + d.text;
      out += std::string(places - zeros - n, '0');
    }
    return out;
  }
  for (int i = 0; i < d.exponent; ++i)
    out += i < n ? d.text[i] : '0';
  if (places > 0) {
    out += ".";
    int fraction = 0;
    for (int i = d.exponent; i < n; ++i, ++fraction)
      out += d.text[i];
    out += std::string(places - fraction, '0');
  }
  return out;
}

class RoundingGuard {
public:
  explicit RoundingGuard(int mode) { std::fesetround(mode); }
  ~RoundingGuard() { std::fesetround(FE_TONEAREST); }
};

} // namespace

TEST(QxFormatDouble, KnownTexts)
{
  struct Case {
    double value;
    char conversion;
    int precision;
    int style;
    const char* expected;
  } cases[] = {
      {1234.5678, 'e', 2, 0, "1.23e+003"},
      {1234.5678, 'E', 0, 0, "1E+003"},
      {1500, 'e', 2, 0, "1.50e+003"},
      {0.00000025, 'e', 1, 0, "2.5e-007"},
      {0.0, 'e', 3, 0, "0.000e+000"},
      {-1e-300, 'e', 0, 0, "-1e-300"},
      {9.5, 'e', 0, 0, "1e+001"},
      {4.9406564584124654e-324, 'e', 2, 0, "4.94e-324"},
      {1.7976931348623157e308, 'E', 16, 0, "1.7976931348623157E+308"},
      {0.1, 'g', 17, 0, "0.10000000000000001"},
      {100000, 'g', 6, 0, "100000"},
      {1000000, 'g', 6, 0, "1e+006"},
      {0.0001, 'g', 6, 0, "0.0001"},
      {0.00001, 'g', 6, 0, "1e-005"},
      {5.0, 'g', 6, 0, "5"},
      {5.0, 'g', 6, 2, "5.0"},
      {5.0, 'g', 6, 1, "5.00000"},
      {1.5, 'g', 6, 0, "1.5"},
      {1.5, 'g', 6, 2, "1.5"},
      {1.5, 'g', 6, 1, "1.50000"},
      {0.25, 'g', 6, 1, "0.250000"},
      {100000, 'g', 6, 1, "100000."},
      {100000, 'g', 6, 2, "100000.0"},
      {1000000, 'g', 6, 1, "1.00000e+006"},
      {1000000, 'g', 6, 2, "1.0e+006"},
      {1000000, 'G', 1, 1, "1.E+006"},
      {1234567, 'G', 3, 0, "1.23E+006"},
      {0.00001234, 'g', 3, 1, "1.23e-005"},
      {0.000123, 'g', 6, 1, "0.000123000"},
      {999999.5, 'g', 6, 0, "1e+006"},
      {123.456, 'g', 2, 0, "1.2e+002"},
      {-0.0, 'g', 6, 0, "-0"},
      {0.0, 'g', 6, 1, "0.00000"},
      {12.5, 'G', 16, 1, "12.50000000000000"},
      {0.1, 'f', 20, 0, "0.10000000000000000000"},
      {2.675, 'f', 2, 0, "2.67"},
      {0.0000004, 'f', 6, 0, "0.000000"},
      {0.0000006, 'f', 6, 0, "0.000001"},
      {0.0000005, 'f', 6, 0, "0.000000"},
      {0.5, 'f', 0, 0, "0"},
      {1.5, 'f', 0, 0, "2"},
      {2.5, 'f', 0, 0, "2"},
      {0.7, 'f', 0, 0, "1"},
      {9.9999, 'f', 2, 0, "10.00"},
      {-0.0, 'f', 6, 0, "-0.000000"},
      {-1.25, 'f', 1, 0, "-1.2"},
      {1e21, 'f', 1, 0, "1000000000000000000000.0"},
      {123.456, 'f', -3, 0, "123"},
      {0.001, 'f', 5, 0, "0.00100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << ' ' << c.conversion << c.precision << '/' << c.style);
    EXPECT_EQ(format(c.value, c.conversion, c.precision, c.style), c.expected);
  }
}

TEST(QxFormatDouble, InfinityAndNaN)
{
  double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    const char* expected;
  } cases[] = {{kInf, "Infinity"}, {-kInf, "-Infinity"}, {nan, "NaN"}};
  for (const auto& c : cases) {
    for (char conversion : {'e', 'E', 'f', 'g', 'G'}) {
      SCOPED_TRACE(testing::Message() << c.expected << ' ' << conversion);
      // The sign of minus infinity is kept in every conversion.
      EXPECT_EQ(format(c.value, conversion, 6, 1), c.expected);
    }
  }
  EXPECT_EQ(format(-nan, 'f', 2), "-NaN");
}

TEST(QxFormatDouble, LargestFixedTextIsComplete)
{
  std::string text = format(-1.7976931348623157e308, 'f', 10);
  ASSERT_EQ(text.size(), 1u + 309 + 1 + 10);
  EXPECT_EQ(text.substr(0, 18), "-17976931348623157");
  EXPECT_EQ(text.substr(18), std::string(292, '0') + "." + std::string(10, '0'));
}

TEST(QxFormatDouble, HugePrecisionsOnlyPad)
{
  const int huge = std::numeric_limits<int>::max();
  struct Case {
    char conversion;
    const char* start;
    std::size_t length;
  } cases[] = {
      // e and g show the exact binary value, f the shortest digits.
      {'e', "1.000000000000000055511151231257", 2u + huge + 5},
      {'f', "0.100000000000000000000000000000", 2u + huge},
      {'g', "0.100000000000000005551115123125", 2u + huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conversion);
    char buffer[33];
    EXPECT_EQ(qxFormatDoubleToBuffer(buffer, sizeof buffer, 0.1, c.conversion, huge, 1), c.length);
    EXPECT_STREQ(buffer, c.start);
  }
}

TEST(QxFormatDouble, BufferIsNeverOverrun)
{
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(qxFormatDoubleToBuffer(buffer, 5, 1234.5678, 'f', 3), 8u);
  EXPECT_STREQ(buffer, "1234");
  EXPECT_EQ(buffer[5], 'x');

  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(qxFormatDoubleToBuffer(buffer, 0, 1.5, 'g', 6), 3u);
  EXPECT_EQ(buffer[0], 'x');

  EXPECT_EQ(qxFormatDoubleToBuffer(buffer, 1, 1.5, 'g', 6), 3u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 'x');

  EXPECT_EQ(qxFormatDoubleToBuffer(buffer, 4, 1.5, 'g', 6), 3u);
  EXPECT_STREQ(buffer, "1.5");
}

TEST(QxFormatDouble, ExponentialMatchesExactRounding)
{
  // e with any precision rounds the exact binary value (ties to even), as
  // the platform library's exact printing does.
  std::mt19937_64 rng(151);
  for (int i = 0; i < 40000; ++i) {
    double v = i % 2 ? randomFinite(rng) : randomEveryday(rng);
    int precision = int(rng() % 18);
    ASSERT_EQ(format(v, 'e', precision), referenceExponential(v, precision)) << precision;
  }
  for (double v : {0.5, 1.5, 2.5, 0.125, 1.0625, 5e-324, 2.2250738585072014e-308}) {
    for (int precision = 0; precision < 25; ++precision)
      ASSERT_EQ(format(v, 'e', precision), referenceExponential(v, precision)) << v;
  }
}

TEST(QxFormatDouble, FixedShowsShortestDigitsOrRoundsExactly)
{
  // f stops at the shortest text that reads back when it fits the places,
  // else it rounds the exact value to the places.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 30000; ++i) {
    double v;
    if (i % 3 == 0) {
      // Short binary fractions: many exact ties.
      v = std::ldexp(double(rng() % 10000000), -int(rng() % 40)) * (rng() % 2 ? 1 : -1);
    } else if (i % 3 == 1) {
      v = randomEveryday(rng);
    } else {
      v = randomFinite(rng);
      if (v != 0 && (std::fabs(v) > 1e25 || std::fabs(v) < 1e-25))
        v = std::ldexp(v, -std::ilogb(v) + int(rng() % 80) - 40);
    }
    int places = int(rng() % 32);
    Digits shortest = referenceShortest(v);
    std::string expected;
    if (int(shortest.text.size()) - shortest.exponent <= places) {
      expected = fixedFromDigits(shortest, places);
    } else {
      char text[1200];
      std::snprintf(text, sizeof text, "%.*f", places, v);
      expected = text;
    }
    ASSERT_EQ(format(v, 'f', places), expected) << v << " places " << places;
  }
}

TEST(QxFormatDouble, GeneralSeventeenDigitsReadsBack)
{
  std::mt19937_64 rng(17);
  for (int i = 0; i < 50000; ++i) {
    double v = i % 2 ? randomFinite(rng) : randomEveryday(rng);
    for (char conversion : {'g', 'G'}) {
      std::string text = format(v, conversion, 17);
      const char* end = nullptr;
      double back = qxParseDouble(text.c_str(), &end);
      ASSERT_EQ(bitsOf(back), bitsOf(v)) << text;
      ASSERT_EQ(*end, 0) << text;
    }
  }
}

TEST(QxDoubleToDigits, ModesOnKnownValues)
{
  struct Case {
    double value;
    int mode;
    int count;
    const char* digits;
    int exponent;
  } cases[] = {
      // 1e23 lies exactly between two doubles: the shortest mode takes
      // the boundary text, mode 1 never does.
      {1e23, 0, 0, "1", 24},
      {1e23, 1, 0, "9999999999999999", 23},
      {0.1, 0, 0, "1", 0},
      {0.1, 2, 20, "10000000000000000555", 0},
      {0.1, 4, 20, "1", 0},
      {2.5, 2, 1, "2", 1},
      {3.5, 2, 1, "4", 1},
      {999.96, 2, 4, "1", 4},
      {1234.5678, 3, 2, "123457", 4},
      {1234.5678, 3, -2, "12", 4},
      {1234.5678, 5, 30, "12345678", 4},
      {5e-324, 0, 0, "5", -323},
      {5e-324, 2, 3, "494", -323},
      {2.2250738585072014e-308, 0, 0, "22250738585072014", -307},
      {1.7976931348623157e308, 0, 0, "17976931348623157", 309},
      // No digit within the places: zero below or at half a unit, else one
      // unit of the last place.
      {0.04, 3, 1, "", -1},
      {0.5, 5, 0, "", 0},
      {0.05, 5, 1, "1", 0}, // the stored value lies above 0.05
      {0.06, 3, 1, "1", 0},
      {0.0001, 5, 2, "", -2},
      {700, 3, -3, "1", 4},
      {400, 3, -3, "", 3},
      // Modes 6 to 9 are 2 to 5; modes outside 0 to 9 are mode 0.
      {0.1, 6, 20, "10000000000000000555", 0},
      {1234.5678, 7, 2, "123457", 4},
      {0.1, 8, 20, "1", 0},
      {0.5, 9, 0, "", 0},
      {0.3, -1, 5, "3", 0},
      {0.3, 42, 5, "3", 0},
      {0.0, 2, 5, "0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode << " count " << c.count);
    Digits d = digitsOf(c.value, c.mode, c.count);
    EXPECT_EQ(d.text, c.digits);
    EXPECT_EQ(d.exponent, c.exponent);
    EXPECT_EQ(d.sign, 0);
  }
}

TEST(QxDoubleToDigits, SignAndSpecialValues)
{
  Digits d = digitsOf(-0.0, 0, 0);
  EXPECT_EQ(d.text, "0");
  EXPECT_EQ(d.exponent, 1);
  EXPECT_EQ(d.sign, 1);
  d = digitsOf(-kInf, 2, 5);
  EXPECT_EQ(d.text, "Infinity");
  EXPECT_EQ(d.exponent, 9999);
  EXPECT_EQ(d.sign, 1);
  d = digitsOf(std::numeric_limits<double>::quiet_NaN(), 3, 5);
  EXPECT_EQ(d.text, "NaN");
  EXPECT_EQ(d.exponent, 9999);
}

TEST(QxDoubleToDigits, ShortestModeMatchesReference)
{
  std::mt19937_64 rng(0);
  for (int i = 0; i < 50000; ++i) {
    double v = randomFinite(rng);
    if (v == 0)
      continue;
    Digits d = digitsOf(v, 0, 0);
    Digits expected = referenceShortest(v);
    ASSERT_EQ(d.text, expected.text) << v;
    ASSERT_EQ(d.exponent, expected.exponent) << v;
    ASSERT_EQ(d.sign, expected.sign) << v;
  }
}

TEST(QxDoubleToDigits, LongResultsUseTheHeapBlock)
{
  // The exact expansion of the smallest subnormal has 751 digits.
  Digits d = digitsOf(5e-324, 2, 1000);
  EXPECT_EQ(d.text.size(), 751u);
  EXPECT_EQ(d.text.substr(0, 20), "49406564584124654417");
  EXPECT_EQ(d.text.back(), '5');
  d = digitsOf(5e-324, 3, 2000);
  EXPECT_EQ(d.text.size(), 751u);
  d = digitsOf(1.0 / 3, 2, 100);
  EXPECT_EQ(d.text.size(), 54u);
  d = digitsOf(1.0 / 3, 2, 79);
  EXPECT_EQ(d.text.size(), 54u);
  // Places far beyond the exact expansion give the exact integer.
  d = digitsOf(1e300, 3, 2147483647);
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.0f", 1e300);
  std::string expected = exact;
  while (expected.back() == '0')
    expected.pop_back();
  EXPECT_EQ(d.text, expected);
  EXPECT_EQ(d.exponent, 301);
}

TEST(QxParseDouble, KnownTexts)
{
  struct Case {
    const char* text;
    double value;
    int end; // characters used
  } cases[] = {
      {"  -1.5e3xyz", -1500, 8},
      {"\t\n\v\f\r 42", 42, 8},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"1E-x", 1, 1},
      {"+", 0, 0},
      {"-", 0, 0},
      {"", 0, 0},
      {"1e99999", kInf, 7},
      {"-1e99999", -kInf, 8},
      {"1e-99999", 0, 8},
      {"1e00000000000000000003", 1000, 22},
      {"1e123456789", kInf, 11},
      {"inf", 0, 0},
      {"Infinity", 0, 0},
      {"NaN", 0, 0},
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {".", 0, 0},
      {"-.e5", 0, 0},
      {"e5", 0, 0},
      {"0x1A", 0, 1},
      {"1,5", 1, 1},
      {"000123.4500e+0002", 12345, 17},
      {"0.000", 0, 5},
      {"1.7976931348623157e308", 1.7976931348623157e308, 22},
      {"1.7976931348623159e308", kInf, 22},
      {"2.4703282292062328e-324", 5e-324, 23},
      {"2.4703282292062327e-324", 0, 23},
      {"4.9406564584124654e-324", 5e-324, 23},
      {"2.2250738585072011e-308", 2.225073858507201e-308, 23},
      {"9007199254740993", 9007199254740992.0, 16},
      {"9007199254740995", 9007199254740996.0, 16},
      {"123456789012345678901234567890", 1.2345678901234568e29, 30},
      {"0.1", 0.1, 3},
      {"1e23", 1e23, 4},
      {"8.5e-5", 8.5e-5, 6},
      {"123456e-30", 1.23456e-25, 10},
      {"3e37", 3e37, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    double v = qxParseDouble(c.text, &end);
    EXPECT_EQ(bitsOf(v), bitsOf(c.value)) << v;
    EXPECT_EQ(end - c.text, c.end);

    std::u16string wide(c.text, c.text + std::strlen(c.text));
    const char16_t* wideEnd = nullptr;
    double w = qxParseDouble(wide.c_str(), &wideEnd);
    EXPECT_EQ(bitsOf(w), bitsOf(c.value));
    EXPECT_EQ(wideEnd - wide.c_str(), c.end);
  }
}

TEST(QxParseDouble, SignOfZeroAndNullText)
{
  EXPECT_TRUE(std::signbit(qxParseDouble("-0")));
  EXPECT_TRUE(std::signbit(qxParseDouble("-0.0e7")));
  EXPECT_FALSE(std::signbit(qxParseDouble("-")));
  EXPECT_TRUE(std::signbit(qxParseDouble("-1e-99999")));
  const char* end = reinterpret_cast<const char*>(1);
  EXPECT_EQ(qxParseDouble(static_cast<const char*>(nullptr), &end), 0.0);
  EXPECT_EQ(end, nullptr);
}

TEST(QxParseDouble, WideUnitsOutsideAsciiEndTheNumber)
{
  const char16_t text[] = {u'1', u'2', 0x0660 /* Arabic-Indic zero */, u'3', 0};
  const char16_t* end = nullptr;
  EXPECT_EQ(qxParseDouble(text, &end), 12.0);
  EXPECT_EQ(end, text + 2);
  const char16_t wideSpace[] = {0x3000, u'5', 0};
  EXPECT_EQ(qxParseDouble(wideSpace, &end), 0.0);
  EXPECT_EQ(end, wideSpace);
}

TEST(QxParseDouble, HundredDigitsRoundToNearest)
{
  // 1 + 2^-53 (exactly halfway between 1 and its successor) with a tail
  // that tips it either way only after many digits.
  std::string half = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(qxParseDouble(half.c_str()), 1.0);
  EXPECT_EQ(qxParseDouble((half + std::string(50, '0') + "1").c_str()), std::nextafter(1.0, 2.0));
  std::string below = "1.000000000000000111022302462515654042363166809082031249999999999999999"
                      "99999999999999999999999999999";
  EXPECT_EQ(qxParseDouble(below.c_str()), 1.0);
  // Digits past any that can matter still count for being non-zero.
  std::string longTail = half + std::string(1500, '0') + "1";
  EXPECT_EQ(qxParseDouble(longTail.c_str()), std::nextafter(1.0, 2.0));
  std::string longInteger = "9007199254740993" + std::string(899, '0') + "1e-900";
  EXPECT_EQ(qxParseDouble(longInteger.c_str()), 9007199254740994.0);
}

TEST(QxParseDouble, MatchesCorrectRoundingInEveryDirection)
{
  std::mt19937_64 rng(1151);
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    for (int i = 0; i < 6000; ++i) {
      std::string text = rng() % 2 ? "-" : "";
      int count = 1 + int(rng() % (i % 5 == 0 ? 900 : 25));
      for (int k = 0; k < count; ++k)
        text += char('0' + rng() % 10);
      if (rng() % 3 == 0)
        text.insert(1 + rng() % text.size(), ".");
      text += "e" + std::to_string(int(rng() % 720) - 360);
      RoundingGuard guard(mode);
      const char* end = nullptr;
      double v = qxParseDouble(text.c_str(), &end);
      char* referenceEnd = nullptr;
      double expected = std::strtod(text.c_str(), &referenceEnd);
      ASSERT_EQ(bitsOf(v), bitsOf(expected)) << text;
      ASSERT_EQ(end, referenceEnd) << text;
    }
  }
}

TEST(QxParseDouble, HalfwayPointsRoundToEven)
{
  // Exact midpoints between neighbouring doubles, written out in full,
  // round to the even neighbour; a hair above or below decides.
  std::mt19937_64 rng(2);
  for (int i = 0; i < 3000; ++i) {
    double v = std::fabs(randomFinite(rng));
    if (v == std::numeric_limits<double>::max())
      continue;
    double next = std::nextafter(v, kInf);
    long double mid = (static_cast<long double>(v) + next) / 2;
    char text[1200];
    std::snprintf(text, sizeof text, "%.790Le", mid);
    double even = (bitsOf(v) & 1) ? next : v;
    ASSERT_EQ(bitsOf(qxParseDouble(text)), bitsOf(even)) << text;
  }
}

TEST(QxFormatDouble, IntoKitStrings)
{
  struct Case {
    double value;
    char conversion;
    int precision;
    int style;
  } cases[] = {
      {1234.5678, 'e', 2, 0},
      {-0.0, 'f', 6, 0},
      {12.5, 'G', 16, 1},
      {-kInf, 'g', 6, 0},
      {1e300, 'f', 400, 0}, // longer than any short-text path
      {0.1, 'f', 5000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << ' ' << c.conversion << c.precision);
    std::string expected = format(c.value, c.conversion, c.precision, c.style);
    QxString text = qxFormatDouble(c.value, c.conversion, c.precision, c.style);
    ASSERT_EQ(text.length(), int(expected.size()));
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(expected.begin(), expected.end()));
  }
}

TEST(QxParseDouble, KitStrings)
{
  EXPECT_EQ(qxParseDouble(QxAnsiString("  12.5e1 rest")), 125.0);
  EXPECT_EQ(qxParseDouble(QxString(u"-0.25")), -0.25);
  // A string made from 8-bit text is read through its wide form.
  EXPECT_EQ(qxParseDouble(QxString("3.5e-1")), 0.35);
  EXPECT_EQ(qxParseDouble(QxString()), 0.0);
  EXPECT_EQ(qxParseDouble(QxAnsiString("x1")), 0.0);
}

TEST(QxCheckPowerTables, TableIsInPlace)
{
  EXPECT_NO_THROW(qxCheckPowerTables());
}
