#include "platform/QxPlatformFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qxplatform {

File::File(File&& other) noexcept : fd_(other.fd_)
{
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept
{
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File()
{
  close();
}

FileOpenError File::open(const std::string& path, bool read, bool write, FileCreation creation)
{
  close();
  int flags = O_CLOEXEC;
  if (read && write)
    flags |= O_RDWR;
  else if (write)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (creation) {
  case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
  case FileCreation::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
  case FileCreation::OpenExisting: break;
  case FileCreation::OpenAlways: flags |= O_CREAT; break;
  case FileCreation::TruncateExisting: flags |= O_TRUNC; break;
  }
  // Emptying a file needs write access; without it the call is refused
  // instead of letting O_TRUNC on a read-only descriptor do what it may.
  if ((flags & O_TRUNC) && !write)
    return FileOpenError::AccessDenied;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    switch (errno) {
    case ENOENT:
    case ENOTDIR: return FileOpenError::NotFound;
    case EEXIST: return FileOpenError::Exists;
    case EACCES:
    case EPERM:
    case EROFS: return FileOpenError::AccessDenied;
    case EMFILE:
    case ENFILE: return FileOpenError::TooManyOpen;
    case EISDIR: return FileOpenError::IsDirectory;
    default: return FileOpenError::Other;
    }
  }
  // A folder opens for reading on Linux; as a file it is of no use.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return FileOpenError::IsDirectory;
  }
  fd_ = fd;
  return FileOpenError::None;
}

std::int64_t File::readAt(std::uint64_t offset, void* buffer, std::size_t count)
{
  if (fd_ < 0)
    return -1;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool File::writeAt(std::uint64_t offset, const void* buffer, std::size_t count)
{
  if (fd_ < 0)
    return false;
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (n == 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t File::size() const
{
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0)
    return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::resize(std::uint64_t size)
{
  if (fd_ < 0)
    return false;
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool File::close()
{
  if (fd_ < 0)
    return true;
  int fd = fd_;
  fd_ = -1;
  // close() is not retried on EINTR: the descriptor is gone either way.
  return ::close(fd) == 0;
}

bool canAccessFile(const std::string& path, bool read, bool write)
{
  int mode = (read ? R_OK : 0) | (write ? W_OK : 0);
  if (mode == 0)
    mode = F_OK;
  if (::access(path.c_str(), mode) != 0)
    return false;
  return !isDirectory(path);
}

bool isDirectory(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t fileCreationTime(const std::string& path)
{
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0)
    return -1;
  if (sx.stx_mask & STATX_BTIME)
    return static_cast<std::int64_t>(sx.stx_btime.tv_sec);
  return static_cast<std::int64_t>(sx.stx_ctime.tv_sec);
}

std::int64_t fileModificationTime(const std::string& path)
{
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return -1;
  return static_cast<std::int64_t>(st.st_mtime);
}

std::int64_t fileSize(const std::string& path)
{
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return -1;
  // A folder is found but has no size of its own.
  if (S_ISDIR(st.st_mode))
    return 0;
  return static_cast<std::int64_t>(st.st_size);
}

bool getEnv(const std::string& name, std::string& value)
{
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos)
    return false;
  const char* v = std::getenv(name.c_str());
  if (!v)
    return false;
  value = v;
  return true;
}

bool setEnv(const std::string& name, const std::string& value)
{
  // A zero byte would silently cut the name or the value short.
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos ||
      value.find('\0') != std::string::npos)
    return false;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::string tempFolder()
{
  std::string folder;
  if (const char* t = std::getenv("TMPDIR"); t && *t)
    folder = t;
  else
    folder = "/tmp";
  if (::access(folder.c_str(), F_OK) != 0 || !isDirectory(folder))
    return std::string();
  if (folder.back() != '/')
    folder += '/';
  return folder;
}

namespace {

// Runs f on the password entry of the effective user, if there is one.
template <class F> std::string withPasswordEntry(F f)
{
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  for (;;) {
    struct passwd pw;
    struct passwd* found = nullptr;
    int rc = ::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || !found)
      return std::string();
    return f(*found);
  }
}

} // namespace

std::string userLogonName()
{
  return withPasswordEntry([](const passwd& pw) {
    return std::string(pw.pw_name ? pw.pw_name : "");
  });
}

std::string userDisplayName()
{
  return withPasswordEntry([](const passwd& pw) {
    // The full name is the first comma-separated field of the comment.
    std::string gecos = pw.pw_gecos ? pw.pw_gecos : "";
    return gecos.substr(0, gecos.find(','));
  });
}

GuidParts createGuid()
{
  // Seeded from the clock and a counter so that even without any source
  // of randomness two calls never give the same value.
  static std::atomic<std::uint64_t> counter{0};
  unsigned char bytes[16];
  const std::uint64_t seed[2] = {
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
      counter.fetch_add(1) ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::memcpy(bytes, seed, sizeof bytes);
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {
    // No kernel randomness: fall back to the urandom device.
    if (int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC); fd >= 0) {
      while (got < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n <= 0 && errno != EINTR)
          break;
        if (n > 0)
          got += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
  }
  // Version 4 (random) with the standard variant.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  GuidParts g;
  g.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
            (std::uint32_t(bytes[2]) << 8) | bytes[3];
  g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(g.data4, bytes + 8, 8);
  return g;
}

} // namespace qxplatform
