#include "dwg/io/QxDwgR12XDataIterator.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kApplicationCode = 1001;
constexpr int kControlCode = 1002;
constexpr int kLayerCode = 1003;
constexpr int kHandleCode = 1005;
constexpr std::uint32_t kLongestText = 255;

} // namespace

QxDwgR12XDataIteratorImpl::QxDwgR12XDataIteratorImpl(QxDwgR12TableList* layers, QxDwgR12TableList* applications,
                                                     QxDbDatabase* database)
    : layers_(layers), applications_(applications), database_(database)
{
}

std::uint32_t QxDwgR12XDataIteratorImpl::dataSize()
{
  if (cachedSize != 0)
    return cachedSize;
  const int code = restype();
  const int type = valueType();
  std::uint32_t size = 0;
  if (type == kDxfName || type == kDxfString) {
    if (code == kApplicationCode)
      size = 2;
    else if (code == kControlCode)
      size = 1;
    else
      size = dataBytes(1, eInvalidGroupCode)[0] + 1u;
  } else if (code == kLayerCode) {
    size = 2;
  } else if (code == kHandleCode) {
    size = 8;
  } else {
    return QxXDataIteratorImpl::dataSize();
  }
  cachedSize = size;
  return size;
}

QxString QxDwgR12XDataIteratorImpl::getString()
{
  if (blockLength() == 0)
    throw QxError(eInvalidIndex);
  const int code = restype();
  if (code == kApplicationCode) {
    const std::uint16_t index = qxDwgLoadU16(dataBytes(2, eInvalidIndex));
    if (!applications_ || index >= applications_->ids.size() || index >= applications_->used.size() ||
        index >= applications_->names.size())
      throw QxError(eInvalidIndex);
    applications_->used[index] = 1;
    return applications_->names[index];
  }
  if (code == kControlCode)
    return QxString(dataBytes(1, eInvalidIndex)[0] ? u"}" : u"{");
  const std::uint8_t count = dataBytes(1, eInvalidIndex)[0];
  const std::uint8_t* data = dataBytes(1u + count, eInvalidIndex);
  return qxDwgR12DecodeText(reinterpret_cast<const char*>(data + 1), count, qxDwgR12CodePage(database_));
}

void QxDwgR12XDataIteratorImpl::setString(int code, const QxString& value)
{
  requireStorableCode(code);
  if (code == kApplicationCode) {
    std::uint8_t* data = reserve(2);
    setRestype(code);
    std::uint32_t index = 0;
    if (applications_ && !value.isEmpty()) {
      const auto& names = applications_->names;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].length() == value.length() &&
            std::equal(value.c_str(), value.c_str() + value.length(), names[i].c_str())) {
          index = i <= 0xffff ? static_cast<std::uint32_t>(i) : 0;
          break;
        }
      }
    }
    data[0] = static_cast<std::uint8_t>(index);
    data[1] = static_cast<std::uint8_t>(index >> 8);
    return;
  }
  if (code == kControlCode) {
    std::uint8_t* data = reserve(1);
    setRestype(code);
    data[0] = value.length() > 0 && value.c_str()[0] == u'}' ? 1 : 0;
    return;
  }
  const std::string narrow = qxDwgR12EncodeText(value, qxDwgR12CodePage(database_));
  const std::uint32_t length = std::min<std::uint32_t>(static_cast<std::uint32_t>(narrow.size()), kLongestText);
  std::uint8_t* data = reserve(length + 1);
  setRestype(code);
  data[0] = static_cast<std::uint8_t>(length);
  if (length)
    std::memcpy(data + 1, narrow.data(), length);
}

std::uint64_t QxDwgR12XDataIteratorImpl::getHandle()
{
  if (restype() != kLayerCode)
    return QxXDataIteratorImpl::getHandle();
  if (blockLength() == 0)
    throw QxError(eInvalidIndex);
  const std::uint16_t index = qxDwgLoadU16(dataBytes(2, eInvalidIndex));
  if (!layers_ || index >= layers_->ids.size())
    return 0;
  if (index < layers_->used.size())
    layers_->used[index] = 1;
  return layers_->ids[index].handle();
}

void QxDwgR12XDataIteratorImpl::setHandle(int code, std::uint64_t handle)
{
  if (code != kLayerCode) {
    QxXDataIteratorImpl::setHandle(code, handle);
    return;
  }
  std::uint8_t* data = reserve(2);
  setRestype(code);
  std::uint32_t index = 0;
  if (handle != 0 && database_ && layers_) {
    const QxDbObjectId id = database_->getObjectId(QxDbHandle(handle));
    const auto found = std::find(layers_->ids.begin(), layers_->ids.end(), id);
    if (!id.isNull() && found != layers_->ids.end() && found - layers_->ids.begin() <= 0xffff)
      index = static_cast<std::uint32_t>(found - layers_->ids.begin());
  }
  data[0] = static_cast<std::uint8_t>(index);
  data[1] = static_cast<std::uint8_t>(index >> 8);
}

QxSmartPtr<QxXDataIterator> qxNewDwgR12XDataIterator(QxBinaryData* block, QxDwgR12TableList* layers,
                                                     QxDwgR12TableList* applications, QxDbDatabase* database)
{
  auto codec = std::make_unique<QxDwgR12XDataIteratorImpl>(layers, applications, database);
  codec->block = block;
  codec->position = 0;
  codec->end = block ? static_cast<std::uint32_t>(block->length()) : 0;
  return QxRxObjectImpl<QxXDataIterator>::createObject(std::move(codec));
}

void qxDwgR12ReadXData(QxDwgR12FileLoader& loader, QxDbEntity* entity)
{
  const std::vector<std::uint8_t>& bytes = loader.entityHeader().xdata;
  if (bytes.empty())
    return;
  QxDbDatabase* db = loader.database();
  QxBinaryData block;
  block.resize(static_cast<std::int32_t>(bytes.size()));
  std::memcpy(block.data(), bytes.data(), bytes.size());
  QxDwgR12TableList& applications = loader.tableList(QxDwgR12::kAPPID);
  QxSmartPtr<QxXDataIterator> it =
      qxNewDwgR12XDataIterator(&block, &loader.tableList(QxDwgR12::kLAYER), &applications, db);
  QxSmartPtr<QxResBuf> head;
  QxResBuf* tail = nullptr;
  auto append = [&](QxSmartPtr<QxResBuf> buffer) {
    if (tail)
      tail->setNext(buffer.get());
    else
      head = buffer;
    tail = buffer.get();
  };
  while (!it->atEnd() && it->restype() == kApplicationCode) {
    // The application's table index follows its code byte; a block that
    // ends on the code byte has none.
    if (it->position() + 3 > block.length())
      throw QxError(eInvalidGroupCode);
    const QxDbObjectId appId = loader.recordIdByIndex(QxDwgR12::kAPPID, qxDwgLoadU16(block.data() + it->position() + 1));
    const QxString name = it->getString();
    if (appId.isNull() && name.isEmpty())
      throw QxError(eRegappIdNotFound);
    QxSmartPtr<QxResBuf> app = QxResBuf::newRb(kApplicationCode);
    app->setString(name);
    append(app);
    it->next();
    while (!it->atEnd() && it->restype() != kApplicationCode)
      append(it->getCurResbuf(db));
  }
  if (head)
    entity->setXData(head.get());
}
