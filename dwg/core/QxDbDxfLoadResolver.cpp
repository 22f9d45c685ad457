// The load resolvers of entities read from DXF and their hand-over to the
// reading filer's host.
#include "dwg/core/QxDbDxfLoadResolver.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"

void DxfLoadResolver::setFiler(QxDbDxfFiler* filer)
{
  filer_ = filer;
  database_ = filer ? filer->database() : nullptr;
}

void QxDbDxfResolverList::addResolver(DxfLoadResolver* resolver)
{
  if (!resolver)
    return;
  resolver->setNext(nullptr);
  if (last_)
    last_->setNext(resolver);
  else
    first_ = resolver;
  last_ = resolver;
}

void QxDbDxfResolverList::runResolvers()
{
  // Taken off the list one by one, so that a resolver may add others and
  // a throwing one leaves the rest for a later run.
  while (first_) {
    QxSmartPtr<DxfLoadResolver> current = first_;
    first_ = current->next();
    if (!first_)
      last_ = nullptr;
    current->setNext(nullptr);
    current->resolve();
  }
}

void qxRegisterDxfResolver(QxDbDxfFiler* filer, DxfLoadResolver* resolver)
{
  if (!resolver)
    return;
  resolver->setFiler(filer);
  QxDbFilerController* controller = filer ? filer->controller() : nullptr;
  if (QxDbDxfResolverHost* host = controller ? controller->resolverHost() : nullptr)
    host->addResolver(resolver);
  else
    resolver->resolve();
}

// ---- colour names ---------------------------------------------------------------

ColorNameDxfLoadResolver::ColorNameDxfLoadResolver(QxDbObjectId entityId, const QxString& key)
    : entityId_(entityId), key_(key)
{
}

QxSmartPtr<DxfLoadResolver> ColorNameDxfLoadResolver::create(QxDbObjectId entityId, const QxString& key)
{
  return QxRxObjectImpl<ColorNameDxfLoadResolver, DxfLoadResolver>::createObject(entityId, key);
}

void ColorNameDxfLoadResolver::resolve()
{
  if (entityId_.isNull())
    return;
  QxSmartPtr<QxDbEntity> entity = qxDbOpenOrThrow<QxDbEntity>(entityId_, QxDb::kForWrite);
  entity->entityImpl()->resolveColorName(key_);
}

// ---- missing layers -------------------------------------------------------------

MissingLayerReferenceResolver::MissingLayerReferenceResolver(const QxString& layerName, QxDbObjectId entityId)
    : layerName_(layerName), entityId_(entityId)
{
}

QxSmartPtr<DxfLoadResolver> MissingLayerReferenceResolver::create(const QxString& layerName, QxDbObjectId entityId)
{
  return QxRxObjectImpl<MissingLayerReferenceResolver, DxfLoadResolver>::createObject(layerName, entityId);
}

void MissingLayerReferenceResolver::resolve()
{
  if (entityId_.isNull())
    return;
  QxSmartPtr<QxDbEntity> entity = qxDbOpenOrThrow<QxDbEntity>(entityId_, QxDb::kForWrite);
  QxDbDatabase* db = database() ? database() : entityId_.database();
  if (!db)
    throw QxError(eNoDatabase);

  const auto table = qxDbOpenOrThrow<QxDbLayerTable>(db->getLayerTableId());

  QxDbObjectId layerId = table->getAt(layerName_);
  if (layerId.isNull()) {
    QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
    // A file may carry names a user could not type (hidden "*" layers):
    // such a name is kept as it is rather than losing the entity's layer.
    bool raw = QxDbDatabaseImpl::of(db)->renamesBypassTables;
    if (!raw) {
      try {
        record->setName(layerName_);
      } catch (const QxError& error) {
        if (error.code() != eInvalidSymbolTableName)
          throw;
        raw = true;
      }
    }
    if (raw)
      QxDbSymbolTableRecordImpl::of(record.get())->setNameRaw(layerName_);
    table->upgradeOpen();
    layerId = table->add(record.get());
  }
  entity->setLayer(layerId, true, false);
}
