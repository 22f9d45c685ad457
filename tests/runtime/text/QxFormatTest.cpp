#include "runtime/text/QxFormat.h"

#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdint>
#include <string>

namespace {

std::u16string wide(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  QxString s;
  s.formatV(format, args);
  va_end(args);
  return std::u16string(s.c_str(), static_cast<size_t>(s.length()));
}

std::string narrow(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  QxAnsiString s;
  s.formatV(format, args);
  va_end(args);
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

int wideEstimate(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = QxString::estimateFormatLength(format, args);
  va_end(args);
  return n;
}

int narrowEstimate(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = QxAnsiString::estimateFormatLength(format, args);
  va_end(args);
  return n;
}

std::u16string widen(const std::string& s)
{
  return std::u16string(s.begin(), s.end());
}

} // namespace

TEST(QxFormat, IntegerConversions)
{
  struct Case {
    std::string expected;
    std::string got;
  } cases[] = {
      {"42", narrow("%d", 42)},
      {"-42", narrow("%i", -42)},
      {"+7", narrow("%+d", 7)},
      {" 7", narrow("% d", 7)},
      {"   -5", narrow("%5d", -5)},
      {"-5   |", narrow("%-5d|", -5)},
      {"-0005", narrow("%05d", -5)},
      {"  007", narrow("%5.3d", 7)},
      {"  007", narrow("%05.3d", 7)},
      {"0x00ff", narrow("%#06x", 255)},
      {"", narrow("%.0d", 0)},
      {"4294967295", narrow("%u", 4294967295u)},
      {"ff FF 0xff 0XFF", narrow("%x %X %#x %#X", 255, 255, 255, 255)},
      {"0", narrow("%#x", 0)},
      {"17 017 0", narrow("%o %#o %#o", 15, 15, 0)},
      {"-9223372036854775808", narrow("%lld", LLONG_MIN)},
      {"18446744073709551615", narrow("%I64u", ULLONG_MAX)},
      {"-2147483648", narrow("%I32d", INT_MIN)},
      {"123456789012", narrow("%ld", 123456789012L)},
      {"-1 255 65535", narrow("%hhd %hhu %hu", 255, 255, -1)},
      {"18446744073709551615", narrow("%zu", SIZE_MAX)},
      {"-3", narrow("%td", static_cast<ptrdiff_t>(-3))},
      {"    9", narrow("%*d", 5, 9)},
      {"9    |", narrow("%*d|", -5, 9)},
      {"  009", narrow("%*.*d", 5, 3, 9)},
      {"100%", narrow("%d%%", 100)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected);
}

TEST(QxFormat, FloatingPointUsesADecimalPoint)
{
  struct Case {
    std::string expected;
    std::string got;
  } cases[] = {
      {"3.141593", narrow("%f", 3.14159265)},
      {"3.14", narrow("%.2f", 3.14159265)},
      {"  3.1", narrow("%5.1f", 3.14159265)},
      {"1.500000e+00", narrow("%e", 1.5)},
      {"1.5E+10", narrow("%.1E", 1.5e10)},
      {"0.0001", narrow("%g", 0.0001)},
      {"1e+20", narrow("%g", 1e20)},
      {"+2.50", narrow("%+.2f", 2.5)},
      {"002.5", narrow("%05.1f", 2.5)},
      {"2.5", narrow("%.1Lf", 2.5L)},
      {"inf", narrow("%f", 1.0 / 0.0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected);

  // The program's locale does not change the decimal point.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_EQ(narrow("%.1f", 2.5), "2.5");
    EXPECT_EQ(wide(u"%.1f", 2.5), u"2.5");
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(QxFormat, StringsAndCharactersInWideFormats)
{
  const char16_t* nullWide = nullptr;
  struct Case {
    std::u16string expected;
    std::u16string got;
  } cases[] = {
      {u"wide \u0416", wide(u"%s", u"wide \u0416")},
      {u"wide", wide(u"%ls", u"wide")},
      {u"wide", wide(u"%ws", u"wide")},
      {u"narrow \u00E9", wide(u"%S", "narrow \xE9")},
      {u"narrow", wide(u"%hs", "narrow")},
      {u"(null)", wide(u"%s", nullWide)},
      {u"(nu", wide(u"%.3s", nullWide)},
      {u"  ab", wide(u"%4s", u"ab")},
      {u"ab  |", wide(u"%-4s|", u"ab")},
      {u"abc", wide(u"%.3s", u"abcdef")},
      {u"\u0416", wide(u"%c", u'\u0416')},
      {u"\u00E9", wide(u"%C", '\xE9')},
      {u"\u00E9", wide(u"%hc", '\xE9')},
      {u"  x", wide(u"%3c", u'x')},
      {u"a%b", wide(u"a%%b")},
      {u"tail", wide(u"tail%")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected);

  // A precision bounds how much of an unterminated string is read.
  const char16_t unterminated[] = {u'x', u'y', u'z'};
  EXPECT_EQ(wide(u"%.2s", unterminated), u"xy");
}

TEST(QxFormat, StringsAndCharactersInNarrowFormats)
{
  const char* nullNarrow = nullptr;
  struct Case {
    std::string expected;
    std::string got;
  } cases[] = {
      {"narrow", narrow("%s", "narrow")},
      {"narrow", narrow("%hs", "narrow")},
      {"wide \xE9", narrow("%S", u"wide \u00E9")},
      {"wide", narrow("%ls", u"wide")},
      {"\\U+0416", narrow("%S", u"\u0416")},
      {"(null)", narrow("%s", nullNarrow)},
      {"x", narrow("%c", 'x')},
      {"\xE9", narrow("%C", u'\u00E9')},
      {"\xE9", narrow("%lc", u'\u00E9')},
      {"  abc", narrow("%5.3s", "abcdef")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected);
}

TEST(QxFormat, PointersAndCounts)
{
  const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(0xABCDEF));
  EXPECT_EQ(narrow("%p", p), "0000000000ABCDEF");
  EXPECT_EQ(wide(u"%p", p), u"0000000000ABCDEF");
  int count = -1;
  EXPECT_EQ(narrow("ab%ncd", &count), "abcd");
  EXPECT_EQ(count, -1);  // counts are never written back
  // An unknown conversion is printed as written and takes no argument.
  EXPECT_EQ(narrow("%y %d", 5), "%y 5");
}

TEST(QxFormat, EstimateFollowsTheSizingRules)
{
  const char16_t* nullWide = nullptr;
  struct Case {
    const char* name;
    int expected;
    int got;
  } cases[] = {
      {"plain wide", 6, wideEstimate(u"abc")},
      {"plain narrow", 3, narrowEstimate("abc")},
      {"percent pair", 2, wideEstimate(u"%%")},
      {"integer", 32, wideEstimate(u"%d", 1)},
      {"wide integer", 40, wideEstimate(u"%30.10d", 1)},
      {"hash", 34, wideEstimate(u"%#x", 1)},
      {"star width", 50, wideEstimate(u"%*d", 50, 1)},
      {"double", 128, wideEstimate(u"%g", 1.0)},
      {"fixed", 329, wideEstimate(u"%.10f", 1.0)},
      {"wide string", 5, wideEstimate(u"%s", u"hello")},
      {"narrow in wide", 5, wideEstimate(u"%S", "hello")},
      {"null string", 6, wideEstimate(u"%s", nullWide)},
      {"empty string counts 1", 1, wideEstimate(u"%s", u"")},
      {"width over string", 10, wideEstimate(u"%10s", u"ab")},
      {"precision cuts string", 2, wideEstimate(u"%.2s", u"hello")},
      {"character", 2, wideEstimate(u"%c", u'x')},
      {"narrow format wide string", 5, narrowEstimate("%S", u"hello")},
      {"count", 0, narrowEstimate("%n", nullptr)},
      {"trailing percent", 2, narrowEstimate("ab%")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(QxFormat, OutputLongerThanTheEstimateIsComplete)
{
  // "%a" is not counted by the estimate; the text still comes out whole.
  const std::string hex = narrow("%a%a%a%a", 1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(hex, "0x1p+00x1p+10x1.8p+10x1p+2");
  EXPECT_EQ(wide(u"%a", 1.0), u"0x1p+0");
}

TEST(QxFormat, FormatReplacesTheTextAndLeavesSharersAlone)
{
  QxString s(u"old");
  QxString sharer(s);
  s.format(u"%s-%d", u"new", 5);
  EXPECT_EQ(std::u16string(s.c_str()), u"new-5");
  EXPECT_EQ(std::u16string(sharer.c_str()), u"old");
  // The string may be an argument of its own format.
  s.format(u"[%s]", s.c_str());
  EXPECT_EQ(std::u16string(s.c_str()), u"[new-5]");
  s.format(u"");
  EXPECT_EQ(s.length(), 0);

  QxAnsiString a("old");
  a.format("%s|%s", a.c_str(), "x");
  EXPECT_EQ(std::string(a.c_str()), "old|x");
  EXPECT_EQ(a.length(), 5);
}

TEST(QxFormat, PrintIsBoundedByTheBuffer)
{
  char16_t out[4];
  auto print = [&out](const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = qxFormatPrint(out, 4, format, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(print(u"%d", 123456), 6);
  EXPECT_EQ(std::u16string(out), u"123");
  EXPECT_EQ(print(u"ab"), 2);
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(widen(narrow("%s", "x")), u"x");
}
