// The symbol tables of a new database and the cached ids of the standard
// records they hold.
#include "dwg/core/QxDbSymbolTable.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

struct StandardTable {
  unsigned classNumber;
  QxDbObjectId QxDbDatabaseImpl::*id;
  const char* className;
};

// In creation order, which fixes the handles of a new drawing.
const StandardTable kStandardTables[] = {
    {48, &QxDbDatabaseImpl::idBlockTable, "QxDbBlockTable"},
    {50, &QxDbDatabaseImpl::idLayerTable, "QxDbLayerTable"},
    {52, &QxDbDatabaseImpl::idTextStyleTable, "QxDbTextStyleTable"},
    {56, &QxDbDatabaseImpl::idLinetypeTable, "QxDbLinetypeTable"},
    {60, &QxDbDatabaseImpl::idViewTable, "QxDbViewTable"},
    {62, &QxDbDatabaseImpl::idUCSTable, "QxDbUCSTable"},
    {64, &QxDbDatabaseImpl::idViewportTable, "QxDbViewportTable"},
    {66, &QxDbDatabaseImpl::idRegAppTable, "QxDbRegAppTable"},
    {68, &QxDbDatabaseImpl::idDimStyleTable, "QxDbDimStyleTable"},
    {70, &QxDbDatabaseImpl::idVXTable, "QxDbVXTable"},
};

constexpr unsigned kLinetypeTableClass = 56;
// A new drawing leaves this handle unused.
constexpr std::uint64_t kSkippedHandle = 4;

} // namespace

void qxDbCreateSymbolTables(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  QxDbDatabaseImpl* db = database->dbImpl();
  for (const StandardTable& row : kStandardTables) {
    if (!(db->*row.id).isNull() || !qxDbBuiltInClass(row.classNumber))
      continue;
    QxDbObjectPtr table = qxDbCreateBuiltInObject(row.classNumber, QxDbSymbolTable::desc(), row.className);
    if (!table)
      continue;
    QxDbHandle handle;
    if (row.classNumber == kLinetypeTableClass && database->handseed() == QxDbHandle(kSkippedHandle))
      handle = QxDbHandle(kSkippedHandle + 1);
    db->*row.id = database->addObject(table.get(), QxDbObjectId(), &handle);
  }
  if (db->idRegAppTable.isNull())
    return;
  database->addRegAppIfMissing(QxString(u"ACAD"));
}

void qxDbRegisterTableClass(unsigned tableClass, QxPseudoConstructor newTable, const QxString& tableName)
{
  qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), tableClass, QxDbSymbolTable::desc(), newTable, tableName,
                           QxString(u"TABLE"), 19, 0, 0, 387);
}

void qxDbRegisterRecordClass(unsigned recordClass, QxPseudoConstructor newRecord, const QxString& recordName,
                             const QxString& recordDxfName)
{
  qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), recordClass, QxDbSymbolTableRecord::desc(), newRecord,
                           recordName, recordDxfName, 19, 0, 0, 387);
}

void qxDbRegisterSymbolTableClasses(unsigned tableClass, QxPseudoConstructor newTable, const QxString& tableName,
                                    unsigned recordClass, QxPseudoConstructor newRecord,
                                    const QxString& recordName, const QxString& recordDxfName)
{
  if (qxDbBuiltInClass(tableClass) || qxDbBuiltInClass(recordClass))
    throw QxError(eExtendedError);
  qxDbRegisterTableClass(tableClass, newTable, tableName);
  try {
    qxDbRegisterRecordClass(recordClass, newRecord, recordName, recordDxfName);
  } catch (...) {
    qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), tableClass);
    throw;
  }
}

void qxDbUnregisterSymbolTableClasses(unsigned tableClass, unsigned recordClass)
{
  if (!qxDbBuiltInClass(tableClass) || !qxDbBuiltInClass(recordClass))
    throw QxError(eNotInitializedYet);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), recordClass);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), tableClass);
}
