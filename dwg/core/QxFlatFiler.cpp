#include "dwg/core/QxFlatFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDwgStream.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <vector>

namespace {
constexpr int kMaxTextBytes = 0x7FFF;
}

QxFlatFiler::QxFlatFiler() = default;

QxFlatFiler::~QxFlatFiler() = default;

void QxFlatFiler::attachStream(QxStreamBuf* stream) { stream_ = stream; }

QxStreamBuf& QxFlatFiler::io() const
{
  if (!stream_)
    throw QxError(eNullObjectPointer);
  return *stream_;
}

QxDbFilerType QxFlatFiler::filerType() const { return kQxCopyFiler; }

QxDbDatabase* QxFlatFiler::database() const { return database_; }

void QxFlatFiler::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  io().seek(offset, static_cast<QxFilerSeekType>(origin));
}

std::uint64_t QxFlatFiler::tell() const { return io().tell(); }

std::uint64_t QxFlatFiler::readLittle(int bytes)
{
  std::uint8_t raw[8] = {};
  io().getBytes(raw, std::uint32_t(bytes));
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | raw[i];
  return value;
}

void QxFlatFiler::writeLittle(std::uint64_t value, int bytes)
{
  std::uint8_t raw[8];
  for (int i = 0; i < bytes; ++i)
    raw[i] = std::uint8_t(value >> (8 * i));
  io().putBytes(raw, std::uint32_t(bytes));
}

QxDbObjectId QxFlatFiler::readId()
{
  const QxDbHandle handle(readLittle(8));
  return database_ && handle ? database_->getObjectId(handle, true) : QxDbObjectId();
}

void QxFlatFiler::writeId(const QxDbObjectId& id) { writeLittle(id.isNull() ? 0 : id.handle().value(), 8); }

// ---- reading -----------------------------------------------------------------

bool QxFlatFiler::readBool() { return readLittle(1) != 0; }

QxString QxFlatFiler::readString()
{
  const auto length = std::int16_t(readLittle(2));
  if (length < 0)
    throw QxError(eDwgObjectImproperlyRead);
  if (length == 0)
    return QxString();
  std::vector<char> text(static_cast<std::size_t>(length));
  io().getBytes(text.data(), std::uint32_t(length));
  return QxString(QxAnsiString(text.data(), length));
}

void QxFlatFiler::readBytes(void* destination, std::uint32_t count) { io().getBytes(destination, count); }
std::int8_t QxFlatFiler::readInt8() { return std::int8_t(readLittle(1)); }
std::uint8_t QxFlatFiler::readUInt8() { return std::uint8_t(readLittle(1)); }
std::int16_t QxFlatFiler::readInt16() { return std::int16_t(readLittle(2)); }
std::int32_t QxFlatFiler::readInt32() { return std::int32_t(readLittle(4)); }
std::int64_t QxFlatFiler::readInt64() { return std::int64_t(readLittle(8)); }
double QxFlatFiler::readDouble() { return qxDwgSanitizedDouble(readLittle(8)); }
QxDbHandle QxFlatFiler::readDbHandle() { return QxDbHandle(readLittle(8)); }
QxDbObjectId QxFlatFiler::readSoftOwnershipId() { return readId(); }
QxDbObjectId QxFlatFiler::readHardOwnershipId() { return readId(); }
QxDbObjectId QxFlatFiler::readHardPointerId() { return readId(); }
QxDbObjectId QxFlatFiler::readSoftPointerId() { return readId(); }

QxGePoint2d QxFlatFiler::readPoint2d()
{
  const double x = readDouble();
  const double y = readDouble();
  return {x, y};
}

QxGePoint3d QxFlatFiler::readPoint3d()
{
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return {x, y, z};
}

QxGeVector2d QxFlatFiler::readVector2d()
{
  const double x = readDouble();
  const double y = readDouble();
  return {x, y};
}

QxGeVector3d QxFlatFiler::readVector3d()
{
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return {x, y, z};
}

QxGeScale3d QxFlatFiler::readScale3d()
{
  QxGeScale3d scale{1.0, 1.0, 1.0};
  scale.sx = readDouble();
  scale.sy = readDouble();
  scale.sz = readDouble();
  return scale;
}

// ---- writing -----------------------------------------------------------------

void QxFlatFiler::writeBool(bool value) { writeLittle(value ? 1 : 0, 1); }

void QxFlatFiler::writeString(const QxString& value)
{
  const char* text = value.ansiText();
  const std::size_t length = std::strlen(text);
  if (length > std::size_t(kMaxTextBytes))
    throw QxError(eStringTooLong);
  writeLittle(length, 2);
  if (length)
    io().putBytes(text, std::uint32_t(length));
}

void QxFlatFiler::writeBytes(const void* source, std::uint32_t count) { io().putBytes(source, count); }
void QxFlatFiler::writeInt8(std::int8_t value) { writeLittle(std::uint8_t(value), 1); }
void QxFlatFiler::writeUInt8(std::uint8_t value) { writeLittle(value, 1); }
void QxFlatFiler::writeInt16(std::int16_t value) { writeLittle(std::uint16_t(value), 2); }
void QxFlatFiler::writeInt32(std::int32_t value) { writeLittle(std::uint32_t(value), 4); }
void QxFlatFiler::writeInt64(std::int64_t value) { writeLittle(std::uint64_t(value), 8); }

void QxFlatFiler::writeDouble(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  writeLittle(bits, 8);
}

void QxFlatFiler::writeDbHandle(const QxDbHandle& handle) { writeLittle(handle.value(), 8); }
void QxFlatFiler::writeSoftOwnershipId(const QxDbObjectId& id) { writeId(id); }
void QxFlatFiler::writeHardOwnershipId(const QxDbObjectId& id) { writeId(id); }
void QxFlatFiler::writeSoftPointerId(const QxDbObjectId& id) { writeId(id); }
void QxFlatFiler::writeHardPointerId(const QxDbObjectId& id) { writeId(id); }

void QxFlatFiler::writePoint2d(const QxGePoint2d& value)
{
  writeDouble(value.x);
  writeDouble(value.y);
}

void QxFlatFiler::writePoint3d(const QxGePoint3d& value)
{
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void QxFlatFiler::writeVector2d(const QxGeVector2d& value)
{
  writeDouble(value.x);
  writeDouble(value.y);
}

void QxFlatFiler::writeVector3d(const QxGeVector3d& value)
{
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void QxFlatFiler::writeScale3d(const QxGeScale3d& value)
{
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}
