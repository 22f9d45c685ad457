#include "dwg/io/QxDsFileController.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/io/QxDsSegments.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/io/QxStreamBuf.h"

#include <algorithm>

namespace {

QxRxClass* g_fileControllerClass = nullptr;

constexpr int kHeaderValues = 14;
constexpr int kSegmentIndexOffset = 6;
constexpr int kSegmentCount = 8;
constexpr int kSchemaIndexSegment = 9;
constexpr int kDataIndexSegment = 10;
constexpr int kSearchSegment = 11;
constexpr std::int32_t kStoreSignature = 0x6472616A; // "jard"
constexpr std::int32_t kHeaderBytes = 128;
// Larger data goes to blob pieces.
constexpr std::size_t kInlineLimit = 0x40000;
// A blob segment's header is followed by total size, piece offset, piece
// number, piece count and piece size before the piece's bytes.
constexpr std::uint64_t kBlobPieceStart = QxDs::FileSegment::kHeaderSize + 8 + 8 + 4 + 4 + 8;
constexpr std::int32_t kDirectoryEntryTag = 20;
constexpr std::uint32_t kBlobReferenceTag = 0xBB106BB1u;
constexpr std::uint32_t kBlobChunk = 0xFFFB0;

QxSmartPtr<QxStreamBuf> copyOut(QxStreamBuf* from, std::uint64_t offset, std::uint32_t size, QxStreamBuf* into)
{
  QxDs::seekInStore(from, offset);
  if (size > qxBytesLeft(from))
    throw QxError(eInvalidIndex);
  std::vector<std::uint8_t> bytes(size);
  if (size)
    from->getBytes(bytes.data(), size);
  QxSmartPtr<QxStreamBuf> target(into);
  if (!target)
    target = QxSmartPtr<QxStreamBuf>(QxMemoryStream::create().get());
  if (size)
    target->putBytes(bytes.data(), size);
  return target;
}

} // namespace

namespace QxDs {

// ---- locators -------------------------------------------------------------------

DataInFileAsRecord::DataInFileAsRecord(QxSmartPtr<QxStreamBuf> stream, std::uint64_t offset, std::uint32_t size)
    : stream_(std::move(stream)), offset_(offset), size_(size)
{
}

DataInFileAsRecord::~DataInFileAsRecord() = default;

QxSmartPtr<QxStreamBuf> DataInFileAsRecord::data()
{
  QxSmartPtr<QxStreamBuf> out = copyOut(stream_.get(), offset_, size_, nullptr);
  out->rewind();
  return out;
}

DataInFileAsBlob::DataInFileAsBlob(QxSmartPtr<QxStreamBuf> stream, std::vector<Piece> pieces)
    : stream_(std::move(stream)), pieces_(std::move(pieces))
{
}

DataInFileAsBlob::~DataInFileAsBlob() = default;

QxSmartPtr<QxStreamBuf> DataInFileAsBlob::data()
{
  QxSmartPtr<QxStreamBuf> out(QxMemoryStream::create(kBlobChunk).get());
  for (const Piece& piece : pieces_)
    copyOut(stream_.get(), piece.first + kBlobPieceStart, piece.second, out.get());
  out->rewind();
  return out;
}

int slotOfSchema(const QxString& name)
{
  if (name == QxString(u"AcDb3DSolid_ASM_Data"))
    return kSolidDataSlot;
  if (name == QxString(u"AcDb_Thumbnail_Schema"))
    return kThumbnailSlot;
  return -1;
}

// ---- the controller -------------------------------------------------------------

QxRxClass* FileController::desc() { return g_fileControllerClass; }
QxRxClass* FileController::classDescriptor() const { return g_fileControllerClass; }

QxRxObject* FileController::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_fileControllerClass))
    return answer;
  return QxRxObject::queryProtocol(asked);
}

void FileController::rxInit()
{
  qxRegisterClassBody(g_fileControllerClass, "QxDs::FileController", QxRxObject::desc(),
                      [] { return QxRxObjectPtr(FileController::createObject()); });
}

void FileController::rxUninit() { qxRemoveClassBody(g_fileControllerClass); }

FileController::FileController() = default;
FileController::~FileController() = default;

QxSmartPtr<FileController> FileController::createObject() { return QxRxObjectImpl<FileController>::createObject(); }

void FileController::setStream(QxStreamBuf* stream) { stream_ = stream; }

std::uint64_t FileController::segmentStart(std::int32_t number) const
{
  // Entry 0 names no segment.
  if (number <= 0 || static_cast<std::size_t>(number) >= segments_.size() || segments_[number].first < 0)
    throw QxError(eInvalidIndex);
  return start_ + static_cast<std::uint64_t>(segments_[number].first);
}

FileSegment FileController::readSegmentHeader(std::uint64_t start)
{
  seekInStore(stream_.get(), start);
  FileSegment segment;
  segment.readHeader(stream_.get());
  return segment;
}

void FileController::read()
{
  if (!stream_ || !database_)
    throw QxError(eInvalidInput);
  QxStreamBuf* in = stream_.get();
  start_ = in->tell();
  for (std::int32_t& value : header_)
    value = qxReadInt32(in);
  segments_.clear();
  schemaNames_.clear();
  readSegmentIndex();
  readSchemaIndex();
  readDataIndexAndRecords();
  readSearchData();
}

void FileController::readSegmentIndex()
{
  QxStreamBuf* in = stream_.get();
  if (header_[kSegmentIndexOffset] < 0)
    throw QxError(eInvalidIndex);
  seekInStore(in, start_ + static_cast<std::uint64_t>(header_[kSegmentIndexOffset]) + FileSegment::kHeaderSize);
  const std::int32_t count = checkedStoreCount(in, header_[kSegmentCount], 12);
  segments_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t offset = qxReadInt64(in);
    const std::int32_t size = qxReadInt32(in);
    segments_.emplace_back(offset, size);
  }
}

void FileController::readSchemaIndex()
{
  QxStreamBuf* in = stream_.get();
  seekInStore(in, segmentStart(header_[kSchemaIndexSegment]));
  SchIdxSegment index;
  index.read(in);
  for (std::size_t k = 0; k < index.entries.size() && k < index.names.size(); ++k)
    schemaNames_[index.entries[k].schema] = index.names[k];
  // Each schema data segment the index names, once, in number order.
  std::vector<std::int32_t> segments;
  for (const SchIdxSegment::SchemaEntry& entry : index.entries)
    if (entry.segment != 0)
      segments.push_back(entry.segment);
  std::sort(segments.begin(), segments.end());
  segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
  DataStorage* storage = qxDbDataStorage(database_);
  for (std::int32_t number : segments) {
    seekInStore(in, segmentStart(number));
    SchDatSegment data;
    data.number = number;
    data.read(in, index);
    for (QxSmartPtr<Schema>& schema : data.schemas)
      storage->addSchema(schema);
  }
}

void FileController::readSearchData()
{
  // A store without search data names segment 0.
  if (header_[kSearchSegment] == 0)
    return;
  QxStreamBuf* in = stream_.get();
  seekInStore(in, segmentStart(header_[kSearchSegment]));
  SearchSegment search;
  search.read(in);
  qxDbDataStorage(database_)->searchData() = std::move(search.entries);
}

void FileController::readDataIndexAndRecords()
{
  QxStreamBuf* in = stream_.get();
  readSegmentHeader(segmentStart(header_[kDataIndexSegment]));
  const std::int32_t count = checkedStoreCount(in, qxReadInt32(in), 12);
  qxReadInt32(in);
  // {directory position, schema number} per data segment, in index order.
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> bySegment;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t number = qxReadInt32(in);
    const std::int32_t position = qxReadInt32(in);
    const std::int32_t schema = qxReadInt32(in);
    if (number != 0)
      bySegment[number].emplace_back(position, schema);
  }
  for (const auto& [number, entries] : bySegment)
    readDataSegment(number, entries);
}

void FileController::readDataSegment(std::int32_t number,
                                     const std::vector<std::pair<std::int32_t, std::int32_t>>& entries)
{
  QxStreamBuf* in = stream_.get();
  const FileSegment segment = readSegmentHeader(segmentStart(number));
  if (segment.offsetB < 0 || segment.size < 0)
    throw QxError(eInvalidIndex);
  const std::uint64_t dataStart = segment.start + 16 * static_cast<std::uint64_t>(segment.offsetB);
  struct Entry {
    bool present = false;
    std::int64_t handle = 0;
    std::int64_t offset = 0;
    std::int32_t schema = 0;
  };
  std::vector<Entry> directory(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].first < 0)
      throw QxError(eInvalidIndex);
    seekInStore(in, segment.start + FileSegment::kHeaderSize + static_cast<std::uint64_t>(entries[i].first));
    Entry& entry = directory[i];
    entry.schema = entries[i].second;
    if (qxReadInt32(in) != kDirectoryEntryTag)
      continue;
    qxReadInt32(in);
    entry.handle = qxReadInt64(in);
    entry.offset = qxReadInt32(in);
    entry.present = entry.offset >= 0;
  }
  const std::int64_t areaSize = std::int64_t{segment.size} - 16 * std::int64_t{segment.offsetB};
  DataStorage* storage = qxDbDataStorage(database_);
  const bool onDemand = database_->dbImpl()->loadsOnDemand;
  // Records and blob pieces may point at one stretch of the store many
  // times over; what they hold together never exceeds the store itself.
  std::uint64_t dataTotal = 0;
  auto charge = [&](std::uint64_t bytes) {
    dataTotal += bytes;
    if (dataTotal > stream_->length())
      throw QxError(eInvalidIndex);
  };
  for (std::size_t i = 0; i < directory.size(); ++i) {
    const Entry& entry = directory[i];
    if (!entry.present)
      continue;
    const auto name = schemaNames_.find(entry.schema);
    const int slot = name == schemaNames_.end() ? -1 : slotOfSchema(name->second);
    if (slot < 0)
      continue;
    std::int64_t size = -1;
    if (i + 1 < directory.size() && directory[i + 1].present)
      size = directory[i + 1].offset - entry.offset;
    if (size < 0)
      size = areaSize - entry.offset;
    const std::uint64_t recordStart = dataStart + static_cast<std::uint64_t>(entry.offset);
    seekInStore(in, recordStart);
    const std::uint32_t first = static_cast<std::uint32_t>(qxReadInt32(in));
    const QxDbHandle handle(static_cast<std::uint64_t>(entry.handle));
    std::shared_ptr<DataLocator> locator;
    if (first != kBlobReferenceTag && size >= std::int64_t{first} + 4) {
      if (first > qxBytesLeft(in))
        throw QxError(eInvalidIndex);
      charge(first);
      locator = std::make_shared<DataInFileAsRecord>(stream_, recordStart + 4, first);
    } else if (first == kBlobReferenceTag) {
      qxReadInt64(in); // total size
      const std::int32_t pieces = checkedStoreCount(in, qxReadInt32(in), 8);
      in->seek(5 * 4, SeekFromCurrent);
      std::vector<DataInFileAsBlob::Piece> list;
      for (std::int32_t p = 0; p < pieces; ++p) {
        const std::int32_t blobSegment = qxReadInt32(in);
        const std::int32_t pieceSize = qxReadInt32(in);
        if (pieceSize < 0)
          throw QxError(eInvalidIndex);
        charge(static_cast<std::uint64_t>(pieceSize));
        list.emplace_back(segmentStart(blobSegment), static_cast<std::uint32_t>(pieceSize));
      }
      locator = std::make_shared<DataInFileAsBlob>(stream_, std::move(list));
    } else {
      continue;
    }
    if (onDemand)
      storage->put(static_cast<std::uint32_t>(slot), handle, locator);
    else
      storage->putInMemory(static_cast<std::uint32_t>(slot), handle, locator->data());
  }
}

// ---- writing -------------------------------------------------------------------

std::int32_t FileController::addSegment(std::uint64_t offset, std::int32_t size)
{
  const auto number = static_cast<std::int32_t>(segments_.size());
  setSegment(number, offset, size);
  return number;
}

void FileController::setSegment(std::int32_t number, std::uint64_t offset, std::int32_t size)
{
  if (segments_.size() <= static_cast<std::size_t>(number))
    segments_.resize(static_cast<std::size_t>(number) + 1, {0, 0});
  segments_[static_cast<std::size_t>(number)] = {static_cast<std::int64_t>(offset - start_), size};
}

std::vector<std::pair<std::int32_t, std::int32_t>> FileController::writeBlob(QxStreamBuf* out,
                                                                            const std::vector<std::uint8_t>& bytes)
{
  const std::uint64_t total = bytes.size();
  const std::uint64_t count = std::max<std::uint64_t>(1, total / kBlobChunk);
  std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
  std::uint64_t offset = 0;
  for (std::uint64_t piece = 0; piece < count; ++piece) {
    const std::uint64_t size = piece + 1 < count ? kBlobChunk : total - offset;
    FileSegment segment("blob01");
    // The number is taken now; the index entry follows once the size is known.
    segment.number = addSegment(out->tell(), 0);
    segment.isBlob = 1;
    segment.offsetB = static_cast<std::int32_t>(piece);
    segment.beginWrite(out);
    qxWriteInt64(out, static_cast<std::int64_t>(total));
    qxWriteInt64(out, static_cast<std::int64_t>(offset));
    qxWriteInt32(out, static_cast<std::int32_t>(piece));
    qxWriteInt32(out, static_cast<std::int32_t>(count));
    qxWriteInt64(out, static_cast<std::int64_t>(size));
    out->putBytes(bytes.data() + offset, static_cast<std::uint32_t>(size));
    setSegment(segment.number, segment.start, segment.writeHeader(out));
    pieces.emplace_back(segment.number, static_cast<std::int32_t>(size));
    offset += size;
  }
  return pieces;
}

void FileController::writeSlot(QxStreamBuf* out, std::uint32_t slot, std::vector<DataIndexEntry>& dataIndex)
{
  DataStorage* storage = qxDbDataStorage(database_);
  // The data index names the record's schema: the one of the slot's name
  // when the storage has it, else the default schema of that number.
  std::int32_t schemaNumber = static_cast<std::int32_t>(slot);
  for (const QxSmartPtr<Schema>& schema : storage->schemas())
    if (slotOfSchema(schema->name) == static_cast<int>(slot)) {
      schemaNumber = schema->index;
      break;
    }

  struct Pending {
    QxDbHandle handle;
    std::vector<std::uint8_t> bytes; // inline data
    std::uint64_t total = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces; // blob: {segment, size}
  };
  std::vector<Pending> records;
  for (const auto& [handle, locator] : storage->entries(slot)) {
    QxSmartPtr<QxStreamBuf> data = locator ? locator->data() : QxSmartPtr<QxStreamBuf>();
    Pending record;
    record.handle = handle;
    if (data) {
      data->rewind();
      const std::uint64_t length = data->length();
      if (length > 0xFFFFFFFFull)
        throw QxError(eOutOfMemory);
      record.bytes.resize(static_cast<std::size_t>(length));
      if (length)
        data->getBytes(record.bytes.data(), static_cast<std::uint32_t>(length));
      data->rewind();
    }
    if (record.bytes.size() > kInlineLimit) {
      record.total = record.bytes.size();
      record.pieces = writeBlob(out, record.bytes);
      record.bytes.clear();
      record.bytes.shrink_to_fit();
    }
    records.push_back(std::move(record));
  }

  FileSegment segment("_data_");
  segment.number = addSegment(out->tell(), 0);
  segment.beginWrite(out);
  const std::uint64_t directory = out->tell();
  const std::size_t reserved = (20 * records.size() + 16) / 16 * 16;
  for (std::size_t i = 0; i < reserved; ++i)
    out->putByte('b');
  const std::uint64_t area = out->tell();
  segment.offsetB = static_cast<std::int32_t>((area - segment.start) / 16);
  std::vector<std::int32_t> offsets;
  for (const Pending& record : records) {
    offsets.push_back(static_cast<std::int32_t>(out->tell() - area));
    if (record.pieces.empty()) {
      qxWriteInt32(out, static_cast<std::int32_t>(record.bytes.size()));
      if (!record.bytes.empty())
        out->putBytes(record.bytes.data(), static_cast<std::uint32_t>(record.bytes.size()));
      continue;
    }
    const auto count = static_cast<std::int32_t>(record.pieces.size());
    qxWriteInt32(out, static_cast<std::int32_t>(kBlobReferenceTag));
    qxWriteInt64(out, static_cast<std::int64_t>(record.total));
    qxWriteInt32(out, count);
    qxWriteInt32(out, 8 * count + 32);
    qxWriteInt32(out, record.pieces.front().second);
    qxWriteInt32(out, record.pieces.back().second);
    qxWriteInt32(out, 0);
    qxWriteInt32(out, 0);
    for (const auto& [number, size] : record.pieces) {
      qxWriteInt32(out, number);
      qxWriteInt32(out, size);
    }
  }
  const std::uint64_t end = out->tell();
  out->seek(static_cast<std::int64_t>(directory), SeekFromStart);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto position = static_cast<std::int32_t>(out->tell() - directory);
    qxWriteInt32(out, kDirectoryEntryTag);
    qxWriteInt32(out, 1);
    qxWriteInt64(out, static_cast<std::int64_t>(records[i].handle.value()));
    qxWriteInt32(out, offsets[i]);
    dataIndex.push_back({segment.number, position, schemaNumber});
  }
  out->seek(static_cast<std::int64_t>(end), SeekFromStart);
  setSegment(segment.number, segment.start, segment.writeHeader(out));
}

void FileController::write()
{
  if (!stream_ || !database_)
    throw QxError(eInvalidInput);
  DataStorage* storage = qxDbDataStorage(database_);
  // Records are only found again through their schemas' names.
  if (storage->schemas().empty())
    buildDefaultSchemas(database_);

  QxSmartPtr<QxMemoryStream> memory = QxMemoryStream::create(2048);
  QxStreamBuf* out = memory.get();
  start_ = out->tell();
  const std::uint8_t zeros[kHeaderBytes] = {};
  out->putBytes(zeros, sizeof zeros);
  segments_.assign(2, {0, 0});
  std::fill(std::begin(header_), std::end(header_), 0);

  std::vector<DataIndexEntry> dataIndex;
  writeSlot(out, kSolidDataSlot, dataIndex);
  writeSlot(out, kThumbnailSlot, dataIndex);

  FileSegment dataIndexSegment("datidx");
  dataIndexSegment.number = addSegment(out->tell(), 0);
  dataIndexSegment.beginWrite(out);
  qxWriteInt32(out, static_cast<std::int32_t>(dataIndex.size()));
  qxWriteInt32(out, 0);
  for (const DataIndexEntry& entry : dataIndex) {
    qxWriteInt32(out, entry.segment);
    qxWriteInt32(out, entry.position);
    qxWriteInt32(out, entry.schema);
  }
  setSegment(dataIndexSegment.number, dataIndexSegment.start, dataIndexSegment.writeHeader(out));

  // One schema data segment with the storage's schemas; a schema whose
  // index a later one took over is left out.
  SchIdxSegment schemaIndex;
  SchDatSegment schemaData;
  for (const QxSmartPtr<Schema>& schema : storage->schemas())
    if (storage->schemaAt(schema->index) == schema.get())
      schemaData.schemas.push_back(schema);
  schemaData.number = addSegment(out->tell(), 0);
  schemaData.write(out, schemaIndex);
  setSegment(schemaData.number, schemaData.start, schemaData.size);

  schemaIndex.number = addSegment(out->tell(), 0);
  schemaIndex.write(out);
  setSegment(schemaIndex.number, schemaIndex.start, schemaIndex.size);

  SearchSegment search;
  search.entries = storage->searchData();
  search.number = addSegment(out->tell(), 0);
  search.write(out);
  setSegment(search.number, search.start, search.size);

  // The segment index comes last as segment 1 and lists itself.
  FileSegment segmentIndex("segidx", 1);
  const auto entries = static_cast<std::int32_t>(segments_.size());
  const std::int32_t indexSize = (48 + 12 * entries + 63) / 64 * 64;
  setSegment(1, out->tell(), indexSize);
  segmentIndex.beginWrite(out);
  for (const auto& [offset, size] : segments_) {
    qxWriteInt64(out, offset);
    qxWriteInt32(out, size);
  }
  segmentIndex.writeHeader(out);

  const std::uint64_t end = out->tell();
  const std::int32_t header[kHeaderValues] = {kStoreSignature,
                                              kHeaderBytes,
                                              2,
                                              2,
                                              0,
                                              1,
                                              static_cast<std::int32_t>(segments_[1].first),
                                              0,
                                              entries,
                                              schemaIndex.number,
                                              dataIndexSegment.number,
                                              search.number,
                                              0,
                                              static_cast<std::int32_t>(end - start_)};
  std::copy(std::begin(header), std::end(header), header_);
  out->seek(static_cast<std::int64_t>(start_), SeekFromStart);
  for (std::int32_t value : header)
    qxWriteInt32(out, value);
  out->seek(static_cast<std::int64_t>(start_), SeekFromStart);
  out->copyDataTo(stream_.get());
}

} // namespace QxDs
