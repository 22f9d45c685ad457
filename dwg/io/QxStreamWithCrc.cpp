#include "dwg/io/QxStreamWithCrc.h"

#include "dwg/io/QxDwgCrc.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxStreamWithCrc, QxStreamBuf)
QX_DEFINE_RX_MEMBERS(QxStreamWithCrc16, QxStreamWithCrc)
QX_DEFINE_RX_MEMBERS(QxStreamWithCrc32, QxStreamWithCrc)

QxStreamWithCrc::QxStreamWithCrc(QxStreamBuf* wrapped) : wrapped_(wrapped)
{
  if (!wrapped)
    throw QxError(eInvalidInput);
}

QxString QxStreamWithCrc::fileName()
{
  return wrapped_->fileName();
}

bool QxStreamWithCrc::isEof()
{
  return wrapped_->isEof();
}

std::uint64_t QxStreamWithCrc::tell()
{
  return wrapped_->tell();
}

std::uint64_t QxStreamWithCrc::length()
{
  return wrapped_->length();
}

void QxStreamWithCrc::truncate()
{
  wrapped_->truncate();
}

void QxStreamWithCrc::rewind()
{
  seek(0, SeekFromStart);
}

std::uint64_t QxStreamWithCrc::seek(std::int64_t offset, QxFilerSeekType origin)
{
  return wrapped_->seek(offset, origin);
}

// CRC-16

QxSmartPtr<QxStreamWithCrc16> QxStreamWithCrc16::create(QxStreamBuf* wrapped)
{
  return QxRxObjectImpl<QxStreamWithCrc16>::createObject(wrapped);
}

std::uint8_t QxStreamWithCrc16::getByte()
{
  const std::uint8_t value = wrapped_->getByte();
  crc_ = qxCrc16Byte(crc_, value);
  return value;
}

void QxStreamWithCrc16::getBytes(void* buffer, std::uint32_t count)
{
  wrapped_->getBytes(buffer, count);
  crc_ = qxCrc16(crc_, buffer, count);
}

void QxStreamWithCrc16::putByte(std::uint8_t value)
{
  crc_ = qxCrc16Byte(crc_, value);
  wrapped_->putByte(value);
}

void QxStreamWithCrc16::putBytes(const void* buffer, std::uint32_t count)
{
  crc_ = qxCrc16(crc_, buffer, count);
  wrapped_->putBytes(buffer, count);
}

// CRC-32

QxSmartPtr<QxStreamWithCrc32> QxStreamWithCrc32::create(QxStreamBuf* wrapped)
{
  return QxRxObjectImpl<QxStreamWithCrc32>::createObject(wrapped);
}

std::uint8_t QxStreamWithCrc32::getByte()
{
  const std::uint8_t value = wrapped_->getByte();
  crc_ = qxCrc32Byte(crc_, value);
  return value;
}

void QxStreamWithCrc32::getBytes(void* buffer, std::uint32_t count)
{
  wrapped_->getBytes(buffer, count);
  crc_ = qxCrc32(crc_, buffer, count);
}

void QxStreamWithCrc32::putByte(std::uint8_t value)
{
  crc_ = qxCrc32Byte(crc_, value);
  wrapped_->putByte(value);
}

void QxStreamWithCrc32::putBytes(const void* buffer, std::uint32_t count)
{
  crc_ = qxCrc32(crc_, buffer, count);
  wrapped_->putBytes(buffer, count);
}
