// The identity of an object of a DWG database: one pointer to the object's
// id stub (the null pointer is the null id). Ids are plain values; the
// stub lives as long as its database. An id of an external reference can
// stand for a stub of another database; comparisons and the database and
// handle queries then follow the redirection.
#pragma once

#include "dwg/core/QxDbHandle.h"
#include "runtime/core/QxResult.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbDatabase;
class QxDbObject;
class QxRxClass;
class QxError;
class QxString;
struct QxDbStub;

namespace QxDb {
// The modes an object is opened in.
enum OpenMode : int {
  kForRead = 0,
  kForWrite = 1,
  kForNotify = 2,
};
} // namespace QxDb

class QxDbObjectId {
public:
  constexpr QxDbObjectId() noexcept = default;
  constexpr QxDbObjectId(QxDbStub* stub) noexcept : stub_(stub) {}

  static const QxDbObjectId kNull;

  constexpr bool isNull() const noexcept { return stub_ == nullptr; }
  void setNull() noexcept { stub_ = nullptr; }
  constexpr QxDbStub* stub() const noexcept { return stub_; }

  // Equality and order: when both ids are set and their stubs belong to
  // different databases, the stubs they stand for are compared; otherwise
  // the stubs themselves.
  bool operator==(const QxDbObjectId& other) const;
  bool operator!=(const QxDbObjectId& other) const;
  bool operator<(const QxDbObjectId& other) const;

  // The database of the object the id stands for: null for the null id and
  // for a redirection without a target.
  QxDbDatabase* database() const;
  // The database that made the stub, without following a redirection.
  QxDbDatabase* originalDatabase() const;
  // The handle of the stub the id stands for; a shared zero handle for the
  // null id or a redirection without a target.
  const QxDbHandle& handle() const;
  // The stub's own handle, without following a redirection.
  const QxDbHandle& nonForwardedHandle() const;

  // Bit 0x20000000 of the stub: the object held is a placeholder.
  bool needsLoad() const;

  // True for the null id, for an object that is neither in memory nor
  // loadable on demand, and for an erased object. A redirected id answers
  // for the stub it stands for.
  bool isErased() const;
  // True when the id is set and its object is in memory or can be loaded
  // on demand.
  bool isValid() const;
  // Erased as above, or owned (through the chain of owners) by an erased
  // or missing object. A chain that ends at a null owner is not erased; a
  // chain that comes back on itself (a damaged drawing) is not either.
  bool isEffectivelyErased() const;

  // The class of the object (a placeholder is opened for read first); the
  // class of QxRxObject for the null id or a missing object.
  QxRxClass* objectClass() const;

  // Opens the object in `mode`: the result code, and the object in
  // `object` (null on any failure). eNullObjectId (21) for the null id;
  // eWasErased (88) for an erased or missing object unless `openErased`;
  // ePermanentlyErased (89) when there is no object at all; the object's
  // own answers (eWasNotifying, eWasOpenForUndo, its open hook) otherwise.
  // A redirected id opens the stub it stands for.
  QxResult open(QxSmartPtr<QxDbObject>& object, QxDb::OpenMode mode = QxDb::kForRead,
                bool openErased = false) const;
  // The object, or null on any failure.
  QxSmartPtr<QxDbObject> openObject(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const;
  // The object; a failure throws an error carrying the result code and
  // this id.
  QxSmartPtr<QxDbObject> openObjectOrThrow(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const;

  // Makes the stub hold `object` (the reference moves from the old object
  // to the new one), clears the erased bits and gives the object this id
  // and its database.
  void bindObject(QxDbObject* object) const;
  // Erases the object for good: the stub is marked permanently erased and
  // lets go of the object.
  void killObject() const;

private:
  QxDbStub* stub_ = nullptr;
};

// An error of `code` that carries `id` (and its handle); its description
// is `message`, or, when `message` is null, the code's message followed
// by ": <", `className` ("object" when empty), "> (", the handle in
// upper-case hexadecimal and ")".
QxError qxMakeErrorWithId(QxResult code, QxDbObjectId id, const QxString* message = nullptr);
QxError qxMakeErrorWithId(QxResult code, QxDbObjectId id, const QxString* message, const QxString& className);
// The id carried by an error made by qxMakeErrorWithId; false for any
// other error.
bool qxErrorObjectId(const QxError& error, QxDbObjectId& id);
// The handle of an id as upper-case hexadecimal text in parentheses,
// "(0)" for the null id.
QxString qxDbIdHandleText(QxDbObjectId id);
