#include "dwg/core/QxDbHandle.h"

#include "runtime/text/QxString.h"

#include <type_traits>

int qxHexDigitValue(char16_t ch)
{
  if (ch >= u'0' && ch <= u'9')
    return ch - u'0';
  if (ch >= u'A' && ch <= u'F')
    return ch - u'A' + 10;
  if (ch >= u'a' && ch <= u'f')
    return ch - u'a' + 10;
  return 0;
}

namespace {

bool isHexDigit(char16_t ch)
{
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}

// Shared by the narrow and wide parsers; digits beyond sixteen shift the
// high ones out, as an unsigned 64-bit accumulator does.
template <class Char>
QxDbHandle parseHex(const Char* text)
{
  if (!text)
    return QxDbHandle();
  while (*text == Char(' ') || *text == Char('\t'))
    ++text;
  std::uint64_t value = 0;
  for (; *text; ++text) {
    const char16_t ch = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(*text));
    if (!isHexDigit(ch))
      return QxDbHandle();
    value = (value << 4) | static_cast<std::uint64_t>(qxHexDigitValue(ch));
  }
  return QxDbHandle(value);
}

} // namespace

QxString QxDbHandle::toHexString() const
{
  static const char16_t digits[] = u"0123456789ABCDEF";
  char16_t text[17];
  int count = 0;
  std::uint64_t rest = value_;
  do {
    text[count++] = digits[rest & 0xF];
    rest >>= 4;
  } while (rest != 0);
  char16_t forward[17];
  for (int i = 0; i < count; ++i)
    forward[i] = text[count - 1 - i];
  return QxString(forward, count);
}

QxDbHandle QxDbHandle::fromHexString(const char* text) { return parseHex(text); }

QxDbHandle QxDbHandle::fromHexString(const char16_t* text) { return parseHex(text); }

QxDbHandle QxDbHandle::fromHexString(const QxString& text) { return parseHex(text.c_str()); }
