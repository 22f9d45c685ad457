// Protocol reactors: reactor objects that clients attach to a run-time
// class, grouped by the reactor's own class. Each class descriptor gets one
// manager (a protocol extension of the descriptor), the manager one list
// per reactor class. The manager only keeps and finds reactors; whoever
// owns a kind of notification walks the list of its reactor class.
#pragma once

#include "runtime/core/QxRxObject.h"

// Base of the reactors clients attach.
class QxRxProtocolReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactor);
};

// Walks the reactors of one list. Valid only while its list lives.
class QxRxProtocolReactorIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactorIterator);

public:
  virtual QxRxClass* iteratedReactorClass() const = 0;
  virtual void restart() = 0;
  // Moves on; true while a reactor is current.
  virtual bool step() = 0;
  virtual bool isDone() const = 0;
  // The current reactor (no reference added), or null when done.
  virtual QxRxProtocolReactor* currentReactor() const = 0;
};

using QxRxProtocolReactorIteratorPtr = QxSmartPtr<QxRxProtocolReactorIterator>;

// The reactors of one reactor class, in order of attachment. The list
// holds no reference on them: detach a reactor before destroying it.
class QxRxProtocolReactorList : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactorList);

public:
  virtual QxRxClass* listReactorClass() const = 0;
  // Appends `reactor` when its class derives from the list's reactor
  // class (it may be listed twice); false otherwise.
  virtual bool attachReactor(QxRxProtocolReactor* reactor) = 0;
  // Removes the first occurrence; false when it is not listed.
  virtual bool detachReactor(QxRxProtocolReactor* reactor) = 0;
  virtual QxRxProtocolReactorIteratorPtr newReactorIterator() = 0;
};

// Walks the lists of one manager in the order of their reactor classes'
// addresses. Valid only while its manager lives.
class QxRxProtocolReactorListIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactorListIterator);

public:
  virtual void restart() = 0;
  virtual bool step() = 0;
  virtual bool isDone() const = 0;
  // The current list (no reference added), or null when done.
  virtual QxRxProtocolReactorList* currentList() const = 0;
};

using QxRxProtocolReactorListIteratorPtr = QxSmartPtr<QxRxProtocolReactorListIterator>;

// The reactor lists of one class.
class QxRxProtocolReactorManager : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactorManager);

public:
  // The list of `reactorClass`, made empty on first request. The manager
  // keeps it alive; no reference is added.
  virtual QxRxProtocolReactorList* reactorListFor(QxRxClass* reactorClass) = 0;
  virtual QxRxProtocolReactorListIteratorPtr newListIterator() = 0;
};

// The service ("ProtocolReactorManager") that hands out the manager of a
// class.
class QxRxProtocolReactorManagerFactory : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxProtocolReactorManagerFactory);

public:
  // The manager attached to `rxClass`, attached on first request; the
  // descriptor keeps it alive (no reference added). Null for a null class.
  // Throws QxError_NotThatKindOfClass when the class carries some other
  // object in the manager's place, and 255 while the manager class is not
  // registered.
  virtual QxRxProtocolReactorManager* managerFor(QxRxClass* rxClass) = 0;
};

// The factory the runtime enters into the service dictionary under
// kQxProtocolReactorManagerServiceName, owned by the caller.
QxSmartPtr<QxRxProtocolReactorManagerFactory> qxNewProtocolReactorManagerFactory();
inline constexpr char16_t kQxProtocolReactorManagerServiceName[] = u"ProtocolReactorManager";
