// The file-side DWG bit streams. In a file an object's data keeps its own
// fields, its references (as DWG handles with reference codes) and, from
// R2007 on, its texts in separate parts of one bit string:
//   QxDwgFileStream          a bit stream bound to a loader or writer that
//                            files references as handles;
//   QxDwgFileSplitStream     adds the handle stream behind the data;
//   QxDwgR21FileSplitStream  adds the string stream of the UTF-16 files.
// They live on the stack for one object (or one section) at a time.
#pragma once

#include "dwg/core/QxDwgR21Stream.h"

#include <cstdint>

class QxDbFilerController;
struct QxDbStub;

// Reference codes of DWG handles (high 4 bits of a handle's first byte).
enum QxDwgHandleCode : std::uint8_t {
  kQxDwgSoftOwnershipCode = 2,
  kQxDwgHardOwnershipCode = 3,
  kQxDwgSoftPointerCode = 4,
  kQxDwgHardPointerCode = 5,
  kQxDwgNextHandleCode = 6,      // own handle + 1
  kQxDwgPreviousHandleCode = 8,  // own handle - 1
  kQxDwgPlusOffsetCode = 10,     // own handle + value
  kQxDwgMinusOffsetCode = 12,    // own handle - value
};

class QxDwgFileStream : public QxDwgStream {
  QX_DECLARE_RX_MEMBERS(QxDwgFileStream);

public:
  QxDwgFileStream() = default;
  ~QxDwgFileStream() override;

  // Always 0 (file).
  QxDbFilerType filerType() const override;
  // The controller's version; 33 and 55 without one.
  int dwgVersion(int* maintenance = nullptr) const override;
  QxDbFilerController* controller() const override;
  void setController(QxDbFilerController* controller) override;
  bool recordsFullData() const override;

  // In-memory addresses mean nothing in a file: 13 "Unsupported method".
  void* readAddress() override;
  void writeAddress(const void* address) override;

  // Ownership and hard pointer reads tell the controller of the reference
  // (kind taken from the code); soft pointers are only read.
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;
  // Handles with the codes 2, 3, 4 and 5.
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  // An absolute handle; the kind is the code's low two bits.
  QxDbObjectId readObjectIdWithKind(QxDbReferenceKind* kind = nullptr) override;

  // Attach for reading, or open for writing, bound to `controller`.
  virtual void attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller);
  virtual void attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller);
  virtual void openWriteBufferBound(QxBinaryData& bytes, QxDbFilerController* controller);
  // Finds where the parts of an object's data begin; nothing here.
  virtual void splitStream();
  // The object type at the start of an object's data: a bit short.
  virtual int readObjectType();
  virtual void writeObjectType(int type);

  // The database's id of a handle value: the null id for 0 and for a
  // handle the database does not know (no stub is made here).
  virtual QxDbObjectId idForHandle(std::uint64_t handle) const;

protected:
  // Reads and records one reference for the four id reads.
  QxDbObjectId readRecorded(bool record);

private:
  QxDbFilerController* controller_ = nullptr;
};

// Where each part of a split stream stands, to read an object twice.
struct QxDwgSplitPositions {
  std::uint64_t data = 0;
  std::int64_t strings = -1; // -1: no string stream
  std::uint64_t handles = 0;
};

class QxDwgFileSplitStream : public QxDwgFileStream {
  QX_DECLARE_RX_MEMBERS(QxDwgFileSplitStream);

public:
  QxDwgFileSplitStream() = default;
  ~QxDwgFileSplitStream() override;

  // References read through readObjectIdWithKind; ownership recorded as
  // hard ownership, hard pointers as hard pointers.
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;
  // To the reference stream with codes 2 to 5 (a null id as value 0); a
  // written ownership of a non-null id is recorded as hard ownership.
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  // Every reference code, relative ones against the own object's handle;
  // an unknown code is 169 ".dwg file needs recovery". An ownership code
  // makes the own object the owner of a stub that has none yet.
  QxDbObjectId readObjectIdWithKind(QxDbReferenceKind* kind = nullptr) override;

  // Also bind the handle stream to the same bits (unless in single mode).
  void attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller) override;
  void attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller) override;
  // Opens only the data stream and switches to single mode.
  void openWriteBufferBound(QxBinaryData& bytes, QxDbFilerController* controller) override;
  // Split mode: the data bit size as a raw long; the data ends there and
  // the handle stream begins there.
  void splitStream() override;
  // Split writing: appends the handle stream behind the data and fills
  // the reserved bit size.
  void closeWriteBuffer() override;

  // Opens data and handle streams for writing, bound to `controller`.
  virtual void openSplitWriting(QxBinaryData& bytes, QxDbFilerController* controller);
  // Writes a 32-bit placeholder for the data bit size.
  void reserveBitSize();
  // False: references go inline into the data stream.
  void setSplitMode(bool split);
  bool splitMode() const { return splitMode_; }

  // The bit position where the data ends and the handle stream begins.
  std::uint64_t dataBitSize() const { return dataBitSize_; }
  void setDataBitSize(std::uint64_t bits) { dataBitSize_ = bits; }
  // The object being read, against which relative references resolve.
  QxDbObjectId ownId() const;
  void setOwnId(const QxDbObjectId& id);

  virtual QxDwgSplitPositions savePositions() const;
  virtual void restorePositions(const QxDwgSplitPositions& positions);

  // A reference from `base` to `target` in the shortest form: codes 6 and
  // 8 for the neighbours, else 10 or 12 with the difference, unless the
  // absolute handle (code 4) takes fewer bytes.
  void writeRelativeReference(const QxDbObjectId& base, const QxDbObjectId& target);

  QxDwgFileStream& handleStream() { return handles_; }
  // The stream references go to: the handle stream, or this one in single
  // mode.
  QxDwgFileStream& referenceStream() { return splitMode_ ? handles_ : *this; }

private:
  QxDwgFileStream handles_;
  QxBinaryData handleBytes_;
  bool splitMode_ = true;
  bool writingSplit_ = false;
  std::uint64_t dataBitSize_ = 0;
  std::int64_t reservedAt_ = -1;
  QxDbStub* ownStub_ = nullptr;
};

class QxDwgR21FileSplitStream : public QxDwgFileSplitStream {
  QX_DECLARE_RX_MEMBERS(QxDwgR21FileSplitStream);

public:
  QxDwgR21FileSplitStream() = default;
  ~QxDwgR21FileSplitStream() override;

  // Texts go to the string stream, as UTF-16.
  QxString readString() override;
  void writeString(const QxString& value) override;

  void attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller) override;
  void attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller) override;
  void openSplitWriting(QxBinaryData& bytes, QxDbFilerController* controller) override;
  // The data bit size, then the string stream found backwards from it:
  // the string-present flag, the size words, the string bits.
  void splitStream() override;
  // Appends the string stream before the handle stream.
  void closeWriteBuffer() override;

  QxDwgSplitPositions savePositions() const override;
  void restorePositions(const QxDwgSplitPositions& positions) override;

  // Writes `buffer` as a string stream at the position: its bits, the
  // size words, the present flag (a lone 0 bit for an empty buffer).
  // Before R2010 a size above 0x7FFFFFFF bits is 463.
  void appendStringStream(const QxBitBuffer& buffer);
  // The string stream's size read backwards from bit `end` (the flag at
  // end - 1); `end` becomes the start of the size words. 0 without one.
  std::uint64_t readStringStreamSize(std::uint64_t& end);

  QxDwgStream& stringStream() { return strings_; }
  bool hasStringStream() const { return hasStrings_; }

protected:
  // Finds the string stream below `bits` and starts the handle stream at
  // it; the data part ends where the strings begin.
  void splitAt(std::uint64_t bits);

private:
  QxDwgR21Stream strings_;
  QxBinaryData stringBytes_;
  bool hasStrings_ = false;
  bool writingStrings_ = false;
};

// The object filer of AC1024 and later: the object type in its two-bit
// form, and no data bit size inside the data (the loader takes it from
// the object's record and sets it before splitting).
class QxDwgR24FileSplitStream : public QxDwgR21FileSplitStream {
  QX_DECLARE_RX_MEMBERS(QxDwgR24FileSplitStream);

public:
  QxDwgR24FileSplitStream() = default;
  ~QxDwgR24FileSplitStream() override;

  // Two bits, then one byte (code 0), one byte above 0x1F0 (code 1) or
  // two little-endian bytes (codes 2 and 3).
  int readObjectType() override;
  void writeObjectType(int type) override;
  // Splits at the data bit size already set.
  void splitStream() override;
};
