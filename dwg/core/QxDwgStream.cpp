#include "dwg/core/QxDwgStream.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <memory>

QX_DEFINE_RX_MEMBERS(QxDwgStream, QxDbDwgFiler)

namespace {

constexpr std::uint32_t kWriteBufferStart = 4096;
constexpr std::int32_t kWriteBufferDoubling = -100;
constexpr double kCoordinateLimit = 1e100;
constexpr double kThicknessZero = 1e-10;

[[noreturn]] void throwImproperlyRead()
{
  throw QxError(eDwgObjectImproperlyRead);
}

std::uint64_t bitsOf(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double clampCoordinate(double value)
{
  if (value > kCoordinateLimit)
    return kCoordinateLimit;
  if (value < -kCoordinateLimit)
    return -kCoordinateLimit;
  return value;
}

// Number of bytes needed for the significant bits of `value` (0 for 0).
unsigned significantBytes(std::uint64_t value)
{
  unsigned n = 0;
  while (value) {
    ++n;
    value >>= 8;
  }
  return n;
}

} // namespace

QxDwgStream::~QxDwgStream() = default;

QxDbFilerType QxDwgStream::filerType() const
{
  return kQxCopyFiler;
}

int QxDwgStream::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = kQxDbFilerDefaultMaintenance;
  return kQxDbFilerDefaultVersion;
}

// ---- position -------------------------------------------------------------

void QxDwgStream::setPosition(std::uint64_t position)
{
  byteIndex_ = static_cast<std::uint32_t>(position / 8);
  bitIndex_ = static_cast<std::uint32_t>(position % 8);
}

void QxDwgStream::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  std::int64_t base = 0;
  if (origin == kQxSeekFromCurrent)
    base = static_cast<std::int64_t>(position());
  else if (origin == kQxSeekFromEnd)
    base = static_cast<std::int64_t>(bitLength_);
  else if (origin != kQxSeekFromStart)
    throw QxError(eInvalidInput);
  std::int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0 ||
      static_cast<std::uint64_t>(target) > bitLength_)
    throw QxError(eOutOfRange);
  setPosition(static_cast<std::uint64_t>(target));
  if (writeMode_ && buffer_)
    writableBytes(std::uint64_t{byteIndex_} + 1);
}

std::uint64_t QxDwgStream::tell() const
{
  return position();
}

std::uint64_t QxDwgStream::tellBits() const
{
  return position();
}

bool QxDwgStream::atEndOfData() const
{
  return position() >= bitLength_;
}

void QxDwgStream::requireBits(std::uint64_t bits) const
{
  // The array may hold fewer bytes than the bit length claims (a damaged
  // bit buffer, or an array the caller cut): both limits hold.
  const std::uint64_t present = buffer_ ? std::uint64_t{buffer_->length()} * 8 : 0;
  const std::uint64_t limit = present < bitLength_ ? present : bitLength_;
  const std::uint64_t at = position();
  if (at > limit || bits > limit - at)
    throwImproperlyRead();
}

std::uint8_t* QxDwgStream::writableBytes(std::uint64_t length)
{
  if (!buffer_ || length > 0xFFFFFFFFu)
    throw QxError(eInvalidIndex);
  if (buffer_->length() < length)
    buffer_->resize(static_cast<std::uint32_t>(length));
  return buffer_->data();
}

void QxDwgStream::noteWritten()
{
  const std::uint64_t at = position();
  if (at > bitLength_)
    bitLength_ = at;
}

// ---- bits and raw values --------------------------------------------------

bool QxDwgStream::takeBit()
{
  const bool value = (static_cast<const QxBinaryData*>(buffer_)->data()[byteIndex_] & (0x80u >> bitIndex_)) != 0;
  if (bitIndex_ >= 7) {
    ++byteIndex_;
    bitIndex_ = 0;
  } else {
    ++bitIndex_;
  }
  return value;
}

std::uint8_t QxDwgStream::takeByte()
{
  const std::uint8_t* p = static_cast<const QxBinaryData*>(buffer_)->data() + byteIndex_;
  std::uint8_t value;
  if (bitIndex_ == 0)
    value = p[0];
  else
    value = static_cast<std::uint8_t>((p[0] << bitIndex_) | (p[1] >> (8 - bitIndex_)));
  ++byteIndex_;
  return value;
}

void QxDwgStream::advanceBit()
{
  if (bitIndex_ >= 7) {
    ++byteIndex_;
    bitIndex_ = 0;
    if (buffer_ && buffer_->length() <= byteIndex_)
      writableBytes(std::uint64_t{byteIndex_} + 1);
  } else {
    ++bitIndex_;
  }
}

void QxDwgStream::putBit(bool value)
{
  std::uint8_t* p = writableBytes(std::uint64_t{byteIndex_} + 1);
  const auto mask = static_cast<std::uint8_t>(0x80u >> bitIndex_);
  if (value)
    p[byteIndex_] |= mask;
  else
    p[byteIndex_] &= static_cast<std::uint8_t>(~mask);
  advanceBit();
  noteWritten();
}

void QxDwgStream::putByte(std::uint8_t value)
{
  std::uint8_t* p = writableBytes(std::uint64_t{byteIndex_} + 2) + byteIndex_;
  const unsigned s = bitIndex_;
  if (s == 0) {
    p[0] = value;
  } else {
    const auto low = static_cast<std::uint8_t>(0xFFu >> s);
    p[0] = static_cast<std::uint8_t>((p[0] & ~low) | (value >> s));
    p[1] = static_cast<std::uint8_t>((p[1] & low) | (value << (8 - s)));
  }
  ++byteIndex_;
  noteWritten();
}

bool QxDwgStream::readBool()
{
  requireBits(1);
  return takeBit();
}

void QxDwgStream::writeBool(bool value)
{
  putBit(value);
}

std::uint8_t QxDwgStream::readBitPair()
{
  requireBits(2);
  const unsigned high = takeBit() ? 2 : 0;
  return static_cast<std::uint8_t>(high | (takeBit() ? 1 : 0));
}

void QxDwgStream::writeBitPair(std::uint8_t code)
{
  putBit((code & 2) != 0);
  putBit((code & 1) != 0);
}

void QxDwgStream::writeBitTriple(std::uint8_t code)
{
  putBit((code & 4) != 0);
  putBit((code & 2) != 0);
  putBit((code & 1) != 0);
}

std::uint8_t QxDwgStream::readRawChar()
{
  requireBits(8);
  return takeByte();
}

void QxDwgStream::writeRawChar(std::uint8_t value)
{
  putByte(value);
}

std::uint16_t QxDwgStream::readRawShort()
{
  requireBits(16);
  const unsigned low = takeByte();
  return static_cast<std::uint16_t>(low | (unsigned{takeByte()} << 8));
}

void QxDwgStream::writeRawShort(std::uint16_t value)
{
  putByte(static_cast<std::uint8_t>(value));
  putByte(static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t QxDwgStream::readRawLong()
{
  requireBits(32);
  std::uint32_t value = 0;
  for (unsigned k = 0; k < 4; ++k)
    value |= std::uint32_t{takeByte()} << (8 * k);
  return value;
}

void QxDwgStream::writeRawLong(std::uint32_t value)
{
  for (unsigned k = 0; k < 4; ++k)
    putByte(static_cast<std::uint8_t>(value >> (8 * k)));
}

double QxDwgStream::readRawDouble()
{
  requireBits(64);
  std::uint64_t bits = 0;
  for (unsigned k = 0; k < 8; ++k)
    bits |= std::uint64_t{takeByte()} << (8 * k);
  return qxDwgSanitizedDouble(bits);
}

void QxDwgStream::writeRawDouble(double value)
{
  const std::uint64_t bits = bitsOf(value);
  for (unsigned k = 0; k < 8; ++k)
    putByte(static_cast<std::uint8_t>(bits >> (8 * k)));
}

void QxDwgStream::readBytes(void* destination, std::uint32_t count)
{
  if (count == 0)
    return;
  requireBits(std::uint64_t{count} * 8);
  auto* out = static_cast<std::uint8_t*>(destination);
  if (bitIndex_ == 0) {
    std::memcpy(out, static_cast<const QxBinaryData*>(buffer_)->data() + byteIndex_, count);
    byteIndex_ += count;
    return;
  }
  for (std::uint32_t k = 0; k < count; ++k)
    out[k] = takeByte();
}

void QxDwgStream::writeBytes(const void* source, std::uint32_t count)
{
  if (count == 0)
    return;
  const std::uint64_t start = byteIndex_;
  std::uint8_t* p = writableBytes(start + count + 1) + start;
  const auto* in = static_cast<const std::uint8_t*>(source);
  const unsigned s = bitIndex_;
  if (s == 0) {
    std::memcpy(p, in, count);
  } else {
    // The run straddles byte boundaries: the first byte keeps its high s
    // bits, the byte after the run its low 8 - s bits.
    const auto low = static_cast<std::uint8_t>(0xFFu >> s);
    p[0] = static_cast<std::uint8_t>((p[0] & ~low) | (in[0] >> s));
    for (std::uint32_t k = 1; k < count; ++k)
      p[k] = static_cast<std::uint8_t>((in[k - 1] << (8 - s)) | (in[k] >> s));
    p[count] = static_cast<std::uint8_t>((p[count] & low) | (in[count - 1] << (8 - s)));
  }
  byteIndex_ += count;
  noteWritten();
}

// ---- bit codes ------------------------------------------------------------

std::int8_t QxDwgStream::readInt8()
{
  return static_cast<std::int8_t>(readRawChar());
}

std::uint8_t QxDwgStream::readUInt8()
{
  return readRawChar();
}

void QxDwgStream::writeInt8(std::int8_t value)
{
  putByte(static_cast<std::uint8_t>(value));
}

void QxDwgStream::writeUInt8(std::uint8_t value)
{
  putByte(value);
}

std::int16_t QxDwgStream::readInt16()
{
  switch (readBitPair()) {
  case 0:
    return static_cast<std::int16_t>(readRawShort());
  case 1:
    return readRawChar();
  case 2:
    return 0;
  default:
    return 256;
  }
}

void QxDwgStream::writeInt16(std::int16_t value)
{
  const auto u = static_cast<std::uint16_t>(value);
  if (u == 0) {
    writeBitPair(2);
  } else if (u <= 255) {
    writeBitPair(1);
    putByte(static_cast<std::uint8_t>(u));
  } else if (u == 256) {
    writeBitPair(3);
  } else {
    writeBitPair(0);
    writeRawShort(u);
  }
}

std::int32_t QxDwgStream::readInt32()
{
  switch (readBitPair()) {
  case 0:
    return static_cast<std::int32_t>(readRawLong());
  case 1:
    return readRawChar();
  case 2:
    return 0;
  default:
    throwImproperlyRead();
  }
}

void QxDwgStream::writeInt32(std::int32_t value)
{
  const auto u = static_cast<std::uint32_t>(value);
  if (u == 0) {
    writeBitPair(2);
  } else if (u <= 255) {
    writeBitPair(1);
    putByte(static_cast<std::uint8_t>(u));
  } else {
    writeBitPair(0);
    writeRawLong(u);
  }
}

std::int64_t QxDwgStream::readInt64()
{
  requireBits(3);
  unsigned count = takeBit() ? 4 : 0;
  count |= takeBit() ? 2 : 0;
  count |= takeBit() ? 1 : 0;
  if (count == 7) {
    // Files written by some old releases used the count 7 for seven bytes;
    // only their loader, through its controller, knows it reads one.
    if (controller())
      throw QxError(eNotImplementedYet);
    count = 8;
  }
  std::uint64_t value = 0;
  for (unsigned k = 0; k < count; ++k)
    value |= std::uint64_t{readRawChar()} << (8 * k);
  return static_cast<std::int64_t>(value);
}

void QxDwgStream::writeInt64(std::int64_t value)
{
  const auto u = static_cast<std::uint64_t>(value);
  unsigned count = significantBytes(u);
  if (count >= 7) {
    // The count 7 always means eight bytes.
    writeBitTriple(7);
    count = 8;
  } else {
    writeBitTriple(static_cast<std::uint8_t>(count));
  }
  for (unsigned k = 0; k < count; ++k)
    putByte(static_cast<std::uint8_t>(u >> (8 * k)));
}

double QxDwgStream::readDouble()
{
  switch (readBitPair()) {
  case 0:
    return readRawDouble();
  case 1:
    return 1.0;
  case 2:
    return 0.0;
  default:
    throwImproperlyRead();
  }
}

void QxDwgStream::writeDouble(double value)
{
  if (value == 0.0) {
    writeBitPair(2);
  } else if (value == 1.0) {
    writeBitPair(1);
  } else {
    writeBitPair(0);
    writeRawDouble(value);
  }
}

double QxDwgStream::readDoubleWithDefault(double defaultValue)
{
  const std::uint64_t base = bitsOf(defaultValue);
  switch (readBitPair()) {
  case 0:
    return defaultValue;
  case 1:
    return qxDwgSanitizedDouble((base & 0xFFFFFFFF00000000ull) | readRawLong());
  case 2: {
    const std::uint64_t middle = readRawShort();
    const std::uint64_t low = readRawLong();
    return qxDwgSanitizedDouble((base & 0xFFFF000000000000ull) | (middle << 32) | low);
  }
  default:
    return readRawDouble();
  }
}

void QxDwgStream::writeDoubleWithDefault(double value, double defaultValue)
{
  if (value == defaultValue) {
    writeBitPair(0);
    return;
  }
  const std::uint64_t v = bitsOf(value);
  const std::uint64_t d = bitsOf(defaultValue);
  if ((v >> 32) == (d >> 32)) {
    writeBitPair(1);
    writeRawLong(static_cast<std::uint32_t>(v));
  } else if ((v >> 48) == (d >> 48)) {
    writeBitPair(2);
    writeRawShort(static_cast<std::uint16_t>(v >> 32));
    writeRawLong(static_cast<std::uint32_t>(v));
  } else {
    writeBitPair(3);
    writeRawDouble(value);
  }
}

QxGePoint3d QxDwgStream::readPoint3dWithDefault(const QxGePoint3d& defaultPoint)
{
  QxGePoint3d p;
  p.x = readDoubleWithDefault(defaultPoint.x);
  p.y = readDoubleWithDefault(defaultPoint.y);
  p.z = readDoubleWithDefault(defaultPoint.z);
  return p;
}

void QxDwgStream::writePoint3dWithDefault(const QxGePoint3d& point, const QxGePoint3d& defaultPoint)
{
  writeDoubleWithDefault(point.x, defaultPoint.x);
  writeDoubleWithDefault(point.y, defaultPoint.y);
  writeDoubleWithDefault(point.z, defaultPoint.z);
}

void QxDwgStream::readLinePoints(QxGePoint3d& start, QxGePoint3d& end)
{
  const bool flat = readBool();
  start.x = readRawDouble();
  end.x = readDoubleWithDefault(start.x);
  start.y = readRawDouble();
  end.y = readDoubleWithDefault(start.y);
  if (flat) {
    start.z = 0.0;
    end.z = 0.0;
  } else {
    start.z = readRawDouble();
    end.z = readDoubleWithDefault(start.z);
  }
}

void QxDwgStream::writeLinePoints(const QxGePoint3d& start, const QxGePoint3d& end)
{
  const bool flat = start.z == 0.0 && end.z == 0.0;
  writeBool(flat);
  writeRawDouble(start.x);
  writeDoubleWithDefault(end.x, start.x);
  writeRawDouble(start.y);
  writeDoubleWithDefault(end.y, start.y);
  if (!flat) {
    writeRawDouble(start.z);
    writeDoubleWithDefault(end.z, start.z);
  }
}

// ---- handles and ids ------------------------------------------------------

std::uint8_t QxDwgStream::readDbHandleWithCode(QxDbHandle& handle)
{
  const std::uint8_t first = readRawChar();
  const unsigned count = first & 0x0F;
  if (count > 8)
    throwImproperlyRead();
  requireBits(std::uint64_t{count} * 8);
  std::uint64_t value = 0;
  for (unsigned k = 0; k < count; ++k)
    value = (value << 8) | takeByte();
  handle = QxDbHandle(value);
  return first;
}

void QxDwgStream::writeDbHandleWithCode(std::uint8_t referenceCode, const QxDbHandle& handle)
{
  const std::uint64_t value = handle.value();
  const unsigned count = significantBytes(value);
  putByte(static_cast<std::uint8_t>((referenceCode << 4) | count));
  for (unsigned k = count; k > 0; --k)
    putByte(static_cast<std::uint8_t>(value >> (8 * (k - 1))));
}

QxDbHandle QxDwgStream::readDbHandle()
{
  QxDbHandle handle;
  readDbHandleWithCode(handle);
  return handle;
}

void QxDwgStream::writeDbHandle(const QxDbHandle& handle)
{
  writeDbHandleWithCode(0, handle);
}

QxDbObjectId QxDwgStream::readObjectIdWithKind(QxDbReferenceKind* kind)
{
  const auto code = static_cast<QxDbReferenceKind>(readBitPair());
  QxDbStub* stub = nullptr;
  readBytes(&stub, sizeof stub);
  if (kind)
    *kind = code;
  return QxDbObjectId(stub);
}

void QxDwgStream::writeId(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  static_assert(sizeof(QxDbStub*) == 8, "the in-memory id takes 8 bytes");
  writeBitPair(static_cast<std::uint8_t>(kind));
  QxDbStub* stub = id.stub();
  writeBytes(&stub, sizeof stub);
}

QxDbObjectId QxDwgStream::readSoftOwnershipId()
{
  return readObjectIdWithKind();
}

QxDbObjectId QxDwgStream::readHardOwnershipId()
{
  return readObjectIdWithKind();
}

QxDbObjectId QxDwgStream::readHardPointerId()
{
  return readObjectIdWithKind();
}

QxDbObjectId QxDwgStream::readSoftPointerId()
{
  return readObjectIdWithKind();
}

void QxDwgStream::writeSoftOwnershipId(const QxDbObjectId& id)
{
  writeId(id, kQxSoftOwnershipRef);
}

void QxDwgStream::writeHardOwnershipId(const QxDbObjectId& id)
{
  writeId(id, kQxHardOwnershipRef);
}

void QxDwgStream::writeSoftPointerId(const QxDbObjectId& id)
{
  writeId(id, kQxSoftPointerRef);
}

void QxDwgStream::writeHardPointerId(const QxDbObjectId& id)
{
  writeId(id, kQxHardPointerRef);
}

// ---- points, vectors, thickness, extrusion --------------------------------

QxGePoint2d QxDwgStream::readPoint2d()
{
  QxGePoint2d p;
  p.x = readRawDouble();
  p.y = readRawDouble();
  return p;
}

QxGePoint3d QxDwgStream::readPoint3d()
{
  QxGePoint3d p;
  p.x = clampCoordinate(readDouble());
  p.y = clampCoordinate(readDouble());
  p.z = clampCoordinate(readDouble());
  return p;
}

QxGeVector2d QxDwgStream::readVector2d()
{
  const QxGePoint2d p = readPoint2d();
  return {p.x, p.y};
}

QxGeVector3d QxDwgStream::readVector3d()
{
  const QxGePoint3d p = readPoint3d();
  return {p.x, p.y, p.z};
}

QxGeScale3d QxDwgStream::readScale3d()
{
  QxGeScale3d s;
  s.sx = readDouble();
  s.sy = readDouble();
  s.sz = readDouble();
  return s;
}

void QxDwgStream::writePoint2d(const QxGePoint2d& value)
{
  writeRawDouble(value.x);
  writeRawDouble(value.y);
}

void QxDwgStream::writePoint3d(const QxGePoint3d& value)
{
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void QxDwgStream::writeVector2d(const QxGeVector2d& value)
{
  writePoint2d({value.x, value.y});
}

void QxDwgStream::writeVector3d(const QxGeVector3d& value)
{
  writePoint3d({value.x, value.y, value.z});
}

void QxDwgStream::writeScale3d(const QxGeScale3d& value)
{
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}

namespace {
// Versions after R14 (21) carry the one-bit forms of thickness and
// extrusion.
constexpr int kLastVersionWithoutBitForms = 21;
} // namespace

double QxDwgStream::readThickness()
{
  if (dwgVersion() > kLastVersionWithoutBitForms && readBool())
    return 0.0;
  return readDouble();
}

void QxDwgStream::writeThickness(double value)
{
  if (dwgVersion() > kLastVersionWithoutBitForms) {
    const bool zero = value >= -kThicknessZero && value <= kThicknessZero;
    writeBool(zero);
    if (zero)
      return;
  }
  writeDouble(value);
}

QxGeVector3d QxDwgStream::normalizeExtrusion(const QxGeVector3d& extrusion)
{
  if (extrusion.x == 0.0 && extrusion.y == 0.0)
    return {0.0, 0.0, extrusion.z > 0.0 ? 1.0 : -1.0};
  return extrusion;
}

QxGeVector3d QxDwgStream::readExtrusion()
{
  if (dwgVersion() > kLastVersionWithoutBitForms && readBool())
    return {0.0, 0.0, 1.0};
  return normalizeExtrusion(readVector3d());
}

void QxDwgStream::writeExtrusion(const QxGeVector3d& value)
{
  if (dwgVersion() > kLastVersionWithoutBitForms) {
    const bool standard = value.x == 0.0 && value.y == 0.0 && value.z == 1.0;
    writeBool(standard);
    if (standard)
      return;
  }
  writeVector3d(normalizeExtrusion(value));
}

// ---- strings --------------------------------------------------------------

int QxDwgStream::stringCodePage() const
{
  // A filer with a database files text in the drawing's code page; a
  // database whose header has not named one yet reads as the system's.
  if (const QxDbDatabase* db = database()) {
    const int codePage = db->getDWGCODEPAGE();
    if (codePage > 0)
      return codePage;
  }
  return CP_SYSTEM;
}

QxString QxDwgStream::readString()
{
  const auto count = static_cast<std::uint16_t>(readInt16());
  if (count == 0)
    return QxString();
  requireBits(std::uint64_t{count} * 8);
  std::unique_ptr<char[]> bytes(new char[count]);
  readBytes(bytes.get(), count);
  int length = count;
  if (bytes[length - 1] == 0)
    --length;
  if (length == 0)
    return QxString();
  return QxString(QxAnsiString(bytes.get(), length, static_cast<QxCodePageId>(stringCodePage())));
}

void QxDwgStream::writeString(const QxString& value)
{
  const char* text = value.ansiText();
  const int length = value.ansiLength();
  if (length > 0xFFFF)
    throw QxError(eStringTooLong);
  writeInt16(static_cast<std::int16_t>(length));
  writeBytes(text, static_cast<std::uint32_t>(length));
}

// ---- buffers --------------------------------------------------------------

void QxDwgStream::attachBitBuffer(QxBitBuffer* buffer)
{
  buffer_ = buffer ? &buffer->bytes : nullptr;
  bitLength_ = buffer ? buffer->bitCount : 0;
  writeMode_ = false;
  setPosition(0);
}

void QxDwgStream::attachForReading(QxBinaryData* bytes)
{
  buffer_ = bytes;
  bitLength_ = bytes ? std::uint64_t{bytes->length()} * 8 : 0;
  writeMode_ = false;
  setPosition(0);
}

void QxDwgStream::openWriteBuffer(QxBinaryData& bytes)
{
  if (bytes.length() == 0) {
    QxBinaryData fresh(kWriteBufferStart, kWriteBufferDoubling);
    fresh.resize(kWriteBufferStart);
    bytes = fresh;
  }
  buffer_ = &bytes;
  writeMode_ = true;
  bitLength_ = 0;
  setPosition(0);
}

void QxDwgStream::closeWriteBuffer()
{
  if (!writeMode_ || !buffer_)
    return;
  buffer_->resize(static_cast<std::uint32_t>((position() + 7) / 8));
  buffer_ = nullptr;
  writeMode_ = false;
  bitLength_ = 0;
  setPosition(0);
}

std::uint64_t QxDwgStream::copyBitsOut(QxBitBuffer& buffer)
{
  const std::uint64_t at = position();
  const std::uint64_t count = at < bitLength_ ? bitLength_ - at : 0;
  requireBits(count);
  const std::uint64_t fullBytes = count / 8;
  const unsigned rest = static_cast<unsigned>(count % 8);
  buffer.bitCount = count;
  buffer.bytes.resize(static_cast<std::uint32_t>((count + 7) / 8));
  if (count == 0)
    return 0;
  std::uint8_t* out = buffer.bytes.data();
  readBytes(out, static_cast<std::uint32_t>(fullBytes));
  if (rest) {
    unsigned last = 0;
    for (unsigned k = 0; k < rest; ++k)
      last = (last << 1) | (takeBit() ? 1u : 0u);
    out[fullBytes] = static_cast<std::uint8_t>(last << (8 - rest));
  }
  return count;
}

std::uint64_t QxDwgStream::copyBitsIn(const QxBitBuffer& buffer)
{
  const std::uint64_t count = buffer.bitCount;
  const std::uint64_t fullBytes = count / 8;
  const unsigned rest = static_cast<unsigned>(count % 8);
  if (std::uint64_t{buffer.bytes.length()} < fullBytes + (rest ? 1 : 0))
    throw QxError(eInvalidIndex);
  const std::uint8_t* in = buffer.bytes.data();
  writeBytes(in, static_cast<std::uint32_t>(fullBytes));
  if (rest) {
    const std::uint8_t last = in[fullBytes];
    for (unsigned k = 0; k < rest; ++k)
      writeBool((last & (0x80u >> k)) != 0);
  }
  return count;
}

// ---- free functions -------------------------------------------------------

namespace {

// The filer as a bit stream, or 63 "Not that kind of class".
QxSmartPtr<QxDwgStream> asDwgStream(QxDbDwgFiler* filer)
{
  QxRxObjectPtr answer(filer ? filer->queryProtocol(QxDwgStream::desc()) : nullptr, kQxAttach);
  auto* stream = dynamic_cast<QxDwgStream*>(answer.get());
  if (!stream)
    throw QxError_NotThatKindOfClass(filer ? filer->classDescriptor() : nullptr, QxDwgStream::desc());
  stream->addReference();
  return QxSmartPtr<QxDwgStream>(stream, kQxAttach);
}

} // namespace

std::uint64_t qxDwgCopyBitsOut(QxDbDwgFiler* filer, QxBitBuffer& buffer)
{
  return asDwgStream(filer)->copyBitsOut(buffer);
}

std::uint64_t qxDwgCopyBitsIn(QxDbDwgFiler* filer, const QxBitBuffer& buffer)
{
  return asDwgStream(filer)->copyBitsIn(buffer);
}

double qxDwgSanitizedDouble(std::uint64_t bits)
{
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF)
    return 0.0;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void QxDwgStream::setBitLength(std::uint64_t bits)
{
  bitLength_ = bits;
  if (position() > bitLength_)
    setPosition(bitLength_);
}
