// Senders of the notifications of database objects. Each sender tells the
// object's transient reactors and then its persistent reactors of one
// event. The object is marked notifying while a sender runs, so that no
// reactor can open it for write or notify meanwhile.
//
// Every list is walked over a snapshot taken when the walk starts; an entry
// of the snapshot is called only while it is still in the live list at its
// turn. Reactors removed by an earlier callback are skipped and reactors
// added meanwhile hear of the next event only. A reactor that throws ends
// the walk: the exception leaves the sender and the object is no longer
// notifying.
//
// Persistent reactors are opened for notify (erased ones too) and closed
// again around their receiver; ids that do not open are skipped, and so is
// the object's own id.
#pragma once

#include "dwg/core/QxDbObjectId.h"

#include <cstdint>

class QxDbObject;

void qxDbNotifyCopied(const QxDbObject* object, const QxDbObject* copy);
void qxDbNotifyErased(const QxDbObject* object, bool erasing);
// Sent just before the object is deleted; transient reactors only.
void qxDbNotifyDeleted(const QxDbObject* object);
void qxDbNotifyOpenedForModify(const QxDbObject* object);
void qxDbNotifyModified(const QxDbObject* object);
void qxDbNotifyGraphicsModified(const QxDbObject* object);
void qxDbNotifyModifiedByUndo(const QxDbObject* object);
void qxDbNotifyXDataModified(const QxDbObject* object);
void qxDbNotifyCreationUndone(const QxDbObject* object);
void qxDbNotifyCreationRedone(const QxDbObject* object);
void qxDbNotifyClosing(const QxDbObject* object, QxDbObjectId objectId);

// The object events the database's reactors hear of.
enum class QxDbDatabaseObjectEvent {
  kAdded,
  kOpenedForChange,
  kChanged,
  kAdditionUndone,
  kAdditionRedone,
  kEraseChanged, // with `erased`
};

// Tells every reactor of the object's database of `event` (same snapshot
// rule as above); nothing for an object without a database.
void qxDbNotifyDatabaseReactors(const QxDbObject* object, QxDbDatabaseObjectEvent event, bool erased = false);

// Bits of the id stub that the close writes.
// Set at the first close after a modification.
inline constexpr std::uint32_t kQxStubModifiedMark = 0x1u;
// Cleared at close, and on erase on every live owner up the chain.
inline constexpr std::uint32_t kQxStubNeedsSaveMark = 0x40000000u;
