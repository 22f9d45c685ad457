// The per-variable notifiers: one will-change and one changed notifier for
// each variable of QxDbHeaderVarNotifiers.def. They differ only in the
// reactor operation they call; each walks the reactors with a copy of the
// list (see qxDbWalkDatabaseReactorsCopying).
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDatabaseReactor.h"

namespace {

struct VariableNote {
  void (QxDbDatabaseReactor::*operation)(const QxDbDatabase*);
  const QxDbDatabase* database;
};

void callVariableNote(QxDbDatabaseReactor* reactor, void* context)
{
  const auto* note = static_cast<const VariableNote*>(context);
  (reactor->*note->operation)(note->database);
}

void notifyVariable(QxDbDatabase* database, void (QxDbDatabaseReactor::*operation)(const QxDbDatabase*))
{
  VariableNote note{operation, database};
  qxDbWalkDatabaseReactorsCopying(database, &callVariableNote, &note);
}

} // namespace

#define QX_HEADER_VAR_NOTIFIER(Name)                                                               \
  void QxDbDatabaseImpl::notify##Name##Changing(QxDbDatabase* database)                            \
  {                                                                                                \
    notifyVariable(database, &QxDbDatabaseReactor::on##Name##Changing);                            \
  }                                                                                                \
  void QxDbDatabaseImpl::notify##Name##Changed(QxDbDatabase* database)                             \
  {                                                                                                \
    notifyVariable(database, &QxDbDatabaseReactor::on##Name##Changed);                             \
  }
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER
