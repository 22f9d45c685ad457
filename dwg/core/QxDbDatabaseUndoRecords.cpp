// Undo records the database writes of its own state outside the header
// variables: the bracket of a system-variable change kept elsewhere.
#include "dwg/core/QxDbDatabase.h"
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
