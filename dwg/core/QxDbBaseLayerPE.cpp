#include "dwg/core/QxDbBaseLayerPE.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

const QxDbLayerTableRecord* asLayer(const QxRxObject* object)
{
  if (!object)
    return nullptr;
  const auto* layer = dynamic_cast<const QxDbLayerTableRecord*>(object);
  if (!layer)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbLayerTableRecord::desc());
  return layer;
}

// `object` when its class is, or derives from, the class registered as
// `className`; eNotThatKindOfClass otherwise. Null stays null.
const QxDbObject* asRegisteredKind(const QxRxObject* object, const char16_t* className)
{
  if (!object)
    return nullptr;
  QxRxClass* wanted = qxDbRegisteredClass(QxString(className));
  const auto* dbObject = dynamic_cast<const QxDbObject*>(object);
  if (!dbObject || !wanted || !object->classDescriptor() || !object->classDescriptor()->isDerivedFrom(wanted))
    throw QxError_NotThatKindOfClass(object->classDescriptor(), wanted);
  return dbObject;
}

// Changes a layer with it open for write, then puts its open state back.
template <class Change>
void changeLayer(QxRxObject* object, Change change)
{
  const QxDbLayerTableRecord* layer = asLayer(object);
  if (!layer)
    return;
  auto* writable = const_cast<QxDbLayerTableRecord*>(layer);
  const bool wasWritable = writable->isWriteEnabled();
  if (!wasWritable)
    writable->upgradeOpen();
  change(writable);
  if (!wasWritable)
    writable->close(); // ends the write period; the layer stays open for read
}

// The name the owning dictionary holds `object` under.
QxString nameInOwner(const QxDbObject* object)
{
  QxDbObjectPtr owner = object->ownerId().openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(owner.get());
  if (!dictionary)
    throw QxError(eInvalidOwnerObject);
  return dictionary->nameAt(object->objectId());
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBaseLayerPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbBaseMaterialPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbBaseVisualStylePE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxBaseLayerPEImpl, QxDbBaseLayerPE)
QX_DEFINE_RX_MEMBERS(QxBaseMaterialPEImpl, QxDbBaseMaterialPE)
QX_DEFINE_RX_MEMBERS(QxBaseVisualStylePEImpl, QxDbBaseVisualStylePE)

QxDbBaseLayerPEImpl& QxDbBaseLayerPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseLayerPEImpl> extension;
  return extension;
}

QxString QxDbBaseLayerPEImpl::layerName(const QxRxObject* layer) const
{
  const QxDbLayerTableRecord* record = asLayer(layer);
  return record ? record->getName() : QxString();
}

bool QxDbBaseLayerPEImpl::isLayerOff(const QxRxObject* layer) const
{
  const QxDbLayerTableRecord* record = asLayer(layer);
  return record && record->isOff();
}

bool QxDbBaseLayerPEImpl::isLayerFrozen(const QxRxObject* layer) const
{
  const QxDbLayerTableRecord* record = asLayer(layer);
  return record && record->isFrozen();
}

void QxDbBaseLayerPEImpl::setLayerOff(QxRxObject* layer, bool off) const
{
  changeLayer(layer, [off](QxDbLayerTableRecord* record) { record->setIsOff(off); });
}

void QxDbBaseLayerPEImpl::setLayerFrozen(QxRxObject* layer, bool frozen) const
{
  changeLayer(layer, [frozen](QxDbLayerTableRecord* record) { record->setIsFrozen(frozen); });
}

bool QxDbBaseLayerPEImpl::layerLinetypeData(const QxRxObject* layer, QxGiLinetypeData& data) const
{
  const QxDbLayerTableRecord* record = asLayer(layer);
  if (!record)
    return false;
  return qxFillGiLinetypeData(record->linetypeObjectId(), 1.0, data);
}

bool qxFillGiLinetypeData(QxDbObjectId linetypeId, double scale, QxGiLinetypeData& data)
{
  data.flags &= ~static_cast<std::uint32_t>(QxGiLinetypeData::kExplicitPatternLength);
  data.dashes.clear();
  QxDbObjectPtr object = linetypeId.openObject(QxDb::kForRead);
  auto* linetype = dynamic_cast<QxDbLinetypeTableRecord*>(object.get());
  if (!linetype) {
    data.patternLength = 0.0;
    return false;
  }
  if (scale > -1e-10 && scale < 1e-10)
    scale = 1.0;
  data.patternLength = linetype->patternLength() / scale;
  const int count = linetype->numDashes();
  for (int i = 0; i < count; ++i) {
    QxGiLinetypeDashEntry dash;
    dash.length = linetype->dashLengthAt(i) / scale;
    dash.style = linetype->shapeStyleAt(i);
    dash.shapeNumber = static_cast<std::uint16_t>(linetype->shapeNumberAt(i));
    const QxGeVector2d offset = linetype->shapeOffsetAt(i);
    dash.offset = QxGeVector2d(offset.x / scale, offset.y / scale);
    dash.rotation = linetype->shapeRotationAt(i);
    dash.shapeScale = linetype->shapeScaleAt(i) / scale;
    dash.text = linetype->textAt(i);
    dash.flags = linetype->isRotationAbsoluteAt(i) ? QxGiLinetypeDashEntry::kRotationAbsolute : 0;
    data.dashes.append(dash);
  }
  return true;
}

QxDbBaseMaterialPEImpl& QxDbBaseMaterialPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseMaterialPEImpl> extension;
  return extension;
}

QxString QxDbBaseMaterialPEImpl::materialName(const QxRxObject* material) const
{
  const QxDbObject* object = asRegisteredKind(material, u"AcDbMaterial");
  return object ? nameInOwner(object) : QxString();
}

bool QxDbBaseVisualStylePEImpl::isInternalVisualStyle(const QxRxObject* visualStyle) const
{
  const auto* style = dynamic_cast<const QxDbVisualStyle*>(asRegisteredKind(visualStyle, u"AcDbVisualStyle"));
  return style && style->isInternalUseOnly();
}

bool QxDbBaseMaterialPEImpl::isDefaultMaterial(const QxRxObject* material) const
{
  const QxDbObject* object = asRegisteredKind(material, u"AcDbMaterial");
  QxDbDatabase* db = object ? object->database() : nullptr;
  if (!db)
    return false;
  const QxDbObjectId id = object->objectId();
  return id == db->getMaterialByLayerId() || id == db->getMaterialByBlockId() || id == db->getMaterialGlobalId();
}

QxDbBaseVisualStylePEImpl& QxDbBaseVisualStylePEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseVisualStylePEImpl> extension;
  return extension;
}

QxString QxDbBaseVisualStylePEImpl::visualStyleName(const QxRxObject* visualStyle) const
{
  const QxDbObject* object = asRegisteredKind(visualStyle, u"AcDbVisualStyle");
  return object ? nameInOwner(object) : QxString();
}

SymbolTableIteratorWrapper::SymbolTableIteratorWrapper(QxSmartPtr<QxDbSymbolTableIterator> inner)
    : inner_(std::move(inner))
{
}

bool SymbolTableIteratorWrapper::done() const { return inner_->done(); }

bool SymbolTableIteratorWrapper::next()
{
  inner_->step(true, true);
  return !inner_->done();
}

QxRxObjectPtr SymbolTableIteratorWrapper::object() const
{
  return QxRxObjectPtr(inner_->getRecordId().openObject(QxDb::kForRead).get());
}
