// The walks over a database's reactor list, the generic header-variable
// notifiers and the editor half of an announcement.
#include "dwg/core/QxDbDatabaseNotify.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotifyWalk.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxEditor.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"

void qxDbWalkDatabaseReactors(const QxDbDatabase* database, QxDbDatabaseReactorCall call, void* context)
{
  qxdbnotify::walkAttached(QxDbDatabaseImpl::of(database)->reactors, false,
                           [&](QxDbDatabaseReactor* reactor) { call(reactor, context); });
}

void qxDbWalkDatabaseReactorsCopying(const QxDbDatabase* database, QxDbDatabaseReactorCall call, void* context)
{
  qxdbnotify::walkAttached(QxDbDatabaseImpl::of(database)->reactors, true,
                           [&](QxDbDatabaseReactor* reactor) { call(reactor, context); });
}

// ---- generic notifiers ------------------------------------------------------

namespace {

struct NamedNote {
  void (QxDbDatabaseReactor::*operation)(const QxDbDatabase*, const QxString&);
  const QxDbDatabase* database;
  const QxString* name;
};

void callNamedNote(QxDbDatabaseReactor* reactor, void* context)
{
  const auto* note = static_cast<const NamedNote*>(context);
  (reactor->*note->operation)(note->database, *note->name);
}

} // namespace

void QxDbDatabaseImpl::notifyHeaderVarChanging(QxDbDatabase* database, const QxString& name)
{
  NamedNote note{&QxDbDatabaseReactor::onHeaderVarChanging, database, &name};
  qxDbWalkDatabaseReactorsCopying(database, &callNamedNote, &note);
}

void QxDbDatabaseImpl::notifyHeaderVarChanged(QxDbDatabase* database, const QxString& name)
{
  NamedNote note{&QxDbDatabaseReactor::onHeaderVarChanged, database, &name};
  qxDbWalkDatabaseReactors(database, &callNamedNote, &note);
}

// ---- editor half ----------------------------------------------------------------

void qxDbAnnounceHeaderVarToEditors(QxDbDatabase* database, const QxString& name, bool changed)
{
  QxSmartPtr<QxRxEvent> found = qxRxEvent();
  if (!found)
    return;
  QxRxObject* queried = found->queryProtocol(QxRxEventImpl::desc());
  if (!queried)
    throw QxError_NotThatKindOfClass(found->classDescriptor(), QxRxEventImpl::desc());
  const QxSmartPtr<QxRxEventImpl> service(static_cast<QxRxEventImpl*>(queried), kQxAttach);
  found.release();

  if (changed)
    service->fire_sysVarChanged(database, name);
  else
    service->fire_sysVarWillChange(database, name);
}
