#include "dwg/core/QxXDataBuffer.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataIterator.h"
#include "dwg/core/QxXDataLookup.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <cstring>

namespace {

constexpr std::uint8_t kFiller = 0xCD;
constexpr std::uint32_t kIdKeySize = 8;

} // namespace

bool QxXDataBuffer::entryAt(std::uint32_t offset, Entry& entry) const
{
  const std::uint32_t length = bytes.length();
  const std::uint8_t* data = bytes.data();
  std::uint32_t keySize = kIdKeySize;
  if (!keyedById) {
    if (offset > length || length - offset < 2)
      return false;
    keySize = 2u + qxDwgLoadU16(data + offset);
  }
  if (offset > length || length - offset < keySize + 2)
    return false;
  const std::uint32_t dataLength = qxDwgLoadU16(data + offset + keySize);
  if (length - offset - keySize - 2 < dataLength)
    return false;
  entry.offset = offset;
  entry.keySize = keySize;
  entry.dataOffset = offset + keySize + 2;
  entry.dataLength = dataLength;
  return true;
}

QxDbObjectId QxXDataBuffer::applicationId(const Entry& entry) const
{
  if (!keyedById)
    return QxDbObjectId();
  std::uintptr_t value = 0;
  std::memcpy(&value, bytes.data() + entry.offset, sizeof value);
  return QxDbObjectId(reinterpret_cast<QxDbStub*>(value));
}

QxString QxXDataBuffer::applicationName(const Entry& entry) const
{
  if (keyedById)
    return qxXDataRegAppName(applicationId(entry));
  const int count = static_cast<int>(entry.keySize) - 2;
  if (count <= 0)
    return QxString();
  return QxString(reinterpret_cast<const char*>(bytes.data() + entry.offset + 2), count, CP_SYSTEM);
}

bool QxXDataBuffer::findEntry(const QxString& name, Entry& entry) const
{
  Entry at;
  for (std::uint32_t offset = 0; entryAt(offset, at); offset = at.nextOffset()) {
    if (applicationName(at).compareNoCase(name) == 0) {
      entry = at;
      return true;
    }
  }
  return false;
}

std::uint8_t* QxXDataBuffer::resizeEntry(std::uint32_t offset, std::uint32_t newSize)
{
  const std::uint32_t length = bytes.length();
  if (offset > length)
    throw QxError(eInvalidIndex);
  Entry old;
  const std::uint32_t oldSize = entryAt(offset, old) ? old.size() : length - offset;
  if (newSize > oldSize) {
    const std::uint32_t grow = newSize - oldSize;
    bytes.resizeFill(length + grow, kFiller);
    std::uint8_t* data = bytes.data();
    std::memmove(data + offset + newSize, data + offset + oldSize, length - offset - oldSize);
    std::memset(data + offset + oldSize, kFiller, grow);
  } else if (newSize < oldSize) {
    std::uint8_t* data = bytes.data();
    std::memmove(data + offset + newSize, data + offset + oldSize, length - offset - oldSize);
    bytes.resize(length - (oldSize - newSize));
  }
  if (offset >= bytes.length())
    return nullptr;
  return bytes.data() + offset;
}

void QxXDataBuffer::storeEntry(std::uint32_t offset, QxDbObjectId appId, const QxString& name,
                               const std::uint8_t* items, std::uint32_t length, QxDbDatabase* database)
{
  if (length > 0xFFFF)
    throw QxError(eXdataSizeExceeded);
  if (bytes.isEmpty())
    keyedById = database != nullptr;
  if (length == 0) {
    if (offset < bytes.length())
      resizeEntry(offset, 0);
    return;
  }
  std::uint8_t* entry = nullptr;
  if (keyedById) {
    const QxDbObjectId id = appId.isNull() && database ? qxDbRegAppRecordId(name, database) : appId;
    if (id.isNull())
      throw QxError(eRegappIdNotFound);
    entry = resizeEntry(offset, length + kIdKeySize + 2);
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(id.stub());
    std::memset(entry, 0, kIdKeySize);
    std::memcpy(entry, &value, sizeof value);
    entry += kIdKeySize;
  } else {
    const QxAnsiString text(name, CP_SYSTEM);
    const std::uint32_t count = static_cast<std::uint32_t>(text.length());
    if (count == 0)
      throw QxError(eRegappIdNotFound);
    if (count > 0xFFFF)
      throw QxError(eStringTooLong);
    entry = resizeEntry(offset, length + count + 4);
    qxDwgStoreU16(entry, count);
    std::memcpy(entry + 2, text.c_str(), count);
    entry += 2 + count;
  }
  qxDwgStoreU16(entry, length);
  std::memcpy(entry + 2, items, length);
}

void QxXDataBuffer::convertFormat(bool narrow, QxDbDatabase* database)
{
  if (narrow == narrowStrings)
    return;
  QxXDataBuffer converted;
  converted.narrowStrings = narrow;
  Entry entry;
  for (std::uint32_t offset = 0; entryAt(offset, entry); offset = entry.nextOffset()) {
    // Layers travel as handles: a name would need the layer table, and a
    // layer the table does not know would be lost.
    QxSmartPtr<QxXDataIterator> from = qxNewXDataIteratorForEntry(*this, entry, true);
    QxBinaryData items;
    QxSmartPtr<QxXDataIterator> to = qxNewXDataIteratorForBytes(&items, narrow, true);
    while (!from->atEnd()) {
      if (qxDxfCodeType(from->restype()) == kDxfUnknown)
        break;
      QxSmartPtr<QxResBuf> item = from->getCurResbuf(database);
      to->setFromResbuf(item.get(), database);
    }
    const QxDbObjectId appId = applicationId(entry);
    const QxString name = applicationName(entry);
    converted.storeEntry(converted.bytes.length(), appId, name, items.data(), items.length(), database);
  }
  *this = converted;
}

void QxXDataBuffer::clear()
{
  bytes.clear();
  keyedById = false;
}

QxSmartPtr<QxXDataIterator> qxNewXDataIteratorForEntry(QxXDataBuffer& buffer, const QxXDataBuffer::Entry& entry,
                                                       bool layersAsHandles)
{
  QxSmartPtr<QxXDataIterator> iterator =
      qxNewXDataIteratorForBytes(&buffer.bytes, buffer.narrowStrings, layersAsHandles);
  iterator->setPosition(entry.dataOffset);
  iterator->setEnd(entry.dataOffset + entry.dataLength);
  return iterator;
}
