// Stream wrappers that run a checksum over every byte read or written
// through them. The loaders read checked sections through them and test
// the register afterwards; the writers write through them and store the
// register after the data.
#pragma once

#include "runtime/io/QxStreamBuf.h"

#include <cstdint>

// The common part: position, length and seeking pass to the wrapped
// stream. Reading and writing belong to the derived wrappers; here they
// fail with "Not applicable".
class QxStreamWithCrc : public QxStreamBuf {
public:
  QX_DECLARE_RX_MEMBERS(QxStreamWithCrc);

  QxStreamBuf* wrappedStream() const { return wrapped_.get(); }

  QxString fileName() override;
  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void truncate() override;
  void rewind() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;

protected:
  explicit QxStreamWithCrc(QxStreamBuf* wrapped);

  QxStreamBufPtr wrapped_;
};

// CRC-16/ARC over the bytes that pass; the register starts at 0. A
// section followed by its CRC (low byte first) checks out when, after the
// seed, the data and the two CRC bytes, the register is 0.
class QxStreamWithCrc16 : public QxStreamWithCrc {
public:
  QX_DECLARE_RX_MEMBERS(QxStreamWithCrc16);

  static QxSmartPtr<QxStreamWithCrc16> create(QxStreamBuf* wrapped);

  std::uint16_t crc() const { return crc_; }
  void setCrc(std::uint16_t crc) { crc_ = crc; }

  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;

protected:
  explicit QxStreamWithCrc16(QxStreamBuf* wrapped) : QxStreamWithCrc(wrapped) {}

private:
  std::uint16_t crc_ = 0;
};

// CRC-32 (ISO 3309) over the bytes that pass; the register starts at
// 0xFFFFFFFF and the user complements what it reads back.
class QxStreamWithCrc32 : public QxStreamWithCrc {
public:
  QX_DECLARE_RX_MEMBERS(QxStreamWithCrc32);

  static QxSmartPtr<QxStreamWithCrc32> create(QxStreamBuf* wrapped);

  std::uint32_t crc() const { return crc_; }
  void setCrc(std::uint32_t crc) { crc_ = crc; }

  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;

protected:
  explicit QxStreamWithCrc32(QxStreamBuf* wrapped) : QxStreamWithCrc(wrapped) {}

private:
  std::uint32_t crc_ = 0xFFFFFFFFu;
};
