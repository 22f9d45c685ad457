#include "dwg/core/QxDbUndoSuspension.h"

#include "dwg/core/QxDbDatabaseImpl.h"

QxDbUndoSuspension::QxDbUndoSuspension(QxDbDatabaseImpl* database, bool suspend)
    : database_(suspend ? database : nullptr)
{
  if (database_)
    database_->undoDisableCount.fetch_add(1);
}

QxDbUndoSuspension::QxDbUndoSuspension(QxDbDatabase* database)
    : QxDbUndoSuspension(QxDbDatabaseImpl::of(database))
{
}

QxDbUndoSuspension::~QxDbUndoSuspension()
{
  if (database_)
    qxDbResumeUndo(database_);
}

void qxDbResumeUndo(QxDbDatabaseImpl* database)
{
  if (!database)
    return;
  std::int32_t count = database->undoDisableCount.load();
  while (count > 0 && !database->undoDisableCount.compare_exchange_weak(count, count - 1)) {
  }
}
