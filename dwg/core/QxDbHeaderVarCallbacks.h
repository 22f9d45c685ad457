// The system-variable registry: every header and dimension variable a
// drawing database publishes by name, with the callbacks that read it as a
// result buffer (and, where one exists, write it from one). The registry
// is one per process, built when the DWG core module starts and torn down
// when it stops; the entries take the database as their first argument.
#pragma once

#include "dwg/core/QxDbHeaderVarInfo.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbDatabase;
class QxResBuf;
class QxRxDictionary;
class QxString;

// A new buffer holding the variable's value, its type code telling the
// kind (5001 real, 5008 angle, 5003 16-bit, 5010 32-bit, 5005 string,
// 5011 colour, 5002 point, 160 64-bit, 280 8-bit, 290 boolean, 330 object
// reference by handle); null for a null database.
using QxSysVarGetFn = QxSmartPtr<QxResBuf> (*)(QxDbDatabase* database);
// Stores the buffer's value; nothing for a null database.
using QxSysVarSetFn = void (*)(QxDbDatabase* database, const QxResBuf* value);
// Rewrites the buffer in place: direction 0 stored form to the form shown
// to users, 1 back.
using QxSysVarConvertFn = void (*)(QxDbDatabase* database, QxResBuf* value, int direction);

// One registry entry. Entries are shared through smart pointers; the
// registry holds one reference to each.
class QxSysVarInfo : public QxRxObject {
public:
  QxSysVarGetFn getter = nullptr;
  QxSysVarSetFn setter = nullptr; // null for read-only variables
  QxSysVarConvertFn converter = nullptr;
};

// A new entry with all three callbacks empty.
QxSmartPtr<QxSysVarInfo> qxDbNewSysVarInfo();

// Registry dictionary names in the system registry.
inline constexpr const char16_t* kQxSysVarDictName = u"QXDB_SYSVARDICT";
inline constexpr const char16_t* kQxSetVarDictName = u"QXDB_SETVARDICT";

// Builds both dictionaries (replacing whatever the system registry held
// under their names) and registers the variables.
void qxDbInitSysVarRegistry();
// Removes both dictionaries from the system registry.
void qxDbUninitSysVarRegistry();
// The variables' dictionary; null while the registry is not built. Keys
// are compared without regard to case.
QxRxDictionary* qxDbSysVarDictionary();

// The entry of `name`; null when there is none.
QxSmartPtr<QxSysVarInfo> qxDbFindSysVar(const QxString& name);
// The entry's getter with `database`. Throws 5 "Invalid input" for an
// unknown name.
QxSmartPtr<QxResBuf> qxDbGetSysVar(QxDbDatabase* database, const QxString& name);
// The entry's setter with `database` and `value`. Throws 5 for an unknown
// name, 4 "Not applicable" for an entry without setter.
void qxDbSetSysVar(QxDbDatabase* database, const QxString& name, const QxResBuf* value);

// Sets `buffer` to code 5005 with the text of a transparency: "ByLayer"
// (method 0), "ByBlock" (1), the percent 0..100 (2, by alpha), "." (3),
// empty for any other method.
void qxTransparencySysVarText(QxHeaderVarTransparency transparency, QxResBuf& buffer);
