// Buffered byte streams over files.
#pragma once

#include "runtime/io/QxStreamBuf.h"

#include <cstdint>

class QxString;

// Access bits of a file request.
enum QxFileAccess : std::uint32_t {
  kQxFileRead = 0x80000000u,
  kQxFileWrite = 0x40000000u,
};

// What other openers of the file may do while it is open.
enum QxFileShare : std::uint32_t {
  kQxShareDenyReadWrite = 0x10,
  kQxShareDenyWrite = 0x20, // others may read
  kQxShareDenyRead = 0x30,  // others may write
  kQxShareDenyNo = 0x40,    // others may read and write
};

// How opening treats an existing or a missing file.
enum QxFileCreation : std::uint32_t {
  kQxCreateNew = 1,
  kQxCreateAlways = 2,
  kQxOpenExisting = 3,
  kQxOpenAlways = 4,
  kQxTruncateExisting = 5,
};

// Opens a file as a stream. Write access gives a buffered stream that
// writes (and reads too when read access is asked as well); otherwise a
// buffered reading stream. The stream answers the sharing mode from
// shareMode. A missing file throws QxError_FileNotFound, other failures
// QxError_FileException; an empty path throws "No filename".
QxStreamBufPtr qxOpenFileStream(const QxString& path, std::uint32_t access, std::uint32_t shareMode,
                                std::uint32_t creation);
