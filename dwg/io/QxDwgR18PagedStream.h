// One section of a paged DWG file (AC1018 and later) as a byte stream:
// pages are loaded, checked, decrypted and decompressed the first time a
// byte of them is read, and kept.
#pragma once

#include "runtime/io/QxStreamBuf.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QxDwgR18FileController;

class QxDwgR18PagedStream : public QxStreamBuf {
public:
  QX_DECLARE_RX_MEMBERS(QxDwgR18PagedStream);

  struct Page {
    // 0 for a page the file does not hold: it reads as zeros.
    std::int32_t id = 0;
    std::int32_t dataSize = 0;
    std::int64_t start = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t valid = 0;
  };

  explicit QxDwgR18PagedStream(QxDwgR18FileController* controller);
  ~QxDwgR18PagedStream() override;

  // Reads one section description with its page entries from the section
  // map and builds the page list; ends rewound.
  void buildFromDescription(QxStreamBuf* sectionMap);

  // Write mode. The layout values come first; `startWriting` then empties
  // the stream and appends its first page.
  void setLayout(std::uint32_t pageSize, std::uint32_t compression, std::uint32_t sectionId,
                 std::uint32_t encryption);
  void setName(const std::string& name) { name_ = name; }
  void startWriting();
  // Frees each page buffer once the page is in the file.
  void setFreesWrittenPages(bool frees) { freesWrittenPages_ = frees; }
  // The section's description for the section map.
  void writeDescription(QxStreamBuf* target);
  // Turns every page of the section into a gap of the page map.
  void freeAllPages();
  // Forgets `controller` when it is the stream's: page reads and writes
  // then fail with eNotApplicable instead of reaching a controller that is
  // gone.
  void detachController(const QxDwgR18FileController* controller);

  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void rewind() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  // Writes a partly filled last page, unless all its bytes are zero.
  void flush();

  // The stored bytes of every page the file holds, one array per page;
  // answers how many were read.
  std::size_t readAllRawPages(std::vector<std::vector<std::uint8_t>>& pages);

  const std::string& name() const { return name_; }
  std::uint32_t pageSize() const { return pageSize_; }
  std::uint32_t compression() const { return compression_; }
  std::uint32_t sectionId() const { return sectionId_; }
  std::uint32_t encryption() const { return encryption_; }
  std::uint32_t writerValue() const { return writerValue_; }
  const std::vector<Page>& pages() const { return pages_; }

protected:
  std::string name_;

private:
  // Loads the current page when needed and moves past pages whose valid
  // bytes are used up; 46 when the pages end first.
  Page& readablePage();
  void loadPage(std::size_t index);
  void appendPage();
  // Writes the current page to the file; the next write appends a page.
  void writeCurrentPage();
  QxDwgR18FileController& controller() const;

  QxDwgR18FileController* controller_;
  std::int64_t dataSize_ = 0;
  std::uint32_t pageSize_ = 0;
  std::uint32_t writerValue_ = 0;
  std::uint32_t compression_ = 0;
  std::uint32_t sectionId_ = 0;
  std::uint32_t encryption_ = 0;
  std::vector<Page> pages_;
  std::size_t current_ = 0;
  std::uint32_t position_ = 0;
  bool freesWrittenPages_ = false;
};

// A section with its name, kept by the loader under that name.
class QxDwgR18FileSection : public QxDwgR18PagedStream {
public:
  using QxDwgR18PagedStream::QxDwgR18PagedStream;

  static QxSmartPtr<QxDwgR18FileSection> create(QxDwgR18FileController* controller);
};
