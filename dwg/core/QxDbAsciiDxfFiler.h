// QxDbAsciiDxfFilerImpl: the ASCII DXF encoding. Every group is two
// lines, the code right-aligned in three columns and the value, each ended
// by CR LF; reading accepts LF, CR, CR LF and LF CR line ends. Comments
// (code 999) are skipped on reading. Text is in the database's code page
// up to version 25 and UTF-8 from version 26, with caret escapes for
// control characters ("^I" for TAB, "^ " for the caret itself).
#pragma once

#include "dwg/core/QxDbCommonDxfFiler.h"

#include <cstddef>
#include <string>

class QxAnsiString;

class QxDbAsciiDxfFilerImpl : public QxDbCommonDxfFilerImpl {
  QX_DECLARE_RX_MEMBERS(QxDbAsciiDxfFilerImpl);

public:
  QxDbAsciiDxfFilerImpl();
  ~QxDbAsciiDxfFilerImpl() override;

  // Moves the stream; a pending group is dropped.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;

  // Significant decimal places of doubles (16 at first).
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
  // In files of version 16 and older the degrees are first reduced into
  // [0, 360).
  double readAngle() override;
  // Angle-typed codes give radians.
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
  // Groups of at most 127 bytes in hexadecimal; an empty chunk is one
  // group with an empty value.
  void writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count) override;

  std::uint64_t lineNumber() const override;
  void setLineNumber(std::uint64_t line) override;
  int currentGroupCode() const override { return code_; }

  // 8-bit text with the caret escapes and no code-page conversion.
  QxAnsiString readText();
  void writeText(int code, const QxAnsiString& text);

protected:
  // Whether a group has been read (or pushed back) and not yet taken.
  bool hasPendingGroup() const { return pending_; }

private:
  // Reads one line into `line`. At `limit` bytes the line stops there, the
  // rest staying in the stream, or, with `refuseLonger`, the read fails.
  void readLine(std::string& line, std::size_t limit, bool refuseLonger = false);
  void readGroup();
  // The next group: the pending one, else one read from the stream.
  int fetch();
  // x from the current group, y and z from the groups code + 10 and
  // code + 20 when they follow (consumed); others stay pending.
  void readTriple(double xyz[3]);
  bool valueIs(const char16_t* text);
  double valueAsDouble() const;
  std::int64_t valueAsInteger() const;
  void putCode(int code);
  void putLine(const char* text, std::size_t length);
  void putValueLine(const char* format, long long value, int code);
  void putDouble(int code, double value, int precision);
  void putVectorCoordinate(int code, double value);
  void putEscaped(int code, const char* bytes, std::size_t length, bool codePageText);
  int resolvePrecision(int precision) const;

  bool pending_ = false;
  std::uint64_t lines_ = 0;
  std::int16_t code_ = 0;
  std::string codeLine_;
  std::string value_;
  std::string scratch_;
  char lineBuffer_[512];
  int precision_ = 16;
  double zeroThreshold_ = 5e-17;
};

// The caret escapes of ASCII DXF text: bytes below 32 become "^" and the
// byte plus 64, "^" becomes "^ ". In a multi-byte code page both bytes of
// a double-byte character pass unchanged. `out` is replaced.
void qxDxfEscapeText(const char* bytes, std::size_t length, QxCodePageId codePage, bool wholeCharacters,
                     std::string& out);

// The value text of a double in ASCII DXF files, with `precision`
// significant decimal places, into buffer (NUL-terminated, cut to size);
// returns the length of the text.
std::size_t qxDxfFormatDouble(double value, int precision, char* buffer, std::size_t size);
// The same for a vector coordinate: 16 significant digits.
std::size_t qxDxfFormatVectorCoordinate(double value, char* buffer, std::size_t size);
// Values below this magnitude are written as 0.0: 0.5 x 10^-precision,
// and 5e-17 x 0.1^(precision - 16) above 16 places.
double qxDxfZeroThreshold(int precision);
