#include "dwg/io/QxDwgR18FileController.h"

#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxDwgR18Compression.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void needsRecovery() { throw QxError(eDwgNeedsRecovery); }

// Slack above the file length for decompressed system pages: their data
// (page and section records) never outgrows the file they describe.
constexpr std::uint64_t kSystemPageSlack = 0x100000;
// The bytes of one section description before its page entries.
constexpr std::uint64_t kDescriptionSize = 8 + 6 * 4 + 64;

} // namespace

QxDwgR18FileController::QxDwgR18FileController() : info_(std::make_shared<QxDwgR18FileInfo>()) {}

QxDwgR18FileController::~QxDwgR18FileController()
{
  // The record may outlive the controller in a database: its sections must
  // not reach back into a controller that is gone.
  for (auto& entry : info_->sections())
    if (entry.second)
      entry.second->detachController(this);
}

void QxDwgR18FileController::setFileStream(QxStreamBuf* stream) { file_ = stream; }

std::uint64_t QxDwgR18FileController::fileLength() { return file_->length(); }

std::uint8_t* QxDwgR18FileController::compressedBuffer(std::size_t size)
{
  try {
    // Never empty, so that the pointer answered is never null.
    if (compressed_.size() < size || compressed_.empty())
      compressed_.resize(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  return compressed_.data();
}

void QxDwgR18FileController::decryptData(std::uint8_t*, std::uint32_t) { throw QxError(eDecryptionError); }

void QxDwgR18FileController::encryptData(std::uint8_t*, std::uint32_t) { throw QxError(eDecryptionError); }

std::int64_t QxDwgR18FileController::placePage(IncSaveNamespace::GapsTree::Node* gap)
{
  if (gap) {
    const std::int64_t offset = (*gap->position)->offset;
    file_->seek(offset, SeekFromStart);
    return offset;
  }
  std::uint64_t end = file_->seek(0, SeekFromEnd);
  if (end < std::uint64_t(QxDwgR18FileInfo::kPagesStart)) {
    // The file headers come first; a writer fills them in later.
    const std::vector<std::uint8_t> zeros(QxDwgR18FileInfo::kPagesStart - end, 0);
    file_->putBytes(zeros.data(), static_cast<std::uint32_t>(zeros.size()));
    end = QxDwgR18FileInfo::kPagesStart;
  }
  if (const std::uint32_t fill = (32 - end % 32) % 32) {
    file_->putBytes(info_->mask().data(), fill);
    end += fill;
  }
  return static_cast<std::int64_t>(end);
}

QxDwgR18FileController::WrittenPage QxDwgR18FileController::writeDataPage(const std::uint8_t* page,
                                                                           std::uint32_t pageSize,
                                                                           std::uint32_t compression,
                                                                           std::uint32_t encryption,
                                                                           std::uint32_t sectionId,
                                                                           std::int64_t start)
{
  std::uint32_t dataSize = pageSize;
  std::uint8_t* data = compressedBuffer(qxDwgR18CompressBound(pageSize));
  if (compression == kCompressed)
    dataSize = static_cast<std::uint32_t>(qxDwgR18Compress(page, pageSize, data));
  else
    std::memcpy(data, page, pageSize);
  const std::uint32_t dataChecksum = qxDwgR18PageChecksum(0, data, dataSize);
  std::uint32_t seed = dataChecksum;
  if (encryption == kEncrypted) {
    encryptData(data, dataSize);
    seed = qxDwgR18PageChecksum(0, data, dataSize);
  }
  const std::uint32_t padding = dataSize == 0 ? 0 : 31 - ((dataSize - 1) % 32);
  const std::uint32_t recordSize = kDataPageHeaderSize + dataSize + padding;

  std::uint8_t header[kDataPageHeaderSize] = {};
  auto store = [&](std::uint32_t at, std::uint64_t value, int count) { qxDwgStoreLittle(header + at, value, count); };
  store(0, kDataPageType, 4);
  store(4, sectionId, 4);
  store(8, dataSize, 4);
  store(12, recordSize, 4);
  store(16, static_cast<std::uint64_t>(start), 8);
  store(0x1C, dataChecksum, 4);
  store(0x18, qxDwgR18PageChecksum(seed, header, sizeof header), 4);

  IncSaveNamespace::GapsTree::Node* gap = incremental_ ? info_->gaps().findFit(recordSize) : nullptr;
  const std::int64_t offset = placePage(gap);
  const std::uint32_t mask = kDataPageMask ^ static_cast<std::uint32_t>(offset);
  for (std::uint32_t i = 0; i < kDataPageHeaderSize; i += 4)
    store(i, qxDwgLoadLittle(header + i, 4) ^ mask, 4);
  file_->putBytes(header, sizeof header);
  file_->putBytes(data, dataSize);
  if (padding != 0) {
    // Stored pages pad with zeros, compressed ones with mask bytes.
    std::uint8_t fill[32] = {};
    if (compression == kCompressed)
      std::memcpy(fill, info_->mask().data(), padding);
    file_->putBytes(fill, padding);
  }
  return {info_->addPage(static_cast<std::int32_t>(recordSize), offset, gap), static_cast<std::int32_t>(dataSize)};
}

void QxDwgR18FileController::readHeaderBlock()
{
  std::uint8_t block[QxDwgR18FileInfo::kHeaderBlockSize];
  file_->seek(QxDwgR18FileInfo::kHeaderBlockOffset, SeekFromStart);
  file_->getBytes(block, sizeof block);
  info_->parseHeaderBlock(block);
}

QxStreamBufPtr QxDwgR18FileController::readSystemPage(std::uint32_t type, std::int64_t offset)
{
  const std::uint64_t length = fileLength();
  if (offset < 0 || std::uint64_t(offset) > length || length - std::uint64_t(offset) < kSystemPageHeaderSize)
    needsRecovery();
  std::uint8_t header[kSystemPageHeaderSize];
  file_->seek(offset, SeekFromStart);
  file_->getBytes(header, sizeof header);
  if (qxDwgLoadLittle(header, 4) != type)
    needsRecovery();
  const std::uint32_t decompressedSize = qxDwgLoadLittle(header + 4, 4);
  const std::uint32_t compressedSize = qxDwgLoadLittle(header + 8, 4);
  const std::uint32_t stored = qxDwgLoadLittle(header + 16, 4);
  if (compressedSize > length - std::uint64_t(offset) - kSystemPageHeaderSize ||
      decompressedSize > length + kSystemPageSlack)
    needsRecovery();

  std::uint8_t* data = compressedBuffer(compressedSize);
  file_->getBytes(data, compressedSize);
  std::memset(header + 16, 0, 4);
  const std::uint32_t checksum =
      qxDwgR18PageChecksum(qxDwgR18PageChecksum(0, header, sizeof header), data, compressedSize);
  if (checksum != stored)
    needsRecovery();

  try {
    systemData_.assign(std::max<std::uint32_t>(decompressedSize, 1), 0);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  qxDwgR18Decompress(data, compressedSize, systemData_.data(), decompressedSize);
  return QxFlatMemStream::create(systemData_.data(), decompressedSize);
}

void QxDwgR18FileController::readPageMap()
{
  QxStreamBufPtr map = readSystemPage(kPageMapType, info_->pageMapOffset);
  info_->parsePageMap(systemData_.data(), static_cast<std::size_t>(map->length()));
}

void QxDwgR18FileController::readSectionMap()
{
  QxStreamBufPtr map = readSystemPage(kSectionMapType, info_->pageOffset(info_->sectionMapId));
  const std::int32_t count = qxReadInt32(map.get());
  map->seek(16, SeekFromCurrent);
  if (count < 0 || std::uint64_t(count) > (map->length() - map->tell()) / kDescriptionSize)
    needsRecovery();
  auto& sections = info_->sections();
  sections.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    QxSmartPtr<QxDwgR18FileSection> section = QxDwgR18FileSection::create(this);
    section->buildFromDescription(map.get());
    if (!section->name().empty())
      sections[section->name()] = section;
  }
}

std::uint32_t QxDwgR18FileController::readDataPageHeader(std::int32_t pageId, std::uint8_t* header)
{
  const std::int64_t offset = info_->pageOffset(pageId);
  const std::uint64_t length = fileLength();
  if (offset < 0 || std::uint64_t(offset) > length || length - std::uint64_t(offset) < kDataPageHeaderSize)
    needsRecovery();
  file_->seek(offset, SeekFromStart);
  file_->getBytes(header, kDataPageHeaderSize);
  const std::uint32_t mask = kDataPageMask ^ static_cast<std::uint32_t>(offset);
  for (std::uint32_t i = 0; i < kDataPageHeaderSize; i += 4) {
    const std::uint32_t word = qxDwgLoadLittle(header + i, 4) ^ mask;
    for (int k = 0; k < 4; ++k)
      header[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  const std::uint32_t dataSize = qxDwgLoadLittle(header + 8, 4);
  if (qxDwgLoadLittle(header, 4) != kDataPageType || qxDwgLoadLittle(header + 12, 4) < dataSize ||
      dataSize > length - std::uint64_t(offset) - kDataPageHeaderSize)
    needsRecovery();
  return dataSize;
}

std::uint32_t QxDwgR18FileController::loadDataPage(std::int32_t pageId, std::int32_t entryDataSize,
                                                   std::uint32_t compression, std::uint32_t encryption,
                                                   std::uint8_t* target, std::uint32_t pageSize)
{
  std::uint8_t header[kDataPageHeaderSize];
  const std::uint32_t dataSize = readDataPageHeader(pageId, header);
  std::uint8_t* data = compressedBuffer(dataSize);
  file_->getBytes(data, dataSize);

  std::uint32_t dataChecksum = qxDwgR18PageChecksum(0, data, dataSize);
  const std::uint32_t headerChecksum = qxDwgLoadLittle(header + 0x18, 4);
  std::memset(header + 0x18, 0, 4);
  if (qxDwgR18PageChecksum(dataChecksum, header, sizeof header) != headerChecksum)
    needsRecovery();
  if (encryption == kEncrypted && hasSecurityContext()) {
    decryptData(data, dataSize);
    dataChecksum = qxDwgR18PageChecksum(0, data, dataSize);
  }
  if (dataChecksum != qxDwgLoadLittle(header + 0x1C, 4))
    needsRecovery();

  if (compression == kCompressed) {
    qxDwgR18Decompress(data, dataSize, target, pageSize);
    return pageSize;
  }
  // A stored page copies the size its section entry gives, which can
  // neither pass the page buffer nor the bytes the page holds.
  if (entryDataSize < 0 || std::uint32_t(entryDataSize) > pageSize || std::uint32_t(entryDataSize) > dataSize)
    needsRecovery();
  std::memcpy(target, data, static_cast<std::size_t>(entryDataSize));
  return static_cast<std::uint32_t>(entryDataSize);
}

void QxDwgR18FileController::readRawPage(std::int32_t pageId, std::vector<std::uint8_t>& bytes)
{
  std::uint8_t header[kDataPageHeaderSize];
  const std::uint32_t dataSize = readDataPageHeader(pageId, header);
  try {
    bytes.resize(dataSize);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  file_->getBytes(bytes.data(), dataSize);
}
