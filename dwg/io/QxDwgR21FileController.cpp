#include "dwg/io/QxDwgR21FileController.h"

#include "dwg/io/QxDwgR21Checksums.h"
#include "dwg/io/QxDwgR21Compressor.h"
#include "dwg/io/QxDwgR21Decompressor.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"

#include <chrono>
#include <cstring>
#include <new>
#include <random>

namespace {

using qxr21::getWord;
using qxr21::putWord;
using qxr21::rotate;

constexpr std::uint64_t kKeyCrcSeed = 0x4211F0F5FFA5216Cull;
constexpr int kSystemData = 239;
constexpr int kPageData = 251;

std::uint64_t readWord(QxStreamBuf& in)
{
  std::uint8_t b[8];
  in.getBytes(b, 8);
  return getWord(b);
}

constexpr std::uint64_t roundUp(std::uint64_t v, std::uint64_t to)
{
  return (v + to - 1) / to * to;
}

template <class Vector>
void resizeOrThrow(Vector& v, std::size_t n)
{
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

// The seed of a new file's random source: four 16-bit pieces from a
// generator seeded by the clock, the first piece highest.
std::uint64_t clockSeed()
{
  std::minstd_rand generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::uint64_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const double r = static_cast<double>(generator() & 0x7FFF);
    value = (value << 16) | static_cast<std::uint64_t>(r / 32768.0 * 65535.0);
  }
  return value;
}

} // namespace

QxDwgR21FileController::QxDwgR21FileController() : compressor_(new QxDwgR21Compressor)
{
  dataCodec_.init(0x11D, 8, 2);
  systemCodec_.init(0x169, 8, 8);
  header_.randomSeed = clockSeed();
  random_.seed(header_.randomSeed);
}

QxDwgR21FileController::~QxDwgR21FileController() = default;

void QxDwgR21FileController::setFileStream(QxStreamBuf* stream)
{
  file_ = stream;
}

void QxDwgR21FileController::setFileVersion(int version, int maintenanceRelease)
{
  version_ = version;
  maintenance_ = maintenanceRelease;
}

QxDwgR21FileSection* QxDwgR21FileController::findSection(const QxString& name) const
{
  // A name written twice finds the later section.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if ((*it)->name == name)
      return it->get();
  }
  return nullptr;
}

void QxDwgR21FileController::readFileBytes(std::uint64_t position, std::uint8_t* buffer, std::uint64_t length)
{
  if (!file_)
    throw QxError(eNotApplicable);
  const std::uint64_t fileLength = file_->length();
  if (position > fileLength || length > fileLength - position)
    throw QxError(eEndOfFile);
  file_->seek(static_cast<std::int64_t>(position), SeekFromStart);
  while (length) {
    const std::uint32_t part = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 0x40000000));
    file_->getBytes(buffer, part);
    buffer += part;
    length -= part;
  }
}

void QxDwgR21FileController::readFileHeader()
{
  std::uint8_t block[kHeaderBlockSize];
  readFileBytes(kHeaderBlockStart, block, kHeaderBlockSize);
  std::uint8_t payload[3 * kSystemData];
  systemCodec_.decodeInterleaved(payload, block, sizeof(payload), 3);

  const bool old = is701a();
  const std::uint64_t key = getWord(payload + (old ? 0 : 8));
  const std::uint64_t keyCrc = getWord(payload + (old ? 8 : 0));
  std::uint8_t keyBytes[16];
  putWord(keyBytes, key);
  putWord(keyBytes + 8, old ? key : rotate(key, key));
  const std::uint64_t expectedKeyCrc =
      old ? qxr21::crc64Jones(keyBytes, 16, kKeyCrcSeed) : qxr21::crc64Ecma(keyBytes, 16, kKeyCrcSeed);
  if (keyCrc != expectedKeyCrc)
    throw QxError(eDwgCRCError);

  const std::uint64_t dataCrc = getWord(payload + (old ? 24 : 16));
  auto stored = static_cast<std::int32_t>(getWord(payload + (old ? 16 : 24)) & 0xFFFFFFFFu);
  const auto marker = static_cast<std::int32_t>(getWord(payload + (old ? 20 : 28)) & 0xFFFFFFFFu);
  const std::int32_t recordSize =
      static_cast<std::int32_t>(old ? QxDwgR21FileHeader::kSize701a : QxDwgR21FileHeader::kSize);
  if (stored > recordSize || marker > 0)
    throw QxError(eInvalidInput);
  bool raw = false;
  if (marker < 0 || stored < 0) {
    if (stored != -recordSize || marker != -1)
      throw QxError(eInvalidInput);
    raw = true;
    stored = recordSize;
  }
  if (stored == 0)
    throw QxError(eInvalidInput);
  const std::uint8_t* data = payload + 32;
  auto lengthSeed = [old](std::uint64_t n) { return old ? qxr21::seedS(n) : qxr21::seedT(n); };
  if (qxr21::crc64Ecma(data, stored, ~lengthSeed(stored)) != dataCrc)
    throw QxError(eDwgCRCError);

  std::uint8_t record[QxDwgR21FileHeader::kSize] = {};
  if (raw)
    std::memcpy(record, data, recordSize);
  else
    QxDwgR21Decompressor::decompress(data, stored, record, recordSize);
  const std::size_t crcAt = old ? QxDwgR21FileHeader::kCrcOffset701a : QxDwgR21FileHeader::kCrcOffset;
  const std::uint64_t headerCrc = getWord(record + crcAt);
  std::memset(record + crcAt, 0, 8);
  if (qxr21::crc64Ecma(record, recordSize, ~lengthSeed(recordSize)) != headerCrc)
    throw QxError(eDwgCRCError);
  putWord(record + crcAt, headerCrc);

  QxDwgR21FileHeader parsed;
  // Fields the short form lacks keep their defaults, the seeds 0.
  parsed.pageMapCrcSeed = parsed.sectionMapCrcSeed = 0;
  parsed.randomSeed = header_.randomSeed;
  parsed.parse(record, old);
  if (parsed.crcSeed) {
    parsed.pageMapCrcSeed = QxDwgR21Random::decodeValue(parsed.pageMapCrcSeed);
    parsed.sectionMapCrcSeed = QxDwgR21Random::decodeValue(parsed.sectionMapCrcSeed);
  } else {
    parsed.pageMapCrcSeed = parsed.sectionMapCrcSeed = 0;
  }
  header_ = parsed;
}

std::vector<std::uint8_t> QxDwgR21FileController::readSystemPage(std::uint64_t offset, std::uint64_t compressedSize,
                                                                 std::uint64_t uncompressedSize,
                                                                 std::uint64_t compressedCrc,
                                                                 std::uint64_t uncompressedCrc,
                                                                 std::uint64_t correction, std::uint64_t seed)
{
  if (!file_)
    throw QxError(eNotApplicable);
  const std::uint64_t fileLength = file_->length();
  // Every size comes from the file: the coded copies must lie inside it,
  // and no map unpacks to more than a generous multiple of the file.
  if (!compressedSize || !correction || compressedSize > fileLength || correction > fileLength ||
      uncompressedSize < compressedSize || uncompressedSize > 64 * fileLength + 0x100000)
    throw QxError(eInvalidInput);
  const std::uint64_t l8 = roundUp(compressedSize, 8);
  const std::uint64_t blocks = (correction * l8 + kSystemData - 1) / kSystemData;
  if (blocks > fileLength / 255 + 1)
    throw QxError(eInvalidInput);
  const std::uint64_t readSize = roundUp(blocks * 255, 32);
  if (offset > fileLength)
    throw QxError(eEndOfFile);
  // The padding to 32 may be missing at the very end of a file.
  const std::uint64_t available = std::min(readSize, fileLength - std::min(fileLength, kPageAreaStart + offset));
  if (available < blocks * 255)
    throw QxError(eEndOfFile);
  resizeOrThrow(scratch_, readSize);
  std::fill(scratch_.begin(), scratch_.end(), 0);
  readFileBytes(kPageAreaStart + offset, scratch_.data(), available);
  resizeOrThrow(scratch2_, compressedSize);
  systemCodec_.decodeInterleaved(scratch2_.data(), scratch_.data(), compressedSize, blocks);
  if (qxr21::crc64Jones(scratch2_.data(), compressedSize, ~qxr21::seedS(seed + compressedSize)) != compressedCrc)
    throw QxError(eDwgCRCError);
  std::vector<std::uint8_t> out;
  resizeOrThrow(out, uncompressedSize);
  if (compressedSize == uncompressedSize)
    std::memcpy(out.data(), scratch2_.data(), compressedSize);
  else
    QxDwgR21Decompressor::decompress(scratch2_.data(), compressedSize, out.data(), uncompressedSize);
  if (qxr21::crc64Jones(out.data(), uncompressedSize, ~qxr21::seedS(seed + uncompressedSize)) != uncompressedCrc)
    throw QxError(eDwgCRCError);
  return out;
}

void QxDwgR21FileController::readPageMap()
{
  const std::vector<std::uint8_t> map =
      readSystemPage(header_.pageMapOffset, header_.pageMapSizeCompressed, header_.pageMapSizeUncompressed,
                     header_.pageMapCrcCompressed, header_.pageMapCrcUncompressed, header_.pageMapCorrection,
                     header_.pageMapCrcSeed);
  const std::uint64_t fileLength = file_->length();
  // One entry per id up to the highest: bounded by what the file can hold.
  if (header_.pageMaxId > fileLength / 16 + 1024)
    throw QxError(eDwgNeedsRecovery);
  pageMap_.assign(static_cast<std::size_t>(header_.pageMaxId) + 1, PageMapEntry());
  std::uint64_t offset = 0;
  for (std::size_t at = 0; at + 16 <= map.size(); at += 16) {
    const std::uint64_t size = getWord(map.data() + at);
    const auto id = static_cast<std::int64_t>(getWord(map.data() + at + 8));
    const std::uint64_t index = id < 0 ? 0 - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
    if (index > header_.pageMaxId || size > fileLength)
      throw QxError(eDwgNeedsRecovery);
    pageMap_[static_cast<std::size_t>(index)] = PageMapEntry{id, offset, size};
    offset += size;
  }
}

void QxDwgR21FileController::readSectionMap()
{
  const std::uint64_t id = header_.sectionMapId;
  if (id >= pageMap_.size() || pageMap_[static_cast<std::size_t>(id)].id <= 0)
    throw QxError(eDwgNeedsRecovery);
  std::vector<std::uint8_t> map = readSystemPage(
      pageMap_[static_cast<std::size_t>(id)].offset, header_.sectionMapSizeCompressed,
      header_.sectionMapSizeUncompressed, header_.sectionMapCrcCompressed, header_.sectionMapCrcUncompressed,
      header_.sectionMapCorrection, header_.sectionMapCrcSeed);
  sections_.clear();
  if (map.empty())
    return;
  QxStreamBufPtr in = QxFlatMemStream::create(map.data(), map.size());
  while (map.size() - in->tell() >= 64) {
    QxDwgR21FileSectionPtr section = QxDwgR21FileSection::create();
    readSectionInfo(*section, *in);
    if (section->name.isEmpty())
      continue;
    sections_.push_back(section);
  }
}

void QxDwgR21FileController::readSectionInfo(QxDwgR21FileSection& section, QxStreamBuf& in)
{
  section.size = readWord(in);
  section.pageSize = readWord(in);
  section.encrypted = readWord(in);
  section.hashCode = readWord(in);
  const std::uint64_t nameLength = readWord(in);
  section.unknown = readWord(in);
  section.encoding = readWord(in);
  const std::uint64_t pageCount = readWord(in);
  const std::uint64_t left = in.length() - in.tell();
  if (nameLength > left || pageCount > (left - nameLength) / 56)
    throw QxError(eInvalidInput);
  section.name = QxString();
  if (nameLength >= 2) {
    std::vector<char16_t> text(static_cast<std::size_t>(nameLength / 2) + 1, 0);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(nameLength));
    in.getBytes(raw.data(), static_cast<std::uint32_t>(nameLength));
    std::size_t n = 0;
    for (; n < nameLength / 2; ++n) {
      text[n] = static_cast<char16_t>(raw[2 * n] | (raw[2 * n + 1] << 8));
      if (!text[n])
        break;
    }
    section.name = QxString(text.data(), static_cast<int>(n));
  } else if (nameLength) {
    in.seek(static_cast<std::int64_t>(nameLength), SeekFromCurrent);
  }

  section.pages.clear();
  section.controller = this;
  std::uint64_t end = 0;
  for (std::uint64_t i = 0; i < pageCount; ++i) {
    QxDwgR21Page page;
    page.offset = readWord(in);
    page.pageSize = readWord(in);
    page.pageId = static_cast<std::int64_t>(readWord(in));
    page.dataSize = readWord(in);
    page.compressedSize = readWord(in);
    page.checksum = readWord(in);
    page.crc = readWord(in);
    // Pages follow one another; the sizes are bounded so that no sum wraps.
    if (page.offset < end || page.dataSize > kMaxPageData || page.offset > (1ull << 62))
      throw QxError(eInvalidInput);
    if (page.offset > end) {
      QxDwgR21Page gap;
      gap.offset = end;
      gap.pageSize = gap.dataSize = page.offset - end;
      gap.gap = true;
      section.pages.push_back(std::move(gap));
    }
    end = page.offset + page.dataSize;
    section.pages.push_back(std::move(page));
  }
  section.rewind();
}

void QxDwgR21FileController::loadPage(QxDwgR21PagedStream& stream)
{
  if (stream.currentPage < 0)
    throw QxError(eEndOfFile);
  QxDwgR21Page& page = stream.pages[static_cast<std::size_t>(stream.currentPage)];
  if (page.dataSize > kMaxPageData)
    throw QxError(eInvalidInput);
  const std::uint64_t index = page.pageId < 0 ? 0 - static_cast<std::uint64_t>(page.pageId)
                                              : static_cast<std::uint64_t>(page.pageId);
  if (!index || index >= pageMap_.size() || pageMap_[static_cast<std::size_t>(index)].id != page.pageId)
    throw QxError(eDwgNeedsRecovery);
  const PageMapEntry& entry = pageMap_[static_cast<std::size_t>(index)];
  const std::uint64_t stored = page.compressedSize;
  if (!stored || entry.size > kMaxPageData * 2 || stored > entry.size)
    throw QxError(eInvalidInput);
  resizeOrThrow(scratch_, entry.size);
  readFileBytes(kPageAreaStart + entry.offset, scratch_.data(), entry.size);

  const std::uint8_t* bytes = scratch_.data();
  if (stream.encoding == 4) {
    const std::uint64_t blocks = (roundUp(stored, 8) + kPageData - 1) / kPageData;
    if (blocks * 255 > entry.size)
      throw QxError(eInvalidInput);
    resizeOrThrow(scratch2_, stored);
    dataCodec_.decodeInterleaved(scratch2_.data(), scratch_.data(), stored, blocks);
    bytes = scratch2_.data();
  }
  const std::uint64_t crcSeed = header_.crcSeed;
  if (qxr21::crc64Jones(bytes, stored, ~qxr21::seedS(crcSeed + stored)) != page.crc)
    throw QxError(eDwgCRCError);
  if (stream.encrypted == 1 && maintenance_ > 1) {
    if (bytes == scratch_.data()) {
      resizeOrThrow(scratch2_, stored);
      std::memcpy(scratch2_.data(), bytes, stored);
      bytes = scratch2_.data();
    }
    decryptPage(scratch2_.data(), stored);
  }
  resizeOrThrow(page.bytes, page.dataSize);
  if (page.dataSize == stored)
    std::memcpy(page.bytes.data(), bytes, stored);
  else
    QxDwgR21Decompressor::decompress(bytes, stored, page.bytes.data(), page.dataSize);
  if (qxr21::pageChecksum(page.bytes.data(), page.dataSize, crcSeed) != (page.checksum & 0xFFFFFFFFu)) {
    page.bytes.clear();
    throw QxError(eDwgCRCError);
  }
  page.loaded = true;
}

std::int64_t QxDwgR21FileController::appendPage(const std::uint8_t* bytes, std::size_t length)
{
  if (!file_)
    throw QxError(eNotApplicable);
  const std::uint64_t position = file_->seek(0, SeekFromEnd);
  if (position < kPageAreaStart)
    throw QxError(eInvalidInput);
  file_->putBytes(bytes, static_cast<std::uint32_t>(length));
  const std::uint64_t padded = roundUp(length, 32);
  if (padded > length)
    file_->putBytes(random_.padBlock(), static_cast<std::uint32_t>(padded - length));
  if (pageMap_.empty())
    pageMap_.emplace_back();
  const auto id = static_cast<std::int64_t>(pageMap_.size());
  pageMap_.push_back(PageMapEntry{id, position - kPageAreaStart, padded});
  return id;
}

void QxDwgR21FileController::writeDataPage(QxDwgR21PagedStream& stream, QxDwgR21Page& page)
{
  const std::uint64_t crcSeed = header_.crcSeed;
  page.checksum = qxr21::pageChecksum(page.bytes.data(), page.dataSize, crcSeed);
  const std::uint8_t* stored = page.bytes.data();
  std::uint64_t length = page.dataSize;
  if (stream.compress && length) {
    compressor_->compress(page.bytes.data(), page.dataSize, packed_);
    if (!packed_.empty() && packed_.size() < page.dataSize) {
      stored = packed_.data();
      length = packed_.size();
    }
  }
  // The stored bytes padded to 8 with zeros; the sequential code appends
  // its parity bytes to them in the same buffer.
  const std::uint64_t l8 = roundUp(length, 8);
  const std::uint64_t blocks = (l8 + kPageData - 1) / kPageData;
  const bool interleaved = stream.encoding == 4;
  std::vector<std::uint8_t>& body = scratch_;
  resizeOrThrow(body, interleaved ? l8 : l8 + 4 * blocks);
  if (length)
    std::memcpy(body.data(), stored, length);
  std::fill(body.begin() + static_cast<std::ptrdiff_t>(length), body.end(), 0);
  if (stream.encrypted == 1)
    encryptPage(body.data(), length);
  page.compressedSize = length;
  page.crc = qxr21::crc64Jones(body.data(), length, ~qxr21::seedS(crcSeed + length));

  if (interleaved) {
    resizeOrThrow(scratch2_, blocks * 255);
    dataCodec_.encodeInterleaved(scratch2_.data(), body.data(), l8, random_.padBlock(), QxDwgR21Random::kPadLength);
    page.pageId = appendPage(scratch2_.data(), scratch2_.size());
  } else {
    dataCodec_.encodeSequential(body.data(), l8, body.data() + l8, random_.padBlock(), QxDwgR21Random::kPadLength);
    page.pageId = appendPage(body.data(), body.size());
  }
  // A written page keeps only its entry for the section map.
  page.bytes.clear();
  page.bytes.shrink_to_fit();
}

void QxDwgR21FileController::decryptPage(std::uint8_t*, std::size_t)
{
  throw QxError(eDecryptionError);
}

bool QxDwgR21FileController::encryptPage(std::uint8_t*, std::size_t)
{
  return false;
}

const std::vector<std::uint8_t>& QxDwgR21FileController::writeSystemPage(const std::vector<std::uint8_t>& raw,
                                                                         std::uint64_t targetSize, std::uint64_t seed,
                                                                         SystemPageInfo& info)
{
  info.uncompressedSize = raw.size();
  info.uncompressedCrc = qxr21::crc64Jones(raw.data(), raw.size(), ~qxr21::seedS(seed + raw.size()));
  compressor_->compress(raw.data(), raw.size(), packed_);
  const std::vector<std::uint8_t>& stored = (!packed_.empty() && packed_.size() < raw.size()) ? packed_ : raw;
  info.compressedSize = stored.size();
  info.compressedCrc = qxr21::crc64Jones(stored.data(), stored.size(), ~qxr21::seedS(seed + stored.size()));
  const std::uint64_t l8 = std::max<std::uint64_t>(roundUp(stored.size(), 8), 8);
  info.correction = kSystemData * (targetSize / 255) / l8;
  if (!info.correction)
    throw QxError(eInvalidInput);
  // As many copies of the stored bytes (padded to 8 with zeros) as fit.
  std::vector<std::uint8_t>& copies = scratch_;
  resizeOrThrow(copies, info.correction * l8);
  std::fill(copies.begin(), copies.end(), 0);
  for (std::uint64_t c = 0; c < info.correction; ++c)
    std::memcpy(copies.data() + c * l8, stored.data(), stored.size());
  const std::uint64_t blocks = (copies.size() + kSystemData - 1) / kSystemData;
  std::vector<std::uint8_t>& page = scratch2_;
  resizeOrThrow(page, targetSize);
  systemCodec_.encodeInterleaved(page.data(), copies.data(), copies.size(), random_.padBlock(),
                                 QxDwgR21Random::kPadLength);
  for (std::uint64_t at = blocks * 255; at < targetSize; at += QxDwgR21Random::kPadLength)
    std::memcpy(page.data() + at, random_.padBlock(),
                std::min<std::uint64_t>(QxDwgR21Random::kPadLength, targetSize - at));
  return page;
}

void QxDwgR21FileController::writeSectionInfo(QxDwgR21FileSection& section, std::vector<std::uint8_t>& out)
{
  const int chars = section.name.length();
  const std::uint64_t nameLength = chars ? 2 * (static_cast<std::uint64_t>(chars) + 1) : 0;
  const std::size_t start = out.size();
  out.resize(start + 64 + nameLength + 56 * section.pages.size());
  std::uint8_t* p = out.data() + start;
  for (std::uint64_t v : {section.size, section.pageSize, section.encrypted, section.hashCode, nameLength,
                          section.unknown, section.encoding, std::uint64_t(section.pages.size())}) {
    putWord(p, v);
    p += 8;
  }
  const char16_t* name = section.name.c_str();
  for (int i = 0; i < chars; ++i, p += 2) {
    p[0] = static_cast<std::uint8_t>(name[i]);
    p[1] = static_cast<std::uint8_t>(name[i] >> 8);
  }
  if (chars) {
    p[0] = p[1] = 0;
    p += 2;
  }
  for (const QxDwgR21Page& page : section.pages) {
    for (std::uint64_t v : {page.offset, page.pageSize, std::uint64_t(page.pageId), page.dataSize,
                            page.compressedSize, page.checksum, page.crc}) {
      putWord(p, v);
      p += 8;
    }
  }
}

void QxDwgR21FileController::writeSectionMapEnd(std::vector<std::uint8_t>& out)
{
  QxDwgR21FileSectionPtr end = QxDwgR21FileSection::create();
  end->pageSize = 0xF800;
  end->encoding = 4;
  writeSectionInfo(*end, out);
}

void QxDwgR21FileController::writeSectionMap(const std::vector<QxDwgR21FileSectionPtr>& sections)
{
  std::vector<std::uint8_t> map;
  for (const QxDwgR21FileSectionPtr& s : sections)
    if (s->length())
      writeSectionInfo(*s, map);
  writeSectionMapEnd(map);
  const std::uint64_t l8 = roundUp(map.size(), 8);
  const std::uint64_t z = (2 * l8 + kSystemData - 1) / kSystemData * 255;
  const std::uint64_t target = z < 1024 ? 1024 : roundUp(z, 32);
  SystemPageInfo info;
  const std::vector<std::uint8_t>& page = writeSystemPage(map, target, header_.sectionMapCrcSeed, info);
  header_.sectionMapId = static_cast<std::uint64_t>(appendPage(page.data(), page.size()));
  header_.sectionMap2Id = static_cast<std::uint64_t>(appendPage(page.data(), page.size()));
  header_.sectionMapSizeCompressed = info.compressedSize;
  header_.sectionMapSizeUncompressed = info.uncompressedSize;
  header_.sectionMapCrcCompressed = info.compressedCrc;
  header_.sectionMapCrcUncompressed = info.uncompressedCrc;
  header_.sectionMapCorrection = info.correction;
  header_.sectionCount = sections.size() + 1;
}

void QxDwgR21FileController::writePageMap()
{
  // Entries 1 and 2, in file order the first two pages, are the ones
  // reserved for the page map.
  if (pageMap_.size() < 3 || !file_)
    throw QxError(eNotApplicable);
  const std::uint64_t n = pageMap_.size() - 1;
  const std::uint64_t z = roundUp(((16 * n + 80) * 2 + kSystemData - 1) / kSystemData * 255, 32);
  std::uint64_t size = 1024;
  PageMapEntry* first = &pageMap_[1];
  PageMapEntry* second = &pageMap_[2];
  if (z > 1024) {
    const std::uint64_t c = n + 3;
    pageMap_[1].id = -static_cast<std::int64_t>(c);
    pageMap_[2].id = -static_cast<std::int64_t>(c + 1);
    const std::uint64_t end = file_->length() - kPageAreaStart;
    pageMap_.push_back(PageMapEntry{static_cast<std::int64_t>(c + 2), end, z});
    pageMap_.push_back(PageMapEntry{static_cast<std::int64_t>(c + 3), end + z, z});
    first = &pageMap_[pageMap_.size() - 2];
    second = &pageMap_[pageMap_.size() - 1];
    size = z;
  } else {
    pageMap_[1].id = static_cast<std::int64_t>(n + 3);
    pageMap_[2].id = static_cast<std::int64_t>(n + 4);
  }
  header_.pageMapId = static_cast<std::uint64_t>(first->id);
  header_.pageMapOffset = first->offset;
  header_.pageMap2Id = static_cast<std::uint64_t>(second->id);
  header_.pageMap2Offset = second->offset;
  header_.pageMaxId = static_cast<std::uint64_t>(second->id);
  header_.pageCount = pageMap_.size() - 1;

  std::vector<std::uint8_t> map(16 * (pageMap_.size() - 1));
  for (std::size_t i = 1; i < pageMap_.size(); ++i) {
    putWord(map.data() + 16 * (i - 1), pageMap_[i].size);
    putWord(map.data() + 16 * (i - 1) + 8, static_cast<std::uint64_t>(pageMap_[i].id));
  }
  SystemPageInfo info;
  const std::vector<std::uint8_t>& page = writeSystemPage(map, size, header_.pageMapCrcSeed, info);
  header_.pageMapSizeCompressed = info.compressedSize;
  header_.pageMapSizeUncompressed = info.uncompressedSize;
  header_.pageMapCrcCompressed = info.compressedCrc;
  header_.pageMapCrcUncompressed = info.uncompressedCrc;
  header_.pageMapCorrection = info.correction;
  for (const PageMapEntry* e : {first, second}) {
    file_->seek(static_cast<std::int64_t>(kPageAreaStart + e->offset), SeekFromStart);
    file_->putBytes(page.data(), static_cast<std::uint32_t>(page.size()));
  }
  // The map is now in file order with its final ids; index it by id again.
  std::vector<PageMapEntry> byId(static_cast<std::size_t>(header_.pageMaxId) + 1);
  for (std::size_t i = 1; i < pageMap_.size(); ++i) {
    const std::int64_t id = pageMap_[i].id;
    byId[static_cast<std::size_t>(id < 0 ? -id : id)] = pageMap_[i];
  }
  pageMap_.swap(byId);
}

void QxDwgR21FileController::writeFileHeader()
{
  if (!file_)
    throw QxError(eNotApplicable);
  const std::uint64_t fileLength = file_->length();
  header_.header2Offset = fileLength - kPageAreaStart;
  header_.fileSize = fileLength + kHeaderBlockSize;

  QxDwgR21FileHeader written = header_;
  written.sectionMapCrcSeed = random_.encodeValue(header_.sectionMapCrcSeed);
  written.pageMapCrcSeed = random_.encodeValue(header_.pageMapCrcSeed);
  std::uint64_t check[5];
  random_.makeCheckData(0, check);
  written.crcSeedEncoded = random_.encodeValue(header_.crcSeed);
  written.headerCrc = 0;
  std::uint8_t record[QxDwgR21FileHeader::kSize];
  written.serialize(record, false);
  written.headerCrc = qxr21::crc64Ecma(record, sizeof(record), ~qxr21::seedT(sizeof(record)));
  putWord(record + QxDwgR21FileHeader::kCrcOffset, written.headerCrc);
  header_.headerCrc = written.headerCrc;

  compressor_->compress(record, sizeof(record), packed_);
  const bool raw = packed_.empty() || packed_.size() >= sizeof(record);
  const std::uint8_t* stored = raw ? record : packed_.data();
  const std::size_t storedLength = raw ? sizeof(record) : packed_.size();
  const std::uint64_t dataCrc = qxr21::crc64Ecma(stored, storedLength, ~qxr21::seedT(storedLength));
  const std::uint64_t key = random_.next64();
  std::uint8_t keyBytes[16];
  putWord(keyBytes, key);
  putWord(keyBytes + 8, rotate(key, key));
  const std::uint64_t keyCrc = qxr21::crc64Ecma(keyBytes, 16, kKeyCrcSeed);

  constexpr std::size_t kPayload = 3 * kSystemData;
  const std::uint8_t* pad = random_.padBlock();
  std::uint8_t payload[kPayload];
  putWord(payload, keyCrc);
  putWord(payload + 8, key);
  putWord(payload + 16, dataCrc);
  putWord(payload + 24, raw ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(sizeof(record))) : storedLength);
  std::memcpy(payload + 32, stored, storedLength);
  const std::size_t g = static_cast<std::size_t>(roundUp(32 + storedLength, 8));
  std::memcpy(payload + 32 + storedLength, pad, g - 32 - storedLength);
  const std::size_t copies = kPayload / g;
  for (std::size_t c = 1; c < copies; ++c)
    std::memcpy(payload + c * g, payload, g);
  std::memcpy(payload + copies * g, pad, kPayload - copies * g);

  std::uint8_t block[kHeaderBlockSize];
  std::memcpy(block + 765, pad, kHeaderBlockSize - 765);
  systemCodec_.encodeInterleaved(block, payload, kPayload, pad, QxDwgR21Random::kPadLength);
  for (int i = 0; i < 5; ++i)
    putWord(block + 984 + 8 * i, check[i]);

  file_->seek(0, SeekFromEnd);
  file_->putBytes(block, kHeaderBlockSize);
  file_->seek(static_cast<std::int64_t>(kHeaderBlockStart), SeekFromStart);
  file_->putBytes(block, kHeaderBlockSize);
}
