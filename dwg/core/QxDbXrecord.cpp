#include "dwg/core/QxDbXrecord.h"

#include "dwg/core/QxDbXrecordImpl.h"
#include "dwg/core/QxDwgStream.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kMaxTextUnits = 0xFFFF;
constexpr std::uint32_t kMaxChunkBytes = 0xFF;
// A narrow text of value type 2 in a stream of more than this many bytes
// may have lost the high bits of its length.
constexpr std::size_t kLongStreamBytes = 0xFFFF;
constexpr std::uint32_t kLengthWrap = 0x10000;

QxRxClass* g_xrecordClass = nullptr;

QxRxObjectPtr newXrecord() { return QxRxObjectPtr(QxDbXrecord::createObject()); }

bool isIdType(QxDxfValueType type)
{
  return type >= kDxfObjectId && type <= kDxfHardOwnershipId;
}

bool isTextType(QxDxfValueType type)
{
  return type == kDxfName || type == kDxfString || type == kDxfLayerName || type == kDxfHandle;
}

std::uint64_t readLE(const std::uint8_t* at, int bytes)
{
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | at[i];
  return value;
}

void writeLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out.push_back(std::uint8_t(value >> (8 * i)));
}

double readDouble(const std::uint8_t* at)
{
  return qxDwgSanitizedDouble(readLE(at, 8));
}

void writeDouble(std::vector<std::uint8_t>& out, double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  writeLE(out, bits, 8);
}

// The code page narrow texts are written in.
QxCodePageId writingCodePage()
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? services->systemCodePage() : CP_UNDEFINED;
}

bool hasValueTypeAt(const std::vector<std::uint8_t>& data, std::size_t position)
{
  return position + 2 <= data.size() && qxDxfCodeType(int(readLE(&data[position], 2))) != kDxfUnknown;
}

// Bytes of the value of the item at `position` (after its group code),
// as far as the stream holds them for texts and chunks.
std::uint64_t valueSize(const std::vector<std::uint8_t>& data, std::uint32_t position, int code, bool narrow)
{
  const QxDxfValueType type = qxDxfCodeType(code);
  const std::uint32_t value = position + 2;
  const std::size_t left = data.size() > value ? data.size() - value : 0;
  switch (type) {
  case kDxfUnknown:
    throw QxError(eInvalidGroupCode);
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle: {
    if (left < 2)
      return left;
    const std::uint64_t stored = readLE(&data[value], 2);
    if (!narrow)
      return 2 + 2 * stored;
    std::uint64_t size = 3 + stored;
    // A text whose length did not fit 16 bits: the item runs on in steps
    // of 64K until a group code with a value type follows.
    if (type == kDxfString && data.size() > kLongStreamBytes) {
      while (value + size < data.size() && !hasValueTypeAt(data, value + size))
        size += kLengthWrap;
    }
    return size;
  }
  case kDxfBool:
  case kDxfInt8:
    return 1;
  case kDxfInt16:
    return 2;
  case kDxfInt32:
    return 4;
  case kDxfPoint:
    return 24;
  case kDxfBinaryChunk:
    return left < 1 ? 0 : 1 + std::uint64_t(data[value]);
  default:
    return 8;
  }
}

int groupCodeAt(const std::vector<std::uint8_t>& data, std::uint32_t position)
{
  if (std::size_t(position) + 2 > data.size())
    throw QxError(eInvalidIndex);
  return int(readLE(&data[position], 2));
}

// The text at `p` with `left` bytes of stream behind it; texts cut short
// by the end of the stream keep what fits.
QxString readText(const std::uint8_t* p, std::size_t left, bool narrow)
{
  if (narrow) {
    std::size_t bytes = std::size_t(readLE(p, 2));
    const auto codePage = left > 2 ? QxCodePageId(p[2]) : CP_UNDEFINED;
    bytes = std::min(bytes, left > 3 ? left - 3 : 0);
    if (bytes == 0)
      return QxString();
    return QxString(QxAnsiString(reinterpret_cast<const char*>(p + 3), int(bytes), codePage));
  }
  std::size_t units = std::size_t(readLE(p, 2));
  units = std::min(units, (left - 2) / 2);
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i)
    text[i] = char16_t(readLE(p + 2 + 2 * i, 2));
  return QxString(text.c_str(), int(units));
}

// The buffer of the item at `position`; null for a code without value
// type. Values cut short by the end of the stream fail with 28, texts
// keep the part that fits.
QxResBufPtr readItem(const std::vector<std::uint8_t>& data, std::uint32_t position, bool narrow)
{
  const int code = groupCodeAt(data, position);
  const QxDxfValueType type = qxDxfCodeType(code);
  if (type == kDxfUnknown)
    return QxResBufPtr();
  QxResBufPtr rb = QxResBuf::newRb(code);
  const std::uint32_t at = position + 2;
  const std::size_t left = data.size() - at;
  auto need = [&](std::size_t bytes) {
    if (left < bytes)
      throw QxError(eInvalidIndex);
    return &data[at];
  };
  if (isTextType(type)) {
    rb->setString(readText(need(2), left, narrow));
    return rb;
  }
  switch (type) {
  case kDxfBool:
    rb->setBool(*need(1) != 0);
    break;
  case kDxfInt8:
    rb->setInt8(std::int8_t(*need(1)));
    break;
  case kDxfInt16:
    rb->setInt16(std::int16_t(readLE(need(2), 2)));
    break;
  case kDxfInt32:
    rb->setInt32(std::int32_t(readLE(need(4), 4)));
    break;
  case kDxfInt64:
    rb->setInt64(std::int64_t(readLE(need(8), 8)));
    break;
  case kDxfReal:
  case kDxfAngle:
    rb->setDouble(readDouble(need(8)));
    break;
  case kDxfPoint: {
    const std::uint8_t* p = need(24);
    rb->setPoint3d(QxGePoint3d(readDouble(p), readDouble(p + 8), readDouble(p + 16)));
    break;
  }
  case kDxfBinaryChunk: {
    const std::size_t count = *need(1);
    const std::uint8_t* p = need(1 + count);
    QxBinaryData bytes;
    bytes.resize(std::uint32_t(count));
    if (count)
      std::memcpy(bytes.data(), p + 1, count);
    rb->setBinaryChunk(bytes);
    break;
  }
  default: // the id types
    if (code <= 4999)
      rb->setHandle(QxDbHandle(readLE(need(8), 8)));
    break;
  }
  return rb;
}

void appendText(std::vector<std::uint8_t>& item, const QxString& text, bool narrow)
{
  if (narrow) {
    const QxCodePageId codePage = writingCodePage();
    const QxAnsiString bytes(text, codePage);
    const auto count = std::uint32_t(bytes.length());
    if (count > kMaxTextUnits)
      throw QxError(eStringTooLong);
    writeLE(item, count, 2);
    item.push_back(std::uint8_t(codePage));
    item.insert(item.end(), bytes.c_str(), bytes.c_str() + count);
    return;
  }
  const std::uint32_t units = std::uint32_t(text.length());
  if (units > kMaxTextUnits)
    throw QxError(eStringTooLong);
  writeLE(item, units, 2);
  for (std::uint32_t i = 0; i < units; ++i)
    writeLE(item, text.charAt(int(i)), 2);
}

// Appends one buffer; eOk, or 67 for a code outside 1..4999 that was
// still stored.
QxResult appendItem(std::vector<std::uint8_t>& data, const QxResBuf& rb, bool narrow)
{
  const int code = rb.restype();
  const QxDxfValueType type = qxDxfCodeType(code);
  if (type == kDxfUnknown || (isIdType(type) && code > 4999))
    throw QxError(eInvalidIndex);
  std::vector<std::uint8_t> item;
  writeLE(item, std::uint16_t(code), 2);
  if (isTextType(type)) {
    appendText(item, rb.getString(), narrow);
  } else {
    switch (type) {
    case kDxfBool:
      item.push_back(rb.getBool() ? 1 : 0);
      break;
    case kDxfInt8:
      item.push_back(std::uint8_t(rb.getInt8()));
      break;
    case kDxfInt16:
      writeLE(item, std::uint16_t(rb.getInt16()), 2);
      break;
    case kDxfInt32:
      writeLE(item, std::uint32_t(rb.getInt32()), 4);
      break;
    case kDxfInt64:
      writeLE(item, std::uint64_t(rb.getInt64()), 8);
      break;
    case kDxfReal:
    case kDxfAngle:
      writeDouble(item, rb.getDouble());
      break;
    case kDxfPoint: {
      const QxGePoint3d& p = rb.getPoint3d();
      writeDouble(item, p.x);
      writeDouble(item, p.y);
      writeDouble(item, p.z);
      break;
    }
    case kDxfBinaryChunk: {
      const QxBinaryData& bytes = rb.getBinaryChunk();
      if (bytes.length() > kMaxChunkBytes)
        throw QxError(eInvalidInput);
      item.push_back(std::uint8_t(bytes.length()));
      item.insert(item.end(), bytes.begin(), bytes.end());
      break;
    }
    default:
      writeLE(item, rb.getHandle().value(), 8);
      break;
    }
  }
  data.insert(data.end(), item.begin(), item.end());
  return code >= 1 && code <= 4999 ? eOk : eInvalidGroupCode;
}

// Bytes one buffer takes in the stream (for reserving).
std::size_t itemSize(const QxResBuf& rb, bool narrow)
{
  const QxDxfValueType type = qxDxfCodeType(rb.restype());
  if (isTextType(type))
    return 2 + (narrow ? 3 + std::size_t(rb.getString().length()) : 2 + 2 * std::size_t(rb.getString().length()));
  switch (type) {
  case kDxfUnknown:
    return 2;
  case kDxfBool:
  case kDxfInt8:
    return 3;
  case kDxfInt16:
    return 4;
  case kDxfInt32:
    return 6;
  case kDxfPoint:
    return 26;
  case kDxfBinaryChunk:
    return 3 + std::size_t(rb.getBinaryChunk().length());
  default:
    return 10;
  }
}

// Walks the items of a stream: the position of each item and its size.
template <class Visit>
void forEachItem(const std::vector<std::uint8_t>& data, bool narrow, Visit visit)
{
  for (std::uint64_t position = 0; position < data.size();) {
    const int code = groupCodeAt(data, std::uint32_t(position));
    visit(std::uint32_t(position));
    position += 2 + valueSize(data, std::uint32_t(position), code, narrow);
  }
}

} // namespace

QxResult qxXrecordAppendChain(std::vector<std::uint8_t>& data, bool narrow, const QxResBuf* chain)
{
  std::size_t growth = 0;
  for (const QxResBuf* rb = chain; rb; rb = rb->next())
    if (rb->restype() != QxResBuf::kRtNone)
      growth += itemSize(*rb, narrow);
  data.reserve(data.size() + growth);
  QxResult result = eOk;
  for (const QxResBuf* rb = chain; rb; rb = rb->next()) {
    if (rb->restype() == QxResBuf::kRtNone)
      continue;
    const QxResult one = appendItem(data, *rb, narrow);
    if (one != eOk)
      result = one;
  }
  return result;
}

std::vector<std::uint8_t> qxXrecordConvertFlavour(const std::vector<std::uint8_t>& data, bool narrow)
{
  std::vector<std::uint8_t> converted;
  converted.reserve(data.size());
  forEachItem(data, narrow, [&](std::uint32_t position) {
    if (QxResBufPtr rb = readItem(data, position, narrow))
      appendItem(converted, *rb, !narrow);
  });
  return converted;
}

// ---- iterator ----------------------------------------------------------------

QX_DEFINE_RX_MEMBERS(QxDbXrecordIterator, QxRxObject)

QxDbXrecordIterator::~QxDbXrecordIterator() = default;

bool QxDbXrecordIterator::done() const
{
  return !data_ || position_ >= data_->size();
}

bool QxDbXrecordIterator::next()
{
  if (done())
    return false;
  const int code = groupCodeAt(*data_, position_);
  const std::uint64_t step = 2 + valueSize(*data_, position_, code, narrow_);
  position_ = std::uint32_t(std::min<std::uint64_t>(position_ + step, data_->size()));
  return !done();
}

int QxDbXrecordIterator::restype() const
{
  if (done())
    throw QxError(eInvalidIndex);
  return groupCodeAt(*data_, position_);
}

QxResBufPtr QxDbXrecordIterator::getCurResbuf() const
{
  if (done())
    throw QxError(eInvalidIndex);
  return readItem(*data_, position_, narrow_);
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbXrecord::desc() { return g_xrecordClass; }

QxRxClass* QxDbXrecord::classDescriptor() const { return g_xrecordClass; }

QxRxObject* QxDbXrecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_xrecordClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbXrecord::rxInit()
{
  if (g_xrecordClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"XRECORD");
  g_xrecordClass = qxNewRxClass(QxString(u"AcDbXrecord"), QxDbObject::desc(), newXrecord, 21, 0, 0x8000,
                                &dxfName, nullptr, nullptr, 387);
  try {
    QxDbXrecordIterator::rxInit();
  } catch (...) {
    qxRemoveClassBody(g_xrecordClass);
    throw;
  }
}

void QxDbXrecord::rxUninit()
{
  if (!g_xrecordClass)
    throw QxError(eNotInitializedYet);
  QxDbXrecordIterator::rxUninit();
  qxRemoveClassBody(g_xrecordClass);
}

QxDbXrecordPtr QxDbXrecord::createObject() { return QxDbXrecordPtr(new QxDbXrecord, kQxAttach); }

QxDbXrecord::QxDbXrecord() : QxDbObject(new QxDbXrecordImpl) {}

QxDbXrecord::~QxDbXrecord() = default;

QxDbXrecordImpl* QxDbXrecord::xrecImpl() const { return static_cast<QxDbXrecordImpl*>(impl()); }

// ---- items -------------------------------------------------------------------

QxDbXrecordIteratorPtr QxDbXrecord::newIterator() const
{
  requireOpenForRead();
  QxDbXrecordIteratorPtr iterator = QxRxObjectImpl<QxDbXrecordIterator, QxDbXrecordIterator>::createObject();
  iterator->data_ = &xrecImpl()->data;
  iterator->narrow_ = xrecImpl()->narrowText;
  return iterator;
}

QxResBufPtr QxDbXrecord::rbChain(QxDbDatabase*, QxResult* status) const
{
  if (status)
    *status = eOk;
  QxResBufPtr head;
  QxResBuf* last = nullptr;
  try {
    for (QxDbXrecordIteratorPtr it = newIterator(); !it->done(); it->next()) {
      QxResBufPtr rb = it->getCurResbuf();
      if (!rb)
        continue;
      if (last)
        last = last->setNext(rb.get());
      else
        last = (head = rb).get();
    }
  } catch (const QxError& error) {
    if (!status)
      throw;
    *status = error.code();
  }
  return head;
}

QxResult QxDbXrecord::setFromRbChain(const QxResBuf* chain, QxDbDatabase*)
{
  requireOpenForWrite();
  xrecImpl()->data.clear();
  return qxXrecordAppendChain(xrecImpl()->data, xrecImpl()->narrowText, chain);
}

QxResult QxDbXrecord::appendRbChain(const QxResBuf* chain, QxDbDatabase*)
{
  requireOpenForWrite();
  return qxXrecordAppendChain(xrecImpl()->data, xrecImpl()->narrowText, chain);
}

// ---- flags -------------------------------------------------------------------

int QxDbXrecord::mergeStyle() const
{
  requireOpenForRead();
  return xrecImpl()->flags & 0x0F;
}

void QxDbXrecord::setMergeStyle(int style)
{
  requireOpenForWrite();
  std::uint8_t& flags = xrecImpl()->flags;
  flags = std::uint8_t((flags & kQxXrecordTranslateBit) | (std::uint8_t(style) & 0x7F));
}

bool QxDbXrecord::translatesReferences() const
{
  requireOpenForRead();
  return (xrecImpl()->flags & kQxXrecordTranslateBit) != 0;
}

void QxDbXrecord::setTranslatesReferences(bool translate)
{
  requireOpenForWrite();
  std::uint8_t& flags = xrecImpl()->flags;
  flags = std::uint8_t(translate ? flags | kQxXrecordTranslateBit : flags & ~kQxXrecordTranslateBit);
}

bool QxDbXrecord::isSavableAs(int dwgVersion) const
{
  auto refused = [dwgVersion](int code) {
    if (code >= 160 && code <= 169)
      return true;
    if (dwgVersion <= 21)
      return (code >= 290 && code <= 299) || (code >= 370 && code <= 998);
    if (dwgVersion == 23)
      return code >= 420 && code <= 998;
    return false;
  };
  try {
    for (QxDbXrecordIteratorPtr it = newIterator(); !it->done(); it->next())
      if (refused(it->restype()))
        return false;
  } catch (const QxError&) {
    return false;
  }
  return true;
}
