// The event service itself and the fan-out of its notifications. The code
// that raises an event asks the service (qxRxEventImpl) to tell every
// registered reactor.
#pragma once

#include "dwg/core/QxEditor.h"
#include "runtime/core/QxMutex.h"
#include "runtime/memory/QxArray.h"

class QxRxEventImpl : public QxEditor {
  QX_DECLARE_RX_MEMBERS(QxRxEventImpl);

public:
  void addReactor(QxRxEventReactor* reactor) override;
  void removeReactor(QxRxEventReactor* reactor) override;

  // The registered reactors in registration order (a copy).
  QxArray<QxSmartPtr<QxRxEventReactor>> reactors() const;

  // Fan-out of one notification, under the service's lock (re-entrant on
  // the same thread), over the reactors as they were registered when it
  // began. A reactor removed before its turn is skipped, one added during
  // the fan-out hears of the next event only. Each reactor is held by a
  // reference during its call. A reactor's exception ends the fan-out and
  // passes on, with the lock and the snapshot released.

  // To every reactor.
  void fire_databaseConstructed(QxDbDatabase* database);
  void fire_databaseToBeDestroyed(QxDbDatabase* database);
  // To the editor reactors; `name` is the variable's name in upper case.
  void fire_sysVarWillChange(QxDbDatabase* database, const QxString& name);
  void fire_sysVarChanged(QxDbDatabase* database, const QxString& name);

  // The fan-out for any other notification: `call` runs with each reactor
  // and `context`. fireToEditors passes only reactors that answer for
  // QxEditorReactor, as that answer.
  using ReactorCall = void (*)(QxRxEventReactor* reactor, void* context);
  using EditorReactorCall = void (*)(QxEditorReactor* reactor, void* context);
  void fireToAll(ReactorCall call, void* context);
  void fireToEditors(EditorReactorCall call, void* context);

protected:
  QxRxEventImpl() = default;

private:
  bool isRegistered(const QxRxEventReactor* reactor) const;
  // The shared fan-out: reactors answering for `wanted` (all when null).
  void fanOut(const QxRxClass* wanted, void (*call)(QxRxObject* listener, void* context), void* context);

  mutable QxMutex lock_;
  QxArray<QxSmartPtr<QxRxEventReactor>> reactors_;
};

// The reference-counted, creatable service.
class QxEditorImpl : public QxRxEventImpl {
  QX_DECLARE_RX_MEMBERS(QxEditorImpl);

public:
  // A new service with no reactors; the pointer holds the first reference.
  static QxSmartPtr<QxEditorImpl> createObject();

protected:
  QxEditorImpl() = default;
};

// The registered service as its implementation; null when there is none.
// Raising code skips its notification then.
QxSmartPtr<QxRxEventImpl> qxRxEventImpl();

// Runs `call` with every registered event reactor; nothing without the
// event service.
template <class Call>
void qxDbFireEventReactors(Call call)
{
  QxSmartPtr<QxRxEventImpl> service = qxRxEventImpl();
  if (!service)
    return;
  service->fireToAll([](QxRxEventReactor* reactor, void* context) { (*static_cast<Call*>(context))(reactor); },
                     &call);
}

// The DWG core module's start-up step: creates the service through the
// class QxEditorImpl (eNotInitializedYet without that class or a system
// registry; the wrong-class error when the created object is no
// QxEditorImpl) and enters it under "QxEditor" and "QxRxEvent". The stop
// removes both entries.
void qxDbStartEditorEventService();
void qxDbStopEditorEventService();
