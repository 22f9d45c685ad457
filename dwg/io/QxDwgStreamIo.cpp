#include "dwg/io/QxDwgStreamIo.h"

#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"

namespace {

template <class T>
T readLittleEndian(QxStreamBuf* stream)
{
  std::uint8_t bytes[sizeof(T)];
  stream->getBytes(bytes, sizeof bytes);
  std::uint64_t value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;)
    value = (value << 8) | bytes[i];
  return static_cast<T>(value);
}

template <class T>
void writeLittleEndian(QxStreamBuf* stream, T value)
{
  std::uint8_t bytes[sizeof(T)];
  auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8)
    bytes[i] = static_cast<std::uint8_t>(bits);
  stream->putBytes(bytes, sizeof bytes);
}

} // namespace

std::int16_t qxReadInt16(QxStreamBuf* stream)
{
  return readLittleEndian<std::int16_t>(stream);
}

std::int32_t qxReadInt32(QxStreamBuf* stream)
{
  return readLittleEndian<std::int32_t>(stream);
}

std::int64_t qxReadInt64(QxStreamBuf* stream)
{
  return readLittleEndian<std::int64_t>(stream);
}

void qxWriteInt16(QxStreamBuf* stream, std::int16_t value)
{
  writeLittleEndian(stream, value);
}

void qxWriteInt32(QxStreamBuf* stream, std::int32_t value)
{
  writeLittleEndian(stream, value);
}

void qxWriteInt64(QxStreamBuf* stream, std::int64_t value)
{
  writeLittleEndian(stream, value);
}

std::uint64_t qxBytesLeft(QxStreamBuf* stream)
{
  const std::uint64_t length = stream->length();
  const std::uint64_t position = stream->tell();
  return position < length ? length - position : 0;
}

void qxCheckCountFits(QxStreamBuf* stream, std::int64_t count, QxResult code)
{
  if (count < 0 || static_cast<std::uint64_t>(count) > qxBytesLeft(stream))
    throw QxError(code);
}
