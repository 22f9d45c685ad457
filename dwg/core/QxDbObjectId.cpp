#include "dwg/core/QxDbObjectId.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDgMutexPool.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/text/QxString.h"

const QxDbObjectId QxDbObjectId::kNull;

namespace {

const QxDbHandle g_zeroHandle;

// The stubs two ids compare by: resolved when both are set and of
// different databases.
void comparisonStubs(QxDbStub* a, QxDbStub* b, QxDbStub*& left, QxDbStub*& right)
{
  left = a;
  right = b;
  if (a && b && a->database != b->database) {
    left = qxDbStubResolve(a);
    right = qxDbStubResolve(b);
  }
}

} // namespace

bool QxDbObjectId::operator==(const QxDbObjectId& other) const
{
  QxDbStub* left;
  QxDbStub* right;
  comparisonStubs(stub_, other.stub_, left, right);
  return left == right;
}

bool QxDbObjectId::operator!=(const QxDbObjectId& other) const { return !(*this == other); }

bool QxDbObjectId::operator<(const QxDbObjectId& other) const
{
  QxDbStub* left;
  QxDbStub* right;
  comparisonStubs(stub_, other.stub_, left, right);
  return left < right;
}

QxDbDatabase* QxDbObjectId::database() const
{
  if (!stub_)
    return nullptr;
  QxDbStub* resolved = qxDbStubResolve(stub_);
  return resolved ? resolved->database : nullptr;
}

QxDbDatabase* QxDbObjectId::originalDatabase() const { return stub_ ? stub_->database : nullptr; }

const QxDbHandle& QxDbObjectId::handle() const
{
  QxDbStub* resolved = qxDbStubResolve(stub_);
  return resolved ? resolved->handle : g_zeroHandle;
}

const QxDbHandle& QxDbObjectId::nonForwardedHandle() const { return stub_ ? stub_->handle : g_zeroHandle; }

bool QxDbObjectId::needsLoad() const { return stub_ && stub_->hasFlag(kQxStubPlaceholder); }

namespace {

// The object is in memory or the database can load it when opened.
bool objectAvailable(const QxDbStub* stub)
{
  if (stub->object)
    return true;
  const QxDbDatabaseImpl* impl = QxDbDatabaseImpl::of(stub->database);
  return impl && impl->loadsOnDemand && stub->hasFlag(kQxStubLoadable);
}

} // namespace

bool QxDbObjectId::isErased() const
{
  const QxDbStub* stub = qxDbStubResolve(stub_);
  return !stub || !objectAvailable(stub) || stub->hasFlag(kQxStubErasedBits);
}

bool QxDbObjectId::isValid() const
{
  const QxDbStub* stub = qxDbStubResolve(stub_);
  return stub && objectAvailable(stub);
}

bool QxDbObjectId::isEffectivelyErased() const
{
  if (isErased())
    return true;
  // The owner chain, with a second walker at half speed to notice a loop.
  const QxDbStub* slow = qxDbStubResolve(stub_);
  const QxDbStub* fast = slow;
  for (bool moveSlow = false;; moveSlow = !moveSlow) {
    const QxDbObjectId owner(fast->owner);
    if (owner.isNull())
      return false;
    if (owner.isErased())
      return true;
    fast = qxDbStubResolve(owner.stub());
    if (moveSlow)
      slow = qxDbStubResolve(slow->owner);
    if (fast == slow)
      return false;
  }
}

QxString qxDbIdHandleText(QxDbObjectId id)
{
  if (id.isNull())
    return QxString(u"(0)");
  return QxString(u"(") + id.handle().toHexString() + u")";
}

namespace {

// An error context that carries an object id and its handle. Without a
// message of its own it describes itself as the code's message, then
// ": <", the class name given ("object" without one), "> (", the handle
// in upper-case hexadecimal and ")".
class QxErrorContextWithId : public QxErrorContext {
public:
  QxErrorContextWithId(QxResult code, QxDbObjectId id, const QxString* message, const QxString& className)
      : code_(code), id_(id)
  {
    if (message)
      message_ = *message;
    else
      message_ = qxResultMessage(code) + u": <" + (className.isEmpty() ? QxString(u"object") : className) + u"> (" +
                 id.handle().toHexString() + u")";
  }
  QxString description() const override { return message_; }
  QxResult code() const override { return code_; }
  QxDbObjectId id() const { return id_; }

private:
  QxResult code_;
  QxDbObjectId id_;
  QxString message_;
};

} // namespace

QxError qxMakeErrorWithId(QxResult code, QxDbObjectId id, const QxString* message)
{
  return qxMakeErrorWithId(code, id, message, QxString());
}

QxError qxMakeErrorWithId(QxResult code, QxDbObjectId id, const QxString* message, const QxString& className)
{
  QxSmartPtr<QxErrorContext> context(
      QxRxObjectImpl<QxErrorContextWithId, QxErrorContext>::createObject(code, id, message, className));
  return QxError(context.get());
}

bool qxErrorObjectId(const QxError& error, QxDbObjectId& id)
{
  auto* context = dynamic_cast<QxErrorContextWithId*>(error.context());
  if (!context)
    return false;
  id = context->id();
  return true;
}

void qxDbStubDropObject(QxDbStub* stub)
{
  if (!stub || !stub->object)
    return;
  QxRxObject* held = stub->object;
  // A pinned stub holds a second reference for lock-free reads.
  if (stub->hasFlag(kQxStubPinned)) {
    stub->clearFlag(kQxStubPinned);
    qxReleaseReference(held);
  }
  // An object that outlives the stub forgets its id, extension dictionary
  // and database, so that it never reaches a freed stub.
  if (held->referenceCount() > 1 && !stub->hasFlag(kQxStubPlaceholderBits)) {
    if (auto* object = dynamic_cast<QxDbObject*>(held)) {
      QxDbObjectImpl* impl = object->impl();
      if (impl->stub() && qxDbStubResolve(impl->stub()) == qxDbStubResolve(stub)) {
        impl->setStub(nullptr);
        impl->setExtensionDictionaryId(QxDbObjectId());
        impl->setDatabase(nullptr);
      }
    }
  }
  stub->object = nullptr;
  qxReleaseReference(held);
}

namespace {

// The object a stub holds as a database object: a placeholder stands for
// the database object behind it. A loading record of an object still in
// its file reads the object when asked for it.
QxDbObject* heldObject(const QxDbStub* stub)
{
  if (auto* object = dynamic_cast<QxDbObject*>(stub->object))
    return object;
  if (!stub->object || !stub->hasFlag(kQxStubPlaceholder) || stub->hasFlag(kQxStubBeingLoaded))
    return nullptr;
  QxRxObjectPtr loaded(stub->object->queryProtocol(QxDbObject::desc()), kQxAttach);
  return dynamic_cast<QxDbObject*>(stub->object);
}

// Steps shared by the plain and the locked path: take the object, let it
// check and run its open hook, keep the reference on success.
QxResult openHeld(QxDbStub* stub, QxSmartPtr<QxDbObject>& result, QxDb::OpenMode mode, bool openErased,
                  bool pinOnRead)
{
  QxDbObject* object = heldObject(stub);
  if (!object) {
    if (stub->object)
      return eWrongObjectType;
    stub->setFlag(kQxStubPermanentlyErased);
    return ePermanentlyErased;
  }
  const bool wasClosed = object->impl()->openMode() == -1;
  const QxResult answer = QxDbObject::openThroughId(object, mode);
  if (answer != eOk)
    return answer;
  result = QxSmartPtr<QxDbObject>(object, kQxAttach);
  if (!openErased && (!objectAvailable(stub) || stub->hasFlag(kQxStubErasedBits))) {
    // Erased by its own open hook: the caller asked for a live object.
    result = nullptr;
    return eWasErased;
  }
  if (pinOnRead) {
    if (mode == QxDb::kForRead) {
      if (wasClosed && !stub->hasFlag(kQxStubPinned)) {
        qxAddReference(object);
        stub->setFlag(kQxStubPinned);
      }
    } else if (stub->hasFlag(kQxStubPinned)) {
      stub->clearFlag(kQxStubPinned);
      qxReleaseReference(object);
    }
  }
  return eOk;
}

} // namespace

QxResult QxDbObjectId::open(QxSmartPtr<QxDbObject>& result, QxDb::OpenMode mode, bool openErased) const
{
  result = nullptr;
  if (!stub_)
    return eNullObjectId;
  if (mode < QxDb::kForRead || mode > QxDb::kForNotify)
    return eInvalidInput;
  if (stub_->hasFlag(kQxStubRedirected)) {
    QxDbStub* resolved = qxDbStubResolve(stub_);
    if (resolved != stub_)
      return QxDbObjectId(resolved).open(result, mode, openErased);
  }
  QxDbStub* stub = stub_;
  if (!openErased && (!objectAvailable(stub) || stub->hasFlag(kQxStubErasedBits)))
    return eWasErased;

  QxDbDatabaseImpl* database = QxDbDatabaseImpl::of(stub->database);
  const int threading = database ? database->multiThreadedMode : 0;
  const std::uint32_t flags = stub->flagBits();
  if (threading == 1 && database->loadsOnDemand) {
    if (flags & kQxStubPinned) {
      result = heldObject(stub);
      return result ? eOk : eWrongObjectType;
    }
    if (flags & (kQxStubPlaceholder | kQxStubLoadable))
      return eWrongObjectType;
  } else if (threading != 2) {
    return openHeld(stub, result, mode, openErased, false);
  }
  // Locked path: pinned objects are read without the lock.
  if ((flags & kQxStubPinned) && mode == QxDb::kForRead) {
    result = heldObject(stub);
    if (result)
      return eOk;
  }
  QxDgScopedPoolLock hold(database->objectLocks, stub);
  return openHeld(stub, result, mode, openErased, true);
}

QxSmartPtr<QxDbObject> QxDbObjectId::openObject(QxDb::OpenMode mode, bool openErased) const
{
  QxSmartPtr<QxDbObject> object;
  open(object, mode, openErased);
  return object;
}

QxSmartPtr<QxDbObject> QxDbObjectId::openObjectOrThrow(QxDb::OpenMode mode, bool openErased) const
{
  QxSmartPtr<QxDbObject> object;
  const QxResult result = open(object, mode, openErased);
  if (result != eOk)
    throw qxMakeErrorWithId(result, *this);
  return object;
}

QxRxClass* QxDbObjectId::objectClass() const
{
  const QxDbStub* stub = qxDbStubResolve(stub_);
  if (!stub || !stub->object)
    return QxRxObject::desc();
  if (stub->hasFlag(kQxStubPlaceholderBits)) {
    QxSmartPtr<QxDbObject> object;
    open(object, QxDb::kForRead, true);
    return object ? object->classDescriptor() : QxRxObject::desc();
  }
  return stub->object->classDescriptor();
}

void QxDbObjectId::bindObject(QxDbObject* object) const
{
  if (!stub_)
    throw QxError(eNullObjectId);
  // The object given up forgets this id, so that it does not keep
  // answering for the newcomer.
  if (stub_->object && stub_->object != object)
    qxDbStubDropObject(stub_);
  qxDbStubSetObject(stub_, object);
  stub_->clearFlag(kQxStubErasedBits);
  if (object) {
    object->impl()->setStub(stub_);
    object->impl()->setDatabase(stub_->database);
  }
}

void QxDbObjectId::killObject() const
{
  if (!stub_)
    return;
  stub_->setFlag(kQxStubPermanentlyErased);
  qxDbStubDropObject(stub_);
}
