#include "dwg/core/QxXDataLookup.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/text/QxString.h"

namespace {

// The record of `name` in the table `tableId`; null when there is none.
QxDbObjectId recordOfName(QxDbObjectId tableId, const QxString& name)
{
  return name.isEmpty() ? QxDbObjectId() : qxDbRecordOfName(tableId, name);
}

} // namespace

QxDbObjectId qxDbRegAppRecordId(const QxString& name, QxDbDatabase* database)
{
  return database ? recordOfName(database->getRegAppTableId(), name) : QxDbObjectId();
}

QxString qxXDataRegAppName(QxDbObjectId id)
{
  if (id.isNull())
    return QxString();
  QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
  auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
  return record ? record->getName() : QxString();
}

QxDbObjectId qxXDataAddRegApp(const QxString& name, QxDbDatabase* database)
{
  if (!database || database->getRegAppTableId().isNull())
    return QxDbObjectId();
  database->addRegAppIfMissing(name);
  return qxDbRegAppRecordId(name, database);
}

bool qxXDataLayerName(QxDbDatabase* database, std::uint64_t handle, QxString& name)
{
  const QxDbObjectId id = database->getObjectId(QxDbHandle(handle));
  if (id.isNull())
    return false;
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* layer = dynamic_cast<QxDbLayerTableRecord*>(object.get());
  if (!layer)
    return false;
  name = layer->getName();
  return true;
}

std::uint64_t qxXDataLayerHandle(QxDbDatabase* database, const QxString& name)
{
  return recordOfName(database->getLayerTableId(), name).handle().value();
}
