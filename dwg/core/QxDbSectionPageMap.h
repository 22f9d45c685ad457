// The section page map entries of a paged DWG file (AC1018 and later): one
// entry per data page and one per free gap, with their output records.
#pragma once

#include "dwg/core/QxDbGapsTree.h"

#include <cstdint>

class QxStreamBuf;

namespace IncSaveNamespace {

class PagesMapEntry {
public:
  PagesMapEntry(std::int32_t pageNumber, std::int32_t size, std::int64_t offset = 0)
      : pageNumber(pageNumber), size(size), offset(offset)
  {
  }
  virtual ~PagesMapEntry();

  // The page number and the size, each as 4 little-endian bytes.
  virtual void write(QxStreamBuf* stream) const;

  // Positive for pages, negative for gaps.
  std::int32_t pageNumber;
  std::int32_t size;
  // Position in the file; kept in memory only.
  std::int64_t offset;
};

class GapsMapEntry : public PagesMapEntry {
public:
  // The gap counted `gapIndex` (from 0) by the writer gets the page number
  // -(gapIndex + 1).
  GapsMapEntry(std::int32_t gapIndex, std::int32_t size, std::int64_t offset = 0);

  // The page number, the size, the page numbers of the gap's parent, left
  // and right child in the gaps tree (0 for a missing one), then 0.
  void write(QxStreamBuf* stream) const override;

  GapsTree::Node* node = nullptr;
};

} // namespace IncSaveNamespace
