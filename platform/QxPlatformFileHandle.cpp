#include "platform/QxPlatformFileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxplatform {

namespace {

HandleOpenError openErrorOf(int error)
{
  switch (error) {
  case ENOENT: return HandleOpenError::NotFound;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR: return HandleOpenError::AccessDenied;
  default: return HandleOpenError::Other;
  }
}

} // namespace

FileHandle::~FileHandle()
{
  close();
}

HandleOpenError FileHandle::open(const std::string& path, bool read, bool write, std::uint32_t creation,
                                 std::string& message)
{
  close();
  message.clear();
  int flags = O_CLOEXEC;
  if (write)
    flags |= read ? O_RDWR : O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (creation) {
  case 1: flags |= O_CREAT | O_EXCL; break;
  case 2: flags |= O_CREAT | O_TRUNC; break;
  case 3: break;
  case 4: flags |= O_CREAT; break;
  case 5: flags |= O_TRUNC; break;
  default: message = systemErrorText(EINVAL); return HandleOpenError::Other;
  }
  // Emptying a file takes write access; without it O_TRUNC would act on
  // a descriptor that cannot write.
  if ((flags & O_TRUNC) && !write) {
    message = systemErrorText(EACCES);
    return HandleOpenError::AccessDenied;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    message = systemErrorText(error);
    return openErrorOf(error);
  }
  // A folder opens for reading on Linux; to the caller it is no file.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    message = systemErrorText(EISDIR);
    return HandleOpenError::AccessDenied;
  }
  fd_ = fd;
  return HandleOpenError::None;
}

std::int64_t FileHandle::read(void* buffer, std::size_t count)
{
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return done > 0 ? static_cast<std::int64_t>(done) : -1;
    }
    if (got == 0)
      break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t FileHandle::write(const void* buffer, std::size_t count)
{
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd_, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return done > 0 ? static_cast<std::int64_t>(done) : -1;
    }
    if (put == 0)
      break;
    done += static_cast<std::size_t>(put);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t FileHandle::seek(std::int64_t offset, int origin)
{
  int whence;
  switch (origin) {
  case 0: whence = SEEK_SET; break;
  case 1: whence = SEEK_CUR; break;
  case 2: whence = SEEK_END; break;
  default: return -1;
  }
  const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t FileHandle::position() const
{
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t FileHandle::size() const
{
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0)
    return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool FileHandle::truncateHere()
{
  const std::int64_t at = position();
  if (at < 0)
    return false;
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(at));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FileHandle::flush()
{
  if (fd_ < 0)
    return false;
  if (::fsync(fd_) == 0)
    return true;
  // Devices and pipes have nothing to write through; that is no loss.
  return errno == EINVAL || errno == EROFS;
}

bool FileHandle::close()
{
  if (fd_ < 0)
    return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

bool FileHandle::mappable() const
{
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

MappedView::~MappedView()
{
  unmap();
}

bool MappedView::map(const FileHandle& file, std::uint64_t size)
{
  unmap();
  if (size == 0 || size > SIZE_MAX || !file.isOpen())
    return false;
  void* address = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, file.descriptor(), 0);
  if (address == MAP_FAILED)
    return false;
  data_ = static_cast<const std::uint8_t*>(address);
  size_ = size;
  return true;
}

void MappedView::unmap()
{
  if (data_)
    ::munmap(const_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_));
  data_ = nullptr;
  size_ = 0;
}

std::string systemErrorText(int error)
{
  char buffer[256];
  return ::strerror_r(error, buffer, sizeof buffer);
}

bool removeFile(const std::string& path)
{
  return ::unlink(path.c_str()) == 0;
}

} // namespace qxplatform
