// The rows of the code-page table, shared by the code-page map and the
// character and escape functions. Not for use outside runtime/text.
#pragma once

#include "platform/QxPlatformThread.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstdint>
#include <string>

struct QxCodePageEntry {
  qxplatform::RecursiveMutex lock;      // guards the loading of the code pairs
  std::uint32_t fileOffset = 0;         // data in the code page file; 0: none
  const char16_t* byteTable = nullptr;  // bytes 0x80 to 0xFF; 0 = no character
  QxArray<std::uint16_t, QxMemoryAllocator<std::uint16_t>> leadByteRanges; // low byte first, high byte last
  QxArray<std::uint32_t, QxMemoryAllocator<std::uint32_t>> codePairs; // code << 16 | UTF-16, sorted by code
  int identifier = 0;
  QxString name;
  unsigned platformCodePage = 0;        // Windows code page number
  std::atomic<bool> loaded{false};
};

namespace qxcodepage {

// The table lock: row lookup, building, clearing and font-link creation.
qxplatform::RecursiveMutex& tableLock();

// The row of an identifier (row 0 for one outside 0..45), or nullptr while
// the table is cleared. Call under the table lock.
QxCodePageEntry* rowOf(int codePage);

// rowOf, taking the table lock for the lookup.
QxCodePageEntry* lookUpRow(int codePage);

// True when the row has a byte table other than the table of zeros.
bool hasOwnByteTable(const QxCodePageEntry& row);

// 46 becomes the system code page when a source for it is set (it stays 46
// otherwise).
int resolveSystem(int codePage);

// The double-byte identifiers some rows stand for ("big5" converts as
// "ansi_950").
int alias(int codePage);

// resolveSystem, then alias.
inline int resolve(int codePage)
{
  return alias(resolveSystem(codePage));
}

// Loads the row's code pairs from the code page file when it is not loaded
// yet. Returns whether the row is loaded afterwards.
bool loadRow(QxCodePageEntry& row);

} // namespace qxcodepage
