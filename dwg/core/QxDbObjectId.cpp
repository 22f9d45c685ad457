#include "dwg/core/QxDbObjectId.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbStub.h"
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
  return id.handle().toHexString();
}

namespace {

// An error context that carries an object id and its handle.
class QxErrorContextWithId : public QxErrorContext {
public:
  QxErrorContextWithId(QxResult code, QxDbObjectId id, const QxString* message)
      : code_(code), id_(id), handle_(id.handle()), message_(message ? *message : qxResultMessage(code))
  {
  }
  QxString description() const override { return message_; }
  QxResult code() const override { return code_; }
  QxDbObjectId id() const { return id_; }

private:
  QxResult code_;
  QxDbObjectId id_;
  QxDbHandle handle_;
  QxString message_;
};

} // namespace

QxError qxMakeErrorWithId(QxResult code, QxDbObjectId id, const QxString* message)
{
  QxSmartPtr<QxErrorContext> context(
      QxRxObjectImpl<QxErrorContextWithId, QxErrorContext>::createObject(code, id, message));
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
  if (!stub)
    return;
  qxDbStubSetObject(stub, nullptr);
}
