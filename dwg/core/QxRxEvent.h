// The event service: one process-wide object through which code without a
// database in hand hears of database-level events (a database made or about
// to go, saves, inserts, write-blocks, deep clones, attaches). Listeners
// register a reactor with it; the code where an event happens tells every
// registered reactor (QxRxEventImpl.h).
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbIdMapping;
class QxDbObjectId;
class QxGeMatrix3d;
class QxString;

// The listener of database-level events. Every notification does nothing
// by default; a reactor overrides those it wants.
class QxRxEventReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxEventReactor);

public:
#define QX_RXEVENT_NOTE(Name, Params) virtual void Name Params;
#include "dwg/core/QxRxEventReactorNotes.def"
#undef QX_RXEVENT_NOTE
};

// The event service interface.
class QxRxEvent : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxEvent);

public:
  // Registers `reactor` with a reference; a reactor registered already
  // (the same object) and null are ignored.
  virtual void addReactor(QxRxEventReactor* reactor) = 0;
  // Unregisters `reactor` and drops its reference; an unregistered reactor
  // is ignored.
  virtual void removeReactor(QxRxEventReactor* reactor) = 0;
};

// The keys of the event service in the system registry: both hold the same
// object while the DWG core module is started.
inline constexpr const char16_t* kQxRxEventKey = u"QxRxEvent";
inline constexpr const char16_t* kQxEditorKey = u"QxEditor";

// The event service from the system registry ("QxRxEvent"); null when the
// runtime or the DWG core module is not started or the entry is of another
// class.
QxSmartPtr<QxRxEvent> qxRxEvent();
