#include "modeler/QxModelerGeometryCreator.h"

#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS_CTOR(QxModelerGeometryCreator, QxRxObject, QxModelerGeometryCreator::pseudoConstructor)

QxRxObjectPtr QxModelerGeometryCreator::pseudoConstructor()
{
  return QxRxObjectImpl<QxModelerGeometryCreator, QxRxObject>::createObject();
}

QxResult QxModelerGeometryCreator::createBrepBuilder(QxBrepBuilder&, int)
{
  return eNotImplementedYet;
}

void qxModelerGeometryCreatorInit()
{
  QxModelerGeometryCreator::rxInit();
  if (QxRxDictionaryPtr services = qxServiceDictionary())
    services->putAt(QxString(kQxModelerGeometryCreatorKey), QxModelerGeometryCreator::desc());
}

void qxModelerGeometryCreatorUninit()
{
  if (QxRxDictionaryPtr services = qxServiceDictionary()) {
    const QxString key(kQxModelerGeometryCreatorKey);
    // Only this class's entry is withdrawn; another creator published
    // under the key stays.
    if (services->getAt(key).get() == QxModelerGeometryCreator::desc())
      services->remove(key);
  }
  QxModelerGeometryCreator::rxUninit();
}
