#include "dwg/core/QxDbFilteredBlockIterator.h"

#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbBlockIterator, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbFilteredBlockIterator, QxDbBlockIterator)
