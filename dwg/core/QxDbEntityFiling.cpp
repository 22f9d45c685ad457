// The data every entity files before its class's own: through the
// in-memory filers in one fixed layout, through DWG files by version.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <algorithm>
#include <cmath>

namespace {

// The filer kind that files the chain links (answered by no filer of the
// kit).
constexpr int kLinkFilerType = 5;

// Versions at which the DWG file layout of the common entity data changes.
constexpr int kLastR14Version = 21;   // layer and linetype first, no plot style
constexpr int kLastR2000Version = 23; // colour index and chain links
constexpr int kFirstMaterialVersion = 26;
constexpr int kFirstVisualStyleVersion = 28;

// Bits of the colour word of R2004 and later files.
constexpr std::uint16_t kColorIndexBits = 0x1FF;
constexpr std::uint16_t kHasTransparency = 0x2000;
constexpr std::uint16_t kHasColorId = 0x4000;
constexpr std::uint16_t kHasTrueColor = 0x8000;

// Message numbers of the reports of a read.
constexpr int kInvalidMessage = 549;
constexpr int kSetToDefaultLayerMessage = 559;
constexpr int kSetToDefaultLinetypeMessage = 560;
constexpr int kLayerIdMessage = 583;
constexpr int kLinetypeIdMessage = 584;

bool filesGraphics(int type)
{
  return type == kQxCopyFiler || type == kQxUndoFiler || type == kQxBagFiler || type == kLinkFilerType ||
         type == kQxDeepCloneFiler || type == kQxWblockCloneFiler;
}

void writeBitPair(QxDbDwgFiler* filer, int value)
{
  filer->writeBool((value & 2) != 0);
  filer->writeBool((value & 1) != 0);
}

int readBitPair(QxDbDwgFiler* filer)
{
  const bool first = filer->readBool();
  const bool second = filer->readBool();
  return (first ? 2 : 0) + (second ? 1 : 0);
}

} // namespace

void QxDbEntity::dwgOutFields(QxDbDwgFiler* filer) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  if (filer->filerType() == kQxFileFiler) {
    dwgOutFileFields(filer);
    return;
  }
  QxDbObject::dwgOutFields(filer);
  const int type = filer->filerType();
  QxDbDatabase* db = record->database();
  filer->writeHardPointerId(record->colorId);
  filer->writeInt32(std::int32_t(record->color));
  filer->writeInt32(std::int32_t(record->transparency));
  filer->writeDouble(record->linetypeScale);
  filer->writeHardPointerId(record->resolvedLayerId());
  filer->writeHardPointerId(record->linetypeId());
  filer->writeUInt8(std::uint8_t(std::max<int>(record->plotStyleNameType, 0)));
  filer->writeHardPointerId(record->plotStyleNameIdField);
  filer->writeHardPointerId(record->visualStyleId);
  filer->writeHardPointerId(record->faceStyleId);
  filer->writeHardPointerId(record->edgeStyleId);
  const bool storedMaterial = !record->stub() || !db;
  filer->writeHardPointerId(storedMaterial ? record->materialIdField : record->materialId());
  filer->writeInt16(std::int16_t(record->entityFlags & 0x1F));
  filer->writeUInt8(record->lineWeightCode);
  filer->writeUInt8(record->explicitFlags);
  if (type == kLinkFilerType) {
    const QxDbEntityLinks* links = record->links();
    filer->writeSoftPointerId(links ? links->previous : QxDbObjectId());
    filer->writeSoftPointerId(links ? links->next : QxDbObjectId());
  }
  if (filesGraphics(type)) {
    filer->writeInt32(std::int32_t(record->graphicsData.length()));
    if (!record->graphicsData.isEmpty())
      filer->writeBytes(record->graphicsData.data(), record->graphicsData.length());
  }
  filer->writeBool(record->contextDataManager != nullptr);
  if (record->contextDataManager)
    record->contextDataManager->dwgOutFields(filer);
}

QxResult QxDbEntity::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(true, true);
  if (filer->filerType() == kQxFileFiler)
    return dwgInFileFields(filer);
  QxDbObject::dwgInFields(filer);
  const int type = filer->filerType();
  QxDbEntityImpl* record = entityImpl();
  record->colorId = filer->readHardPointerId();
  QxCmEntityColor::setColor(&record->color, std::uint32_t(filer->readInt32()));
  record->transparency = std::uint32_t(filer->readInt32());
  record->linetypeScale = filer->readDouble();
  record->layerIdField = filer->readHardPointerId();
  record->linetypeIdField = filer->readHardPointerId();
  record->plotStyleNameType = std::int8_t(filer->readUInt8());
  record->plotStyleNameIdField = filer->readHardPointerId();
  for (int kind = 0; kind < 3; ++kind)
    record->setVisualStyleId(filer->readHardPointerId(), kind, false);
  record->materialIdField = filer->readHardPointerId();
  record->entityFlags = std::uint8_t(filer->readInt16());
  record->lineWeightCode = filer->readUInt8();
  record->explicitFlags = filer->readUInt8();
  if (type == kLinkFilerType) {
    const QxDbObjectId previous = filer->readSoftPointerId();
    const QxDbObjectId next = filer->readSoftPointerId();
    if (!previous.isNull() || !next.isNull()) {
      auto* links = new QxDbEntityLinks{previous, next, 0};
      record->setLinks(links);
    }
  }
  if (filesGraphics(type)) {
    const std::int32_t length = filer->readInt32();
    if (length < 0)
      throw QxError(eDwgObjectImproperlyRead);
    record->graphicsData.resize(std::uint32_t(length));
    if (length > 0)
      filer->readBytes(record->graphicsData.data(), std::uint32_t(length));
  }
  // Context data follows only for entities that keep it.
  if (filer->readBool()) {
    if (!record->contextDataManager)
      record->createContextDataManager();
    record->contextDataManager->dwgInFields(filer);
  }
  return eOk;
}

void QxDbEntity::dwgOutFileFields(QxDbDwgFiler* filer) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  QxDbDatabase* db = record->database();
  const int version = filer->dwgVersion();
  const QxDbObjectId owner = record->ownerId();
  int mode = 0;
  if (db && !owner.isNull() && owner == db->getModelSpaceId())
    mode = 2;
  else if (db && !owner.isNull() && owner == db->getPaperSpaceId())
    mode = 1;
  writeBitPair(filer, mode);
  if (mode == 0)
    QxDbObject::dwgOutFields(filer);
  else
    writeReactorsAndXDictionary(filer);

  const QxDbObjectId layer = record->resolvedLayerId();
  const QxDbObjectId linetype = record->linetypeId();
  const QxDbObjectId byLayer = db ? db->getLinetypeByLayerId() : QxDbObjectId();
  if (version <= kLastR14Version) {
    filer->writeHardPointerId(layer);
    const bool linetypeByLayer = linetype.isNull() || linetype == byLayer;
    filer->writeBool(linetypeByLayer);
    if (!linetypeByLayer)
      filer->writeHardPointerId(linetype);
  }
  const std::int16_t colorIndex = QxCmEntityColor::colorIndex(record->color);
  if (version > kLastR2000Version) {
    std::uint16_t word = std::uint16_t(colorIndex) & kColorIndexBits;
    if (record->transparency >> 24)
      word |= kHasTransparency;
    const std::uint8_t method = std::uint8_t(record->color >> 24);
    if (!record->colorId.isErased())
      word |= kHasTrueColor | kHasColorId;
    else if (method == QxCmEntityColor::kByColor || method == QxCmEntityColor::kByIndex16)
      word |= kHasTrueColor;
    filer->writeInt16(std::int16_t(word));
    if ((word & kHasTrueColor) && !(word & kHasColorId))
      filer->writeInt32(std::int32_t(record->color));
    if (word & kHasColorId)
      filer->writeHardPointerId(record->colorId);
    if (word & kHasTransparency)
      filer->writeInt32(std::int32_t(record->transparency));
    filer->writeDouble(record->linetypeScale);
  } else {
    writeChainLinks(filer);
    filer->writeInt16(colorIndex);
    filer->writeDouble(record->linetypeScale);
  }
  const std::int16_t invisible = (record->entityFlags & kQxEntInvisible) ? 1 : 0;
  if (version <= kLastR14Version) {
    filer->writeInt16(invisible);
    return;
  }
  filer->writeHardPointerId(layer);
  int linetypeFlags = 3;
  if (linetype.isNull() || linetype == byLayer)
    linetypeFlags = 0;
  else if (db && linetype == db->getLinetypeByBlockId())
    linetypeFlags = 1;
  else if (db && linetype == db->getLinetypeContinuousId())
    linetypeFlags = 2;
  writeBitPair(filer, linetypeFlags);
  if (linetypeFlags == 3)
    filer->writeHardPointerId(linetype);
  if (version >= kFirstMaterialVersion) {
    const QxDbObjectId material = record->materialIdField;
    const int kind = record->materialKind();
    int materialFlags = 3;
    if ((material.isNull() && kind == 0) || (db && !material.isNull() && material == db->getMaterialByLayerId()))
      materialFlags = 0;
    else if ((material.isNull() && kind == 1) || (db && !material.isNull() && material == db->getMaterialByBlockId()))
      materialFlags = 1;
    else if ((material.isNull() && kind == 2) || (db && !material.isNull() && material == db->getMaterialGlobalId()))
      materialFlags = 2;
    writeBitPair(filer, materialFlags);
    if (materialFlags == 3)
      filer->writeHardPointerId(material);
    filer->writeUInt8(std::uint8_t(record->entityFlags & 3));
  }
  const int plotStyleType = std::clamp<int>(record->plotStyleNameType, 0, 3);
  filer->writeBool((plotStyleType & 1) != 0);
  filer->writeBool((plotStyleType & 2) != 0);
  if (plotStyleType == QxDb::kPlotStyleNameById)
    filer->writeHardPointerId(record->plotStyleNameIdOrDefault());
  if (version >= kFirstVisualStyleVersion) {
    for (const QxDbObjectId* style : {&record->visualStyleId, &record->faceStyleId, &record->edgeStyleId}) {
      filer->writeBool(!style->isNull());
      if (!style->isNull())
        filer->writeHardPointerId(*style);
    }
  }
  filer->writeInt16(invisible);
  filer->writeInt8(std::int8_t(record->lineWeightCode));
}

void QxDbEntity::writeChainLinks(QxDbDwgFiler* filer) const
{
  QxDbEntityImpl* record = entityImpl();
  if (!record->stub()) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    return;
  }
  // The links go out once: a file written later states them again.
  QxDbEntityLinks* links = record->takeLinks();
  const QxDbObjectId previous = links ? links->previous : QxDbObjectId();
  const QxDbObjectId next = links ? links->next : QxDbObjectId();
  if (links && --links->uses == 0)
    delete links;
  const std::uint64_t handle = objectId().handle().value();
  const bool neighbours = !previous.isNull() && !next.isNull() && previous.handle().value() == handle - 1 &&
                          next.handle().value() == handle + 1;
  filer->writeBool(neighbours);
  if (!neighbours) {
    filer->writeSoftPointerId(previous);
    filer->writeSoftPointerId(next);
  }
}

QxResult QxDbEntity::dwgInFileFields(QxDbDwgFiler* filer)
{
  QxDbEntityImpl* record = entityImpl();
  record->explicitFlags = kQxEntAllPropertiesSet;
  QxDbDatabase* db = record->database();
  const int version = filer->dwgVersion();
  const int mode = readBitPair(filer);
  if (mode == 0) {
    QxDbObject::dwgInFields(filer);
  } else {
    readReactorsAndXDictionary(filer);
    if (record->stub() && db)
      record->setOwnerId(mode == 2 ? db->getModelSpaceId() : db->getPaperSpaceId());
  }

  QxDbObjectId layer;
  QxDbObjectId linetype;
  if (version <= kLastR14Version) {
    layer = filer->readHardPointerId();
    const bool linetypeByLayer = filer->readBool();
    linetype = linetypeByLayer ? (db ? db->getLinetypeByLayerId() : QxDbObjectId()) : filer->readHardPointerId();
  }
  if (version > kLastR2000Version) {
    const std::uint16_t word = std::uint16_t(filer->readInt16());
    std::int16_t index = std::int16_t(word & kColorIndexBits);
    qxValidateColorIndex(index, filer, this);
    QxCmEntityColor::setColorIndex(&record->color, index);
    if ((word & kHasTrueColor) && (word & kHasColorId))
      record->colorId = filer->readHardPointerId();
    else if (word & kHasTrueColor)
      QxCmEntityColor::setColor(&record->color, std::uint32_t(filer->readInt32()));
    if (word & kHasTransparency)
      record->transparency = std::uint32_t(filer->readInt32());
    record->linetypeScale = filer->readDouble();
  } else {
    readChainLinks(filer);
    std::int16_t index = filer->readInt16();
    qxValidateColorIndex(index, filer, this);
    QxCmEntityColor::setColorIndex(&record->color, index);
    record->linetypeScale = filer->readDouble();
  }
  if (version > kLastR14Version) {
    layer = filer->readHardPointerId();
    const int linetypeFlags = readBitPair(filer);
    if (linetypeFlags == 3)
      linetype = filer->readHardPointerId();
    else if (db)
      linetype = linetypeFlags == 0 ? db->getLinetypeByLayerId()
                 : linetypeFlags == 1 ? db->getLinetypeByBlockId()
                                      : db->getLinetypeContinuousId();
    if (version >= kFirstMaterialVersion) {
      const int materialFlags = readBitPair(filer);
      record->setMaterialKind(materialFlags);
      record->materialIdField = materialFlags == 3 ? filer->readHardPointerId() : QxDbObjectId();
      record->entityFlags = std::uint8_t((record->entityFlags & ~3) | (filer->readInt8() & 3));
    }
    const bool first = filer->readBool();
    const bool second = filer->readBool();
    record->plotStyleNameType = std::int8_t((first ? 1 : 0) + (second ? 2 : 0));
    record->explicitFlags |= kQxEntPlotStyleSet;
    if (record->plotStyleNameType == QxDb::kPlotStyleNameById)
      record->plotStyleNameIdField = filer->readHardPointerId();
    if (version >= kFirstVisualStyleVersion) {
      for (int kind = 0; kind < 3; ++kind) {
        if (filer->readBool())
          record->setVisualStyleId(filer->readHardPointerId(), kind, false);
      }
    }
  }
  qxDbSetFlagBit(record->entityFlags, kQxEntInvisible, filer->readInt16() != 0);
  if (version > kLastR14Version)
    record->lineWeightCode = std::uint8_t(filer->readInt8());
  applyReadLayerAndLinetype(filer, layer, linetype);
  return eOk;
}

void QxDbEntity::readChainLinks(QxDbDwgFiler* filer)
{
  QxDbEntityImpl* record = entityImpl();
  QxDbDatabase* db = record->database();
  if (!record->stub() || !db) {
    filer->readInt32();
    filer->readInt32();
    return;
  }
  QxDbObjectId previous;
  QxDbObjectId next;
  if (filer->readBool()) {
    const std::uint64_t handle = objectId().handle().value();
    previous = db->getObjectId(QxDbHandle(handle - 1));
    next = db->getObjectId(QxDbHandle(handle + 1));
  } else {
    previous = filer->readSoftPointerId();
    next = filer->readSoftPointerId();
  }
  record->setLinks(new QxDbEntityLinks{previous, next, 0});
}

void QxDbEntity::applyReadLayerAndLinetype(QxDbDwgFiler* filer, QxDbObjectId layer, QxDbObjectId linetype)
{
  QxDbEntityImpl* record = entityImpl();
  QxDbDatabase* db = record->database();
  if (!layer.isNull() && layer.isValid())
    record->setLayerId(layer, false);
  else if (record->stub())
    reportRead(filer, layer, kLayerIdMessage, eInvalidLayer, kSetToDefaultLayerMessage, u"0");
  if (!linetype.isNull() && linetype.isValid() && !linetype.isErased()) {
    record->setLinetypeId(linetype);
  } else if (record->stub()) {
    reportRead(filer, linetype, kLinetypeIdMessage, eUndefinedLineType, kSetToDefaultLinetypeMessage, u"ByLayer");
    record->setLinetypeId(db ? db->getLinetypeByLayerId() : QxDbObjectId());
  }
}

void QxDbEntity::reportRead(QxDbDwgFiler* filer, QxDbObjectId id, int objectText, QxResult hostCode, int fixText,
                            const char16_t* defaultName)
{
  QxDbDatabase* db = database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
    audit->errorsFound(1);
    audit->errorsFixed(1);
    audit->printError(this, qxDbAuditMessage(host, objectText, qxDbIdHandleText(id).c_str()),
                      qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, fixText, defaultName));
    return;
  }
  if (host)
    host->warnAboutObject(nullptr, hostCode, objectId());
}

// ---- DXF ------------------------------------------------------------------------

namespace {

constexpr int kDxfLinetypeUpperCaseBelow = 22;

// DXF files keep "none" (index 257) as ByLayer.
std::uint32_t noneAsByLayer(std::uint32_t packed)
{
  return QxCmEntityColor::colorIndex(packed) == QxCmEntityColor::kACInone ? 0xC0000000u : packed;
}

QxString linetypeDxfName(const QxDbDatabase* db, QxDbObjectId linetype, int version)
{
  const bool oldFile = version < kDxfLinetypeUpperCaseBelow;
  if (db && linetype == db->getLinetypeContinuousId())
    return QxString(oldFile ? u"CONTINUOUS" : u"Continuous");
  if (db && linetype == db->getLinetypeByBlockId())
    return QxString(oldFile ? u"BYBLOCK" : u"ByBlock");
  return qxDbRecordName(linetype);
}

} // namespace

void QxDbEntity::dxfOutFields(QxDbDxfFiler* filer) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(u"AcDbEntity"));
  QxDbDatabase* db = record->database();
  const int version = filer->dwgVersion();
  const bool defaults = filer->writesDefaults();
  if (filer->filerType() == kQxBagFiler) {
    // Layouts are not kept by the core: the entity counts as model space.
    filer->writeInt16(67, 0);
  } else if (db && !record->ownerId().isNull() && record->ownerId() == db->getPaperSpaceId()) {
    filer->writeInt16(67, 1);
  }
  const QxDbObjectId layer = record->resolvedLayerId();
  if (!layer.isErased())
    filer->writeString(8, qxDbRecordName(layer));
  const QxDbObjectId linetype = record->linetypeIdField;
  if (!linetype.isNull() && !(db && linetype == db->getLinetypeByLayerId()))
    filer->writeString(6, linetypeDxfName(db, linetype, version));
  if (version >= kFirstMaterialVersion) {
    const QxDbObjectId material = record->materialId();
    const bool set = !record->materialIdField.isNull() || record->materialKind() != 0;
    if ((defaults || set) && !(db && material == db->getMaterialByLayerId()))
      filer->writeObjectId(347, material);
  }
  QxCmColor color;
  color.setColor(noneAsByLayer(record->color));
  if (!color.isByLayer() || defaults)
    color.dxfOut(filer, 0);
  if (version > kLastR2000Version && (record->transparency >> 24))
    filer->writeInt32(440, std::int32_t(record->transparency));
  if (record->entityFlags & kQxEntInvisible)
    filer->writeInt16(60, 1);
  filer->writeDoubleUnlessDefault(48, record->linetypeScale, 1.0);
  if (version > kLastR14Version) {
    if (record->lineWeightCode != 29 || defaults)
      filer->writeInt16(370, std::int16_t(qxDbLineWeightFromCode(record->lineWeightCode)));
    if (record->plotStyleNameType == QxDb::kPlotStyleNameByBlock ||
        record->plotStyleNameType == QxDb::kPlotStyleNameIsDictDefault)
      filer->writeInt16(380, record->plotStyleNameType);
    else if (record->plotStyleNameType == QxDb::kPlotStyleNameById)
      filer->writeObjectId(390, record->plotStyleNameIdOrDefault());
  }
  if (version >= kFirstMaterialVersion && ((record->entityFlags & 3) || defaults))
    filer->writeInt8(284, std::int8_t(record->entityFlags & 3));
}

QxResult QxDbEntity::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult result = QxDbObject::dxfInFields(filer);
  if (result != eOk)
    return result;
  if (!filer->atSubclassData(QxString(u"AcDbEntity")))
    return eOk;
  QxDbEntityImpl* record = entityImpl();
  QxDbDatabase* db = record->database();
  if (filer->filerType() == kQxFileFiler) {
    record->explicitFlags = kQxEntAllPropertiesSet;
    if (db && record->stub() && record->ownerId() == db->getPaperSpaceId())
      record->setOwnerId(db->getModelSpaceId());
  }
  record->graphicsData = QxBinaryData();
  while (!filer->atSubclassDataEnd()) {
    const QxResult group = record->dxfInUnknownGroup(filer, filer->nextItem());
    if (group != eOk)
      return group;
  }
  return eOk;
}

QxResult QxDbEntityImpl::dxfInUnknownGroup(QxDbDxfFiler* filer, int groupCode)
{
  QxDbDatabase* db = database();
  switch (groupCode) {
  case 67: {
    const bool paper = filer->readInt16() != 0;
    if (db && stub()) {
      const QxDbObjectId owner = ownerId();
      if (paper && owner == db->getModelSpaceId())
        setOwnerId(db->getPaperSpaceId());
      else if (!paper && owner == db->getPaperSpaceId())
        setOwnerId(db->getModelSpaceId());
    }
    break;
  }
  case 8: {
    const QxString name = filer->readString();
    QxDbObjectId layer;
    if (db && !name.isEmpty()) {
      layer = qxDbLookUpRecord(db->getLayerTableId(), name);
      if (layer.isNull()) {
        QxString trimmed = name;
        trimmed.trimLeft();
        trimmed.trimRight();
        layer = qxDbLookUpRecord(db->getLayerTableId(), trimmed);
      }
    }
    // An empty or unknown name leaves the layer null, which reads as
    // layer "0"; an unknown one is added when the file is read.
    setLayerId(layer, true);
    if (db && layer.isNull() && !name.isEmpty())
      qxRegisterDxfResolver(filer, MissingLayerReferenceResolver::create(name, objectId()).get());
    break;
  }
  case 6:
    setLinetypeByNameForFiling(filer->readString(), qxFilerAuditInfo(filer));
    break;
  case 347:
    setMaterialId(filer->readObjectId(), true);
    break;
  case 62:
  case 420:
  case 430: {
    filer->pushBackItem();
    QxCmColor read;
    read.dxfIn(filer, 0);
    QxCmEntityColor::setColor(&color, noneAsByLayer(read.color()));
    if (!read.colorName().isEmpty())
      qxRegisterDxfResolver(filer, ColorNameDxfLoadResolver::create(objectId(), read.bookColorKey()).get());
    break;
  }
  case 440:
    transparency = std::uint32_t(filer->readInt32());
    break;
  case 60:
    qxDbSetFlagBit(entityFlags, kQxEntInvisible, filer->readInt16() != 0);
    break;
  case 48:
    linetypeScale = filer->readDouble();
    break;
  case 370:
    lineWeightCode = qxDbLineWeightCode(filer->readInt16());
    break;
  case 380:
    plotStyleNameType = std::int8_t(filer->readInt16());
    explicitFlags |= kQxEntPlotStyleSet;
    break;
  case 390:
    plotStyleNameType = QxDb::kPlotStyleNameById;
    plotStyleNameIdField = filer->readObjectId();
    explicitFlags |= kQxEntPlotStyleSet;
    break;
  case 284:
    entityFlags = std::uint8_t((entityFlags & ~3) | (filer->readInt8() & 3));
    break;
  case 310: {
    QxBinaryData chunk;
    filer->readBinaryChunk(chunk);
    for (std::uint8_t byte : chunk)
      graphicsData.append(byte);
    break;
  }
  case 39:
    setThickness(filer->readDouble());
    break;
  case 348:
    visualStyleId = filer->readObjectId();
    break;
  case 480:
  case 481:
    filer->readString();
    break;
  default:
    break;
  }
  return eOk;
}

// ---- normals ------------------------------------------------------------------------

QxGeVector3d qxCheckNormal(const QxGeVector3d& normal, QxAuditInfo* auditInfo, QxDbObjectId objectId)
{
  constexpr int kNormalDirectionMessage = 758;
  constexpr int kSetToZAxisMessage = 561;
  constexpr int kNormalizedMessage = 771;
  const bool finite = std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z);
  // Scaled down by its largest component so that the squared length
  // cannot overflow.
  QxGeVector3d scaled = normal;
  double scale = 1.0;
  if (finite) {
    const double largest = std::max({std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)});
    if (largest > 1.0) {
      scaled = QxGeVector3d(normal.x / largest, normal.y / largest, normal.z / largest);
      scale = largest;
    }
  }
  const double squared = scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z;
  if (finite && std::fabs(scale - 1.0) <= 1e-8 && std::fabs(squared - 1.0) <= 2e-8)
    return normal;
  const double length = std::sqrt(squared) * scale;
  const bool degenerate = !finite || !(length >= 2e-8);
  const QxGeVector3d result = degenerate ? QxGeVector3d(0.0, 0.0, 1.0)
                                         : QxGeVector3d(scaled.x / std::sqrt(squared), scaled.y / std::sqrt(squared),
                                                        scaled.z / std::sqrt(squared));
  QxDbDatabase* db = objectId.database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  const QxString direction = qxDbAuditMessage(host, kNormalDirectionMessage, normal.x, normal.y, normal.z);
  if (auditInfo) {
    auditInfo->errorsFound(1);
    if (auditInfo->fixErrors())
      auditInfo->errorsFixed(1);
    const QxDbObjectPtr object = objectId.openObject(QxDb::kForRead, true);
    auditInfo->printError(object.get(), direction, qxDbAuditMessage(host, kInvalidMessage),
                          qxDbAuditMessage(host, degenerate ? kSetToZAxisMessage : kNormalizedMessage));
  } else if (host) {
    const QxDbObjectPtr object = objectId.openObject(QxDb::kForRead, true);
    host->warning(qxDbObjectDescription(object.get()) + u":\n" + direction);
  }
  return result;
}

// ---- R12 DXF ----------------------------------------------------------------------

namespace {

// Whether the owners above `owner` reach the paper space block before the
// model space block or a missing owner.
bool inPaperSpace(QxDbObjectId owner, const QxDbDatabase* db)
{
  // A damaged chain that comes back on itself ends after as many steps as
  // a database could hold.
  for (int step = 0; !owner.isNull() && step < (1 << 20); ++step) {
    if (owner == db->getPaperSpaceId())
      return true;
    if (owner == db->getModelSpaceId() || !owner.stub())
      return false;
    owner = QxDbObjectId(owner.stub()->owner);
  }
  return false;
}

} // namespace

void QxDbEntity::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  QxDbDatabase* db = record->database();
  if (record->stub())
    filer->writeHandle(5, handle());
  if (db && inPaperSpace(record->ownerId(), db))
    filer->writeInt16(67, 1);
  filer->writeString(8, qxDbRecordName(record->resolvedLayerId()));
  const QxDbObjectId linetype = record->linetypeIdField;
  if (!linetype.isNull() && !(db && linetype == db->getLinetypeByLayerId()))
    filer->writeString(6, linetypeDxfName(db, linetype, filer->dwgVersion()));
  if ((record->color >> 24) != QxCmEntityColor::kByLayer)
    filer->writeInt16(62, QxCmEntityColor::colorIndex(record->color));
}

QxResult QxDbEntity::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  QxDbEntityImpl* record = entityImpl();
  // Graphics chunks of R12 files are not kept.
  const QxBinaryData graphics = record->graphicsData;
  while (!filer->atEndOfObject()) {
    const QxResult group = record->dxfInUnknownGroup(filer, filer->nextItem());
    if (group != eOk)
      return group;
  }
  record->graphicsData = graphics;
  return eOk;
}

QxResult QxDbEntity::dxfIn(QxDbDxfFiler* filer)
{
  QxDbEntityImpl* record = entityImpl();
  QxDbDatabase* db = record->database();
  if (filer->filerType() == kQxFileFiler && db && record->stub()) {
    requireOpenForWrite(true, true);
    record->setOwnerId(db->getModelSpaceId());
  }
  return QxDbObject::dxfIn(filer);
}

void QxDbEntity::dxfOut(QxDbDxfFiler* filer) const
{
  constexpr int kLastR12Version = 16;
  constexpr int kLastR12EntityType = 37;
  if (filer->dwgVersion() <= kLastR12Version) {
    const int type = qxDbDwgTypeNumber(qxDbBuiltInClassTable(), dxfClass());
    if (type < 1 || type > kLastR12EntityType)
      return;
  }
  QxDbObject::dxfOut(filer);
}
