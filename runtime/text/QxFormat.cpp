#include "runtime/text/QxFormat.h"

#include "runtime/text/QxString.h"
#include "runtime/text/QxStringAlgorithms.h"
#include "runtime/text/QxStringConvert.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// The argument list travels by reference through the helpers.
struct Args {
  va_list list;
};

enum class Size { None, Char, Short, Long, LongLong, Max, SizeT, PtrDiff, Int32, LongDouble, Wide };

// One conversion of a format, as read from the text after its "%".
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int hashes = 0;
  int width = 0;
  int precision = -1;  // -1: none given
  Size size = Size::None;
  int type = 0;        // the conversion character; 0 when the format ended
};

int readNumber(const auto*& p)
{
  long long n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    if (n > INT_MAX / 2)
      n = INT_MAX / 2;
    ++p;
  }
  return static_cast<int>(n);
}

// Reads flags, width, precision, size prefixes and the type from p (just
// behind the "%"); "*" widths and precisions are taken from args.
template <class C>
Spec parseSpec(const C*& p, Args& args)
{
  Spec spec;
  bool starWidth = false;
  for (;; ++p) {
    if (*p == '-')
      spec.left = true;
    else if (*p == '+')
      spec.plus = true;
    else if (*p == ' ')
      spec.space = true;
    else if (*p == '#')
      spec.alt = true, ++spec.hashes;
    else if (*p == '0')
      spec.zero = true;
    else if (*p == '*') {
      starWidth = true;
      spec.width = va_arg(args.list, int);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = spec.width == INT_MIN ? INT_MAX / 2 : -spec.width;
      }
    } else
      break;
  }
  if (!starWidth)
    spec.width = readNumber(p);
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      spec.precision = va_arg(args.list, int);
      if (spec.precision < 0)
        spec.precision = -1;
    } else {
      spec.precision = readNumber(p);
    }
  }
  for (;;) {
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
      spec.size = Size::LongLong, p += 3;
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
      spec.size = Size::Int32, p += 3;
    else if (p[0] == 'I')
      spec.size = Size::PtrDiff, ++p;
    else if (p[0] == 'l' && p[1] == 'l')
      spec.size = Size::LongLong, p += 2;
    else if (p[0] == 'h' && p[1] == 'h')
      spec.size = Size::Char, p += 2;
    else if (p[0] == 'l')
      spec.size = Size::Long, ++p;
    else if (p[0] == 'h')
      spec.size = Size::Short, ++p;
    else if (p[0] == 'q')
      spec.size = Size::LongLong, ++p;
    else if (p[0] == 'j')
      spec.size = Size::Max, ++p;
    else if (p[0] == 'z')
      spec.size = Size::SizeT, ++p;
    else if (p[0] == 't')
      spec.size = Size::PtrDiff, ++p;
    else if (p[0] == 'w')
      spec.size = Size::Wide, ++p;
    else if (p[0] == 'L')
      spec.size = Size::LongDouble, ++p;
    else if (p[0] == 'F' || p[0] == 'N')
      ++p;
    else
      break;
  }
  spec.type = *p;
  if (*p)
    ++p;
  return spec;
}

bool isIntegerType(int type)
{
  return type == 'd' || type == 'i' || type == 'o' || type == 'u' || type == 'x' || type == 'X';
}

bool isFloatType(int type)
{
  return type == 'e' || type == 'E' || type == 'f' || type == 'g' || type == 'G' || type == 'a' || type == 'A';
}

long long fetchSigned(const Spec& spec, Args& args)
{
  switch (spec.size) {
  case Size::Char:
    return static_cast<signed char>(va_arg(args.list, int));
  case Size::Short:
    return static_cast<short>(va_arg(args.list, int));
  case Size::Long:
    return va_arg(args.list, long);
  case Size::LongLong:
  case Size::LongDouble:
    return va_arg(args.list, long long);
  case Size::Max:
    return va_arg(args.list, intmax_t);
  case Size::SizeT:
  case Size::PtrDiff:
    return va_arg(args.list, ptrdiff_t);
  default:
    return va_arg(args.list, int);
  }
}

unsigned long long fetchUnsigned(const Spec& spec, Args& args)
{
  switch (spec.size) {
  case Size::Char:
    return static_cast<unsigned char>(va_arg(args.list, unsigned));
  case Size::Short:
    return static_cast<unsigned short>(va_arg(args.list, unsigned));
  case Size::Long:
    return va_arg(args.list, unsigned long);
  case Size::LongLong:
  case Size::LongDouble:
    return va_arg(args.list, unsigned long long);
  case Size::Max:
    return va_arg(args.list, uintmax_t);
  case Size::SizeT:
  case Size::PtrDiff:
    return va_arg(args.list, size_t);
  default:
    return va_arg(args.list, unsigned);
  }
}

// Whether a "c"/"C"/"s"/"S" conversion in a format of character type C
// takes wide (UTF-16) rather than narrow text.
template <class C>
bool takesWide(const Spec& spec)
{
  constexpr bool wideFormat = sizeof(C) == 2;
  if (spec.size == Size::Short)
    return false;
  if (spec.size == Size::Long || spec.size == Size::Wide)
    return true;
  const bool lower = spec.type == 'c' || spec.type == 's';
  return lower == wideFormat;
}

// ---- length estimate ------------------------------------------------------

template <class C>
int estimate(const C* format, Args& args)
{
  constexpr long long plain = sizeof(C) == 2 ? 2 : 1;
  long long total = 0;
  const C* p = format;
  while (*p) {
    if (*p != '%') {
      total += plain;
      ++p;
      continue;
    }
    ++p;
    if (*p == '%') {
      total += plain;
      ++p;
      continue;
    }
    const Spec spec = parseSpec(p, args);
    total += 2LL * spec.hashes;
    const long long precision = spec.precision < 0 ? 0 : spec.precision;
    const int type = spec.type;
    if (type == 0)
      break;
    if (type == 'c' || type == 'C' || type == 's' || type == 'S') {
      long long item = 2;
      if (type == 'c' || type == 'C') {
        va_arg(args.list, int);
      } else {
        const void* text = va_arg(args.list, const void*);
        const int limit = precision > 0 ? static_cast<int>(precision) : INT_MAX;
        if (!text)
          item = 6;
        else if (takesWide<C>(spec))
          item = static_cast<long long>(qxtext::textLength(static_cast<const char16_t*>(text), limit));
        else
          item = static_cast<long long>(qxtext::textLength(static_cast<const char*>(text), limit));
        if (item < 1)
          item = 1;
      }
      if (precision > 0 && precision < item)
        item = precision;
      total += item > spec.width ? item : spec.width;
    } else if (isIntegerType(type) || type == 'p') {
      if (type == 'p')
        va_arg(args.list, const void*);
      else
        fetchUnsigned(spec, args);
      const long long wanted = spec.width + precision;
      total += wanted > 32 ? wanted : 32;
    } else if (isFloatType(type)) {
      if (spec.size == Size::LongDouble)
        va_arg(args.list, long double);
      else
        va_arg(args.list, double);
      if (type == 'f') {
        total += precision + 319 > 128 ? precision + 319 : 128;
      } else if (type != 'a' && type != 'A') {
        const long long wanted = spec.width + precision;
        total += wanted > 128 ? wanted : 128;
      }
    } else if (type == 'n') {
      va_arg(args.list, void*);
    }
    if (total > INT_MAX / 2)
      total = INT_MAX / 2;
  }
  return static_cast<int>(total > INT_MAX / 2 ? INT_MAX / 2 : total);
}

// ---- printing -------------------------------------------------------------

template <class C>
class Sink {
public:
  Sink(C* out, int capacity) : out_(out), capacity_(capacity) {}

  void put(C ch)
  {
    if (count_ < capacity_ - 1)
      out_[count_] = ch;
    if (count_ < INT_MAX)
      ++count_;
  }
  void pad(C ch, int n)
  {
    for (int i = 0; i < n; ++i)
      put(ch);
  }
  template <class T>
  void text(const T* s, int n)
  {
    for (int i = 0; i < n; ++i)
      put(static_cast<C>(s[i]));
  }
  int finish()
  {
    if (capacity_ > 0)
      out_[count_ < capacity_ - 1 ? count_ : capacity_ - 1] = 0;
    return count_;
  }

private:
  C* out_;
  int capacity_;
  int count_ = 0;
};

// Prints text with the width of a spec: spaces (or zeros for numbers with
// the "0" flag) on the left, or spaces on the right with "-".
template <class C, class T>
void printField(Sink<C>& sink, const Spec& spec, const T* prefix, int prefixLength, const T* body, int bodyLength,
                bool zeroPad)
{
  const int padding = spec.width - prefixLength - bodyLength;
  if (!spec.left && !zeroPad)
    sink.pad(' ', padding);
  sink.text(prefix, prefixLength);
  if (!spec.left && zeroPad)
    sink.pad('0', padding);
  sink.text(body, bodyLength);
  if (spec.left)
    sink.pad(' ', padding);
}

template <class C>
void printInteger(Sink<C>& sink, const Spec& spec, Args& args)
{
  const int type = spec.type;
  bool negative = false;
  unsigned long long value;
  if (type == 'd' || type == 'i') {
    const long long v = fetchSigned(spec, args);
    negative = v < 0;
    value = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  } else {
    value = fetchUnsigned(spec, args);
  }
  const unsigned base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
  const char* digitSet = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[32];
  int n = 0;
  for (unsigned long long v = value; v != 0; v /= base)
    digits[n++] = digitSet[v % base];
  std::string body;
  const int minDigits = spec.precision < 0 ? 1 : spec.precision;
  if (n < minDigits)
    body.append(static_cast<size_t>(minDigits - n), '0');
  for (int i = n - 1; i >= 0; --i)
    body.push_back(digits[i]);
  if (type == 'o' && spec.alt && (body.empty() || body[0] != '0'))
    body.insert(body.begin(), '0');
  std::string prefix;
  if (negative)
    prefix = "-";
  else if ((type == 'd' || type == 'i') && spec.plus)
    prefix = "+";
  else if ((type == 'd' || type == 'i') && spec.space)
    prefix = " ";
  if ((type == 'x' || type == 'X') && spec.alt && value != 0)
    prefix = type == 'x' ? "0x" : "0X";
  printField(sink, spec, prefix.c_str(), static_cast<int>(prefix.size()), body.c_str(), static_cast<int>(body.size()),
             spec.zero && spec.precision < 0);
}

template <class C>
void printPointer(Sink<C>& sink, const Spec& spec, Args& args)
{
  auto value = reinterpret_cast<uintptr_t>(va_arg(args.list, const void*));
  char digits[2 * sizeof(void*)];
  for (int i = static_cast<int>(sizeof digits) - 1; i >= 0; --i, value >>= 4)
    digits[i] = "0123456789ABCDEF"[value & 15];
  printField(sink, spec, "", 0, digits, static_cast<int>(sizeof digits), false);
}

locale_t classicLocale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

template <class C>
void printFloat(Sink<C>& sink, const Spec& spec, Args& args)
{
  const bool longDouble = spec.size == Size::LongDouble;
  long double value = longDouble ? va_arg(args.list, long double) : va_arg(args.list, double);
  std::string format = "%";
  if (spec.left)
    format += '-';
  if (spec.plus)
    format += '+';
  if (spec.space)
    format += ' ';
  if (spec.alt)
    format += '#';
  if (spec.zero)
    format += '0';
  format += "*.*";
  if (longDouble)
    format += 'L';
  format += static_cast<char>(spec.type);
  // Numbers print with "." whatever locale the program runs in.
  const locale_t previous = classicLocale() ? uselocale(classicLocale()) : static_cast<locale_t>(nullptr);
  const int precision = spec.precision;
  int n;
  std::string text;
  if (longDouble) {
    n = std::snprintf(nullptr, 0, format.c_str(), spec.width, precision, value);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
      std::snprintf(text.data(), text.size() + 1, format.c_str(), spec.width, precision, value);
  } else {
    const double d = static_cast<double>(value);
    n = std::snprintf(nullptr, 0, format.c_str(), spec.width, precision, d);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
      std::snprintf(text.data(), text.size() + 1, format.c_str(), spec.width, precision, d);
  }
  if (previous)
    uselocale(previous);
  sink.text(text.c_str(), static_cast<int>(text.size()));
}

// The text a "c" or "s" conversion prints, in the format's character type.
template <class C>
std::basic_string<C> convertedText(bool wide, const void* text, int count)
{
  if constexpr (sizeof(C) == 2) {
    if (wide)
      return std::u16string(static_cast<const char16_t*>(text), static_cast<size_t>(count));
    return qxNarrowToWide(CP_SYSTEM, static_cast<const char*>(text), count);
  } else {
    if (!wide)
      return std::string(static_cast<const char*>(text), static_cast<size_t>(count));
    return qxWideToNarrow(CP_SYSTEM, static_cast<const char16_t*>(text), count);
  }
}

template <class C>
void printCharacter(Sink<C>& sink, const Spec& spec, Args& args)
{
  const bool wide = takesWide<C>(spec);
  const int value = va_arg(args.list, int);
  std::basic_string<C> text;
  if (value == 0) {
    text.push_back(0);
  } else if (wide) {
    const char16_t unit = static_cast<char16_t>(value);
    text = convertedText<C>(true, &unit, 1);
  } else {
    const char byte = static_cast<char>(value);
    text = convertedText<C>(false, &byte, 1);
  }
  const C* none = nullptr;
  printField(sink, spec, none, 0, text.c_str(), static_cast<int>(text.size()), false);
}

template <class C>
void printString(Sink<C>& sink, const Spec& spec, Args& args)
{
  const bool wide = takesWide<C>(spec);
  const void* text = va_arg(args.list, const void*);
  std::basic_string<C> printed;
  const int limit = spec.precision < 0 ? INT_MAX : spec.precision;
  if (!text) {
    const char* null = "(null)";
    printed.assign(null, null + 6);
  } else if (wide) {
    printed = convertedText<C>(true, text, qxtext::textLength(static_cast<const char16_t*>(text), limit));
  } else {
    printed = convertedText<C>(false, text, qxtext::textLength(static_cast<const char*>(text), limit));
  }
  if (spec.precision >= 0 && static_cast<int>(printed.size()) > spec.precision)
    printed.resize(static_cast<size_t>(spec.precision));
  const C* none = nullptr;
  printField(sink, spec, none, 0, printed.c_str(), static_cast<int>(printed.size()), false);
}

template <class C>
int print(C* out, int capacity, const C* format, Args& args)
{
  Sink<C> sink(out, capacity);
  const C* p = format;
  while (*p) {
    if (*p != '%') {
      sink.put(*p++);
      continue;
    }
    const C* start = p++;
    if (*p == '%') {
      sink.put('%');
      ++p;
      continue;
    }
    const Spec spec = parseSpec(p, args);
    const int type = spec.type;
    if (type == 0)
      break;
    if (isIntegerType(type))
      printInteger(sink, spec, args);
    else if (type == 'p')
      printPointer(sink, spec, args);
    else if (isFloatType(type))
      printFloat(sink, spec, args);
    else if (type == 'c' || type == 'C')
      printCharacter(sink, spec, args);
    else if (type == 's' || type == 'S')
      printString(sink, spec, args);
    else if (type == 'n')
      va_arg(args.list, void*);  // counts are never written back
    else
      sink.text(start, static_cast<int>(p - start));
  }
  return sink.finish();
}

} // namespace

int qxFormatEstimate(const char16_t* format, va_list args)
{
  Args copy;
  va_copy(copy.list, args);
  const int result = format ? estimate(format, copy) : 0;
  va_end(copy.list);
  return result;
}

int qxFormatEstimate(const char* format, va_list args)
{
  Args copy;
  va_copy(copy.list, args);
  const int result = format ? estimate(format, copy) : 0;
  va_end(copy.list);
  return result;
}

int qxFormatPrint(char16_t* out, int capacity, const char16_t* format, va_list args)
{
  Args copy;
  va_copy(copy.list, args);
  const int result = print(out, capacity, format ? format : u"", copy);
  va_end(copy.list);
  return result;
}

int qxFormatPrint(char* out, int capacity, const char* format, va_list args)
{
  Args copy;
  va_copy(copy.list, args);
  const int result = print(out, capacity, format ? format : "", copy);
  va_end(copy.list);
  return result;
}
