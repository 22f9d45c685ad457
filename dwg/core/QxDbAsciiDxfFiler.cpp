#include "dwg/core/QxDbAsciiDxfFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxDoubleText.h"
#include "runtime/text/QxString.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

QX_DEFINE_RX_MEMBERS(QxDbAsciiDxfFilerImpl, QxDbCommonDxfFilerImpl)

namespace {

// Code lines longer than this are cut; the rest stays in the stream.
constexpr std::size_t kCodeLineLimit = 256;
// Hexadecimal bytes per binary-chunk group.
constexpr std::uint32_t kChunkBytesPerGroup = 127;
// Text is UTF-8 from this version on.
constexpr int kFirstUtf8Version = 26;

bool isCodeLineBlank(unsigned char c)
{
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Removes trailing zeros after a decimal point, keeping one digit after
// it; a text ending in the point loses the point.
std::size_t trimFraction(char* text, std::size_t length)
{
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  if (!point)
    return length;
  const std::size_t pointAt = static_cast<std::size_t>(point - text);
  while (length > pointAt + 2 && text[length - 1] == '0')
    --length;
  if (length == pointAt + 1)
    --length;
  text[length] = '\0';
  return length;
}

std::size_t copyText(const char* text, char* buffer, std::size_t size)
{
  const std::size_t length = std::strlen(text);
  if (size == 0)
    return length;
  const std::size_t n = length < size ? length : size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return n;
}

// The formatter's text, with its length cut to what the buffer holds.
std::size_t formatInto(char* buffer, std::size_t size, double value, char conversion, int digits,
                       int style = 0)
{
  const std::size_t length = qxFormatDoubleToBuffer(buffer, size, value, conversion, digits, style);
  return length < size ? length : size - 1;
}

double roundHalfUp(double v)
{
  const double f = std::floor(v);
  return v - f >= 0.5 ? f + 1.0 : f;
}

} // namespace

double qxDxfZeroThreshold(int precision)
{
  if (precision <= 16)
    return 0.5 * std::pow(10.0, -precision);
  return 5e-17 * std::pow(0.1, precision - 16);
}

std::size_t qxDxfFormatDouble(double x, int p, char* buffer, std::size_t size)
{
  if (size == 0)
    return 0;
  if (std::fabs(x) < qxDxfZeroThreshold(p))
    return copyText("0.0", buffer, size);
  if (p < 0)
    p = 0;
  if (p > 340)
    p = 340;
  if (std::fabs(x) >= 1e16) {
    if (std::isinf(x))
      x = x > 0 ? DBL_MAX : -DBL_MAX;
    std::size_t length = formatInto(buffer, size, x, 'E', p == 16 ? 15 : p);
    // Exponents of two digits lose their leading zero; three real digits
    // are written as 99.
    char* e = static_cast<char*>(std::memchr(buffer, 'E', length));
    if (e && e + 5 == buffer + length) {
      char* digits = e + 2;
      if (digits[0] == '0') {
        digits[0] = digits[1];
        digits[1] = digits[2];
        digits[2] = '\0';
        --length;
      } else {
        digits[0] = '9';
        digits[1] = '9';
        digits[2] = '\0';
        --length;
      }
    }
    return length;
  }
  if (std::isnan(x))
    return formatInto(buffer, size, x, 'f', p);
  if (std::fabs(x) >= 1.0) {
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (p + e + 1 > 16)
      p = 15 - e;
  }
  if (p == 0) {
    x = roundHalfUp(x);
  } else if (p <= 12) {
    const double m = std::pow(10.0, p);
    if (x > 1e-10)
      x = roundHalfUp((x + 1e-15) * m) / m;
    else
      x = -roundHalfUp((1e-15 - x) * m) / m;
  }
  const std::size_t length = formatInto(buffer, size, x, 'f', p);
  return trimFraction(buffer, length);
}

std::size_t qxDxfFormatVectorCoordinate(double x, char* buffer, std::size_t size)
{
  if (size == 0)
    return 0;
  if (x == 0.0)
    return copyText("0.0", buffer, size);
  std::size_t length = formatInto(buffer, size, x, 'G', 16, 1);
  char* e = static_cast<char*>(std::memchr(buffer, 'E', length));
  if (!e)
    return trimFraction(buffer, length);
  char* digits = e + 1;
  if (*digits == '+' || *digits == '-')
    ++digits;
  char* first = digits;
  while (*first == '0' && first[1] != '\0')
    ++first;
  const std::size_t kept = length - static_cast<std::size_t>(first - buffer);
  std::memmove(digits, first, kept + 1);
  return length - static_cast<std::size_t>(first - digits);
}

void qxDxfEscapeText(const char* bytes, std::size_t length, QxCodePageId codePage, bool wholeCharacters,
                     std::string& out)
{
  out.clear();
  const bool multiByte = wholeCharacters && QxCodePageMap::isDoubleByte(QxCodePage(codePage));
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (multiByte && i + 1 < length && QxCodePageMap::isLeadByte(b, codePage)) {
      out.push_back(bytes[i]);
      out.push_back(bytes[++i]);
    } else if (b < 32) {
      out.push_back('^');
      out.push_back(static_cast<char>(b + 64));
    } else if (b == '^') {
      out.push_back('^');
      out.push_back(' ');
    } else {
      out.push_back(bytes[i]);
    }
  }
}

namespace {

// Undoes the caret escapes in place; a caret at the end stays.
template <class Text>
void unescapeCarets(Text& text)
{
  std::size_t to = 0;
  for (std::size_t from = 0; from < text.size(); ++from, ++to) {
    if (text[from] == '^' && from + 1 < text.size()) {
      const auto next = text[++from];
      text[to] = next == ' ' ? static_cast<typename Text::value_type>('^')
                             : static_cast<typename Text::value_type>(next - 64);
    } else {
      text[to] = text[from];
    }
  }
  text.resize(to);
}

} // namespace

QxDbAsciiDxfFilerImpl::QxDbAsciiDxfFilerImpl()
{
  value_.reserve(1024);
  codeLine_.reserve(kCodeLineLimit);
}

QxDbAsciiDxfFilerImpl::~QxDbAsciiDxfFilerImpl() = default;

void QxDbAsciiDxfFilerImpl::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  stream()->seek(offset, static_cast<QxFilerSeekType>(origin));
  pending_ = false;
}

int QxDbAsciiDxfFilerImpl::precision() const
{
  return precision_;
}

void QxDbAsciiDxfFilerImpl::setPrecision(int decimalPlaces)
{
  precision_ = decimalPlaces;
  zeroThreshold_ = qxDxfZeroThreshold(decimalPlaces);
}

std::uint64_t QxDbAsciiDxfFilerImpl::lineNumber() const
{
  return lines_;
}

void QxDbAsciiDxfFilerImpl::setLineNumber(std::uint64_t line)
{
  lines_ = line;
}

// ---------------------------------------------------------------- reading

void QxDbAsciiDxfFilerImpl::readLine(std::string& line, std::size_t limit, bool refuseLonger)
{
  QxStreamBuf* s = stream();
  if (s->isEof())
    throw QxError(eEndOfFile);
  line.clear();
  while (!s->isEof()) {
    const std::uint8_t c = s->getByte();
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR end one line; a second equal character starts an
      // empty one.
      if (!s->isEof()) {
        const std::uint8_t d = s->getByte();
        if (d == c || (d != '\r' && d != '\n'))
          s->seek(-1, SeekFromCurrent);
      }
      return;
    }
    if (line.size() >= limit) {
      if (refuseLonger)
        throw QxError(eBadDxfFile);
      s->seek(-1, SeekFromCurrent);
      return;
    }
    line.push_back(static_cast<char>(c));
  }
}

void QxDbAsciiDxfFilerImpl::readGroup()
{
  for (;;) {
    readLine(codeLine_, kCodeLineLimit);
    ++lines_;
    code_ = 0;
    std::size_t i = 0;
    while (i < codeLine_.size() && isCodeLineBlank(static_cast<unsigned char>(codeLine_[i])))
      ++i;
    const std::size_t first = i;
    while (i < codeLine_.size() && codeLine_[i] >= '0' && codeLine_[i] <= '9')
      ++i;
    const std::size_t digits = i - first;
    if (digits == 0 || digits > 5)
      throw QxError(eInvalidGroupCode);
    // 16-bit arithmetic; a ten-thousands digit above 3 adds nothing.
    std::uint16_t code = 0;
    std::uint16_t power = 1;
    for (std::size_t k = 0; k < digits; ++k) {
      const auto digit = static_cast<std::uint16_t>(codeLine_[first + digits - 1 - k] - '0');
      if (k < 4 || digit <= 3)
        code = static_cast<std::uint16_t>(code + digit * power);
      power = static_cast<std::uint16_t>(power * 10);
    }
    code_ = static_cast<std::int16_t>(code);
    readLine(value_, kQxDxfValueLimit, true);
    ++lines_;
    if (code_ != 999)
      break;
  }
  pending_ = true;
}

int QxDbAsciiDxfFilerImpl::fetch()
{
  if (!pending_)
    readGroup();
  return code_;
}

int QxDbAsciiDxfFilerImpl::nextItem()
{
  fetch();
  pending_ = false;
  return code_;
}

void QxDbAsciiDxfFilerImpl::pushBackItem()
{
  pending_ = true;
}

bool QxDbAsciiDxfFilerImpl::atSubclassDataEnd()
{
  const int code = fetch();
  return code == 0 || code == 100 || code == 101 || code == 1001;
}

bool QxDbAsciiDxfFilerImpl::atEndOfObject()
{
  return fetch() == 0;
}

bool QxDbAsciiDxfFilerImpl::atExtendedData()
{
  return fetch() == 1001;
}

bool QxDbAsciiDxfFilerImpl::valueIs(const char16_t* text)
{
  const QxString value = readString();
  return value.compare(text) == 0;
}

bool QxDbAsciiDxfFilerImpl::atSubclassData(const QxString& className)
{
  if (fetch() != 100 || !valueIs(className.c_str()))
    return false;
  pending_ = false;
  return true;
}

bool QxDbAsciiDxfFilerImpl::atEmbeddedObjectStart()
{
  if (fetch() != 101 || !valueIs(u"Embedded Object"))
    return false;
  pending_ = false;
  return true;
}

QxString QxDbAsciiDxfFilerImpl::readString()
{
  std::u16string text;
  if (dwgVersion() >= kFirstUtf8Version) {
    if (!QxCodePageMap::utf8ToUtf16(value_.data(), value_.size(), text))
      throw QxError(eBadDxfFile);
  } else {
    text = qxCodePageToUtf16(databaseCodePage(), value_.data(), value_.size());
  }
  unescapeCarets(text);
  return QxString(text.data(), static_cast<int>(text.size()));
}

QxAnsiString QxDbAsciiDxfFilerImpl::readText()
{
  bool wide = false;
  if (dwgVersion() >= kFirstUtf8Version)
    for (char c : value_)
      wide = wide || static_cast<unsigned char>(c) >= 128;
  if (!wide) {
    scratch_ = value_;
    unescapeCarets(scratch_);
    return QxAnsiString(scratch_.data(), static_cast<int>(scratch_.size()));
  }
  std::u16string text;
  if (!QxCodePageMap::utf8ToUtf16(value_.data(), value_.size(), text))
    throw QxError(eBadDxfFile);
  unescapeCarets(text);
  return QxAnsiString(QxString(text.data(), static_cast<int>(text.size())), databaseCodePage());
}

std::int64_t QxDbAsciiDxfFilerImpl::valueAsInteger() const
{
  // Leading white space and a sign, then digits up to the first other
  // character; wrapping like the machine's own arithmetic.
  const char* p = value_.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  std::uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

double QxDbAsciiDxfFilerImpl::valueAsDouble() const
{
  return qxParseDouble(value_.c_str());
}

bool QxDbAsciiDxfFilerImpl::readBool()
{
  return static_cast<std::int32_t>(valueAsInteger()) != 0;
}

std::int8_t QxDbAsciiDxfFilerImpl::readInt8()
{
  return static_cast<std::int8_t>(valueAsInteger());
}

std::int16_t QxDbAsciiDxfFilerImpl::readInt16()
{
  return static_cast<std::int16_t>(valueAsInteger());
}

std::int32_t QxDbAsciiDxfFilerImpl::readInt32()
{
  return static_cast<std::int32_t>(valueAsInteger());
}

std::int64_t QxDbAsciiDxfFilerImpl::readInt64()
{
  return valueAsInteger();
}

std::uint8_t QxDbAsciiDxfFilerImpl::readUInt8()
{
  return static_cast<std::uint8_t>(valueAsInteger());
}

std::uint16_t QxDbAsciiDxfFilerImpl::readUInt16()
{
  return static_cast<std::uint16_t>(valueAsInteger());
}

std::uint32_t QxDbAsciiDxfFilerImpl::readUInt32()
{
  return static_cast<std::uint32_t>(valueAsInteger());
}

std::uint64_t QxDbAsciiDxfFilerImpl::readUInt64()
{
  return static_cast<std::uint64_t>(valueAsInteger());
}

QxDbHandle QxDbAsciiDxfFilerImpl::readHandle()
{
  // A NUL inside the line would end the text early: such a value is no
  // handle.
  if (std::memchr(value_.data(), '\0', value_.size()))
    return QxDbHandle();
  return QxDbHandle::fromHexString(value_.c_str());
}

double QxDbAsciiDxfFilerImpl::readAngle()
{
  double degrees = valueAsDouble();
  if (isR12() && std::isfinite(degrees))
    degrees -= std::floor(degrees / 360.0) * 360.0;
  return toRadians(degrees);
}

double QxDbAsciiDxfFilerImpl::readDouble()
{
  const double value = valueAsDouble();
  return qxDxfCodeType(code_) == kDxfAngle ? toRadians(value) : value;
}

QxGePoint2d QxDbAsciiDxfFilerImpl::readPoint2d()
{
  const int c = code_;
  QxGePoint2d p{valueAsDouble(), 0.0};
  if (fetch() == c + 10) {
    p.y = valueAsDouble();
    pending_ = false;
  }
  if (fetch() == c + 20)
    pending_ = false;
  return p;
}

void QxDbAsciiDxfFilerImpl::readTriple(double xyz[3])
{
  const int c = code_;
  xyz[0] = valueAsDouble();
  for (int k = 1; k <= 2; ++k) {
    if (fetch() == c + 10 * k) {
      xyz[k] = valueAsDouble();
      pending_ = false;
    }
  }
}

QxGePoint3d QxDbAsciiDxfFilerImpl::readPoint3d()
{
  const int c = code_;
  double xyz[3] = {0.0, 0.0, 0.0};
  readTriple(xyz);
  fetch();
  // R12 files repeat y and z of extended-data points.
  if (isR12() && c > 1000 && code_ == c + 10) {
    xyz[1] = valueAsDouble();
    pending_ = false;
    if (fetch() == c + 20) {
      xyz[2] = valueAsDouble();
      pending_ = false;
    }
  }
  return {xyz[0], xyz[1], xyz[2]};
}

QxGeVector2d QxDbAsciiDxfFilerImpl::readVector2d()
{
  const int c = code_;
  QxGeVector2d v{valueAsDouble(), 0.0};
  if (fetch() == c + 10) {
    v.y = valueAsDouble();
    pending_ = false;
  }
  return v;
}

QxGeVector3d QxDbAsciiDxfFilerImpl::readVector3d()
{
  double xyz[3] = {0.0, 0.0, 0.0};
  readTriple(xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

QxGeScale3d QxDbAsciiDxfFilerImpl::readScale3d()
{
  double xyz[3] = {1.0, 1.0, 1.0};
  readTriple(xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

void QxDbAsciiDxfFilerImpl::readBinaryChunk(QxBinaryData& bytes)
{
  const std::size_t length = value_.size();
  const auto count = static_cast<std::uint32_t>((length + 1) / 2);
  bytes.resize(count);
  std::size_t at = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    int value = 0;
    // An odd count of digits gives the first byte from one digit.
    const int digits = (k == 0 && length % 2) ? 1 : 2;
    for (int d = 0; d < digits; ++d)
      value = value * 16 + qxHexDigitValue(static_cast<unsigned char>(value_[at++]));
    bytes.at(k) = static_cast<std::uint8_t>(value);
  }
}

// ---------------------------------------------------------------- writing

void QxDbAsciiDxfFilerImpl::putLine(const char* text, std::size_t length)
{
  QxStreamBuf* s = stream();
  s->putBytes(text, static_cast<std::uint32_t>(length));
  s->putBytes("\r\n", 2);
}

void QxDbAsciiDxfFilerImpl::putCode(int code)
{
  const int n = std::snprintf(lineBuffer_, sizeof lineBuffer_, "%3d", static_cast<std::int16_t>(code));
  putLine(lineBuffer_, static_cast<std::size_t>(n));
}

void QxDbAsciiDxfFilerImpl::putValueLine(const char* format, long long value, int code)
{
  putCode(code);
  const int n = std::snprintf(lineBuffer_, sizeof lineBuffer_, format, value);
  putLine(lineBuffer_, static_cast<std::size_t>(n));
}

int QxDbAsciiDxfFilerImpl::resolvePrecision(int precision) const
{
  return precision == -1 ? precision_ : precision;
}

void QxDbAsciiDxfFilerImpl::putDouble(int code, double value, int precision)
{
  putCode(code);
  const std::size_t n = qxDxfFormatDouble(value, resolvePrecision(precision), lineBuffer_, sizeof lineBuffer_);
  putLine(lineBuffer_, n);
}

void QxDbAsciiDxfFilerImpl::putVectorCoordinate(int code, double value)
{
  putCode(code);
  const std::size_t n = qxDxfFormatVectorCoordinate(value, lineBuffer_, sizeof lineBuffer_);
  putLine(lineBuffer_, n);
}

void QxDbAsciiDxfFilerImpl::putEscaped(int code, const char* bytes, std::size_t length, bool codePageText)
{
  qxDxfEscapeText(bytes, length, databaseCodePage(), codePageText, scratch_);
  putCode(code);
  putLine(scratch_.data(), scratch_.size());
}

void QxDbAsciiDxfFilerImpl::writeString(int code, const QxString& value)
{
  const auto length = static_cast<std::size_t>(value.length());
  std::string bytes;
  if (dwgVersion() >= kFirstUtf8Version) {
    if (length)
      QxCodePageMap::utf16ToUtf8(value.c_str(), length, bytes);
    putEscaped(code, bytes.data(), bytes.size(), false);
  } else {
    bytes = qxUtf16ToCodePage(databaseCodePage(), value.c_str(), length);
    putEscaped(code, bytes.data(), bytes.size(), true);
  }
}

void QxDbAsciiDxfFilerImpl::writeName(int code, const QxString& value)
{
  if (code != 0 && code != 100) {
    writeString(code, value);
    return;
  }
  putCode(code);
  putLine(value.ansiText(), std::strlen(value.ansiText()));
}

void QxDbAsciiDxfFilerImpl::writeText(int code, const QxAnsiString& text)
{
  putEscaped(code, text.c_str(), static_cast<std::size_t>(text.length()),
             dwgVersion() < kFirstUtf8Version);
}

void QxDbAsciiDxfFilerImpl::writeBool(int code, bool value)
{
  putValueLine("%6lld", value ? 1 : 0, code);
}

void QxDbAsciiDxfFilerImpl::writeInt8(int code, std::int8_t value)
{
  putValueLine("%6lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeUInt8(int code, std::uint8_t value)
{
  putValueLine("%6lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeInt16(int code, std::int16_t value)
{
  putValueLine("%6lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeUInt16(int code, std::uint16_t value)
{
  putValueLine("%6lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeInt32(int code, std::int32_t value)
{
  putValueLine("%9lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeUInt32(int code, std::uint32_t value)
{
  writeInt32(code, static_cast<std::int32_t>(value));
}

void QxDbAsciiDxfFilerImpl::writeInt64(int code, std::int64_t value)
{
  putValueLine("%18lld", value, code);
}

void QxDbAsciiDxfFilerImpl::writeUInt64(int code, std::uint64_t value)
{
  writeInt64(code, static_cast<std::int64_t>(value));
}

void QxDbAsciiDxfFilerImpl::writeHandle(int code, const QxDbHandle& handle)
{
  putValueLine("%llX", static_cast<long long>(handle.value()), code);
}

void QxDbAsciiDxfFilerImpl::writeAngle(int code, double radians, int precision)
{
  putDouble(code, toDegrees(radians), precision);
}

void QxDbAsciiDxfFilerImpl::writeDouble(int code, double value, int precision)
{
  if (qxDxfCodeType(code) == kDxfAngle)
    writeAngle(code, value, precision);
  else
    putDouble(code, value, precision);
}

void QxDbAsciiDxfFilerImpl::writePoint2d(int code, const QxGePoint2d& value, int precision)
{
  putDouble(code, value.x, precision);
  putDouble(code + 10, value.y, precision);
}

void QxDbAsciiDxfFilerImpl::writePoint3d(int code, const QxGePoint3d& value, int precision)
{
  putDouble(code, value.x, precision);
  putDouble(code + 10, value.y, precision);
  putDouble(code + 20, value.z, precision);
  // R12 readers take extended-data points with y and z repeated.
  if (isR12() && code >= 1011) {
    putDouble(code + 10, value.y, precision);
    putDouble(code + 20, value.z, precision);
  }
}

void QxDbAsciiDxfFilerImpl::writeVector2d(int code, const QxGeVector2d& value, int)
{
  putVectorCoordinate(code, value.x);
  putVectorCoordinate(code + 10, value.y);
}

void QxDbAsciiDxfFilerImpl::writeVector3d(int code, const QxGeVector3d& value, int)
{
  putVectorCoordinate(code, value.x);
  putVectorCoordinate(code + 10, value.y);
  putVectorCoordinate(code + 20, value.z);
}

void QxDbAsciiDxfFilerImpl::writeScale3d(int code, const QxGeScale3d& value, int precision)
{
  putDouble(code, value.sx, precision);
  putDouble(code + 10, value.sy, precision);
  putDouble(code + 20, value.sz, precision);
}

void QxDbAsciiDxfFilerImpl::writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  static const char kHex[] = "0123456789ABCDEF";
  std::uint32_t done = 0;
  do {
    const std::uint32_t n = count - done < kChunkBytesPerGroup ? count - done : kChunkBytesPerGroup;
    putCode(code);
    for (std::uint32_t k = 0; k < n; ++k) {
      lineBuffer_[2 * k] = kHex[bytes[done + k] >> 4];
      lineBuffer_[2 * k + 1] = kHex[bytes[done + k] & 15];
    }
    putLine(lineBuffer_, 2 * n);
    done += n;
  } while (done < count);
}
