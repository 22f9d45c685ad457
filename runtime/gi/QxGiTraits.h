// The registered interface classes of the graphics interface: the trait
// interfaces through which a drawable describes itself (sub-entity, layer,
// lights, backgrounds, render settings, ...). Their operations belong to
// the graphics system that implements them; here each is a run-time class
// that objects can be asked for. The drawing interfaces the vectorizer
// hands to drawables are in QxGiContext.h and QxGiDefaultGeometry.h.
#pragma once

#include "runtime/core/QxRxObject.h"

// Interface classes, each after its parent.
#define QX_GI_INTERFACE_CLASSES(X)                                                                 \
  X(QxGiDrawableTraits, QxRxObject)                                                                \
  X(QxGiSubEntityTraits, QxGiDrawableTraits)                                                       \
  X(QxGiLayerTraits, QxGiDrawableTraits)                                                           \
  X(QxGiLinetypeTraits, QxGiDrawableTraits)                                                        \
  X(QxGiTextStyleTraits, QxGiDrawableTraits)                                                       \
  X(QxGiViewportTraits, QxGiDrawableTraits)                                                        \
  X(QxGiMaterialTraits, QxGiDrawableTraits)                                                        \
  X(QxGiVisualStyleTraits, QxGiDrawableTraits)                                                     \
  X(QxGiLightTraits, QxGiDrawableTraits)                                                           \
  X(QxGiLightTraitsVpDep, QxGiDrawableTraits)                                                      \
  X(QxGiStandardLightTraits, QxGiLightTraits)                                                      \
  X(QxGiDistantLightTraits, QxGiStandardLightTraits)                                               \
  X(QxGiPointLightTraits, QxGiStandardLightTraits)                                                 \
  X(QxGiSpotLightTraits, QxGiStandardLightTraits)                                                  \
  X(QxGiWebLightTraits, QxGiPointLightTraits)                                                      \
  X(QxGiSolidBackgroundTraits, QxGiDrawableTraits)                                                 \
  X(QxGiGradientBackgroundTraits, QxGiDrawableTraits)                                              \
  X(QxGiImageBackgroundTraits, QxGiDrawableTraits)                                                 \
  X(QxGiGroundPlaneBackgroundTraits, QxGiDrawableTraits)                                           \
  X(QxGiSkyBackgroundTraits, QxGiDrawableTraits)                                                   \
  X(QxGiIBLBackgroundTraits, QxGiDrawableTraits)                                                   \
  X(QxGiRenderSettingsTraits, QxGiDrawableTraits)                                                  \
  X(QxGiRenderEnvironmentTraits, QxGiDrawableTraits)                                               \
  X(QxGiMentalRayRenderSettingsTraits, QxGiRenderSettingsTraits)                                   \
  X(QxGiRapidRTRenderSettingsTraits, QxGiRenderSettingsTraits)                                     \
  X(QxGiSelfGdiDrawable, QxRxObject)                                                               \
  X(QxGiSelfGiDrawablePE, QxRxObject)

#define QX_GI_DECLARE_INTERFACE(ClassName, BaseName)                                               \
  class ClassName : public BaseName {                                                              \
    QX_DECLARE_RX_MEMBERS(ClassName);                                                              \
                                                                                                   \
  protected:                                                                                       \
    ClassName() = default;                                                                         \
  };

QX_GI_INTERFACE_CLASSES(QX_GI_DECLARE_INTERFACE)
#undef QX_GI_DECLARE_INTERFACE

[[noreturn]] void qxGiThrowNotApplicable();

// `other` as a T, asked through its interface query; code 4 ("Not
// applicable") for a null object or one that is no T. The answer is the
// object itself or an extension its class holds, so it outlives the call.
template <class T>
const T* qxGiCastOrNotApplicable(const QxRxObject* other)
{
  if (!other)
    qxGiThrowNotApplicable();
  QxRxObjectPtr answer(other->queryProtocol(T::desc()), kQxAttach);
  if (!answer)
    qxGiThrowNotApplicable();
  return static_cast<const T*>(answer.get());
}
