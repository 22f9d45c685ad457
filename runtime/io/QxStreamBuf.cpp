#include "runtime/io/QxStreamBuf.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/text/QxString.h"

#include <algorithm>

QX_DEFINE_RX_CORE_MEMBERS(QxStreamBuf, QxRxObject)

QxString QxStreamBuf::fileName()
{
  return QxString();
}

bool QxStreamBuf::isEof()
{
  return tell() >= length();
}

std::uint64_t QxStreamBuf::tell()
{
  return seek(0, SeekFromCurrent);
}

std::uint64_t QxStreamBuf::length()
{
  throw QxError(eNotApplicable);
}

void QxStreamBuf::truncate()
{
  throw QxError(eNotApplicable);
}

void QxStreamBuf::rewind()
{
  seek(0, SeekFromStart);
}

std::uint64_t QxStreamBuf::seek(std::int64_t, QxFilerSeekType)
{
  throw QxError(eNotApplicable);
}

std::uint8_t QxStreamBuf::getByte()
{
  std::uint8_t value = 0;
  getBytes(&value, 1);
  return value;
}

void QxStreamBuf::getBytes(void*, std::uint32_t)
{
  throw QxError(eNotApplicable);
}

void QxStreamBuf::putByte(std::uint8_t value)
{
  putBytes(&value, 1);
}

void QxStreamBuf::putBytes(const void*, std::uint32_t)
{
  throw QxError(eNotApplicable);
}

void QxStreamBuf::copyDataTo(QxStreamBuf* destination, std::uint64_t start, std::uint64_t end)
{
  if (!destination)
    throw QxError(eInvalidInput);
  if (start != 0 || end != 0) {
    if (end == 0)
      end = length();
    seek(static_cast<std::int64_t>(start), SeekFromStart);
  } else {
    start = tell();
    end = length();
  }
  // A range that ends before it starts holds nothing.
  if (end <= start)
    return;
  std::uint8_t buffer[4096];
  std::uint64_t left = end - start;
  while (left > 0) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, sizeof buffer));
    getBytes(buffer, n);
    destination->putBytes(buffer, n);
    left -= n;
  }
}

std::uint64_t qxSeekTarget(std::int64_t offset, QxFilerSeekType origin, std::uint64_t position,
                           std::uint64_t length)
{
  std::uint64_t base;
  switch (origin) {
  case SeekFromStart: base = 0; break;
  case SeekFromCurrent: base = position; break;
  case SeekFromEnd: base = length; break;
  default: throw QxError(eInvalidInput);
  }
  const std::uint64_t target = base + static_cast<std::uint64_t>(offset);
  if (target > length)
    throw QxError(eEndOfFile);
  return target;
}

std::uint32_t QxStreamBuf::shareMode()
{
  return 0;
}
