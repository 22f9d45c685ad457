// The paged memory stream behind QxMemoryStream, for classes that reuse
// it under another name.
#pragma once

#include "runtime/io/QxMemoryStream.h"

class QxMemoryStreamImpl : public QxMemoryStream {
public:
  QxMemoryStreamImpl() = default;
  QxMemoryStreamImpl(const QxMemoryStreamImpl&) = delete;
  QxMemoryStreamImpl& operator=(const QxMemoryStreamImpl&) = delete;
  ~QxMemoryStreamImpl() override;

  QxString fileName() override;
  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void truncate() override;
  void rewind() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;

  std::uint32_t pageDataSize() const override;
  void setPageDataSize(std::uint32_t pageSize) override;
  void reserve(std::uint64_t bytes) override;

  // Pages in the chain.
  std::uint64_t pageCount() const { return pageCount_; }

private:
  struct Page;

  void appendPage();
  void stepPastFullPage();
  Page* pageHolding(std::uint64_t offset) const;

  std::uint64_t pageCount_ = 0;
  Page* first_ = nullptr;
  Page* current_ = nullptr;
  Page* last_ = nullptr;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
  std::uint32_t pageSize_ = 8192;
};
