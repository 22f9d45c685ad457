// A variant value as a counted kit object, so that it can go where objects
// are expected (the property dictionaries of devices and importers).
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/core/QxVariant.h"

class QxRxVariant : public QxRxObject, public QxVariant {
public:
  // A new empty (void) variant.
  static QxSmartPtr<QxRxVariant> createObject() { return QxRxObjectImpl<QxRxVariant>::createObject(); }

  using QxVariant::operator=;

protected:
  QxRxVariant() = default;
};

using QxRxVariantPtr = QxSmartPtr<QxRxVariant>;
