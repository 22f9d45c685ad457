#include "runtime/gi/QxGiTraits.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiFill.h"
#include "runtime/gi/QxGiMaterial.h"
#include "runtime/gi/QxGiToneOperator.h"
#include "runtime/gi/QxGiVariant.h"

#define QX_GI_DEFINE_INTERFACE(ClassName, BaseName) QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName)
QX_GI_INTERFACE_CLASSES(QX_GI_DEFINE_INTERFACE)
#undef QX_GI_DEFINE_INTERFACE

void qxGiThrowNotApplicable() { throw QxError(eNotApplicable); }

QxPseudoConstructor qxGiValueClassConstructor(QxCoreClassId id)
{
  switch (id) {
  case kQxCoreClass_QxGiVariant: return &QxGiVariant::pseudoConstructor;
  case kQxCoreClass_QxGiToneOperatorParameters: return &QxGiToneOperatorParameters::pseudoConstructor;
  case kQxCoreClass_QxGiPhotographicExposureParameters: return &QxGiPhotographicExposureParameters::pseudoConstructor;
  case kQxCoreClass_QxGiImageFileTexture: return &QxGiImageFileTexture::pseudoConstructor;
  case kQxCoreClass_QxGiRasterImageTexture: return &QxGiRasterImageTexture::pseudoConstructor;
  case kQxCoreClass_QxGiRasterImageFileTexture: return &QxGiRasterImageFileTexture::pseudoConstructor;
  case kQxCoreClass_QxGiGenericTexture: return &QxGiGenericTexture::pseudoConstructor;
  case kQxCoreClass_QxGiMarbleTexture: return &QxGiMarbleTexture::pseudoConstructor;
  case kQxCoreClass_QxGiWoodTexture: return &QxGiWoodTexture::pseudoConstructor;
  case kQxCoreClass_QxGiFill: return &QxGiFill::pseudoConstructor;
  case kQxCoreClass_QxGiHatchPattern: return &QxGiHatchPattern::pseudoConstructor;
  case kQxCoreClass_QxGiFillHatch: return &QxGiFillHatch::pseudoConstructor;
  default: return nullptr;
  }
}
