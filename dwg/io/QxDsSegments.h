// The segments of the data store: the 48-byte header every segment starts
// with, and the schema index ("schidx"), schema data ("schdat") and search
// ("search") segments. The file controller lays out the others.
#pragma once

#include "dwg/core/QxDsDataStorage.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QxStreamBuf;

namespace QxDs {

class Schema;

// Seeks to `position`; eInvalidIndex when it lies past the stream's end.
void seekInStore(QxStreamBuf* stream, std::uint64_t position);
// Throws eInvalidIndex unless `count` entries of `entrySize` bytes fit in
// what is left of the stream.
std::int32_t checkedStoreCount(QxStreamBuf* stream, std::int64_t count, std::int64_t entrySize);

class FileSegment {
public:
  static constexpr std::uint64_t kHeaderSize = 48;

  explicit FileSegment(const char* name = "", std::int32_t number = 0);

  std::uint64_t start = 0;
  std::string name;
  std::int32_t number = 0;
  std::int32_t isBlob = 0;
  std::int32_t size = 0;
  std::int32_t offsetA = 0;
  std::int32_t offsetB = 0;

  // Remembers the position as the segment's start and reads the header.
  void readHeader(QxStreamBuf* stream);
  // Remembers the position as the segment's start and reserves the header
  // with "U" bytes.
  void beginWrite(QxStreamBuf* stream);
  // Pads with "p" bytes to a multiple of 64 from the start, sets the size
  // (48 in a blob segment), writes the header over the reservation and
  // returns to the end. Answers the segment's whole size.
  std::int32_t writeHeader(QxStreamBuf* stream);
  // Pads with `fill` bytes to a multiple of `unit` from the start.
  void pad(QxStreamBuf* stream, std::uint32_t unit, char fill) const;
};

// The schema index: where each schema and each key record lies, and the
// schema names (name k belongs to schema entry k).
class SchIdxSegment : public FileSegment {
public:
  struct SchemaEntry {
    std::int32_t schema = 0;
    std::int32_t segment = 0;
    std::int32_t offset = 0;
  };
  struct KeyEntry {
    std::int32_t segment = 0;
    std::int32_t offset = 0;
    std::int32_t key = 0;
  };
  std::vector<SchemaEntry> entries;
  std::vector<KeyEntry> keys;
  std::vector<QxString> names;

  SchIdxSegment() : FileSegment("schidx") {}
  void read(QxStreamBuf* stream);
  void write(QxStreamBuf* stream);

  // The positions of the schema and key entries that name `segment`, in
  // table order (looked up, not scanned, per segment).
  const std::vector<std::size_t>& entriesOf(std::int32_t segment) const;
  const std::vector<std::size_t>& keysOf(std::int32_t segment) const;

private:
  void mapBySegment() const;
  mutable std::map<std::int32_t, std::vector<std::size_t>> entryMap_;
  mutable std::map<std::int32_t, std::vector<std::size_t>> keyMap_;
  mutable std::size_t mappedEntries_ = 0;
  mutable std::size_t mappedKeys_ = 0;
  mutable bool mapped_ = false;
};

// Schema definitions: a table of key records, the schemas in their binary
// form and the property names they share.
class SchDatSegment : public FileSegment {
public:
  // Two values and the key that locates the record.
  std::vector<std::array<std::int32_t, 3>> keyRecords;
  std::vector<QxSmartPtr<Schema>> schemas;
  std::vector<QxString> propertyNames;

  SchDatSegment() : FileSegment("schdat") {}
  // Reads the key records and schemas that `index` places in this segment
  // and names the schemas' properties.
  void read(QxStreamBuf* stream, const SchIdxSegment& index);
  // Writes the segment and adds its key records, schemas and schema names
  // to `index`.
  void write(QxStreamBuf* stream, SchIdxSegment& index);
};

class SearchSegment : public FileSegment {
public:
  std::vector<SearchEntry> entries;

  SearchSegment() : FileSegment("search") {}
  void read(QxStreamBuf* stream);
  void write(QxStreamBuf* stream);
};

} // namespace QxDs
