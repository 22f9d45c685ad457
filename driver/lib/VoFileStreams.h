// The driver's file streams: every file the kit opens through the
// driver's services is read or written through one of them. A read
// stream maps the whole file into memory when it can; a write stream
// collects small writes in a buffer of 8192 bytes.
//
// Codes of open (as the services pass them on):
//   access:   0x80000000 read, 0x40000000 write, 0x20000000 temporary file,
//             0x10000000 delete the file when it is closed, 0x08000000 no
//             flush to the disk when the stream is closed;
//   share:    0x10 others may neither read nor write, 0x20 others may read,
//             0x30 others may write, any other value others may do both;
//             kept and answered by shareMode (Linux enforces no sharing);
//   creation: 1 create new, 2 create or replace, 3 open existing, 4 open
//             or create, 5 open existing and empty; other codes fail.
// Failures are raised as the kit's file error with the result code, the
// file name and, for failed opens, the system's text of the error.
#pragma once

#include "platform/QxPlatformFileHandle.h"
#include "runtime/core/QxResult.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <cstdint>

// Access bits beyond read (0x80000000) and write (0x40000000).
enum QxFileAccessOption : std::uint32_t {
  kQxFileTemporary = 0x20000000u,
  kQxFileDeleteOnClose = 0x10000000u,
  kQxFileNoFlushOnClose = 0x08000000u,
};

// Unbuffered stream over a file handle. Reference counted; the count
// starts at 1, so a stream can also live as a local object.
class QxBaseFileBuf : public QxRxObjectImpl<QxStreamBuf> {
public:
  QxBaseFileBuf() = default;
  // Closes the stream; a failure is reported on the error output.
  ~QxBaseFileBuf() override;

  QxString fileName() override;
  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void truncate() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  // Copies the bytes from start to end; with both 0 from the position to
  // the end. A range that does not run forward copies nothing.
  void copyDataTo(QxStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0) override;
  std::uint32_t shareMode() override;

  // Closes the stream when it is open, then opens the path. Raises 51 for
  // an empty path, 57 for a missing file, 53 when access is denied and 48
  // for any other failure.
  virtual void open(const QxString& path, std::uint32_t shareMode, std::uint32_t access, std::uint32_t creation);
  // Flushes a written file to the disk (unless asked not to), closes it
  // and forgets the path; a closed stream can be opened again. Raises 50,
  // with the stream closed all the same, when written data may not have
  // reached the file.
  virtual void close();
  bool isOpen() const { return handle_.isOpen(); }

protected:
  [[noreturn]] void fail(QxResult code) const;
  // Closing that reports instead of raising, for destructors.
  void closeQuietly();

  qxplatform::FileHandle handle_;
  QxString fileName_;
  std::uint32_t shareMode_ = 0;
  std::uint32_t access_ = 0;
  bool written_ = false;
  bool writeFailed_ = false;
};

// Reading stream. Existing plain files are mapped whole and read from
// memory; other files are read through the handle. It never writes.
class QxRdFileBuf : public QxBaseFileBuf {
public:
  QxRdFileBuf() = default;
  ~QxRdFileBuf() override;

  // A new closed read stream.
  static QxSmartPtr<QxRdFileBuf> create();

  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void truncate() override;
  // While mapped a target before the start raises 55; one past the end
  // is taken, and the next read raises 46. An unknown origin leaves the
  // position as it is.
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  // Raise 50.
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  // While mapped the position does not move.
  void copyDataTo(QxStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0) override;

  // Refuses write access with 48 before anything is opened.
  void open(const QxString& path, std::uint32_t shareMode, std::uint32_t access, std::uint32_t creation) override;
  void close() override;
  bool isMapped() const { return view_.data() != nullptr; }

private:
  qxplatform::MappedView view_;
  std::uint64_t position_ = 0;
};

// Writing stream with a write buffer of 8192 bytes. Reads, seeks and
// copies write the buffer out first.
class QxWrFileBuf : public QxBaseFileBuf {
public:
  static constexpr std::uint32_t kBufferSize = 8192;

  QxWrFileBuf() = default;
  // Creates the file (replacing an existing one) for writing, others
  // allowed to read and write; the open's failure leaves the constructor.
  explicit QxWrFileBuf(const QxString& path);
  // Writes the buffer out unless a write failed before, then closes; a
  // failure is reported on the error output.
  ~QxWrFileBuf() override;

  // A new closed write stream.
  static QxSmartPtr<QxWrFileBuf> create();

  std::uint64_t tell() override;
  std::uint64_t length() override;
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  void copyDataTo(QxStreamBuf* destination, std::uint64_t start = 0, std::uint64_t end = 0) override;

  // Refuses read-only access (exactly 0x80000000) with 48.
  void open(const QxString& path, std::uint32_t shareMode, std::uint32_t access, std::uint32_t creation) override;
  void close() override;

private:
  void writeBuffer();

  std::uint8_t buffer_[kBufferSize];
  std::uint32_t buffered_ = 0;
};
