// QxBagFiler: a DXF filer that keeps every group as a result buffer of a
// chain. Writing an object into it gives the object's DXF groups as a
// chain; initialised with a chain, it lets an object read itself back
// from one.
#pragma once

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxResBuf.h"

class QxDbObject;

class QxBagFiler : public QxDbCommonDxfFilerImpl {
  QX_DECLARE_RX_MEMBERS(QxBagFiler);

public:
  // A new bag filer; eNotInitializedYet while its class is not registered.
  static QxSmartPtr<QxBagFiler> createObject();
  ~QxBagFiler() override;

  // Starts on `chain` (which may be null): a first item of group -1 (the
  // object's name) is stepped over.
  void initialise(QxResBuf* chain, int version, QxDbDatabase* database);
  // The first item of the chain.
  QxSmartPtr<QxResBuf> chain() const { return head_; }

  // Like nextItem, but the item itself (null at the end).
  QxResBuf* readResBuf();
  // Appends a copy of `buffer` (its code and value) as taken.
  void writeResBuf(const QxResBuf* buffer);

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  int dwgVersion(int* maintenance = nullptr) const override;

  // Whence 0 from the first item, 2 (offset 0) to the last item; other
  // positions eInvalidInput.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  // Items from the first to the current one.
  std::uint64_t tell() const override;
  int precision() const override;
  void setPrecision(int decimalPlaces) override;
  void writeXDataStart() override;

  bool atSubclassDataEnd() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const QxString& className) override;
  bool atEmbeddedObjectStart() override;
  // -9999 at the end.
  int nextItem() override;
  void pushBackItem() override;

  QxString readString() override;
  bool readBool() override;
  std::int8_t readInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  std::uint8_t readUInt8() override;
  std::uint16_t readUInt16() override;
  std::uint32_t readUInt32() override;
  std::uint64_t readUInt64() override;
  QxDbHandle readHandle() override;
  QxDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  QxGePoint2d readPoint2d() override;
  QxGePoint3d readPoint3d() override;
  QxGeVector2d readVector2d() override;
  QxGeVector3d readVector3d() override;
  QxGeScale3d readScale3d() override;
  void readBinaryChunk(QxBinaryData& bytes) override;

  void writeString(int code, const QxString& value) override;
  void writeName(int code, const QxString& value) override;
  void writeBool(int code, bool value) override;
  void writeInt8(int code, std::int8_t value) override;
  void writeUInt8(int code, std::uint8_t value) override;
  void writeInt16(int code, std::int16_t value) override;
  void writeUInt16(int code, std::uint16_t value) override;
  void writeInt32(int code, std::int32_t value) override;
  void writeUInt32(int code, std::uint32_t value) override;
  void writeInt64(int code, std::int64_t value) override;
  void writeUInt64(int code, std::uint64_t value) override;
  void writeHandle(int code, const QxDbHandle& handle) override;
  void writeObjectId(int code, const QxDbObjectId& id) override;
  void writeAngle(int code, double radians, int precision = -1) override;
  void writeDouble(int code, double value, int precision = -1) override;
  void writePoint2d(int code, const QxGePoint2d& value, int precision = -1) override;
  void writePoint3d(int code, const QxGePoint3d& value, int precision = -1) override;
  void writeVector2d(int code, const QxGeVector2d& value, int precision = -1) override;
  void writeVector3d(int code, const QxGeVector3d& value, int precision = -1) override;
  void writeScale3d(int code, const QxGeScale3d& value, int precision = -1) override;
  void writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count) override;

protected:
  QxBagFiler();

private:
  // The item the next nextItem gives: the current one while untaken, else
  // the one after it.
  QxResBuf* upcoming() const;
  // Makes the upcoming item the current one, taken; returns it (null at
  // the end, the current item staying as it was).
  QxResBuf* take();
  QxResBuf* append(int code);

  QxSmartPtr<QxResBuf> head_;
  QxResBuf* current_ = nullptr;
  QxDbDatabase* database_ = nullptr;
  bool untaken_ = false;
  int version_ = 33;
};

// The DXF groups of `object` as a chain: -1 (its id), 0 (the DXF name of
// the class it is filed as), its fields, then for a non-empty pattern -3
// and the extended data of the applications the pattern names (one name,
// or a wildcard pattern). eNotInitializedYet while the bag filer class is
// not registered.
QxSmartPtr<QxResBuf> qxDxfGroupsOf(const QxDbObject* object, const QxString& appPattern);
