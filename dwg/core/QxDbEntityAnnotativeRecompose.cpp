// Annotative entities coming back from files: the recomposition of an
// entity that an older file left decomposed on a decomposition layer, and
// the normalising of its default annotation scale data.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "dwg/entities/QxDbObjectContextPE.h"
#include "runtime/core/QxError.h"

namespace {

// Multiline texts of files from this version on keep data of their own
// for the current scale.
constexpr int kLateMTextVersion = 32;

// What a decomposition layer's scale information record names: the scale
// whose decomposed copies sit on the layer and the layer they came from
// (its first and second 340 items).
struct DecompositionScale {
  QxDbObjectContextPtr scale;
  QxDbObjectId formerLayer;
};

DecompositionScale decompositionScale(const QxDbObject* layer)
{
  DecompositionScale found;
  QxDbObjectPtr extension = layer->extensionDictionary().openObject();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(extension.get());
  QxDbObjectPtr entry = dictionary ? dictionary->getAt(QxString(u"ASDK_XREC_ANNO_SCALE_INFO")) : nullptr;
  auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
  if (!xrecord)
    return found;
  QxDbDatabase* db = layer->database();
  QxSmartPtr<QxResBuf> chain = xrecord->rbChain(db);
  QxDbObjectId ids[2];
  int count = 0;
  for (const QxResBuf* item = chain.get(); item && count < 2; item = item->next()) {
    if (item->restype() == 340)
      ids[count++] = item->getObjectId(db);
  }
  if (!ids[0].isNull())
    found.scale = qxDbAnnotationScaleContext(ids[0]);
  found.formerLayer = ids[1];
  return found;
}

QxDbObjectContextPE* contextExtension(const QxDbEntity* entity, QxRxObjectPtr& holder)
{
  holder = QxRxObjectPtr(entity->queryProtocol(QxDbObjectContextInterface::desc()), kQxAttach);
  return dynamic_cast<QxDbObjectContextPE*>(holder.get());
}

} // namespace

void QxDbEntityImpl::recomposeAnnotative(QxDbEntity* entity, bool addThroughExtension)
{
  if (layerIdField.isNull())
    return;
  QxDbObjectPtr layer = layerIdField.openObjectOrThrow(QxDb::kForWrite, true);
  if (!dynamic_cast<QxDbLayerTableRecord*>(layer.get()))
    throw QxError_NotThatKindOfClass(layer->classDescriptor(), QxDbLayerTableRecord::desc());
  if (!layer->xData(QxString(u"AcadAnnotativeDecomposition")))
    return;
  const DecompositionScale decomposition = decompositionScale(layer.get());

  if (!decomposition.scale) {
    // The entity stays where it is; an erased layer comes back.
    if (layerIdField.isErased())
      layer->erase(false);
    return;
  }
  layer = nullptr;

  QxRxObjectPtr holder;
  QxDbObjectContextPE* extension = contextExtension(entity, holder);
  const QxDbObjectContext* scale = decomposition.scale.get();
  if (extension && !extension->hasContext(entity, scale)) {
    if (addThroughExtension) {
      extension->addContext(entity, scale);
    } else if (contextDataManager) {
      QxDbContextDataSubManager* sub = qxDbAnnotationScaleData(contextDataManager);
      if (!sub) {
        sub = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
        contextDataManager->addSubManager(sub);
      }
      if (QxSmartPtr<QxDbObjectContextData> data = extension->createContextData(entity, scale, scale)) {
        if (sub->count() == 0)
          data->setIsDefaultContextData(true);
        sub->addContextData(data.get());
      }
    }
    QxRxObjectPtr annotative(entity->queryProtocol(QxDbAnnotativeObjectPE::desc()), kQxAttach);
    auto* marker = dynamic_cast<QxDbAnnotativeObjectPE*>(annotative.get());
    if (!marker)
      throw QxError_NotThatKindOfClass(entity->classDescriptor(), QxDbAnnotativeObjectPE::desc());
    marker->setAnnotative(entity, true);
  }
  // A record without a former layer leaves the entity where it is.
  if (!decomposition.formerLayer.isNull())
    setLayerId(decomposition.formerLayer, false);
}

void QxDbEntityImpl::normalizeDefaultContextData(QxDbEntity* entity, int mode, int fileVersion)
{
  QxDbContextDataSubManager* sub = qxDbAnnotationScaleData(contextDataManager);
  if (!sub || sub->count() == 0)
    return;

  // Exactly one default: the first data of the first flagged data's
  // context, else the first data.
  QxSmartPtr<QxDbObjectContextData> defaultData = sub->defaultContextData();
  int sameContext = 0;
  if (!defaultData) {
    defaultData = sub->entryAt(0).data;
  } else {
    const QxDbObjectContext* context = defaultData->context();
    const QxDbObjectId contextId = context ? context->uniqueIdentifier() : QxDbObjectId();
    QxSmartPtr<QxDbObjectContextData> first;
    for (int i = 0; i < sub->count(); ++i) {
      const QxSmartPtr<QxDbObjectContextData>& data = sub->entryAt(i).data;
      const QxDbObjectContext* own = data->context();
      if (data != defaultData && !(context && own && own->uniqueIdentifier() == contextId))
        continue;
      ++sameContext;
      if (!first)
        first = data;
    }
    defaultData = first;
  }
  // Data of other contexts flagged as well give up the flag.
  for (int i = 0; i < sub->count(); ++i) {
    QxDbObjectContextData* data = sub->entryAt(i).data.get();
    if (data->isDefaultContextData() != (data == defaultData.get()))
      data->setIsDefaultContextData(data == defaultData.get());
  }

  QxDbDatabase* db = database();
  QxSmartPtr<QxDbObjectContextData> current;
  if (QxDbAnnotationScalePtr scale = db ? db->cannoscale() : nullptr)
    current = sub->getContextData(scale.get());
  const bool lateMText = fileVersion >= kLateMTextVersion && qxDbIsOfDwgClass(entity, u"AcDbMText");

  if (!isAnnotative() && (current || lateMText)) {
    if (mode != 1 && defaultData && lateMText && current)
      current = nullptr;
    applyContextData(entity, current.get(), defaultData.get());
  } else if (mode == 1 || sameContext >= 2) {
    applyContextData(entity, defaultData.get(), defaultData.get());
  }
}
