// QxDbBinaryDxfFilerImpl: the binary DXF encoding. The same groups as
// ASCII DXF with codes and values stored as little-endian bytes; a file
// starts with the sentinel "AutoCAD Binary DXF" CR LF SUB NUL. Codes are
// 16-bit from version 19 on; older files store codes up to 254 in one byte
// and the others as the byte 255 and the 16-bit code.
#pragma once

#include "dwg/core/QxDbCommonDxfFiler.h"

#include <cstddef>
#include <string>

// The 22 bytes a binary DXF file begins with (the array's closing NUL is
// the sentinel's last byte).
inline constexpr char kQxBinaryDxfSentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::size_t kQxBinaryDxfSentinelLength = sizeof kQxBinaryDxfSentinel;

// True when the first 18 bytes spell "AutoCAD Binary DXF", in any case.
bool qxIsBinaryDxf(const std::uint8_t* firstBytes, std::size_t count);
// The group-code width of a binary file from its first bytes: 2 when bytes
// 22 and 23 are both zero, else 1.
int qxBinaryDxfCodeWidth(const std::uint8_t* firstBytes, std::size_t count);
void qxWriteBinaryDxfSentinel(QxStreamBuf* stream);

class QxDbBinaryDxfFilerImpl : public QxDbCommonDxfFilerImpl {
  QX_DECLARE_RX_MEMBERS(QxDbBinaryDxfFilerImpl);

public:
  QxDbBinaryDxfFilerImpl();
  ~QxDbBinaryDxfFilerImpl() override;
  int currentGroupCode() const override { return code_; }

  // The width of group codes read, 1 or 2 bytes (2 at first).
  void setCodeWidth(int bytes);
  int codeWidth() const { return codeWidth_; }

  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  // Values are stored exactly: -1, and setting it does nothing.
  int precision() const override;
  void setPrecision(int decimalPlaces) override;

  bool atSubclassDataEnd() override;
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const QxString& className) override;
  bool atEmbeddedObjectStart() override;
  int nextItem() override;
  // Goes back to where the current group began.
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
  void writeAngle(int code, double radians, int precision = -1) override;
  void writeDouble(int code, double value, int precision = -1) override;
  void writePoint2d(int code, const QxGePoint2d& value, int precision = -1) override;
  void writePoint3d(int code, const QxGePoint3d& value, int precision = -1) override;
  void writeVector2d(int code, const QxGeVector2d& value, int precision = -1) override;
  void writeVector3d(int code, const QxGeVector3d& value, int precision = -1) override;
  void writeScale3d(int code, const QxGeScale3d& value, int precision = -1) override;
  // Groups of at most 127 bytes; an empty chunk writes nothing.
  void writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count) override;

private:
  // The value of the current group.
  struct Value;

  int readCode();
  void putCode(int code);
  void putRaw(const void* bytes, std::uint32_t count);
  void putDoubleGroup(int code, double value);
  void readZeroTerminated(std::string& text);
  double followingDouble();
  std::int64_t integerValue() const;
  double realValue() const;

  std::uint64_t groupStart_ = 0;
  std::int16_t code_ = 0;
  int codeWidth_ = 2;
  Value* value_;
};
