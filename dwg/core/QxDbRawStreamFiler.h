// The raw value encoding of the in-memory filers (undo recording, copies
// and clones): every value in a fixed number of little-endian bytes on a
// byte stream, ids as their in-memory identity, strings as a count of
// UTF-16 units and the units. Nothing is bit-packed. Strings count their
// units in 16 bits here; a filer may count them its own way.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kQxUndoStreamPageSize = 8192;
// Strings of this many units or more carry their length in 32 bits after
// this escape count, so that no count wraps.
inline constexpr std::uint16_t kQxLongStringEscape = 0xFFFF;

template <class Base> class QxRawStreamFiler : public Base {
public:
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override
  {
    stream_->seek(offset, static_cast<QxFilerSeekType>(origin));
  }
  std::uint64_t tell() const override { return stream_->tell(); }

  // ---- values: little-endian, fixed sizes ----
  bool readBool() override { return stream_->getByte() != 0; }
  std::int8_t readInt8() override { return static_cast<std::int8_t>(stream_->getByte()); }
  std::uint8_t readUInt8() override { return stream_->getByte(); }
  std::int16_t readInt16() override { return raw<std::int16_t>(); }
  std::int32_t readInt32() override { return raw<std::int32_t>(); }
  std::int64_t readInt64() override { return raw<std::int64_t>(); }
  double readDouble() override { return raw<double>(); }
  QxDbHandle readDbHandle() override { return QxDbHandle(raw<std::uint64_t>()); }
  QxDbObjectId readSoftOwnershipId() override { return readId(); }
  QxDbObjectId readHardOwnershipId() override { return readId(); }
  QxDbObjectId readHardPointerId() override { return readId(); }
  QxDbObjectId readSoftPointerId() override { return readId(); }
  void readBytes(void* destination, std::uint32_t count) override { stream_->getBytes(destination, count); }

  QxString readString() override { return readUnits(readStringCount()); }

  QxGePoint2d readPoint2d() override
  {
    const double x = readDouble();
    return QxGePoint2d(x, readDouble());
  }
  QxGeVector2d readVector2d() override
  {
    const double x = readDouble();
    return QxGeVector2d(x, readDouble());
  }
  QxGePoint3d readPoint3d() override
  {
    const double x = readDouble();
    const double y = readDouble();
    return QxGePoint3d(x, y, readDouble());
  }
  QxGeVector3d readVector3d() override
  {
    const double x = readDouble();
    const double y = readDouble();
    return QxGeVector3d(x, y, readDouble());
  }
  QxGeScale3d readScale3d() override
  {
    QxGeScale3d scale;
    scale.sx = readDouble();
    scale.sy = readDouble();
    scale.sz = readDouble();
    return scale;
  }

  void writeBool(bool value) override { stream_->putByte(value ? 1 : 0); }
  void writeInt8(std::int8_t value) override { stream_->putByte(static_cast<std::uint8_t>(value)); }
  void writeUInt8(std::uint8_t value) override { stream_->putByte(value); }
  void writeInt16(std::int16_t value) override { putRaw(value); }
  void writeInt32(std::int32_t value) override { putRaw(value); }
  void writeInt64(std::int64_t value) override { putRaw(value); }
  void writeDouble(double value) override { putRaw(value); }
  void writeDbHandle(const QxDbHandle& handle) override { putRaw(handle.value()); }
  void writeSoftOwnershipId(const QxDbObjectId& id) override { writeId(id); }
  void writeHardOwnershipId(const QxDbObjectId& id) override { writeId(id); }
  void writeSoftPointerId(const QxDbObjectId& id) override { writeId(id); }
  void writeHardPointerId(const QxDbObjectId& id) override { writeId(id); }
  void writeBytes(const void* source, std::uint32_t count) override { stream_->putBytes(source, count); }

  void writeString(const QxString& value) override
  {
    const auto count = static_cast<std::uint32_t>(value.length());
    if (count >= kQxLongStringEscape) {
      putRaw(kQxLongStringEscape);
      putRaw(count);
    } else {
      putRaw(static_cast<std::uint16_t>(count));
    }
    writeUnits(value);
  }

  void writePoint2d(const QxGePoint2d& value) override
  {
    writeDouble(value.x);
    writeDouble(value.y);
  }
  void writeVector2d(const QxGeVector2d& value) override
  {
    writeDouble(value.x);
    writeDouble(value.y);
  }
  void writePoint3d(const QxGePoint3d& value) override
  {
    writeDouble(value.x);
    writeDouble(value.y);
    writeDouble(value.z);
  }
  void writeVector3d(const QxGeVector3d& value) override
  {
    writeDouble(value.x);
    writeDouble(value.y);
    writeDouble(value.z);
  }
  void writeScale3d(const QxGeScale3d& value) override
  {
    writeDouble(value.sx);
    writeDouble(value.sy);
    writeDouble(value.sz);
  }


protected:
  // The count of a string, checked against what the stream holds.
  std::uint32_t readStringCount()
  {
    std::uint32_t count = raw<std::uint16_t>();
    if (count == kQxLongStringEscape)
      count = raw<std::uint32_t>();
    return checkedUnitCount(count);
  }

  // `count` if the stream still holds that many UTF-16 units, checked
  // before anything is allocated: a damaged count must not ask for
  // gigabytes.
  std::uint32_t checkedUnitCount(std::uint64_t count)
  {
    if (count > (stream_->length() - stream_->tell()) / 2)
      throw QxError(eEndOfFile);
    return static_cast<std::uint32_t>(count);
  }

  // The `count` units of a string whose count was checked.
  QxString readUnits(std::uint32_t count)
  {
    if (count == 0)
      return QxString();
    std::vector<char16_t> units(count);
    stream_->getBytes(units.data(), count * 2);
    return QxString(units.data(), static_cast<int>(count));
  }
  void writeUnits(const QxString& value)
  {
    if (const auto count = static_cast<std::uint32_t>(value.length()))
      stream_->putBytes(value.c_str(), count * 2);
  }

  template <class T> T raw()
  {
    T value{};
    stream_->getBytes(&value, sizeof value);
    return value;
  }
  template <class T> void putRaw(T value) { stream_->putBytes(&value, sizeof value); }

  QxDbObjectId readId()
  {
    return QxDbObjectId(reinterpret_cast<QxDbStub*>(static_cast<std::uintptr_t>(raw<std::uint64_t>())));
  }
  void writeId(const QxDbObjectId& id) { putRaw(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id.stub()))); }

  QxStreamBufPtr stream_;
};
