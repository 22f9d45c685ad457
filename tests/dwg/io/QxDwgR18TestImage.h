// Small paged DWG file images (AC1018 layout) composed in test code: the
// plain header, the masked header block, data pages and the two system
// pages, with knobs for the damage the reader must notice.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace r18test {

using Bytes = std::vector<std::uint8_t>;

struct Section {
  std::string name;
  // One data page each; a stored page may be shorter than the page size.
  std::vector<Bytes> pages;
  std::uint32_t pageSize = 64;
  bool compressed = true;
  // Page sizes of zeros before the first page entry.
  std::uint32_t holePages = 0;
  // The data size the description gives; -1: the bytes of the pages.
  std::int64_t dataSize = -1;
  // The page size the description gives; none: pageSize.
  std::optional<std::int32_t> pageSizeField;
};

struct Image {
  std::string bytes;
  // File offsets of the data pages by page id, in section order.
  std::map<std::int32_t, std::int64_t> pageOffsets;
  std::int64_t pageMapOffset = 0;
  std::int64_t sectionMapOffset = 0;
};

struct Builder {
  std::vector<Section> sections;
  // A gap record (and its bytes) after the page map's own record.
  bool gapAtEnd = false;
  // Added to the page array size the header block gives.
  std::int32_t pageArraySizeDelta = 0;

  Image build() const;
};

// The sections' data split into pages of `pageSize`.
Section splitSection(const std::string& name, const Bytes& data, std::uint32_t pageSize, bool compressed);

} // namespace r18test
