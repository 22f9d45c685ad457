#include "driver/lib/VoText.h"

#include "driver/lib/VoMessages.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

namespace vo {

namespace {

bool isBlank(unsigned ch)
{
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

int hexDigit(char16_t ch)
{
  if (ch >= u'0' && ch <= u'9')
    return ch - u'0';
  if (ch >= u'a' && ch <= u'f')
    return ch - u'a' + 10;
  if (ch >= u'A' && ch <= u'F')
    return ch - u'A' + 10;
  return -1;
}

// Base-16 reading of up to `count` units the way the C library reads a
// number: leading blanks, a sign and a "0x" prefix are accepted; reading
// stops at the first unit that does not continue the number.
long readHex(const char16_t* text, int count)
{
  int i = 0;
  while (i < count && isBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < count && (text[i] == u'+' || text[i] == u'-'))
    negative = text[i++] == u'-';
  if (i + 2 < count && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      hexDigit(text[i + 2]) >= 0)
    i += 2;
  long value = 0;
  for (; i < count && hexDigit(text[i]) >= 0; ++i)
    value = value * 16 + hexDigit(text[i]);
  return negative ? -value : value;
}

// Rewrites every `escape` followed by at least four characters as
// prefix + those four characters + suffix, rescanning from the start.
void escapesToReferences(std::string& text, const char* escape, const std::string& prefix,
                         const std::string& suffix)
{
  for (;;) {
    std::size_t at = text.find(escape);
    while (at != std::string::npos && text.size() - at < 6)
      at = text.find(escape, at + 1);
    if (at == std::string::npos)
      return;
    text = text.substr(0, at) + prefix + text.substr(at + 2, 4) + suffix + text.substr(at + 6);
  }
}

} // namespace

std::string ToUtf8(const QxString& text)
{
  std::string out;
  ToUtf8(text, out);
  return out;
}

void ToUtf8(const QxString& text, std::string& out)
{
  out.clear();
  if (text.length() > 0)
    QxCodePageMap::utf16ToUtf8(text.c_str(), std::size_t(text.length()), out);
}

QxString FromUtf8(const std::string& text)
{
  std::u16string wide;
  const std::size_t n = std::strlen(text.c_str());
  if (n > 0)
    QxCodePageMap::utf8ToUtf16(text.c_str(), n, wide);
  return QxString(wide.c_str(), int(wide.size()));
}

std::string EscapeNonAscii(QxString text, std::string prefix, std::string suffix)
{
  const bool debug = DebugSwitch();
  std::string out;
  const int n = text.length();
  for (int i = 0; i < n; ++i) {
    const char16_t unit = text.charAt(i);
    if (debug)
      std::cout << unsigned(unit) << ' ';
    if (unit < 32 || unit >= 128) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", unsigned(unit));
      out += prefix;
      out += hex;
      out += suffix;
    } else {
      out += char(unit);
    }
  }
  if (debug)
    std::cout << std::endl;
  if (EqualsNoCase(prefix, "&#x")) {
    escapesToReferences(out, "\\U", prefix, suffix);
    escapesToReferences(out, "\\u", prefix, suffix);
  }
  return out;
}

QxString DecodeUnicodeEscapes(QxString text)
{
  // Every round shortens the text, so the loop ends.
  for (int at = text.findText(u"\\u"); at >= 0; at = text.findText(u"\\u")) {
    const int length = text.length();
    const int digits = std::min(4, length - at - 2);
    const char16_t ch = char16_t(readHex(text.c_str() + at + 2, digits));
    QxString decoded = text.left(at);
    if (ch != 0)
      decoded.appendChar(ch);
    decoded += text.mid(std::min(length, at + 6));
    text = decoded;
  }
  return text;
}

bool EqualsNoCase(std::string a, std::string b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void ToLowerInPlace(std::string& text)
{
  for (char& ch : text)
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
}

bool SanitizeFileName(QxString& name)
{
  bool changed = false;
  for (int i = 0; i < name.length(); ++i) {
    if (name.charAt(i) > 123) {
      name.setAt(i, u'_');
      changed = true;
    }
  }
  return changed;
}

void TrimLeft(std::string& text)
{
  std::size_t i = 0;
  while (i < text.size() && isBlank(static_cast<unsigned char>(text[i])))
    ++i;
  text.erase(0, i);
}

void Trim(std::string& text)
{
  while (!text.empty() && isBlank(static_cast<unsigned char>(text.back())))
    text.pop_back();
  TrimLeft(text);
}

void Trim(std::wstring& text)
{
  while (!text.empty() && isBlank(unsigned(text.back())))
    text.pop_back();
  std::size_t i = 0;
  while (i < text.size() && isBlank(unsigned(text[i])))
    ++i;
  text.erase(0, i);
}

void ReplaceAll(std::string& text, std::string search, std::string replacement)
{
  if (search.empty())
    return;
  for (std::size_t at = text.find(search); at != std::string::npos;
       at = text.find(search, at + replacement.size())) {
    text.replace(at, search.size(), replacement);
  }
}

void SplitAtCommas(std::string text, std::vector<std::string>& pieces)
{
  std::istringstream in(text);
  std::string piece;
  bool any = false;
  while (std::getline(in, piece, ',')) {
    pieces.push_back(piece);
    any = true;
  }
  // A trailing comma leaves an empty last piece; an empty text one empty piece.
  if (!any || text.back() == ',')
    pieces.emplace_back();
}

int SplitText(std::string text, std::string separator, std::vector<std::string>& pieces)
{
  if (separator.empty()) {
    pieces.push_back(text);
    return 1;
  }
  int count = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    ++count;
    if (at == std::string::npos)
      return count;
    from = at + 1;
  }
}

int SplitText(QxString text, QxString separator, QxArray<QxString>& pieces)
{
  if (text.isEmpty())
    return 0;
  if (separator.isEmpty()) {
    pieces.append(text);
    return 1;
  }
  int count = 0;
  int from = 0;
  for (;;) {
    const int at = text.findTextFrom(separator.c_str(), from);
    pieces.append(at < 0 ? text.mid(from) : text.midCount(from, at - from));
    ++count;
    if (at < 0)
      return count;
    from = at + 1;
  }
}

bool ListContains(std::vector<std::string> list, std::string text)
{
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool ListContainsNoCase(std::vector<std::string> list, std::string text)
{
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return EqualsNoCase(item, text); });
}

std::string IntToString(long long value)
{
  return std::to_string(value);
}

std::string TwoDigitText(int value)
{
  std::string text = std::to_string(value);
  if (text.size() < 2)
    text.insert(0, 2 - text.size(), '0');
  return text;
}

} // namespace vo
