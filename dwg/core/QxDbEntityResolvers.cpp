#include "dwg/core/QxDbEntityResolvers.h"

#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

QxDbObjectPtr qxCreateObjectByClassName(const QxString& className)
{
  QxRxClass* rxClass = qxDbRegisteredClass(className);
  if (!rxClass)
    return QxDbObjectPtr();
  QxRxObjectPtr made = rxClass->create();
  return QxDbObjectPtr(dynamic_cast<QxDbObject*>(made.get()));
}
