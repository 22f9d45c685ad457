// Short readable texts of kit values for trace output: numbers, angles,
// points, vectors, colours, transparencies and material mapper settings.
// None of them throws.
#pragma once

#include <cstdint>

class QxString;
struct QxGePoint3d;
struct QxGeVector3d;

namespace vo {

// "%.4f" without trailing zeros beyond the first decimal ("2.0", "1.25");
// "%.4E" from a magnitude of 1000000 on. Values within 0.000051 of zero
// are written as 0.
QxString numberText(double value);
// numberText of the angle (radians) in degrees, then "d".
QxString angleText(double radians);
// "%d" and "%#x" of the value.
QxString intText(std::uint32_t value);
QxString hexText(std::uint32_t value);
// The printf-style wide format filled with the value.
QxString formatUnsigned(const char16_t* format, std::uint32_t value);
// "true" or "false".
QxString boolText(bool value);
// The text, or two double quotes when it is empty.
QxString quotedText(const QxString& text);

// "[x y z]" and "[a b c d]" with one decimal; values within 0.051 of zero
// are written as 0, so that no "-0.0" appears.
QxString pointText(const QxGePoint3d& point);
QxString fourValuesText(double a, double b, double c, double d);
// pointText of the vector, or "Null" for no vector or a zero-length one.
QxString vectorText(const QxGeVector3d* vector);

// The path cut to at most `maximum` characters: the folders in front of
// the last "\" give way to "..." first, then the end of the text.
QxString shortenPath(const QxString& path, int maximum);

// "ByLayer", "ByBlock", "Foreground", "None", "ByColor r<r>:g<g>:b<b>",
// "ACI <index>" or "???" for an entity colour value (method in the top
// byte, red, green and blue below it; the index in the low 16 bits).
QxString colorText(std::uint32_t color);
// "ByLayer", "ByBlock", "Clear", "Solid", "ByAlpha <alpha>" or "???" for a
// transparency value (method in the top byte, alpha in the low byte).
QxString transparencyText(std::uint32_t transparency);

// Names of the automatic-transform, projection and tiling settings of
// material mappers; "???" for a code without a name.
QxString autoTransformText(std::uint32_t code);
QxString projectionText(std::uint32_t code);
QxString tilingText(std::uint32_t code);

} // namespace vo
