#include "runtime/text/QxStringConvert.h"

#include <cstdio>

namespace {

// Identifiers the strings convert on their own.
constexpr int kUndefined = 0;
constexpr int kAscii = 1;
constexpr int kAnsi1252 = 30;
constexpr int kUndefinedToo = 43;
constexpr int kUtf8 = 45;
constexpr int kSystem = 46;

// Windows-1252 for the bytes 0x80..0x9F; 0 where the code page has no
// character (those bytes stand for the code of the same value).
constexpr char16_t kAnsi1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int resolve(QxCodePageId codePage)
{
  int id = codePage;
  if (id == kSystem)
    id = kAnsi1252;
  return id;
}

char16_t ansi1252ToWide(unsigned char byte)
{
  if (byte >= 0x80 && byte < 0xA0 && kAnsi1252High[byte - 0x80] != 0)
    return kAnsi1252High[byte - 0x80];
  return byte;
}

// The byte of a unit in Windows-1252, or -1.
int wideToAnsi1252(char16_t unit)
{
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
    return unit;
  for (int i = 0; i < 32; ++i)
    if (kAnsi1252High[i] == unit)
      return 0x80 + i;
  if (unit >= 0x80 && unit < 0xA0 && kAnsi1252High[unit - 0x80] == 0)
    return unit;
  return -1;
}

// Decodes UTF-8; false when a byte took part in no valid sequence.
bool decodeUtf8(const unsigned char* s, int n, std::u16string& out)
{
  bool valid = true;
  auto cont = [&](int i) { return i < n && s[i] >= 0x80 && s[i] <= 0xBF; };
  int i = 0;
  while (i < n) {
    unsigned c = s[i];
    if (c >= 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        i += 4;
        continue;
      }
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
      i += 3;
      continue;
    } else if (c >= 0xC0 && c < 0xE0 && cont(i + 1)) {
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)));
      i += 2;
      continue;
    }
    if (c >= 0x80)
      valid = false;
    out.push_back(static_cast<char16_t>(c));
    ++i;
  }
  return valid;
}

void encodeUtf8(const char16_t* text, int n, std::string& out)
{
  for (int i = 0; i < n; ++i) {
    unsigned u = text[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
}

int countUpToZero(const char* bytes, int count)
{
  int n = 0;
  while (n < count && bytes[n] != 0)
    ++n;
  return n;
}

int countUpToZero(const char16_t* text, int count)
{
  int n = 0;
  while (n < count && text[n] != 0)
    ++n;
  return n;
}

} // namespace

std::u16string qxNarrowToWide(QxCodePageId codePage, const char* bytes, int count)
{
  std::u16string out;
  if (!bytes || count <= 0)
    return out;
  const int n = countUpToZero(bytes, count);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  int id = resolve(codePage);
  if (id == kUtf8) {
    if (decodeUtf8(s, n, out))
      return out;
    out.clear();
    id = codePage == kUtf8 ? resolve(static_cast<QxCodePageId>(kSystem)) : kAnsi1252;
  }
  out.reserve(n);
  for (int i = 0; i < n; ++i)
    out.push_back(id == kAnsi1252 ? ansi1252ToWide(s[i]) : static_cast<char16_t>(s[i]));
  return out;
}

std::string qxWideToNarrow(QxCodePageId codePage, const char16_t* text, int count)
{
  std::string out;
  if (!text || count <= 0)
    return out;
  const int n = countUpToZero(text, count);
  const int id = resolve(codePage);
  if (id == kUtf8) {
    encodeUtf8(text, n, out);
    return out;
  }
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    int byte = -1;
    if (text[i] < 0x80)
      byte = text[i];
    else if (id == kAnsi1252)
      byte = wideToAnsi1252(text[i]);
    else if (id != kAscii && (id == kUndefined || id == kUndefinedToo || text[i] <= 0xFF))
      byte = text[i] <= 0xFF ? text[i] : -1;
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(text[i]));
      out += escape;
    }
  }
  return out;
}
