// Files, folders, the environment and the user, in the forms the kit's
// system services expect. Names are UTF-8 at this boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxplatform {

// How an open call treats a file that exists or does not.
enum class FileCreation {
  CreateNew,        // fails when the file exists
  CreateAlways,     // creates, or empties an existing file
  OpenExisting,     // fails when the file does not exist
  OpenAlways,       // opens, or creates a missing file
  TruncateExisting, // empties an existing file; fails when it does not exist
};

// Why an open call failed.
enum class FileOpenError {
  None,
  NotFound,     // the file or a folder on its path does not exist
  Exists,       // CreateNew on an existing file
  AccessDenied, // permissions
  TooManyOpen,  // the process or the system is out of descriptors
  IsDirectory,  // the name is a folder
  Other,
};

// An open file descriptor, closed by its destructor. Moves only.
class File {
public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens a file for reading, writing or both. Answers None on success.
  FileOpenError open(const std::string& path, bool read, bool write, FileCreation creation);
  bool isOpen() const { return fd_ >= 0; }

  // Reads up to count bytes at offset; answers the bytes read (0 at the
  // end) or -1 on failure. Interrupted calls are retried.
  std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t count);
  // Writes all count bytes at offset; false on failure.
  bool writeAt(std::uint64_t offset, const void* buffer, std::size_t count);
  // The current size of the file, or -1.
  std::int64_t size() const;
  // Cuts or extends the file to the given size; false on failure.
  bool resize(std::uint64_t size);
  // Closes the file; false when the close reported a failure (for a
  // written file that means data may be lost). A closed file stays closed.
  bool close();

private:
  int fd_ = -1;
};

// True when the path names something that can be opened for reading
// (and for writing when asked) and is not a folder.
bool canAccessFile(const std::string& path, bool read, bool write);
// True when the path names an existing folder.
bool isDirectory(const std::string& path);

// File times in seconds since 1970 and sizes, -1 when unknown. The
// creation time is the birth time where the file system keeps one and
// the last status change otherwise.
std::int64_t fileCreationTime(const std::string& path);
std::int64_t fileModificationTime(const std::string& path);
std::int64_t fileSize(const std::string& path);

// Environment variables. getEnv answers false when the variable is not
// set; setEnv false when it cannot be set (an empty name, a name holding
// "=", or a zero byte in the name or the value).
bool getEnv(const std::string& name, std::string& value);
bool setEnv(const std::string& name, const std::string& value);

// The folder for temporary files, from TMPDIR or /tmp, ending in "/";
// empty when that folder does not exist.
std::string tempFolder();

// The name the user logged on with, and the user's full name (empty
// when the account has none).
std::string userLogonName();
std::string userDisplayName();

// A new random (version 4) GUID in its 16-byte binary form: a 32-bit
// part, two 16-bit parts and 8 bytes, the numbers in host order.
struct GuidParts {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
GuidParts createGuid();

} // namespace qxplatform
