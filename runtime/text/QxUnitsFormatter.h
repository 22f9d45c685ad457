// The interface of the units formatters that drawing databases provide:
// registered with the runtime by name, not creatable; its implementations
// live with the databases and format through the functions of
// QxUnitsFormat.h.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxUnitsFormatter : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxUnitsFormatter);

protected:
  QxUnitsFormatter() = default;
};

using QxUnitsFormatterPtr = QxSmartPtr<QxUnitsFormatter>;
