// A byte stream over one block of memory that the caller owns and keeps
// alive. The stream never allocates, grows or frees the block; any access
// past its end fails.
#pragma once

#include "runtime/io/QxStreamBuf.h"

class QxFlatMemStream : public QxStreamBuf {
public:
  QX_DECLARE_RX_MEMBERS(QxFlatMemStream);

  // A stream over size + startPosition bytes at data, positioned at
  // startPosition.
  static QxStreamBufPtr create(void* data, std::uint64_t size, std::uint64_t startPosition = 0);

  QxFlatMemStream(void* data, std::uint64_t size, std::uint64_t startPosition = 0);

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
  void copyDataTo(QxStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0) override;

  // Reserved flags of the stream: always 0.
  std::uint32_t reservedFlags() const { return 0; }
  // The block cannot be replaced by a writable one: always throws
  // "Not opened for write".
  virtual void makeWritable();

protected:
  // For derived streams that find their block later.
  QxFlatMemStream() = default;
  // Points the stream at a block.
  void open(void* data, std::uint64_t size, std::uint64_t startPosition = 0);

private:
  std::uint64_t length_ = 0;
  std::uint64_t position_ = 0;
  std::uint8_t* data_ = nullptr;
};
