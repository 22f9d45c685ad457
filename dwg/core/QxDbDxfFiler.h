// QxDbDxfFiler: the interface through which every database object reads
// and writes its DXF groups. A group is a code and one value whose type
// the code decides (qxDxfCodeType); the filer behind the interface decides
// the encoding (ASCII or binary DXF, result-buffer chains ...).
//
// Reading: nextItem reads and consumes the next group and returns its
// code; the read operations then give the value of that current group.
// Angles are radians in memory and degrees in the file. Points, vectors
// and scales span several groups: x under the code, y under code + 10, z
// under code + 20.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"

#include <cstdint>

class QxBinaryData;
class QxDbHandle;
class QxDbObjectId;
class QxString;
struct QxGePoint2d;
struct QxGePoint3d;
struct QxGeVector2d;
struct QxGeVector3d;
struct QxGeScale3d;

class QxDbDxfFiler : public QxDbFiler {
  QX_DECLARE_RX_MEMBERS(QxDbDxfFiler);

public:
  ~QxDbDxfFiler() override;

  virtual void seek(std::int64_t offset, QxDbSeekOrigin origin) = 0;
  virtual std::uint64_t tell() const = 0;

  // Significant decimal places of written doubles; -1 where values are
  // stored exactly.
  virtual int precision() const = 0;
  virtual void setPrecision(int decimalPlaces) = 0;
  // Marks the start of an object's extended data. Default: nothing.
  virtual void writeXDataStart();
  // Whether groups equal to their default value are written. Default: no.
  virtual bool writesDefaults() const;

  // Queries of the next group; they consume nothing.
  // Code 0, 100, 101 or 1001.
  virtual bool atSubclassDataEnd() = 0;
  // Code 0.
  virtual bool atEndOfObject() = 0;
  // Code 1001.
  virtual bool atExtendedData() = 0;
  // A code 100 group whose value is exactly `className` (case-sensitive)
  // is consumed and answers true; anything else stays and answers false.
  virtual bool atSubclassData(const QxString& className) = 0;
  // A code 101 group "Embedded Object" is consumed and answers true.
  virtual bool atEmbeddedObjectStart() = 0;

  // Reads and consumes the next group; returns its code.
  virtual int nextItem() = 0;
  // Makes the current group the next one again (one level).
  virtual void pushBackItem() = 0;

  // The value of the current group.
  virtual QxString readString() = 0;
  virtual bool readBool() = 0;
  virtual std::int8_t readInt8() = 0;
  virtual std::int16_t readInt16() = 0;
  virtual std::int32_t readInt32() = 0;
  virtual std::int64_t readInt64() = 0;
  virtual std::uint8_t readUInt8() = 0;
  virtual std::uint16_t readUInt16() = 0;
  virtual std::uint32_t readUInt32() = 0;
  virtual std::uint64_t readUInt64() = 0;
  virtual QxDbHandle readHandle() = 0;
  // The id of the handle in the filer's database (made when the handle is
  // not known yet); the null id for the null handle.
  virtual QxDbObjectId readObjectId() = 0;
  virtual double readAngle() = 0;
  virtual double readDouble() = 0;
  // Values of the current group and the groups that follow it.
  virtual QxGePoint2d readPoint2d() = 0;
  virtual QxGePoint3d readPoint3d() = 0;
  virtual QxGeVector2d readVector2d() = 0;
  virtual QxGeVector3d readVector3d() = 0;
  virtual QxGeScale3d readScale3d() = 0;
  virtual void readBinaryChunk(QxBinaryData& bytes) = 0;

  // Reads the next group of `source` and writes it here with the writer
  // of its value type; a code without a type writes nothing.
  virtual void copyItem(QxDbDxfFiler* source);

  // Writers; `precision` -1 means the filer's precision.
  virtual void writeString(int code, const QxString& value) = 0;
  // Object type names (code 0) and subclass markers (code 100).
  virtual void writeName(int code, const QxString& value) = 0;
  virtual void writeBool(int code, bool value) = 0;
  virtual void writeInt8(int code, std::int8_t value) = 0;
  virtual void writeUInt8(int code, std::uint8_t value) = 0;
  virtual void writeInt16(int code, std::int16_t value) = 0;
  virtual void writeUInt16(int code, std::uint16_t value) = 0;
  virtual void writeInt32(int code, std::int32_t value) = 0;
  virtual void writeUInt32(int code, std::uint32_t value) = 0;
  virtual void writeInt64(int code, std::int64_t value) = 0;
  virtual void writeUInt64(int code, std::uint64_t value) = 0;
  virtual void writeHandle(int code, const QxDbHandle& handle) = 0;
  virtual void writeObjectId(int code, const QxDbObjectId& id) = 0;
  virtual void writeAngle(int code, double radians, int precision = -1) = 0;
  virtual void writeDouble(int code, double value, int precision = -1) = 0;
  virtual void writePoint2d(int code, const QxGePoint2d& value, int precision = -1) = 0;
  virtual void writePoint3d(int code, const QxGePoint3d& value, int precision = -1) = 0;
  virtual void writeVector2d(int code, const QxGeVector2d& value, int precision = -1) = 0;
  virtual void writeVector3d(int code, const QxGeVector3d& value, int precision = -1) = 0;
  virtual void writeScale3d(int code, const QxGeScale3d& value, int precision = -1) = 0;
  virtual void writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count) = 0;

  // Shared writers built on the ones above.
  // Group 100 with the class name.
  void writeSubclassMarker(const QxString& className);
  // Group 101 "Embedded Object".
  void writeEmbeddedObjectStart();
  void writeBinaryChunkArray(int code, const QxBinaryData& bytes);
  // The "unless default" writers skip the group while the filer omits
  // defaults (writesDefaults false) and the value equals the default.
  void writeStringUnlessDefault(int code, const QxString& value); // default: empty
  void writeBoolUnlessDefault(int code, bool value, bool defaultValue);
  void writeInt8UnlessDefault(int code, std::int8_t value, std::int8_t defaultValue);
  void writeUInt8UnlessDefault(int code, std::uint8_t value, std::uint8_t defaultValue);
  void writeInt16UnlessDefault(int code, std::int16_t value, std::int16_t defaultValue);
  void writeUInt16UnlessDefault(int code, std::uint16_t value, std::uint16_t defaultValue);
  void writeInt32UnlessDefault(int code, std::int32_t value, std::int32_t defaultValue);
  void writeDoubleUnlessDefault(int code, double value, double defaultValue, int precision = -1);
  void writeAngleUnlessDefault(int code, double value, double defaultValue, int precision = -1);
  void writeObjectIdUnlessDefault(int code, const QxDbObjectId& id); // default: null
  void writePoint2dUnlessDefault(int code, const QxGePoint2d& value, const QxGePoint2d& defaultValue,
                                 int precision = -1);
  void writePoint3dUnlessDefault(int code, const QxGePoint3d& value, const QxGePoint3d& defaultValue,
                                 int precision = -1);
  void writeVector3dUnlessDefault(int code, const QxGeVector3d& value, const QxGeVector3d& defaultValue,
                                  int precision = -1);

protected:
  QxDbDxfFiler() = default;
};
