// Text forms of real numbers, the same on every machine and in every
// locale: "." is the decimal point, exponents carry a sign and exactly three
// digits, infinities and NaNs are written "Infinity" and "NaN", and both
// directions are correctly rounded.
#pragma once

#include <cstddef>

class QxString;
class QxAnsiString;

// The digits produced by qxDoubleToDigits. Short results stay in the
// inline characters; longer ones go to a heap block that the destructor
// releases.
class QxDigitBuffer {
public:
  static constexpr int kInlineChars = 80;

  QxDigitBuffer();
  ~QxDigitBuffer();
  QxDigitBuffer(const QxDigitBuffer&) = delete;
  QxDigitBuffer& operator=(const QxDigitBuffer&) = delete;

  const char* text() const { return heap_ ? heap_ : inline_; }

private:
  friend char* qxDoubleToDigits(QxDigitBuffer&, double, int, int, int*, int*, char**);
  char* reserve(int digitBound);

  char inline_[kInlineChars];
  char* heap_ = nullptr;
};

// Decimal digits of value, NUL-terminated, without leading or trailing
// zeros. *decimalExponent is the position of the decimal point relative to
// the first digit ("1234" with 2 means 12.34; 9999 for "Infinity" and
// "NaN"); *sign is 1 when the sign bit is set. Modes:
//   0 shortest text that reads back to the value (the nearest such),
//   1 as 0 but never a text on the rounding boundary,
//   2 at most digitCount significant digits, correctly rounded,
//   3 at most digitCount digits after the decimal point, correctly rounded,
//   4, 5 as 2, 3 but stopping at a shorter text that reads back the same,
//   6..9 as 2..5; any other mode as 0.
// Returns the first digit; *end (when asked for) receives the NUL.
char* qxDoubleToDigits(QxDigitBuffer& buffer, double value, int mode, int digitCount,
                       int* decimalExponent, int* sign, char** end = nullptr);

// Reads a number at the start of text (leading white space, an optional
// sign, digits with an optional "." and an optional exponent). Text that
// holds no number gives 0 with *end at the start of the text; otherwise
// *end is the first character not used. Values beyond the largest double
// give infinity; rounding follows the current rounding direction.
double qxParseDouble(const char* text, const char** end = nullptr);
double qxParseDouble(const char16_t* text, const char16_t** end = nullptr);
double qxParseDouble(const QxAnsiString& text);
double qxParseDouble(const QxString& text);

// Formats value with conversion 'e', 'E', 'f', 'g' or 'G' (any other
// character is taken as 'g'). precision is the number of places after the
// point for e and f, the number of significant digits for g. style matters
// for g only: 0 drops trailing zeros and a trailing point, 1 keeps zeros up
// to the precision and always writes the point, 2 drops zeros but writes
// ".0" when no fraction digit remains.
QxString qxFormatDouble(double value, char conversion, int precision, int style = 0);

// The same characters, 8-bit, into buffer of bufferSize bytes: at most
// bufferSize - 1 characters and a NUL are written (nothing when bufferSize
// is 0). Returns the length of the whole result, so a return value of
// bufferSize or more means the text was cut short.
std::size_t qxFormatDoubleToBuffer(char* buffer, std::size_t bufferSize, double value,
                                   char conversion, int precision, int style = 0);

// Throws QxError(eNotInitializedYet) unless the powers-of-five table used
// by the conversions holds its values.
void qxCheckPowerTables();
