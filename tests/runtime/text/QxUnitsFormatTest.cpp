#include "runtime/text/QxUnitsFormat.h"
#include "runtime/text/QxUnitsFormatter.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), std::size_t(s.length()));
}

std::string narrow(const std::u16string& s)
{
  return std::string(s.begin(), s.end());
}

double radians(double degrees)
{
  return degrees * kPi / 180;
}

void expectInvalidInput(const std::function<void()>& call)
{
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

} // namespace

TEST(LimitSignificantDigits, KeepsSixteenDigits)
{
  struct Case {
    double value;
    int precision;
    int expected;
  } cases[] = {
      {123, 2, 2},      {1000, 20, 12},   {999.9, 20, 13}, {-1234.5, 14, 12},
      {0.5, 20, 16},    {0.001, 20, 18},  {1e17, 3, 0},    {9999999999999998.0, 2, 0},
      {1e-20, 20, 15},  {1e-20, 10, 10},  {1.5, std::numeric_limits<int>::max(), 15},  {0, 16, 15},     {std::numeric_limits<double>::infinity(), 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    int precision = c.precision;
    limitSignificantDigits(c.value, precision);
    EXPECT_EQ(precision, c.expected);
  }
}

TEST(FormatDecimal, FlagsAndSeparators)
{
  struct Case {
    double value;
    int precision;
    int flags;
    const char16_t* decimalSeparator;
    const char16_t* thousandsSeparator;
    const char16_t* expected;
  } cases[] = {
      {1234567.891, 2, 0, u",", u".", u"1.234.567,89"},
      {1234567.891, 2, 0, u",", u",", u"1234567,89"},
      {1234567.891, 2, 0, nullptr, u",", u"1,234,567.89"},
      {1234567.891, 2, 0, u".", nullptr, u"1234567.89"},
      {-1234567, 0, 0, nullptr, u",", u"-1,234,567"},
      {1234.5, 1, 0, nullptr, u" ", u"1 234.5"},
      {123456, 2, 0, u"<>", u"'", u"123'456<>00"},
      {999, 0, 0, nullptr, u",", u"999"},
      {2.5, 2, 8, nullptr, nullptr, u"2.5"},
      {2.0, 2, 8, nullptr, nullptr, u"2"},
      {100.0, 2, 8, nullptr, nullptr, u"100"},
      {0.5, 2, 4, nullptr, nullptr, u".50"},
      {-0.5, 2, 4, nullptr, nullptr, u"-.50"},
      {0.25, 3, 12, nullptr, nullptr, u".25"},
      {0.0, 2, 12, nullptr, nullptr, u"0"},
      {1.0, 2, 12, nullptr, nullptr, u"1"},
      {0.5, 0, 4, nullptr, nullptr, u"0"},
      {-12.375, 2, 0, nullptr, nullptr, u"-12.38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.expected));
    EXPECT_EQ(text(formatDecimal(c.value, c.precision, c.flags, c.decimalSeparator,
                                 c.thousandsSeparator)),
              c.expected);
  }
}

TEST(FormatLinear, EveryUnit)
{
  enum { Sci = 1, Dec = 2, Eng = 3, Arch = 4, Frac = 5 };
  struct Case {
    double value;
    int units;
    int precision;
    int flags;
    bool dash;
    const char16_t* expected;
  } cases[] = {
      {1234.5, Sci, 2, 0, false, u"1.23E+03"},
      {1234.5, Sci, 0, 0, false, u"1E+03"},
      {-1e-200, Sci, 1, 0, false, u"-1.0E-200"},
      {1234.5, Sci, 40, 0, false, u"1.234500000000000E+03"},
      {-0.0001, Dec, 2, 0, false, u"0.00"},
      {-12.375, Dec, 2, 0, false, u"-12.38"},
      {1e17, Dec, 2, 0, false, u"1.00E+17"},
      {9999999999999998.0, Dec, 2, 0, false, u"9999999999999998"},
      {1234.5, 0, 2, 0, false, u"1234.50"},
      {1234.5, 9, 1, 0, false, u"1234.5"},
      {0.5, Dec, -3, 0, false, u"0"},
      {18.5, Eng, 2, 0, false, u"1'-6.50\""},
      {18.5, Eng, 2, 0, true, u"1'6.50\""},
      {24, Eng, 2, 0, false, u"2'-0.00\""},
      {24, Eng, 2, 2, false, u"2'"},
      {6, Eng, 2, 1, false, u"6.00\""},
      {-18.5, Eng, 2, 0, false, u"-1'-6.50\""},
      {-0.001, Eng, 2, 0, false, u"0'-0.00\""},
      {35.999999999999, Eng, 2, 0, false, u"3'-0.00\""},
      {3e10, Eng, 2, 0, false, u"3.00E+10"},
      {18.75, Arch, 4, 0, false, u"1'-6 3/4\""},
      {18.75, Arch, 4, 0, true, u"1'6-3/4\""},
      {23.999, Arch, 4, 0, false, u"2'-0\""},
      {24, Arch, 4, 2, false, u"2'"},
      {0.75, Arch, 4, 1, false, u"3/4\""},
      {0.75, Arch, 4, 0, false, u"0'-0 3/4\""},
      {-6, Arch, 2, 1, false, u"-6\""},
      {-0.01, Arch, 2, 0, false, u"0'-0\""},
      {12.5, Arch, 0, 0, false, u"1'-1\""},
      {100.0 + 1.0 / 1024, Arch, 10, 0, false, u"8'-4 1/1024\""},
      {2.5, Frac, 3, 0, false, u"2 1/2"},
      {2.5, Frac, 3, 0, true, u"2-1/2"},
      {0, Frac, 3, 0, false, u"0"},
      {-0.01, Frac, 3, 0, false, u"0"},
      {-2.5, Frac, 3, 0, false, u"-2 1/2"},
      {0.375, Frac, 3, 0, false, u"3/8"},
      {3.0, Frac, 3, 0, false, u"3"},
      {3e9, Frac, 3, 0, false, u"3.000E+09"},
      {std::numeric_limits<double>::infinity(), Dec, 2, 0, false, u"Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), Arch, 2, 0, false, u"NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " units " << c.units << " -> " << narrow(c.expected));
    EXPECT_EQ(text(formatLinear(c.value, c.units, c.precision, c.flags, c.dash)), c.expected);
  }
}

TEST(FormatLinear, SeparatorsReachTheDecimalForms)
{
  EXPECT_EQ(text(formatLinear(-1234567.5, 2, 1, 0, false, u",", u".")), u"-1.234.567,5");
  EXPECT_EQ(text(formatLinear(18.5, 3, 2, 0, false, u",", nullptr)), u"1'-6,50\"");
}

TEST(FormatAngle, EveryUnit)
{
  enum { Deg = 0, Dms = 1, Grad = 2, Rad = 3, Bearing = 4 };
  struct Case {
    double degrees;
    int units;
    int precision;
    bool noSpace;
    const char16_t* expected;
  } cases[] = {
      {45, Deg, 0, false, u"45"},
      {-90, Deg, 2, false, u"270.00"},
      {370, Deg, 1, false, u"10.0"},
      {45, 17, 1, false, u"45.0"},
      {90, Grad, 0, false, u"100g"},
      {180, Rad, 4, false, u"3.1416r"},
      {30.25, Dms, 0, false, u"30d"},
      {30.5, Dms, 2, false, u"30d30'"},
      {30.5, Dms, 4, false, u"30d30'0\""},
      {45 + 30.0 / 60 + 15.0 / 3600, Dms, 4, false, u"45d30'15\""},
      {45 + 30.0 / 60 + 15.25 / 3600, Dms, 6, false, u"45d30'15.25\""},
      {45, Bearing, 0, false, u"N 45d E"},
      {45, Bearing, 0, true, u"N45dE"},
      {135, Bearing, 2, false, u"N 45d0' W"},
      {90, Bearing, 0, false, u"N 0d E"},
      {90, Bearing, 2, false, u"N"},
      {180, Bearing, 0, false, u"S 90d W"},
      {180, Bearing, 1, false, u"W"},
      {0, Bearing, 0, false, u"N 90d E"},
      {0, Bearing, 1, false, u"E"},
      {225, Bearing, 0, false, u"S 45d W"},
      {315, Bearing, 0, false, u"S 45d E"},
      {270, Bearing, 0, false, u"S 0d E"},
      {270, Bearing, 3, false, u"S"},
      {100.5, Bearing, 2, false, u"N 10d30' W"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " units " << c.units << " -> " << narrow(c.expected));
    EXPECT_EQ(text(formatAngle(radians(c.degrees), c.units, c.precision, 0, c.noSpace)), c.expected);
  }
  EXPECT_EQ(text(formatAngle(radians(12.5), 0, 1, 0, false, u",")), u"12,5");
  EXPECT_EQ(text(formatAngle(std::numeric_limits<double>::quiet_NaN(), 1, 2, 0, false)), u"NaN");
  EXPECT_EQ(text(formatAngle(-1e-300, 0, 2, 0, false)), u"0.00");
  // Any precision is bounded by the digits a double holds.
  EXPECT_EQ(text(formatAngle(radians(12.5), 0, std::numeric_limits<int>::max(), 0, false)),
            u"12.50000000000000");
  EXPECT_EQ(text(formatLinear(1.5, 2, std::numeric_limits<int>::max(), 8, false)), u"1.5");
}

TEST(UnformatAngle, AcceptedTexts)
{
  struct Case {
    const char16_t* text;
    double radians;
  } cases[] = {
      {u"N45dE", kPi / 4},
      {u"N 45d E", kPi / 4},
      {u"n45e", kPi / 4},
      {u"S30W", radians(240)},
      {u"S30E", radians(300)},
      {u"N30W", radians(120)},
      {u"N", kPi / 2},
      {u"s", radians(270)},
      {u"E", 0},
      {u"w", kPi},
      {u"100g", kPi / 2},
      {u"-90d", -kPi / 2},
      {u"--45", kPi / 4},
      {u"  +45d", kPi / 4},
      {u"45 d", kPi / 4},
      {u"1.5r", 1.5},
      {u"1e1d", radians(10)},
      {u"45d30'", radians(45.5)},
      {u"30'", radians(0.5)},
      {u"45d30'15\"", radians(45 + 30.0 / 60 + 15.0 / 3600)},
      {u"45.5d30'", radians(46)},
      {u"-N45dE", -kPi / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_NEAR(unformatAngle(QxString(c.text), false), c.radians, 1e-15);
  }
}

TEST(UnformatAngle, RefusedTexts)
{
  for (const char16_t* t : {u"N95E", u"45x", u"d45", u"", u"   ", u"E5", u"WW", u"45d10d", u"10'5d",
                            u"5\"5'", u"45d 30'", u"12 30", u"N45", u"45d30", u"N45dE5", u"+",
                            u"45dd5", u"N-", u"1.5.3"}) {
    SCOPED_TRACE(narrow(t));
    expectInvalidInput([&] { unformatAngle(QxString(t), false); });
  }
  // Strict reading refuses fractions followed by smaller parts.
  for (const char16_t* t : {u"45.5d30'", u"10d30.5'15\"", u"1.5d2\""}) {
    SCOPED_TRACE(narrow(t));
    EXPECT_NO_THROW(unformatAngle(QxString(t), false));
    expectInvalidInput([&] { unformatAngle(QxString(t), true); });
  }
  EXPECT_NEAR(unformatAngle(QxString(u"45d30.5'"), true), radians(45 + 30.5 / 60), 1e-15);
}

TEST(UnformatAngle, NormalizedIntoOneTurn)
{
  EXPECT_NEAR(unformatAngleNormalized(QxString(u"-90d")), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(unformatAngleNormalized(QxString(u"450")), kPi / 2, 1e-14);
  EXPECT_EQ(unformatAngleNormalized(QxString(u"360")), 0.0);
  double a = unformatAngleNormalized(QxString(u"-1e-300r"));
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 2 * kPi);
}

TEST(UnformatLinear, AcceptedTexts)
{
  struct Case {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"1'6\"", 18},     {u"1'-6 1/2\"", 18.5}, {u"3/4", 0.75},      {u"5/4", 1.25},
      {u"1 1/2", 1.5},    {u"3-1/2\"", 3.5},     {u"-2'", -24},       {u"  +3.5", 3.5},
      {u"2\"", 2},        {u"1e1", 10},          {u"1'6", 18},        {u"1' 6", 18},
      {u"1'-6-1/2", 18.5}, {u"1'11 15/16\"", 23.9375}, {u"1'3/8", 12.375}, {u"2'0/4", 24},
      {u"1'6.5\"", 18.5}, {u".5", 0.5},          {u"-1 1/2\"", -1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_EQ(unformatLinear(QxString(c.text)), c.value);
  }
}

TEST(UnformatLinear, RefusedTexts)
{
  for (const char16_t* t : {u"1.5'3", u"1'12", u"", u"+", u"-", u"abc", u"1 3/2", u"1 1/0", u"1/0",
                            u"1.5/2", u"1'6 1/2 x", u"1\"2", u"1'6.5 1/2", u"1'12 1/2", u"1'-",
                            u"1'12\"", u"1'5/4", u"1'\"", u"+-1", u"1 ", u"1x", u"1'6\"\""}) {
    SCOPED_TRACE(narrow(t));
    expectInvalidInput([&] { unformatLinear(QxString(t)); });
  }
}

TEST(ParseIntInRange, AcceptedAndRefused)
{
  struct Case {
    const char16_t* text;
    int minimum, maximum, value;
  } cases[] = {
      {u"42", 0, 100, 42}, {u"-5", -10, 10, -5}, {u"+7", 0, 10, 7}, {u"0010", 0, 100, 10},
      {u"-2147483648", std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_EQ(parseIntInRange(QxString(c.text), c.minimum, c.maximum), c.value);
  }
  // Texts without a digit, with more than one sign, or with anything after
  // the digits are no number; numbers outside the range fail too.
  for (const char16_t* t : {u"4x", u"", u"200", u"-", u"+", u"+-5", u"--5", u" 5", u"5 ", u"-11",
                            u"99999999999999999999"}) {
    SCOPED_TRACE(narrow(t));
    expectInvalidInput([&] { parseIntInRange(QxString(t), -10, 100); });
  }
}

TEST(UnitsFormat, LinearTextsReadBack)
{
  // What the length forms write, the linear parser reads (dash flag clear,
  // no zero suppression).
  for (double value : {0.0, 0.5, 1.25, 11.75, 18.5, 100.125, 1234.5}) {
    for (int units : {2, 3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << value << " units " << units);
      QxString written = formatLinear(value, units, 4, 0, false);
      EXPECT_NEAR(unformatLinear(written), value, 1e-9) << narrow(text(written));
    }
  }
}

TEST(UnitsFormat, AngleTextsReadBack)
{
  for (double degrees : {0.0, 10.5, 45.0, 89.75, 135.25, 200.5, 300.0}) {
    for (int units : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << degrees << " units " << units);
      QxString written = formatAngle(radians(degrees), units, 6, 0, false);
      EXPECT_NEAR(unformatAngleNormalized(written), radians(degrees), 1e-5) << narrow(text(written));
    }
  }
}

namespace {

class DrawingUnitsFormatter : public QxUnitsFormatter {
public:
  DrawingUnitsFormatter() = default;
};

} // namespace

TEST(QxUnitsFormatterClass, RegisteredAsInterfaceOnly)
{
  QxUnitsFormatter::rxInit();
  QxRxClass* d = QxUnitsFormatter::desc();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::u16string(d->name().c_str()), u"QxUnitsFormatter");
  EXPECT_TRUE(d->isDerivedFrom(QxRxObject::desc()));
  EXPECT_THROW(d->create(), QxError);

  // Implementations answer as units formatters.
  QxRxObjectPtr formatter = QxRxObjectImpl<DrawingUnitsFormatter>::createObject();
  EXPECT_TRUE(formatter->classDescriptor()->isDerivedFrom(QxUnitsFormatter::desc()));
  QxRxObjectPtr asked(formatter->queryProtocol(QxUnitsFormatter::desc()), kQxAttach);
  EXPECT_EQ(asked.get(), formatter.get());

  QxUnitsFormatter::rxUninit();
  EXPECT_EQ(QxUnitsFormatter::desc(), nullptr);
}
