// The data storage of newer DWG files: a small segmented store inside the
// section "AcDb:AcDsPrototype_1b" that keeps large per-object data (the
// solid-model data of 3D solids, object thumbnails) outside the object
// records, keyed by the owning object's handle. The controller reads the
// store's records into the database's data storage.
#pragma once

#include "dwg/core/QxDsDataStorage.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class QxDbDatabase;
class QxStreamBuf;

namespace QxDs {

class FileSegment;

// Inline record data left in the file: `size` bytes at `offset`.
class DataInFileAsRecord : public DataLocator {
public:
  DataInFileAsRecord(QxSmartPtr<QxStreamBuf> stream, std::uint64_t offset, std::uint32_t size);
  ~DataInFileAsRecord() override;
  QxSmartPtr<QxStreamBuf> data() override;

private:
  QxSmartPtr<QxStreamBuf> stream_;
  std::uint64_t offset_;
  std::uint32_t size_;
};

// Blob data left in the file: the pieces, each the offset of its "blob01"
// segment and the piece's size, in order.
class DataInFileAsBlob : public DataLocator {
public:
  using Piece = std::pair<std::uint64_t, std::uint32_t>;
  DataInFileAsBlob(QxSmartPtr<QxStreamBuf> stream, std::vector<Piece> pieces);
  ~DataInFileAsBlob() override;
  QxSmartPtr<QxStreamBuf> data() override;

private:
  QxSmartPtr<QxStreamBuf> stream_;
  std::vector<Piece> pieces_;
};

// The storage slot of a schema's records: 1 for solid-model data, 0 for
// thumbnails, -1 for schemas whose records are not kept.
int slotOfSchema(const QxString& name);

class FileController : public QxRxObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();

  static QxSmartPtr<FileController> createObject();
  ~FileController() override;

  void setDatabase(QxDbDatabase* database) { database_ = database; }
  // The stream, positioned at the store's start (a reference is held: the
  // records left in the file are read from it later).
  void setStream(QxStreamBuf* stream);

  // Reads the store into the database's data storage: its schemas, its
  // records and its search data. Records of unknown schemas are skipped;
  // positions and sizes outside the store fail with eInvalidIndex, a short
  // stream with the stream's error.
  void read();
  // Writes the database's data storage as a new store at the stream's
  // position: solid-model records, then thumbnails, each inline or in
  // blob pieces, the schemas (the default ones when the storage has none)
  // and the search data. The store is built in memory first.
  void write();

  // What the read found: the header values, and the schema names by
  // schema number.
  const std::int32_t* headerValues() const { return header_; }
  const std::map<std::int32_t, QxString>& schemaNames() const { return schemaNames_; }

protected:
  FileController();

private:
  std::uint64_t segmentStart(std::int32_t number) const;
  FileSegment readSegmentHeader(std::uint64_t start);
  void readSegmentIndex();
  void readSchemaIndex();
  void readSearchData();
  // Writing: the next segment number with its index entry.
  std::int32_t addSegment(std::uint64_t offset, std::int32_t size);
  void setSegment(std::int32_t number, std::uint64_t offset, std::int32_t size);
  struct DataIndexEntry {
    std::int32_t segment;
    std::int32_t position;
    std::int32_t schema;
  };
  void writeSlot(QxStreamBuf* out, std::uint32_t slot, std::vector<DataIndexEntry>& dataIndex);
  std::vector<std::pair<std::int32_t, std::int32_t>> writeBlob(QxStreamBuf* out, const std::vector<std::uint8_t>& bytes);
  void readDataIndexAndRecords();
  void readDataSegment(std::int32_t number, const std::vector<std::pair<std::int32_t, std::int32_t>>& entries);

  QxDbDatabase* database_ = nullptr;
  QxSmartPtr<QxStreamBuf> stream_;
  std::uint64_t start_ = 0;
  std::int32_t header_[14] = {};
  // {offset from the store's start, size} per segment number.
  std::vector<std::pair<std::int64_t, std::int32_t>> segments_;
  std::map<std::int32_t, QxString> schemaNames_;
};

} // namespace QxDs
