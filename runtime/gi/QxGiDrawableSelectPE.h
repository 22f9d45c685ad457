// Protocol extension through which a drawable class may take over its own
// selection. The kit registers the class; no drawable provides one here.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxGiDrawableSelectPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiDrawableSelectPE);
};
