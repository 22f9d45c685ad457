#include "tests/dwg/io/QxDwgR18TestImage.h"

#include "dwg/io/QxDwgR18Compression.h"
#include "dwg/io/QxDwgR18FileController.h"
#include "dwg/io/QxDwgR18FileInfo.h"

#include <cstring>

namespace r18test {

namespace {

void put(Bytes& out, std::uint64_t value, int count)
{
  for (int i = 0; i < count; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void store(std::uint8_t* p, std::uint64_t value, int count)
{
  for (int i = 0; i < count; ++i)
    p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes compress(const Bytes& data)
{
  Bytes packed(qxDwgR18CompressBound(data.size()));
  packed.resize(qxDwgR18Compress(data.data(), data.size(), packed.data()));
  return packed;
}

void append(std::string& file, const Bytes& bytes) { file.append(bytes.begin(), bytes.end()); }

// A system page of `type` whose record claims `recordSize` bytes (padding
// after the data fills it).
Bytes systemPage(std::uint32_t type, const Bytes& data, std::size_t recordSize = 0)
{
  const Bytes packed = compress(data);
  Bytes page;
  put(page, type, 4);
  put(page, data.size(), 4);
  put(page, packed.size(), 4);
  put(page, 2, 4);
  put(page, 0, 4);
  const std::uint32_t checksum = qxDwgR18PageChecksum(qxDwgR18PageChecksum(0, page.data(), page.size()),
                                                      packed.data(), packed.size());
  store(page.data() + 16, checksum, 4);
  page.insert(page.end(), packed.begin(), packed.end());
  if (page.size() < recordSize)
    page.resize(recordSize, 0);
  return page;
}

} // namespace

Section splitSection(const std::string& name, const Bytes& data, std::uint32_t pageSize, bool compressed)
{
  Section section;
  section.name = name;
  section.pageSize = pageSize;
  section.compressed = compressed;
  for (std::size_t at = 0; at < data.size(); at += pageSize)
    section.pages.emplace_back(data.begin() + at, data.begin() + std::min(data.size(), at + pageSize));
  return section;
}

Image Builder::build() const
{
  Image image;
  std::string& file = image.bytes;
  file.assign(0x100, '\0');
  std::memcpy(file.data(), "AC1018", 6);

  std::vector<std::pair<std::int32_t, std::int64_t>> records; // page id, size
  std::int32_t nextId = 1;
  Bytes sectionMap;
  put(sectionMap, sections.size(), 4);
  put(sectionMap, 2, 4);
  put(sectionMap, 0x7400, 4);
  put(sectionMap, 0, 4);
  put(sectionMap, sections.size(), 4);

  std::uint32_t sectionId = 1;
  for (const Section& section : sections) {
    std::int64_t bytes = 0;
    for (const Bytes& page : section.pages)
      bytes += static_cast<std::int64_t>(page.size());
    put(sectionMap, section.dataSize >= 0 ? section.dataSize : bytes + section.holePages * section.pageSize, 8);
    put(sectionMap, section.pages.size(), 4);
    put(sectionMap, section.pageSizeField ? std::uint32_t(*section.pageSizeField) : section.pageSize, 4);
    put(sectionMap, 0, 4);
    put(sectionMap, section.compressed ? 2 : 1, 4);
    put(sectionMap, sectionId, 4);
    put(sectionMap, 0, 4);
    char name[64] = {};
    std::strncpy(name, section.name.c_str(), sizeof name - 1);
    sectionMap.insert(sectionMap.end(), name, name + sizeof name);

    std::int64_t start = static_cast<std::int64_t>(section.holePages) * section.pageSize;
    for (const Bytes& data : section.pages) {
      const Bytes payload = section.compressed ? compress(data) : data;
      const std::int64_t offset = static_cast<std::int64_t>(file.size());
      Bytes header;
      put(header, QxDwgR18FileController::kDataPageType, 4);
      put(header, sectionId, 4);
      put(header, payload.size(), 4);
      const std::size_t padding = (32 - payload.size() % 32) % 32;
      put(header, 32 + payload.size() + padding, 4);
      put(header, static_cast<std::uint64_t>(start), 8);
      put(header, 0, 4);
      const std::uint32_t dataChecksum = qxDwgR18PageChecksum(0, payload.data(), payload.size());
      put(header, dataChecksum, 4);
      store(header.data() + 0x18, qxDwgR18PageChecksum(dataChecksum, header.data(), header.size()), 4);
      const std::uint32_t mask = QxDwgR18FileController::kDataPageMask ^ static_cast<std::uint32_t>(offset);
      for (std::size_t i = 0; i < header.size(); i += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, header.data() + i, 4);
        store(header.data() + i, word ^ mask, 4);
      }
      append(file, header);
      append(file, payload);
      file.append(padding, '\0');
      image.pageOffsets[nextId] = offset;
      records.emplace_back(nextId, 32 + payload.size() + padding);
      put(sectionMap, nextId, 4);
      put(sectionMap, payload.size(), 4);
      put(sectionMap, static_cast<std::uint64_t>(start), 8);
      ++nextId;
      start += section.pageSize;
    }
    ++sectionId;
  }

  const std::int32_t sectionMapId = nextId++;
  image.sectionMapOffset = static_cast<std::int64_t>(file.size());
  const Bytes sectionMapPage = systemPage(QxDwgR18FileController::kSectionMapType, sectionMap);
  append(file, sectionMapPage);
  records.emplace_back(sectionMapId, sectionMapPage.size());

  // The page map holds its own record, whose size it must know first: the
  // record gets a fixed size the compressed data always fits in.
  const std::int32_t pageMapId = nextId++;
  const std::size_t mapBytes = (records.size() + 1) * 8 + (gapAtEnd ? 24 : 0);
  const std::size_t pageMapSize = 20 + qxDwgR18CompressBound(mapBytes);
  records.emplace_back(pageMapId, pageMapSize);
  Bytes pageMap;
  for (auto [id, size] : records) {
    put(pageMap, static_cast<std::uint32_t>(id), 4);
    put(pageMap, static_cast<std::uint64_t>(size), 4);
  }
  const std::int64_t gapSize = 64;
  if (gapAtEnd) {
    put(pageMap, static_cast<std::uint32_t>(-1), 4);
    put(pageMap, gapSize, 4);
    for (int i = 0; i < 4; ++i)
      put(pageMap, 0, 4);
  }
  image.pageMapOffset = static_cast<std::int64_t>(file.size());
  append(file, systemPage(QxDwgR18FileController::kPageMapType, pageMap, pageMapSize));
  if (gapAtEnd)
    file.append(gapSize, '\0');

  QxDwgR18FileInfo info;
  info.lastPageId = pageMapId;
  info.lastPageEndAddress = image.pageMapOffset + static_cast<std::int64_t>(pageMapSize) - 0x100;
  info.pageCount = static_cast<std::int32_t>(records.size());
  info.gapCount = gapAtEnd ? 1 : 0;
  info.pageMapId = pageMapId;
  info.pageMapOffset = image.pageMapOffset;
  info.sectionMapId = sectionMapId;
  info.pageArraySize = pageMapId + pageArraySizeDelta;
  auto block = info.composeHeaderBlock();
  info.applyMask(block.data(), block.size());
  std::memcpy(file.data() + 0x80, block.data(), block.size());
  return image;
}

} // namespace r18test
