// The in-memory DWG copy filer: every value goes into a paged memory
// stream as raw bytes and every object id as its 8-byte identity, so that
// an object can be written out and read straight back (copies, clones, id
// translation). Reads past the written data fail with eEndOfFile.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>

class QxMemoryStream;

class QxDbDwgCopyFiler : public QxDbDwgFiler {
public:
  // A filer over a new stream of `pageSize`-byte pages, answering
  // `database`.
  explicit QxDbDwgCopyFiler(QxDbDatabase* database = nullptr, std::uint32_t pageSize = 8192);
  ~QxDbDwgCopyFiler() override;

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  void setDatabase(QxDbDatabase* database) { database_ = database; }
  // Every read and write leaves the status alone.
  QxResult status() const override;
  void resetStatus() override;

  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;
  // Drops the written data (the pages go).
  void clear();

  bool readBool() override;
  QxString readString() override;
  void readBytes(void* destination, std::uint32_t count) override;
  std::int8_t readInt8() override;
  std::uint8_t readUInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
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

  // A copy takes nothing over by reference: false.
  bool collectsReferences() const override;
  // Does nothing.
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

protected:
  // The raw 8-byte identity of an id, and back.
  QxDbObjectId readRawId();
  void writeRawId(const QxDbObjectId& id);

private:
  QxSmartPtr<QxMemoryStream> stream_;
  QxDbDatabase* database_;
};

// The copy filer of plain copies (copyFrom): ownership ids read back as
// null ids, so that a copy never takes over the objects its source owns.
class QxDbDwgCopyFilerForClone : public QxDbDwgCopyFiler {
public:
  using QxDbDwgCopyFiler::QxDbDwgCopyFiler;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
};
