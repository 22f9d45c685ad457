// What entities ask of the records and dictionaries they refer to: record
// names and kinds, lookups in symbol tables and the plot style name
// dictionary. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbDatabase;
class QxDbDictionary;
class QxDbObject;
class QxRxClass;
class QxString;
template <class T> class QxSmartPtr;

// The name of the symbol table record of `id`; empty when it does not open
// or is no record.
QxString qxDbRecordName(QxDbObjectId id);
// The record of `name` in the symbol table `tableId`, case ignored; null
// when there is none.
QxDbObjectId qxDbLookUpRecord(QxDbObjectId tableId, const QxString& name);
// Whether `object` is of the DWG class `dwgClassName` or derived from it.
bool qxDbIsOfDwgClass(const QxDbObject* object, const char16_t* dwgClassName);
bool qxDbIsBlockRecord(const QxDbObject* object);
// A layer whose name begins with "*".
bool qxDbIsHiddenLayer(QxDbObjectId layerId);
// A layer with its locked flag set.
bool qxDbIsLockedLayer(QxDbObjectId layerId);
// The default entry of the database's plot style name dictionary; null
// without a database or dictionary.
QxDbObjectId qxDbPlotStyleDefaultEntry(QxDbDatabase* database);

// The dictionary of `id` opened in `mode`; null when it does not open or is
// no dictionary.
QxSmartPtr<QxDbDictionary> qxDbOpenDictionary(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead);
// The same, but an object of another class throws the wrong-class error
// naming both classes (a null id or one that does not open gives null).
QxSmartPtr<QxDbDictionary> qxDbOpenDictionaryOrThrow(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead);
// The registered run-time class of `name`; null when there is none.
QxRxClass* qxDbRegisteredClass(const QxString& name);

// Registration of the entity's overrule kinds and protocol extensions.
void qxDbEntityKindsInit();
void qxDbEntityKindsUninit();
