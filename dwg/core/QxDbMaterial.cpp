#include "dwg/core/QxDbMaterial.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbMaterialImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

QxRxClass* g_materialClass = nullptr;

QxRxObjectPtr newMaterial() { return QxRxObjectPtr(QxDbMaterial::createObject()); }

const char16_t* const kChannelNames[kQxMatChannelCount] = {u"DIFFUSE", u"SPECULAR", u"REFLECTION",
                                                          u"OPACITY", u"BUMP",     u"REFRACTION"};

const char16_t* const kMaterialDictionary = u"ACAD_MATERIAL";

// The standard materials, in the order they are made, with where the
// database keeps their ids.
struct StandardMaterial {
  const char16_t* name;
  QxDbObjectId QxDbDatabaseImpl::*id;
};
const StandardMaterial kStandardMaterials[] = {
    {u"ByLayer", &QxDbDatabaseImpl::idMaterialByLayer},
    {u"ByBlock", &QxDbDatabaseImpl::idMaterialByBlock},
    {u"Global", &QxDbDatabaseImpl::idMaterialGlobal},
};

// The material dictionary of `database`, made when `create` asks and it
// is missing; null without a named objects dictionary.
QxDbDictionaryPtr materialDictionary(QxDbDatabase* database, bool create)
{
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  QxDbDictionaryPtr root = qxDbOpenDictionary(db->idNamedObjectsDictionary, QxDb::kForWrite);
  if (!root)
    return QxDbDictionaryPtr();
  QxDbObjectId id = root->getIdAt(QxString(kMaterialDictionary));
  if (id.isNull() && create) {
    QxDbDictionaryPtr made = QxDbDictionary::createObject();
    id = root->setAt(QxString(kMaterialDictionary), made.get());
  }
  db->idMaterialDictionary = id;
  return qxDbOpenDictionary(id, QxDb::kForWrite);
}

} // namespace

const char16_t* qxDbMaterialChannelName(int channel)
{
  return channel >= 0 && channel < kQxMatChannelCount ? kChannelNames[channel] : u"";
}

// ---- record ------------------------------------------------------------------

QxDbMaterialImpl::QxDbMaterialImpl()
{
  ambient.setColor(QxCmEntityColor(0, 0, 0));
  diffuse = ambient;
  specular = ambient;
  filedMaps[kQxMatRefraction].setSource(QxGiMaterialMap::kScene);
  copyFiledToUser();
}

QxDbMaterialImpl* QxDbMaterialImpl::of(const QxDbMaterial* material)
{
  return static_cast<QxDbMaterialImpl*>(material->impl());
}

void QxDbMaterialImpl::copyUserToFiled()
{
  for (int channel = 0; channel < kQxMatChannelCount; ++channel)
    filedMaps[channel] = userMaps[channel];
}

void QxDbMaterialImpl::copyFiledToUser()
{
  for (int channel = 0; channel < kQxMatChannelCount; ++channel)
    userMaps[channel] = filedMaps[channel];
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbMaterial::desc() { return g_materialClass; }

QxRxClass* QxDbMaterial::classDescriptor() const { return g_materialClass; }

QxRxObject* QxDbMaterial::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_materialClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbMaterial::rxInit()
{
  qxDbRegisterDbxClass(g_materialClass, QxString(u"AcDbMaterial"), QxDbObject::desc(), newMaterial, 23, 14, 0x481, u"MATERIAL", 0x180);
}

void QxDbMaterial::rxUninit() { qxRemoveClassBody(g_materialClass); }

QxDbMaterialPtr QxDbMaterial::createObject() { return QxDbMaterialPtr(new QxDbMaterial, kQxAttach); }

QxDbMaterial::QxDbMaterial() : QxDbObject(new QxDbMaterialImpl) {}

QxDbMaterial::~QxDbMaterial() = default;

QxDbMaterialImpl* QxDbMaterial::materialImpl() const { return QxDbMaterialImpl::of(this); }

// ---- properties --------------------------------------------------------------

namespace {

const QxDbMaterialImpl* readable(const QxDbMaterial* material)
{
  return static_cast<const QxDbMaterialImpl*>(material->requireOpenForRead());
}

QxDbMaterialImpl* writable(const QxDbMaterial* material)
{
  material->requireOpenForWrite();
  return material->materialImpl();
}

// Stores `map` as the user map of `channel` and files it too.
void setChannel(QxDbMaterialImpl* m, int channel, const QxGiMaterialMap& map)
{
  m->userMaps[channel] = map;
  m->filedMaps[channel] = m->userMaps[channel];
}

} // namespace

QxResult QxDbMaterial::setName(const QxString& name)
{
  QxDbMaterialImpl* m = writable(this);
  m->name = name;
  const QxDbDictionaryPtr owner = qxDbOpenDictionary(ownerId(), QxDb::kForWrite);
  if (!owner)
    return eOk;
  const QxString key = owner->nameAt(objectId());
  return owner->setName(key, name) ? eOk : eInvalidKey;
}

QxString QxDbMaterial::name() const
{
  const QxDbMaterialImpl* m = readable(this);
  const QxDbDictionaryPtr owner = qxDbOpenDictionary(ownerId());
  if (owner) {
    const QxString key = owner->nameAt(objectId());
    if (!key.isEmpty())
      return key;
  }
  return m->name;
}

void QxDbMaterial::setDescription(const QxString& description) { writable(this)->description = description; }
QxString QxDbMaterial::description() const { return readable(this)->description; }

void QxDbMaterial::setAmbient(const QxGiMaterialColor& color) { writable(this)->ambient = color; }
void QxDbMaterial::ambient(QxGiMaterialColor& color) const { color = readable(this)->ambient; }

void QxDbMaterial::setDiffuse(const QxGiMaterialColor& color, const QxGiMaterialMap& map)
{
  QxDbMaterialImpl* m = writable(this);
  m->diffuse = color;
  setChannel(m, kQxMatDiffuse, map);
}

void QxDbMaterial::diffuse(QxGiMaterialColor& color, QxGiMaterialMap& map) const
{
  const QxDbMaterialImpl* m = readable(this);
  color = m->diffuse;
  map = m->userMaps[kQxMatDiffuse];
}

void QxDbMaterial::setSpecular(const QxGiMaterialColor& color, const QxGiMaterialMap& map, double gloss)
{
  QxDbMaterialImpl* m = writable(this);
  m->specular = color;
  setChannel(m, kQxMatSpecular, map);
  m->specularGloss = gloss;
}

void QxDbMaterial::specular(QxGiMaterialColor& color, QxGiMaterialMap& map, double& gloss) const
{
  const QxDbMaterialImpl* m = readable(this);
  color = m->specular;
  map = m->userMaps[kQxMatSpecular];
  gloss = m->specularGloss;
}

void QxDbMaterial::setReflection(const QxGiMaterialMap& map) { setChannel(writable(this), kQxMatReflection, map); }
void QxDbMaterial::reflection(QxGiMaterialMap& map) const { map = readable(this)->userMaps[kQxMatReflection]; }

void QxDbMaterial::setOpacity(double percentage, const QxGiMaterialMap& map)
{
  QxDbMaterialImpl* m = writable(this);
  m->opacityPercentage = percentage;
  setChannel(m, kQxMatOpacity, map);
}

void QxDbMaterial::opacity(double& percentage, QxGiMaterialMap& map) const
{
  const QxDbMaterialImpl* m = readable(this);
  percentage = m->opacityPercentage;
  map = m->userMaps[kQxMatOpacity];
}

void QxDbMaterial::setBump(const QxGiMaterialMap& map) { setChannel(writable(this), kQxMatBump, map); }
void QxDbMaterial::bump(QxGiMaterialMap& map) const { map = readable(this)->userMaps[kQxMatBump]; }

void QxDbMaterial::setRefraction(double index, const QxGiMaterialMap& map)
{
  QxDbMaterialImpl* m = writable(this);
  m->refractionIndex = index;
  setChannel(m, kQxMatRefraction, map);
}

void QxDbMaterial::refraction(double& index, QxGiMaterialMap& map) const
{
  const QxDbMaterialImpl* m = readable(this);
  index = m->refractionIndex;
  map = m->userMaps[kQxMatRefraction];
}

// Plain values: getter and setter.
#define QX_MATERIAL_VALUE(Type, Getter, Setter, field)                                             \
  Type QxDbMaterial::Getter() const { return readable(this)->field; }                               \
  void QxDbMaterial::Setter(Type value) { writable(this)->field = value; }
// Advanced values: the setter also marks the advanced data changed.
#define QX_MATERIAL_ADVANCED(Type, Getter, Setter, field)                                          \
  Type QxDbMaterial::Getter() const { return readable(this)->field; }                               \
  void QxDbMaterial::Setter(Type value)                                                            \
  {                                                                                                \
    QxDbMaterialImpl* m = writable(this);                                                          \
    m->field = value;                                                                              \
    m->advancedDataChanged = true;                                                                 \
  }

QX_MATERIAL_VALUE(double, translucence, setTranslucence, translucence)
QX_MATERIAL_VALUE(double, selfIllumination, setSelfIllumination, selfIllumination)
QX_MATERIAL_VALUE(double, reflectivity, setReflectivity, reflectivity)
QX_MATERIAL_VALUE(std::int32_t, mode, setMode, mode)
QX_MATERIAL_VALUE(std::int32_t, channelFlags, setChannelFlags, channelFlags)
QX_MATERIAL_VALUE(std::int32_t, illuminationModel, setIlluminationModel, illuminationModel)
QX_MATERIAL_VALUE(double, specularGloss, setSpecularGloss, specularGloss)
QX_MATERIAL_ADVANCED(double, colorBleedScale, setColorBleedScale, colorBleedScale)
QX_MATERIAL_ADVANCED(double, indirectBumpScale, setIndirectBumpScale, indirectBumpScale)
QX_MATERIAL_ADVANCED(double, reflectanceScale, setReflectanceScale, reflectanceScale)
QX_MATERIAL_ADVANCED(double, transmittanceScale, setTransmittanceScale, transmittanceScale)
QX_MATERIAL_ADVANCED(bool, twoSided, setTwoSided, twoSided)
QX_MATERIAL_ADVANCED(std::int32_t, luminanceMode, setLuminanceMode, luminanceMode)
QX_MATERIAL_ADVANCED(double, luminance, setLuminance, luminance)
QX_MATERIAL_ADVANCED(bool, isAnonymous, setAnonymous, anonymous)
QX_MATERIAL_ADVANCED(std::int32_t, globalIllumination, setGlobalIllumination, globalIllumination)
QX_MATERIAL_ADVANCED(std::int32_t, finalGather, setFinalGather, finalGather)

#undef QX_MATERIAL_VALUE
#undef QX_MATERIAL_ADVANCED

void QxDbMaterial::normalMap(QxGiMaterialMap& map, std::int32_t& method, double& strength) const
{
  const QxDbMaterialImpl* m = readable(this);
  map = m->normalMap;
  method = m->normalMapMethod;
  strength = m->normalMapStrength;
}

void QxDbMaterial::setNormalMap(const QxGiMaterialMap&, std::int32_t, double) { writable(this); }

// ---- erasing and drawing -----------------------------------------------------

QxResult QxDbMaterial::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  if (erasing && db && db->getCMATERIAL() == objectId())
    return eCannotBeErasedByCaller;
  return QxDbObject::doErase(erasing);
}

std::uint32_t QxDbMaterial::subSetAttributes(QxGiDrawableTraits* traits) const
{
  const QxDbMaterialImpl* m = readable(this);
  QxDbDatabase* db = database();
  const QxDbObjectId self = objectId();
  std::uint32_t flags = 0;
  bool global = false;
  if (db && !self.isNull()) {
    const QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(db);
    if (d->idMaterialByBlock == self)
      flags |= 0x20000;
    if (d->idMaterialByLayer == self)
      flags |= 0x40000;
    global = d->idMaterialGlobal == self;
  }
  auto* taker = dynamic_cast<QxGiMaterialTraitsTaker*>(traits);
  if (!taker)
    return flags;
  taker->setAmbient(m->ambient);
  taker->setDiffuse(m->diffuse, m->userMaps[kQxMatDiffuse]);
  taker->setSpecular(m->specular, m->userMaps[kQxMatSpecular], m->specularGloss);
  taker->setReflection(m->userMaps[kQxMatReflection]);
  taker->setOpacity(m->opacityPercentage, m->userMaps[kQxMatOpacity]);
  taker->setBump(m->userMaps[kQxMatBump]);
  taker->setRefraction(m->refractionIndex, m->userMaps[kQxMatRefraction]);
  taker->setTranslucence(m->translucence);
  taker->setSelfIllumination(m->selfIllumination);
  taker->setReflectivity(m->reflectivity);
  taker->setIlluminationModel(m->illuminationModel);
  taker->setChannelFlags(m->channelFlags);
  taker->setMode(m->mode);
  taker->setColorBleedScale(m->colorBleedScale);
  taker->setIndirectBumpScale(m->indirectBumpScale);
  taker->setReflectanceScale(m->reflectanceScale);
  taker->setTransmittanceScale(m->transmittanceScale);
  taker->setTwoSided(m->twoSided);
  taker->setLuminanceMode(m->luminanceMode);
  taker->setLuminance(m->luminance);
  taker->setNormalMap(m->normalMap, m->normalMapMethod, m->normalMapStrength);
  taker->setGlobalIllumination(m->globalIllumination);
  taker->setFinalGather(m->finalGather);
  taker->setMaterialFactor(global ? -0.1 : 0.96);
  return flags;
}

// ---- standard materials ------------------------------------------------------

void qxDbCreateMaterialDictionary(QxDbDatabase* database)
{
  QxDbDictionaryPtr dictionary = materialDictionary(database, true);
  if (!dictionary)
    throw QxError(eNullObjectPointer);
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  QxGiMaterialColor grey;
  grey.setColor(QxCmEntityColor(128, 128, 128));
  for (const StandardMaterial& standard : kStandardMaterials) {
    QxDbMaterialPtr material = QxDbMaterial::createObject();
    material->setName(QxString(standard.name));
    QxGiMaterialColor color;
    QxGiMaterialMap diffuseMap;
    QxGiMaterialMap specularMap;
    double gloss = 0.0;
    material->diffuse(color, diffuseMap);
    material->specular(color, specularMap, gloss);
    material->setAmbient(grey);
    material->setDiffuse(grey, diffuseMap);
    material->setSpecular(grey, specularMap, gloss);
    db->*standard.id = dictionary->setAt(QxString(standard.name), material.get());
  }
  db->header.m_CMATERIAL = db->idMaterialByLayer;
}

void qxDbEnsureMaterialDictionary(QxDbDatabase* database)
{
  if (!database || !g_materialClass)
    return;
  QxDbDictionaryPtr dictionary = materialDictionary(database, true);
  if (!dictionary)
    return;
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  for (const StandardMaterial& standard : kStandardMaterials) {
    QxDbObjectId id = dictionary->getIdAt(QxString(standard.name));
    if (id.isNull()) {
      QxDbMaterialPtr material = QxDbMaterial::createObject();
      material->setName(QxString(standard.name));
      id = dictionary->setAt(QxString(standard.name), material.get());
    }
    db->*standard.id = id;
  }
  if (db->header.m_CMATERIAL.isNull())
    db->header.m_CMATERIAL = db->idMaterialByLayer;
}
