#include "dwg/entities/QxDbObjectContextPE.h"

#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbObjectContext.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

QxDbObjectContextDataManager* managerOf(const QxDbObject* object)
{
  return object ? object->impl()->closeHelper() : nullptr;
}

QxDbContextDataSubManager* subManagerOf(const QxDbObject* object, const QxString& collectionName)
{
  QxDbObjectContextDataManager* manager = managerOf(object);
  return manager ? manager->subManager(collectionName) : nullptr;
}

// Lets an entity's record take up `data` (nothing for other objects).
void takeUp(QxDbObject* object, QxDbObjectContextData* data, QxDbObjectContextData* defaultData)
{
  if (auto* entity = dynamic_cast<QxDbEntity*>(object))
    entity->entityImpl()->applyContextData(entity, data, defaultData);
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbObjectContextPE, QxDbObjectContextInterface)

bool QxDbObjectContextPE::supportsCollection(const QxDbObject* object, const QxString& collectionName) const
{
  return subManagerOf(object, collectionName) != nullptr;
}

bool QxDbObjectContextPE::hasContext(const QxDbObject* object, const QxDbObjectContext* context) const
{
  QxDbContextDataSubManager* sub = context ? subManagerOf(object, context->collectionName()) : nullptr;
  return sub && sub->hasContextData(context);
}

QxResult QxDbObjectContextPE::addContext(QxDbObject* object, const QxDbObjectContext* context) const
{
  QxDbObjectContextDataManager* manager = managerOf(object);
  if (!manager)
    return eNotImplementedYet;
  if (!context)
    return eInvalidInput;
  const QxString collection = context->collectionName();
  QxDbContextDataSubManager* sub = manager->subManager(collection);
  if (!sub) {
    sub = new QxDbContextDataSubManager(collection);
    manager->addSubManager(sub);
  }
  if (sub->hasContextData(context))
    return eOk;
  QxSmartPtr<QxDbObjectContextData> defaultData = sub->defaultContextData();
  const QxDbObjectContext* from = defaultData ? defaultData->context() : nullptr;
  QxSmartPtr<QxDbObjectContextData> made = createContextData(object, context, from ? from : context);
  // An extension that cannot make data for the context adds nothing.
  if (!made)
    return eNotImplementedYet;
  if (sub->count() == 0)
    made->setIsDefaultContextData(true);
  object->requireOpenForWrite();
  sub->addContextData(made.get());
  if (object->isDatabaseResident())
    qxDbSaveContextData(manager, object);
  return eOk;
}

QxResult QxDbObjectContextPE::removeContext(QxDbObject* object, const QxDbObjectContext* context) const
{
  QxDbContextDataSubManager* sub = context ? subManagerOf(object, context->collectionName()) : nullptr;
  if (!sub)
    return eNotImplementedYet;
  object->requireOpenForWrite();
  if (context->collectionName().compareNoCase(QxString(kQxAnnotationScalesCollection)) != 0)
    return sub->removeContextData(context);
  QxSmartPtr<QxDbObjectContextData> before = sub->defaultContextData();
  const QxResult result = sub->removeContextData(context);
  if (result == eOk) {
    QxSmartPtr<QxDbObjectContextData> after = sub->defaultContextData();
    if (after && after != before)
      takeUp(object, after.get(), before.get());
  }
  return result;
}

QxResult QxDbObjectContextPE::setDefaultContext(QxDbObject* object, const QxDbObjectContext* context) const
{
  if (!managerOf(object))
    return eNotImplementedYet;
  if (QxDbContextDataSubManager* sub = context ? subManagerOf(object, context->collectionName()) : nullptr)
    sub->setDefaultContext(context);
  return eOk;
}

QxSmartPtr<QxDbObjectContextData> QxDbObjectContextPE::defaultContextData(const QxDbObject* object,
                                                                          const QxString& collectionName) const
{
  QxDbContextDataSubManager* sub = subManagerOf(object, collectionName);
  if (!sub)
    return nullptr;
  if (QxSmartPtr<QxDbObjectContextData> data = sub->defaultContextData())
    return data;
  return sub->count() ? sub->entryAt(0).data : nullptr;
}

QxSmartPtr<QxDbObjectContextData> QxDbObjectContextPE::contextData(const QxDbObject* object,
                                                                   const QxDbObjectContext* context) const
{
  QxDbContextDataSubManager* sub = context ? subManagerOf(object, context->collectionName()) : nullptr;
  return sub ? sub->getContextData(context) : nullptr;
}

void QxDbObjectContextPE::applyDefaultContextData(QxDbObject* object) const
{
  auto* entity = dynamic_cast<QxDbEntity*>(object);
  if (entity)
    entity->entityImpl()->recomposeAnnotative(entity, true);
  QxDbContextDataSubManager* sub = subManagerOf(object, QxString(kQxAnnotationScalesCollection));
  if (!sub || sub->count() == 0)
    return;
  QxRxObjectPtr found(object->queryProtocol(QxDbAnnotativeObjectPE::desc()), kQxAttach);
  if (auto* annotative = dynamic_cast<QxDbAnnotativeObjectPE*>(found.get()))
    annotative->setAnnotative(object, true);
  if (QxSmartPtr<QxDbObjectContextData> data = sub->defaultContextData())
    takeUp(object, data.get(), data.get());
}
