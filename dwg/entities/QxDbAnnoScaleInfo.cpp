#include "dwg/entities/QxDbAnnoScaleInfo.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

const char16_t* const kDecompositionApps[] = {u"AcadAnnotativeDecomposition", u"AcadAnnotativeMTextDecomposition",
                                              u"AcadNonAnnoHatchDecomposition"};

// The id an xrecord item names; null for an item that holds no id or
// handle, as a damaged file may have it.
QxDbObjectId itemId(const QxResBuf* item, QxDbDatabase* database)
{
  if (!item)
    return QxDbObjectId();
  try {
    return item->getObjectId(database);
  } catch (const QxError&) {
    return QxDbObjectId();
  }
}

} // namespace

QxSmartPtr<QxResBuf> qxDbAnnotativeDecompositionRecord(const QxDbEntityImpl* entity)
{
  if (!entity)
    return QxSmartPtr<QxResBuf>();
  for (const char16_t* app : kDecompositionApps) {
    QxSmartPtr<QxResBuf> data = entity->getXData(QxString(app), false);
    if (data)
      return data;
  }
  return QxSmartPtr<QxResBuf>();
}

QxDbObjectId qxDbAnnoScaleInfoScaleId(QxDbObjectId objectId, QxDbObjectId* second)
{
  QxDbObjectPtr object = objectId.openObject(QxDb::kForWrite, true);
  if (!object)
    return QxDbObjectId();
  const QxDbObjectId dictionaryId = object->extensionDictionary();
  if (dictionaryId.isNull() || !dictionaryId.isValid())
    return QxDbObjectId();
  QxDbObjectPtr dictionaryObject = dictionaryId.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(dictionaryObject.get());
  if (!dictionary)
    return QxDbObjectId();
  QxDbObjectPtr entry = dictionary->getAt(QxString(u"ASDK_XREC_ANNO_SCALE_INFO"));
  if (!entry)
    return QxDbObjectId();
  auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
  if (!xrecord)
    throw QxError(eNotThatKindOfClass);
  QxDbDatabase* database = object->database();
  QxSmartPtr<QxResBuf> chain = xrecord->rbChain(database);
  const QxDbObjectId scaleId = itemId(chain.get(), database);
  if (scaleId.isNull()) {
    if (object->isErased())
      object->erase(false);
    return QxDbObjectId();
  }
  if (second)
    *second = itemId(chain->next(), database);
  return scaleId;
}
