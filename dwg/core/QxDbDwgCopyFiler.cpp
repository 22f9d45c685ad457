#include "dwg/core/QxDbDwgCopyFiler.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"

#include <string>

namespace {
template <class T>
T readValue(QxDbDwgFiler& filer)
{
  T value{};
  filer.readBytes(&value, sizeof value);
  return value;
}
} // namespace

QxDbDwgCopyFiler::QxDbDwgCopyFiler(QxDbDatabase* database, std::uint32_t pageSize)
    : stream_(QxMemoryStream::create(pageSize)), database_(database)
{
}

QxDbDwgCopyFiler::~QxDbDwgCopyFiler() = default;

QxDbFilerType QxDbDwgCopyFiler::filerType() const { return kQxCopyFiler; }
QxDbDatabase* QxDbDwgCopyFiler::database() const { return database_; }
QxResult QxDbDwgCopyFiler::status() const { return eOk; }
void QxDbDwgCopyFiler::resetStatus() {}

void QxDbDwgCopyFiler::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  stream_->seek(offset, static_cast<QxFilerSeekType>(origin));
}

std::uint64_t QxDbDwgCopyFiler::tell() const { return stream_->tell(); }

void QxDbDwgCopyFiler::clear()
{
  stream_->rewind();
  stream_->truncate();
}

void QxDbDwgCopyFiler::readBytes(void* destination, std::uint32_t count)
{
  if (count)
    stream_->getBytes(destination, count);
}

void QxDbDwgCopyFiler::writeBytes(const void* source, std::uint32_t count)
{
  if (count)
    stream_->putBytes(source, count);
}

bool QxDbDwgCopyFiler::readBool() { return readValue<std::uint8_t>(*this) != 0; }
std::int8_t QxDbDwgCopyFiler::readInt8() { return readValue<std::int8_t>(*this); }
std::uint8_t QxDbDwgCopyFiler::readUInt8() { return readValue<std::uint8_t>(*this); }
std::int16_t QxDbDwgCopyFiler::readInt16() { return readValue<std::int16_t>(*this); }
std::int32_t QxDbDwgCopyFiler::readInt32() { return readValue<std::int32_t>(*this); }
std::int64_t QxDbDwgCopyFiler::readInt64() { return readValue<std::int64_t>(*this); }
double QxDbDwgCopyFiler::readDouble() { return readValue<double>(*this); }
QxDbHandle QxDbDwgCopyFiler::readDbHandle() { return QxDbHandle(readValue<std::uint64_t>(*this)); }

QxString QxDbDwgCopyFiler::readString()
{
  const std::int32_t length = readInt32();
  // The length is checked against what the stream still holds before any
  // buffer is made for it.
  if (length < 0 || static_cast<std::uint64_t>(length) * 2 > stream_->length() - stream_->tell())
    throw QxError(eEndOfFile);
  if (!length)
    return QxString();
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  readBytes(units.data(), static_cast<std::uint32_t>(length) * 2);
  return QxString(units.data(), length);
}

QxDbObjectId QxDbDwgCopyFiler::readRawId()
{
  return QxDbObjectId(static_cast<QxDbStub*>(readAddress()));
}

void QxDbDwgCopyFiler::writeRawId(const QxDbObjectId& id) { writeAddress(id.stub()); }

QxDbObjectId QxDbDwgCopyFiler::readSoftOwnershipId() { return readRawId(); }
QxDbObjectId QxDbDwgCopyFiler::readHardOwnershipId() { return readRawId(); }
QxDbObjectId QxDbDwgCopyFiler::readHardPointerId() { return readRawId(); }
QxDbObjectId QxDbDwgCopyFiler::readSoftPointerId() { return readRawId(); }
QxGePoint2d QxDbDwgCopyFiler::readPoint2d() { return readValue<QxGePoint2d>(*this); }
QxGePoint3d QxDbDwgCopyFiler::readPoint3d() { return readValue<QxGePoint3d>(*this); }
QxGeVector2d QxDbDwgCopyFiler::readVector2d() { return readValue<QxGeVector2d>(*this); }
QxGeVector3d QxDbDwgCopyFiler::readVector3d() { return readValue<QxGeVector3d>(*this); }
QxGeScale3d QxDbDwgCopyFiler::readScale3d() { return readValue<QxGeScale3d>(*this); }

void QxDbDwgCopyFiler::writeBool(bool value)
{
  const std::uint8_t byte = value ? 1 : 0;
  writeBytes(&byte, 1);
}

void QxDbDwgCopyFiler::writeString(const QxString& value)
{
  const std::int32_t length = value.length();
  writeInt32(length);
  writeBytes(value.c_str(), static_cast<std::uint32_t>(length) * 2);
}

void QxDbDwgCopyFiler::writeInt8(std::int8_t value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeUInt8(std::uint8_t value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeInt16(std::int16_t value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeInt32(std::int32_t value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeInt64(std::int64_t value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeDouble(double value) { writeBytes(&value, sizeof value); }

void QxDbDwgCopyFiler::writeDbHandle(const QxDbHandle& handle)
{
  const std::uint64_t value = handle.value();
  writeBytes(&value, sizeof value);
}

void QxDbDwgCopyFiler::writeSoftOwnershipId(const QxDbObjectId& id) { writeRawId(id); }
void QxDbDwgCopyFiler::writeHardOwnershipId(const QxDbObjectId& id) { writeRawId(id); }
void QxDbDwgCopyFiler::writeSoftPointerId(const QxDbObjectId& id) { writeRawId(id); }
void QxDbDwgCopyFiler::writeHardPointerId(const QxDbObjectId& id) { writeRawId(id); }
void QxDbDwgCopyFiler::writePoint2d(const QxGePoint2d& value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writePoint3d(const QxGePoint3d& value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeVector2d(const QxGeVector2d& value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeVector3d(const QxGeVector3d& value) { writeBytes(&value, sizeof value); }
void QxDbDwgCopyFiler::writeScale3d(const QxGeScale3d& value) { writeBytes(&value, sizeof value); }

bool QxDbDwgCopyFiler::collectsReferences() const { return false; }
void QxDbDwgCopyFiler::addObjectReference(const QxDbObjectId&, QxDbReferenceKind) {}

QxDbObjectId QxDbDwgCopyFilerForClone::readSoftOwnershipId()
{
  readRawId();
  return QxDbObjectId();
}

QxDbObjectId QxDbDwgCopyFilerForClone::readHardOwnershipId()
{
  readRawId();
  return QxDbObjectId();
}
