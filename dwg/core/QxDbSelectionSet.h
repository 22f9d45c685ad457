// The selection-set class family of the DWG database. The classes are
// registered with the DWG core module so that modules that select objects
// can derive from them and find them by name; nothing here selects.
#pragma once

#include "runtime/props/QxSelectionSet.h"

class QxRxClass;

class QxDbSelectionFilter : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbSelectionFilter);

protected:
  QxDbSelectionFilter() = default;
};

class QxDbParametrizedSFilter : public QxDbSelectionFilter {
  QX_DECLARE_RX_MEMBERS(QxDbParametrizedSFilter);

protected:
  QxDbParametrizedSFilter() = default;
};

class QxDbSelectionSet : public QxSelectionSet {
  QX_DECLARE_RX_MEMBERS(QxDbSelectionSet);

protected:
  QxDbSelectionSet() = default;
};

class QxDbSelectionSetIterator : public QxSelectionSetIterator {
  QX_DECLARE_RX_MEMBERS(QxDbSelectionSetIterator);

protected:
  QxDbSelectionSetIterator() = default;
};

// The descriptor of "QxDbSelectionSet"; null while it is not registered.
QxRxClass* qxDbSelectionSetClass();
// The class "QxGsViewImpl" of the class dictionary; eNotInitializedYet
// while no graphics module registered it.
QxRxClass* qxGsViewImplClass();
