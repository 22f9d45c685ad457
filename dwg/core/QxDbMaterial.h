// QxDbMaterial: how surfaces render. Colours with factors, six texture
// maps with their mappers and the lighting values of a material kept in
// the dictionary "ACAD_MATERIAL"; entities and layers refer to materials
// by id. Every drawing has the materials "ByLayer", "ByBlock" and "Global".
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

class QxDbMaterialImpl;
class QxGiMaterialColor;
class QxGiMaterialMap;

using QxDbMaterialPtr = QxSmartPtr<class QxDbMaterial>;

class QxDbMaterial : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbMaterial" (DXF name "MATERIAL") below the object class;
  // eExtendedError when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  // A new material with the values of a fresh one, not in a database.
  static QxDbMaterialPtr createObject();
  QxDbMaterial();
  ~QxDbMaterial() override;

  // Stores the name and renames the material's entry in its owner
  // dictionary: eInvalidKey when the dictionary refuses (the name is
  // stored all the same), else eOk.
  virtual QxResult setName(const QxString& name);
  // The key in the owner dictionary; the stored name without one.
  virtual QxString name() const;
  virtual void setDescription(const QxString& description);
  virtual QxString description() const;

  // Colours and maps. Map setters store the map the operations answer and
  // copy it into the map the record files.
  virtual void setAmbient(const QxGiMaterialColor& color);
  virtual void ambient(QxGiMaterialColor& color) const;
  virtual void setDiffuse(const QxGiMaterialColor& color, const QxGiMaterialMap& map);
  virtual void diffuse(QxGiMaterialColor& color, QxGiMaterialMap& map) const;
  virtual void setSpecular(const QxGiMaterialColor& color, const QxGiMaterialMap& map, double gloss);
  virtual void specular(QxGiMaterialColor& color, QxGiMaterialMap& map, double& gloss) const;
  virtual void setReflection(const QxGiMaterialMap& map);
  virtual void reflection(QxGiMaterialMap& map) const;
  virtual void setOpacity(double percentage, const QxGiMaterialMap& map);
  virtual void opacity(double& percentage, QxGiMaterialMap& map) const;
  virtual void setBump(const QxGiMaterialMap& map);
  virtual void bump(QxGiMaterialMap& map) const;
  virtual void setRefraction(double index, const QxGiMaterialMap& map);
  virtual void refraction(double& index, QxGiMaterialMap& map) const;

  virtual double translucence() const;
  virtual void setTranslucence(double value);
  virtual double selfIllumination() const;
  virtual void setSelfIllumination(double value);
  virtual double reflectivity() const;
  virtual void setReflectivity(double value);
  virtual std::int32_t mode() const;
  virtual void setMode(std::int32_t mode);
  virtual std::int32_t channelFlags() const;
  virtual void setChannelFlags(std::int32_t flags);
  virtual std::int32_t illuminationModel() const;
  virtual void setIlluminationModel(std::int32_t model);

  // The advanced values; each setter also marks the advanced data changed.
  virtual double colorBleedScale() const;
  virtual void setColorBleedScale(double scale);
  virtual double indirectBumpScale() const;
  virtual void setIndirectBumpScale(double scale);
  virtual double reflectanceScale() const;
  virtual void setReflectanceScale(double scale);
  virtual double transmittanceScale() const;
  virtual void setTransmittanceScale(double scale);
  virtual bool twoSided() const;
  virtual void setTwoSided(bool twoSided);
  virtual std::int32_t luminanceMode() const;
  virtual void setLuminanceMode(std::int32_t mode);
  virtual double luminance() const;
  virtual void setLuminance(double luminance);

  virtual double specularGloss() const;
  virtual void setSpecularGloss(double gloss);
  // The normal map with its method and strength. The setter only marks
  // the material modified; the values stay as they are.
  virtual void normalMap(QxGiMaterialMap& map, std::int32_t& method, double& strength) const;
  virtual void setNormalMap(const QxGiMaterialMap& map, std::int32_t method, double strength);
  virtual bool isAnonymous() const;
  virtual void setAnonymous(bool anonymous);
  virtual std::int32_t globalIllumination() const;
  virtual void setGlobalIllumination(std::int32_t mode);
  virtual std::int32_t finalGather() const;
  virtual void setFinalGather(std::int32_t mode);

  // The DWG record (in-memory filers carry the advanced values and every
  // map in full) and the "AcDbMaterial" DXF groups.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbMaterialImpl* materialImpl() const;

protected:
  // Erasing the drawing's current material (CMATERIAL) is refused with
  // eCannotBeErasedByCaller.
  QxResult doErase(bool erasing) override;
  // 0x20000 for the ByBlock material, 0x40000 for the ByLayer material;
  // a material traits taker receives every property.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
};

// Creates "ACAD_MATERIAL" in the named objects dictionary with the
// materials "ByLayer", "ByBlock" and "Global" (grey colours) and makes
// ByLayer current.
void qxDbCreateMaterialDictionary(QxDbDatabase* database);
// Completes what is missing of it: the dictionary, each standard material
// (with the values of a fresh material) and a null current material. Does
// nothing for a database without named objects dictionary or while the
// material class is not registered.
void qxDbEnsureMaterialDictionary(QxDbDatabase* database);
