#include "runtime/text/QxUnitsFormatter.h"

#include "runtime/core/QxCoreClasses.h"

QX_DEFINE_RX_CORE_MEMBERS(QxUnitsFormatter, QxRxObject)
