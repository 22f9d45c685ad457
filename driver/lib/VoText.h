// Text helpers of the driver: the kit's UTF-16 strings and the narrow
// (UTF-8) strings the output files are written in, escaping, trimming,
// splitting, comparing and small number texts. They keep no state, take
// their text arguments as copies and throw nothing of their own.
#pragma once

#include "runtime/memory/QxArray.h"

#include <string>
#include <vector>

class QxString;

namespace vo {

// Characters the SVG writers draw element-identifier prefixes from.
inline constexpr char IdAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// UTF-16 to UTF-8; a lone surrogate becomes a three-byte sequence of its
// own value.
std::string ToUtf8(const QxString& text);
void ToUtf8(const QxString& text, std::string& out);

// UTF-8 to UTF-16 up to the first zero byte; bytes that start no
// well-formed sequence stand for themselves (Latin-1 passes through).
QxString FromUtf8(const std::string& text);

// Units below 32 or of 128 and above become prefix + "%04X" + suffix.
// With the prefix "&#x" (any case) literal "\U" and "\u" escapes of the
// text become character references as well.
std::string EscapeNonAscii(QxString text, std::string prefix, std::string suffix);

// Replaces every "\u" escape (up to four hex digits) by its character; a
// zero value leaves nothing.
QxString DecodeUnicodeEscapes(QxString text);

bool EqualsNoCase(std::string a, std::string b);
void ToLowerInPlace(std::string& text);

// Characters above '{' become '_'; true when anything changed.
bool SanitizeFileName(QxString& name);

void TrimLeft(std::string& text);
void Trim(std::string& text);
void Trim(std::wstring& text);

// Replaces left to right; an inserted replacement is not searched again.
void ReplaceAll(std::string& text, std::string search, std::string replacement);

// Appends the pieces between commas; always at least one piece.
void SplitAtCommas(std::string text, std::vector<std::string>& pieces);

// Appends the pieces between separators and returns how many. The narrow
// form gives one empty piece for an empty text, the kit form none.
int SplitText(std::string text, std::string separator, std::vector<std::string>& pieces);
int SplitText(QxString text, QxString separator, QxArray<QxString>& pieces);

bool ListContains(std::vector<std::string> list, std::string text);
bool ListContainsNoCase(std::vector<std::string> list, std::string text);

std::string IntToString(long long value);
// Decimal text padded with '0' to at least two characters.
std::string TwoDigitText(int value);

} // namespace vo
