// Undo records the database writes of its own state outside the header
// variables: the bracket of a system-variable change kept elsewhere, the
// file version pair and the switches of the current layout.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/text/QxString.h"

void QxDbDatabase::recordSysVarUndoMarker(const QxString& name, int flag)
{
  requireOpenForWrite(false, true);
  const std::int16_t code = flag ? kQxDbUndoSysVarChanged : kQxDbUndoSysVarWillChange;
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(this, code))
    recorder->writeString(name);
}

void QxDbDatabase::setFileVersion(std::int32_t version, std::int32_t maintenance)
{
  requireOpenForWrite(false, true);
  QxDbDatabaseImpl* d = dbImpl_;
  // The record keeps 16 bits of each; the pair itself is stored in full.
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(this, kQxDbUndoFileVersion)) {
    recorder->writeInt16(static_cast<std::int16_t>(d->fileVersion));
    recorder->writeInt16(static_cast<std::int16_t>(d->fileMaintenanceVersion));
  }
  d->fileVersion = version;
  d->fileMaintenanceVersion = maintenance;
}

namespace {

void writeIdPair(QxDbDatabase* database, std::int16_t code, QxDbObjectId first, QxDbObjectId second)
{
  // The record is written as a partial one: a record of the whole
  // database state would leave no place for the ids.
  database->requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(database, code)) {
    recorder->writeSoftPointerId(first);
    recorder->writeSoftPointerId(second);
  }
}

} // namespace

void QxDbDatabase::recordLayoutSwitch(QxDbObjectId first, QxDbObjectId second)
{
  writeIdPair(this, kQxDbUndoLayoutSwitch, first, second);
}

int QxDbDatabase::recordLayoutChange(bool before, QxDbObjectId first, QxDbObjectId second)
{
  writeIdPair(this, before ? kQxDbUndoLayoutBefore : kQxDbUndoLayoutAfter, first, second);
  return 0;
}
