#include "dwg/entities/QxDbObjectContext.h"

#include "runtime/core/QxRxClass.h"

namespace {

QxRxObjectPtr newManager() { return QxRxObjectImpl<QxDbObjectContextManager, QxRxObject>::createObject(); }

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbObjectContext, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbObjectContextCollectionIterator, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbObjectContextCollection, QxRxObject)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbObjectContextManager, QxRxObject, newManager)

QxDbObjectContextCollection* QxDbObjectContextManager::contextCollection(const QxString& name) const
{
  const auto found = collections_.find(name);
  return found == collections_.end() ? nullptr : found->second.get();
}

QxResult QxDbObjectContextManager::registerContextCollection(const QxString& name,
                                                             QxDbObjectContextCollection* collection)
{
  if (name.isEmpty() || !collection)
    return eInvalidInput;
  collections_.try_emplace(name, QxDbObjectContextCollectionPtr(collection));
  return eOk;
}
