// How a database reaches its attached reactors, and the editor half of a
// header-variable announcement.
#pragma once

class QxDbDatabase;
class QxDbDatabaseReactor;
class QxString;

// One reactor operation with its arguments, for the walks below.
using QxDbDatabaseReactorCall = void (*)(QxDbDatabaseReactor* reactor, void* context);

// Calls `call` on the reactors attached to `database` when the walk starts,
// in attach order, each only if it is still attached at its turn (looked
// up by address in the live list). Reactors may attach and detach
// reactors, themselves included, from inside a call: one detached before
// its turn is skipped, one attached meanwhile hears the next notification.
// A reactor attached twice is called once per entry. Nothing is caught: a
// reactor's exception ends the walk and reaches the caller.
//
// The sharing walk reads a snapshot that shares the list's buffer and
// never allocates (object notifications, the farewell, the generic
// changed notification). The copying walk gives its snapshot a private
// copy before the first call: its one allocation, made only for a
// non-empty list; when that fails it throws QxError 9 ("Out of memory")
// before any reactor is called.
void qxDbWalkDatabaseReactors(const QxDbDatabase* database, QxDbDatabaseReactorCall call, void* context);
void qxDbWalkDatabaseReactorsCopying(const QxDbDatabase* database, QxDbDatabaseReactorCall call, void* context);

// The editor half of a header-variable announcement: the event service
// registered as "QxRxEvent" tells its editor reactors
// QxEditorReactor::sysVarWillChange (`changed` false) or sysVarChanged,
// with the database and the upper-case name, as the database's undo replay
// of a named variable's marks does. No
// service: nothing. A service that is no QxRxEventImpl throws
// QxError_NotThatKindOfClass. The service is looked up anew each time.
void qxDbAnnounceHeaderVarToEditors(QxDbDatabase* database, const QxString& name, bool changed);
