// The registered interface classes of the graphics interface: the trait
// interfaces through which a drawable describes itself (sub-entity, layer,
// lights, backgrounds, render settings, ...). Their operations belong to
// the graphics system that implements them; here each is a run-time class
// that objects can be asked for. The drawing interfaces the vectorizer
// hands to drawables are in QxGiContext.h and QxGiDefaultGeometry.h.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <cstdint>

class QxDbStub; // an object id
class QxGiMapper;

// Interface classes, each after its parent.
#define QX_GI_INTERFACE_CLASSES(X)                                                                 \
  X(QxGiDrawableTraits, QxRxObject)                                                                \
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

// The traits a drawable sets for the primitives that follow it. The
// defaults store nothing and answer the default traits; a draw that keeps
// traits overrides both sides.
class QxGiSubEntityTraits : public QxGiDrawableTraits {
  QX_DECLARE_RX_MEMBERS(QxGiSubEntityTraits);

public:
  virtual void setColor(std::uint16_t colorIndex);
  virtual void setTrueColor(const QxCmEntityColor& color);
  virtual void setLayer(QxDbStub* layerId);
  virtual void setLineType(QxDbStub* linetypeId);
  virtual void setSelectionMarker(std::int64_t marker);
  virtual void setFillType(std::int32_t fillType);
  virtual void setLineWeight(std::int32_t lineWeight);
  virtual void setLineTypeScale(double scale);
  virtual void setThickness(double thickness);
  virtual void setPlotStyleName(std::int32_t type, QxDbStub* plotStyleId);
  virtual void setMaterial(QxDbStub* materialId);
  // Copied; null for none.
  virtual void setMapper(const QxGiMapper* mapper);
  // A packed transparency: the top byte is the method, the low byte the alpha.
  virtual void setTransparency(std::uint32_t transparency);

  virtual std::uint16_t color() const;
  virtual QxCmEntityColor trueColor() const;
  virtual QxDbStub* layer() const;
  virtual QxDbStub* lineType() const;
  virtual std::int32_t fillType() const;
  virtual std::int32_t lineWeight() const;
  virtual double lineTypeScale() const;
  virtual double thickness() const;
  virtual std::int32_t plotStyleNameType() const;
  virtual QxDbStub* plotStyleNameId() const;
  virtual QxDbStub* material() const;
  virtual const QxGiMapper* mapper() const;
  virtual std::uint32_t transparency() const;

protected:
  QxGiSubEntityTraits() = default;
};

// The traits a traits implementation keeps, with their defaults.
struct QxGiSubEntityTraitsData {
  std::uint16_t flags = 0;
  std::uint16_t flags2 = 0;
  QxCmEntityColor color{QxCmEntityColor::kForeground}; // index 7
  QxDbStub* layer = nullptr;
  QxDbStub* linetype = nullptr;
  std::int32_t fillType = 2; // never filled
  std::int32_t lineWeight = 0;
  double linetypeScale = 1.0;
  double thickness = 0.0;
  std::int32_t plotStyleNameType = 2;
  QxDbStub* plotStyleNameId = nullptr;
  QxDbStub* material = nullptr;
  const QxGiMapper* mapper = nullptr; // owned by the implementation
  QxDbStub* visualStyle = nullptr;
  std::uint32_t transparency = 0x020000FF;
};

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
