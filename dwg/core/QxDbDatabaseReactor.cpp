#include "dwg/core/QxDbDatabaseReactor.h"

#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbDatabaseReactor, QxRxObject)

void QxDbDatabaseReactor::onObjectAdded(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectEraseChanged(const QxDbDatabase*, const QxDbObject*, bool) {}
void QxDbDatabaseReactor::onObjectAdditionUndone(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectAdditionRedone(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectOpenedForChange(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectChanged(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onHeaderVarChanging(const QxDbDatabase*, const QxString&) {}
void QxDbDatabaseReactor::onHeaderVarChanged(const QxDbDatabase*, const QxString&) {}
void QxDbDatabaseReactor::onDatabaseDestroying(const QxDbDatabase*) {}

#define QX_HEADER_VAR_NOTIFIER(Name)                                                               \
  void QxDbDatabaseReactor::on##Name##Changing(const QxDbDatabase*) {}                             \
  void QxDbDatabaseReactor::on##Name##Changed(const QxDbDatabase*) {}
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER
