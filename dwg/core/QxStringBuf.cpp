#include "dwg/core/QxStringBuf.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string>

QX_DEFINE_RX_MEMBERS(QxStringBuf, QxRxObject)

namespace {

constexpr char16_t kCr = 13;
constexpr char16_t kLf = 10;

std::int32_t detectEncoding(QxStreamBuf& stream)
{
  stream.rewind();
  // The word holds 1 beforehand, so a stream too short to fill it shows.
  std::uint8_t bytes[4] = {1, 0, 0, 0};
  const std::uint32_t available = static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.length(), 4));
  stream.getBytes(bytes, available);
  stream.rewind();
  auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    return mark.size() <= available && std::equal(mark.begin(), mark.end(), bytes);
  };
  if (bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0)
    return QxStringBuf::kBytes;
  if (starts({0xEF, 0xBB, 0xBF}))
    return QxStringBuf::kUtf8;
  if (starts({0xFF, 0xFE, 0x00, 0x00}))
    return QxStringBuf::kUtf32LE;
  if (starts({0x00, 0x00, 0xFE, 0xFF}))
    return QxStringBuf::kUtf32BE;
  if (starts({0xFF, 0xFE}))
    return QxStringBuf::kUtf16LE;
  if (starts({0xFE, 0xFF}))
    return QxStringBuf::kUtf16BE;
  return QxStringBuf::kAnsi;
}

// The length of the encoding's byte-order mark.
std::uint32_t markLength(std::int32_t encoding)
{
  switch (encoding) {
  case QxStringBuf::kUtf8: return 3;
  case QxStringBuf::kUtf16LE:
  case QxStringBuf::kUtf16BE: return 2;
  case QxStringBuf::kUtf32LE:
  case QxStringBuf::kUtf32BE: return 4;
  default: return 0;
  }
}

bool isLineEnd(char16_t ch)
{
  return ch == kCr || ch == kLf;
}

} // namespace

QxStringBuf::~QxStringBuf() = default;

void QxStringBuf::attach(QxStreamBuf* stream, std::int32_t encoding)
{
  stream_ = stream;
  encoding_ = encoding;
  if (encoding == kBytes && stream_)
    encoding_ = detectEncoding(*stream_);
}

QxStreamBuf& QxStringBuf::requireStream() const
{
  if (!stream_)
    throw QxError(eNullObjectPointer);
  return *stream_;
}

std::uint32_t QxStringBuf::unitSize() const
{
  switch (encoding_) {
  case kUtf16LE:
  case kUtf16BE: return 2;
  case kUtf32LE:
  case kUtf32BE: return 4;
  default: return 1;
  }
}

char16_t QxStringBuf::readChar(char16_t& second)
{
  QxStreamBuf& stream = requireStream();
  second = 0;
  switch (encoding_) {
  case kUtf16LE:
  case kUtf16BE: {
    std::uint8_t b[2];
    stream.getBytes(b, 2);
    return encoding_ == kUtf16LE ? static_cast<char16_t>(b[0] | (b[1] << 8))
                                 : static_cast<char16_t>(b[1] | (b[0] << 8));
  }
  case kUtf32LE:
  case kUtf32BE: {
    std::uint8_t b[4];
    stream.getBytes(b, 4);
    if (encoding_ == kUtf32BE)
      std::reverse(b, b + 4);
    const std::uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (value < 0xFFFF)
      return static_cast<char16_t>(value);
    if (value >= 0x10000 && value <= 0x10FFFF) {
      second = static_cast<char16_t>((value & 0x3FF) + 0xDC00);
      return static_cast<char16_t>((value >> 10) + 0xD7C0);
    }
    return u'?';
  }
  default:
    return stream.getByte();
  }
}

QxString QxStringBuf::readLine()
{
  QxStreamBuf& stream = requireStream();
  if (stream.tell() == 0)
    stream.seek(static_cast<std::int64_t>(std::min<std::uint64_t>(markLength(encoding_), stream.length())),
                SeekFromStart);
  std::u16string line;
  char16_t second = 0;
  try {
    while (!stream.isEof()) {
      const char16_t ch = readChar(second);
      if (isLineEnd(ch)) {
        if (stream.isEof())
          break;
        const char16_t next = readChar(second);
        if (!isLineEnd(next))
          stream.seek(-static_cast<std::int64_t>(unitSize()), SeekFromCurrent);
        break;
      }
      line.push_back(ch);
      if (second)
        line.push_back(second);
    }
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  if (encoding_ != kAnsi && encoding_ != kUtf8)
    return QxString(line.c_str(), static_cast<int>(line.size()));
  std::string bytes;
  try {
    bytes.reserve(line.size());
    for (char16_t ch : line)
      bytes.push_back(static_cast<char>(ch & 0xFF));
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  return QxString(bytes.data(), static_cast<int>(bytes.size()), encoding_ == kUtf8 ? CP_UTF_8 : CP_SYSTEM);
}

std::int32_t qxNativeUtf16Encoding()
{
  return std::endian::native == std::endian::little ? QxStringBuf::kUtf16LE : QxStringBuf::kUtf16BE;
}

std::int32_t qxNativeUtf32Encoding()
{
  return std::endian::native == std::endian::little ? QxStringBuf::kUtf32LE : QxStringBuf::kUtf32BE;
}
