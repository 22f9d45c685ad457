#include "driver/lib/VoFileStreams.h"

#include "driver/lib/VoPlatform.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxSystemServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace {

// Largest piece handed to one read or write call of the kit's streams.
constexpr std::uint64_t kPiece = std::uint64_t(1) << 30;

void reportCloseFailure(const QxString& name) noexcept
{
  try {
    std::fprintf(stderr, "Warning: data could not be written to \"%s\"\n", vo::OsPath(name).c_str());
  } catch (...) {
    std::fputs("Warning: data could not be written to a file\n", stderr);
  }
}

// Writes `count` bytes to the destination in pieces its interface takes.
void putAll(QxStreamBuf* destination, const std::uint8_t* data, std::uint64_t count)
{
  while (count > 0) {
    const auto n = static_cast<std::uint32_t>(std::min(count, kPiece));
    destination->putBytes(data, n);
    data += n;
    count -= n;
  }
}

} // namespace

// ---- QxBaseFileBuf

QxBaseFileBuf::~QxBaseFileBuf()
{
  closeQuietly();
}

void QxBaseFileBuf::fail(QxResult code) const
{
  throw QxError_FileException(code, fileName_);
}

void QxBaseFileBuf::closeQuietly()
{
  const QxString name = fileName_;
  try {
    QxBaseFileBuf::close();
  } catch (...) {
    reportCloseFailure(name);
  }
}

QxString QxBaseFileBuf::fileName()
{
  return fileName_;
}

bool QxBaseFileBuf::isEof()
{
  return tell() >= length();
}

std::uint64_t QxBaseFileBuf::tell()
{
  const std::int64_t at = handle_.position();
  if (at < 0)
    fail(eFileInternalErr);
  return static_cast<std::uint64_t>(at);
}

std::uint64_t QxBaseFileBuf::length()
{
  const std::int64_t size = handle_.size();
  if (size < 0)
    fail(eFileInternalErr);
  return static_cast<std::uint64_t>(size);
}

void QxBaseFileBuf::truncate()
{
  if (!handle_.truncateHere())
    fail(eFileWriteError);
}

std::uint64_t QxBaseFileBuf::seek(std::int64_t offset, QxFilerSeekType origin)
{
  const std::int64_t at = handle_.seek(offset, static_cast<int>(origin));
  if (at < 0)
    fail(eFileInternalErr);
  return static_cast<std::uint64_t>(at);
}

std::uint8_t QxBaseFileBuf::getByte()
{
  std::uint8_t value = 0;
  const std::int64_t got = handle_.read(&value, 1);
  if (got < 0)
    fail(eFileInternalErr);
  if (got == 0)
    fail(eEndOfFile);
  return value;
}

void QxBaseFileBuf::getBytes(void* buffer, std::uint32_t count)
{
  if (count == 0)
    return;
  const std::int64_t got = handle_.read(buffer, count);
  if (got < 0)
    fail(eFileInternalErr);
  if (static_cast<std::uint64_t>(got) < count)
    fail(eEndOfFile);
}

void QxBaseFileBuf::putByte(std::uint8_t value)
{
  QxBaseFileBuf::putBytes(&value, 1);
}

void QxBaseFileBuf::putBytes(const void* buffer, std::uint32_t count)
{
  if (count == 0)
    return;
  if (handle_.write(buffer, count) != static_cast<std::int64_t>(count)) {
    writeFailed_ = true;
    fail(eFileWriteError);
  }
  written_ = true;
}

void QxBaseFileBuf::copyDataTo(QxStreamBuf* destination, std::uint64_t start, std::uint64_t end)
{
  if (start == 0 && end == 0) {
    start = tell();
    end = length();
  }
  if (start >= end)
    return;
  if (!destination)
    fail(eNullObjectPointer);
  const std::uint64_t before = tell();
  if (before != start && seek(static_cast<std::int64_t>(start), SeekFromStart) != start)
    fail(eEndOfFile);
  const std::uint64_t count = end - start;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> block(
      count <= std::numeric_limits<std::size_t>::max()
          ? static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(count), 1))
          : nullptr,
      &std::free);
  if (!block) {
    seek(static_cast<std::int64_t>(before), SeekFromStart);
    fail(eOutOfMemory);
  }
  for (std::uint64_t done = 0; done < count;) {
    const auto n = static_cast<std::uint32_t>(std::min(count - done, kPiece));
    getBytes(block.get() + done, n);
    done += n;
  }
  putAll(destination, block.get(), count);
}

std::uint32_t QxBaseFileBuf::shareMode()
{
  return shareMode_;
}

void QxBaseFileBuf::open(const QxString& path, std::uint32_t shareMode, std::uint32_t access,
                         std::uint32_t creation)
{
  close();
  if (path.isEmpty())
    throw QxError(eNoFileName);
  // Others' sharing rights are not enforced on Linux; the temporary
  // attribute is a hint without effect here.
  const bool read = (access & kQxFileRead) != 0;
  const bool write = (access & kQxFileWrite) != 0;
  std::string message;
  switch (handle_.open(vo::OsPath(path), read, write, creation, message)) {
  case qxplatform::HandleOpenError::None: break;
  case qxplatform::HandleOpenError::NotFound: throw QxError_FileNotFound(path);
  case qxplatform::HandleOpenError::AccessDenied:
    throw QxError_FileException(eFileAccessErr, path, qxFromOsText(message));
  case qxplatform::HandleOpenError::Other: throw QxError_FileException(eCantOpenFile, path, qxFromOsText(message));
  }
  fileName_ = path;
  shareMode_ = shareMode;
  access_ = access;
}

void QxBaseFileBuf::close()
{
  bool kept = true;
  if (handle_.isOpen()) {
    if (written_ && !(access_ & kQxFileNoFlushOnClose))
      kept = handle_.flush();
    kept = handle_.close() && kept;
    if (access_ & kQxFileDeleteOnClose)
      qxplatform::removeFile(vo::OsPath(fileName_));
  }
  const bool lost = written_ && !kept;
  const QxString name = fileName_;
  fileName_ = QxString();
  shareMode_ = 0;
  access_ = 0;
  written_ = false;
  writeFailed_ = false;
  if (lost)
    throw QxError_FileException(eFileWriteError, name);
}

// ---- QxRdFileBuf

QxRdFileBuf::~QxRdFileBuf()
{
  view_.unmap();
}

QxSmartPtr<QxRdFileBuf> QxRdFileBuf::create()
{
  return QxSmartPtr<QxRdFileBuf>(new QxRdFileBuf(), kQxAttach);
}

bool QxRdFileBuf::isEof()
{
  return isMapped() ? position_ >= view_.size() : QxBaseFileBuf::isEof();
}

std::uint64_t QxRdFileBuf::tell()
{
  return isMapped() ? position_ : QxBaseFileBuf::tell();
}

std::uint64_t QxRdFileBuf::length()
{
  return isMapped() ? view_.size() : QxBaseFileBuf::length();
}

void QxRdFileBuf::truncate()
{
  if (isMapped())
    fail(eFileWriteError);
  QxBaseFileBuf::truncate();
}

std::uint64_t QxRdFileBuf::seek(std::int64_t offset, QxFilerSeekType origin)
{
  if (!isMapped())
    return QxBaseFileBuf::seek(offset, origin);
  std::int64_t base;
  switch (origin) {
  case SeekFromStart: base = 0; break;
  case SeekFromCurrent: base = static_cast<std::int64_t>(position_); break;
  case SeekFromEnd: base = static_cast<std::int64_t>(view_.size()); break;
  default: return position_;
  }
  std::int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0)
    fail(eFileInternalErr);
  position_ = static_cast<std::uint64_t>(target);
  return position_;
}

std::uint8_t QxRdFileBuf::getByte()
{
  if (!isMapped())
    return QxBaseFileBuf::getByte();
  if (position_ >= view_.size())
    fail(eEndOfFile);
  return view_.data()[position_++];
}

void QxRdFileBuf::getBytes(void* buffer, std::uint32_t count)
{
  if (!isMapped()) {
    QxBaseFileBuf::getBytes(buffer, count);
    return;
  }
  if (position_ > view_.size() || count > view_.size() - position_)
    fail(eEndOfFile);
  if (count > 0)
    std::memcpy(buffer, view_.data() + position_, count);
  position_ += count;
}

void QxRdFileBuf::putByte(std::uint8_t)
{
  fail(eFileWriteError);
}

void QxRdFileBuf::putBytes(const void*, std::uint32_t)
{
  fail(eFileWriteError);
}

void QxRdFileBuf::copyDataTo(QxStreamBuf* destination, std::uint64_t start, std::uint64_t end)
{
  if (!isMapped()) {
    QxBaseFileBuf::copyDataTo(destination, start, end);
    return;
  }
  if (start == 0 && end == 0) {
    start = position_;
    end = view_.size();
  }
  if (start >= end)
    return;
  if (!destination)
    fail(eNullObjectPointer);
  if (end > view_.size())
    fail(eEndOfFile);
  putAll(destination, view_.data() + start, end - start);
}

void QxRdFileBuf::open(const QxString& path, std::uint32_t shareMode, std::uint32_t access, std::uint32_t creation)
{
  if (access & kQxFileWrite)
    throw QxError_FileException(eCantOpenFile, path);
  QxBaseFileBuf::open(path, shareMode, access, creation);
  position_ = 0;
  // Files that are not plain files, or that cannot be mapped, are read
  // through the handle.
  if ((creation == kQxOpenExisting || creation == kQxOpenAlways) && handle_.mappable()) {
    const std::int64_t size = handle_.size();
    if (size > 0)
      view_.map(handle_, static_cast<std::uint64_t>(size));
  }
}

void QxRdFileBuf::close()
{
  view_.unmap();
  position_ = 0;
  QxBaseFileBuf::close();
}

// ---- QxWrFileBuf

QxWrFileBuf::QxWrFileBuf(const QxString& path)
{
  QxBaseFileBuf::open(path, kQxShareDenyNo, kQxFileWrite, kQxCreateAlways);
}

QxWrFileBuf::~QxWrFileBuf()
{
  const QxString name = fileName_;
  try {
    close();
  } catch (...) {
    reportCloseFailure(name);
  }
}

QxSmartPtr<QxWrFileBuf> QxWrFileBuf::create()
{
  return QxSmartPtr<QxWrFileBuf>(new QxWrFileBuf(), kQxAttach);
}

void QxWrFileBuf::writeBuffer()
{
  if (buffered_ == 0)
    return;
  // Bytes that failed to go out are not tried again.
  const std::uint32_t count = buffered_;
  buffered_ = 0;
  QxBaseFileBuf::putBytes(buffer_, count);
}

std::uint64_t QxWrFileBuf::tell()
{
  return QxBaseFileBuf::tell() + buffered_;
}

std::uint64_t QxWrFileBuf::length()
{
  return std::max(QxBaseFileBuf::length(), QxBaseFileBuf::tell() + buffered_);
}

std::uint64_t QxWrFileBuf::seek(std::int64_t offset, QxFilerSeekType origin)
{
  writeBuffer();
  return QxBaseFileBuf::seek(offset, origin);
}

std::uint8_t QxWrFileBuf::getByte()
{
  writeBuffer();
  return QxBaseFileBuf::getByte();
}

void QxWrFileBuf::getBytes(void* buffer, std::uint32_t count)
{
  writeBuffer();
  QxBaseFileBuf::getBytes(buffer, count);
}

void QxWrFileBuf::putByte(std::uint8_t value)
{
  if (buffered_ >= kBufferSize)
    writeBuffer();
  buffer_[buffered_++] = value;
}

void QxWrFileBuf::putBytes(const void* buffer, std::uint32_t count)
{
  if (count > kBufferSize) {
    writeBuffer();
    QxBaseFileBuf::putBytes(buffer, count);
    return;
  }
  if (buffered_ + count > kBufferSize)
    writeBuffer();
  if (count > 0)
    std::memcpy(buffer_ + buffered_, buffer, count);
  buffered_ += count;
}

void QxWrFileBuf::copyDataTo(QxStreamBuf* destination, std::uint64_t start, std::uint64_t end)
{
  writeBuffer();
  QxBaseFileBuf::copyDataTo(destination, start, end);
}

void QxWrFileBuf::open(const QxString& path, std::uint32_t shareMode, std::uint32_t access, std::uint32_t creation)
{
  if (access == kQxFileRead)
    throw QxError_FileException(eCantOpenFile, path);
  QxBaseFileBuf::open(path, shareMode, access, creation);
  buffered_ = 0;
}

void QxWrFileBuf::close()
{
  std::exception_ptr failure;
  if (!writeFailed_) {
    try {
      writeBuffer();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  buffered_ = 0;
  QxBaseFileBuf::close();
  if (failure)
    std::rethrow_exception(failure);
}
