// QxFlatFiler: a DWG filer that keeps object data as plain bytes on a
// stream: every value at its natural width, little-endian, no bit codes and
// no alignment. Texts are a 16-bit length and 8-bit characters; ids are
// their 8-byte handles. The stream is attached and held by reference.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/io/QxStreamBuf.h"

class QxFlatFiler : public QxDbDwgFiler {
public:
  QxFlatFiler();
  ~QxFlatFiler() override;

  void attachStream(QxStreamBuf* stream);
  QxStreamBuf* stream() const { return stream_.get(); }
  // Ids read resolve in `database` (null: ids read null).
  void setDatabase(QxDbDatabase* database) { database_ = database; }

  // A copy filer (1).
  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;

  // Positions are those of the stream, in bytes.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;

  bool readBool() override;
  // A signed 16-bit length, then that many 8-bit characters; a negative
  // length throws eDwgObjectImproperlyRead.
  QxString readString() override;
  void readBytes(void* destination, std::uint32_t count) override;
  std::int8_t readInt8() override;
  std::uint8_t readUInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  // Doubles whose exponent field is 0 or 2047 read as 0.0.
  double readDouble() override;
  QxDbHandle readDbHandle() override;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;
  QxGePoint2d readPoint2d() override;
  QxGePoint3d readPoint3d() override;
  QxGeVector2d readVector2d() override;
  QxGeVector3d readVector3d() override;
  QxGeScale3d readScale3d() override;

  void writeBool(bool value) override;
  // The text in 8-bit form after its 16-bit length; eStringTooLong for a
  // text of more than 32767 bytes, which the length cannot hold.
  void writeString(const QxString& value) override;
  void writeBytes(const void* source, std::uint32_t count) override;
  void writeInt8(std::int8_t value) override;
  void writeUInt8(std::uint8_t value) override;
  void writeInt16(std::int16_t value) override;
  void writeInt32(std::int32_t value) override;
  void writeInt64(std::int64_t value) override;
  void writeDouble(double value) override;
  void writeDbHandle(const QxDbHandle& handle) override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  void writePoint2d(const QxGePoint2d& value) override;
  void writePoint3d(const QxGePoint3d& value) override;
  void writeVector2d(const QxGeVector2d& value) override;
  void writeVector3d(const QxGeVector3d& value) override;
  void writeScale3d(const QxGeScale3d& value) override;

private:
  std::uint64_t readLittle(int bytes);
  void writeLittle(std::uint64_t value, int bytes);
  QxDbObjectId readId();
  void writeId(const QxDbObjectId& id);
  // The stream; eNullObjectPointer while none is attached.
  QxStreamBuf& io() const;

  QxSmartPtr<QxStreamBuf> stream_;
  QxDbDatabase* database_ = nullptr;
};
