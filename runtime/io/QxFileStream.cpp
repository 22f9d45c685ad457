#include "runtime/io/QxFileStream.h"

#include "platform/QxPlatformFiles.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A file stream keeps one buffer that either caches bytes read from the
// file or collects bytes not yet written to it.
class QxFileStream : public QxStreamBuf {
public:
  QxFileStream(qxplatform::File file, const QxString& name, bool read, bool write, std::uint32_t share,
               std::uint64_t length)
      : file_(std::move(file)), name_(name), share_(share), read_(read), write_(write), length_(length)
  {
  }
  QxFileStream(const QxFileStream&) = delete;
  QxFileStream& operator=(const QxFileStream&) = delete;
  ~QxFileStream() override;

  QxString fileName() override { return name_; }
  bool isEof() override { return position_ >= length_; }
  std::uint64_t tell() override { return position_; }
  std::uint64_t length() override { return length_; }
  void truncate() override;
  void rewind() override { position_ = 0; }
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  std::uint32_t shareMode() override { return share_; }

private:
  static constexpr std::uint32_t kBufferSize = 64 * 1024;
  enum class Buffer { Empty, Cached, Pending };

  std::uint8_t* buffer();
  void writePending();
  [[noreturn]] void fail(QxResult code) const { throw QxError_FileException(code, name_); }

  qxplatform::File file_;
  QxString name_;
  std::uint32_t share_;
  bool read_;
  bool write_;
  std::uint64_t position_ = 0;
  std::uint64_t length_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  Buffer state_ = Buffer::Empty;
  std::uint64_t bufferStart_ = 0;
  std::uint32_t bufferLength_ = 0;
};

QxFileStream::~QxFileStream()
{
  // Releasing a stream never throws: a failure to write the last bytes
  // or to close the file is reported and the stream goes all the same.
  bool lost = false;
  try {
    writePending();
  } catch (...) {
    lost = true;
  }
  if (!file_.close() && write_)
    lost = true;
  if (lost) {
    try {
      std::fprintf(stderr, "Warning: data could not be written to \"%s\"\n", qxOsText(name_).c_str());
    } catch (...) {
      std::fputs("Warning: data could not be written to a file\n", stderr);
    }
  }
}

std::uint8_t* QxFileStream::buffer()
{
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) std::uint8_t[kBufferSize]);
    if (!buffer_)
      throw QxError(eOutOfMemory);
  }
  return buffer_.get();
}

void QxFileStream::writePending()
{
  if (state_ != Buffer::Pending)
    return;
  state_ = Buffer::Empty;
  if (!file_.writeAt(bufferStart_, buffer_.get(), bufferLength_))
    fail(eFileWriteError);
}

void QxFileStream::truncate()
{
  if (!write_)
    throw QxError(eNotOpenForWrite);
  writePending();
  state_ = Buffer::Empty;
  if (!file_.resize(position_))
    fail(eFileWriteError);
  length_ = position_;
}

std::uint64_t QxFileStream::seek(std::int64_t offset, QxFilerSeekType origin)
{
  position_ = qxSeekTarget(offset, origin, position_, length_);
  return position_;
}

void QxFileStream::getBytes(void* out, std::uint32_t count)
{
  if (!read_)
    throw QxError(eNotOpenForRead);
  if (count == 0)
    return;
  if (position_ >= length_ || count > length_ - position_)
    throw QxError(eEndOfFile);
  writePending();
  if (state_ == Buffer::Cached && position_ >= bufferStart_ &&
      position_ + count <= bufferStart_ + bufferLength_) {
    std::memcpy(out, buffer_.get() + (position_ - bufferStart_), count);
    position_ += count;
    return;
  }
  if (count >= kBufferSize / 2) {
    // Big reads go straight to the caller's buffer.
    const std::int64_t got = file_.readAt(position_, out, count);
    if (got < 0)
      fail(eFileAccessErr);
    if (static_cast<std::uint64_t>(got) < count)
      throw QxError(eEndOfFile); // the file shrank under the stream
    position_ += count;
    return;
  }
  std::uint8_t* b = buffer();
  state_ = Buffer::Empty;
  const std::int64_t got = file_.readAt(position_, b, kBufferSize);
  if (got < 0)
    fail(eFileAccessErr);
  state_ = Buffer::Cached;
  bufferStart_ = position_;
  bufferLength_ = static_cast<std::uint32_t>(got);
  if (bufferLength_ < count)
    throw QxError(eEndOfFile);
  std::memcpy(out, b, count);
  position_ += count;
}

void QxFileStream::putBytes(const void* in, std::uint32_t count)
{
  if (!write_)
    throw QxError(eNotOpenForWrite);
  if (count == 0)
    return;
  if (state_ == Buffer::Cached)
    state_ = Buffer::Empty;
  if (state_ == Buffer::Pending && position_ == bufferStart_ + bufferLength_ &&
      count <= kBufferSize - bufferLength_) {
    std::memcpy(buffer_.get() + bufferLength_, in, count);
    bufferLength_ += count;
  } else {
    writePending();
    if (count >= kBufferSize) {
      if (!file_.writeAt(position_, in, count))
        fail(eFileWriteError);
    } else {
      std::memcpy(buffer(), in, count);
      state_ = Buffer::Pending;
      bufferStart_ = position_;
      bufferLength_ = count;
    }
  }
  position_ += count;
  length_ = std::max(length_, position_);
}

} // namespace

QxStreamBufPtr qxOpenFileStream(const QxString& path, std::uint32_t access, std::uint32_t shareMode,
                                std::uint32_t creation)
{
  if (path.isEmpty() || path.c_str()[0] == 0)
    throw QxError(eNoFileName);
  qxplatform::FileCreation how;
  switch (creation) {
  case kQxCreateNew: how = qxplatform::FileCreation::CreateNew; break;
  case kQxCreateAlways: how = qxplatform::FileCreation::CreateAlways; break;
  case kQxOpenExisting: how = qxplatform::FileCreation::OpenExisting; break;
  case kQxOpenAlways: how = qxplatform::FileCreation::OpenAlways; break;
  case kQxTruncateExisting: how = qxplatform::FileCreation::TruncateExisting; break;
  default: throw QxError_FileException(eCantOpenFile, path);
  }
  const bool write = (access & kQxFileWrite) != 0;
  const bool read = !write || (access & kQxFileRead) != 0;
  std::string osName;
  if (!qxOsName(path, osName))
    throw QxError_FileException(eCantOpenFile, path);
  qxplatform::File file;
  switch (file.open(osName, read, write, how)) {
  case qxplatform::FileOpenError::None: break;
  case qxplatform::FileOpenError::NotFound: throw QxError_FileNotFound(path);
  case qxplatform::FileOpenError::Exists: throw QxError_FileException(eFileExists, path);
  case qxplatform::FileOpenError::AccessDenied: throw QxError_FileException(eFileAccessErr, path);
  case qxplatform::FileOpenError::TooManyOpen: throw QxError_FileException(eFileTooManyOpen, path);
  case qxplatform::FileOpenError::IsDirectory:
  case qxplatform::FileOpenError::Other: throw QxError_FileException(eCantOpenFile, path);
  }
  const std::int64_t size = file.size();
  if (size < 0)
    throw QxError_FileException(eCantOpenFile, path);
  return QxRxObjectImpl<QxFileStream, QxStreamBuf>::createObject(std::move(file), path, read, write, shareMode,
                                                                 static_cast<std::uint64_t>(size));
}
