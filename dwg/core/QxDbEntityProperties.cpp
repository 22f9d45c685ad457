// Changing the common properties of an entity: the public setters with
// their checks, the record setters that store the values and record which
// properties were set, and the defaults a database gives a new entity.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbColor.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

// A record that has no database yet adopts the database of the first id
// it is given.
void adoptDatabaseOf(QxDbEntityImpl* record, QxDbObjectId id)
{
  if (!record->database() && !id.isNull())
    record->setDatabase(id.database());
}

void setExplicit(QxDbEntityImpl* record, std::uint8_t bit) { record->explicitFlags |= bit; }

// PSTYLEMODE set: plot styles follow the colour.
bool colorDependentPlotStyles(const QxDbDatabase* database) { return database && database->getPSTYLEMODE(); }

} // namespace

// ---- record setters ---------------------------------------------------------------

void QxDbEntityImpl::setLinetypeId(QxDbObjectId id)
{
  adoptDatabaseOf(this, id);
  linetypeIdField = id;
}

void QxDbEntityImpl::setColorIndex(std::int16_t index, bool)
{
  if (index != QxCmEntityColor::kACInone)
    setExplicit(this, kQxEntColorSet);
  QxCmEntityColor::setColorIndex(&color, index);
  colorId = QxDbObjectId();
}

void QxDbEntityImpl::setColor(const QxCmColor& newColor, bool)
{
  setExplicit(this, kQxEntColorSet);
  color = newColor.color();
  colorId = QxDbObjectId();
  // A named colour is kept by the colour-book object of its name, made
  // for a true colour the drawing does not have yet.
  if (!newColor.colorName().isEmpty() && database())
    resolveColorName(newColor.bookColorKey(), true);
}

void QxDbEntityImpl::setColorId(QxDbObjectId id, bool)
{
  setExplicit(this, kQxEntColorSet);
  if (!id.isNull()) {
    color = qxDbOpenOrThrow<QxDbColor>(id)->color().color();
  }
  colorId = id;
}

void QxDbEntityImpl::resolveColorName(const QxString& key, bool create)
{
  if (key.find(u'$') < 0)
    return;
  colorId = QxDbObjectId();
  QxDbDatabase* db = database();
  if (!db)
    return;
  QxCmColor value;
  value.setColor(color);
  value.setNamesFromBookColorKey(key);
  const QxDbObjectId id = qxColorIdForName(db, key, create ? &value : nullptr);
  QxDbObjectPtr object = id.openObject();
  auto* colorObject = dynamic_cast<QxDbColor*>(object.get());
  if (colorObject && colorObject->color().color() == color)
    colorId = id;
}

QxDbObjectId qxColorIdForName(QxDbDatabase* database, const QxString& key, const QxCmColor* color)
{
  if (!database)
    return QxDbObjectId();
  const bool makeMissing = color && color->colorMethod() == QxCmEntityColor::kByColor;
  const QxDbObjectId dictionaryId = database->getColorDictionaryId(color != nullptr);
  QxDbDictionaryPtr dictionary = qxDbOpenDictionary(dictionaryId);
  if (!dictionary)
    return QxDbObjectId();
  const QxDbObjectId found = dictionary->getIdAt(key);
  if (!found.isNull() || !makeMissing)
    return found;
  if (!QxDbColor::desc())
    throw QxError(eNotInitializedYet);
  QxDbColorPtr made = QxDbColor::createObject();
  made->setColor(*color);
  dictionary->upgradeOpen();
  return dictionary->setAt(key, made.get());
}

void QxDbEntityImpl::setLayerId(QxDbObjectId id, bool)
{
  adoptDatabaseOf(this, id);
  layerIdField = id;
}

void QxDbEntityImpl::setPropertiesFrom(const QxDbEntityImpl* other)
{
  if (other->database())
    setDatabase(other->database());
  explicitFlags = other->explicitFlags;
  layerIdField = other->layerIdField;
  color = other->color;
  colorId = other->colorId;
  transparency = other->transparency;
  linetypeScale = other->linetypeScale;
  lineWeightCode = other->lineWeightCode;
  setLinetypeId(const_cast<QxDbEntityImpl*>(other)->linetypeId());
  plotStyleNameIdField = other->plotStyleNameIdField;
  setExplicit(this, kQxEntPlotStyleSet);
  plotStyleNameType = other->plotStyleNameType < 1 ? std::int8_t(0) : other->plotStyleNameType;
  entityFlags = std::uint8_t(other->entityFlags & 0x1F);
  materialIdField = other->materialIdField;
  setThickness(other->thickness());
}

void QxDbEntityImpl::setPlotStyleName(int type, QxDbObjectId id, bool)
{
  if (type == QxDb::kPlotStyleNameById)
    plotStyleNameIdField = id;
  setExplicit(this, kQxEntPlotStyleSet);
  plotStyleNameType = std::int8_t(type);
}

void QxDbEntityImpl::setLinetypeScale(double scale, bool)
{
  setExplicit(this, kQxEntLinetypeScaleSet);
  linetypeScale = scale;
}

void QxDbEntityImpl::setLineWeight(int lineWeight, bool)
{
  setExplicit(this, kQxEntLineWeightSet);
  lineWeightCode = qxDbLineWeightCode(lineWeight);
}

void QxDbEntityImpl::setMaterialId(QxDbObjectId id, bool)
{
  setMaterialKind(id.isNull() ? 0 : 3);
  materialIdField = id;
  adoptDatabaseOf(this, id);
}

void QxDbEntityImpl::setVisualStyleId(QxDbObjectId id, int kind, bool)
{
  if (kind == 0)
    visualStyleId = id;
  else if (kind == 1)
    faceStyleId = id;
  else if (kind == 2)
    edgeStyleId = id;
}

// ---- public setters -----------------------------------------------------------------

QxResult QxDbEntity::setColor(const QxCmColor& color, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setColor(color, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setColor(color);
  return eOk;
}

QxResult QxDbEntity::setColorIndex(std::int16_t index, bool doSubents)
{
  if (std::uint16_t(index) > std::uint16_t(QxCmEntityColor::kACInone))
    throw QxError(eInvalidInput);
  requireOpenForWrite();
  entityImpl()->setColorIndex(index, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setColorIndex(index);
  return eOk;
}

QxResult QxDbEntity::setColorId(QxDbObjectId colorId, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setColorId(colorId, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setColorId(colorId);
  return eOk;
}

QxResult QxDbEntity::setTransparency(std::uint32_t transparency, bool doSubents)
{
  requireOpenForWrite();
  setExplicit(entityImpl(), kQxEntTransparencySet);
  entityImpl()->transparency = transparency;
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setTransparency(transparency);
  return eOk;
}

QxResult QxDbEntity::setPlotStyleName(int type, QxDbObjectId id, bool doSubents)
{
  requireOpenForWrite();
  if (colorDependentPlotStyles(database()))
    return ePlotStyleInColorDependentMode;
  entityImpl()->setPlotStyleName(type, id, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setPlotStyleName(type, id);
  return eOk;
}

QxResult QxDbEntity::setPlotStyleName(const QxString& name, bool doSubents)
{
  requireOpenForWrite();
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  if (colorDependentPlotStyles(db))
    return ePlotStyleInColorDependentMode;
  int type = QxDb::kPlotStyleNameByBlock;
  QxDbObjectId id;
  const QxDbDictionaryPtr dictionary = qxDbOpenDictionary(db->getPlotStyleNameDictionaryId());
  if (dictionary && dictionary->has(name)) {
    type = QxDb::kPlotStyleNameById;
    id = dictionary->getIdAt(name);
  } else if (name.compareNoCase(u"ByLayer") == 0) {
    type = QxDb::kPlotStyleNameByLayer;
  } else if (name.compareNoCase(u"ByBlock") != 0) {
    qxPlotStylePlaceholderId(db, name, id);
    type = QxDb::kPlotStyleNameById;
  }
  return setPlotStyleName(type, id, doSubents);
}

QxResult QxDbEntity::setLayer(QxDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
  if (!allowHiddenLayer) {
    auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
    if (qxDbIsHiddenLayer(record->layerIdField) || qxDbIsHiddenLayer(layerId))
      return eHiddenLayerNotAllowed;
  }
  requireOpenForWrite();
  entityImpl()->setLayerId(layerId, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setLayer(layerId);
  return eOk;
}

QxResult QxDbEntity::setLayer(const QxString& name, bool doSubents, bool allowHiddenLayer)
{
  QxDbDatabase* db = database();
  if (!db)
    return eNoDatabase;
  const QxDbObjectId layerId = qxDbLookUpRecord(db->getLayerTableId(), name);
  if (layerId.isNull())
    return eKeyNotFound;
  return setLayer(layerId, doSubents, allowHiddenLayer);
}

QxResult QxDbEntity::setLinetype(QxDbObjectId linetypeId, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setLinetypeId(linetypeId);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setLinetype(linetypeId);
  return eOk;
}

QxResult QxDbEntity::setLinetype(const QxString& name, bool doSubents)
{
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  const QxDbObjectId linetypeId = qxDbLookUpRecord(db->getLinetypeTableId(), name);
  if (linetypeId.isNull())
    throw QxError(eInvalidSymbolTableName);
  return setLinetype(linetypeId, doSubents);
}

QxResult QxDbEntity::setMaterial(QxDbObjectId materialId, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setMaterialId(materialId, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setMaterial(materialId);
  return eOk;
}

QxResult QxDbEntity::setMaterial(const QxString& name, bool doSubents)
{
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  const QxDbDictionaryPtr materials = qxDbOpenDictionary(db->getMaterialDictionaryId());
  const QxDbObjectId materialId = materials ? materials->getIdAt(name) : QxDbObjectId();
  if (materialId.isNull())
    throw QxError(eInvalidSymbolTableName);
  return setMaterial(materialId, doSubents);
}

QxResult QxDbEntity::setVisualStyle(QxDbObjectId styleId, int kind, bool doSubents)
{
  if (kind < 0 || kind > 2)
    return eInvalidIndex;
  requireOpenForWrite();
  entityImpl()->setVisualStyleId(styleId, kind, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setVisualStyle(styleId, kind);
  return eOk;
}

QxResult QxDbEntity::setLinetypeScale(double scale, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setLinetypeScale(scale, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setLinetypeScale(scale);
  return eOk;
}

QxResult QxDbEntity::setLineWeight(int lineWeight, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setLineWeight(lineWeight, doSubents);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setLineWeight(lineWeight);
  return eOk;
}

QxResult QxDbEntity::setCastShadows(bool castShadows)
{
  requireOpenForWrite();
  qxDbSetFlagBit(entityImpl()->entityFlags, kQxEntNoCastShadows, !castShadows);
  return eOk;
}

QxResult QxDbEntity::setReceiveShadows(bool receiveShadows)
{
  requireOpenForWrite();
  qxDbSetFlagBit(entityImpl()->entityFlags, kQxEntNoReceiveShadows, !receiveShadows);
  return eOk;
}

QxResult QxDbEntity::setPropertiesFrom(const QxDbEntity* other, bool doSubents)
{
  requireOpenForWrite();
  const auto* source = static_cast<const QxDbEntityImpl*>(other->requireOpenForRead());
  entityImpl()->setPropertiesFrom(source);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setPropertiesFrom(other);
  return eOk;
}

void QxDbEntity::setDatabaseDefaults(QxDbDatabase* database, bool doSubents)
{
  requireOpenForWrite();
  QxDbEntityImpl* record = entityImpl();
  QxDbDatabase* own = record->database();
  if (!own && !database)
    throw QxError(eNoDatabase);
  if (own && database && database != own)
    throw QxError(eWrongDatabase);
  QxDbDatabase* db = own ? own : database;
  record->setDatabase(db);

  if (record->layerIdField.isNull())
    record->setLayerId(db->getCLAYER(), false);
  if (record->linetypeIdField.isNull())
    record->setLinetypeId(db->getCELTYPE());
  if (record->materialIdField.isNull())
    record->setMaterialId(db->getCMATERIAL(), false);
  if (!(record->explicitFlags & kQxEntColorSet))
    setColor(db->getCECOLOR(), false);
  if (!(record->explicitFlags & kQxEntLinetypeScaleSet))
    record->linetypeScale = db->getCELTSCALE();
  if (!(record->explicitFlags & kQxEntLineWeightSet))
    record->lineWeightCode = qxDbLineWeightCode(db->getCELWEIGHT());
  if (!(record->explicitFlags & kQxEntPlotStyleSet)) {
    record->plotStyleNameType = std::int8_t(db->getCEPSNTYPE());
    setExplicit(record, kQxEntPlotStyleSet);
  }
  if (record->plotStyleNameIdField.isNull())
    record->plotStyleNameIdField = db->getCEPSNID();
  record->entityFlags &= std::uint8_t(~kQxEntInvisible);
  record->entityFlags = std::uint8_t((record->entityFlags & ~0x3) | (db->getCSHADOW() & 0x3));
  if (!(record->explicitFlags & kQxEntThicknessSet))
    record->setThickness(db->getTHICKNESS());
  if (!(record->explicitFlags & kQxEntTransparencySet))
    record->transparency = db->getCETRANSPARENCY();
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setDatabaseDefaults(db);
  doSetDatabaseDefaults(db, doSubents);
}

// ---- plot style names ------------------------------------------------------------------

QxResult qxPlotStylePlaceholderId(QxDbDatabase* database, const QxString& name, QxDbObjectId& id)
{
  if (!database)
    return eNoDatabase;
  if (colorDependentPlotStyles(database))
    return ePlotStyleInColorDependentMode;
  QxDbObjectPtr object = database->getPlotStyleNameDictionaryId().openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (!dictionary)
    return eInvalidDrawing;
  QxResult result = eOk;
  id = dictionary->getIdAt(name, &result);
  if (result != eKeyNotFound)
    return result;
  dictionary->upgradeOpen();
  QxRxClass* placeholderClass = qxDbRegisteredClass(QxString(u"AcDbPlaceHolder"));
  if (!placeholderClass)
    throw qxDbClassNotLoadedError("QxDbPlaceHolder");
  const QxRxObjectPtr created = placeholderClass->create();
  auto* placeholder = dynamic_cast<QxDbObject*>(created.get());
  if (!placeholder || !qxDbIsOfDwgClass(placeholder, u"AcDbPlaceHolder"))
    throw QxError(eNotThatKindOfClass);
  id = dictionary->setAt(name, placeholder);
  return result;
}

QxString qxPlotStyleNameText(QxDbDatabase* database, QxDbObjectId plotStyleId, std::int16_t colorIndex)
{
  QxString text;
  if (!database)
    return text;
  if (colorDependentPlotStyles(database)) {
    if (colorIndex == 0)
      text = u"ByBlock";
    else if (colorIndex >= 256)
      text = u"ByLayer";
    else
      text.format(u"Color_%d", int(colorIndex));
    return text;
  }
  const QxDbDictionaryPtr dictionary = qxDbOpenDictionary(database->getPlotStyleNameDictionaryId());
  if (!dictionary)
    return QxString(u"Normal");
  const QxDbObjectId id = plotStyleId.isNull() ? qxDbPlotStyleDefaultEntry(database) : plotStyleId;
  return dictionary->nameAt(id);
}
