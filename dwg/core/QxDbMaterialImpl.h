// The record of a material: colours, the filed and the user texture maps
// and the lighting values. Internal to the DWG core; users go through
// QxDbMaterial.
#pragma once

#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbDwgFiler;
class QxDbDxfFiler;
class QxDbMaterial;

// The six texture channels, in filing order.
enum QxDbMaterialChannel : int {
  kQxMatDiffuse = 0,
  kQxMatSpecular,
  kQxMatReflection,
  kQxMatOpacity,
  kQxMatBump,
  kQxMatRefraction,
  kQxMatChannelCount
};

// "DIFFUSE", "SPECULAR", "REFLECTION", "OPACITY", "BUMP", "REFRACTION".
const char16_t* qxDbMaterialChannelName(int channel);

class QxDbMaterialImpl : public QxDbObjectImpl {
public:
  QxDbMaterialImpl();

  static QxDbMaterialImpl* of(const QxDbMaterial* material);

  QxString name;
  QxString description;
  QxGiMaterialColor ambient;
  QxGiMaterialColor diffuse;
  QxGiMaterialColor specular;
  double specularGloss = 0.5;
  double opacityPercentage = 1.0;
  double refractionIndex = 1.0;
  double translucence = 0.0;
  double selfIllumination = 0.0;
  double reflectivity = 0.0;
  std::int32_t mode = 0;
  std::int32_t channelFlags = 127;
  std::int32_t illuminationModel = 0;
  double colorBleedScale = 100.0;
  double indirectBumpScale = 100.0;
  double reflectanceScale = 100.0;
  double transmittanceScale = 100.0;
  bool twoSided = true;
  std::int32_t luminanceMode = 0;
  double luminance = 0.0;
  QxGiMaterialMap normalMap;
  std::int32_t normalMapMethod = 0;
  double normalMapStrength = 1.0;
  bool anonymous = false;
  std::int32_t globalIllumination = 3;
  std::int32_t finalGather = 3;
  // Decides whether the advanced values travel in "ADVMATERIAL".
  bool advancedDataChanged = false;
  // The maps the records file, and the maps the operations give and take.
  QxGiMaterialMap filedMaps[kQxMatChannelCount];
  QxGiMaterialMap userMaps[kQxMatChannelCount];

  void copyUserToFiled();
  void copyFiledToUser();

  // The DWG and DXF records after the common object data.
  void dwgInRecord(QxDbDwgFiler* filer);
  void dwgOutRecord(QxDbDwgFiler* filer, const QxString& storedName) const;
  void dxfInRecord(QxDbDxfFiler* filer);
  void dxfOutRecord(QxDbDxfFiler* filer, const QxString& storedName) const;

  // Before `material` is written to a file of `version` in `format` (0
  // DWG, else DXF): what the record cannot carry goes into xrecords of
  // its extension dictionary. After a file was read: it comes back.
  static void composeRoundTripData(QxDbMaterial* material, int format, int version);
  static void decomposeRoundTripData(QxDbMaterial* material, int format, int version);
};

class QxGiVariant;
// The DXF form of a graphics variant: a value group, or a table of 300
// keys with their elements closed by 292; type 0 writes nothing.
void qxDbDxfOutMaterialVariant(QxDbDxfFiler* filer, const QxGiVariant& variant);
// Reads one variant in that form up to the end of the data.
void qxDbDxfInMaterialVariant(QxDbDxfFiler* filer, QxGiVariant& variant);
