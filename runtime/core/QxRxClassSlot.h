// The rxUninit and createObject steps of a class kept in a file-level
// descriptor variable (the registered classes outside the built-in table).
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxObject.h"

// Removes the class in `slot`; eNotInitializedYet when none is registered.
inline void qxRemoveRegisteredClass(QxRxClass*& slot)
{
  if (!slot)
    throw QxError(eNotInitializedYet);
  qxRemoveClassBody(slot);
}

// A new object of the class in `slot` as a T (null when the class makes
// something else); eNotInitializedYet when none is registered.
template <class T> QxSmartPtr<T> qxCreateRegistered(QxRxClass* slot)
{
  if (!slot)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = slot->create();
  return QxSmartPtr<T>(dynamic_cast<T*>(made.get()));
}
