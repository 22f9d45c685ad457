// Listeners of a database's transactions. Each is told, with the
// database, of every begin, commit and rollback (before and after) and of
// the commit of the outermost transaction.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbObject;

class QxDbTransactionReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbTransactionReactor);

public:
  ~QxDbTransactionReactor() override;

  virtual void onBeginning(QxDbDatabase* database);
  virtual void onBegun(QxDbDatabase* database);
  virtual void onCommitting(QxDbDatabase* database);
  virtual void onCommitted(QxDbDatabase* database);
  virtual void onRollingBack(QxDbDatabase* database);
  virtual void onRolledBack(QxDbDatabase* database);
  virtual void onOutermostCommit(QxDbDatabase* database);
  // Two objects of the database exchanged their ids inside a transaction.
  virtual void objectIdsSwapped(const QxDbObject* object, const QxDbObject* otherObject, QxDbDatabase* database);
};

// Tells the transaction reactors still attached at their turn that
// `object` and `otherObject` exchanged their ids.
void qxDbNotifyObjectIdsSwapped(QxDbDatabase* database, const QxDbObject* object, const QxDbObject* otherObject);

// Registration of the class at module start and stop.
void qxDbTransactionReactorRegister();
void qxDbTransactionReactorUnregister();

// Sets or clears the database's flush mode bit (0x100 of its undo flags),
// flushing the transaction's graphics first when the bit changes.
// eNoDatabase without a database.
struct QxDbModeBitRequest {
  bool on = false;
  QxDbDatabase* database = nullptr;
};
void qxApplyDatabaseModeBit(const QxDbModeBitRequest& request);
