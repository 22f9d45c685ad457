#include "dwg/io/QxProxyDxfFilers.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxProxyVersions.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

constexpr std::uint32_t kChunkLimit = 0xFFFF;

bool isStringType(QxDxfValueType type)
{
  return type == kDxfName || type == kDxfString || type == kDxfLayerName;
}

bool isIdType(QxDxfValueType type)
{
  return type == kDxfObjectId || type == kDxfSoftPointerId || type == kDxfHardPointerId ||
         type == kDxfSoftOwnershipId || type == kDxfHardOwnershipId;
}

} // namespace

// ---- the shared reading and writing ----------------------------------------

QxProxyDxfFilerBase::QxProxyDxfFilerBase() = default;
QxProxyDxfFilerBase::~QxProxyDxfFilerBase() = default;

QxDbFilerType QxProxyDxfFilerBase::filerType() const { return kQxFileFiler; }
QxDbDatabase* QxProxyDxfFilerBase::database() const { return database_; }
void QxProxyDxfFilerBase::setController(QxDbFilerController*) { throw QxError(eNotApplicable); }
QxDbFilerController* QxProxyDxfFilerBase::controller() const { return nullptr; }
void QxProxyDxfFilerBase::seek(std::int64_t, QxDbSeekOrigin) { throw QxError(eNotApplicable); }
std::uint64_t QxProxyDxfFilerBase::tell() const { throw QxError(eNotApplicable); }
int QxProxyDxfFilerBase::precision() const { throw QxError(eNotApplicable); }
void QxProxyDxfFilerBase::setPrecision(int) { throw QxError(eNotApplicable); }

bool QxProxyDxfFilerBase::atDataEnd() const { return !data_ || data_->atEndOfData(); }

int QxProxyDxfFilerBase::lookAtCode()
{
  if (state_ == kExpectCode) {
    code_ = data_->readInt16();
    state_ = kCodeLookedAt;
  } else if (state_ == kWriting) {
    throw QxError(eBadDxfSequence);
  }
  return code_;
}

bool QxProxyDxfFilerBase::atSubclassDataEnd()
{
  if (state_ == kExpectCode && atDataEnd())
    return true;
  const int code = lookAtCode();
  return code == 0 || code == 100 || code == 101 || code == 1001;
}

bool QxProxyDxfFilerBase::atEndOfObject()
{
  if (state_ == kExpectCode && atDataEnd())
    return true;
  return lookAtCode() == 0;
}

bool QxProxyDxfFilerBase::atExtendedData()
{
  if (state_ == kExpectCode && atDataEnd())
    return false;
  return lookAtCode() == 1001;
}

bool QxProxyDxfFilerBase::atSubclassData(const QxString& className)
{
  if (state_ == kExpectCode && atDataEnd())
    return false;
  if (lookAtCode() != 100)
    return false;
  const std::uint64_t at = strings_->tellBits();
  if (strings_->readString() == className) {
    state_ = kExpectCode;
    return true;
  }
  strings_->seek(static_cast<std::int64_t>(at), kQxSeekFromStart);
  return false;
}

bool QxProxyDxfFilerBase::atEmbeddedObjectStart()
{
  if (state_ == kExpectCode && atDataEnd())
    return false;
  if (lookAtCode() != 101)
    return false;
  strings_->readString();
  state_ = kExpectCode;
  return true;
}

int QxProxyDxfFilerBase::nextItem()
{
  if (state_ == kWriting)
    throw QxError(eBadDxfSequence);
  if (state_ == kCodeTaken)
    skipValue();
  if (state_ != kCodeLookedAt)
    code_ = data_->readInt16();
  state_ = kCodeTaken;
  valueAt_ = data_->tellBits();
  valueInData_ = true;
  return code_;
}

void QxProxyDxfFilerBase::pushBackItem()
{
  if (state_ == kWriting)
    throw QxError(eBadDxfSequence);
  QxDwgStream* from = valueInData_ ? data_ : strings_;
  from->seek(static_cast<std::int64_t>(valueAt_), kQxSeekFromStart);
  state_ = kCodeLookedAt;
}

void QxProxyDxfFilerBase::requireValue()
{
  if (state_ != kCodeTaken)
    throw QxError(eBadDxfSequence);
  state_ = kExpectCode;
}

void QxProxyDxfFilerBase::skipValue()
{
  const QxDxfValueType type = qxDxfCodeType(code_);
  if (isStringType(type)) {
    readString();
  } else if (type == kDxfHandle) {
    readHandle();
  } else if (type == kDxfBinaryChunk) {
    QxBinaryData bytes;
    readBinaryChunk(bytes);
  } else if (isIdType(type)) {
    readObjectId();
  } else {
    switch (type) {
    case kDxfBool:
    case kDxfInt8:
    case kDxfInt16:
      readInt16();
      break;
    case kDxfInt32:
      readInt32();
      break;
    case kDxfInt64:
      readInt64();
      break;
    case kDxfReal:
    case kDxfAngle:
      readDouble();
      break;
    case kDxfPoint:
      readPoint3d();
      break;
    default:
      state_ = kExpectCode;
      break;
    }
  }
}

QxString QxProxyDxfFilerBase::readString()
{
  // A handle group keeps its handle; it reads as its hex text.
  if (qxDxfCodeType(code_) == kDxfHandle)
    return readHandle().toHexString();
  requireValue();
  valueAt_ = strings_->tellBits();
  valueInData_ = strings_ == data_;
  return strings_->readString();
}

bool QxProxyDxfFilerBase::readBool() { return readInt16() != 0; }
std::int8_t QxProxyDxfFilerBase::readInt8() { return static_cast<std::int8_t>(readInt16()); }

std::int16_t QxProxyDxfFilerBase::readInt16()
{
  requireValue();
  return data_->readInt16();
}

std::int32_t QxProxyDxfFilerBase::readInt32()
{
  requireValue();
  return data_->readInt32();
}

std::int64_t QxProxyDxfFilerBase::readInt64()
{
  requireValue();
  return data_->readInt64();
}

std::uint8_t QxProxyDxfFilerBase::readUInt8() { return static_cast<std::uint8_t>(readInt16()); }
std::uint16_t QxProxyDxfFilerBase::readUInt16() { return static_cast<std::uint16_t>(readInt16()); }
std::uint32_t QxProxyDxfFilerBase::readUInt32() { return static_cast<std::uint32_t>(readInt32()); }
std::uint64_t QxProxyDxfFilerBase::readUInt64() { return static_cast<std::uint64_t>(readInt64()); }

QxDbHandle QxProxyDxfFilerBase::readHandle()
{
  requireValue();
  return data_->readDbHandle();
}

QxDbObjectId QxProxyDxfFilerBase::readObjectId()
{
  requireValue();
  return takeObjectId();
}

double QxProxyDxfFilerBase::readAngle() { return readDouble(); }

double QxProxyDxfFilerBase::readDouble()
{
  requireValue();
  return data_->readDouble();
}

QxGePoint2d QxProxyDxfFilerBase::readPoint2d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGePoint2d(point.x, point.y);
}

QxGePoint3d QxProxyDxfFilerBase::readPoint3d()
{
  requireValue();
  const double x = data_->readDouble();
  const double y = data_->readDouble();
  const double z = data_->readDouble();
  return QxGePoint3d(x, y, z);
}

QxGeVector2d QxProxyDxfFilerBase::readVector2d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeVector2d(point.x, point.y);
}

QxGeVector3d QxProxyDxfFilerBase::readVector3d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeVector3d(point.x, point.y, point.z);
}

QxGeScale3d QxProxyDxfFilerBase::readScale3d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeScale3d(point.x, point.y, point.z);
}

void QxProxyDxfFilerBase::readBinaryChunk(QxBinaryData& bytes)
{
  requireValue();
  const auto count = static_cast<std::uint16_t>(data_->readInt16());
  QxBinaryData read;
  read.resize(count);
  if (count)
    data_->readBytes(read.data(), count);
  bytes = read;
}

void QxProxyDxfFilerBase::writeCode(int code)
{
  if (state_ != kWriting)
    throw QxError(eBadDxfSequence);
  data_->writeInt16(static_cast<std::int16_t>(code));
}

void QxProxyDxfFilerBase::writeString(int code, const QxString& value)
{
  if (qxDxfCodeType(code) == kDxfHandle) {
    writeHandle(code, QxDbHandle::fromHexString(value));
    return;
  }
  writeCode(code);
  strings_->writeString(value);
}

void QxProxyDxfFilerBase::writeName(int code, const QxString& value) { writeString(code, value); }
void QxProxyDxfFilerBase::writeBool(int code, bool value) { writeInt16(code, value ? 1 : 0); }
void QxProxyDxfFilerBase::writeInt8(int code, std::int8_t value) { writeInt16(code, value); }
void QxProxyDxfFilerBase::writeUInt8(int code, std::uint8_t value) { writeInt16(code, value); }

void QxProxyDxfFilerBase::writeInt16(int code, std::int16_t value)
{
  writeCode(code);
  data_->writeInt16(value);
}

void QxProxyDxfFilerBase::writeUInt16(int code, std::uint16_t value)
{
  writeInt16(code, static_cast<std::int16_t>(value));
}

void QxProxyDxfFilerBase::writeInt32(int code, std::int32_t value)
{
  writeCode(code);
  data_->writeInt32(value);
}

void QxProxyDxfFilerBase::writeUInt32(int code, std::uint32_t value)
{
  writeInt32(code, static_cast<std::int32_t>(value));
}

void QxProxyDxfFilerBase::writeInt64(int code, std::int64_t value)
{
  writeCode(code);
  data_->writeInt64(value);
}

void QxProxyDxfFilerBase::writeUInt64(int code, std::uint64_t value)
{
  writeInt64(code, static_cast<std::int64_t>(value));
}

void QxProxyDxfFilerBase::writeHandle(int code, const QxDbHandle& handle)
{
  writeCode(code);
  data_->writeDbHandle(handle);
}

void QxProxyDxfFilerBase::writeObjectId(int code, const QxDbObjectId& id)
{
  writeCode(code);
  putObjectId(code, id);
}

void QxProxyDxfFilerBase::writeAngle(int code, double radians, int) { writeDouble(code, radians); }

void QxProxyDxfFilerBase::writeDouble(int code, double value, int)
{
  writeCode(code);
  data_->writeDouble(value);
}

void QxProxyDxfFilerBase::writePoint2d(int code, const QxGePoint2d& value, int)
{
  writePoint3d(code, QxGePoint3d(value.x, value.y, 0.0));
}

void QxProxyDxfFilerBase::writePoint3d(int code, const QxGePoint3d& value, int)
{
  writeCode(code);
  data_->writeDouble(value.x);
  data_->writeDouble(value.y);
  data_->writeDouble(value.z);
}

void QxProxyDxfFilerBase::writeVector2d(int code, const QxGeVector2d& value, int)
{
  writePoint3d(code, QxGePoint3d(value.x, value.y, 0.0));
}

void QxProxyDxfFilerBase::writeVector3d(int code, const QxGeVector3d& value, int)
{
  writePoint3d(code, QxGePoint3d(value.x, value.y, value.z));
}

void QxProxyDxfFilerBase::writeScale3d(int code, const QxGeScale3d& value, int)
{
  writePoint3d(code, QxGePoint3d(value.sx, value.sy, value.sz));
}

void QxProxyDxfFilerBase::writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  writeCode(code);
  if (count > kChunkLimit)
    throw QxError(eInvalidInput);
  data_->writeInt16(static_cast<std::int16_t>(count));
  if (count)
    data_->writeBytes(bytes, count);
}

// ---- QxProxy2OrigDxfFiler -------------------------------------------------

QxProxy2OrigDxfFiler::QxProxy2OrigDxfFiler() = default;
QxProxy2OrigDxfFiler::~QxProxy2OrigDxfFiler() = default;

void QxProxy2OrigDxfFiler::openForReading(QxDbDatabase* database, QxProxyStuff* stuff)
{
  database_ = database;
  stuff_ = stuff;
  nextReference_ = 0;
  const bool wide = stuff->sourceVersion >= kQxProxyFirstR21Version;
  data_ = wide ? static_cast<QxDwgStream*>(&wideData_) : &plainData_;
  data_->attachBitBuffer(&stuff->dataBits);
  separateStrings_ = stuff->stringBits.bitCount != 0;
  if (separateStrings_) {
    stringStream_.attachBitBuffer(&stuff->stringBits);
    strings_ = &stringStream_;
  } else {
    strings_ = data_;
  }
  state_ = kExpectCode;
}

void QxProxy2OrigDxfFiler::openForWriting(QxDbDatabase* database, QxProxyStuff* stuff)
{
  database_ = database;
  stuff_ = stuff;
  const bool wide = stuff->sourceVersion >= kQxProxyFirstR21Version;
  stuff->dataBits = QxBitBuffer();
  stuff->stringBits = QxBitBuffer();
  data_ = wide ? static_cast<QxDwgStream*>(&wideData_) : &plainData_;
  data_->openWriteBuffer(stuff->dataBits.bytes);
  separateStrings_ = wide;
  if (separateStrings_) {
    stringStream_.openWriteBuffer(stuff->stringBits.bytes);
    strings_ = &stringStream_;
  } else {
    strings_ = data_;
  }
  state_ = kWriting;
}

void QxProxy2OrigDxfFiler::finish()
{
  if (state_ != kWriting || !stuff_)
    return;
  data_->writeInt16(0);
  const std::uint64_t bits = data_->tellBits();
  data_->closeWriteBuffer();
  qxSetBitLength(stuff_->dataBits, bits);
  if (separateStrings_) {
    const std::uint64_t stringBits = stringStream_.tellBits();
    stringStream_.closeWriteBuffer();
    qxSetBitLength(stuff_->stringBits, stringBits);
  }
  state_ = kExpectCode;
  stuff_ = nullptr;
}

int QxProxy2OrigDxfFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = stuff_ ? stuff_->sourceMaintenance : 0;
  return stuff_ ? stuff_->sourceVersion : 0;
}

void QxProxy2OrigDxfFiler::putObjectId(int code, const QxDbObjectId& id)
{
  stuff_->references.append(QxProxyReference{id, ((code - 330) / 10) & 3});
}

QxDbObjectId QxProxy2OrigDxfFiler::takeObjectId()
{
  if (!stuff_ || nextReference_ >= stuff_->references.length())
    throw QxError(eInvalidIndex);
  return stuff_->references[nextReference_++].id;
}

// ---- QxProxy2ProxyDxfFiler ------------------------------------------------

QxProxy2ProxyDxfFiler::QxProxy2ProxyDxfFiler() = default;
QxProxy2ProxyDxfFiler::~QxProxy2ProxyDxfFiler() = default;

void QxProxy2ProxyDxfFiler::openForStream(QxDwgStream* stream)
{
  database_ = stream->database();
  data_ = stream;
  strings_ = stream;
  state_ = kWriting;
}

void QxProxy2ProxyDxfFiler::finish()
{
  if (state_ == kWriting && data_)
    data_->writeInt16(0);
}

int QxProxy2ProxyDxfFiler::dwgVersion(int* maintenance) const
{
  return data_ ? data_->dwgVersion(maintenance) : QxDbFiler::dwgVersion(maintenance);
}

void QxProxy2ProxyDxfFiler::putObjectId(int, const QxDbObjectId&) {}

QxDbObjectId QxProxy2ProxyDxfFiler::takeObjectId() { return QxDbObjectId(); }
