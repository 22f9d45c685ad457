#include "dwg/io/QxDwgR18FileInfo.h"

#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "runtime/core/QxError.h"

#include <cstring>

using IncSaveNamespace::GapsMapEntry;
using IncSaveNamespace::PagesMapEntry;

namespace {

constexpr char kFileId[12] = "AcFssFcAJMB";
// The gaps tree is unbalanced: a page map with more gaps than any real
// file has would make building it quadratic.
constexpr std::size_t kMaxGaps = 4096;

[[noreturn]] void needsRecovery() { throw QxError(eDwgNeedsRecovery); }

} // namespace

QxDwgR18FileInfo::QxDwgR18FileInfo()
{
  std::uint32_t state = 1;
  for (std::uint8_t& byte : mask_) {
    state = state * 0x343FDu + 0x269EC3u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
}

QxDwgR18FileInfo::~QxDwgR18FileInfo() = default;

void QxDwgR18FileInfo::applyMask(std::uint8_t* data, std::size_t size) const
{
  for (std::size_t i = 0; i < size; ++i)
    data[i] ^= mask_[i % mask_.size()];
}

void QxDwgR18FileInfo::parseHeaderBlock(std::uint8_t* block)
{
  applyMask(block, kHeaderBlockSize);
  if (std::memcmp(block, kFileId, sizeof kFileId) != 0)
    needsRecovery();
  rootGapId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x18, 4));
  leftGapId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x1C, 4));
  rightGapId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x20, 4));
  writerValue = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x24, 4));
  lastPageId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x28, 4));
  lastPageEndAddress = static_cast<std::int64_t>(qxDwgLoadLittle(block + 0x2C, 8));
  secondHeaderAddress = static_cast<std::int64_t>(qxDwgLoadLittle(block + 0x34, 8));
  gapCount = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x3C, 4));
  pageCount = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x40, 4));
  pageMapId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x50, 4));
  pageMapOffset = static_cast<std::int64_t>(qxDwgLoadLittle(block + 0x54, 8)) + kPagesStart;
  sectionMapId = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x5C, 4));
  pageArraySize = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x60, 4));
  gapArraySize = static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x64, 4));

  const std::uint32_t stored = static_cast<std::uint32_t>(static_cast<std::int32_t>(qxDwgLoadLittle(block + 0x68, 4)));
  std::memset(block + 0x68, 0, 4);
  const std::uint32_t crc = ~qxCrc32(0xFFFFFFFFu, block, kHeaderBlockSize);
  qxDwgStoreLittle(block + 0x68, stored, 4);
  if (crc != stored)
    throw QxError(eDwgCRCError);
}

std::array<std::uint8_t, QxDwgR18FileInfo::kHeaderBlockSize> QxDwgR18FileInfo::composeHeaderBlock() const
{
  std::array<std::uint8_t, kHeaderBlockSize> block{};
  std::uint8_t* b = block.data();
  std::memcpy(b, kFileId, sizeof kFileId);
  qxDwgStoreLittle(b + 0x10, 0x6C, 4);
  qxDwgStoreLittle(b + 0x14, 0x04, 4);
  qxDwgStoreLittle(b + 0x18, std::uint32_t(rootGapId), 4);
  qxDwgStoreLittle(b + 0x1C, std::uint32_t(leftGapId), 4);
  qxDwgStoreLittle(b + 0x20, std::uint32_t(rightGapId), 4);
  qxDwgStoreLittle(b + 0x24, std::uint32_t(writerValue), 4);
  qxDwgStoreLittle(b + 0x28, std::uint32_t(lastPageId), 4);
  qxDwgStoreLittle(b + 0x2C, std::uint64_t(lastPageEndAddress), 8);
  qxDwgStoreLittle(b + 0x34, std::uint64_t(secondHeaderAddress), 8);
  qxDwgStoreLittle(b + 0x3C, std::uint32_t(gapCount), 4);
  qxDwgStoreLittle(b + 0x40, std::uint32_t(pageCount), 4);
  qxDwgStoreLittle(b + 0x44, 0x20, 4);
  qxDwgStoreLittle(b + 0x48, 0x80, 4);
  qxDwgStoreLittle(b + 0x4C, 0x40, 4);
  qxDwgStoreLittle(b + 0x50, std::uint32_t(pageMapId), 4);
  qxDwgStoreLittle(b + 0x54, std::uint64_t(pageMapOffset - kPagesStart), 8);
  qxDwgStoreLittle(b + 0x5C, std::uint32_t(sectionMapId), 4);
  qxDwgStoreLittle(b + 0x60, std::uint32_t(pageArraySize), 4);
  qxDwgStoreLittle(b + 0x64, std::uint32_t(gapArraySize), 4);
  qxDwgStoreLittle(b + 0x68, ~qxCrc32(0xFFFFFFFFu, b, kHeaderBlockSize), 4);
  return block;
}

void QxDwgR18FileInfo::clearPages()
{
  index_.clear();
  while (IncSaveNamespace::GapsTree::Node* node = gapsTree_.root())
    gapsTree_.remove(node);
  pages_.clear();
}

void QxDwgR18FileInfo::parsePageMap(const std::uint8_t* data, std::size_t size)
{
  clearPages();
  std::int64_t offset = kPagesStart;
  const PagesMapEntry* lastPage = nullptr;
  std::size_t gaps = 0;
  std::size_t pos = 0;
  while (size - pos >= 8) {
    const std::int32_t id = static_cast<std::int32_t>(qxDwgLoadLittle(data + pos, 4));
    const std::int32_t pageSize = static_cast<std::int32_t>(qxDwgLoadLittle(data + pos + 4, 4));
    pos += 8;
    if (pageSize < 0)
      needsRecovery();
    if (id < 0) {
      // The gap's tree links follow; the tree is rebuilt from the sizes.
      if (size - pos < 16 || ++gaps > kMaxGaps)
        needsRecovery();
      pos += 16;
      auto gap = std::make_shared<GapsMapEntry>(-(id + 1), pageSize, offset);
      auto at = pages_.insert(pages_.end(), gap);
      gap->node = gapsTree_.insert(static_cast<std::uint32_t>(pageSize), at);
    } else {
      if (id > pageArraySize || index_.count(id))
        needsRecovery();
      auto page = std::make_shared<PagesMapEntry>(id, pageSize, offset);
      index_[id] = pages_.insert(pages_.end(), page);
      lastPage = page.get();
    }
    offset += pageSize;
  }
  if (!lastPage || lastPage->pageNumber != lastPageId ||
      lastPage->offset + lastPage->size != lastPageEndAddress + kPagesStart)
    needsRecovery();
}

const PagesMapEntry* QxDwgR18FileInfo::findPage(std::int32_t pageId) const
{
  auto it = index_.find(pageId);
  return it == index_.end() ? nullptr : it->second->get();
}

std::int64_t QxDwgR18FileInfo::pageOffset(std::int32_t pageId) const
{
  const PagesMapEntry* page = findPage(pageId);
  if (!page)
    needsRecovery();
  return page->offset;
}

std::int32_t QxDwgR18FileInfo::addPage(std::int32_t size, std::int64_t offset, IncSaveNamespace::GapsTree::Node* gap)
{
  const std::int32_t id = ++pageArraySize;
  auto page = std::make_shared<PagesMapEntry>(id, size, offset);
  IncSaveNamespace::PagesMap::iterator at;
  if (gap) {
    auto gapEntry = std::static_pointer_cast<GapsMapEntry>(*gap->position);
    at = pages_.insert(gap->position, page);
    gapsTree_.remove(gap);
    gapEntry->node = nullptr;
    if (gapEntry->size > size) {
      gapEntry->size -= size;
      gapEntry->offset = offset + size;
      gapEntry->node = gapsTree_.insert(static_cast<std::uint32_t>(gapEntry->size), std::next(at));
    } else {
      pages_.erase(std::next(at));
      --gapCount;
    }
  } else {
    at = pages_.insert(pages_.end(), page);
    lastPageId = id;
    lastPageEndAddress = offset + size - kPagesStart;
  }
  index_[id] = at;
  ++pageCount;
  return id;
}

bool QxDwgR18FileInfo::freePage(std::int32_t pageId)
{
  auto found = index_.find(pageId);
  if (found == index_.end())
    return false;
  auto at = found->second;
  index_.erase(found);
  std::int64_t offset = (*at)->offset;
  std::int64_t size = (*at)->size;
  at = pages_.erase(at);

  // Gaps on either side join the new one.
  auto absorb = [&](IncSaveNamespace::PagesMap::iterator neighbour) {
    auto gap = std::static_pointer_cast<GapsMapEntry>(*neighbour);
    gapsTree_.remove(gap->node);
    offset = std::min(offset, gap->offset);
    size += gap->size;
    --gapCount;
    return pages_.erase(neighbour);
  };
  if (at != pages_.end() && (*at)->pageNumber < 0)
    at = absorb(at);
  if (at != pages_.begin() && (*std::prev(at))->pageNumber < 0)
    at = absorb(std::prev(at));

  // Sizes of a page map are 32-bit; a merged gap that would not fit stays
  // at the largest size a record can hold.
  const std::int32_t gapSize = static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
  auto gap = std::make_shared<GapsMapEntry>(gapArraySize++, gapSize, offset);
  at = pages_.insert(at, gap);
  gap->node = gapsTree_.insert(static_cast<std::uint32_t>(gapSize), at);
  ++gapCount;
  --pageCount;
  return true;
}

QxDwgR18FileSection* QxDwgR18FileInfo::section(const std::string& name) const
{
  auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : it->second.get();
}
