// Undo recording of a drawing database: the flags of its undo state, the
// codes of its own undo records, and the gate through which setters and
// objects reach the recorder.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>

class QxCmColor;
class QxDbDatabase;
class QxDbDwgFiler;
class QxDbIdMapping;
class QxDbObject;
class QxDbObjectId;
class QxDbObjectImpl;
class QxDbUndoFiler;
class QxString;
struct QxGePoint2d;
struct QxGePoint3d;
struct QxHeaderVarInfo;

// The database's undo flags (QxDbDatabaseImpl::undoFlags).
inline constexpr std::uint32_t kQxDbUndoPlayback = 0x1;     // undo or redo playback runs
inline constexpr std::uint32_t kQxDbUndoPartial = 0x2;      // the last record is partial: its writer adds the contents
inline constexpr std::uint32_t kQxDbUndoForceRecord = 0x4;  // record the next object even when already recorded
inline constexpr std::uint32_t kQxDbUndoGroupOpen = 0x8;
inline constexpr std::uint32_t kQxDbUndoMarkSeen = 0x20;
inline constexpr std::uint32_t kQxDbUndoGroupEndSeen = 0x80;
inline constexpr std::uint32_t kQxDbUndoModeBit = 0x100;

// Codes of the database's own undo records.
enum QxDbDatabaseUndoCode : std::int16_t {
  kQxDbUndoGroupBeginReplay = -5,
  kQxDbUndoMarkReplay = -4,
  kQxDbUndoMarkPlaced = -3,
  kQxDbUndoGroupBegin = -2,
  kQxDbUndoGroupEnd = -1,
  kQxDbUndoStepMark = 0,
  kQxDbUndoFileVersion = 1,
  kQxDbUndoLayoutSwitch = 2,  // the layout that was current, the new layout's block
  kQxDbUndoLayoutBefore = 3,  // old and new layout, before the change; replayed as 4
  kQxDbUndoLayoutAfter = 4,   // the same after the change; replayed as 3
  kQxDbUndoDimVars = 6,       // dimension variables by group code, as pairs of buffers
  kQxDbUndoModelUcs = 7,
  kQxDbUndoPaperUcs = 8,
  kQxDbUndoLongTransaction = 11,
  kQxDbUndoSummaryInfo = 14,
  kQxDbUndoTextStyle = 9,
  kQxDbUndoTextSize = 10,
  kQxDbUndoCannoScale = 139,
  kQxDbUndoUserString1 = 346,
  kQxDbUndoBindType = 351,
  kQxDbUndoSysVarWillChange = 430,
  kQxDbUndoSysVarChanged = 431,
};

// Opcodes of the object-class undo records (after the class of the object
// base).
enum QxDbObjectUndoOp : std::int16_t {
  kQxObjUndoUnerase = 0,        // int32 container index (-1: none), owner id
  kQxObjUndoErase = 1,          // as 0
  kQxObjUndoAddedErase = 2,     // undo of an append
  kQxObjUndoAddedUnerase = 3,
  kQxObjUndoIdentity = 4,
  kQxObjUndoSwapIds = 5,        // 5 to 8: the other object's id
  kQxObjUndoEpochs = 9,         // int32 transaction epoch, int32 undo epoch
  kQxObjUndoTranslate = 10,     // id pairs up to a null id
  kQxObjUndoRecord11 = 11,
  kQxObjUndoXData = 12,
  kQxObjUndoReactorAdded = 13,  // the reactor's id
  kQxObjUndoReactorRemoved = 14,
  kQxObjUndoRecord15 = 15,
};

// The recorder that takes the contents of a partial database record
// right after the write prologue ran on the database: null unless undo is
// recorded (recording not switched off, suspension count 0, the prologue
// left the record open for its writer, a recorder present).
QxDbUndoFiler* qxDbDatabaseUndoRecorder(QxDbDatabase* database);
// The recorder that takes the contents of the record the write prologue
// just opened for the object of `impl`: null without a database, with
// undo off for the object or suspended, or when no record is open.
// eNotOpenForWrite unless open for write, eNotOpenForRead unless open.
QxDbUndoFiler* qxDbObjectUndoRecorder(const QxDbObjectImpl* impl, const QxString* className = nullptr);
// Writes the record of an object added to (flag true) or taken back into
// its database: opcode 2 or 3 of the object class, after a prologue that
// opened a partial record.
void qxDbWriteUndoAddRecord(const QxDbObject* object, bool added);
// The same, with the database's class and `code` already written.
QxDbUndoFiler* qxDbStartDatabaseUndoRecord(QxDbDatabase* database, std::int16_t code);

// The old value of a header or dimension variable in a database undo
// record: written by the variable's setter after the code, read back by
// the replay, in one encoding per value type. Enumerations kept in 32 bits
// go in 8 bits (LOFTNORMALS and TIMEZONE in 16), lineweights in 32:
// CELWEIGHT, DIMLWD and DIMLWE run from -3 to 211, which no byte holds.
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, double value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, bool value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int8_t value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int16_t value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int32_t value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::uint32_t transparency);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, const QxGePoint2d& value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, const QxGePoint3d& value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, const QxDbObjectId& value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, const QxString& value);
void qxDbUndoWriteValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, const QxCmColor& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, double& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, bool& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int8_t& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int16_t& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::int32_t& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, std::uint32_t& transparency);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, QxGePoint2d& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, QxGePoint3d& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, QxDbObjectId& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, QxString& value);
void qxDbUndoReadValue(QxDbDwgFiler* filer, const QxHeaderVarInfo& info, QxCmColor& value);

// Records the model-space (paper false) or paper-space user coordinate
// system under code 7 or 8, after the database's write prologue.
void qxDbWriteUcsUndoRecord(QxDbDatabase* database, bool paper);

// An id mapping in its recorded form: the two settings (clone context and
// duplicate rule), the name of the mapping's block, then (key handle, value
// handle, key flags) up to a null handle. Reading makes a new mapping in
// `mapping`; a key handle the source database does not know ends the
// reading with eNullObjectId, the pairs read before it staying.
void qxDbWriteIdMapping(QxDbIdMapping* mapping, QxDbDwgFiler* filer);
void qxDbReadIdMapping(QxSmartPtr<QxDbIdMapping>& mapping, QxDbDwgFiler* filer, QxDbDatabase* destination,
                       QxDbDatabase* source = nullptr);

// The write prologue of every modifying operation (QxDbObject::
// requireOpenForWrite).
void qxDbRequireOpenForWrite(const QxDbObject* object, bool recordFullState, bool markModified);

// Releases what transactions hold when the database goes.
void qxDbReleaseTransactions(QxDbDatabase* database);
