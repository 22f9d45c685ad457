// A stream that keeps no bytes and only counts them: the writers run a
// section's writer into it once to learn the section's size.
#pragma once

#include "runtime/io/QxStreamBuf.h"

#include <cstdint>

class QxMeasurementIo : public QxStreamBuf {
public:
  explicit QxMeasurementIo(std::int64_t startPosition = 0)
      : start_(startPosition), position_(startPosition), highest_(startPosition)
  {
  }

  // At the end when the position is the highest reached.
  bool isEof() override;
  std::uint64_t tell() override;
  // The highest position reached minus the start.
  std::uint64_t length() override;
  // Not supported: "Not applicable".
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  void rewind() override;
  // Reading gives zeros.
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;

  // A measuring stream is a local object, never counted.
  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

private:
  void advance(std::int64_t count);

  std::int64_t start_;
  std::int64_t position_;
  std::int64_t highest_;
};
