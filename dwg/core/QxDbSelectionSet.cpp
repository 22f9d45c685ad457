#include "dwg/core/QxDbSelectionSet.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxDbSelectionFilter, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbParametrizedSFilter, QxDbSelectionFilter)
QX_DEFINE_RX_MEMBERS(QxDbSelectionSet, QxSelectionSet)
QX_DEFINE_RX_MEMBERS(QxDbSelectionSetIterator, QxSelectionSetIterator)

QxRxClass* qxDbSelectionSetClass()
{
  return QxDbSelectionSet::desc();
}

QxRxClass* qxGsViewImplClass()
{
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  auto* found = classes ? dynamic_cast<QxRxClass*>(classes->getAt(QxString(u"QxGsViewImpl")).get()) : nullptr;
  if (!found)
    throw QxError(eNotInitializedYet);
  return found;
}
