// QxResBuf: one value tagged with a DXF group code, linked into a chain.
// Chains carry extended data, xrecord contents, round-trip data and the
// values of DXF-style interfaces. The group code (restype) decides what
// the buffer stores and which accessors accept it; accessors never convert
// between unrelated kinds of value.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxBinaryData;
class QxCmColor;
class QxDbDatabase;
class QxDbDwgFiler;
class QxDbDxfFiler;
class QxString;
struct QxGePoint2d;
struct QxGePoint3d;

// The value types of group codes.
enum QxDxfValueType : int {
  kDxfUnknown = 0,
  kDxfName = 1,
  kDxfString = 2,
  kDxfBool = 3,
  kDxfInt8 = 4,
  kDxfInt16 = 5,
  kDxfInt32 = 6,
  kDxfReal = 7,
  kDxfAngle = 8,
  kDxfPoint = 9,
  kDxfBinaryChunk = 10,
  kDxfLayerName = 11,
  kDxfHandle = 12,
  kDxfObjectId = 13,
  kDxfSoftPointerId = 14,
  kDxfHardPointerId = 15,
  kDxfSoftOwnershipId = 16,
  kDxfHardOwnershipId = 17,
  kDxfInt64 = 18,
};

// The value type of a group code; kDxfUnknown for codes without one.
QxDxfValueType qxDxfCodeType(int groupCode);

class QxResBuf : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxResBuf);

public:
  // Group codes outside the DXF ranges.
  enum : int {
    kRtNone = 5000,
    kRtEntName = -1,     // an object id
    kRtPickSet = 5007,   // a selection set
    kRtColor = 5011,     // a QxCmColor
    kRtObjectId = 5006,  // an object id
    kRtResBuf = 5023,    // a nested chain
  };

  // A new buffer with `restype` and the default value of its kind. Throws
  // 255 "Not initialized yet" while the class is not registered.
  static QxSmartPtr<QxResBuf> newRb(int restype = kRtNone);
  // The last buffer of a chain; throws 20 "Null object pointer" for null.
  static QxResBuf* last(QxResBuf* chain);

  // Releases the chain behind the buffer without recursion, so chains of
  // any length go in constant stack depth; it stops at the first buffer
  // that someone else still holds.
  ~QxResBuf() override;

  int restype() const { return restype_; }
  // Changes the group code. When the new code stores another kind of
  // value, the old value is dropped for the new kind's default; otherwise
  // the value stays as it is (an int16 code made an int32 code keeps the
  // raw cell).
  void setRestype(int restype);

  QxResBuf* next() const { return next_.get(); }
  // Replaces the following buffer; returns the new one.
  QxResBuf* setNext(QxResBuf* next);
  // Links `chain` right after this buffer, the former next behind the
  // chain's last buffer; returns `chain`. Throws 20 for null.
  QxResBuf* insert(QxResBuf* chain);

  // Copies group code and value of another buffer; the chain is not
  // copied and next stays. Throws 63 "Not that kind of class" for
  // another object, 67 "Invalid group code" for a code without a value
  // type. Nested chains and selection sets are shared.
  void copyContentsFrom(const QxRxObject* other) override;

  // Getters; those of another kind of value throw 68 "Invalid ResBuf"
  // (getPoint3d and getBinaryChunk 67 "Invalid group code").
  // bool, int16, int32 (nonzero).
  bool getBool() const;
  // int8, int16, int32: the low byte.
  std::int8_t getInt8() const;
  // bool (0 or 1), int8, int16, int32: the low 16 bits.
  std::int16_t getInt16() const;
  // int8, int16 sign-extended, int32.
  std::int32_t getInt32() const;
  // int8, int16, int32 sign-extended, int64.
  std::int64_t getInt64() const;
  // Reals and angles.
  double getDouble() const;
  const QxGePoint3d& getPoint3d() const;
  const QxBinaryData& getBinaryChunk() const;
  // Names, strings, layer names and handle texts.
  QxString getString() const;
  // Texts of strings, layer names and handles parsed as hexadecimal (0
  // when they are not); the handle of the id codes; the id's handle for
  // the codes that hold an id.
  QxDbHandle getHandle() const;
  // The id of the codes that hold one (5006, -1, -2); for the others the
  // handle looked up in `database` (no stub is made; unknown handles give
  // the null id). Throws 122 "No Database" without a database then.
  QxDbObjectId getObjectId(QxDbDatabase* database) const;
  // The colour of code 5011.
  const QxCmColor& getColor() const;

  // Setters; those of another kind of value throw 68 "Invalid ResBuf"
  // and change nothing.
  void setBool(bool value);
  void setInt8(std::int8_t value);
  void setInt16(std::int16_t value);
  void setInt32(std::int32_t value);
  void setInt64(std::int64_t value);
  void setDouble(double value);
  void setPoint3d(const QxGePoint3d& value);
  // x and y; z keeps its value.
  void setPoint2d(const QxGePoint2d& value);
  // Shares the bytes.
  void setBinaryChunk(const QxBinaryData& bytes);
  void setString(const QxString& value);
  // Layer names and handle codes: upper-case hexadecimal text; id codes:
  // the handle. Strings and the codes that hold an id are refused.
  void setHandle(const QxDbHandle& handle);
  // The codes that hold an id store it; the others store its handle.
  void setObjectId(const QxDbObjectId& id);
  void setColor(const QxCmColor& color);

protected:
  QxResBuf();

private:
  enum class Storage : std::uint8_t { kCell, kId, kSelectionSet, kNestedChain, kColor, kString, kPoint, kBinary };
  static Storage storageOf(int restype);
  void createValue();
  void destroyValue();
  QxDxfValueType valueType() const;
  // The cell, for the accessors of plain values.
  std::uint64_t cellBits() const;
  void setCellBits(std::uint64_t bits);
  void requireType(bool accepted) const;

  int restype_ = kRtNone;
  Storage storage_ = Storage::kCell;
  // The value: plain values and handles in the bits, an id, an object
  // reference, a string or byte array in place, or an owned point or
  // colour.
  alignas(8) unsigned char cell_[8] = {};
  QxSmartPtr<QxResBuf> next_;
};

using QxResBufPtr = QxSmartPtr<QxResBuf>;

// One result buffer on a DWG filer: its group code as a 16-bit value, then
// its value as the code's value type files it (layer names and handles as
// handles, ids with their reference kind).
void qxDwgFilerWriteResBuf(QxDbDwgFiler* filer, const QxResBuf* buffer);
QxResBufPtr qxDwgFilerReadResBuf(QxDbDwgFiler* filer);

// The next DXF group as a buffer of its code, filled by the code's value
// type; a code without one gives a buffer without value.
QxResBufPtr qxDxfFilerReadResBuf(QxDbDxfFiler* filer);
// One DXF group of the buffer's code, written by its value type; ids are
// the buffer's id or its handle looked up in `database`. A code without
// value type writes nothing.
void qxDxfFilerWriteResBuf(QxDbDxfFiler* filer, const QxResBuf& buffer, QxDbDatabase* database);

// A new buffer of `groupCode` holding `text` (a code of another kind of
// value throws 68 "Invalid ResBuf").
void qxNewStringResBuf(QxResBufPtr& result, int groupCode, const QxString& text);
