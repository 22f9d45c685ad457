// The undo recorder of a drawing database: the filer through which the
// database records the states of its objects before they change, and
// through which it restores them. Each record sits in an append-only byte
// stream and points back to the record before it, so that playback walks
// from the newest record to the oldest and stops at a mark.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>

class QxDbDatabase;
class QxDbObject;
class QxDbObjectId;
class QxDbUndoObjFiler;
class QxRxClass;

// Object flags the recorder keeps in the object's record.
inline constexpr std::uint32_t kQxObjKeptAsSnapshots = 0x8;    // recorded by snapshot markers
inline constexpr std::uint32_t kQxObjDifferenceWritten = 0x10; // a difference record followed the last full one

// Record kinds of an object record with data (partial undo only); bit
// 0x40 asks for the difference flag to be set on restore.
enum QxDbUndoRecordKind : std::int8_t {
  kQxUndoFullState = 0,
  kQxUndoSnapshotMarker = 1,
  kQxUndoDifference = 2,
};
inline constexpr std::int8_t kQxUndoSetsDifferenceFlag = 0x40;

class QxDbUndoFiler : public QxDbDwgFiler {
public:
  ~QxDbUndoFiler() override;

  // A raw 64-bit value (an in-memory address).
  virtual void writePointerValue(const void* value) = 0;
  virtual void* readPointerValue() = 0;
  // Class descriptors, in the same raw form.
  virtual void writeClassDescriptor(const QxRxClass* rxClass) = 0;
  virtual QxRxClass* readClassDescriptor() = 0;

  // Refills the stream from the undo controller's previous block: false
  // without a controller or block.
  virtual bool loadPreviousBlock() = 0;
  // Binds the recorder to `database` with a fresh stream.
  virtual void attachDatabase(QxDbDatabase* database) = 0;
  // Undoes records from the newest back to the record of a mark not
  // greater than `mark`.
  virtual void playBack(std::int32_t mark) = 0;
  // Records a mark; mark 0 first empties the stream (a new undo step).
  virtual void startMark(std::int32_t mark) = 0;
  // A mark was started since the stream was last emptied.
  virtual bool hasRecords() const = 0;
  // Writes the head of a record for `object`; with `hasData` the object's
  // state follows (full, or a snapshot marker under partial undo),
  // without it the caller writes the record's contents.
  virtual void writeObjectRecord(const QxDbObject* object, bool hasData) = 0;

  // The recorder that receives what playback changes; made on request
  // when the database records undo and this recorder holds something.
  virtual QxDbUndoFiler* redoRecorder(bool create) = 0;
  virtual void setRedoRecorder(QxDbUndoFiler* recorder) = 0;
  // The mark last started or reached in playback (-1 while playing).
  virtual std::int32_t currentMark() const = 0;
  // Set by the database's own undo reader from its mark records; mark 0
  // also ends the started state.
  virtual void setCurrentMark(std::int32_t mark) = 0;
  // Steps the undo controller holds (always 0 here: no controller).
  virtual std::int32_t countUndoSteps() const = 0;

  // Partial undo: snapshots of objects kept in memory, difference records.
  virtual void writeDifferenceRecord(const QxDbObject* object, std::int32_t level, QxDbUndoObjFiler* snapshot) = 0;
  virtual void keepSnapshot(const QxDbObjectId& id, std::int32_t level, QxDbUndoObjFiler* snapshot) = 0;
  virtual void flushSnapshotAtDepth(std::int32_t depth, const QxDbObject* object) = 0;
  virtual void writePendingDifference(const QxDbObject* object) = 0;
  virtual void flushAllSnapshots() = 0;
  virtual void swapSnapshots(const QxDbObjectId& first, const QxDbObjectId& second) = 0;
  // The number of snapshots kept for `id`.
  virtual std::uint32_t snapshotCount(const QxDbObjectId& id) const = 0;

protected:
  QxDbUndoFiler() = default;
};

using QxDbUndoFilerPtr = QxSmartPtr<QxDbUndoFiler>;

// A new recorder attached to `database`.
QxDbUndoFilerPtr qxCreateUndoRecorder(QxDbDatabase* database);

// The process-wide switch of partial undo (off by default).
bool qxPartialUndoEnabled();
void qxSetPartialUndoEnabled(bool enabled);
