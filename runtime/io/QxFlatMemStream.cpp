#include "runtime/io/QxFlatMemStream.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>

QX_DEFINE_RX_CORE_MEMBERS(QxFlatMemStream, QxStreamBuf)

QxStreamBufPtr QxFlatMemStream::create(void* data, std::uint64_t size, std::uint64_t startPosition)
{
  return QxRxObjectImpl<QxFlatMemStream, QxStreamBuf>::createObject(data, size, startPosition);
}

QxFlatMemStream::QxFlatMemStream(void* data, std::uint64_t size, std::uint64_t startPosition)
{
  open(data, size, startPosition);
}

void QxFlatMemStream::open(void* data, std::uint64_t size, std::uint64_t startPosition)
{
  data_ = static_cast<std::uint8_t*>(data);
  length_ = size + startPosition;
  position_ = startPosition;
}

QxString QxFlatMemStream::fileName()
{
  return QxString();
}

bool QxFlatMemStream::isEof()
{
  return position_ == length_;
}

std::uint64_t QxFlatMemStream::tell()
{
  return position_;
}

std::uint64_t QxFlatMemStream::length()
{
  return length_;
}

void QxFlatMemStream::truncate()
{
  throw QxError(eNotApplicable);
}

void QxFlatMemStream::rewind()
{
  seek(0, SeekFromStart);
}

std::uint64_t QxFlatMemStream::seek(std::int64_t offset, QxFilerSeekType origin)
{
  position_ = qxSeekTarget(offset, origin, position_, length_);
  return position_;
}

std::uint8_t QxFlatMemStream::getByte()
{
  if (position_ >= length_)
    throw QxError(eEndOfFile);
  return data_[position_++];
}

void QxFlatMemStream::getBytes(void* buffer, std::uint32_t count)
{
  if (count > length_ - position_)
    throw QxError(eEndOfFile);
  if (count == 0)
    return;
  std::memcpy(buffer, data_ + position_, count);
  position_ += count;
}

void QxFlatMemStream::putByte(std::uint8_t value)
{
  if (position_ >= length_)
    throw QxError(eEndOfFile);
  data_[position_++] = value;
}

void QxFlatMemStream::putBytes(const void* buffer, std::uint32_t count)
{
  if (count > length_ - position_)
    throw QxError(eEndOfFile);
  if (count == 0)
    return;
  std::memcpy(data_ + position_, buffer, count);
  position_ += count;
}

void QxFlatMemStream::copyDataTo(QxStreamBuf* destination, std::uint64_t start, std::uint64_t end)
{
  if (start == 0 && end == 0) {
    start = position_;
    end = length_;
  }
  if (start > length_ || end > length_)
    throw QxError(eEndOfFile);
  if (start >= end)
    return;
  if (!destination)
    throw QxError(eInvalidInput);
  // putBytes takes at most 2^32 - 1 bytes at a time.
  for (std::uint64_t at = start; at < end;) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - at, 0xFFFFFFFFu));
    destination->putBytes(data_ + at, n);
    at += n;
  }
  position_ = end;
}

void QxFlatMemStream::makeWritable()
{
  throw QxError(eNotOpenForWrite);
}
