// The database's store of large object data that newer files keep in a
// section of their own, outside the object records: for each kind of data
// (an index; the layout thumbnail is 0) the entries of the owning objects'
// handles, each saying where the data lives.
#pragma once

#include "dwg/core/QxDbHandle.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QxDbDatabase;
class QxStreamBuf;

namespace QxDs {

class Schema;

// One entry of the store's search data: per schema, sorted ids and groups
// of {key, ids} pairs. Kept as read so that a save writes it back.
struct SearchEntry {
  std::int32_t schema = 0;
  std::vector<std::int64_t> ids;
  struct Pair {
    std::int64_t key = 0;
    std::vector<std::int64_t> ids;
  };
  std::vector<std::vector<Pair>> groups;
};

// Where one object's data lives.
class DataLocator {
public:
  virtual ~DataLocator();
  // A stream over the data, positioned at its start; null when it cannot
  // be had.
  virtual QxSmartPtr<QxStreamBuf> data() = 0;
};

// Data held in memory by a stream of its own.
class DataInMemory : public DataLocator {
public:
  explicit DataInMemory(QxSmartPtr<QxStreamBuf> stream);
  ~DataInMemory() override;
  QxSmartPtr<QxStreamBuf> data() override;

private:
  QxSmartPtr<QxStreamBuf> stream_;
};

class DataStorage {
public:
  DataStorage();
  ~DataStorage();
  DataStorage(const DataStorage&) = delete;
  DataStorage& operator=(const DataStorage&) = delete;

  // Adds an in-memory entry for `handle`; entries already there stay.
  void putInMemory(std::uint32_t index, const QxDbHandle& handle, QxSmartPtr<QxStreamBuf> stream);
  // Adds an entry of another kind (a file loader's locator).
  void put(std::uint32_t index, const QxDbHandle& handle, std::shared_ptr<DataLocator> locator);
  // The data of `handle`: an in-memory entry is handed over and leaves the
  // storage; otherwise the first entry's data (the entry stays). Null
  // without an entry. The stream is positioned at its start.
  QxSmartPtr<QxStreamBuf> take(std::uint32_t index, const QxDbHandle& handle);
  // Whether the index holds an entry for `handle`.
  bool has(std::uint32_t index, const QxDbHandle& handle) const;
  // Every handle of the index in handle order with its first entry's
  // locator (the data stays in the storage).
  std::vector<std::pair<QxDbHandle, std::shared_ptr<DataLocator>>> entries(std::uint32_t index) const;
  // Drops every entry, schema and the search data.
  void clear();

  // The schemas in the order they were added, and by schema index (one
  // per index: a later schema of an index replaces the earlier one there).
  void addSchema(QxSmartPtr<Schema> schema);
  const std::vector<QxSmartPtr<Schema>>& schemas() const { return schemas_; }
  Schema* schemaAt(std::int32_t index) const;
  void clearSchemas();

  std::vector<SearchEntry>& searchData() { return search_; }

private:
  using Entries = std::multimap<std::uint64_t, std::shared_ptr<DataLocator>>;
  std::vector<Entries> indexes_;
  std::vector<QxSmartPtr<Schema>> schemas_;
  std::map<std::int32_t, QxSmartPtr<Schema>> schemaMap_;
  std::vector<SearchEntry> search_;
  mutable std::mutex lock_;
};

// The index of layout thumbnails.
inline constexpr std::uint32_t kLayoutThumbnailIndex = 0;

} // namespace QxDs

// The data storage of a database, made on first use.
QxDs::DataStorage* qxDbDataStorage(QxDbDatabase* database);
