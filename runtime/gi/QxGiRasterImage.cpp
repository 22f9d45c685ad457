#include "runtime/gi/QxGiRasterImage.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_CORE_MEMBERS(QxGiRasterImage, QxRxObject)
