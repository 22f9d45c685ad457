#include "runtime/gi/QxGiMaterial.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiTraits.h"
#include "runtime/gi/QxGiVariant.h"

QX_DEFINE_RX_CORE_MEMBERS(QxGiMaterialTexture, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiImageTexture, QxGiMaterialTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiImageFileTexture, QxGiImageTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiRasterImageTexture, QxGiImageTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiRasterImageFileTexture, QxGiImageFileTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiProceduralTexture, QxGiMaterialTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiGenericTexture, QxGiProceduralTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiMarbleTexture, QxGiProceduralTexture)
QX_DEFINE_RX_CORE_MEMBERS(QxGiWoodTexture, QxGiProceduralTexture)

namespace {

// `other` as this texture's own class, or null when it is of another class.
template <class T>
const T* sameClass(const T* self, const QxGiMaterialTexture* other)
{
  if (!other || other->classDescriptor() != self->classDescriptor())
    return nullptr;
  return static_cast<const T*>(other);
}

} // namespace

// ---------------------------------------------------------------------------
// Image file texture

QxGiImageFileTexture::QxGiImageFileTexture() = default;
QxGiImageFileTexture::~QxGiImageFileTexture() = default;

QxRxObjectPtr QxGiImageFileTexture::pseudoConstructor() { return QxRxObjectImpl<QxGiImageFileTexture>::createObject(); }

void QxGiImageFileTexture::copyContentsFrom(const QxRxObject* other)
{
  setSourceFileName(qxGiCastOrNotApplicable<QxGiImageFileTexture>(other)->sourceFileName());
}

bool QxGiImageFileTexture::isEqualTexture(const QxGiMaterialTexture* other) const
{
  const QxGiImageFileTexture* o = sameClass(this, other);
  return o && sourceFileName().compare(o->sourceFileName()) == 0;
}

void QxGiImageFileTexture::setSourceFileName(const QxString& fileName) { fileName_ = fileName; }
QxString QxGiImageFileTexture::sourceFileName() const { return fileName_; }

// ---------------------------------------------------------------------------
// Raster image texture

QxGiRasterImageTexture::QxGiRasterImageTexture() = default;
QxGiRasterImageTexture::~QxGiRasterImageTexture() = default;

QxRxObjectPtr QxGiRasterImageTexture::pseudoConstructor()
{
  return QxRxObjectImpl<QxGiRasterImageTexture>::createObject();
}

void QxGiRasterImageTexture::copyContentsFrom(const QxRxObject* other)
{
  setRasterImage(qxGiCastOrNotApplicable<QxGiRasterImageTexture>(other)->rasterImage());
}

bool QxGiRasterImageTexture::isEqualTexture(const QxGiMaterialTexture* other) const
{
  const QxGiRasterImageTexture* o = sameClass(this, other);
  return o && rasterImage() == o->rasterImage();
}

void QxGiRasterImageTexture::setRasterImage(const QxGiRasterImage* image) { image_ = image; }
const QxGiRasterImage* QxGiRasterImageTexture::rasterImage() const { return image_.get(); }

// ---------------------------------------------------------------------------
// Raster image file texture

QxGiRasterImageFileTexture::QxGiRasterImageFileTexture() = default;
QxGiRasterImageFileTexture::~QxGiRasterImageFileTexture() = default;

QxRxObjectPtr QxGiRasterImageFileTexture::pseudoConstructor()
{
  return QxRxObjectImpl<QxGiRasterImageFileTexture>::createObject();
}

void QxGiRasterImageFileTexture::copyContentsFrom(const QxRxObject* other)
{
  const QxGiRasterImageFileTexture* source = qxGiCastOrNotApplicable<QxGiRasterImageFileTexture>(other);
  setRasterImage(source->rasterImage());
  setSourceFileName(source->sourceFileName());
}

bool QxGiRasterImageFileTexture::isEqualTexture(const QxGiMaterialTexture* other) const
{
  const QxGiRasterImageFileTexture* o = sameClass(this, other);
  return o && rasterImage() == o->rasterImage() && sourceFileName().compare(o->sourceFileName()) == 0;
}

void QxGiRasterImageFileTexture::setRasterImage(const QxGiRasterImage* image)
{
  if (!image) {
    inner_ = nullptr;
    return;
  }
  if (!inner_)
    inner_ = QxRxObjectImpl<QxGiRasterImageTexture>::createObject();
  inner_->setRasterImage(image);
}

const QxGiRasterImage* QxGiRasterImageFileTexture::rasterImage() const
{
  return inner_ ? inner_->rasterImage() : nullptr;
}

void QxGiRasterImageFileTexture::setRasterImageTexture(const QxGiRasterImageTexture* texture) { inner_ = texture; }
const QxGiRasterImageTexture* QxGiRasterImageFileTexture::rasterImageTexture() const { return inner_.get(); }

// ---------------------------------------------------------------------------
// Generic texture

QxGiGenericTexture::QxGiGenericTexture() = default;
QxGiGenericTexture::~QxGiGenericTexture() = default;

QxRxObjectPtr QxGiGenericTexture::pseudoConstructor() { return QxRxObjectImpl<QxGiGenericTexture>::createObject(); }

void QxGiGenericTexture::copyContentsFrom(const QxRxObject* other)
{
  QxSmartPtr<QxGiVariant> source = qxGiCastOrNotApplicable<QxGiGenericTexture>(other)->definitionPointer();
  if (source)
    setDefinition(*source);
  else
    definition_ = nullptr;
}

bool QxGiGenericTexture::isEqualTexture(const QxGiMaterialTexture* other) const
{
  const QxGiGenericTexture* o = sameClass(this, other);
  if (!o)
    return false;
  if (!definition_ || !o->definition_)
    return !definition_ && !o->definition_;
  return definition_->isEqual(*o->definition_);
}

void QxGiGenericTexture::setDefinition(const QxGiVariant& definition)
{
  if (!definition_)
    definition_ = QxGiVariant::makeVariant(definition);
  else
    definition_->assign(definition);
}

void QxGiGenericTexture::definition(QxSmartPtr<QxGiVariant>& definition) const
{
  definition = definition_ ? QxGiVariant::makeVariant(*definition_) : QxGiVariant::makeVariant();
}

QxSmartPtr<QxGiVariant> QxGiGenericTexture::definitionPointer() const { return definition_; }

// ---------------------------------------------------------------------------
// Marble and wood textures

void QxGiTwoColorTexture::copyContentsFrom(const QxRxObject* other)
{
  if (!other)
    qxGiThrowNotApplicable();
  QxRxObjectPtr answer(other->queryProtocol(classDescriptor()), kQxAttach);
  if (!answer)
    qxGiThrowNotApplicable();
  const auto* source = static_cast<const QxGiTwoColorTexture*>(answer.get());
  setFirstColor(source->firstColor());
  setSecondColor(source->secondColor());
  for (int i = 0; i < parameterCount_; ++i)
    setParameter(i, source->parameter(i));
}

bool QxGiTwoColorTexture::isEqualTexture(const QxGiMaterialTexture* other) const
{
  const QxGiTwoColorTexture* o = sameClass(this, other);
  if (!o || firstColor() != o->firstColor() || secondColor() != o->secondColor())
    return false;
  for (int i = 0; i < parameterCount_; ++i)
    if (parameter(i) != o->parameter(i))
      return false;
  return true;
}

void QxGiTwoColorTexture::setFirstColor(const QxGiMaterialColor& color) { firstColor_ = color; }
const QxGiMaterialColor& QxGiTwoColorTexture::firstColor() const { return firstColor_; }
void QxGiTwoColorTexture::setSecondColor(const QxGiMaterialColor& color) { secondColor_ = color; }
const QxGiMaterialColor& QxGiTwoColorTexture::secondColor() const { return secondColor_; }

QxGiMarbleTexture::QxGiMarbleTexture() : QxGiTwoColorTexture(2) {}
QxGiMarbleTexture::~QxGiMarbleTexture() = default;
QxRxObjectPtr QxGiMarbleTexture::pseudoConstructor() { return QxRxObjectImpl<QxGiMarbleTexture>::createObject(); }

QxGiWoodTexture::QxGiWoodTexture() : QxGiTwoColorTexture(3) {}
QxGiWoodTexture::~QxGiWoodTexture() = default;
QxRxObjectPtr QxGiWoodTexture::pseudoConstructor() { return QxRxObjectImpl<QxGiWoodTexture>::createObject(); }
