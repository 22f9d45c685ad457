// The reactor interface of a drawing database. Reactors are registered by
// their owners; the database keeps plain pointers and holds no
// references. Every base body is empty.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbObject;

class QxDbDatabaseReactor : public QxRxObject {
public:
  virtual void onObjectAdded(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectEraseChanged(const QxDbDatabase* database, const QxDbObject* object, bool erased);
  virtual void onObjectAdditionUndone(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectAdditionRedone(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectOpenedForChange(const QxDbDatabase* database, const QxDbObject* object);
  virtual void onObjectChanged(const QxDbDatabase* database, const QxDbObject* object);
  // The database goes away: the last notification a reactor receives.
  virtual void onDatabaseDestroying(const QxDbDatabase* database);
};
