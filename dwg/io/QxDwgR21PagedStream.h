// A byte stream over the pages of one section of a 2007-format drawing,
// loaded page by page on first touch when reading, written out page by
// page when writing.
#pragma once

#include "runtime/io/QxStreamBuf.h"

#include <cstdint>
#include <vector>

class QxDwgR21FileController;

// One page of a section.
struct QxDwgR21Page {
  std::uint64_t offset = 0;   // position of its first byte in the stream
  std::uint64_t pageSize = 0; // capacity
  std::int64_t pageId = 0;
  std::uint64_t dataSize = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t checksum = 0;
  std::uint64_t crc = 0;
  // A hole between two stored pages: reads as zeros and owns no bytes.
  bool gap = false;
  bool loaded = false;
  std::vector<std::uint8_t> bytes;
};

class QxDwgR21PagedStream : public QxStreamBuf {
public:
  QX_DECLARE_RX_MEMBERS(QxDwgR21PagedStream);

  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  // Ends writing: the partly filled current page is written out.
  void truncate() override;
  void rewind() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;

  // Empties the stream and makes its first page; pageSize, encrypted,
  // encoding and compress are set before.
  void resetForWriting();

  std::uint64_t size = 0;
  std::uint64_t pageSize = 0xF800;
  std::uint64_t encrypted = 0;
  std::uint64_t encoding = 4;
  bool compress = true;
  std::vector<QxDwgR21Page> pages;
  QxDwgR21FileController* controller = nullptr;

  // The current page (an index into pages; -1 for none) and the position in it.
  std::int64_t currentPage = -1;
  std::uint64_t pagePosition = 0;

private:
  QxDwgR21Page& page();
  void ensureLoaded();
  void writeCurrentPage();
  void startNextPage();
};

using QxDwgR21PagedStreamPtr = QxSmartPtr<QxDwgR21PagedStream>;
