// Extended data items, one at a time. An object keeps its extended data
// as a flat byte block in the item layout of DWG files: per item one byte
// holding the group code minus 1000, then the value. QxXDataIterator walks
// such a block, turns items into result buffers and back, reads them from
// and writes them to DXF filers and gives typed access to the current item.
//
// Its codec decides the item layout of strings: QxXDataIteratorImpl keeps
// 8-bit text with a code page (files before AC1021), QxXDataR21IteratorImpl
// UTF-16 text. Integers and doubles are stored least significant byte
// first, handles most significant byte first.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>
#include <memory>

class QxBinaryData;
class QxDbDxfFiler;
class QxResBuf;
class QxString;
struct QxGePoint3d;

// The narrow codec; the base of the others. The owner of the block sets
// `block`, `position` and `end`.
class QxXDataIteratorImpl {
public:
  QxXDataIteratorImpl() = default;
  virtual ~QxXDataIteratorImpl();
  QxXDataIteratorImpl(const QxXDataIteratorImpl&) = delete;
  QxXDataIteratorImpl& operator=(const QxXDataIteratorImpl&) = delete;

  // Bytes in front of an item's data: 1.
  virtual std::uint32_t groupCodeSize() const;
  // Size of the current item's data, cached until the position moves.
  // eInvalidGroupCode for a code without a value type or a length field
  // that runs past the block.
  virtual std::uint32_t dataSize();
  // The current item's group code; eInvalidIndex outside the block.
  virtual int restype() const;
  // Stores the current item's group code. eInvalidGroupCode for codes the
  // code byte cannot hold (below 1000 or above 1255), eInvalidIndex
  // outside the block.
  virtual void setRestype(int code);
  // eInvalidGroupCode for the codes setRestype refuses (checked before a
  // write changes anything).
  static void requireStorableCode(int code);
  // Makes the current item's data `size` bytes long: at the end of the
  // block a new item of 1 + size bytes is appended; elsewhere bytes of
  // 0xCD are inserted after the data or bytes are cut from its end. Returns
  // the address of the data.
  virtual std::uint8_t* reserve(std::uint32_t size);
  virtual QxString getString();
  virtual void setString(int code, const QxString& value);
  virtual std::uint64_t getHandle();
  virtual void setHandle(int code, std::uint64_t handle);

  void clearCache()
  {
    cachedSize = 0;
    cachedType = 0;
  }
  std::uint32_t blockLength() const;
  // The value type of the current item's code (cached).
  int valueType();
  // The current item's data when the block holds `need` bytes of it;
  // `noItemCode` when there is no current item at all, eInvalidGroupCode
  // when the data is shorter.
  const std::uint8_t* dataBytes(std::uint32_t need, int noItemCode) const;

  QxBinaryData* block = nullptr;
  std::uint32_t position = 0;
  std::uint32_t end = 0xFFFFFFFFu;
  std::uint32_t cachedSize = 0;
  std::uint32_t cachedType = 0;
  // Layer items are handle items (for owners without a layer table).
  bool handleMode = false;

protected:
  // The data size of a string item other than 1002.
  virtual std::uint32_t stringDataSize();
};

// The UTF-16 codec: strings are a 16-bit unit count and the units.
class QxXDataR21IteratorImpl : public QxXDataIteratorImpl {
public:
  QxString getString() override;
  void setString(int code, const QxString& value) override;

protected:
  std::uint32_t stringDataSize() override;
};

// A new codec of the chosen string layout over `block` (not owned).
std::unique_ptr<QxXDataIteratorImpl> qxNewXDataCodec(bool narrowStrings, QxBinaryData* block);

class QxXDataIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxXDataIterator);

public:
  // Takes over the codec.
  explicit QxXDataIterator(std::unique_ptr<QxXDataIteratorImpl> codec);
  ~QxXDataIterator() override;

  QxXDataIteratorImpl* codec() const { return codec_.get(); }

  // Reads the current item into a new result buffer and moves past it.
  // A code without a value type ends the iteration and gives a buffer
  // without a value. Layer items give the layer's name, looked up in
  // `database` (which must be a database: eNotThatKindOfClass), empty
  // without one; handles give upper-case hexadecimal text.
  virtual QxSmartPtr<QxResBuf> getCurResbuf(QxRxObject* database = nullptr);
  // Writes the buffer's value as an item at the current position and moves
  // past it; a buffer whose code has no value type is ignored. Layer names
  // are stored as the handle of the layer of that name in `database` (0
  // when there is none).
  virtual void setFromResbuf(const QxResBuf* buffer, QxRxObject* database = nullptr);

  // Position.
  // No block, or the position at or past the block's end or the range's.
  bool atEnd() const;
  void next();
  void restart();
  void setPosition(std::uint32_t position);
  std::uint32_t position() const;
  void setEnd(std::uint32_t end);
  std::uint32_t end() const;
  // Cuts the bytes from `start` to `end` out of the block; the position
  // becomes `start`.
  void removeRange(std::uint32_t start, std::uint32_t end);

  int restype() const;
  void setRestype(int code);
  std::uint32_t dataSize();

  // Typed reads of the current item; the position stays.
  bool getBool();
  std::uint8_t getInt8();
  std::int16_t getInt16();
  std::int32_t getInt32();
  std::int64_t getInt64();
  // Zeros, subnormal numbers, infinities and NaNs read as 0.0.
  double getDouble();
  QxGePoint3d getPoint3d();
  void getBinaryChunk(QxBinaryData& bytes);
  QxString getString();
  std::uint64_t getHandle();

  // Typed writes of the current item (code and value); the position stays.
  void setInt8(int code, std::uint8_t value);
  void setInt16(int code, std::int16_t value);
  void setInt32(int code, std::int32_t value);
  void setInt64(int code, std::int64_t value);
  void setDouble(int code, double value);
  void setPoint3d(int code, const QxGePoint3d& value);
  // eBinaryDataSizeExceeded for more than 255 bytes.
  void setBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count);
  void setString(int code, const QxString& value);
  void setHandle(int code, std::uint64_t handle);

  // Reads the filer's next group as a new item and moves past it; false
  // (the group pushed back, the block unchanged) for a code below 1000,
  // false for a code without a value type.
  bool readItemFromDxf(QxDbDxfFiler* filer);
  // Writes the current item as a group and moves past it; false for a code
  // without a value type.
  bool writeItemToDxf(QxDbDxfFiler* filer);

private:
  std::unique_ptr<QxXDataIteratorImpl> codec_;
};

// An iterator of either string layout over a byte block (not owned),
// positioned at its start.
QxSmartPtr<QxXDataIterator> qxNewXDataIteratorForBytes(QxBinaryData* bytes, bool narrowStrings,
                                                       bool layersAsHandles = false);
