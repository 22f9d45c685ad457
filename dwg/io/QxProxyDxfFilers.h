// The DXF filers over a proxy's encoded DXF data. Each group is stored in
// a DWG bit stream as its code (BS) and its value in the form of the
// code's value type; object ids are not in the stream but are the entries
// of the proxy's reference list, in order. Group 0 ends the data.
//   QxProxy2OrigDxfFiler   reads the stored groups (for the real object or
//                          an output filer), or encodes groups written to
//                          it into the proxy's data, string bits and
//                          references;
//   QxProxy2ProxyDxfFiler  encodes groups straight into a DWG stream (the
//                          ids are written by the proxy after the data).
// Both live on the stack for one read or one write.
#pragma once

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDwgR21Stream.h"

class QxProxyStuff;

class QxProxyDxfFilerBase : public QxDbDxfFiler {
public:
  ~QxProxyDxfFilerBase() override;

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  void setController(QxDbFilerController* controller) override;
  QxDbFilerController* controller() const override;

  // Positioning has no meaning here: eNotApplicable.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;
  int precision() const override;
  void setPrecision(int decimalPlaces) override;

  bool atSubclassDataEnd() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const QxString& className) override;
  bool atEmbeddedObjectStart() override;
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
  // More than 0xFFFF bytes: eInvalidInput after the code was written.
  void writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count) override;

protected:
  QxProxyDxfFilerBase();

  enum State { kExpectCode = 1, kCodeLookedAt = 2, kCodeTaken = 3, kWriting = 4 };

  // The code of the next group, kept but not taken.
  int lookAtCode();
  bool atDataEnd() const;
  // Value reads need a taken code (eBadDxfSequence otherwise).
  void requireValue();
  // Reads and drops the value of the current code by its type.
  void skipValue();
  void writeCode(int code);
  virtual void putObjectId(int code, const QxDbObjectId& id) = 0;
  virtual QxDbObjectId takeObjectId() = 0;

  State state_ = kExpectCode;
  QxDbDatabase* database_ = nullptr;
  QxDwgStream* data_ = nullptr;
  QxDwgStream* strings_ = nullptr;
  int code_ = 0;
  std::uint64_t valueAt_ = 0;
  bool valueInData_ = true;
};

class QxProxy2OrigDxfFiler : public QxProxyDxfFilerBase {
public:
  QxProxy2OrigDxfFiler();
  ~QxProxy2OrigDxfFiler() override;

  // Reads the groups stored in the record.
  void openForReading(QxDbDatabase* database, QxProxyStuff* stuff);
  // Encodes written groups into the record (its data and strings emptied
  // first, its references appended to); strings go to the string bits
  // from version 26 on.
  void openForWriting(QxDbDatabase* database, QxProxyStuff* stuff);
  // Writing: the end group, then the bit counts of data and strings.
  void finish();

  // The record's version.
  int dwgVersion(int* maintenance = nullptr) const override;

protected:
  void putObjectId(int code, const QxDbObjectId& id) override;
  QxDbObjectId takeObjectId() override;

private:
  QxProxyStuff* stuff_ = nullptr;
  std::uint32_t nextReference_ = 0;
  QxDwgStream plainData_;
  QxDwgR21Stream wideData_;
  QxDwgR21Stream stringStream_;
  bool separateStrings_ = false;
};

class QxProxy2ProxyDxfFiler : public QxProxyDxfFilerBase {
public:
  QxProxy2ProxyDxfFiler();
  ~QxProxy2ProxyDxfFiler() override;

  // Writes into `stream` (data and strings alike).
  void openForStream(QxDwgStream* stream);
  // Writes the end group.
  void finish();

  // The stream's version.
  int dwgVersion(int* maintenance = nullptr) const override;

protected:
  // Only the code: the proxy writes the ids after the data.
  void putObjectId(int code, const QxDbObjectId& id) override;
  // A null id.
  QxDbObjectId takeObjectId() override;
};
