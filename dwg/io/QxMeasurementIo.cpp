#include "dwg/io/QxMeasurementIo.h"

#include "runtime/core/QxError.h"

#include <algorithm>
#include <cstring>

bool QxMeasurementIo::isEof()
{
  return position_ == highest_;
}

std::uint64_t QxMeasurementIo::tell()
{
  return static_cast<std::uint64_t>(position_);
}

std::uint64_t QxMeasurementIo::length()
{
  return static_cast<std::uint64_t>(highest_ - start_);
}

std::uint64_t QxMeasurementIo::seek(std::int64_t, QxFilerSeekType)
{
  throw QxError(eNotApplicable);
}

void QxMeasurementIo::rewind()
{
  throw QxError(eNotApplicable);
}

std::uint8_t QxMeasurementIo::getByte()
{
  return 0;
}

void QxMeasurementIo::getBytes(void* buffer, std::uint32_t count)
{
  if (buffer)
    std::memset(buffer, 0, count);
}

void QxMeasurementIo::putByte(std::uint8_t)
{
  advance(1);
}

void QxMeasurementIo::putBytes(const void*, std::uint32_t count)
{
  advance(count);
}

void QxMeasurementIo::advance(std::int64_t count)
{
  position_ += count;
  highest_ = std::max(highest_, position_);
}
