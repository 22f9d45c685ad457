#include "runtime/props/QxSelectionSet.h"

#include "runtime/core/QxCoreClasses.h"

QX_DEFINE_RX_CORE_MEMBERS(QxDbSelectionMethod, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxDbVisualSelection, QxDbSelectionMethod)
QX_DEFINE_RX_CORE_MEMBERS(QxSelectionSet, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxSelectionSetIterator, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxEdCommandContext, QxRxObject)
