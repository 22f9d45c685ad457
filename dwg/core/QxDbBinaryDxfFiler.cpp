#include "dwg/core/QxDbBinaryDxfFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

QX_DEFINE_RX_MEMBERS(QxDbBinaryDxfFilerImpl, QxDbCommonDxfFilerImpl)

namespace {

constexpr std::size_t kSentinelNameLength = 18;
constexpr std::uint32_t kChunkBytesPerGroup = 127;
// Codes are 16-bit in files of this version and later.
constexpr int kFirstWideCodeVersion = 19;
constexpr int kFirstUtf8Version = 26;
// In files with one-byte codes this byte announces a 16-bit code.
constexpr std::uint8_t kWideCodeMark = 255;

char lowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <class T>
T readLittleEndian(QxStreamBuf* s)
{
  std::uint8_t bytes[sizeof(T)];
  s->getBytes(bytes, sizeof(T));
  std::uint64_t value = 0;
  for (std::size_t k = sizeof(T); k-- > 0;)
    value = (value << 8) | bytes[k];
  T result;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&result, &value, 8);
  } else {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>;
    const auto narrow = static_cast<U>(value);
    std::memcpy(&result, &narrow, sizeof(T));
  }
  return result;
}

template <class T>
void toLittleEndian(T value, std::uint8_t* bytes)
{
  std::uint64_t raw = 0;
  std::memcpy(&raw, &value, sizeof(T));
  for (std::size_t k = 0; k < sizeof(T); ++k)
    bytes[k] = static_cast<std::uint8_t>(raw >> (8 * k));
}

} // namespace

bool qxIsBinaryDxf(const std::uint8_t* firstBytes, std::size_t count)
{
  if (count < kSentinelNameLength)
    return false;
  for (std::size_t k = 0; k < kSentinelNameLength; ++k)
    if (lowerAscii(static_cast<char>(firstBytes[k])) != lowerAscii(kQxBinaryDxfSentinel[k]))
      return false;
  return true;
}

int qxBinaryDxfCodeWidth(const std::uint8_t* firstBytes, std::size_t count)
{
  const std::size_t at = kQxBinaryDxfSentinelLength;
  return count >= at + 2 && firstBytes[at] == 0 && firstBytes[at + 1] == 0 ? 2 : 1;
}

void qxWriteBinaryDxfSentinel(QxStreamBuf* stream)
{
  stream->putBytes(kQxBinaryDxfSentinel, kQxBinaryDxfSentinelLength);
}

struct QxDbBinaryDxfFilerImpl::Value {
  QxDxfValueType type = kDxfUnknown;
  std::int64_t integer = 0;
  double real[3] = {0.0, 0.0, 0.0};
  std::string text;
  QxBinaryData bytes;
  QxDbHandle handle;
};

QxDbBinaryDxfFilerImpl::QxDbBinaryDxfFilerImpl() : value_(new Value) {}

QxDbBinaryDxfFilerImpl::~QxDbBinaryDxfFilerImpl()
{
  delete value_;
}

void QxDbBinaryDxfFilerImpl::setCodeWidth(int bytes)
{
  if (bytes != 1 && bytes != 2)
    throw QxError(eInvalidInput);
  codeWidth_ = bytes;
}

void QxDbBinaryDxfFilerImpl::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  stream()->seek(offset, static_cast<QxFilerSeekType>(origin));
}

int QxDbBinaryDxfFilerImpl::precision() const
{
  return -1;
}

void QxDbBinaryDxfFilerImpl::setPrecision(int) {}

// ---------------------------------------------------------------- reading

int QxDbBinaryDxfFilerImpl::readCode()
{
  QxStreamBuf* s = stream();
  if (codeWidth_ == 2)
    return readLittleEndian<std::int16_t>(s);
  const std::uint8_t first = s->getByte();
  if (first == kWideCodeMark)
    return readLittleEndian<std::int16_t>(s);
  return first;
}

void QxDbBinaryDxfFilerImpl::readZeroTerminated(std::string& text)
{
  QxStreamBuf* s = stream();
  text.clear();
  for (std::uint8_t c = s->getByte(); c != 0; c = s->getByte()) {
    if (text.size() >= kQxDxfValueLimit)
      throw QxError(eBadDxfFile);
    text.push_back(static_cast<char>(c));
  }
}

int QxDbBinaryDxfFilerImpl::nextItem()
{
  QxStreamBuf* s = stream();
  groupStart_ = s->tell();
  code_ = static_cast<std::int16_t>(readCode());
  Value& v = *value_;
  // The extended-data layer name travels as a string.
  v.type = qxDxfCodeType(code_ == 1003 ? 1001 : code_);
  if (v.type == kDxfPoint && isR12()) {
    // R12 files hold every coordinate as a group of its own.
    v.real[0] = readLittleEndian<double>(s);
    return code_;
  }
  switch (v.type) {
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle:
    readZeroTerminated(v.text);
    break;
  case kDxfBool:
    v.integer = s->getByte() != 0;
    break;
  case kDxfInt8:
    v.integer = static_cast<std::int8_t>(readLittleEndian<std::int16_t>(s));
    break;
  case kDxfInt16:
    v.integer = readLittleEndian<std::int16_t>(s);
    break;
  case kDxfInt32:
    v.integer = readLittleEndian<std::int32_t>(s);
    break;
  case kDxfInt64:
    v.integer = readLittleEndian<std::int64_t>(s);
    break;
  case kDxfReal:
    v.real[0] = readLittleEndian<double>(s);
    break;
  case kDxfAngle:
    v.real[0] = toRadians(readLittleEndian<double>(s));
    break;
  case kDxfPoint: {
    v.real[0] = readLittleEndian<double>(s);
    readCode();
    v.real[1] = readLittleEndian<double>(s);
    // z only when its group follows; otherwise that group stays unread.
    const std::uint64_t zGroup = s->tell();
    if (readCode() == code_ + 20) {
      v.real[2] = readLittleEndian<double>(s);
    } else {
      s->seek(static_cast<std::int64_t>(zGroup), SeekFromStart);
      v.real[2] = 0.0;
    }
    break;
  }
  case kDxfBinaryChunk: {
    const std::uint8_t length = s->getByte();
    v.bytes.resize(length);
    if (length)
      s->getBytes(v.bytes.data(), length);
    break;
  }
  case kDxfObjectId:
  case kDxfSoftPointerId:
  case kDxfHardPointerId:
  case kDxfSoftOwnershipId:
  case kDxfHardOwnershipId:
    readZeroTerminated(v.text);
    v.handle = QxDbHandle::fromHexString(v.text.c_str());
    break;
  case kDxfUnknown:
    break;
  }
  return code_;
}

void QxDbBinaryDxfFilerImpl::pushBackItem()
{
  stream()->seek(static_cast<std::int64_t>(groupStart_), SeekFromStart);
}

bool QxDbBinaryDxfFilerImpl::atSubclassDataEnd()
{
  const int code = nextItem();
  pushBackItem();
  return code == 0 || code == 100 || code == 101 || code == 1001;
}

bool QxDbBinaryDxfFilerImpl::atEndOfObject()
{
  const int code = nextItem();
  pushBackItem();
  return code == 0;
}

bool QxDbBinaryDxfFilerImpl::atExtendedData()
{
  const int code = nextItem();
  pushBackItem();
  return code == 1001;
}

bool QxDbBinaryDxfFilerImpl::atSubclassData(const QxString& className)
{
  if (nextItem() == 100 && readString().compare(className) == 0)
    return true;
  pushBackItem();
  return false;
}

bool QxDbBinaryDxfFilerImpl::atEmbeddedObjectStart()
{
  if (nextItem() == 101 && readString().compare(u"Embedded Object") == 0)
    return true;
  pushBackItem();
  return false;
}

QxString QxDbBinaryDxfFilerImpl::readString()
{
  const Value& v = *value_;
  switch (v.type) {
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle:
    break;
  default:
    throw QxError(eInvalidResBuf);
  }
  std::u16string text;
  if (dwgVersion() >= kFirstUtf8Version)
    QxCodePageMap::utf8ToUtf16(v.text.data(), v.text.size(), text);
  else
    text = qxCodePageToUtf16(databaseCodePage(), v.text.data(), v.text.size());
  return QxString(text.data(), static_cast<int>(text.size()));
}

std::int64_t QxDbBinaryDxfFilerImpl::integerValue() const
{
  switch (value_->type) {
  case kDxfBool:
  case kDxfInt8:
  case kDxfInt16:
  case kDxfInt32:
  case kDxfInt64:
    return value_->integer;
  default:
    throw QxError(eInvalidResBuf);
  }
}

double QxDbBinaryDxfFilerImpl::realValue() const
{
  switch (value_->type) {
  case kDxfReal:
  case kDxfAngle:
  case kDxfPoint:
    return value_->real[0];
  default:
    throw QxError(eInvalidResBuf);
  }
}

bool QxDbBinaryDxfFilerImpl::readBool()
{
  return integerValue() != 0;
}

std::int8_t QxDbBinaryDxfFilerImpl::readInt8()
{
  return static_cast<std::int8_t>(integerValue());
}

std::int16_t QxDbBinaryDxfFilerImpl::readInt16()
{
  return static_cast<std::int16_t>(integerValue());
}

std::int32_t QxDbBinaryDxfFilerImpl::readInt32()
{
  return static_cast<std::int32_t>(integerValue());
}

std::int64_t QxDbBinaryDxfFilerImpl::readInt64()
{
  return integerValue();
}

std::uint8_t QxDbBinaryDxfFilerImpl::readUInt8()
{
  return static_cast<std::uint8_t>(integerValue());
}

std::uint16_t QxDbBinaryDxfFilerImpl::readUInt16()
{
  return static_cast<std::uint16_t>(integerValue());
}

std::uint32_t QxDbBinaryDxfFilerImpl::readUInt32()
{
  return static_cast<std::uint32_t>(integerValue());
}

std::uint64_t QxDbBinaryDxfFilerImpl::readUInt64()
{
  return static_cast<std::uint64_t>(integerValue());
}

QxDbHandle QxDbBinaryDxfFilerImpl::readHandle()
{
  const Value& v = *value_;
  if (v.type == kDxfHandle)
    return std::memchr(v.text.data(), '\0', v.text.size()) ? QxDbHandle()
                                                             : QxDbHandle::fromHexString(v.text.c_str());
  if (v.type >= kDxfObjectId && v.type <= kDxfHardOwnershipId)
    return v.handle;
  throw QxError(eInvalidResBuf);
}

double QxDbBinaryDxfFilerImpl::readAngle()
{
  return realValue();
}

double QxDbBinaryDxfFilerImpl::readDouble()
{
  return realValue();
}

double QxDbBinaryDxfFilerImpl::followingDouble()
{
  nextItem();
  return realValue();
}

QxGePoint2d QxDbBinaryDxfFilerImpl::readPoint2d()
{
  const double x = realValue();
  if (!isR12()) {
    if (value_->type != kDxfPoint)
      throw QxError(eInvalidResBuf);
    return {x, value_->real[1]};
  }
  return {x, followingDouble()};
}

QxGePoint3d QxDbBinaryDxfFilerImpl::readPoint3d()
{
  const int c = code_;
  QxGePoint3d p{realValue(), 0.0, 0.0};
  if (!isR12()) {
    if (value_->type != kDxfPoint)
      throw QxError(eInvalidResBuf);
    return {p.x, value_->real[1], value_->real[2]};
  }
  if (nextItem() == c + 10) {
    p.y = realValue();
    if (nextItem() == c + 20)
      p.z = realValue();
    else
      pushBackItem();
  } else {
    pushBackItem();
  }
  return p;
}

QxGeVector2d QxDbBinaryDxfFilerImpl::readVector2d()
{
  const QxGePoint2d p = readPoint2d();
  return {p.x, p.y};
}

QxGeVector3d QxDbBinaryDxfFilerImpl::readVector3d()
{
  const double x = realValue();
  if (!isR12()) {
    if (value_->type != kDxfPoint)
      throw QxError(eInvalidResBuf);
    return {x, value_->real[1], value_->real[2]};
  }
  const double y = followingDouble();
  return {x, y, followingDouble()};
}

QxGeScale3d QxDbBinaryDxfFilerImpl::readScale3d()
{
  const QxGeVector3d v = readVector3d();
  return {v.x, v.y, v.z};
}

void QxDbBinaryDxfFilerImpl::readBinaryChunk(QxBinaryData& bytes)
{
  if (value_->type != kDxfBinaryChunk)
    throw QxError(eInvalidResBuf);
  bytes = value_->bytes;
}

// ---------------------------------------------------------------- writing

void QxDbBinaryDxfFilerImpl::putRaw(const void* bytes, std::uint32_t count)
{
  stream()->putBytes(bytes, count);
}

void QxDbBinaryDxfFilerImpl::putCode(int code)
{
  std::uint8_t bytes[3];
  const auto wide = static_cast<std::int16_t>(code);
  if (dwgVersion() >= kFirstWideCodeVersion) {
    toLittleEndian(wide, bytes);
    putRaw(bytes, 2);
  } else if (code >= 0 && code < kWideCodeMark) {
    // Only codes that fit a byte below the mark go as one byte: any other
    // would read back as another code.
    bytes[0] = static_cast<std::uint8_t>(code);
    putRaw(bytes, 1);
  } else {
    bytes[0] = kWideCodeMark;
    toLittleEndian(wide, bytes + 1);
    putRaw(bytes, 3);
  }
}

void QxDbBinaryDxfFilerImpl::putDoubleGroup(int code, double value)
{
  std::uint8_t bytes[8];
  toLittleEndian(value, bytes);
  putCode(code);
  putRaw(bytes, 8);
}

void QxDbBinaryDxfFilerImpl::writeString(int code, const QxString& value)
{
  putCode(code);
  if (dwgVersion() >= kFirstUtf8Version) {
    std::string bytes;
    if (value.length())
      QxCodePageMap::utf16ToUtf8(value.c_str(), static_cast<std::size_t>(value.length()), bytes);
    putRaw(bytes.c_str(), static_cast<std::uint32_t>(bytes.size() + 1));
  } else {
    const char* text = value.ansiText();
    putRaw(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
  }
}

void QxDbBinaryDxfFilerImpl::writeName(int code, const QxString& value)
{
  writeString(code, value);
}

void QxDbBinaryDxfFilerImpl::writeBool(int code, bool value)
{
  const std::uint8_t byte = value ? 1 : 0;
  putCode(code);
  putRaw(&byte, 1);
}

void QxDbBinaryDxfFilerImpl::writeInt8(int code, std::int8_t value)
{
  writeInt16(code, value);
}

void QxDbBinaryDxfFilerImpl::writeUInt8(int code, std::uint8_t value)
{
  writeInt16(code, static_cast<std::int16_t>(value));
}

void QxDbBinaryDxfFilerImpl::writeInt16(int code, std::int16_t value)
{
  std::uint8_t bytes[2];
  toLittleEndian(value, bytes);
  putCode(code);
  putRaw(bytes, 2);
}

void QxDbBinaryDxfFilerImpl::writeUInt16(int code, std::uint16_t value)
{
  writeInt16(code, static_cast<std::int16_t>(value));
}

void QxDbBinaryDxfFilerImpl::writeInt32(int code, std::int32_t value)
{
  std::uint8_t bytes[4];
  toLittleEndian(value, bytes);
  putCode(code);
  putRaw(bytes, 4);
}

void QxDbBinaryDxfFilerImpl::writeUInt32(int code, std::uint32_t value)
{
  writeInt32(code, static_cast<std::int32_t>(value));
}

void QxDbBinaryDxfFilerImpl::writeInt64(int code, std::int64_t value)
{
  std::uint8_t bytes[8];
  toLittleEndian(value, bytes);
  putCode(code);
  putRaw(bytes, 8);
}

void QxDbBinaryDxfFilerImpl::writeUInt64(int code, std::uint64_t value)
{
  writeInt64(code, static_cast<std::int64_t>(value));
}

void QxDbBinaryDxfFilerImpl::writeHandle(int code, const QxDbHandle& handle)
{
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle.value()));
  putCode(code);
  putRaw(text, static_cast<std::uint32_t>(n + 1));
}

void QxDbBinaryDxfFilerImpl::writeAngle(int code, double radians, int)
{
  putDoubleGroup(code, toDegrees(radians));
}

void QxDbBinaryDxfFilerImpl::writeDouble(int code, double value, int)
{
  putDoubleGroup(code, qxDxfCodeType(code) == kDxfAngle ? toDegrees(value) : value);
}

void QxDbBinaryDxfFilerImpl::writePoint2d(int code, const QxGePoint2d& value, int)
{
  putDoubleGroup(code, value.x);
  putDoubleGroup(code + 10, value.y);
}

void QxDbBinaryDxfFilerImpl::writePoint3d(int code, const QxGePoint3d& value, int)
{
  putDoubleGroup(code, value.x);
  putDoubleGroup(code + 10, value.y);
  putDoubleGroup(code + 20, value.z);
}

void QxDbBinaryDxfFilerImpl::writeVector2d(int code, const QxGeVector2d& value, int precision)
{
  writePoint2d(code, QxGePoint2d{value.x, value.y}, precision);
}

void QxDbBinaryDxfFilerImpl::writeVector3d(int code, const QxGeVector3d& value, int precision)
{
  writePoint3d(code, QxGePoint3d{value.x, value.y, value.z}, precision);
}

void QxDbBinaryDxfFilerImpl::writeScale3d(int code, const QxGeScale3d& value, int precision)
{
  writePoint3d(code, QxGePoint3d{value.sx, value.sy, value.sz}, precision);
}

void QxDbBinaryDxfFilerImpl::writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t n = count - done < kChunkBytesPerGroup ? count - done : kChunkBytesPerGroup;
    const auto length = static_cast<std::uint8_t>(n);
    putCode(code);
    putRaw(&length, 1);
    putRaw(bytes + done, n);
    done += n;
  }
}
