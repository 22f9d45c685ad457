#include "dwg/core/QxDsDataStorage.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsSchema.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"

namespace {

// Kinds of data a storage keeps; an index from a file beyond it is refused.
constexpr std::uint32_t kMaxIndexes = 64;

} // namespace

namespace QxDs {

DataLocator::~DataLocator() = default;

DataInMemory::DataInMemory(QxSmartPtr<QxStreamBuf> stream) : stream_(std::move(stream)) {}

DataInMemory::~DataInMemory() = default;

QxSmartPtr<QxStreamBuf> DataInMemory::data() { return stream_; }

DataStorage::DataStorage() = default;

DataStorage::~DataStorage() = default;

void DataStorage::putInMemory(std::uint32_t index, const QxDbHandle& handle, QxSmartPtr<QxStreamBuf> stream)
{
  put(index, handle, std::make_shared<DataInMemory>(std::move(stream)));
}

void DataStorage::put(std::uint32_t index, const QxDbHandle& handle, std::shared_ptr<DataLocator> locator)
{
  if (index >= kMaxIndexes)
    throw QxError(eInvalidIndex);
  std::lock_guard<std::mutex> guard(lock_);
  if (indexes_.size() <= index)
    indexes_.resize(index + 1);
  indexes_[index].emplace(handle.value(), std::move(locator));
}

QxSmartPtr<QxStreamBuf> DataStorage::take(std::uint32_t index, const QxDbHandle& handle)
{
  std::shared_ptr<DataLocator> found;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (index >= indexes_.size())
      return QxSmartPtr<QxStreamBuf>();
    Entries& entries = indexes_[index];
    const auto range = entries.equal_range(handle.value());
    if (range.first == range.second)
      return QxSmartPtr<QxStreamBuf>();
    found = range.first->second;
    for (auto it = range.first; it != range.second; ++it) {
      if (dynamic_cast<DataInMemory*>(it->second.get())) {
        found = it->second;
        entries.erase(it);
        break;
      }
    }
  }
  QxSmartPtr<QxStreamBuf> stream = found->data();
  if (stream)
    stream->rewind();
  return stream;
}

bool DataStorage::has(std::uint32_t index, const QxDbHandle& handle) const
{
  std::lock_guard<std::mutex> guard(lock_);
  return index < indexes_.size() && indexes_[index].count(handle.value()) != 0;
}

std::vector<std::pair<QxDbHandle, std::shared_ptr<DataLocator>>> DataStorage::entries(std::uint32_t index) const
{
  std::vector<std::pair<QxDbHandle, std::shared_ptr<DataLocator>>> found;
  std::lock_guard<std::mutex> guard(lock_);
  if (index >= indexes_.size())
    return found;
  for (auto it = indexes_[index].begin(); it != indexes_[index].end();
       it = indexes_[index].upper_bound(it->first))
    found.emplace_back(QxDbHandle(it->first), it->second);
  return found;
}

void DataStorage::clear()
{
  {
    std::lock_guard<std::mutex> guard(lock_);
    indexes_.clear();
  }
  clearSchemas();
  search_.clear();
}

void DataStorage::addSchema(QxSmartPtr<Schema> schema)
{
  if (!schema)
    throw QxError(eNullObjectPointer);
  schemas_.push_back(schema);
  schemaMap_[schema->index] = std::move(schema);
}

Schema* DataStorage::schemaAt(std::int32_t index) const
{
  const auto found = schemaMap_.find(index);
  return found == schemaMap_.end() ? nullptr : found->second.get();
}

void DataStorage::clearSchemas()
{
  schemaMap_.clear();
  schemas_.clear();
}

} // namespace QxDs

QxDs::DataStorage* qxDbDataStorage(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  QxDbDatabaseImpl* impl = database->dbImpl();
  if (!impl->dataStorage)
    impl->dataStorage = std::make_unique<QxDs::DataStorage>();
  return impl->dataStorage.get();
}
