#include "runtime/text/QxUnitsFormat.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxDoubleText.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using Text = std::u16string;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr char16_t kInchMark = u'"';
constexpr char16_t kFootMark = u'\'';

enum LinearUnits { kScientific = 1, kDecimal = 2, kEngineering = 3, kArchitectural = 4, kFractional = 5 };
enum AngleUnits { kDegrees = 0, kDegMinSec = 1, kGrads = 2, kRadians = 3, kSurveyor = 4 };
enum ZeroFlags { kNoZeroFeet = 1, kNoZeroInches = 2, kNoLeadingZero = 4, kNoTrailingZeros = 8 };

// Fractions never get a denominator beyond 2^30: far below anything a
// double resolves within an inch, and it keeps the numbers in range.
constexpr int kMaxFractionBits = 30;

[[noreturn]] void invalidInput()
{
  throw QxError(eInvalidInput);
}

QxString toQxString(const Text& text)
{
  return QxString(text.c_str(), int(text.size()));
}

Text numberText(double value, char conversion, int precision)
{
  char local[400];
  std::size_t n = qxFormatDoubleToBuffer(local, sizeof local, value, conversion, precision);
  if (n < sizeof local)
    return Text(local, local + n);
  std::string narrow(n, '\0');
  qxFormatDoubleToBuffer(narrow.data(), n + 1, value, conversion, precision);
  return Text(narrow.begin(), narrow.end());
}

void appendInteger(Text& text, long long value)
{
  char digits[24];
  int n = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0)
    text += u'-';
  while (n)
    text += char16_t(digits[--n]);
}

double powerOfTen(int exponent)
{
  return std::pow(10.0, exponent);
}

// True when value shows as zero with the given places.
bool showsAsZero(double value, int precision)
{
  return value < 0.5 / powerOfTen(precision);
}

// floor(value * scale + 0.5) / scale, left alone where the scaled value is
// beyond the resolution of a double.
double roundToScale(double value, double scale)
{
  double scaled = value * scale;
  if (!(scaled < 9007199254740992.0))
    return value;
  return std::floor(scaled + 0.5) / scale;
}

void dropLeadingMinus(Text& text)
{
  if (!text.empty() && text[0] == u'-')
    text.erase(0, 1);
}

Text decimalText(double value, int precision, int flags, const char16_t* decimalSeparator,
                 const char16_t* thousandsSeparator)
{
  Text s = numberText(std::fabs(value), 'f', precision);
  if ((flags & kNoTrailingZeros) && precision > 0) {
    while (!s.empty() && s.back() == u'0')
      s.pop_back();
    if (!s.empty() && s.back() == u'.')
      s.pop_back();
  }
  if ((flags & kNoLeadingZero) && value < 1 && s.size() > 1 && s[0] == u'0')
    s.erase(0, 1);
  std::size_t point = s.find(u'.');
  std::size_t integerEnd = point == Text::npos ? s.size() : point;
  if (decimalSeparator && point != Text::npos && Text(decimalSeparator) != u".")
    s.replace(point, 1, decimalSeparator);
  if (thousandsSeparator) {
    bool sameAsDecimal = decimalSeparator && Text(decimalSeparator) == thousandsSeparator;
    if (!sameAsDecimal && std::fabs(value) >= 1000) {
      for (std::size_t pos = integerEnd; pos > 3;) {
        pos -= 3;
        s.insert(pos, thousandsSeparator);
      }
    }
  }
  if (value < 0)
    s.insert(0, 1, u'-');
  return s;
}

double fractionDenominator(int precision)
{
  return std::ldexp(1.0, precision);
}

// Reduces numerator / denominator while both are even.
void reduceFraction(double& numerator, double& denominator)
{
  while (numerator != 0 && std::fmod(numerator, 2.0) == 0) {
    numerator /= 2;
    denominator /= 2;
  }
}

void appendFraction(Text& text, double numerator, double denominator)
{
  appendInteger(text, static_cast<long long>(numerator));
  text += u'/';
  appendInteger(text, static_cast<long long>(denominator));
}

double scientificThreshold(int units, int precision)
{
  switch (units) {
  case kEngineering:
    return 25769803775.0;
  case kArchitectural:
    return 25769803776.0 - std::ldexp(1.0, -precision);
  case kFractional:
    return 2147483647.0;
  default:
    return 9999999999999998.0;
  }
}

void appendScientific(Text& text, double magnitude, int precision)
{
  if (precision > 15)
    precision = 15;
  text += numberText(magnitude, 'E', precision);
  // Two exponent digits are enough for the values that come here.
  if (text.size() >= 3 && text[text.size() - 3] == u'0')
    text.erase(text.size() - 3, 1);
  if (precision == 0) {
    for (std::size_t dot; (dot = text.find(u'.')) != Text::npos;)
      text.erase(dot, 1);
  }
}

void appendEngineering(Text& text, double x, bool negative, int precision, int flags,
                       bool dashFlag, const char16_t* decimalSeparator,
                       const char16_t* thousandsSeparator)
{
  double t = roundToScale(x, powerOfTen(precision));
  long long feet = static_cast<long long>(std::floor(t / 12));
  double inches = t - 12.0 * double(feet);
  if (inches < 0) // rounding noise of t / 12
    inches = 0;
  int inchPrecision = precision;
  limitSignificantDigits(inches, inchPrecision);

  bool feetWritten = false;
  if (feet > 0 || !(flags & kNoZeroFeet)) {
    appendInteger(text, feet);
    text += kFootMark;
    feetWritten = true;
  }
  if (showsAsZero(inches, inchPrecision)) {
    if (negative && feet == 0)
      dropLeadingMinus(text);
    if (feetWritten && (flags & kNoZeroInches))
      return;
  }
  if (!dashFlag && feetWritten)
    text += u'-';
  Text inchText = decimalText(inches, inchPrecision, flags, decimalSeparator, thousandsSeparator);
  if (!inchText.empty()) {
    text += inchText;
    text += kInchMark;
  }
}

Text architecturalText(double x, bool negative, int precision, int flags, bool dashFlag)
{
  if (precision > kMaxFractionBits)
    precision = kMaxFractionBits;
  double denominator = fractionDenominator(precision);
  double feetScale = std::pow(12.0, precision);
  double t = precision <= 8 ? std::floor(x * feetScale + 0.5) / feetScale : x + 0.5 / feetScale;
  long long feet = static_cast<long long>(std::floor(t / 12));
  double n = std::floor(denominator * (x - 12.0 * double(feet)) + 0.5);
  if (n < 0)
    n = 0;
  double whole = std::floor(n / denominator);
  double numerator = n - whole * denominator;
  reduceFraction(numerator, denominator);
  if (whole == 12) {
    ++feet;
    whole = 0;
  }

  Text text = negative ? u"-" : u"";
  bool feetWritten = false;
  if (feet > 0 || !(flags & kNoZeroFeet)) {
    appendInteger(text, feet);
    text += kFootMark;
    feetWritten = true;
  }
  if (whole != 0 || numerator != 0) {
    if (!dashFlag && feetWritten)
      text += u'-';
    bool wholeWritten = false;
    if (whole != 0 || feetWritten || !(flags & kNoZeroFeet)) {
      appendInteger(text, static_cast<long long>(whole));
      wholeWritten = true;
    }
    if (numerator != 0) {
      if (feetWritten || wholeWritten)
        text += dashFlag ? u'-' : u' ';
      appendFraction(text, numerator, denominator);
    }
    text += kInchMark;
    return text;
  }
  if (negative && feet == 0)
    dropLeadingMinus(text);
  if (!(feetWritten && (flags & kNoZeroInches))) {
    if (!dashFlag && feetWritten)
      text += u'-';
    text += u'0';
    text += kInchMark;
  }
  return text;
}

void appendFractional(Text& text, double x, int precision, bool dashFlag)
{
  if (precision > kMaxFractionBits)
    precision = kMaxFractionBits;
  double denominator = fractionDenominator(precision);
  double n = std::floor(denominator * x + 0.5);
  double whole = std::floor(n / denominator);
  double numerator = n - whole * denominator;
  reduceFraction(numerator, denominator);
  if (whole == 0 && numerator == 0) {
    text = u"0";
    return;
  }
  if (whole != 0)
    appendInteger(text, static_cast<long long>(whole));
  if (numerator != 0) {
    if (whole != 0)
      text += dashFlag ? u'-' : u' ';
    appendFraction(text, numerator, denominator);
  }
}

// The steps per degree that degrees/minutes/seconds with the precision
// resolve: whole degrees, minutes, seconds, then decimal places of seconds.
double degMinSecScale(int precision)
{
  return precision == 0 ? 1 : precision <= 2 ? 60 : 3600 * powerOfTen(precision > 4 ? precision - 4 : 0);
}

// Degrees/minutes/seconds of a value in degrees.
Text degMinSecText(double degrees, int precision)
{
  if (precision > 18)
    precision = 18;
  double m = degMinSecScale(precision);
  double d = std::floor(degrees * m + 0.5) / m;
  double wholeDegrees = std::floor(d);
  double minutesValue = std::floor((d - wholeDegrees) * 60 * m + 0.5) / m;
  double wholeMinutes = std::floor(minutesValue);
  double seconds = (minutesValue - wholeMinutes) * 60;

  Text text;
  appendInteger(text, static_cast<long long>(wholeDegrees));
  text += u'd';
  if (precision == 0)
    return text;
  appendInteger(text, static_cast<long long>(wholeMinutes));
  text += kFootMark;
  if (precision <= 2)
    return text;
  text += numberText(seconds, 'f', precision > 4 ? precision - 4 : 0);
  text += kInchMark;
  return text;
}

Text bearingText(double turns, int precision, bool noSpace)
{
  if (precision > 18)
    precision = 18;
  double m = degMinSecScale(precision);
  double u = std::floor(turns * 360 * m + 0.5) / m;
  double e = 0.5 / m;
  const Text space = noSpace ? u"" : u" ";
  if (std::fabs(u - 180) <= e)
    return precision > 0 ? u"W" : u"S 90d W";
  if (std::fabs(u) <= e || std::fabs(u - 360) <= e)
    return precision > 0 ? u"E" : u"N 90d E";
  bool north = u < 180;
  double axis = north ? 90 : 270;
  Text text = north ? u"N" : u"S";
  if (std::fabs(u - axis) <= e) {
    if (precision == 0)
      text += u" 0d E";
    return text;
  }
  text += space;
  text += degMinSecText(std::fabs(axis - u), precision);
  text += space;
  bool before = u < axis;
  text += (north == before) ? u'E' : u'W';
  return text;
}

Text decimalAngleText(double value, int precision, int flags, const char16_t* decimalSeparator)
{
  limitSignificantDigits(value, precision);
  return decimalText(value, precision, flags, decimalSeparator, nullptr);
}

// ---------------------------------------------------------------------------
// Parsing helpers over [cursor, end).

bool isDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

bool isLetter(char16_t c, char16_t lower)
{
  return c == lower || c == char16_t(lower - u'a' + u'A');
}

// digits, an optional "." with digits, an optional exponent; at least one
// digit. Leaves cursor after the number.
bool scanNumber(const char16_t*& cursor, const char16_t* end, double& value)
{
  const char16_t* s = cursor;
  std::string ascii;
  bool anyDigit = false;
  for (; s < end && isDigit(*s); ++s, anyDigit = true)
    ascii += char(*s);
  if (s < end && *s == u'.') {
    ascii += '.';
    for (++s; s < end && isDigit(*s); ++s, anyDigit = true)
      ascii += char(*s);
  }
  if (!anyDigit)
    return false;
  if (s < end && isLetter(*s, u'e')) {
    const char16_t* e = s + 1;
    std::string exponent = "e";
    if (e < end && (*e == u'+' || *e == u'-'))
      exponent += char(*e++);
    if (e < end && isDigit(*e)) {
      for (; e < end && isDigit(*e); ++e)
        exponent += char(*e);
      ascii += exponent;
      s = e;
    }
  }
  value = qxParseDouble(ascii.c_str());
  cursor = s;
  return true;
}

bool scanDigits(const char16_t*& cursor, const char16_t* end, double& value)
{
  const char16_t* s = cursor;
  std::string ascii;
  for (; s < end && isDigit(*s); ++s)
    ascii += char(*s);
  if (ascii.empty())
    return false;
  value = qxParseDouble(ascii.c_str());
  cursor = s;
  return true;
}

bool isWhole(double value)
{
  return value == std::floor(value);
}

// digits "/" digits, a numerator below a denominator above 1e-10.
double scanFraction(const char16_t*& s, const char16_t* end)
{
  double numerator, denominator;
  if (!scanDigits(s, end, numerator) || s == end || *s != u'/')
    invalidInput();
  ++s;
  if (!scanDigits(s, end, denominator) || !(denominator > 1e-10) || !(numerator < denominator))
    invalidInput();
  return numerator / denominator;
}

void skipInchMarkAndEnd(const char16_t*& s, const char16_t* end)
{
  if (s < end && *s == kInchMark)
    ++s;
  if (s != end)
    invalidInput();
}

// Degrees, minutes and seconds ("45d30'15\"", or one bare number) in
// degrees.
double scanDegMinSec(const char16_t*& s, const char16_t* end, bool strict)
{
  bool negative = false;
  if (s < end && (*s == u'-' || *s == u'+')) {
    negative = *s == u'-';
    ++s;
  }
  bool haveDegrees = false, haveMinutes = false, haveSeconds = false, bare = false;
  double degrees = 0, minutes = 0, seconds = 0, bareValue = 0;
  for (int part = 0; part < 3 && !bare; ++part) {
    double v;
    if (!scanNumber(s, end, v))
      break;
    char16_t marker = s < end ? *s : 0;
    if (isLetter(marker, u'd')) {
      if (haveDegrees || haveMinutes || haveSeconds)
        invalidInput();
      degrees = v;
      haveDegrees = true;
      ++s;
    } else if (marker == kFootMark) {
      if (haveMinutes || haveSeconds)
        invalidInput();
      if (strict && haveDegrees && !isWhole(degrees))
        invalidInput();
      minutes = v;
      haveMinutes = true;
      ++s;
    } else if (marker == kInchMark) {
      if (haveSeconds)
        invalidInput();
      if (strict && ((haveDegrees && !isWhole(degrees)) || (haveMinutes && !isWhole(minutes))))
        invalidInput();
      seconds = v;
      haveSeconds = true;
      ++s;
    } else {
      if (haveDegrees || haveMinutes || haveSeconds)
        invalidInput();
      bare = true;
      bareValue = v;
    }
  }
  if (!bare && !haveDegrees && !haveMinutes && !haveSeconds)
    invalidInput();
  double value = bare ? bareValue : degrees + minutes / 60 + seconds / 3600;
  return negative ? -value : value;
}

} // namespace

void limitSignificantDigits(double value, int& precision)
{
  double magnitude = std::fabs(value);
  if (magnitude > 1e-16) {
    if (!std::isfinite(magnitude)) {
      precision = 0;
      return;
    }
    double logarithm = std::log10(magnitude);
    double integerDigits = std::ceil(logarithm);
    if (std::fabs(logarithm - integerDigits) <= 1e-16)
      integerDigits += 1;
    int n = int(integerDigits);
    if (n > 16)
      precision = 0;
    else if (precision > 16 - n)
      precision = 16 - n;
  } else if (precision > 15) {
    precision = 15;
  }
}

QxString formatDecimal(double value, int precision, int flags, const char16_t* decimalSeparator,
                       const char16_t* thousandsSeparator)
{
  return toQxString(decimalText(value, precision, flags, decimalSeparator, thousandsSeparator));
}

QxString formatLinear(double value, int units, int precision, int flags, bool dashFlag,
                      const char16_t* decimalSeparator, const char16_t* thousandsSeparator)
{
  Text text;
  text.reserve(64);
  const bool negative = value < 0;
  const double x = negative ? -value : value;
  if (negative)
    text += u'-';
  if (precision < 0)
    precision = 0;
  if (units < kScientific || units > kFractional)
    units = kDecimal;
  // Values that are no number at all take the scientific form too.
  if (units == kScientific || !(x <= scientificThreshold(units, precision))) {
    appendScientific(text, x, precision);
    return toQxString(text);
  }
  switch (units) {
  case kEngineering:
    appendEngineering(text, x, negative, precision, flags, dashFlag, decimalSeparator,
                      thousandsSeparator);
    break;
  case kArchitectural:
    text = architecturalText(x, negative, precision, flags, dashFlag);
    break;
  case kFractional:
    appendFractional(text, x, precision, dashFlag);
    break;
  default: {
    limitSignificantDigits(x, precision);
    Text digits = decimalText(x, precision, flags, decimalSeparator, thousandsSeparator);
    if (showsAsZero(x, precision))
      text = digits;
    else
      text += digits;
    break;
  }
  }
  return toQxString(text);
}

QxString formatAngle(double angle, int units, int precision, int flags, bool noSpace,
                     const char16_t* decimalSeparator)
{
  if (precision < 0)
    precision = 0;
  double turns = angle / kTwoPi;
  double r = turns - std::trunc(turns);
  if (r < 0)
    r += 1;
  if (r >= 1)
    r = 0;
  if (!std::isfinite(r)) // no angle at all: its number text
    return toQxString(decimalText(r, 0, 0, nullptr, nullptr));
  Text text;
  switch (units) {
  case kDegMinSec:
    text = degMinSecText(r * 360, precision);
    break;
  case kGrads:
    text = decimalAngleText(r * 400, precision, flags, decimalSeparator) + u"g";
    break;
  case kRadians:
    text = decimalAngleText(r * kTwoPi, precision, flags, decimalSeparator) + u"r";
    break;
  case kSurveyor:
    text = bearingText(r, precision, noSpace);
    break;
  default:
    text = decimalAngleText(r * 360, precision, flags, decimalSeparator);
    break;
  }
  return toQxString(text);
}

double unformatLinear(const QxString& text)
{
  const char16_t* s = text.c_str();
  const char16_t* end = s + text.length();
  while (s < end && *s == u' ')
    ++s;
  bool negative = false;
  if (s < end && (*s == u'+' || *s == u'-')) {
    negative = *s == u'-';
    ++s;
  }
  double n;
  if (s == end || !scanNumber(s, end, n))
    invalidInput();
  double value;
  if (s == end) {
    value = n;
  } else if (*s == kInchMark) {
    skipInchMarkAndEnd(s, end);
    value = n;
  } else if (*s == u' ' || *s == u'-') {
    ++s;
    value = n + scanFraction(s, end);
    skipInchMarkAndEnd(s, end);
  } else if (*s == u'/') {
    double denominator;
    ++s;
    if (!isWhole(n) || !scanDigits(s, end, denominator) || !(denominator > 1e-10))
      invalidInput();
    skipInchMarkAndEnd(s, end);
    value = n / denominator;
  } else if (*s == kFootMark) {
    ++s;
    double inches = 0;
    if (s < end) {
      if (*s == u' ' || *s == u'-')
        ++s;
      double w;
      if (!isWhole(n) || !scanNumber(s, end, w))
        invalidInput();
      if (s < end && (*s == u' ' || *s == u'-')) {
        ++s;
        if (!isWhole(w) || !(w < 12))
          invalidInput();
        inches = w + scanFraction(s, end);
      } else if (s < end && *s == u'/') {
        double denominator;
        ++s;
        if (!isWhole(w) || !scanDigits(s, end, denominator) || !(denominator > 1e-10) ||
            !(w < denominator))
          invalidInput();
        inches = w / denominator;
      } else {
        if (!(w < 12))
          invalidInput();
        inches = w;
      }
      skipInchMarkAndEnd(s, end);
    }
    value = 12 * n + inches;
  } else {
    invalidInput();
  }
  return negative ? -value : value;
}

double unformatAngle(const QxString& text, bool strict)
{
  const char16_t* s = text.c_str();
  const char16_t* end = s + text.length();
  bool negative = false;
  for (; s < end && (*s == u' ' || *s == u'+' || *s == u'-'); ++s) {
    if (*s == u'-')
      negative = !negative;
  }
  if (s == end)
    invalidInput();
  double degrees;
  if (isLetter(*s, u'e') || isLetter(*s, u'w')) {
    degrees = isLetter(*s, u'e') ? 0 : 180;
    if (s + 1 != end)
      invalidInput();
    ++s;
  } else if (isLetter(*s, u'n') || isLetter(*s, u's')) {
    const bool north = isLetter(*s, u'n');
    ++s;
    if (s == end) {
      degrees = north ? 90 : 270;
    } else {
      if (*s == u' ')
        ++s;
      // A closing "E" is a direction, not an exponent.
      const char16_t* limit = isLetter(end[-1], u'e') ? end - 1 : end;
      double angle = scanDegMinSec(s, limit, strict);
      if (!(std::fabs(angle) <= 90))
        invalidInput();
      if (s < end && *s == u' ')
        ++s;
      if (s == end || !(isLetter(*s, u'e') || isLetter(*s, u'w')))
        invalidInput();
      const bool east = isLetter(*s, u'e');
      ++s;
      if (north)
        degrees = east ? 90 - angle : 90 + angle;
      else
        degrees = east ? 270 + angle : 270 - angle;
    }
  } else {
    degrees = scanDegMinSec(s, end, strict);
  }

  if (s < end && *s == u' ')
    ++s;
  double radians;
  if (s == end || isLetter(*s, u'd')) {
    radians = degrees * kPi / 180;
  } else if (isLetter(*s, u'g')) {
    radians = degrees * kPi / 200;
  } else if (isLetter(*s, u'r')) {
    radians = degrees;
  } else {
    invalidInput();
  }
  if (s < end)
    ++s;
  if (s != end)
    invalidInput();
  return negative ? -radians : radians;
}

double unformatAngleNormalized(const QxString& text)
{
  double angle = std::fmod(unformatAngle(text, false), kTwoPi);
  if (angle < 0)
    angle += kTwoPi;
  if (angle >= kTwoPi)
    angle = 0;
  return angle;
}

int parseIntInRange(const QxString& text, int minimum, int maximum)
{
  const char16_t* s = text.c_str();
  const char16_t* end = s + text.length();
  // One optional sign, then at least one digit, and nothing else.
  bool negative = false;
  if (s < end && (*s == u'+' || *s == u'-')) {
    negative = *s == u'-';
    ++s;
  }
  if (s == end)
    invalidInput();
  long long value = 0;
  for (; s < end; ++s) {
    if (!isDigit(*s))
      invalidInput();
    if (value <= 10000000000LL)
      value = value * 10 + (*s - u'0');
  }
  if (negative)
    value = -value;
  if (value < minimum || value > maximum)
    invalidInput();
  return int(value);
}
