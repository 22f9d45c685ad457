// Text forms of lengths and angles in the units a drawing asks for, and the
// parsers that read them back. Every formatter and parser of the kit goes
// through these functions, so the same number always gives the same text.
//
// Linear units: 1 scientific, 2 decimal, 3 engineering (feet and decimal
// inches), 4 architectural (feet, inches and a fraction), 5 fractional;
// any other code is decimal. Each form switches to scientific above its
// largest magnitude.
// Angle units: 0 decimal degrees, 1 degrees/minutes/seconds, 2 grads,
// 3 radians, 4 surveyor's bearing; any other code is decimal degrees.
// Zero-suppression flags: 1 leaves out zero feet, 2 zero inches, 4 the
// leading zero of a decimal below 1, 8 trailing zeros of the decimal places
// (and the point when no place remains).
// Separators are wide texts; a null decimal separator keeps ".", a null
// thousands separator groups nothing. The inch mark is '"', the foot mark
// "'".
#pragma once

class QxString;

QxString formatLinear(double value, int units, int precision, int flags, bool dashFlag,
                      const char16_t* decimalSeparator = nullptr,
                      const char16_t* thousandsSeparator = nullptr);

// angle in radians.
QxString formatAngle(double angle, int units, int precision, int flags, bool noSpace,
                     const char16_t* decimalSeparator = nullptr);

QxString formatDecimal(double value, int precision, int flags,
                       const char16_t* decimalSeparator = nullptr,
                       const char16_t* thousandsSeparator = nullptr);

// Lowers precision so that no more than 16 significant digits are shown.
void limitSignificantDigits(double value, int& precision);

// The parsers throw QxError(eInvalidInput) for text they cannot read.
double unformatLinear(const QxString& text);
// Radians, of any sign. strict refuses fractional degrees followed by
// minutes or seconds and fractional minutes followed by seconds.
double unformatAngle(const QxString& text, bool strict);
// Radians in [0, 2*pi).
double unformatAngleNormalized(const QxString& text);
// An optionally signed base-10 integer within [minimum, maximum].
int parseIntInRange(const QxString& text, int minimum, int maximum);
