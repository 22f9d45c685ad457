// TILEMODE: set by making the layout of the space current; the layout
// switch stores the value and announces it.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "runtime/core/QxError.h"

namespace {

} // namespace

void QxDbDatabase::setTILEMODE(const bool& value)
{
  if (getTILEMODE() == value)
    return;
  QxDbObjectId blockId;
  if (value)
    blockId = getModelSpaceId();
  else
    blockId = qxDbOpenOrThrow<QxDbBlockTable>(getBlockTableId())->getPaperSpaceId();
  const QxDbObjectId layoutId = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId)->layoutId();
  qxDbMakeLayoutCurrent(this, layoutId);
}
