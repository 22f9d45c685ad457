// QxDwgStream: the in-memory DWG bit stream. Every value is encoded with
// the bit codes of DWG object data into a caller-owned, growable byte
// array; the file-side streams derive from it and add handles and a
// separate string stream. Object ids are filed as raw in-memory identities,
// valid only inside the running process.
//
// Bits fill each byte from the most significant bit down; multi-byte raw
// values go least significant byte first. Every read checks that enough
// bits remain and throws 83 "Object improperly read" otherwise.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

// A bit string of any length: the bits left-aligned in the bytes (the last
// byte holds bitCount mod 8 bits in its high bits, zeros below).
struct QxBitBuffer {
  QxBinaryData bytes;
  std::uint64_t bitCount = 0;
};

class QxDwgStream : public QxDbDwgFiler {
  QX_DECLARE_RX_MEMBERS(QxDwgStream);

public:
  QxDwgStream() = default;
  ~QxDwgStream() override;

  // Always 1 (copy).
  QxDbFilerType filerType() const override;
  // Always version 33, maintenance 55.
  int dwgVersion(int* maintenance = nullptr) const override;

  // Throws 145 "Out of range" for a target outside 0..bit length (the
  // position is then unchanged).
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;

  bool readBool() override;
  // A bit short length, then that many bytes in the drawing's code page.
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
  // Three bit doubles, each clamped to -1e100..1e100.
  QxGePoint3d readPoint3d() override;
  QxGeVector2d readVector2d() override;
  QxGeVector3d readVector3d() override;
  // Three bit doubles, not clamped.
  QxGeScale3d readScale3d() override;
  double readThickness() override;
  QxGeVector3d readExtrusion() override;

  void writeBool(bool value) override;
  // Refuses a string whose 8-bit form is longer than 65535 bytes with
  // 154 "String too long".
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
  void writeThickness(double value) override;
  void writeExtrusion(const QxGeVector3d& value) override;

  // Reads the bits of `buffer` (null: nothing to read) from position 0.
  // A bit count beyond the bytes present is cut to the bytes present.
  virtual void attachBitBuffer(QxBitBuffer* buffer);
  // Reads the whole array (null: nothing to read) from position 0.
  virtual void attachForReading(QxBinaryData* bytes);
  // Writes into `bytes` from position 0; an empty array is first sized to
  // 4096 bytes that double when they must grow. The array must outlive the
  // stream's use of it.
  virtual void openWriteBuffer(QxBinaryData& bytes);
  virtual std::uint64_t tellBits() const;
  // In write mode: trims the array to the bytes up to the current
  // position (not the highest one written) and detaches it.
  virtual void closeWriteBuffer();
  // One in-memory id and the reference kind it was written with.
  virtual QxDbObjectId readObjectIdWithKind(QxDbReferenceKind* kind = nullptr);
  // 64 raw bits; zeros, subnormals, infinities and NaNs read as 0.0.
  virtual double readRawDouble();
  virtual void writeRawDouble(double value);
  // Copies every bit from the position to the end into `buffer`; returns
  // the bit count.
  virtual std::uint64_t copyBitsOut(QxBitBuffer& buffer);
  // Appends the bits of `buffer` at the position; returns the bit count.
  // Throws 28 "Invalid index" when the buffer lacks bytes for its count.
  virtual std::uint64_t copyBitsIn(const QxBitBuffer& buffer);

  // Bit codes for the file streams, proxy filers and entity filing.
  std::uint8_t readBitPair();
  void writeBitPair(std::uint8_t code);
  void writeBitTriple(std::uint8_t code);
  std::uint8_t readRawChar();
  void writeRawChar(std::uint8_t value);
  std::uint16_t readRawShort();
  void writeRawShort(std::uint16_t value);
  std::uint32_t readRawLong();
  void writeRawLong(std::uint32_t value);
  std::uint64_t bitLength() const { return bitLength_; }
  // Moves the end of the readable bits (a position beyond it comes back to
  // it); the file streams end the data part where their other parts begin.
  void setBitLength(std::uint64_t bits);
  // Moves one bit on without reading or writing it.
  void advanceBit();
  bool atEndOfData() const;
  // As readDbHandle; returns the whole first byte, whose high 4 bits are
  // the reference code.
  std::uint8_t readDbHandleWithCode(QxDbHandle& handle);
  // As writeDbHandle, with `referenceCode` in the high 4 bits of the first
  // byte.
  void writeDbHandleWithCode(std::uint8_t referenceCode, const QxDbHandle& handle);
  // A bit double with default: a 2-bit code saying which bytes of the
  // default the value replaces.
  double readDoubleWithDefault(double defaultValue);
  void writeDoubleWithDefault(double value, double defaultValue);
  QxGePoint3d readPoint3dWithDefault(const QxGePoint3d& defaultPoint);
  void writePoint3dWithDefault(const QxGePoint3d& point, const QxGePoint3d& defaultPoint);
  // The compact form of a line's end points: end coordinates as doubles
  // with the start coordinates as defaults, z left out when both are 0.
  void readLinePoints(QxGePoint3d& start, QxGePoint3d& end);
  void writeLinePoints(const QxGePoint3d& start, const QxGePoint3d& end);

  // An extrusion with x and y 0 becomes (0, 0, +1) for positive z and
  // (0, 0, -1) otherwise; other vectors are kept.
  static QxGeVector3d normalizeExtrusion(const QxGeVector3d& extrusion);

protected:
  // The code page of the strings: the drawing's when the filer has a
  // database, else the default one.
  int stringCodePage() const;
  // Throws 83 unless `bits` more bits lie before the bit length.
  void requireBits(std::uint64_t bits) const;
  // The array prepared for writing: unshared and at least `length` bytes
  // long. Throws 28 without an array.
  std::uint8_t* writableBytes(std::uint64_t length);

private:
  std::uint64_t position() const { return std::uint64_t{byteIndex_} * 8 + bitIndex_; }
  void setPosition(std::uint64_t position);
  void noteWritten();
  bool takeBit();
  std::uint8_t takeByte();
  void putBit(bool value);
  void putByte(std::uint8_t value);
  void writeId(const QxDbObjectId& id, QxDbReferenceKind kind);

  bool writeMode_ = false;
  std::uint64_t bitLength_ = 0;
  QxBinaryData* buffer_ = nullptr;
  std::uint32_t byteIndex_ = 0;
  std::uint32_t bitIndex_ = 0;
};

// `count` bytes (at most 8) at `p` as a little-endian unsigned value, and
// the other way round.
inline std::uint64_t qxDwgLoadLittle(const std::uint8_t* p, int count)
{
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | p[i];
  return value;
}

inline void qxDwgStoreLittle(std::uint8_t* p, std::uint64_t value, int count)
{
  for (int i = 0; i < count; ++i)
    p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t qxDwgLoadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline void qxDwgStoreU16(std::uint8_t* p, std::uint16_t value) { qxDwgStoreLittle(p, value, 2); }

// The double of a little-endian bit pattern read from a file; zeros,
// subnormals, infinities and NaNs (exponent field 0 or 2047) become 0.0.
double qxDwgSanitizedDouble(std::uint64_t bits);

// The bit-string copies for objects that keep an opaque bit string of
// their own data; `filer` must be a QxDwgStream, else 63 "Not that kind of
// class" is thrown.
std::uint64_t qxDwgCopyBitsOut(QxDbDwgFiler* filer, QxBitBuffer& buffer);
std::uint64_t qxDwgCopyBitsIn(QxDbDwgFiler* filer, const QxBitBuffer& buffer);
