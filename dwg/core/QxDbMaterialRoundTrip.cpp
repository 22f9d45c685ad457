// What a material keeps in xrecords of its extension dictionary while it
// is saved to a file whose record cannot hold it, and how it takes that
// back after the file is read: advanced values ("ADVMATERIAL"), v tilings
// (<channel>"TILE"), procedural textures of the maps (<channel>) and the
// R2007 values of older files ("ACAD_XREC_ROUNDTRIP").
#include "dwg/core/QxDbMaterial.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbMaterialImpl.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxGiVariant.h"

namespace {

// Files of this version and older (R12) take no xrecords.
constexpr int kR12 = 16;
// Files of this version and older (R2004) lack the R2007 values.
constexpr int kR2004 = 25;

const char16_t* const kAdvanced = u"ADVMATERIAL";
const char16_t* const kRoundTrip = u"ACAD_XREC_ROUNDTRIP";
const char16_t* const kTileSuffix = u"TILE";
const char16_t* const kContainer = u"Container";
const char16_t* const kMarker = u"MATERIAL";

// The map-source groups of the channels, diffuse to refraction.
const int kSourceCodes[kQxMatChannelCount] = {72, 77, 171, 175, 179, 273};

QxString tileName(int channel)
{
  QxString name(qxDbMaterialChannelName(channel));
  name += kTileSuffix;
  return name;
}

QxDbDictionaryPtr extensionDictionary(const QxDbMaterial* material, QxDb::OpenMode mode)
{
  return qxDbOpenDictionary(material->extensionDictionary(), mode);
}

// The xrecord stored under `name`, opened for write; null when there is
// none.
QxDbXrecordPtr findXrecord(const QxDbMaterial* material, const QxString& name)
{
  const QxDbDictionaryPtr dictionary = extensionDictionary(material, QxDb::kForRead);
  if (!dictionary)
    return QxDbXrecordPtr();
  QxDbObjectPtr object = dictionary->getAt(name, QxDb::kForWrite);
  return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(object.get()));
}

// Takes the entry `name` out of the extension dictionary, erases what it
// held and lets an empty extension dictionary go.
void removeEntry(QxDbMaterial* material, const QxString& name)
{
  QxDbObjectId removed;
  {
    const QxDbDictionaryPtr dictionary = extensionDictionary(material, QxDb::kForWrite);
    if (!dictionary)
      return;
    removed = dictionary->remove(name);
  }
  if (!removed.isNull())
    if (QxDbObjectPtr object = removed.openObject(QxDb::kForWrite))
      object->erase();
  material->releaseExtensionDictionary();
}

// A new xrecord `name` holding what `fill` writes.
template <class Fill>
void writeXrecord(QxDbMaterial* material, const QxString& name, Fill fill)
{
  QxDbXrecordPtr xrecord = material->xrecordByName(name);
  xrecord->setFromRbChain(nullptr);
  QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), material->database());
  fill(filer.get());
  filer->flush();
}

void writeColor(QxDbDxfFiler* filer, const QxGiMaterialColor& color, int methodCode, int factorCode, int colorCode,
                bool byteMethod)
{
  if (byteMethod)
    filer->writeInt8(methodCode, std::int8_t(color.method()));
  else
    filer->writeInt16(methodCode, std::int16_t(color.method()));
  filer->writeDouble(factorCode, color.factor());
  filer->writeInt32(colorCode, std::int32_t(color.color().color()));
}

// 277 and the groups of a wood or marble texture, every one written.
void writeTwoColorGroups(QxDbDxfFiler* filer, const QxGiProceduralTexture* texture)
{
  filer->writeInt16(277, std::int16_t(texture->proceduralType()));
  if (const auto* wood = dynamic_cast<const QxGiWoodTexture*>(texture)) {
    writeColor(filer, wood->firstColor(), 278, 140, 95, false);
    writeColor(filer, wood->secondColor(), 279, 141, 96, false);
    filer->writeDouble(142, wood->firstParameter());
    filer->writeDouble(143, wood->secondParameter());
    filer->writeDouble(144, wood->thirdParameter());
  } else if (const auto* marble = dynamic_cast<const QxGiMarbleTexture*>(texture)) {
    writeColor(filer, marble->firstColor(), 280, 145, 97, true);
    writeColor(filer, marble->secondColor(), 281, 146, 98, true);
    filer->writeDouble(147, marble->firstParameter());
    filer->writeDouble(148, marble->secondParameter());
  }
}

// Reads the three groups of a texture colour whose method group is the
// current one.
QxGiMaterialColor readColor(QxDbDxfFiler* filer, bool byteMethod)
{
  QxGiMaterialColor color;
  color.setMethod(byteMethod ? filer->readInt8() : filer->readInt16());
  filer->nextItem();
  color.setFactor(filer->readDouble());
  filer->nextItem();
  QxCmEntityColor value = color.color();
  value.setColor(std::uint32_t(filer->readInt32()));
  color.setColor(value);
  return color;
}

template <class T>
T* textureAs(QxGiProceduralTexture* texture)
{
  auto* typed = dynamic_cast<T*>(texture);
  if (!typed)
    throw QxError_NotThatKindOfClass(texture->classDescriptor(), T::desc());
  return typed;
}

// 277 (the current group) and the wood or marble groups after it, as far
// as they go; the first other group stays for the caller.
QxSmartPtr<QxGiProceduralTexture> readTwoColorGroups(QxDbXrecDxfFiler* filer)
{
  QxSmartPtr<QxGiProceduralTexture> texture;
  const int type = filer->readInt16();
  if (type == QxGiProceduralTexture::kWood)
    texture = QxRxObjectImpl<QxGiWoodTexture>::createObject().get();
  else if (type == QxGiProceduralTexture::kMarble)
    texture = QxRxObjectImpl<QxGiMarbleTexture>::createObject().get();
  else
    throw QxError(eInvalidInput);
  while (!filer->atEndOfFile()) {
    const int code = filer->nextItem();
    switch (code) {
    case 278:
      textureAs<QxGiWoodTexture>(texture.get())->setFirstColor(readColor(filer, false));
      break;
    case 279:
      textureAs<QxGiWoodTexture>(texture.get())->setSecondColor(readColor(filer, false));
      break;
    case 142:
      textureAs<QxGiWoodTexture>(texture.get())->setFirstParameter(filer->readDouble());
      break;
    case 143:
      textureAs<QxGiWoodTexture>(texture.get())->setSecondParameter(filer->readDouble());
      break;
    case 144:
      textureAs<QxGiWoodTexture>(texture.get())->setThirdParameter(filer->readDouble());
      break;
    case 280:
      textureAs<QxGiMarbleTexture>(texture.get())->setFirstColor(readColor(filer, true));
      break;
    case 281:
      textureAs<QxGiMarbleTexture>(texture.get())->setSecondColor(readColor(filer, true));
      break;
    case 147:
      textureAs<QxGiMarbleTexture>(texture.get())->setFirstParameter(filer->readDouble());
      break;
    case 148:
      textureAs<QxGiMarbleTexture>(texture.get())->setSecondParameter(filer->readDouble());
      break;
    default:
      filer->pushBackItem();
      return texture;
    }
  }
  return texture;
}

// Whether the next item carries `code`; it is then the current one.
bool nextIs(QxDbXrecDxfFiler* filer, int code)
{
  if (filer->atEndOfFile())
    return false;
  if (filer->nextItem() == code)
    return true;
  filer->pushBackItem();
  return false;
}

// The items of "ACAD_XREC_ROUNDTRIP" after its marker, in their fixed
// order; false at the first one out of place.
bool readRoundTripItems(QxDbXrecDxfFiler* filer, QxDbMaterialImpl* m)
{
  if (!nextIs(filer, 148))
    return false;
  m->translucence = filer->readDouble();
  if (!nextIs(filer, 149))
    return false;
  m->selfIllumination = filer->readDouble();
  if (!nextIs(filer, 149))
    return false;
  m->reflectivity = filer->readDouble();
  if (!nextIs(filer, 93))
    return false;
  m->illuminationModel = filer->readInt32();
  if (!nextIs(filer, 94))
    return false;
  m->channelFlags = filer->readInt32();
  if (!nextIs(filer, 282))
    return false;
  m->mode = filer->readInt8();
  for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
    if (!nextIs(filer, kSourceCodes[channel]))
      return false;
    QxGiMaterialMap& map = m->filedMaps[channel];
    map.setSource(filer->readInt16());
    if (channel == kQxMatDiffuse && map.source() == QxGiMaterialMap::kProcedural) {
      if (!nextIs(filer, 277))
        return false;
      map.setTexture(readTwoColorGroups(filer).get());
    }
  }
  return true;
}

} // namespace

void QxDbMaterialImpl::composeRoundTripData(QxDbMaterial* material, int, int version)
{
  QxDbMaterialImpl* m = of(material);
  const bool xrecords = version > kR12;

  for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
    QxGiMaterialMap& filed = m->filedMaps[channel];
    filed = m->userMaps[channel];
    const QxString name(qxDbMaterialChannelName(channel));
    if (xrecords)
      removeEntry(material, name);
    const QxGiProceduralTexture* texture =
        filed.source() == QxGiMaterialMap::kProcedural ? filed.proceduralTexture() : nullptr;
    if (!texture)
      continue;
    if (!xrecords) {
      filed.setTexture(nullptr);
      continue;
    }
    const bool generic = texture->proceduralType() == QxGiProceduralTexture::kGeneric;
    if (!generic && channel == kQxMatDiffuse)
      continue;
    writeXrecord(material, name, [&](QxDbDxfFiler* filer) {
      filer->writeString(300, QxString(kContainer));
      if (generic) {
        const QxGiVariantPtr definition = static_cast<const QxGiGenericTexture*>(texture)->definitionPointer();
        if (definition)
          qxDbDxfOutMaterialVariant(filer, *definition);
      } else {
        filer->writeInt16(kSourceCodes[channel], QxGiMaterialMap::kProcedural);
        writeTwoColorGroups(filer, texture);
      }
    });
    filed.setTexture(nullptr);
  }

  if (xrecords) {
    for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
      removeEntry(material, tileName(channel));
      const QxGiMapper& mapper = m->filedMaps[channel].mapper();
      if (mapper.vTiling() != mapper.uTiling())
        writeXrecord(material, tileName(channel), [&](QxDbDxfFiler* filer) {
          filer->writeInt16(270, std::int16_t(mapper.uTiling()));
          filer->writeInt16(271, std::int16_t(mapper.vTiling()));
        });
    }
    removeEntry(material, QxString(kAdvanced));
    if (m->advancedDataChanged)
      writeXrecord(material, QxString(kAdvanced), [&](QxDbDxfFiler* filer) {
        filer->writeDouble(460, m->colorBleedScale);
        filer->writeDouble(461, m->indirectBumpScale);
        filer->writeDouble(462, m->reflectanceScale);
        filer->writeDouble(463, m->transmittanceScale);
        filer->writeBool(290, m->twoSided);
        filer->writeInt16(270, std::int16_t(m->luminanceMode));
        filer->writeDouble(464, m->luminance);
        filer->writeBool(293, m->anonymous);
        filer->writeInt16(272, std::int16_t(m->globalIllumination));
        filer->writeInt16(273, std::int16_t(m->finalGather));
      });
  }

  if (xrecords && version <= kR2004 && qxDbKeepsRoundTripData(material->database()))
    writeXrecord(material, QxString(kRoundTrip), [&](QxDbDxfFiler* filer) {
      filer->writeString(102, QxString(kMarker));
      filer->writeDouble(148, m->translucence);
      filer->writeDouble(149, m->selfIllumination);
      filer->writeDouble(149, m->reflectivity);
      filer->writeInt32(93, m->illuminationModel);
      filer->writeInt32(94, m->channelFlags);
      filer->writeInt8(282, std::int8_t(m->mode));
      for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
        const QxGiMaterialMap& map = m->filedMaps[channel];
        filer->writeInt16(kSourceCodes[channel], std::int16_t(map.source()));
        const QxGiProceduralTexture* texture = map.proceduralTexture();
        if (channel == kQxMatDiffuse && map.source() == QxGiMaterialMap::kProcedural && texture)
          writeTwoColorGroups(filer, texture);
      }
    });

  QxGiMaterialMap& diffuse = m->filedMaps[kQxMatDiffuse];
  if (version <= kR2004 && diffuse.source() == QxGiMaterialMap::kProcedural) {
    material->requireOpenForWrite();
    diffuse.setTexture(nullptr);
  }
}

void QxDbMaterialImpl::decomposeRoundTripData(QxDbMaterial* material, int, int version)
{
  QxDbMaterialImpl* m = of(material);

  if (version <= kR2004) {
    if (QxDbXrecordPtr xrecord = findXrecord(material, QxString(kRoundTrip))) {
      bool complete = true;
      {
        QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), material->database());
        bool marked = false;
        while (!marked && !filer->atEndOfFile())
          marked = filer->nextItem() == 102 && filer->readString() == kMarker;
        if (marked)
          complete = readRoundTripItems(filer.get(), m);
      }
      xrecord = nullptr;
      if (!complete)
        return;
      removeEntry(material, QxString(kRoundTrip));
    }
  }

  if (QxDbXrecordPtr xrecord = findXrecord(material, QxString(kAdvanced))) {
    {
      QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), material->database());
      while (!filer->atEndOfFile()) {
        switch (filer->nextItem()) {
        case 460:
          m->colorBleedScale = filer->readDouble();
          break;
        case 461:
          m->indirectBumpScale = filer->readDouble();
          break;
        case 462:
          m->reflectanceScale = filer->readDouble();
          break;
        case 463:
          m->transmittanceScale = filer->readDouble();
          break;
        case 464:
          m->luminance = filer->readDouble();
          break;
        case 290:
          m->twoSided = filer->readBool();
          break;
        case 293:
          m->anonymous = filer->readBool();
          break;
        case 270:
          m->luminanceMode = filer->readInt16();
          break;
        case 272:
          m->globalIllumination = filer->readInt16();
          break;
        case 273:
          m->finalGather = filer->readInt16();
          break;
        default:
          break;
        }
      }
    }
    xrecord = nullptr;
    removeEntry(material, QxString(kAdvanced));
    m->advancedDataChanged = true;
  } else {
    material->releaseExtensionDictionary();
  }

  for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
    QxDbXrecordPtr xrecord = findXrecord(material, tileName(channel));
    if (!xrecord)
      continue;
    {
      QxGiMapper& mapper = m->filedMaps[channel].mapper();
      QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), material->database());
      while (!filer->atEndOfFile()) {
        const int code = filer->nextItem();
        if (code == 270)
          mapper.setUTiling(filer->readInt16());
        else if (code == 271)
          mapper.setVTiling(filer->readInt16());
      }
    }
    xrecord = nullptr;
    removeEntry(material, tileName(channel));
  }

  for (int channel = 0; channel < kQxMatChannelCount; ++channel) {
    QxGiMaterialMap& user = m->userMaps[channel];
    user = m->filedMaps[channel];
    const QxString name(qxDbMaterialChannelName(channel));
    QxDbXrecordPtr xrecord = findXrecord(material, name);
    if (!xrecord)
      continue;
    QxSmartPtr<QxGiProceduralTexture> texture;
    bool contained = false;
    {
      QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), material->database());
      while (!contained && !filer->atEndOfFile())
        contained = filer->nextItem() == 300 && filer->readString() == kContainer;
      if (contained) {
        if (nextIs(filer.get(), kSourceCodes[channel])) {
          if (nextIs(filer.get(), 277))
            texture = readTwoColorGroups(filer.get());
        } else {
          QxGiVariant definition;
          qxDbDxfInMaterialVariant(filer.get(), definition);
          QxSmartPtr<QxGiGenericTexture> generic = QxRxObjectImpl<QxGiGenericTexture>::createObject();
          generic->setDefinition(definition);
          texture = generic.get();
        }
      }
    }
    xrecord = nullptr;
    if (!contained)
      continue;
    if (texture)
      user.setTexture(texture.get());
    removeEntry(material, name);
  }
}
