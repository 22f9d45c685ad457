#include "dwg/core/QxDbMaterialTraits.h"

bool qxGiIsIdentity(const QxGeMatrix3d& matrix)
{
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (matrix.entry[row][column] != (row == column ? 1.0 : 0.0))
        return false;
  return true;
}

bool QxGiMapper::operator==(const QxGiMapper& other) const
{
  if (projection_ != other.projection_ || uTiling_ != other.uTiling_ || vTiling_ != other.vTiling_ ||
      autoTransform_ != other.autoTransform_)
    return false;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (transform_.entry[row][column] != other.transform_.entry[row][column])
        return false;
  return true;
}

void QxGiMaterialMap::setSource(std::int32_t source)
{
  if (source != source_)
    texture_ = nullptr;
  source_ = source;
}

void QxGiMaterialMap::setTexture(QxGiMaterialTexture* texture)
{
  texture_ = texture;
  source_ = (!texture || dynamic_cast<QxGiImageFileTexture*>(texture)) ? kFile : kProcedural;
}

QxString QxGiMaterialMap::sourceFileName() const
{
  const auto* file = dynamic_cast<const QxGiImageFileTexture*>(texture_.get());
  return file ? file->sourceFileName() : QxString();
}

void QxGiMaterialMap::setSourceFileName(const QxString& name)
{
  auto* file = dynamic_cast<QxGiImageFileTexture*>(texture_.get());
  if (!file || file->sourceFileName() != name) {
    QxSmartPtr<QxGiImageFileTexture> made = QxRxObjectImpl<QxGiImageFileTexture>::createObject();
    made->setSourceFileName(name);
    texture_ = made.get();
  }
  source_ = kFile;
}

QxGiProceduralTexture* QxGiMaterialMap::proceduralTexture() const
{
  return dynamic_cast<QxGiProceduralTexture*>(texture_.get());
}

bool QxGiMaterialMap::operator==(const QxGiMaterialMap& other) const
{
  if (source_ != other.source_ || blendFactor_ != other.blendFactor_ || mapper_ != other.mapper_)
    return false;
  if (!texture_ || !other.texture_)
    return !texture_ && !other.texture_;
  return texture_->isEqualTexture(other.texture_.get());
}

QxGiMaterialTraitsData::QxGiMaterialTraitsData()
{
  ambient.setColor(QxCmEntityColor(0, 0, 0));
  diffuse = ambient;
  specular = ambient;
  emission = ambient;
  emission.setMethod(1);
  for (QxGiMaterialColor& color : tailColors)
    color = ambient;
  tailColors[0].setMethod(1);
  tailColors[0].setColor(QxCmEntityColor(255, 255, 255));
}

void QxGiMaterialTraitsTaker::setDiffuse(const QxGiMaterialColor& color, const QxGiMaterialMap& map)
{
  data_.diffuse = color;
  data_.diffuseMap = map;
}

void QxGiMaterialTraitsTaker::setSpecular(const QxGiMaterialColor& color, const QxGiMaterialMap& map, double gloss)
{
  data_.specular = color;
  data_.specularMap = map;
  data_.specularGloss = gloss;
}

void QxGiMaterialTraitsTaker::setOpacity(double percentage, const QxGiMaterialMap& map)
{
  data_.opacityPercentage = percentage;
  data_.opacityMap = map;
}

void QxGiMaterialTraitsTaker::setRefraction(double index, const QxGiMaterialMap& map)
{
  data_.refractionIndex = index;
  data_.refractionMap = map;
}

void QxGiMaterialTraitsTaker::setNormalMap(const QxGiMaterialMap& map, std::int32_t method, double strength)
{
  data_.normalMap = map;
  data_.normalMapMethod = method;
  data_.normalMapStrength = strength;
}
