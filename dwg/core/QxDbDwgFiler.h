// QxDbDwgFiler: the interface through which every database object files
// its fields in DWG form (dwgInFields / dwgOutFields). Which encoding the
// values take is the filer's business: bit codes in the DWG streams, raw
// bytes in copy and undo filers, nothing at all in id-collecting filers.
#pragma once

#include "dwg/core/QxDbFiler.h"

#include <cstdint>

class QxDbHandle;
class QxDbObjectId;
class QxString;
struct QxGePoint2d;
struct QxGePoint3d;
struct QxGeVector2d;
struct QxGeVector3d;
struct QxGeScale3d;

// How one object refers to another. These numbers are the in-memory ones;
// DWG files use their own handle reference codes.
enum QxDbReferenceKind : int {
  kQxSoftPointerRef = 0,
  kQxHardPointerRef = 1,
  kQxSoftOwnershipRef = 2,
  kQxHardOwnershipRef = 3,
};

// Origins of QxDbDwgFiler::seek.
enum QxDbSeekOrigin : int {
  kQxSeekFromStart = 0,
  kQxSeekFromCurrent = 1,
  kQxSeekFromEnd = 2,
};

class QxDbDwgFiler : public QxDbFiler {
  QX_DECLARE_RX_MEMBERS(QxDbDwgFiler);

public:
  ~QxDbDwgFiler() override;

  // Position and movement, in bits for bit streams.
  virtual void seek(std::int64_t offset, QxDbSeekOrigin origin) = 0;
  virtual std::uint64_t tell() const = 0;

  virtual bool readBool() = 0;
  virtual QxString readString() = 0;
  virtual void readBytes(void* destination, std::uint32_t count) = 0;
  virtual std::int8_t readInt8() = 0;
  virtual std::uint8_t readUInt8() = 0;
  virtual std::int16_t readInt16() = 0;
  virtual std::int32_t readInt32() = 0;
  virtual std::int64_t readInt64() = 0;
  // An in-memory address: 8 raw bytes through readBytes.
  virtual void* readAddress();
  virtual double readDouble() = 0;
  virtual QxDbHandle readDbHandle() = 0;
  virtual QxDbObjectId readSoftOwnershipId() = 0;
  virtual QxDbObjectId readHardOwnershipId() = 0;
  virtual QxDbObjectId readHardPointerId() = 0;
  virtual QxDbObjectId readSoftPointerId() = 0;
  virtual QxGePoint2d readPoint2d() = 0;
  virtual QxGePoint3d readPoint3d() = 0;
  virtual QxGeVector2d readVector2d() = 0;
  virtual QxGeVector3d readVector3d() = 0;
  virtual QxGeScale3d readScale3d() = 0;
  // Default: readDouble.
  virtual double readThickness();
  // Default: readVector3d.
  virtual QxGeVector3d readExtrusion();

  virtual void writeBool(bool value) = 0;
  virtual void writeString(const QxString& value) = 0;
  virtual void writeBytes(const void* source, std::uint32_t count) = 0;
  virtual void writeInt8(std::int8_t value) = 0;
  virtual void writeUInt8(std::uint8_t value) = 0;
  virtual void writeInt16(std::int16_t value) = 0;
  virtual void writeInt32(std::int32_t value) = 0;
  virtual void writeInt64(std::int64_t value) = 0;
  // 8 raw bytes through writeBytes.
  virtual void writeAddress(const void* address);
  virtual void writeDouble(double value) = 0;
  virtual void writeDbHandle(const QxDbHandle& handle) = 0;
  virtual void writeSoftOwnershipId(const QxDbObjectId& id) = 0;
  virtual void writeHardOwnershipId(const QxDbObjectId& id) = 0;
  virtual void writeSoftPointerId(const QxDbObjectId& id) = 0;
  virtual void writeHardPointerId(const QxDbObjectId& id) = 0;
  virtual void writePoint2d(const QxGePoint2d& value) = 0;
  virtual void writePoint3d(const QxGePoint3d& value) = 0;
  virtual void writeVector2d(const QxGeVector2d& value) = 0;
  virtual void writeVector3d(const QxGeVector3d& value) = 0;
  virtual void writeScale3d(const QxGeScale3d& value) = 0;
  // Default: writeDouble.
  virtual void writeThickness(double value);
  // Default: writeVector3d.
  virtual void writeExtrusion(const QxGeVector3d& value);

  // Default: true.
  virtual bool collectsReferences() const;
  // Tells the filer of a reference without filing it. Default: with a
  // controller of the id's database, a hard pointer marks the target as
  // referenced and an ownership queues the owned object; nothing else.
  virtual void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind);
  // Default: false.
  virtual bool recordsFullData() const;

protected:
  QxDbDwgFiler() = default;
};

// The base of the filers that only look at ids (purge, count, audit,
// dependent objects, owner updates, xref purge): it holds no data, so
// every read answers a neutral value (zero, empty, the null id, the
// origin, the zero vector, unit scale) and every write keeps nothing.
class QxIdFiler : public QxDbDwgFiler {
public:
  ~QxIdFiler() override;

  QxDbFilerType filerType() const override;
  // Version 33 with maintenance release 1.
  int dwgVersion(int* maintenance = nullptr) const override;

  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;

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

protected:
  QxIdFiler() = default;
};
