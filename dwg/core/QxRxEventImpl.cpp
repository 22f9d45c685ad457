#include "dwg/core/QxRxEventImpl.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

#include <mutex>

namespace {
QxRxObjectPtr newEditorImpl() { return QxRxObjectPtr(QxEditorImpl::createObject()); }
} // namespace

QX_DEFINE_RX_MEMBERS(QxRxEventImpl, QxEditor)
QX_DEFINE_RX_MEMBERS_CTOR(QxEditorImpl, QxRxEventImpl, newEditorImpl)

QxSmartPtr<QxEditorImpl> QxEditorImpl::createObject()
{
  return QxRxObjectImpl<QxEditorImpl>::createObject();
}

// ---- registration

bool QxRxEventImpl::isRegistered(const QxRxEventReactor* reactor) const
{
  // Read through the const array: a write access would copy a buffer the
  // running fan-outs share.
  const QxArray<QxSmartPtr<QxRxEventReactor>>& live = reactors_;
  for (std::uint32_t i = 0; i < live.length(); ++i)
    if (live.getAt(i).get() == reactor)
      return true;
  return false;
}

void QxRxEventImpl::addReactor(QxRxEventReactor* reactor)
{
  if (!reactor)
    return;
  std::lock_guard<QxMutex> guard(lock_);
  if (!isRegistered(reactor))
    reactors_.append(QxSmartPtr<QxRxEventReactor>(reactor));
}

void QxRxEventImpl::removeReactor(QxRxEventReactor* reactor)
{
  std::lock_guard<QxMutex> guard(lock_);
  const QxArray<QxSmartPtr<QxRxEventReactor>>& live = reactors_;
  for (std::uint32_t i = 0; i < live.length(); ++i) {
    if (live.getAt(i).get() == reactor) {
      reactors_.removeAt(i);
      return;
    }
  }
}

QxArray<QxSmartPtr<QxRxEventReactor>> QxRxEventImpl::reactors() const
{
  std::lock_guard<QxMutex> guard(lock_);
  return reactors_;
}

// ---- fan-out

void QxRxEventImpl::fanOut(const QxRxClass* wanted, void (*call)(QxRxObject*, void*), void* context)
{
  std::lock_guard<QxMutex> guard(lock_);
  // The snapshot shares the live buffer; a change of the live array during
  // the fan-out copies it and leaves the snapshot as it was.
  const QxArray<QxSmartPtr<QxRxEventReactor>> snapshot = reactors_;
  for (std::uint32_t i = 0; i < snapshot.length(); ++i) {
    const QxSmartPtr<QxRxEventReactor> reactor = snapshot.getAt(i);
    if (!isRegistered(reactor.get()))
      continue;
    if (!wanted) {
      call(reactor.get(), context);
      continue;
    }
    // The class answers only while the class is registered.
    const QxRxObjectPtr listener(reactor->queryProtocol(wanted), kQxAttach);
    if (listener)
      call(listener.get(), context);
  }
}

void QxRxEventImpl::fireToAll(ReactorCall call, void* context)
{
  struct Forward {
    ReactorCall call;
    void* context;
  } forward{call, context};
  fanOut(
      nullptr,
      [](QxRxObject* listener, void* data) {
        auto* f = static_cast<Forward*>(data);
        f->call(static_cast<QxRxEventReactor*>(listener), f->context);
      },
      &forward);
}

void QxRxEventImpl::fireToEditors(EditorReactorCall call, void* context)
{
  struct Forward {
    EditorReactorCall call;
    void* context;
  } forward{call, context};
  fanOut(
      QxEditorReactor::desc(),
      [](QxRxObject* listener, void* data) {
        auto* f = static_cast<Forward*>(data);
        f->call(static_cast<QxEditorReactor*>(listener), f->context);
      },
      &forward);
}

namespace {
// One notification with its arguments, for the fan-out's plain callback.
struct DatabaseNote {
  void (QxRxEventReactor::*note)(QxDbDatabase*);
  QxDbDatabase* database;
};
struct SysVarNote {
  void (QxEditorReactor::*note)(QxDbDatabase*, const QxString&);
  QxDbDatabase* database;
  const QxString* name;
};

void callDatabaseNote(QxRxEventReactor* reactor, void* data)
{
  auto* n = static_cast<DatabaseNote*>(data);
  (reactor->*n->note)(n->database);
}

void callSysVarNote(QxEditorReactor* reactor, void* data)
{
  auto* n = static_cast<SysVarNote*>(data);
  (reactor->*n->note)(n->database, *n->name);
}
} // namespace

void QxRxEventImpl::fire_databaseConstructed(QxDbDatabase* database)
{
  DatabaseNote note{&QxRxEventReactor::databaseConstructed, database};
  fireToAll(&callDatabaseNote, &note);
}

void QxRxEventImpl::fire_databaseToBeDestroyed(QxDbDatabase* database)
{
  DatabaseNote note{&QxRxEventReactor::databaseToBeDestroyed, database};
  fireToAll(&callDatabaseNote, &note);
}

void QxRxEventImpl::fire_sysVarWillChange(QxDbDatabase* database, const QxString& name)
{
  SysVarNote note{&QxEditorReactor::sysVarWillChange, database, &name};
  fireToEditors(&callSysVarNote, &note);
}

void QxRxEventImpl::fire_sysVarChanged(QxDbDatabase* database, const QxString& name)
{
  SysVarNote note{&QxEditorReactor::sysVarChanged, database, &name};
  fireToEditors(&callSysVarNote, &note);
}

QxSmartPtr<QxRxEventImpl> qxRxEventImpl()
{
  QxSmartPtr<QxRxEvent> service = qxRxEvent();
  if (!service || !QxRxEventImpl::desc())
    return QxSmartPtr<QxRxEventImpl>();
  return QxSmartPtr<QxRxEventImpl>(static_cast<QxRxEventImpl*>(service->queryProtocol(QxRxEventImpl::desc())),
                                   kQxAttach);
}

// ---- the core module's step

void qxDbStartEditorEventService()
{
  QxRxClass* serviceClass = QxEditorImpl::desc();
  QxRxDictionary* registry = qxSystemRegistry();
  if (!serviceClass || !registry)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr service = serviceClass->create();
  const QxRxClass* made = service ? service->classDescriptor() : nullptr;
  if (!made || !made->isDerivedFrom(serviceClass))
    throw QxError_NotThatKindOfClass(made, serviceClass);
  registry->putAt(QxString(kQxEditorKey), service.get());
  registry->putAt(QxString(kQxRxEventKey), service.get());
}

void qxDbStopEditorEventService()
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry)
    throw QxError(eNotInitializedYet);
  registry->remove(QxString(kQxEditorKey));
  registry->remove(QxString(kQxRxEventKey));
}
