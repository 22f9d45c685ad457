// The reactor interface of a drawing database. Reactors are attached by
// their owners; the database keeps plain pointers and holds no
// references, so a reactor is detached before it is destroyed. Every base
// body is empty: a reactor overrides what it listens to.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbObject;
class QxString;

class QxDbDatabaseReactor : public QxRxObject {
  // rxInit registers "QxDbDatabaseReactor" below the object class, with no
  // pseudo-constructor.
  QX_DECLARE_RX_MEMBERS(QxDbDatabaseReactor);

public:
  // Objects of the database. An object's own reactors hear of each event
  // before the database's reactors.
  virtual void onObjectAdded(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectEraseChanged(const QxDbDatabase* database, const QxDbObject* object, bool erased);
  virtual void onObjectAdditionUndone(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectAdditionRedone(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectOpenedForChange(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectChanged(const QxDbDatabase* database, const QxDbObject* object);

  // A header variable, or a named system variable ("UCS", "CVPORT", ...),
  // is about to change / has changed; `name` is upper case and lives for
  // the call only. During the will-change call the database still answers
  // the old value, during the changed call the new one.
  virtual void onHeaderVarChanging(const QxDbDatabase* database, const QxString& name);
  virtual void onHeaderVarChanged(const QxDbDatabase* database, const QxString& name);

  // One pair per header variable of QxDbHeaderVarNotifiers.def:
  // on<NAME>Changing before the store, on<NAME>Changed after it, sent
  // right after the generic call of the same change.
#define QX_HEADER_VAR_NOTIFIER(Name)                                                               \
  virtual void on##Name##Changing(const QxDbDatabase* database);                                   \
  virtual void on##Name##Changed(const QxDbDatabase* database);
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER

  // The database goes away: the last notification a reactor receives.
  virtual void onDatabaseDestroying(const QxDbDatabase* database);
};
