// The file-level state of a paged DWG file (AC1018 and later): the values
// of the encrypted header block, the mask sequence, the page map with its
// gaps tree, and the named sections.
#pragma once

#include "dwg/core/QxDbSectionPageMap.h"
#include "runtime/memory/QxSmartPtr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class QxDwgR18FileSection;

class QxDwgR18FileInfo {
public:
  static constexpr std::size_t kHeaderBlockSize = 108;
  static constexpr std::uint64_t kHeaderBlockOffset = 0x80;
  // Page offsets in the header block count from the end of the file headers.
  static constexpr std::int64_t kPagesStart = 0x100;

  QxDwgR18FileInfo();
  ~QxDwgR18FileInfo();
  QxDwgR18FileInfo(const QxDwgR18FileInfo&) = delete;
  QxDwgR18FileInfo& operator=(const QxDwgR18FileInfo&) = delete;

  // XORs `size` bytes with the mask sequence, from its start.
  void applyMask(std::uint8_t* data, std::size_t size) const;
  const std::array<std::uint8_t, 256>& mask() const { return mask_; }

  // Unmasks the 108 stored bytes of the header block in place, checks the
  // file id (169) and the CRC-32 (81) and keeps the values.
  void parseHeaderBlock(std::uint8_t* block);
  // The 108 unmasked bytes of the header block for the values kept (the
  // CRC filled in), for writers and for tests.
  std::array<std::uint8_t, kHeaderBlockSize> composeHeaderBlock() const;

  // Builds the page list, index and gaps tree from the page map's data and
  // checks its end against the header block (169 on any mismatch).
  void parsePageMap(const std::uint8_t* data, std::size_t size);
  // The file offset of a page; 169 when the page map lacks it.
  std::int64_t pageOffset(std::int32_t pageId) const;
  // The page-map record of a page, or null.
  const IncSaveNamespace::PagesMapEntry* findPage(std::int32_t pageId) const;
  // Enters a new page at a file offset: the next page id (the page array
  // size plus one), taking the place of the gap `gap` when one is given
  // (the rest of a larger gap stays free). Answers the page id.
  std::int32_t addPage(std::int32_t size, std::int64_t offset, IncSaveNamespace::GapsTree::Node* gap = nullptr);
  // Turns a page into a gap, merging it with gaps beside it; false when the
  // page id is unknown.
  bool freePage(std::int32_t pageId);

  const IncSaveNamespace::PagesMap& pages() const { return pages_; }
  const IncSaveNamespace::GapsTree& gaps() const { return gapsTree_; }

  // The named sections, by name.
  using Sections = std::map<std::string, QxSmartPtr<QxDwgR18FileSection>>;
  Sections& sections() { return sections_; }
  const Sections& sections() const { return sections_; }
  // The section of a name, or null.
  QxDwgR18FileSection* section(const std::string& name) const;

  // Header block values.
  std::int32_t rootGapId = 0;
  std::int32_t leftGapId = 0;
  std::int32_t rightGapId = 0;
  std::int32_t writerValue = 0;
  std::int32_t lastPageId = 0;
  std::int64_t lastPageEndAddress = 0;
  std::int64_t secondHeaderAddress = 0;
  std::int32_t gapCount = 0;
  std::int32_t pageCount = 0;
  std::int32_t pageMapId = 0;
  // The page map's file offset (the stored address plus 0x100).
  std::int64_t pageMapOffset = 0;
  std::int32_t sectionMapId = 0;
  std::int32_t pageArraySize = 0;
  std::int32_t gapArraySize = 0;

  // The object count of the free-space record (AC1024 and later) as read,
  // and as the writers keep it up to date.
  std::int64_t initialObjectCount = 0;
  std::int64_t objectCount = 0;

private:
  void clearPages();

  std::array<std::uint8_t, 256> mask_{};
  IncSaveNamespace::PagesMap pages_;
  std::unordered_map<std::int32_t, IncSaveNamespace::PagesMap::iterator> index_;
  IncSaveNamespace::GapsTree gapsTree_;
  Sections sections_;
};
