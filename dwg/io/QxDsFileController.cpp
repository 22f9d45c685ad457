#include "dwg/io/QxDsFileController.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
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
constexpr std::uint64_t kSegmentHeaderSize = 48;
// A blob segment's header is followed by total size, piece offset, piece
// number, piece count and piece size before the piece's bytes.
constexpr std::uint64_t kBlobPieceStart = kSegmentHeaderSize + 8 + 8 + 4 + 4 + 8;
constexpr std::int32_t kDirectoryEntryTag = 20;
constexpr std::uint32_t kBlobReferenceTag = 0xBB106BB1u;
constexpr std::uint32_t kBlobChunk = 0xFFFB0;
constexpr int kNameLimit = 255;

void seekChecked(QxStreamBuf* stream, std::uint64_t position)
{
  if (position > stream->length())
    throw QxError(eInvalidIndex);
  stream->seek(static_cast<std::int64_t>(position), SeekFromStart);
}

// `count` entries of `entrySize` bytes fit in what is left of the stream.
std::int32_t checkedCount(QxStreamBuf* stream, std::int32_t count, std::int64_t entrySize)
{
  if (count < 0 || static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(entrySize) > qxBytesLeft(stream))
    throw QxError(eInvalidIndex);
  return count;
}

QxString readName(QxStreamBuf* stream)
{
  std::string text;
  for (std::uint8_t c = stream->getByte(); c != 0; c = stream->getByte()) {
    if (text.size() < kNameLimit)
      text.push_back(static_cast<char>(c));
  }
  return QxString(text.c_str());
}

QxSmartPtr<QxStreamBuf> copyOut(QxStreamBuf* from, std::uint64_t offset, std::uint32_t size, QxStreamBuf* into)
{
  seekChecked(from, offset);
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
    return 1;
  if (name == QxString(u"AcDb_Thumbnail_Schema"))
    return 0;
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

FileController::Segment FileController::readSegmentHeader(std::uint64_t start)
{
  QxStreamBuf* in = stream_.get();
  seekChecked(in, start);
  Segment segment;
  segment.start = start;
  in->seek(8, SeekFromCurrent); // signature and name
  segment.number = qxReadInt32(in);
  qxReadInt32(in);
  segment.size = qxReadInt32(in);
  in->seek(12, SeekFromCurrent);
  segment.offsetA = qxReadInt32(in);
  segment.offsetB = qxReadInt32(in);
  in->seek(8, SeekFromCurrent);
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
  // The search data serves look-ups this kit does not make; it is not read.
}

void FileController::readSegmentIndex()
{
  QxStreamBuf* in = stream_.get();
  if (header_[kSegmentIndexOffset] < 0)
    throw QxError(eInvalidIndex);
  seekChecked(in, start_ + static_cast<std::uint64_t>(header_[kSegmentIndexOffset]) + kSegmentHeaderSize);
  const std::int32_t count = checkedCount(in, header_[kSegmentCount], 12);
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
  const Segment segment = readSegmentHeader(segmentStart(header_[kSchemaIndexSegment]));
  const std::int32_t count = checkedCount(in, qxReadInt32(in), 12);
  qxReadInt32(in);
  if (count == 0)
    return;
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
  for (std::int32_t& number : numbers) {
    number = qxReadInt32(in);
    in->seek(8, SeekFromCurrent); // the schema's place in its data segment
  }
  // The schema names follow in the segment's second part, in entry order.
  if (segment.offsetA < 0)
    throw QxError(eInvalidIndex);
  seekChecked(in, segment.start + 16 * static_cast<std::uint64_t>(segment.offsetA));
  const std::int32_t names = checkedCount(in, qxReadInt32(in), 1);
  for (std::int32_t k = 0; k < names && k < count; ++k)
    schemaNames_[numbers[static_cast<std::size_t>(k)]] = readName(in);
}

void FileController::readDataIndexAndRecords()
{
  QxStreamBuf* in = stream_.get();
  readSegmentHeader(segmentStart(header_[kDataIndexSegment]));
  const std::int32_t count = checkedCount(in, qxReadInt32(in), 12);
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
  const Segment segment = readSegmentHeader(segmentStart(number));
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
    seekChecked(in, segment.start + kSegmentHeaderSize + static_cast<std::uint64_t>(entries[i].first));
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
    seekChecked(in, recordStart);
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
      const std::int32_t pieces = checkedCount(in, qxReadInt32(in), 8);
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

} // namespace QxDs
