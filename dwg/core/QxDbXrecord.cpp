#include "dwg/core/QxDbXrecord.h"

#include "dwg/core/QxDwgStream.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <cstring>

// The record of an xrecord. The items follow one another in `data` with
// no gaps and no terminator: a 16-bit little-endian group code, then the
// value in the width its value type gives. Texts are a 16-bit count of
// UTF-16 code units and the units; binary chunks a length byte and the
// bytes; ids the 8-byte handle.
class QxDbXrecordImpl : public QxDbObjectImpl {
public:
  // Bits 0-6 merge style, bit 7 references translated.
  std::uint8_t flags = 0x81;
  std::vector<std::uint8_t> data;
};

namespace {

constexpr std::uint8_t kTranslateBit = 0x80;
constexpr std::uint32_t kMaxTextUnits = 0xFFFF;
constexpr std::uint32_t kMaxChunkBytes = 0xFF;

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

// Bytes of the value of the item at `position` (after its group code),
// as far as the stream holds them for texts and chunks.
std::uint32_t valueSize(const std::vector<std::uint8_t>& data, std::uint32_t position, int code)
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
  case kDxfHandle:
    if (left < 2)
      return std::uint32_t(left);
    return 2 + 2 * std::uint32_t(readLE(&data[value], 2));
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
    return left < 1 ? 0 : 1 + std::uint32_t(data[value]);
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

// The buffer of the item at `position`; null for a code without value
// type. Values cut short by the end of the stream fail with 28, texts
// keep the code units that fit.
QxResBufPtr readItem(const std::vector<std::uint8_t>& data, std::uint32_t position)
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
    const std::uint8_t* p = need(2);
    std::size_t units = std::size_t(readLE(p, 2));
    units = std::min(units, (left - 2) / 2);
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i)
      text[i] = char16_t(readLE(p + 2 + 2 * i, 2));
    rb->setString(QxString(text.c_str(), int(units)));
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

// Appends one buffer; eOk, or 67 for a code outside 1..4999 that was
// still stored.
QxResult appendItem(std::vector<std::uint8_t>& data, const QxResBuf& rb)
{
  const int code = rb.restype();
  const QxDxfValueType type = qxDxfCodeType(code);
  if (type == kDxfUnknown || (isIdType(type) && code > 4999))
    throw QxError(eInvalidIndex);
  std::vector<std::uint8_t> item;
  writeLE(item, std::uint16_t(code), 2);
  if (isTextType(type)) {
    const QxString text = rb.getString();
    const std::uint32_t units = std::uint32_t(text.length());
    if (units > kMaxTextUnits)
      throw QxError(eStringTooLong);
    writeLE(item, units, 2);
    for (std::uint32_t i = 0; i < units; ++i)
      writeLE(item, text.charAt(int(i)), 2);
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

QxResult appendChain(std::vector<std::uint8_t>& data, const QxResBuf* chain)
{
  QxResult result = eOk;
  for (const QxResBuf* rb = chain; rb; rb = rb->next()) {
    if (rb->restype() == QxResBuf::kRtNone)
      continue;
    const QxResult one = appendItem(data, *rb);
    if (one != eOk)
      result = one;
  }
  return result;
}

} // namespace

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
  const std::uint64_t step = 2 + std::uint64_t(valueSize(*data_, position_, code));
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
  return readItem(*data_, position_);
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
  return appendChain(xrecImpl()->data, chain);
}

QxResult QxDbXrecord::appendRbChain(const QxResBuf* chain, QxDbDatabase*)
{
  requireOpenForWrite();
  return appendChain(xrecImpl()->data, chain);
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
  flags = std::uint8_t((flags & kTranslateBit) | (std::uint8_t(style) & 0x7F));
}

bool QxDbXrecord::translatesReferences() const
{
  requireOpenForRead();
  return (xrecImpl()->flags & kTranslateBit) != 0;
}

void QxDbXrecord::setTranslatesReferences(bool translate)
{
  requireOpenForWrite();
  std::uint8_t& flags = xrecImpl()->flags;
  flags = std::uint8_t(translate ? flags | kTranslateBit : flags & ~kTranslateBit);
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
