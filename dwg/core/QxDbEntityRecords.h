// What entities ask of the records and dictionaries they refer to: record
// names and kinds, lookups in symbol tables and the plot style name
// dictionary. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbDatabase;
class QxDbDictionary;
class QxDbObject;
class QxRxClass;
class QxRxObject;
class QxString;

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

// Throws the wrong-class error naming the class of `object` and `required`.
[[noreturn]] void qxDbThrowWrongClass(const QxRxObject* object, const QxRxClass* required);

// `object` as a T; null for null. An object of another class throws the
// wrong-class error naming both classes.
template <class T>
QxSmartPtr<T> qxDbCastOrThrow(const QxSmartPtr<QxDbObject>& object)
{
  if (!object)
    return QxSmartPtr<T>();
  auto* typed = dynamic_cast<T*>(object.get());
  if (!typed)
    qxDbThrowWrongClass(object.get(), T::desc());
  return QxSmartPtr<T>(typed);
}

// The object of `id` opened in `mode` as a T: an id that does not open
// throws as openObjectOrThrow does, an object of another class throws the
// wrong-class error.
template <class T>
QxSmartPtr<T> qxDbOpenOrThrow(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false)
{
  return qxDbCastOrThrow<T>(id.openObjectOrThrow(mode, openErased));
}
// The registered run-time class of `name`; null when there is none.
QxRxClass* qxDbRegisteredClass(const QxString& name);
// A new object of `rxClass`; null without a class, when its factory fails
// (a class a file names that nothing implements) or when what it makes is
// no database object.
QxSmartPtr<QxDbObject> qxDbCreateObjectOrNull(const QxRxClass* rxClass);

// Registration of the entity's overrule kinds and protocol extensions.
void qxDbEntityKindsInit();
void qxDbEntityKindsUninit();
