// The kit's byte stream: files, memory buffers and embedded storage are
// all read and written through this interface.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>

class QxString;

// Where a seek offset counts from.
enum QxFilerSeekType {
  SeekFromStart = 0,
  SeekFromCurrent = 1,
  SeekFromEnd = 2,
};

class QxStreamBuf : public QxRxObject {
public:
  QX_DECLARE_RX_MEMBERS(QxStreamBuf);

  // The name of the file behind the stream; empty for streams without one.
  virtual QxString fileName();
  // True when the position is at or past the end.
  virtual bool isEof();
  // The position: the offset of the next byte read or written.
  virtual std::uint64_t tell();
  // The length in bytes.
  virtual std::uint64_t length();
  // Cuts the stream at the position.
  virtual void truncate();
  // Goes back to the start.
  virtual void rewind();
  // Moves the position; answers the new position.
  virtual std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin);
  virtual std::uint8_t getByte();
  virtual void getBytes(void* buffer, std::uint32_t count);
  virtual void putByte(std::uint8_t value);
  virtual void putBytes(const void* buffer, std::uint32_t count);
  // Writes the bytes from start to end to another stream. With start and
  // end both 0 the rest of this stream is copied; end 0 alone means the
  // end of the stream.
  virtual void copyDataTo(QxStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0);
  // The sharing mode the stream was opened with (0 where it means nothing).
  virtual std::uint32_t shareMode();
};

using QxStreamBufPtr = QxSmartPtr<QxStreamBuf>;

// Where a seek lands in a stream of the given position and length. The
// offset is added modulo 2^64, so a target before the start lies past the
// end. Throws "Invalid input" for an unknown origin and "Unexpected end of
// file" for a target past the end.
std::uint64_t qxSeekTarget(std::int64_t offset, QxFilerSeekType origin, std::uint64_t position,
                           std::uint64_t length);
