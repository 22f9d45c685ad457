// A file handle with its own position, as the driver's file streams use
// it: open with the kit's creation codes, read, write and seek at the
// position, cut, flush to the disk, and map the whole file for reading.
// Names are UTF-8 with "/" as the separator at this boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxplatform {

// Why opening a file failed.
enum class HandleOpenError {
  None,
  NotFound,     // the file or a folder on its path is missing
  AccessDenied, // permissions, a read-only file system, or a folder
  Other,        // anything else, among them an unknown creation code
};

class FileHandle {
public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // Closes the handle; failures are not reported here.
  ~FileHandle();

  // Opens the file. creation: 1 create new (fails when it exists),
  // 2 create or empty, 3 open existing, 4 open or create, 5 open existing
  // and empty; any other code fails. Without read and write the file is
  // opened for reading. A folder is refused as AccessDenied. On failure
  // `message` holds the system's text of the error.
  HandleOpenError open(const std::string& path, bool read, bool write, std::uint32_t creation,
                       std::string& message);
  bool isOpen() const { return fd_ >= 0; }

  // Reads up to count bytes at the position and advances; stops early
  // only at the end of the file. Answers the bytes read, or -1.
  std::int64_t read(void* buffer, std::size_t count);
  // Writes count bytes at the position and advances. Answers the bytes
  // written, which is less than count only after a failure, or -1 when
  // nothing could be written.
  std::int64_t write(const void* buffer, std::size_t count);
  // Moves the position (origin 0 start, 1 current, 2 end); answers the new
  // position, or -1 when the target is before the start or the origin is
  // unknown, the position then unchanged.
  std::int64_t seek(std::int64_t offset, int origin);
  // The position, or -1.
  std::int64_t position() const;
  // The size of the file, or -1.
  std::int64_t size() const;
  // Ends the file at the position; false on failure.
  bool truncateHere();
  // Writes the file's data through to the disk; false when data may be
  // lost (a file kind with nothing to write through counts as done).
  bool flush();
  // Closes the handle; false when the system reported a failure.
  bool close();
  // True when the handle is a plain file whose whole content can be
  // mapped (not a folder, device or pipe).
  bool mappable() const;

  int descriptor() const { return fd_; }

private:
  int fd_ = -1;
};

// A read-only view of a whole file, unmapped by its destructor.
class MappedView {
public:
  MappedView() = default;
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  ~MappedView();

  // Maps `size` bytes from the start of the open file; false (and no view)
  // when the size is 0 or the system refuses.
  bool map(const FileHandle& file, std::uint64_t size);
  void unmap();
  const std::uint8_t* data() const { return data_; }
  std::uint64_t size() const { return size_; }

private:
  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

// The system's text of an error number.
std::string systemErrorText(int error);

// Removes a file; false when it could not be removed.
bool removeFile(const std::string& path);

} // namespace qxplatform
