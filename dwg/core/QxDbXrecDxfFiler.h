// QxDbXrecDxfFiler: a DXF filer over an xrecord. Reading walks the
// xrecord's items as DXF groups; writing collects result buffers in a
// chain that is appended to the xrecord when the filer is flushed or
// released. Objects thereby keep data that an older file version cannot
// hold as DXF groups in an xrecord, through their own DXF code.
#pragma once

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxResBuf.h"

class QxDbXrecord;
class QxDbXrecordIterator;

class QxDbXrecDxfFiler : public QxDbDxfFiler {
  QX_DECLARE_RX_MEMBERS(QxDbXrecDxfFiler);

public:
  // A filer over `xrecord` (open for read to read, for write to write),
  // holding a reference to it; ids resolve in `database`.
  static QxSmartPtr<QxDbXrecDxfFiler> createObject(QxDbXrecord* xrecord, QxDbDatabase* database);
  // Flushes; an error of the flush is dropped here, so callers that must
  // know flush first.
  ~QxDbXrecDxfFiler() override;

  // Appends what was written since the last flush to the xrecord.
  void flush();

  // Copy filer (1), version 33 with maintenance release 55 (no
  // controller, so the filer's default version).
  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;

  // No positions: seek throws 4, tell answers 0.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;
  // Values are kept exactly: -1; setting it does nothing.
  int precision() const override;
  void setPrecision(int decimalPlaces) override;

  // False while an item is pushed back, else whether the items are done.
  bool atEndOfFile() const;
  bool atSubclassDataEnd() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const QxString& className) override;
  bool atEmbeddedObjectStart() override;
  // The next item (the pushed-back one again); its group code. Throws 28
  // past the last item.
  int nextItem() override;
  // A second push-back before the next item throws 4 "Not applicable".
  void pushBackItem() override;

  // The current item's value as its buffer holds it; another kind of
  // value fails as the buffer's getter does (68 or 67).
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

  // Each write adds one buffer; 2D values get z = 0, precisions are
  // ignored.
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

  // The next group as a buffer of its code, filled by the code's value
  // type; a code without one gives a buffer without value.
  QxResBufPtr readResBuf();
  // One group of the buffer's code, written by its value type; ids are
  // the buffer's handle looked up in the filer's database. A code without
  // value type writes nothing.
  void writeResBuf(const QxResBuf& buffer);

protected:
  QxDbXrecDxfFiler(QxDbXrecord* xrecord, QxDbDatabase* database);

private:
  const QxResBuf& current() const;
  // A new buffer of `code` linked after the current one.
  QxResBuf* append(int code);

  QxSmartPtr<QxDbXrecordIterator> items_;
  QxSmartPtr<QxDbXrecord> xrecord_;
  QxDbDatabase* database_;
  QxResBufPtr head_;
  QxResBuf* last_;
  QxResBufPtr item_;
  bool pushedBack_ = false;
};
