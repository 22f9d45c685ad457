#include "runtime/props/QxRxBoxedValue.h"

#include "runtime/core/QxCoreClasses.h"

QX_DEFINE_RX_CORE_MEMBERS(QxRxBoxedValue, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxBoxedValueOnStack, QxRxBoxedValue)

QxRxObjectPtr QxRxBoxedValueOnHeap::cloneObject() const
{
  return QxRxObjectPtr(boxValue(value_));
}

void QxRxBoxedValueOnHeap::copyContentsFrom(const QxRxObject* other)
{
  auto* boxed = dynamic_cast<const QxRxBoxedValue*>(other);
  if (!boxed || boxed == this)
    return;
  if (const QxRxValue* source = boxed->value())
    value_ = *source;
}

bool QxRxBoxedValueOnHeap::equals(const QxRxObject* other) const
{
  auto* boxed = dynamic_cast<const QxRxBoxedValue*>(other);
  if (!boxed)
    return false;
  const QxRxValue* theirs = boxed->value();
  return theirs && value_.isEqualTo(*theirs);
}

QxRxBoxedValuePtr boxValue(const QxRxValue& value)
{
  QxRxBoxedValuePtr boxed = QxRxObjectImpl<QxRxBoxedValueOnHeap, QxRxBoxedValue>::createObject();
  *boxed->value() = value;
  return boxed;
}
