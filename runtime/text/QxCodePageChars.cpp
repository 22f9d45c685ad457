#include "runtime/text/QxCodePageChars.h"

#include "platform/QxPlatformCodePage.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxCodePageRows.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <mutex>

using namespace qxcodepage;

namespace {

using Guard = std::lock_guard<qxplatform::RecursiveMutex>;

int hexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Four hex digits at text[0..3]; false when one is missing.
template <typename Char>
bool hex4(const Char* text, std::uint16_t& value)
{
  unsigned v = 0;
  for (int k = 0; k < 4; ++k) {
    const auto c = text[k];
    const int d = c >= 0 && c < 0x80 ? hexValue(char(c)) : -1;
    if (d < 0)
      return false;
    v = v << 4 | unsigned(d);
  }
  value = std::uint16_t(v);
  return true;
}

// "\X+" with X either case of the letter, in a text of at least `length`.
template <typename Char>
bool escapeStart(const Char* text, std::size_t available, char letter, std::size_t length)
{
  if (available < length)
    return false;
  // A zero before the end of the escape stops the checks below on its own,
  // since zero is neither a letter, "+" nor a digit.
  return text[0] == '\\' && (text[1] == letter || text[1] == letter + ('a' - 'A')) &&
         text[2] == '+';
}

template <typename Char>
bool unicodeEscapeAt(const Char* text, std::size_t available, std::uint16_t& code)
{
  return escapeStart(text, available, 'U', 7) && hex4(text + 3, code);
}

template <typename Char>
bool multibyteEscapeAt(const Char* text, std::size_t available, std::uint16_t& code,
                       QxCodePage& codePage)
{
  if (!escapeStart(text, available, 'M', 8))
    return false;
  const auto d = text[3];
  if (d < '1' || d > '5')
    return false;
  std::uint16_t value = 0;
  if (!hex4(text + 4, value))
    return false;
  code = value;
  codePage = codePageOfEscapeDigit(int(d - '0'));
  return true;
}

// The available length of a zero-terminated text, up to a bound.
std::size_t availableIn(const char* text, std::size_t bound)
{
  std::size_t n = 0;
  while (n < bound && n < 8 && text[n] != 0)
    ++n;
  return n;
}

// Code pages whose platform conversion takes no "invalid characters" flag.
bool convertsWithoutFlags(unsigned windowsNumber)
{
  return windowsNumber == 42 || (windowsNumber >= 50220 && windowsNumber <= 50222) ||
         windowsNumber == 50225 || windowsNumber == 50227 || windowsNumber == 50229 ||
         (windowsNumber >= 57002 && windowsNumber <= 57011) || windowsNumber == 65000;
}

} // namespace

bool parseUnicodeEscape(const char* text, std::uint16_t& code, std::size_t available)
{
  return text && unicodeEscapeAt(text, availableIn(text, available), code);
}

bool parseMultibyteEscape(const char* text, std::uint16_t& code, QxCodePage& codePage,
                          std::size_t available)
{
  return text && multibyteEscapeAt(text, availableIn(text, available), code, codePage);
}

int escapeDigit(QxCodePage codePage)
{
  switch (codePage) {
  case CP_ANSI_932: return 1;
  case CP_ANSI_950: return 2;
  case CP_ANSI_949: return 3;
  case CP_ANSI_1361: return 4;
  case CP_ANSI_936: return 5;
  default: return 0;
  }
}

QxCodePage codePageOfEscapeDigit(int digit)
{
  static const QxCodePage kFamilies[] = {CP_ANSI_932, CP_ANSI_950, CP_ANSI_949, CP_ANSI_1361,
                                         CP_ANSI_936};
  return digit >= 1 && digit <= 5 ? kFamilies[digit - 1] : CP_UNDEFINED;
}

QxString decodeEscapes(const QxString& text)
{
  if (text.findText(u"\\U+") < 0 && text.findText(u"\\M+") < 0)
    return text;
  std::u16string out;
  const char16_t* s = text.c_str();
  const std::size_t n = std::size_t(text.length());
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    std::uint16_t code = 0;
    QxCodePage family = CP_UNDEFINED;
    if (unicodeEscapeAt(s + i, n - i, code)) {
      out.push_back(char16_t(code));
      i += 7;
      continue;
    }
    char16_t ch = 0;
    // A character 0 would cut the text short: such an escape stays.
    if (multibyteEscapeAt(s + i, n - i, code, family) &&
        charToUnicode(code, family, ch) == eOk && ch != 0) {
      out.push_back(ch);
      i += 8;
      continue;
    }
    out.push_back(s[i]);
    ++i;
  }
  return QxString(out.data(), int(out.size()));
}

unsigned windowsCodePage(QxCodePage codePage)
{
  const int cp = alias(codePage);
  unsigned number = 0;
  {
    Guard guard(tableLock());
    if (const QxCodePageEntry* row = rowOf(cp))
      number = row->platformCodePage;
  }
  return number == 0 || codePage == CP_ASCII ? qxplatform::kThreadAnsiCodePage : number;
}

QxCodePage kitCodePage(unsigned windowsNumber)
{
  Guard guard(tableLock());
  for (int id = kQxCodePageRowCount - 1; id >= 1; --id) {
    const QxCodePageEntry* row = rowOf(id);
    if (row && row->platformCodePage == windowsNumber)
      return QxCodePage(row->identifier);
  }
  const QxCodePageEntry* row0 = rowOf(0);
  return QxCodePage(row0 ? row0->identifier : 0);
}

QxCodePage codePageFromCharset(std::uint16_t charset)
{
  switch (charset) {
  case 0:
  case 2: return CP_ANSI_1252;
  case 128: return CP_ANSI_932;
  case 129: return CP_ANSI_949;
  case 134: return CP_ANSI_936;
  case 136: return CP_ANSI_950;
  case 161: return CP_ANSI_1253;
  case 162: return CP_ANSI_1254;
  case 177: return CP_ANSI_1255;
  case 178: return CP_ANSI_1256;
  case 186: return CP_ANSI_1257;
  case 204: return CP_ANSI_1251;
  case 222: return CP_ANSI_874;
  case 238: return CP_ANSI_1250;
  default: return CP_UNDEFINED;
  }
}

QxResult charToUnicode(std::uint16_t code, QxCodePage codePage, char16_t& ch)
{
  if (code <= 127) {
    ch = char16_t(code);
    return eOk;
  }
  const int resolved = resolve(codePage);
  const unsigned number = windowsCodePage(QxCodePage(resolved));
  char bytes[2];
  std::size_t n = 0;
  if (code > 0xFF && QxCodePageMap::isLeadByte(std::uint8_t(code >> 8), QxCodePage(resolved)))
    bytes[n++] = char(code >> 8);
  bytes[n++] = char(code & 0xFF);
  std::u16string out;
  if (qxplatform::multiByteToWide(number, bytes, n, out, !convertsWithoutFlags(number)) &&
      out.size() == 1) {
    ch = out[0];
    return eOk;
  }
  QxCodePageEntry* row = lookUpRow(resolved);
  if (!row)
    return eCodepageNotFound;
  const bool loaded = loadRow(*row);
  if (!loaded && !hasOwnByteTable(*row))
    return eCodepageNotFound;
  if (code > 0xFF) {
    if (!loaded)
      return eCodepageNotFound;
    const auto& pairs = row->codePairs;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::uint32_t(code) << 16);
    if (it == pairs.end() || (*it >> 16) != code)
      return eCodepageNotFound;
    ch = char16_t(*it & 0xFFFF);
    return eOk;
  }
  ch = row->byteTable[code - 128];
  return eOk;
}
