// What the object and entity base do with the containers of owned
// entities: emptying them, copying them with their owner and handing
// property changes on to them.
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

void QxDbObject::clearEntityContainer()
{
  requireOpenForWrite();
  if (QxEntityContainer* container = impl()->entityContainer())
    container->clearEntries();
}

void QxDbEntity::copyFrom(const QxRxObject* source)
{
  QxDbObject::copyFrom(source);
  QxEntityContainer* container = impl()->entityContainer();
  if (!container)
    return;
  const auto* from = dynamic_cast<const QxDbEntity*>(source);
  if (!from)
    throw QxError_NotThatKindOfClass(source->classDescriptor(), QxDbEntity::desc());
  if (QxEntityContainer* sourceContainer = from->impl()->entityContainer())
    container->copyEntitiesFrom(sourceContainer);
}

QxEntityContainer* qxDbSubentityContainer(const QxDbEntity* entity, bool doSubents)
{
  return doSubents && entity ? entity->impl()->entityContainer() : nullptr;
}
