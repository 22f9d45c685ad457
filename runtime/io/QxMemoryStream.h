// A byte stream in memory that grows in fixed-size pages, so that data
// never moves once written.
#pragma once

#include "runtime/io/QxStreamBuf.h"

class QxMemoryStream : public QxStreamBuf {
public:
  QX_DECLARE_RX_MEMBERS(QxMemoryStream);

  // A new, empty stream whose pages hold pageSize bytes each (positive).
  static QxSmartPtr<QxMemoryStream> create(std::uint32_t pageSize = 8192);

  // Bytes per page.
  virtual std::uint32_t pageDataSize() const = 0;
  // Sets the bytes per page; only before the stream holds any page.
  virtual void setPageDataSize(std::uint32_t pageSize) = 0;
  // Adds empty pages until the pages hold at least the given number of
  // bytes; neither the position nor the length changes.
  virtual void reserve(std::uint64_t bytes) = 0;
};

using QxMemoryStreamPtr = QxSmartPtr<QxMemoryStream>;
