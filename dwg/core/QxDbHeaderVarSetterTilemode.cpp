// TILEMODE: set by making the layout of the space current; the layout
// switch stores the value and announces it.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "runtime/core/QxError.h"

namespace {

template <class T>
QxSmartPtr<T> openAs(const QxDbObjectId& id)
{
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForRead);
  auto* typed = dynamic_cast<T*>(object.get());
  if (!typed)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return QxSmartPtr<T>(typed);
}

} // namespace

void QxDbDatabase::setTILEMODE(const bool& value)
{
  if (getTILEMODE() == value)
    return;
  QxDbObjectId blockId;
  if (value)
    blockId = getModelSpaceId();
  else
    blockId = openAs<QxDbBlockTable>(getBlockTableId())->getPaperSpaceId();
  const QxDbObjectId layoutId = openAs<QxDbBlockTableRecord>(blockId)->layoutId();
  qxDbMakeLayoutCurrent(this, layoutId);
}
