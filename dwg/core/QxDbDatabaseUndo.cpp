// The database's reader of its own undo records: the database class, a
// 16-bit code and the old value. Each replay puts the value back through
// the normal path, which records the matching record for redo.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/text/QxString.h"

void QxDbDatabase::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != QxDbDatabase::desc()) {
    QxDbObject::applyPartialUndo(filer, recordClass);
    return;
  }
  QxDbDatabaseImpl* d = dbImpl_;
  const std::int16_t code = filer->readInt16();
  switch (code) {
  case kQxDbUndoGroupBeginReplay:
    markUndoGroup(true);
    break;
  case kQxDbUndoMarkReplay:
    placeUndoMark();
    break;
  case kQxDbUndoMarkPlaced:
    requireOpenForWrite(false, true);
    qxDbStartDatabaseUndoRecord(this, kQxDbUndoMarkReplay);
    if (!(d->undoFlags & kQxDbUndoGroupEndSeen))
      d->undoFlags &= ~kQxDbUndoMarkSeen;
    break;
  case kQxDbUndoGroupBegin:
    if (d->undoFlags & kQxDbUndoGroupEndSeen) {
      d->undoFlags &= ~kQxDbUndoGroupEndSeen;
      break;
    }
    requireOpenForWrite(false, true);
    qxDbStartDatabaseUndoRecord(this, kQxDbUndoGroupBeginReplay);
    d->undoFlags &= ~(kQxDbUndoMarkSeen | kQxDbUndoGroupOpen);
    break;
  case kQxDbUndoGroupEnd:
    d->undoFlags |= kQxDbUndoGroupEndSeen;
    break;
  case kQxDbUndoStepMark: {
    const std::int32_t mark = filer->readInt32();
    if (d->undoFlags & kQxDbUndoGroupEndSeen)
      break;
    if (auto* recorder = dynamic_cast<QxDbUndoFiler*>(filer))
      recorder->setCurrentMark(mark);
    break;
  }
  case kQxDbUndoFileVersion: {
    const std::int16_t version = filer->readInt16();
    const std::int16_t maintenance = filer->readInt16();
    requireOpenForWrite(false, true);
    if (QxDbUndoFiler* redo = qxDbStartDatabaseUndoRecord(this, kQxDbUndoFileVersion)) {
      redo->writeInt16(static_cast<std::int16_t>(d->fileVersion));
      redo->writeInt16(static_cast<std::int16_t>(d->fileMaintenanceVersion));
    }
    d->fileVersion = version;
    d->fileMaintenanceVersion = maintenance;
    break;
  }
  case kQxDbUndoSysVarWillChange:
  case kQxDbUndoSysVarChanged: {
    const QxString name = filer->readString();
    if (QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl()) {
      if (code == kQxDbUndoSysVarWillChange)
        events->fire_sysVarWillChange(this, name);
      else
        events->fire_sysVarChanged(this, name);
    }
    break;
  }
  default:
    // Codes outside the tables are ignored.
    break;
  }
}
