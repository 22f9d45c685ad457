// The DWG and DXF records of a material, with the forms of its maps,
// procedural textures and graphics variants.
#include "dwg/core/QxDbMaterial.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbMaterialImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxGiVariant.h"

namespace {

// Versions above this one (R2004) carry the R2007 fields.
constexpr int kR2004 = 25;
// Nesting depth beyond which a variant counts as damaged data.
constexpr int kMaxVariantDepth = 64;

bool inMemory(const QxDbFiler* filer) { return filer->filerType() != kQxFileFiler; }

// ---- DWG ---------------------------------------------------------------------

void dwgInColor(QxDbDwgFiler* filer, QxGiMaterialColor& color)
{
  color.setMethod(filer->readUInt8());
  color.setFactor(filer->readDouble());
  if (color.method() == 1) {
    QxCmEntityColor value = color.color();
    value.setColor(std::uint32_t(filer->readInt32()));
    color.setColor(value);
  }
}

void dwgOutColor(QxDbDwgFiler* filer, const QxGiMaterialColor& color)
{
  filer->writeUInt8(std::uint8_t(color.method()));
  filer->writeDouble(color.factor());
  if (color.method() == 1)
    filer->writeInt32(std::int32_t(color.color().color()));
}

void dwgInVariant(QxDbDwgFiler* filer, QxGiVariant& variant, int depth);

void dwgOutVariant(QxDbDwgFiler* filer, const QxGiVariant& variant)
{
  filer->writeInt16(std::int16_t(variant.type()));
  switch (variant.type()) {
  case QxGiVariant::kBoolean:
    filer->writeBool(variant.booleanValue());
    break;
  case QxGiVariant::kInt:
    filer->writeInt16(std::int16_t(variant.intValue()));
    break;
  case QxGiVariant::kDouble:
    filer->writeDouble(variant.doubleValue());
    break;
  case QxGiVariant::kColor: {
    QxCmColor color;
    color.setColor(variant.colorValue().color());
    color.dwgOut(filer);
    break;
  }
  case QxGiVariant::kString:
    filer->writeString(variant.stringValue());
    break;
  case QxGiVariant::kTable: {
    std::int16_t count = 0;
    QxString key;
    for (int i = 0; i < variant.tableSize(); ++i)
      if (variant.tableEntryAt(i, key)->type() != QxGiVariant::kUndefined)
        ++count;
    filer->writeInt16(count);
    for (int i = 0; i < variant.tableSize(); ++i) {
      const QxGiVariant* element = variant.tableEntryAt(i, key);
      if (element->type() == QxGiVariant::kUndefined)
        continue;
      filer->writeString(key);
      dwgOutVariant(filer, *element);
    }
    break;
  }
  default:
    break;
  }
}

void dwgInVariant(QxDbDwgFiler* filer, QxGiVariant& variant, int depth)
{
  if (depth > kMaxVariantDepth)
    throw QxError(eInvalidInput);
  switch (filer->readInt16()) {
  case QxGiVariant::kUndefined:
    variant = QxGiVariant();
    break;
  case QxGiVariant::kBoolean:
    variant.setValue(filer->readBool());
    break;
  case QxGiVariant::kInt:
    variant.setValue(std::int32_t(filer->readInt16()));
    break;
  case QxGiVariant::kDouble:
    variant.setValue(filer->readDouble());
    break;
  case QxGiVariant::kColor: {
    QxCmColor color;
    color.dwgIn(filer);
    QxCmEntityColor value;
    value.setColor(color.color());
    variant.setValue(value);
    break;
  }
  case QxGiVariant::kString:
    variant.setValue(filer->readString());
    break;
  case QxGiVariant::kTable: {
    const int count = filer->readInt16();
    if (count < 0)
      throw QxError(eInvalidInput);
    variant = QxGiVariant();
    for (int i = 0; i < count; ++i) {
      const QxString key = filer->readString();
      QxGiVariant element;
      dwgInVariant(filer, element, depth + 1);
      variant.setTableEntry(key, element);
    }
    break;
  }
  default:
    throw QxError(eInvalidInput);
  }
}

// The procedural texture a map files: a wood or marble texture for any
// filer, a generic one for in-memory filers only.
const QxGiProceduralTexture* filedProcedural(const QxGiMaterialMap& map, bool memory)
{
  const QxGiProceduralTexture* texture = map.proceduralTexture();
  if (texture && texture->proceduralType() == QxGiProceduralTexture::kGeneric && !memory)
    return nullptr;
  return texture;
}

// The source a map is filed with: a file map without file for a file
// filer that does not file the map's procedural texture (a generic one, a
// missing one, or one the file's record has no room for).
std::int32_t filedSource(const QxGiMaterialMap& map, bool memory, const QxGiProceduralTexture* written)
{
  if (map.source() == QxGiMaterialMap::kProcedural && !written && !memory)
    return QxGiMaterialMap::kFile;
  return map.source();
}

void dwgOutProcedural(QxDbDwgFiler* filer, const QxGiProceduralTexture* texture)
{
  if (!texture) {
    filer->writeInt16(-1);
    return;
  }
  filer->writeInt16(std::int16_t(texture->proceduralType()));
  if (const auto* generic = dynamic_cast<const QxGiGenericTexture*>(texture)) {
    const QxGiVariantPtr definition = generic->definitionPointer();
    if (definition)
      dwgOutVariant(filer, *definition);
    else
      filer->writeInt16(QxGiVariant::kUndefined);
    return;
  }
  const auto* twoColor = static_cast<const QxGiTwoColorTexture*>(texture);
  dwgOutColor(filer, twoColor->firstColor());
  dwgOutColor(filer, twoColor->secondColor());
  if (const auto* wood = dynamic_cast<const QxGiWoodTexture*>(texture)) {
    filer->writeDouble(wood->firstParameter());
    filer->writeDouble(wood->secondParameter());
    filer->writeDouble(wood->thirdParameter());
  } else {
    const auto* marble = static_cast<const QxGiMarbleTexture*>(texture);
    filer->writeDouble(marble->firstParameter());
    filer->writeDouble(marble->secondParameter());
  }
}

QxSmartPtr<QxGiProceduralTexture> dwgInProcedural(QxDbDwgFiler* filer)
{
  const int type = filer->readInt16();
  if (type == -1)
    return QxSmartPtr<QxGiProceduralTexture>();
  if (type == QxGiProceduralTexture::kGeneric) {
    QxGiVariant definition;
    dwgInVariant(filer, definition, 0);
    QxSmartPtr<QxGiGenericTexture> generic = QxRxObjectImpl<QxGiGenericTexture>::createObject();
    generic->setDefinition(definition);
    return QxSmartPtr<QxGiProceduralTexture>(generic.get());
  }
  QxGiMaterialColor first;
  QxGiMaterialColor second;
  if (type == QxGiProceduralTexture::kWood) {
    QxSmartPtr<QxGiWoodTexture> wood = QxRxObjectImpl<QxGiWoodTexture>::createObject();
    dwgInColor(filer, first);
    dwgInColor(filer, second);
    wood->setFirstColor(first);
    wood->setSecondColor(second);
    wood->setFirstParameter(filer->readDouble());
    wood->setSecondParameter(filer->readDouble());
    wood->setThirdParameter(filer->readDouble());
    return QxSmartPtr<QxGiProceduralTexture>(wood.get());
  }
  if (type == QxGiProceduralTexture::kMarble) {
    QxSmartPtr<QxGiMarbleTexture> marble = QxRxObjectImpl<QxGiMarbleTexture>::createObject();
    dwgInColor(filer, first);
    dwgInColor(filer, second);
    marble->setFirstColor(first);
    marble->setSecondColor(second);
    marble->setFirstParameter(filer->readDouble());
    marble->setSecondParameter(filer->readDouble());
    return QxSmartPtr<QxGiProceduralTexture>(marble.get());
  }
  throw QxError(eInvalidInput);
}

// A file name read: an empty one leaves the map without texture.
void setFileName(QxGiMaterialMap& map, const QxString& name)
{
  if (!name.isEmpty())
    map.setSourceFileName(name);
}

void dwgOutMap(QxDbDwgFiler* filer, const QxGiMaterialMap& map)
{
  const bool memory = inMemory(filer);
  const QxGiMapper& mapper = map.mapper();
  filer->writeDouble(map.blendFactor());
  filer->writeUInt8(mapper.projection());
  filer->writeUInt8(std::uint8_t(mapper.uTiling()));
  if (memory)
    filer->writeUInt8(std::uint8_t(mapper.vTiling()));
  filer->writeUInt8(std::uint8_t(mapper.autoTransform()));
  for (const auto& row : mapper.transform().entry)
    for (double value : row)
      filer->writeDouble(value);
  const QxGiProceduralTexture* texture = filedProcedural(map, memory);
  const std::int32_t source = filedSource(map, memory, texture);
  filer->writeUInt8(std::uint8_t(source));
  if (source == QxGiMaterialMap::kFile)
    filer->writeString(map.sourceFileName());
  else if (source == QxGiMaterialMap::kProcedural)
    dwgOutProcedural(filer, texture);
}

void dwgInMap(QxDbDwgFiler* filer, QxGiMaterialMap& map)
{
  QxGiMapper& mapper = map.mapper();
  map.setBlendFactor(filer->readDouble());
  mapper.setProjection(filer->readUInt8());
  mapper.setUTiling(filer->readUInt8());
  mapper.setVTiling(inMemory(filer) ? filer->readUInt8() : mapper.uTiling());
  mapper.setAutoTransform(filer->readUInt8());
  QxGeMatrix3d transform;
  for (auto& row : transform.entry)
    for (double& value : row)
      value = filer->readDouble();
  mapper.setTransform(transform);
  map.setSource(filer->readUInt8());
  if (map.source() == QxGiMaterialMap::kFile) {
    setFileName(map, filer->readString());
  } else if (map.source() == QxGiMaterialMap::kProcedural) {
    QxSmartPtr<QxGiProceduralTexture> texture = dwgInProcedural(filer);
    if (texture)
      map.setTexture(texture.get());
  }
}

// ---- DXF ---------------------------------------------------------------------

// The groups of one channel's map.
struct MapCodes {
  int blend, source, fileName, projection, tiling, autoTransform, transform;
};
const MapCodes kMapCodes[kQxMatChannelCount] = {
    {42, 72, 3, 73, 74, 75, 43},        {46, 77, 4, 78, 79, 170, 47},       {48, 171, 6, 172, 173, 174, 49},
    {141, 175, 7, 176, 177, 178, 142}, {143, 179, 8, 270, 271, 272, 144}, {146, 273, 9, 274, 275, 276, 147},
};

struct ColorCodes {
  int method, factor, value;
};
constexpr ColorCodes kAmbientCodes{70, 40, 90};
constexpr ColorCodes kDiffuseCodes{71, 41, 91};
constexpr ColorCodes kSpecularCodes{76, 45, 92};

void dxfOutColor(QxDbDxfFiler* filer, const QxGiMaterialColor& color, const ColorCodes& codes)
{
  filer->writeInt16UnlessDefault(codes.method, std::int16_t(color.method()), 0);
  filer->writeDoubleUnlessDefault(codes.factor, color.factor(), 1.0);
  if (color.method() == 1)
    filer->writeInt32(codes.value, std::int32_t(color.color().color()));
}

void setColorValue(QxGiMaterialColor& color, std::uint32_t packed)
{
  QxCmEntityColor value = color.color();
  value.setColor(packed);
  color.setColor(value);
}

void dxfOutVariant(QxDbDxfFiler* filer, const QxGiVariant& variant)
{
  switch (variant.type()) {
  case QxGiVariant::kBoolean:
    filer->writeBool(291, variant.booleanValue());
    break;
  case QxGiVariant::kInt:
    filer->writeInt16(271, std::int16_t(variant.intValue()));
    break;
  case QxGiVariant::kDouble:
    filer->writeDouble(469, variant.doubleValue());
    break;
  case QxGiVariant::kColor: {
    QxCmColor color;
    color.setColor(variant.colorValue().color());
    color.dxfOut(filer, 0);
    filer->writeBool(291, false);
    break;
  }
  case QxGiVariant::kString:
    filer->writeString(301, variant.stringValue());
    break;
  case QxGiVariant::kTable: {
    QxString key;
    for (int i = 0; i < variant.tableSize(); ++i) {
      const QxGiVariant* element = variant.tableEntryAt(i, key);
      if (element->type() == QxGiVariant::kUndefined)
        continue;
      filer->writeString(300, key);
      dxfOutVariant(filer, *element);
    }
    filer->writeBool(292, false);
    break;
  }
  default:
    break;
  }
}

void dxfInVariant(QxDbDxfFiler* filer, QxGiVariant& variant, int depth)
{
  if (depth > kMaxVariantDepth)
    throw QxError(eInvalidInput);
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 291:
      variant.setValue(filer->readBool());
      return;
    case 271:
      variant.setValue(std::int32_t(filer->readInt16()));
      return;
    case 469:
      variant.setValue(filer->readDouble());
      return;
    case 301:
      variant.setValue(filer->readString());
      return;
    case 62:
    case 420:
    case 430: {
      filer->pushBackItem();
      QxCmColor color;
      color.dxfIn(filer, 0);
      QxCmEntityColor value;
      value.setColor(color.color());
      variant.setValue(value);
      if (!filer->atSubclassDataEnd())
        filer->nextItem(); // the end mark
      return;
    }
    case 300: {
      const QxString key = filer->readString();
      QxGiVariant element;
      dxfInVariant(filer, element, depth + 1);
      variant.setTableEntry(key, element);
      break;
    }
    case 292:
      return;
    default:
      break;
    }
  }
}

// Writes the colours and numbers of a wood or marble texture, every group
// always so that a reader can take them as fixed runs.
void dxfOutTwoColor(QxDbDxfFiler* filer, const QxGiProceduralTexture* texture)
{
  const auto* twoColor = static_cast<const QxGiTwoColorTexture*>(texture);
  const QxGiMaterialColor& first = twoColor->firstColor();
  const QxGiMaterialColor& second = twoColor->secondColor();
  if (const auto* wood = dynamic_cast<const QxGiWoodTexture*>(texture)) {
    filer->writeInt16(278, std::int16_t(first.method()));
    filer->writeDouble(460, first.factor());
    filer->writeInt32(95, std::int32_t(first.color().color()));
    filer->writeInt16(279, std::int16_t(second.method()));
    filer->writeDouble(461, second.factor());
    filer->writeInt32(96, std::int32_t(second.color().color()));
    filer->writeDouble(462, wood->firstParameter());
    filer->writeDouble(463, wood->secondParameter());
    filer->writeDouble(464, wood->thirdParameter());
  } else {
    const auto* marble = static_cast<const QxGiMarbleTexture*>(texture);
    filer->writeInt8(280, std::int8_t(first.method()));
    filer->writeDouble(465, first.factor());
    filer->writeInt32(97, std::int32_t(first.color().color()));
    filer->writeInt8(281, std::int8_t(second.method()));
    filer->writeDouble(466, second.factor());
    filer->writeInt32(98, std::int32_t(second.color().color()));
    filer->writeDouble(466, marble->firstParameter());
    filer->writeDouble(467, marble->secondParameter());
  }
}

void dxfOutProcedural(QxDbDxfFiler* filer, int channel, const QxGiProceduralTexture* texture)
{
  const bool memory = inMemory(filer);
  if (memory) {
    filer->writeBool(292, true);
    filer->writeInt16(277, std::int16_t(channel));
  }
  if (!texture) {
    filer->writeInt16(277, -1);
    return;
  }
  filer->writeInt16(277, std::int16_t(texture->proceduralType()));
  if (const auto* generic = dynamic_cast<const QxGiGenericTexture*>(texture)) {
    if (const QxGiVariantPtr definition = generic->definitionPointer())
      dxfOutVariant(filer, *definition);
  } else {
    dxfOutTwoColor(filer, texture);
  }
}

// Reads a material colour from the next three groups: method, factor and
// packed value.
QxGiMaterialColor dxfInColorRun(QxDbDxfFiler* filer, bool byteMethod)
{
  QxGiMaterialColor color;
  filer->nextItem();
  color.setMethod(byteMethod ? filer->readInt8() : filer->readInt16());
  filer->nextItem();
  color.setFactor(filer->readDouble());
  filer->nextItem();
  setColorValue(color, std::uint32_t(filer->readInt32()));
  return color;
}

double dxfInDoubleRun(QxDbDxfFiler* filer)
{
  filer->nextItem();
  return filer->readDouble();
}

// A procedural texture whose type is the current group's value; an
// in-memory filer reads its colours and numbers at once.
QxSmartPtr<QxGiProceduralTexture> dxfInProcedural(QxDbDxfFiler* filer, int type)
{
  const bool memory = inMemory(filer);
  if (type == QxGiProceduralTexture::kWood) {
    QxSmartPtr<QxGiWoodTexture> wood = QxRxObjectImpl<QxGiWoodTexture>::createObject();
    if (memory) {
      wood->setFirstColor(dxfInColorRun(filer, false));
      wood->setSecondColor(dxfInColorRun(filer, false));
      wood->setFirstParameter(dxfInDoubleRun(filer));
      wood->setSecondParameter(dxfInDoubleRun(filer));
      wood->setThirdParameter(dxfInDoubleRun(filer));
    }
    return QxSmartPtr<QxGiProceduralTexture>(wood.get());
  }
  if (type == QxGiProceduralTexture::kMarble) {
    QxSmartPtr<QxGiMarbleTexture> marble = QxRxObjectImpl<QxGiMarbleTexture>::createObject();
    if (memory) {
      marble->setFirstColor(dxfInColorRun(filer, true));
      marble->setSecondColor(dxfInColorRun(filer, true));
      marble->setFirstParameter(dxfInDoubleRun(filer));
      marble->setSecondParameter(dxfInDoubleRun(filer));
    }
    return QxSmartPtr<QxGiProceduralTexture>(marble.get());
  }
  if (type == QxGiProceduralTexture::kGeneric && memory) {
    QxGiVariant definition;
    dxfInVariant(filer, definition, 0);
    QxSmartPtr<QxGiGenericTexture> generic = QxRxObjectImpl<QxGiGenericTexture>::createObject();
    generic->setDefinition(definition);
    return QxSmartPtr<QxGiProceduralTexture>(generic.get());
  }
  return QxSmartPtr<QxGiProceduralTexture>();
}

void dxfOutMap(QxDbDxfFiler* filer, const QxGiMaterialMap& map, int channel, int version)
{
  const MapCodes& codes = kMapCodes[channel];
  const bool memory = inMemory(filer);
  const QxGiMapper& mapper = map.mapper();
  const bool carries = memory || (channel == kQxMatDiffuse && version > kR2004);
  const QxGiProceduralTexture* texture = carries ? filedProcedural(map, memory) : nullptr;
  const std::int32_t source = filedSource(map, memory, texture);
  filer->writeDoubleUnlessDefault(codes.blend, map.blendFactor(), 1.0);
  if (channel == kQxMatDiffuse && version > kR2004)
    filer->writeInt16(codes.source, std::int16_t(source));
  else
    filer->writeInt16UnlessDefault(codes.source, std::int16_t(source), channel == kQxMatRefraction ? 0 : 1);
  filer->writeStringUnlessDefault(codes.fileName, map.sourceFileName());
  filer->writeInt16UnlessDefault(codes.projection, mapper.projection(), 1);
  const std::int16_t u = std::int16_t(mapper.uTiling());
  const std::int16_t v = std::int16_t(mapper.vTiling());
  if (!memory) {
    filer->writeInt16UnlessDefault(codes.tiling, u, 1);
  } else if (u != 1 || v != 1 || filer->writesDefaults()) {
    filer->writeInt16(codes.tiling, u);
    filer->writeInt16(codes.tiling, v);
  }
  filer->writeInt16UnlessDefault(codes.autoTransform, std::int16_t(mapper.autoTransform()), 1);
  if (!qxGiIsIdentity(mapper.transform()) || filer->writesDefaults())
    for (const auto& row : mapper.transform().entry)
      for (double value : row)
        filer->writeDouble(codes.transform, value);
  if (carries && source == QxGiMaterialMap::kProcedural)
    dxfOutProcedural(filer, channel, texture);
}

} // namespace

void qxDbDxfOutMaterialVariant(QxDbDxfFiler* filer, const QxGiVariant& variant) { dxfOutVariant(filer, variant); }

void qxDbDxfInMaterialVariant(QxDbDxfFiler* filer, QxGiVariant& variant) { dxfInVariant(filer, variant, 0); }

// ---- the record ----------------------------------------------------------------

void QxDbMaterialImpl::dwgOutRecord(QxDbDwgFiler* filer, const QxString& storedName) const
{
  const bool memory = inMemory(filer);
  filer->writeString(storedName);
  filer->writeString(description);
  dwgOutColor(filer, ambient);
  dwgOutColor(filer, diffuse);
  dwgOutMap(filer, filedMaps[kQxMatDiffuse]);
  dwgOutColor(filer, specular);
  dwgOutMap(filer, filedMaps[kQxMatSpecular]);
  filer->writeDouble(specularGloss);
  dwgOutMap(filer, filedMaps[kQxMatReflection]);
  filer->writeDouble(opacityPercentage);
  dwgOutMap(filer, filedMaps[kQxMatOpacity]);
  dwgOutMap(filer, filedMaps[kQxMatBump]);
  filer->writeDouble(refractionIndex);
  dwgOutMap(filer, filedMaps[kQxMatRefraction]);
  if (filer->dwgVersion() > kR2004) {
    filer->writeDouble(translucence);
    filer->writeDouble(selfIllumination);
    filer->writeDouble(reflectivity);
    filer->writeInt32(illuminationModel);
    filer->writeInt32(channelFlags);
    filer->writeInt32(mode);
  }
  if (!memory)
    return;
  filer->writeBool(advancedDataChanged);
  filer->writeDouble(colorBleedScale);
  filer->writeDouble(indirectBumpScale);
  filer->writeDouble(reflectanceScale);
  filer->writeDouble(transmittanceScale);
  filer->writeBool(twoSided);
  filer->writeInt16(std::int16_t(luminanceMode));
  filer->writeDouble(luminance);
  filer->writeBool(anonymous);
  filer->writeInt16(std::int16_t(globalIllumination));
  filer->writeInt16(std::int16_t(finalGather));
}

void QxDbMaterialImpl::dwgInRecord(QxDbDwgFiler* filer)
{
  name = filer->readString();
  description = filer->readString();
  dwgInColor(filer, ambient);
  dwgInColor(filer, diffuse);
  dwgInMap(filer, filedMaps[kQxMatDiffuse]);
  dwgInColor(filer, specular);
  dwgInMap(filer, filedMaps[kQxMatSpecular]);
  specularGloss = filer->readDouble();
  dwgInMap(filer, filedMaps[kQxMatReflection]);
  opacityPercentage = filer->readDouble();
  dwgInMap(filer, filedMaps[kQxMatOpacity]);
  dwgInMap(filer, filedMaps[kQxMatBump]);
  refractionIndex = filer->readDouble();
  dwgInMap(filer, filedMaps[kQxMatRefraction]);
  if (filer->dwgVersion() > kR2004) {
    translucence = filer->readDouble();
    selfIllumination = filer->readDouble();
    reflectivity = filer->readDouble();
    illuminationModel = filer->readInt32();
    channelFlags = filer->readInt32();
    mode = filer->readInt32();
  }
  if (!inMemory(filer))
    return;
  advancedDataChanged = filer->readBool();
  colorBleedScale = filer->readDouble();
  indirectBumpScale = filer->readDouble();
  reflectanceScale = filer->readDouble();
  transmittanceScale = filer->readDouble();
  twoSided = filer->readBool();
  luminanceMode = filer->readInt16();
  luminance = filer->readDouble();
  anonymous = filer->readBool();
  globalIllumination = filer->readInt16();
  finalGather = filer->readInt16();
}

void QxDbMaterialImpl::dxfOutRecord(QxDbDxfFiler* filer, const QxString& storedName) const
{
  const bool memory = inMemory(filer);
  const int version = filer->dwgVersion();
  filer->writeSubclassMarker(QxString(u"AcDbMaterial"));
  filer->writeString(1, storedName);
  filer->writeStringUnlessDefault(2, description);
  dxfOutColor(filer, ambient, kAmbientCodes);
  dxfOutColor(filer, diffuse, kDiffuseCodes);
  dxfOutMap(filer, filedMaps[kQxMatDiffuse], kQxMatDiffuse, version);
  filer->writeDoubleUnlessDefault(44, specularGloss, 0.5);
  dxfOutColor(filer, specular, kSpecularCodes);
  dxfOutMap(filer, filedMaps[kQxMatSpecular], kQxMatSpecular, version);
  dxfOutMap(filer, filedMaps[kQxMatReflection], kQxMatReflection, version);
  filer->writeDoubleUnlessDefault(140, opacityPercentage, 1.0);
  dxfOutMap(filer, filedMaps[kQxMatOpacity], kQxMatOpacity, version);
  dxfOutMap(filer, filedMaps[kQxMatBump], kQxMatBump, version);
  filer->writeDoubleUnlessDefault(145, refractionIndex, 1.0);
  dxfOutMap(filer, filedMaps[kQxMatRefraction], kQxMatRefraction, version);
  if (version > kR2004) {
    filer->writeDoubleUnlessDefault(148, translucence, 0.0);
    filer->writeDoubleUnlessDefault(149, selfIllumination, 0.0);
    filer->writeDoubleUnlessDefault(468, reflectivity, 0.0);
    filer->writeInt32UnlessDefault(93, illuminationModel, 0);
    filer->writeInt32UnlessDefault(94, channelFlags, 0);
    filer->writeInt8UnlessDefault(282, std::int8_t(mode), 0);
  }
  if (!memory)
    return;
  filer->writeBool(291, advancedDataChanged);
  filer->writeDouble(460, colorBleedScale);
  filer->writeDouble(461, indirectBumpScale);
  filer->writeDouble(462, reflectanceScale);
  filer->writeDouble(463, transmittanceScale);
  filer->writeBool(290, twoSided);
  filer->writeInt16(270, std::int16_t(luminanceMode));
  filer->writeDouble(464, luminance);
  filer->writeBool(293, anonymous);
  filer->writeInt16(272, std::int16_t(globalIllumination));
  filer->writeInt16(273, std::int16_t(finalGather));
}

namespace {

// The diffuse map's texture as a T for the wood and marble groups of a
// file: eNullObjectPointer without one, the wrong-class error for
// another kind.
template <class T>
T* diffuseTextureAs(QxDbMaterialImpl* m)
{
  QxGiMaterialTexture* texture = m->filedMaps[kQxMatDiffuse].texture();
  if (!texture)
    throw QxError(eNullObjectPointer);
  auto* typed = dynamic_cast<T*>(texture);
  if (!typed)
    throw QxError_NotThatKindOfClass(texture->classDescriptor(), T::desc());
  return typed;
}

// A tiling group: u from it, v from a following group of the same code
// (in-memory filers), else u.
void dxfInTiling(QxDbDxfFiler* filer, QxGiMapper& mapper, int code)
{
  mapper.setUTiling(filer->readInt16());
  mapper.setVTiling(mapper.uTiling());
  if (!inMemory(filer) || filer->atSubclassDataEnd())
    return;
  if (filer->nextItem() == code)
    mapper.setVTiling(filer->readInt16());
  else
    filer->pushBackItem();
}

// A transform group and the 15 that must follow with the same code; a
// break gives the identity and leaves the breaking group for the caller.
void dxfInTransform(QxDbDxfFiler* filer, QxGiMapper& mapper, int code)
{
  QxGeMatrix3d transform;
  transform.entry[0][0] = filer->readDouble();
  for (int i = 1; i < 16; ++i) {
    if (filer->atSubclassDataEnd()) {
      mapper.setTransform(QxGeMatrix3d());
      return;
    }
    if (filer->nextItem() != code) {
      filer->pushBackItem();
      mapper.setTransform(QxGeMatrix3d());
      return;
    }
    transform.entry[i / 4][i % 4] = filer->readDouble();
  }
  mapper.setTransform(transform);
}

// A group of one of the maps; false when `code` is none of theirs.
bool dxfInMapGroup(QxDbDxfFiler* filer, QxDbMaterialImpl* m, int code)
{
  for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
    const MapCodes& codes = kMapCodes[channel];
    QxGiMaterialMap& map = m->filedMaps[channel];
    if (code == codes.blend)
      map.setBlendFactor(filer->readDouble());
    else if (code == codes.source)
      map.setSource(filer->readInt16());
    else if (code == codes.fileName)
      setFileName(map, filer->readString());
    else if (code == codes.projection)
      map.mapper().setProjection(std::uint8_t(filer->readInt16()));
    else if (code == codes.tiling)
      dxfInTiling(filer, map.mapper(), code);
    else if (code == codes.autoTransform)
      map.mapper().setAutoTransform(filer->readInt16());
    else if (code == codes.transform)
      dxfInTransform(filer, map.mapper(), code);
    else
      continue;
    return true;
  }
  return false;
}

void setTexture(QxGiMaterialMap& map, const QxSmartPtr<QxGiProceduralTexture>& texture)
{
  if (texture)
    map.setTexture(texture.get());
}

// The advanced block of an in-memory filer, one group each in the
// writer's order, starting at the 291 group.
void dxfInAdvanced(QxDbDxfFiler* filer, QxDbMaterialImpl* m)
{
  filer->nextItem();
  m->advancedDataChanged = filer->readBool();
  m->colorBleedScale = dxfInDoubleRun(filer);
  m->indirectBumpScale = dxfInDoubleRun(filer);
  m->reflectanceScale = dxfInDoubleRun(filer);
  m->transmittanceScale = dxfInDoubleRun(filer);
  filer->nextItem();
  m->twoSided = filer->readBool();
  filer->nextItem();
  m->luminanceMode = filer->readInt16();
  m->luminance = dxfInDoubleRun(filer);
  filer->nextItem();
  m->anonymous = filer->readBool();
  filer->nextItem();
  m->globalIllumination = filer->readInt16();
  filer->nextItem();
  m->finalGather = filer->readInt16();
}

} // namespace

void QxDbMaterialImpl::dxfInRecord(QxDbDxfFiler* filer)
{
  const bool memory = inMemory(filer);
  const bool r2007 = filer->dwgVersion() > kR2004;
  // The writer leaves out channel flags of 0 (a new material has 127): a
  // record without the group means 0.
  if (r2007)
    channelFlags = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 1:
      name = filer->readString();
      break;
    case 2:
      description = filer->readString();
      break;
    case 70:
      ambient.setMethod(filer->readInt16());
      break;
    case 40:
      ambient.setFactor(filer->readDouble());
      break;
    case 90:
      setColorValue(ambient, std::uint32_t(filer->readInt32()));
      break;
    case 71:
      diffuse.setMethod(filer->readInt16());
      break;
    case 41:
      diffuse.setFactor(filer->readDouble());
      break;
    case 91:
      setColorValue(diffuse, std::uint32_t(filer->readInt32()));
      break;
    case 76:
      specular.setMethod(filer->readInt16());
      break;
    case 45:
      specular.setFactor(filer->readDouble());
      break;
    case 92:
      setColorValue(specular, std::uint32_t(filer->readInt32()));
      break;
    case 44:
      specularGloss = filer->readDouble();
      break;
    case 140:
      opacityPercentage = filer->readDouble();
      break;
    case 145:
      refractionIndex = filer->readDouble();
      break;
    case 148:
      translucence = filer->readDouble();
      break;
    case 149:
      selfIllumination = filer->readDouble();
      break;
    case 468:
      reflectivity = filer->readDouble();
      break;
    case 93:
      illuminationModel = filer->readInt32();
      break;
    case 94:
      channelFlags = filer->readInt32();
      break;
    case 282:
      mode = filer->readInt8();
      break;
    case 277: {
      int type = filer->readInt16();
      if (memory) {
        filer->nextItem();
        type = filer->readInt16();
      }
      setTexture(filedMaps[kQxMatDiffuse], dxfInProcedural(filer, type));
      break;
    }
    case 292: {
      if (!memory)
        break;
      filer->nextItem();
      const int channel = filer->readInt16();
      if (channel < 0 || channel >= kQxMatChannelCount)
        throw QxError(eInvalidInput);
      filer->nextItem();
      setTexture(filedMaps[channel], dxfInProcedural(filer, filer->readInt16()));
      break;
    }
    case 278:
    case 279:
    case 280:
    case 281: {
      if (!r2007)
        break;
      filer->pushBackItem();
      const QxGiMaterialColor color = dxfInColorRun(filer, code >= 280);
      if (code < 280) {
        QxGiWoodTexture* wood = diffuseTextureAs<QxGiWoodTexture>(this);
        if (code == 278)
          wood->setFirstColor(color);
        else
          wood->setSecondColor(color);
      } else {
        QxGiMarbleTexture* marble = diffuseTextureAs<QxGiMarbleTexture>(this);
        if (code == 280)
          marble->setFirstColor(color);
        else
          marble->setSecondColor(color);
      }
      break;
    }
    case 462:
      diffuseTextureAs<QxGiWoodTexture>(this)->setFirstParameter(filer->readDouble());
      break;
    case 463:
      diffuseTextureAs<QxGiWoodTexture>(this)->setSecondParameter(filer->readDouble());
      break;
    case 464:
      diffuseTextureAs<QxGiWoodTexture>(this)->setThirdParameter(filer->readDouble());
      break;
    case 466:
      diffuseTextureAs<QxGiMarbleTexture>(this)->setFirstParameter(filer->readDouble());
      break;
    case 467:
      diffuseTextureAs<QxGiMarbleTexture>(this)->setSecondParameter(filer->readDouble());
      break;
    case 291:
      if (memory) {
        filer->pushBackItem();
        dxfInAdvanced(filer, this);
      }
      break;
    default:
      dxfInMapGroup(filer, this, code);
      break;
    }
  }
}

// ---- object entry points -------------------------------------------------------

QxResult QxDbMaterial::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbMaterialImpl* m = materialImpl();
  m->dwgInRecord(filer);
  m->copyFiledToUser();
  return eOk;
}

void QxDbMaterial::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  QxDbMaterialImpl* m = materialImpl();
  if (inMemory(filer))
    m->copyUserToFiled();
  m->dwgOutRecord(filer, name());
}

QxResult QxDbMaterial::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(u"AcDbMaterial")))
    return eOk;
  QxDbMaterialImpl* m = materialImpl();
  m->dxfInRecord(filer);
  m->copyFiledToUser();
  return eOk;
}

void QxDbMaterial::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  QxDbMaterialImpl* m = materialImpl();
  if (inMemory(filer))
    m->copyUserToFiled();
  m->dxfOutRecord(filer, name());
}
