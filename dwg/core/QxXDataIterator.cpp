#include "dwg/core/QxXDataIterator.h"

#include "dwg/core/QxDwgStream.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataLookup.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>
#include <string>

QX_DEFINE_RX_MEMBERS(QxXDataIterator, QxRxObject)

namespace {

constexpr std::uint8_t kFiller = 0xCD;
constexpr int kFirstCode = 1000;
constexpr int kLastCode = 1255;

double loadDouble(const std::uint8_t* p)
{
  return qxDwgSanitizedDouble(qxDwgLoadLittle(p, 8));
}

void storeDouble(std::uint8_t* p, double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  qxDwgStoreLittle(p, bits, 8);
}

// The code page the running system reports, 0 without system services.
QxCodePageId systemCodePageId()
{
  if (QxRxSystemServices* services = qxSystemServices())
    return services->systemCodePage();
  return CP_UNDEFINED;
}

// A stored code-page byte as a code page the converters know.
QxCodePageId storedCodePage(std::uint8_t byte)
{
  if (byte < kQxCodePageRowCount || byte == CP_SYSTEM)
    return static_cast<QxCodePageId>(byte);
  return CP_UNDEFINED;
}

QxDbDatabase* requireDatabase(QxRxObject* database)
{
  if (!database)
    return nullptr;
  auto* db = dynamic_cast<QxDbDatabase*>(database);
  if (!db)
    throw QxError(eNotThatKindOfClass);
  return db;
}

} // namespace

// ---- codecs ----------------------------------------------------------------

QxXDataIteratorImpl::~QxXDataIteratorImpl() = default;

std::uint32_t QxXDataIteratorImpl::groupCodeSize() const { return 1; }

std::uint32_t QxXDataIteratorImpl::blockLength() const { return block ? block->length() : 0; }

int QxXDataIteratorImpl::restype() const
{
  if (position >= blockLength())
    throw QxError(eInvalidIndex);
  return block->getAt(position) + kFirstCode;
}

void QxXDataIteratorImpl::requireStorableCode(int code)
{
  // Codes above 1255 would wrap round in the code byte and come back as
  // another code.
  if (code < kFirstCode || code > kLastCode)
    throw QxError(eInvalidGroupCode);
}

void QxXDataIteratorImpl::setRestype(int code)
{
  requireStorableCode(code);
  if (position >= blockLength())
    throw QxError(eInvalidIndex);
  block->at(position) = static_cast<std::uint8_t>(code - kFirstCode);
  cachedType = 0;
}

int QxXDataIteratorImpl::valueType()
{
  if (cachedType == 0)
    cachedType = static_cast<std::uint32_t>(qxDxfCodeType(restype()));
  return static_cast<int>(cachedType);
}

const std::uint8_t* QxXDataIteratorImpl::dataBytes(std::uint32_t need, int noItemCode) const
{
  const std::uint32_t length = blockLength();
  if (position >= length)
    throw QxError(static_cast<QxResult>(noItemCode));
  const std::uint32_t available = length - position - 1;
  if (need > available)
    throw QxError(eInvalidGroupCode);
  return static_cast<const QxBinaryData*>(block)->data() + position + 1;
}

std::uint32_t QxXDataIteratorImpl::stringDataSize()
{
  return qxDwgLoadU16(dataBytes(2, eInvalidGroupCode)) + 3u;
}

std::uint32_t QxXDataIteratorImpl::dataSize()
{
  if (cachedSize != 0)
    return cachedSize;
  const int type = valueType();
  std::uint32_t size = 0;
  switch (type) {
  case kDxfUnknown:
    throw QxError(eInvalidGroupCode);
  case kDxfName:
  case kDxfString:
    size = restype() == 1002 ? 1 : stringDataSize();
    break;
  case kDxfBool:
  case kDxfInt8:
    size = 1;
    break;
  case kDxfInt16:
    size = 2;
    break;
  case kDxfInt32:
    size = 4;
    break;
  case kDxfPoint:
    size = 24;
    break;
  case kDxfBinaryChunk:
    size = dataBytes(1, eInvalidGroupCode)[0] + 1u;
    break;
  default:
    size = type <= kDxfInt64 ? 8 : 0;
    break;
  }
  cachedSize = size;
  return size;
}

std::uint8_t* QxXDataIteratorImpl::reserve(std::uint32_t size)
{
  if (!block)
    throw QxError(eInvalidIndex);
  const std::uint32_t length = block->length();
  if (position > length)
    throw QxError(eInvalidIndex);
  if (position == length) {
    block->resizeFill(length + 1 + size, kFiller);
  } else {
    const std::uint32_t current = dataSize();
    const std::uint32_t dataStart = position + 1;
    if (current > length - dataStart)
      throw QxError(eInvalidGroupCode);
    const std::uint32_t tail = dataStart + current;
    if (size > current) {
      const std::uint32_t grow = size - current;
      block->resizeFill(length + grow, kFiller);
      std::uint8_t* bytes = block->data();
      std::memmove(bytes + tail + grow, bytes + tail, length - tail);
      std::memset(bytes + tail, kFiller, grow);
      if (end != 0xFFFFFFFFu && position < end)
        end += grow;
    } else if (size < current) {
      const std::uint32_t shrink = current - size;
      std::uint8_t* bytes = block->data();
      std::memmove(bytes + tail - shrink, bytes + tail, length - tail);
      block->resize(length - shrink);
      if (end != 0xFFFFFFFFu && position < end)
        end -= shrink;
    }
  }
  cachedSize = size;
  return block->data() + position + 1;
}

QxString QxXDataIteratorImpl::getString()
{
  if (restype() == 1002)
    return QxString(dataBytes(1, eInvalidIndex)[0] ? u"}" : u"{");
  const std::uint8_t* data = dataBytes(3, eInvalidIndex);
  const std::uint16_t count = qxDwgLoadU16(data);
  data = dataBytes(3u + count, eInvalidIndex);
  if (count == 0)
    return QxString();
  const QxAnsiString text(reinterpret_cast<const char*>(data + 3), count, storedCodePage(data[2]));
  return QxString(text);
}

void QxXDataIteratorImpl::setString(int code, const QxString& value)
{
  if (code == 1002) {
    requireStorableCode(code);
    std::uint8_t* data = reserve(1);
    setRestype(code);
    data[0] = value.length() > 0 && value[0] == u'}' ? 1 : 0;
    return;
  }
  const QxCodePageId codePage = systemCodePageId();
  const QxAnsiString text(value, codePage == CP_UNDEFINED ? CP_SYSTEM : codePage);
  const int count = text.length();
  if (count > 0xFFFF)
    throw QxError(eStringTooLong);
  requireStorableCode(code);
  std::uint8_t* data = reserve(static_cast<std::uint32_t>(count) + 3);
  setRestype(code);
  qxDwgStoreU16(data, static_cast<std::uint16_t>(count));
  data[2] = static_cast<std::uint8_t>(codePage);
  if (count)
    std::memcpy(data + 3, text.c_str(), static_cast<std::size_t>(count));
}

std::uint64_t QxXDataIteratorImpl::getHandle()
{
  const std::uint8_t* data = dataBytes(8, eInvalidIndex);
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i)
    value = (value << 8) | data[i];
  return value;
}

void QxXDataIteratorImpl::setHandle(int code, std::uint64_t handle)
{
  requireStorableCode(code);
  std::uint8_t* data = reserve(8);
  setRestype(code);
  for (int i = 7; i >= 0; --i) {
    data[i] = static_cast<std::uint8_t>(handle);
    handle >>= 8;
  }
}

std::uint32_t QxXDataR21IteratorImpl::stringDataSize()
{
  return 2u * qxDwgLoadU16(dataBytes(2, eInvalidGroupCode)) + 2u;
}

QxString QxXDataR21IteratorImpl::getString()
{
  if (restype() == 1002)
    return QxXDataIteratorImpl::getString();
  const std::uint8_t* data = dataBytes(2, eInvalidIndex);
  const std::uint16_t count = qxDwgLoadU16(data);
  data = dataBytes(2u + 2u * count, eInvalidIndex);
  std::u16string units(count, u'\0');
  for (std::uint32_t i = 0; i < count; ++i)
    units[i] = static_cast<char16_t>(qxDwgLoadU16(data + 2 + 2 * i));
  return QxString(units.data(), static_cast<int>(count));
}

void QxXDataR21IteratorImpl::setString(int code, const QxString& value)
{
  if (code == 1002) {
    QxXDataIteratorImpl::setString(code, value);
    return;
  }
  const int count = value.length();
  if (count > 0xFFFF)
    throw QxError(eStringTooLong);
  requireStorableCode(code);
  std::uint8_t* data = reserve(2u * static_cast<std::uint32_t>(count) + 2u);
  setRestype(code);
  qxDwgStoreU16(data, static_cast<std::uint16_t>(count));
  const char16_t* units = value.c_str();
  for (int i = 0; i < count; ++i)
    qxDwgStoreU16(data + 2 + 2 * i, units[i]);
}

std::unique_ptr<QxXDataIteratorImpl> qxNewXDataCodec(bool narrowStrings, QxBinaryData* block)
{
  std::unique_ptr<QxXDataIteratorImpl> codec;
  if (narrowStrings)
    codec = std::make_unique<QxXDataIteratorImpl>();
  else
    codec = std::make_unique<QxXDataR21IteratorImpl>();
  codec->block = block;
  return codec;
}

// ---- the iterator ----------------------------------------------------------

QxXDataIterator::QxXDataIterator(std::unique_ptr<QxXDataIteratorImpl> codec) : codec_(std::move(codec)) {}

QxXDataIterator::~QxXDataIterator() = default;

QxSmartPtr<QxXDataIterator> qxNewXDataIteratorForBytes(QxBinaryData* bytes, bool narrowStrings, bool layersAsHandles)
{
  auto codec = qxNewXDataCodec(narrowStrings, bytes);
  codec->handleMode = layersAsHandles;
  return QxRxObjectImpl<QxXDataIterator>::createObject(std::move(codec));
}

bool QxXDataIterator::atEnd() const
{
  const QxXDataIteratorImpl& c = *codec_;
  return !c.block || c.position >= c.blockLength() || c.position >= c.end;
}

void QxXDataIterator::next()
{
  const std::uint32_t step = codec_->dataSize() + codec_->groupCodeSize();
  codec_->position += step;
  codec_->clearCache();
}

void QxXDataIterator::restart() { setPosition(0); }

void QxXDataIterator::setPosition(std::uint32_t position)
{
  codec_->position = position;
  codec_->clearCache();
}

std::uint32_t QxXDataIterator::position() const { return codec_->position; }

void QxXDataIterator::setEnd(std::uint32_t end) { codec_->end = end; }

std::uint32_t QxXDataIterator::end() const { return codec_->end; }

void QxXDataIterator::removeRange(std::uint32_t start, std::uint32_t end)
{
  QxBinaryData* block = codec_->block;
  const std::uint32_t length = codec_->blockLength();
  if (!block || start > end || end > length)
    throw QxError(eInvalidIndex);
  if (end > start) {
    std::uint8_t* bytes = block->data();
    std::memmove(bytes + start, bytes + end, length - end);
    block->resize(length - (end - start));
    if (codec_->end != 0xFFFFFFFFu && start < codec_->end)
      codec_->end -= std::min(codec_->end, end) - start;
  }
  setPosition(start);
}

int QxXDataIterator::restype() const { return codec_->restype(); }

void QxXDataIterator::setRestype(int code) { codec_->setRestype(code); }

std::uint32_t QxXDataIterator::dataSize() { return codec_->dataSize(); }

// ---- typed reads -----------------------------------------------------------

bool QxXDataIterator::getBool() { return getInt8() != 0; }

std::uint8_t QxXDataIterator::getInt8()
{
  codec_->cachedSize = 1;
  return codec_->dataBytes(1, eInvalidGroupCode)[0];
}

std::int16_t QxXDataIterator::getInt16()
{
  codec_->cachedSize = 2;
  return static_cast<std::int16_t>(qxDwgLoadU16(codec_->dataBytes(2, eInvalidGroupCode)));
}

std::int32_t QxXDataIterator::getInt32()
{
  codec_->cachedSize = 4;
  return static_cast<std::int32_t>(qxDwgLoadLittle(codec_->dataBytes(4, eInvalidGroupCode), 4));
}

std::int64_t QxXDataIterator::getInt64()
{
  codec_->cachedSize = 8;
  return static_cast<std::int64_t>(qxDwgLoadLittle(codec_->dataBytes(8, eInvalidGroupCode), 8));
}

double QxXDataIterator::getDouble()
{
  codec_->cachedSize = 8;
  return loadDouble(codec_->dataBytes(8, eInvalidGroupCode));
}

QxGePoint3d QxXDataIterator::getPoint3d()
{
  codec_->cachedSize = 24;
  const std::uint8_t* data = codec_->dataBytes(24, eInvalidGroupCode);
  return QxGePoint3d{loadDouble(data), loadDouble(data + 8), loadDouble(data + 16)};
}

void QxXDataIterator::getBinaryChunk(QxBinaryData& bytes)
{
  const std::uint8_t count = codec_->dataBytes(1, eInvalidGroupCode)[0];
  const std::uint8_t* data = codec_->dataBytes(1u + count, eInvalidGroupCode);
  codec_->cachedSize = 1u + count;
  bytes.resize(count);
  if (count)
    std::memcpy(bytes.data(), data + 1, count);
}

QxString QxXDataIterator::getString()
{
  QxString value = codec_->getString();
  codec_->dataSize();
  return value;
}

std::uint64_t QxXDataIterator::getHandle()
{
  const std::uint64_t value = codec_->getHandle();
  // The codec knows the item's size (layer indices of older files are
  // shorter than handles).
  codec_->dataSize();
  return value;
}

// ---- typed writes ----------------------------------------------------------

void QxXDataIterator::setInt8(int code, std::uint8_t value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(1);
  codec_->setRestype(code);
  data[0] = value;
}

void QxXDataIterator::setInt16(int code, std::int16_t value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(2);
  codec_->setRestype(code);
  qxDwgStoreU16(data, static_cast<std::uint16_t>(value));
}

void QxXDataIterator::setInt32(int code, std::int32_t value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(4);
  codec_->setRestype(code);
  qxDwgStoreLittle(data, static_cast<std::uint32_t>(value), 4);
}

void QxXDataIterator::setInt64(int code, std::int64_t value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(8);
  codec_->setRestype(code);
  qxDwgStoreLittle(data, static_cast<std::uint64_t>(value), 8);
}

void QxXDataIterator::setDouble(int code, double value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(8);
  codec_->setRestype(code);
  storeDouble(data, value);
}

void QxXDataIterator::setPoint3d(int code, const QxGePoint3d& value)
{
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(24);
  codec_->setRestype(code);
  storeDouble(data, value.x);
  storeDouble(data + 8, value.y);
  storeDouble(data + 16, value.z);
}

void QxXDataIterator::setBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  // The length byte holds no more.
  if (count > 0xFF)
    throw QxError(eBinaryDataSizeExceeded);
  codec_->requireStorableCode(code);
  std::uint8_t* data = codec_->reserve(count + 1);
  codec_->setRestype(code);
  data[0] = static_cast<std::uint8_t>(count);
  if (count)
    std::memcpy(data + 1, bytes, count);
}

void QxXDataIterator::setString(int code, const QxString& value) { codec_->setString(code, value); }

void QxXDataIterator::setHandle(int code, std::uint64_t handle) { codec_->setHandle(code, handle); }

// ---- result buffers --------------------------------------------------------

QxSmartPtr<QxResBuf> QxXDataIterator::getCurResbuf(QxRxObject* database)
{
  const int code = restype();
  QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
  const int type = qxDxfCodeType(code);
  if (type == kDxfUnknown || type > kDxfInt64) {
    setPosition(codec_->blockLength());
    return buffer;
  }
  switch (type) {
  case kDxfName:
  case kDxfString:
    buffer->setString(getString());
    break;
  case kDxfBool:
    buffer->setBool(getBool());
    break;
  case kDxfInt8:
    buffer->setInt8(static_cast<std::int8_t>(getInt8()));
    break;
  case kDxfInt16:
    buffer->setInt16(getInt16());
    break;
  case kDxfInt32:
    buffer->setInt32(getInt32());
    break;
  case kDxfInt64:
    buffer->setInt64(getInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    buffer->setDouble(getDouble());
    break;
  case kDxfPoint:
    buffer->setPoint3d(getPoint3d());
    break;
  case kDxfBinaryChunk: {
    QxBinaryData bytes;
    getBinaryChunk(bytes);
    buffer->setBinaryChunk(bytes);
    break;
  }
  case kDxfLayerName:
    if (codec_->handleMode) {
      buffer->setHandle(QxDbHandle(getHandle()));
    } else {
      QxDbDatabase* db = requireDatabase(database);
      const std::uint64_t handle = getHandle();
      QxString name;
      if (db)
        qxXDataLayerName(db, handle, name);
      buffer->setString(name);
    }
    break;
  default:
    buffer->setHandle(QxDbHandle(getHandle()));
    break;
  }
  next();
  return buffer;
}

void QxXDataIterator::setFromResbuf(const QxResBuf* buffer, QxRxObject* database)
{
  if (!buffer)
    throw QxError(eNullPtr);
  const int code = buffer->restype();
  const int type = qxDxfCodeType(code);
  if (type == kDxfUnknown || type > kDxfInt64)
    return;
  switch (type) {
  case kDxfName:
  case kDxfString:
    setString(code, buffer->getString());
    break;
  case kDxfBool:
  case kDxfInt8:
    setInt8(code, static_cast<std::uint8_t>(buffer->getInt8()));
    break;
  case kDxfInt16:
    setInt16(code, buffer->getInt16());
    break;
  case kDxfInt32:
    setInt32(code, buffer->getInt32());
    break;
  case kDxfInt64:
    setInt64(code, buffer->getInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    setDouble(code, buffer->getDouble());
    break;
  case kDxfPoint:
    setPoint3d(code, buffer->getPoint3d());
    break;
  case kDxfBinaryChunk: {
    const QxBinaryData& bytes = buffer->getBinaryChunk();
    setBinaryChunk(code, bytes.data(), bytes.length());
    break;
  }
  case kDxfLayerName:
    if (codec_->handleMode) {
      setHandle(code, buffer->getHandle());
    } else {
      QxDbDatabase* db = requireDatabase(database);
      setHandle(code, db ? qxXDataLayerHandle(db, buffer->getString()) : 0);
    }
    break;
  default:
    setHandle(code, buffer->getHandle());
    break;
  }
  next();
}

// ---- DXF -------------------------------------------------------------------

bool QxXDataIterator::readItemFromDxf(QxDbDxfFiler* filer)
{
  const int code = filer->nextItem();
  if (code < kFirstCode) {
    filer->pushBackItem();
    return false;
  }
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
    setString(code, filer->readString());
    break;
  case kDxfBool:
    setInt8(code, filer->readBool() ? 1 : 0);
    break;
  case kDxfInt8:
    setInt8(code, filer->readUInt8());
    break;
  case kDxfInt16:
    setInt16(code, filer->readInt16());
    break;
  case kDxfInt32:
    setInt32(code, filer->readInt32());
    break;
  case kDxfInt64:
    setInt64(code, filer->readInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    setDouble(code, filer->readDouble());
    break;
  case kDxfPoint:
    setPoint3d(code, filer->readPoint3d());
    break;
  case kDxfBinaryChunk: {
    QxBinaryData bytes;
    filer->readBinaryChunk(bytes);
    setBinaryChunk(code, bytes.data(), bytes.length());
    break;
  }
  case kDxfLayerName: {
    const QxString name = filer->readString();
    QxDbDatabase* db = filer->database();
    setHandle(code, db ? qxXDataLayerHandle(db, name) : 0);
    break;
  }
  case kDxfHandle:
    setHandle(code, filer->readHandle());
    break;
  default:
    return false;
  }
  next();
  return true;
}

bool QxXDataIterator::writeItemToDxf(QxDbDxfFiler* filer)
{
  const int code = restype();
  const int type = qxDxfCodeType(code);
  switch (type) {
  case kDxfName:
  case kDxfString:
    filer->writeString(code, getString());
    break;
  case kDxfBool:
    filer->writeBool(code, getBool());
    break;
  case kDxfInt8:
    filer->writeUInt8(code, getInt8());
    break;
  case kDxfInt16:
    filer->writeInt16(code, getInt16());
    break;
  case kDxfInt32:
    filer->writeInt32(code, getInt32());
    break;
  case kDxfInt64:
    filer->writeInt64(code, getInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    filer->writeDouble(code, getDouble());
    break;
  case kDxfPoint:
    filer->writePoint3d(code, getPoint3d());
    break;
  case kDxfBinaryChunk: {
    QxBinaryData bytes;
    getBinaryChunk(bytes);
    filer->writeBinaryChunk(code, bytes.data(), bytes.length());
    break;
  }
  case kDxfLayerName: {
    const std::uint64_t handle = getHandle();
    QxString name;
    QxDbDatabase* db = filer->database();
    if (db && qxXDataLayerName(db, handle, name))
      filer->writeString(code, name);
    break;
  }
  case kDxfHandle:
    filer->writeHandle(code, QxDbHandle(getHandle()));
    break;
  default:
    return false;
  }
  next();
  return true;
}
