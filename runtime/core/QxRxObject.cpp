#include "runtime/core/QxRxObject.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include "runtime/core/QxAssert.h"

QxRxObject::~QxRxObject() = default;

QxRxObject* qxQueryProtocolStep(const QxRxObject* self, const QxRxClass* asked, const QxRxClass* ownDescriptor)
{
  if (!ownDescriptor)
    return nullptr;
  if (asked == ownDescriptor) {
    auto* me = const_cast<QxRxObject*>(self);
    me->addReference();
    return me;
  }
  return ownDescriptor->protocolExtension(asked);
}

QxRxObject* QxRxObject::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  return qxQueryProtocolStep(this, asked, QxRxObject::desc());
}

QxRxObject* QxRxObject::queryProtocolOrThrow(const QxRxClass* asked) const
{
  if (!asked)
    throw QxError(eInvalidInput);
  QxRxObject* answer = queryProtocol(asked);
  if (!answer)
    throw QxError_NotThatKindOfClass(classDescriptor(), asked);
  return answer;
}

QxRxClass* QxRxObject::classDescriptor() const
{
  return QxRxObject::desc();
}

void QxRxObject::addReference() {}

void QxRxObject::releaseReference() {}

std::int32_t QxRxObject::referenceCount() const
{
  return 1;
}

QxRxObjectPtr QxRxObject::cloneObject() const
{
  QxRxObjectPtr copy = classDescriptor()->create();
  if (copy)
    copy->copyContentsFrom(this); // an exception releases the new object
  return copy;
}

void QxRxObject::copyContentsFrom(const QxRxObject*)
{
  throw QxError(eNotApplicable);
}

QxRxCompareResult QxRxObject::compareWith(const QxRxObject*) const
{
  return kQxNotOrderable;
}

bool QxRxObject::equals(const QxRxObject* other) const
{
  return other == this;
}

// ---- helpers of QxSmartPtr

QxRxObject* qxQueryProtocolForCast(const QxRxObject* object, const QxRxClass* target)
{
  QxRxObject* answer = object->queryProtocol(target);
  if (!answer)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), target);
  return answer;
}

void qxAddReference(const QxRxObject* object)
{
  const_cast<QxRxObject*>(object)->addReference();
}

void qxReleaseReference(const QxRxObject* object) noexcept
{
  try {
    const_cast<QxRxObject*>(object)->releaseReference();
  } catch (...) {
    // Releasing happens in destructors: report the failure and go on.
    qxAssert("releasing a reference threw an exception", __FILE__, __LINE__);
  }
}
