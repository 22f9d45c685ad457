// The graphics value records of materials: the mapper of a texture map,
// the material map itself, and the material traits taker with its record,
// through which a material hands its properties to the graphics. They sit
// with the material because the mapper carries a geometry matrix.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/gi/QxGiMaterial.h"
#include "runtime/gi/QxGiTraits.h"

#include <cstdint>

class QxGiMapper {
public:
  std::uint8_t projection() const { return projection_; }
  void setProjection(std::uint8_t projection) { projection_ = projection; }
  std::int32_t uTiling() const { return uTiling_; }
  void setUTiling(std::int32_t tiling) { uTiling_ = tiling; }
  std::int32_t vTiling() const { return vTiling_; }
  void setVTiling(std::int32_t tiling) { vTiling_ = tiling; }
  std::int32_t autoTransform() const { return autoTransform_; }
  void setAutoTransform(std::int32_t autoTransform) { autoTransform_ = autoTransform; }
  const QxGeMatrix3d& transform() const { return transform_; }
  void setTransform(const QxGeMatrix3d& transform) { transform_ = transform; }

  // Every field equal; the matrices entry by entry, exactly.
  bool operator==(const QxGiMapper& other) const;
  bool operator!=(const QxGiMapper& other) const { return !(*this == other); }

private:
  std::uint8_t projection_ = 1;
  std::int32_t uTiling_ = 1;
  std::int32_t vTiling_ = 1;
  std::int32_t autoTransform_ = 1;
  QxGeMatrix3d transform_;
};

// Whether the matrix is the identity, entry by entry exactly.
bool qxGiIsIdentity(const QxGeMatrix3d& matrix);

class QxGiMaterialMap {
public:
  enum Source : std::int32_t { kScene = 0, kFile = 1, kProcedural = 2 };

  std::int32_t source() const { return source_; }
  // A source other than the present one drops the texture.
  void setSource(std::int32_t source);
  double blendFactor() const { return blendFactor_; }
  void setBlendFactor(double factor) { blendFactor_ = factor; }
  const QxGiMapper& mapper() const { return mapper_; }
  QxGiMapper& mapper() { return mapper_; }
  void setMapper(const QxGiMapper& mapper) { mapper_ = mapper; }
  QxGiMaterialTexture* texture() const { return texture_.get(); }
  // Holds the texture; the source becomes 1 for an image file texture or
  // none, 2 for any other texture.
  void setTexture(QxGiMaterialTexture* texture);
  // The name of the image file texture held; empty without one.
  QxString sourceFileName() const;
  // Makes this a file map whose image file texture has `name` (a new
  // texture unless the one held has that name already).
  void setSourceFileName(const QxString& name);
  // The procedural texture held, or null.
  QxGiProceduralTexture* proceduralTexture() const;

  // Source, blend factor and mapper equal, and the textures equal by
  // value (or both missing).
  bool operator==(const QxGiMaterialMap& other) const;
  bool operator!=(const QxGiMaterialMap& other) const { return !(*this == other); }

private:
  std::int32_t source_ = kFile;
  double blendFactor_ = 1.0;
  QxGiMapper mapper_;
  QxSmartPtr<QxGiMaterialTexture> texture_;
};

// The material traits record: what a material sets through the traits
// taker, one member per trait, with the defaults of a fresh taker.
struct QxGiMaterialTraitsData {
  QxGiMaterialTraitsData();

  QxGiMaterialColor ambient;
  QxGiMaterialColor diffuse;
  QxGiMaterialMap diffuseMap;
  QxGiMaterialColor specular;
  QxGiMaterialMap specularMap;
  double specularGloss = 0.0;
  QxGiMaterialMap reflectionMap;
  double opacityPercentage = 1.0;
  QxGiMaterialMap opacityMap;
  QxGiMaterialMap bumpMap;
  double refractionIndex = 0.0;
  QxGiMaterialMap refractionMap;
  double translucence = 0.0;
  double selfIllumination = 0.0;
  double reflectivity = 0.0;
  std::int32_t illuminationModel = 0;
  std::int32_t channelFlags = 1;
  std::int32_t mode = 0;
  double colorBleedScale = 100.0;
  double indirectBumpScale = 100.0;
  double reflectanceScale = 100.0;
  double transmittanceScale = 100.0;
  std::uint8_t twoSided = 1;
  std::int32_t luminanceMode = 0;
  double luminance = 0.0;
  QxGiMaterialMap normalMap;
  std::int32_t normalMapMethod = 0;
  double normalMapStrength = 1.0;
  std::int32_t globalIllumination = 3;
  std::int32_t finalGather = 3;
  // The entries after final gather that materials of this database leave
  // alone: emission colour and map (method 1), four further colours (the
  // first method 1 and full white) and five further values.
  QxGiMaterialColor emission;
  QxGiMaterialMap emissionMap;
  QxGiMaterialColor tailColors[4];
  // The value a material hands over last (Global -0.1, others 0.96).
  double materialFactor = 1.0;
  std::int32_t tailMode = 0;
  double tailValues[3] = {1.0, 0.0, 1.0};
};

// The plain material traits receiver: every trait set is kept in its
// record and answered back unchanged.
class QxGiMaterialTraitsTaker : public QxGiMaterialTraits {
public:
  const QxGiMaterialTraitsData& data() const { return data_; }
  QxGiMaterialTraitsData& data() { return data_; }

  void setAmbient(const QxGiMaterialColor& color) { data_.ambient = color; }
  void setDiffuse(const QxGiMaterialColor& color, const QxGiMaterialMap& map);
  void setSpecular(const QxGiMaterialColor& color, const QxGiMaterialMap& map, double gloss);
  void setReflection(const QxGiMaterialMap& map) { data_.reflectionMap = map; }
  void setOpacity(double percentage, const QxGiMaterialMap& map);
  void setBump(const QxGiMaterialMap& map) { data_.bumpMap = map; }
  void setRefraction(double index, const QxGiMaterialMap& map);
  void setTranslucence(double value) { data_.translucence = value; }
  void setSelfIllumination(double value) { data_.selfIllumination = value; }
  void setReflectivity(double value) { data_.reflectivity = value; }
  void setIlluminationModel(std::int32_t model) { data_.illuminationModel = model; }
  void setChannelFlags(std::int32_t flags) { data_.channelFlags = flags; }
  void setMode(std::int32_t mode) { data_.mode = mode; }
  void setColorBleedScale(double scale) { data_.colorBleedScale = scale; }
  void setIndirectBumpScale(double scale) { data_.indirectBumpScale = scale; }
  void setReflectanceScale(double scale) { data_.reflectanceScale = scale; }
  void setTransmittanceScale(double scale) { data_.transmittanceScale = scale; }
  void setTwoSided(bool twoSided) { data_.twoSided = twoSided ? 1 : 0; }
  void setLuminanceMode(std::int32_t mode) { data_.luminanceMode = mode; }
  void setLuminance(double luminance) { data_.luminance = luminance; }
  void setNormalMap(const QxGiMaterialMap& map, std::int32_t method, double strength);
  void setGlobalIllumination(std::int32_t mode) { data_.globalIllumination = mode; }
  void setFinalGather(std::int32_t mode) { data_.finalGather = mode; }
  void setMaterialFactor(double factor) { data_.materialFactor = factor; }

private:
  QxGiMaterialTraitsData data_;
};
