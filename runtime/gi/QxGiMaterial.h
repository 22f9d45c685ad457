// Material textures: an image file, a raster image in memory, or a
// procedural pattern (wood, marble, or a generic definition held in a
// graphics variant), with the material colour the procedural ones use.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxGiRasterImage.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxGiVariant;

// A colour of a procedural texture: a method of its own, a factor and an
// entity colour.
class QxGiMaterialColor {
public:
  std::int32_t method() const { return method_; }
  void setMethod(std::int32_t method) { method_ = method; }
  double factor() const { return factor_; }
  void setFactor(double factor) { factor_ = factor; }
  const QxCmEntityColor& color() const { return color_; }
  void setColor(const QxCmEntityColor& color) { color_ = color; }

  // Method, factor (exactly) and colour equal.
  bool operator==(const QxGiMaterialColor& other) const
  {
    return method_ == other.method_ && factor_ == other.factor_ && color_ == other.color_;
  }
  bool operator!=(const QxGiMaterialColor& other) const { return !(*this == other); }

private:
  std::int32_t method_ = 0;
  double factor_ = 1.0;
  QxCmEntityColor color_{0, 0, 0};
};

class QxGiMaterialTexture : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiMaterialTexture);

public:
  // False unless `other` is of this object's very class; then the fields
  // compare (doubles exactly, images by identity).
  virtual bool isEqualTexture(const QxGiMaterialTexture* other) const = 0;

protected:
  QxGiMaterialTexture() = default;
};

class QxGiImageTexture : public QxGiMaterialTexture {
  QX_DECLARE_RX_MEMBERS(QxGiImageTexture);

protected:
  QxGiImageTexture() = default;
};

class QxGiImageFileTexture : public QxGiImageTexture {
  QX_DECLARE_RX_MEMBERS(QxGiImageFileTexture);

public:
  QxGiImageFileTexture();
  ~QxGiImageFileTexture() override;

  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqualTexture(const QxGiMaterialTexture* other) const override;
  virtual void setSourceFileName(const QxString& fileName);
  virtual QxString sourceFileName() const;

  static QxRxObjectPtr pseudoConstructor();

private:
  QxString fileName_;
};

class QxGiRasterImageTexture : public QxGiImageTexture {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImageTexture);

public:
  QxGiRasterImageTexture();
  ~QxGiRasterImageTexture() override;

  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqualTexture(const QxGiMaterialTexture* other) const override;
  virtual void setRasterImage(const QxGiRasterImage* image);
  virtual const QxGiRasterImage* rasterImage() const;

  static QxRxObjectPtr pseudoConstructor();

private:
  QxGiRasterImagePtr image_;
};

class QxGiRasterImageFileTexture : public QxGiImageFileTexture {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImageFileTexture);

public:
  QxGiRasterImageFileTexture();
  ~QxGiRasterImageFileTexture() override;

  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqualTexture(const QxGiMaterialTexture* other) const override;
  // With an image, gives it to the inner raster texture (made on first
  // need); with null, lets the inner texture go.
  virtual void setRasterImage(const QxGiRasterImage* image);
  virtual const QxGiRasterImage* rasterImage() const;
  virtual void setRasterImageTexture(const QxGiRasterImageTexture* texture);
  virtual const QxGiRasterImageTexture* rasterImageTexture() const;

  static QxRxObjectPtr pseudoConstructor();

private:
  QxSmartPtr<QxGiRasterImageTexture> inner_;
};

class QxGiProceduralTexture : public QxGiMaterialTexture {
  QX_DECLARE_RX_MEMBERS(QxGiProceduralTexture);

public:
  enum Type : std::int32_t { kWood = 0, kMarble = 1, kGeneric = 2 };

  virtual Type proceduralType() const = 0;

protected:
  QxGiProceduralTexture() = default;
};

class QxGiGenericTexture : public QxGiProceduralTexture {
  QX_DECLARE_RX_MEMBERS(QxGiGenericTexture);

public:
  QxGiGenericTexture();
  ~QxGiGenericTexture() override;

  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqualTexture(const QxGiMaterialTexture* other) const override;
  Type proceduralType() const override { return kGeneric; }
  // Stores a copy of `definition`.
  virtual void setDefinition(const QxGiVariant& definition);
  // A new variant holding a copy of the definition (type 0 without one).
  virtual void definition(QxSmartPtr<QxGiVariant>& definition) const;
  // The stored definition itself (null without one).
  virtual QxSmartPtr<QxGiVariant> definitionPointer() const;

  static QxRxObjectPtr pseudoConstructor();

private:
  QxSmartPtr<QxGiVariant> definition_;
};

// What marble and wood textures share: two material colours and up to
// three parameters, copied and compared field by field.
class QxGiTwoColorTexture : public QxGiProceduralTexture {
public:
  // Code 4 unless `other` is of this object's class.
  void copyContentsFrom(const QxRxObject* other) override;
  bool isEqualTexture(const QxGiMaterialTexture* other) const override;
  virtual void setFirstColor(const QxGiMaterialColor& color);
  virtual const QxGiMaterialColor& firstColor() const;
  virtual void setSecondColor(const QxGiMaterialColor& color);
  virtual const QxGiMaterialColor& secondColor() const;

protected:
  explicit QxGiTwoColorTexture(int parameterCount) : parameterCount_(parameterCount) {}
  double parameter(int index) const { return parameters_[index]; }
  void setParameter(int index, double value) { parameters_[index] = value; }

private:
  QxGiMaterialColor firstColor_;
  QxGiMaterialColor secondColor_;
  double parameters_[3] = {0.0, 0.0, 0.0};
  int parameterCount_;
};

class QxGiMarbleTexture : public QxGiTwoColorTexture {
  QX_DECLARE_RX_MEMBERS(QxGiMarbleTexture);

public:
  QxGiMarbleTexture();
  ~QxGiMarbleTexture() override;

  Type proceduralType() const override { return kMarble; }
  virtual void setFirstParameter(double value) { setParameter(0, value); }
  virtual double firstParameter() const { return parameter(0); }
  virtual void setSecondParameter(double value) { setParameter(1, value); }
  virtual double secondParameter() const { return parameter(1); }

  static QxRxObjectPtr pseudoConstructor();
};

class QxGiWoodTexture : public QxGiTwoColorTexture {
  QX_DECLARE_RX_MEMBERS(QxGiWoodTexture);

public:
  QxGiWoodTexture();
  ~QxGiWoodTexture() override;

  Type proceduralType() const override { return kWood; }
  virtual void setFirstParameter(double value) { setParameter(0, value); }
  virtual double firstParameter() const { return parameter(0); }
  virtual void setSecondParameter(double value) { setParameter(1, value); }
  virtual double secondParameter() const { return parameter(1); }
  virtual void setThirdParameter(double value) { setParameter(2, value); }
  virtual double thirdParameter() const { return parameter(2); }

  static QxRxObjectPtr pseudoConstructor();
};
