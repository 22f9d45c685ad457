// The extended data of one object: its applications' entries back to back
// in one byte block, each entry a key naming the application, a 16-bit
// data length and the application's items (QxXDataIterator's layout).
//
// The key is the application record's id (8 bytes) when keyedById is set,
// else a 16-bit byte count and the name as 8-bit text. narrowStrings tells
// which string layout the items use: the narrow one of files before
// AC1021, or UTF-16.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxDbDatabase;
class QxString;
class QxXDataIterator;

class QxXDataBuffer {
public:
  // One application entry as it lies in the bytes.
  struct Entry {
    std::uint32_t offset = 0;     // first byte of the key
    std::uint32_t keySize = 0;
    std::uint32_t dataOffset = 0; // first byte of the first item
    std::uint32_t dataLength = 0;
    std::uint32_t size() const { return keySize + 2 + dataLength; }
    std::uint32_t nextOffset() const { return dataOffset + dataLength; }
  };

  // The entry at `offset`; false at the end of the bytes and for an entry
  // that runs past it (the walk ends there).
  bool entryAt(std::uint32_t offset, Entry& entry) const;
  // The application id of an id-keyed entry (null for a name key).
  QxDbObjectId applicationId(const Entry& entry) const;
  // The application's name: the stored name, or the name of the record
  // behind the id.
  QxString applicationName(const Entry& entry) const;
  // The entry of the application `name`, compared without regard to case.
  bool findEntry(const QxString& name, Entry& entry) const;

  // Makes the entry at `offset` `newSize` bytes long (inserted bytes are
  // 0xCD; at the end of the bytes a new entry is appended) and returns its
  // first byte, null when nothing is left there.
  std::uint8_t* resizeEntry(std::uint32_t offset, std::uint32_t newSize);
  // Stores the application's items at `offset` in place of the entry
  // there (or appended at the end): no items remove the entry. The key
  // follows keyedById, which is decided afresh while the bytes are empty
  // (set when `database` is given). An id key is `appId`, else the record
  // of `name` in `database`; an application that cannot be identified
  // throws eRegappIdNotFound.
  void storeEntry(std::uint32_t offset, QxDbObjectId appId, const QxString& name, const std::uint8_t* items,
                  std::uint32_t length, QxDbDatabase* database);

  // Rewrites every item in the other string layout; nothing when the
  // layout is already `narrow`. A failure leaves the buffer unchanged.
  void convertFormat(bool narrow, QxDbDatabase* database);

  void clear();

  QxBinaryData bytes;
  bool keyedById = false;
  bool narrowStrings = false;
};

// An iterator of the buffer's string layout over the items of one entry.
QxSmartPtr<QxXDataIterator> qxNewXDataIteratorForEntry(QxXDataBuffer& buffer, const QxXDataBuffer::Entry& entry,
                                                       bool layersAsHandles);
