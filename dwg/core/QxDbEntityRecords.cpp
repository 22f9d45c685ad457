#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"

QxString qxDbRecordName(QxDbObjectId id)
{
  const QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
  const auto* record = dynamic_cast<const QxDbSymbolTableRecord*>(object.get());
  return record ? record->getName() : QxString();
}

QxDbObjectId qxDbLookUpRecord(QxDbObjectId tableId, const QxString& name)
{
  const QxDbObjectPtr object = tableId.openObject(QxDb::kForRead);
  const auto* table = dynamic_cast<const QxDbSymbolTable*>(object.get());
  return table ? table->getAt(name) : QxDbObjectId();
}

bool qxDbIsOfDwgClass(const QxDbObject* object, const char16_t* dwgClassName)
{
  const QxString wanted(dwgClassName);
  for (const QxRxClass* rxClass = object ? object->classDescriptor() : nullptr; rxClass; rxClass = rxClass->parent()) {
    if (rxClass->name() == wanted)
      return true;
  }
  return false;
}

bool qxDbIsBlockRecord(const QxDbObject* object) { return qxDbIsOfDwgClass(object, u"AcDbBlockTableRecord"); }

namespace {

QxSmartPtr<QxDbLayerTableRecord> openLayer(QxDbObjectId layerId)
{
  const QxDbObjectPtr object = layerId.openObject(QxDb::kForRead);
  return QxSmartPtr<QxDbLayerTableRecord>(dynamic_cast<QxDbLayerTableRecord*>(object.get()));
}

} // namespace

bool qxDbIsHiddenLayer(QxDbObjectId layerId)
{
  const QxSmartPtr<QxDbLayerTableRecord> layer = openLayer(layerId);
  return layer && layer->isHidden();
}

bool qxDbIsLockedLayer(QxDbObjectId layerId)
{
  const QxSmartPtr<QxDbLayerTableRecord> layer = openLayer(layerId);
  return layer && layer->isLocked();
}

QxDbObjectId qxDbPlotStyleDefaultEntry(QxDbDatabase* database)
{
  if (!database)
    return QxDbObjectId();
  QxDbObjectPtr object = database->getPlotStyleNameDictionaryId().openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionaryWithDefault*>(object.get());
  return dictionary ? dictionary->defaultId() : QxDbObjectId();
}

QxDbDictionaryPtr qxDbOpenDictionary(QxDbObjectId id, QxDb::OpenMode mode)
{
  const QxDbObjectPtr object = id.openObject(mode);
  return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(object.get()));
}

QxDbDictionaryPtr qxDbOpenDictionaryOrThrow(QxDbObjectId id, QxDb::OpenMode mode)
{
  return qxDbCastOrThrow<QxDbDictionary>(id.openObject(mode));
}

void qxDbThrowWrongClass(const QxRxObject* object, const QxRxClass* required)
{
  throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, required);
}

QxRxClass* qxDbRegisteredClass(const QxString& name)
{
  QxRxDictionary* classes = qxClassDictionaryPointer();
  const QxRxObjectPtr entry = classes ? classes->getAt(name) : QxRxObjectPtr();
  return dynamic_cast<QxRxClass*>(entry.get());
}

QxSmartPtr<QxDbObject> qxDbCreateObjectOrNull(const QxRxClass* rxClass)
{
  QxRxObjectPtr made;
  try {
    made = rxClass ? rxClass->create() : QxRxObjectPtr();
  } catch (const QxError&) {
    return QxSmartPtr<QxDbObject>();
  }
  return QxSmartPtr<QxDbObject>(dynamic_cast<QxDbObject*>(made.get()));
}
