// Boxed values: a value wrapped in a counted kit object, so that it can go
// where an object is expected and be asked for its type's members.
#pragma once

#include "runtime/props/QxRxValue.h"

class QxRxBoxedValue : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxBoxedValue);

public:
  // The held value, or null when there is none.
  virtual QxRxValue* value() = 0;
  virtual const QxRxValue* value() const = 0;
};

using QxRxBoxedValuePtr = QxSmartPtr<QxRxBoxedValue>;

// A boxed value living on the stack (the interface other modules derive
// from).
class QxRxBoxedValueOnStack : public QxRxBoxedValue {
  QX_DECLARE_RX_MEMBERS(QxRxBoxedValueOnStack);
};

// The heap form: one counted object holding one value. Its class is
// QxRxBoxedValue.
class QxRxBoxedValueOnHeap : public QxRxBoxedValue {
public:
  QxRxBoxedValueOnHeap() = default;
  explicit QxRxBoxedValueOnHeap(const QxRxValue& value) : value_(value) {}

  QxRxValue* value() override { return &value_; }
  const QxRxValue* value() const override { return &value_; }

  QxRxObjectPtr cloneObject() const override;
  // Takes the value of another boxed value; other objects change nothing.
  void copyContentsFrom(const QxRxObject* other) override;
  // Another boxed value holding a value of the same type object that the
  // type finds equal.
  bool equals(const QxRxObject* other) const override;

private:
  QxRxValue value_;
};

// A new heap boxed value holding a copy of `value`.
QxRxBoxedValuePtr boxValue(const QxRxValue& value);
