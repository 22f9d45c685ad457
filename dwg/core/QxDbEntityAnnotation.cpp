// The annotative side of entities: the context data manager an
// annotation-capable entity owns, whether the entity is annotative, and
// the context data that applies now.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbObjectContext.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "runtime/core/QxError.h"

namespace {

// The scale whose data the entity shows now: in model space the current
// context of the annotation scales for the object, else CANNOSCALE; none
// while a file is read outside model space.
QxDbObjectContextPtr currentScale(QxDbDatabase* db, const QxDbObject* object)
{
  if (db->getTILEMODE()) {
    QxDbObjectContextManagerPtr contexts = db->objectContextManager();
    QxDbObjectContextCollection* collection =
        contexts ? contexts->contextCollection(QxString(kQxAnnotationScalesCollection)) : nullptr;
    QxDbObjectContextPtr current = collection ? collection->currentContext(object) : nullptr;
    if (current && !dynamic_cast<QxDbAnnotationScale*>(current.get()))
      throw QxError_NotThatKindOfClass(current->classDescriptor(), QxDbAnnotationScale::desc());
    return current;
  }
  if (QxDbDatabaseImpl::of(db)->readingFile)
    return nullptr;
  return db->cannoscale();
}

} // namespace

void QxDbEntityImpl::createContextDataManager()
{
  delete contextDataManager;
  contextDataManager = nullptr;
  contextDataManager = new QxDbObjectContextDataManager;
}

QxDbObjectContextDataManager* QxDbEntityImpl::closeHelper() const { return contextDataManager; }

bool QxDbEntityImpl::isAnnotative() const
{
  return contextDataManager && contextDataManager->hasSubManagers() && isAnnotativeByXData();
}

void QxDbEntityImpl::applyContextData(QxDbEntity*, QxDbObjectContextData*, QxDbObjectContextData*) {}

void QxDbEntityImpl::applyDefaultContextData(QxDbEntity* entity)
{
  QxDbContextDataSubManager* sub = qxDbAnnotationScaleData(contextDataManager);
  if (!sub)
    return;
  if (QxSmartPtr<QxDbObjectContextData> data = sub->defaultContextData())
    applyContextData(entity, data.get(), data.get());
}

QxSmartPtr<QxDbObjectContextData> QxDbEntityImpl::currentContextData(const QxDbObject* object) const
{
  QxDbDatabase* db = database();
  QxDbContextDataSubManager* sub = qxDbAnnotationScaleData(contextDataManager);
  if (!db || !sub || sub->count() == 0)
    return nullptr;
  QxSmartPtr<QxDbObjectContextData> data;
  if (QxDbObjectContextPtr scale = currentScale(db, object))
    data = sub->getContextData(scale.get());
  if (!data)
    data = sub->defaultContextData();
  if (!data) {
    data = sub->entryAt(0).data;
    if (const QxDbObjectContext* own = data ? data->context() : nullptr)
      sub->setDefaultContext(own);
    else if (data)
      data->setIsDefaultContextData(true);
  }
  return data;
}
