// Interfaces of selection sets, selection methods and command contexts.
// The database modules derive their own classes from them; the runtime
// core only registers their descriptors.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbSelectionMethod : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbSelectionMethod);
};

class QxDbVisualSelection : public QxDbSelectionMethod {
  QX_DECLARE_RX_MEMBERS(QxDbVisualSelection);
};

class QxSelectionSet : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxSelectionSet);
};

class QxSelectionSetIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxSelectionSetIterator);
};

class QxEdCommandContext : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxEdCommandContext);
};
