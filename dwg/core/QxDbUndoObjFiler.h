// In-memory snapshots of an object's filed state and the difference
// records between two states. A snapshot captures what an object writes
// through its DWG filing as an ordered list of typed items and serves the
// same values back in the same order. A difference filer receives an
// object's current state, compares it item by item with an old snapshot
// and writes the edit operations that turn the current state back into
// the old one; applying those operations to a fresh capture of the
// current state rebuilds the old snapshot.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <vector>

class QxDbObject;

// Item type codes of a snapshot (also the type byte of an encoded item).
enum QxDbUndoItemType : std::int32_t {
  kQxItemBool = 1,
  kQxItemInt8 = 2,
  kQxItemUInt8 = 3,
  kQxItemInt16 = 4,
  kQxItemInt32 = 5,
  kQxItemInt64 = 6,
  kQxItemSoftOwnershipId = 7,
  kQxItemHardOwnershipId = 8,
  kQxItemSoftPointerId = 9,
  kQxItemHardPointerId = 10,
  kQxItemString = 11,
  kQxItemBytes = 12,
  kQxItemDouble = 13,
  kQxItemHandle = 14,
  kQxItemPoint2d = 15,
  kQxItemPoint3d = 16,
  kQxItemVector2d = 17,
  kQxItemVector3d = 18,
  kQxItemScale3d = 19,
};

// Opcodes of a difference record.
enum QxDbDiffOpcode : std::int8_t {
  kQxDiffInsertOne = 0,  // position, one item
  kQxDiffInsertMany = 1, // count, position, items
  kQxDiffRemoveOne = 2,  // position
  kQxDiffRemoveMany = 3, // count, position
  kQxDiffEnd = 4,
};

class QxDbUndoObjFiler : public QxDbDwgFiler {
public:
  // An empty snapshot reporting `database`.
  static QxSmartPtr<QxDbUndoObjFiler> create(QxDbDatabase* database);
  ~QxDbUndoObjFiler() override;

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  int dwgVersion(int* maintenance = nullptr) const override;

  // Positions count items; seeking past the items fails with
  // eInvalidIndex.
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override;
  std::uint64_t tell() const override;

  bool readBool() override;
  QxString readString() override;
  void readBytes(void* destination, std::uint32_t count) override;
  std::int8_t readInt8() override;
  std::uint8_t readUInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  double readDouble() override;
  QxDbHandle readDbHandle() override;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;
  QxGePoint2d readPoint2d() override;
  QxGePoint3d readPoint3d() override;
  QxGeVector2d readVector2d() override;
  QxGeVector3d readVector3d() override;
  QxGeScale3d readScale3d() override;

  void writeBool(bool value) override;
  void writeString(const QxString& value) override;
  void writeBytes(const void* source, std::uint32_t count) override;
  void writeInt8(std::int8_t value) override;
  void writeUInt8(std::uint8_t value) override;
  void writeInt16(std::int16_t value) override;
  void writeInt32(std::int32_t value) override;
  void writeInt64(std::int64_t value) override;
  void writeDouble(double value) override;
  void writeDbHandle(const QxDbHandle& handle) override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  void writePoint2d(const QxGePoint2d& value) override;
  void writePoint3d(const QxGePoint3d& value) override;
  void writeVector2d(const QxGeVector2d& value) override;
  void writeVector3d(const QxGeVector3d& value) override;
  void writeScale3d(const QxGeScale3d& value) override;

  // Items written, and the type code of one (eInvalidIndex outside).
  std::uint32_t itemCount() const { return count_; }
  QxDbUndoItemType itemType(std::uint32_t index) const;
  // Whether item `index` of this snapshot equals item `otherIndex` of
  // `other`: same type and value (doubles exactly, a NaN never; points,
  // vectors and scales within the default tolerance; byte runs by their
  // bytes).
  bool itemEquals(std::uint32_t index, const QxDbUndoObjFiler& other, std::uint32_t otherIndex) const;

  // Empties the snapshot.
  void reset();
  // Deletes `count` items at `start`.
  void removeRange(std::uint32_t start, std::uint32_t count);
  // Writes item `index` to `filer` as an encoded item (type byte, value).
  void writeEncodedItem(std::uint32_t index, QxDbDwgFiler* filer) const;
  // Reads one encoded item from `filer` and inserts it at `index`.
  void insertFromStream(std::uint32_t index, QxDbDwgFiler* filer);
  // Copies item `index` of `source` to the end of this snapshot.
  void appendItemOf(const QxDbUndoObjFiler& source, std::uint32_t index);

  void setCursor(std::uint32_t cursor);

protected:
  explicit QxDbUndoObjFiler(QxDbDatabase* database);

private:
  struct Item {
    std::int32_t type = 0;
    std::uint32_t length = 0; // byte runs
    std::int64_t bits = 0;    // value, or the index into a side array / the byte buffer
    QxString* text = nullptr; // strings
  };

  // The item the next write fills (appended, or overwritten at the cursor).
  Item& nextSlot(std::int32_t type);
  // The item the next read takes (eInvalidIndex past the last).
  const Item& nextItem();
  const Item& at(std::uint32_t index) const;
  static void freeItem(Item& item);
  std::uint32_t addPoint2d(double x, double y);
  std::uint32_t addPoint3d(double x, double y, double z);
  const double* point2d(const Item& item) const;
  const double* point3d(const Item& item) const;

  QxDbDatabase* database_;
  std::vector<Item> items_;
  std::vector<double> points2d_; // x, y per entry
  std::vector<double> points3d_; // x, y, z per entry
  std::vector<std::uint8_t> bytes_;
  std::uint32_t cursor_ = 0;
  std::uint32_t count_ = 0;
};

using QxDbUndoObjFilerPtr = QxSmartPtr<QxDbUndoObjFiler>;

// Receives an object's current state through its write operations and
// writes to `out` the edit operations that turn it back into `old`.
// Write-only: its reads answer neutral values and consume nothing.
class QxDbDiffAlgoFiler : public QxIdFiler {
public:
  QxDbDiffAlgoFiler(const QxDbUndoObjFiler* old, QxDbDwgFiler* out);
  ~QxDbDiffAlgoFiler() override;

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  int dwgVersion(int* maintenance = nullptr) const override;

  void writeBool(bool value) override;
  void writeString(const QxString& value) override;
  void writeBytes(const void* source, std::uint32_t count) override;
  void writeInt8(std::int8_t value) override;
  void writeUInt8(std::uint8_t value) override;
  void writeInt16(std::int16_t value) override;
  void writeInt32(std::int32_t value) override;
  void writeInt64(std::int64_t value) override;
  void writeDouble(double value) override;
  void writeDbHandle(const QxDbHandle& handle) override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  void writePoint2d(const QxGePoint2d& value) override;
  void writePoint3d(const QxGePoint3d& value) override;
  void writeVector2d(const QxGeVector2d& value) override;
  void writeVector3d(const QxGeVector3d& value) override;
  void writeScale3d(const QxGeScale3d& value) override;

  // Ends the record: the open run, the old items still missing, opcode 4.
  void finish();

private:
  // Compares the value just written to the probe with the old state.
  void take();
  void resynchronise();
  void flushRun();
  void emitOld(std::int32_t start, std::int32_t count);
  std::int32_t oldCount() const;

  QxDbUndoObjFilerPtr probe_;   // holds the one incoming value
  QxDbUndoObjFilerPtr pending_; // the window
  const QxDbUndoObjFiler* old_;
  QxDbDwgFiler* out_;
  std::int32_t oldDone_ = 0;
  std::int32_t oldCursor_ = 0;
  std::int32_t runLength_ = 0;
  std::int32_t runStart_ = -1;
  std::int32_t windowStart_ = 0;
  std::int32_t newestIndex_ = 0;
  std::int32_t lastDone_ = -1;
};

// Applies the edit operations read from `source` (up to opcode 4) to
// `current`, which then holds the old state, its cursor at the start.
// Damaged records fail with eInvalidIndex or eInvalidInput.
void qxDbApplyDifference(QxDbUndoObjFiler* current, QxDbDwgFiler* source);
// An object's state written to and read from an undo filer: its DWG
// filing with the common data and the extended data.
void qxDbUndoFileOut(const QxDbObject* object, QxDbDwgFiler* filer);
void qxDbUndoFileIn(QxDbObject* object, QxDbDwgFiler* filer);
// A snapshot of `object`'s filed state on `database`.
QxDbUndoObjFilerPtr qxDbCaptureObject(const QxDbObject* object, QxDbDatabase* database);
