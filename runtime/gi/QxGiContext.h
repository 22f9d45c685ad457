// The drawing context a draw is bound to: what drawables and vectorizers
// ask about the database, fonts and display settings. The interface's
// defaults are the neutral answers; DummyContext gives nothing else and
// stands in where a vectorizer has no context. Also the draw interfaces
// handed to drawables, which reach their context through `context`.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxGiDefaultGeometry.h"

#include <cstdint>

class QxDbBaseDatabase;
class QxDbStub; // an object id
class QxGiConveyorGeometry;
class QxGiDrawable;
class QxGiSubEntityTraits;
class QxGiTextStyle;
class QxPsPlotStyleValues;
class QxString;

// One selection-highlight style: an edge part and a face part.
struct QxGiHighlightStyle {
  struct Edge {
    std::uint32_t flags = 0;
    QxCmEntityColor color;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
  };
  struct Face {
    std::uint32_t flags = 0;
    QxCmEntityColor color;
    std::uint32_t value = 0;
  };
  Edge edge;
  Face face;
};

class QxGiContext : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiContext);

public:
  // Flag of a highlight part that a context with a highlight colour of its
  // own paints in that colour.
  static constexpr std::uint32_t kHighlightColorFlag = 4;
  // Flag of entry 3's parts that filling the styles leaves as it was.
  static constexpr std::uint32_t kKeptHighlightFlag = 8;
  // The bit of contextFlags that answers QxGiCommonDraw::contextFlagQuery.
  static constexpr std::int32_t kCommonDrawFlag = 2;

  // The database the context draws.
  virtual QxDbBaseDatabase* database() const = 0;
  // The drawable behind an object id, or null.
  virtual QxSmartPtr<QxGiDrawable> openDrawable(QxDbStub* drawableId) = 0;
  // The lineweight that replaces "default". Default: 0.
  virtual std::int32_t defaultLineWeight() const;
  // Default: 1.0.
  virtual double linetypeScale() const;
  // Fills `style` with the default text style. Default: nothing.
  virtual void defaultTextStyle(QxGiTextStyle& style) const;

  // Text services. Default: nothing drawn, nothing measured.
  virtual void drawShape(QxGiConveyorGeometry* geometry, const QxGePoint3d& position, const QxGeVector3d& direction,
                         const QxGeVector3d& upVector, std::int32_t shapeNumber, const QxGiTextStyle* style,
                         const QxGeVector3d* extrusion);
  virtual void drawShapeProc(QxGiGeometry* geometry, const QxGePoint3d& position, const QxGeVector3d& direction,
                             const QxGeVector3d& upVector, std::int32_t shapeNumber, const QxGiTextStyle* style,
                             const QxGeVector3d* extrusion);
  virtual void drawText(QxGiConveyorGeometry* geometry, const QxGePoint3d& position, const QxGeVector3d& direction,
                        const QxGeVector3d& upVector, const char16_t* characters, std::int32_t length, bool raw,
                        const QxGiTextStyle* style, const QxGeVector3d* extrusion);
  virtual void drawTextProc(QxGiGeometry* geometry, const QxGePoint3d& position, const QxGeVector3d& direction,
                            const QxGeVector3d& upVector, const char16_t* characters, std::int32_t length, bool raw,
                            const QxGiTextStyle* style, const QxGeVector3d* extrusion);
  virtual void textExtentsBox(const QxGiTextStyle& style, const char16_t* characters, std::int32_t length,
                              std::uint32_t flags, QxGePoint3d& minimum, QxGePoint3d& maximum,
                              QxGePoint3d* endPosition) const;
  virtual void textExtents(const QxGiTextStyle& style, const char16_t* characters, std::int32_t length,
                           std::uint32_t flags, QxGePoint3d& minimum, QxGePoint3d& maximum, QxGePoint3d* endPosition,
                           QxGePoint3d* rawBox = nullptr) const;
  virtual void shapeExtents(const QxGiTextStyle& style, std::int32_t shapeNumber, QxGePoint3d& minimum,
                            QxGePoint3d& maximum) const;

  // Circle zoom percentage of a viewport. Default: 100.
  virtual std::uint32_t circleZoomPercent(QxDbStub* viewportId) const;
  // Default: false.
  virtual bool isPlotGeneration() const;
  // 0x00BBGGRR. Default: 0.
  virtual std::uint32_t backgroundColor() const;
  // Default: true.
  virtual bool fillTrueTypeText() const;
  // Default: 4.
  virtual std::uint32_t commonDrawValue() const;
  // Default: true.
  virtual bool fillMode() const;
  // Default: false.
  virtual bool quickTextMode() const;
  // Default: 50.
  virtual std::uint32_t textQuality() const;
  // Default: false.
  virtual bool flag0800() const;
  // Default: 1.
  virtual std::int32_t imageQuality() const;
  // Default: 0.
  virtual std::int32_t rasterImageFlags() const;
  // Percentage for a fading kind. Default: 70 for kind 2, else 50.
  virtual std::int32_t fadingIntensity(std::int32_t kind) const;
  // Glyph size for a glyph kind. Default: 50 for kind 1 (cameras), else 0.
  virtual std::int32_t glyphSize(std::int32_t kind) const;
  // Default: 2 when `selected`, else 1.
  virtual std::int32_t selectionStyleIndex(bool selected) const;
  // Fills the four highlight styles of a style index; true when filled.
  // Default: entries 0 and 2 with flags 3, entries 1 and 3 with flags 0
  // (entry 3 keeps its kKeptHighlightFlag bits), black colours by colour,
  // values 255 and 0; true.
  virtual bool highlightStyles(std::int32_t styleIndex, QxGiHighlightStyle styles[4]) const;
  // The entry space index of a space code. Default: the code itself.
  virtual std::int32_t entrySpaceIndex(std::int32_t spaceCode) const;
  // Default: false.
  virtual bool hasSynergyXData(QxDbStub* objectId) const;
  // Default: false.
  virtual bool isNonModelDocDrawable(std::uint32_t mask, const QxGiDrawable* drawable,
                                     std::uint32_t drawableFlags) const;
  // Default: false.
  virtual bool flag0010() const;
  // Whether regeneration should stop. Default: false.
  virtual bool regenAbort() const;
  // Default: 0 (no plot styles).
  virtual std::int32_t plotStyleType() const;
  // Fill `values` with a plot style. Default: nothing.
  virtual void plotStyleByName(QxDbStub* plotStyleNameId, QxPsPlotStyleValues& values) const;
  virtual void plotStyleByPen(std::int32_t penNumber, QxPsPlotStyleValues& values) const;
  // The object id of a handle. Default: null.
  virtual QxDbStub* objectIdFromHandle(std::uint64_t handle) const;
  // Default: null.
  virtual QxRxObject* sectionGeometryManager() const;
  // The database an id belongs to. Default: null.
  virtual QxDbBaseDatabase* idDatabase(QxDbStub* objectId) const;
  // Default: null.
  virtual QxRxObject* contextualColors() const;
  // The material of a name in a material source. Default: null.
  virtual QxDbStub* materialIdFromName(const QxRxObject* materialSource, const QxString& name) const;
  // The material a handle names. Default: objectIdFromHandle of the
  // handle `handle` points at; null for a null pointer.
  virtual QxDbStub* materialIdFromHandle(const std::uint64_t* handle) const;
  // Display option bits. Default: 0.
  virtual std::int32_t contextFlags() const;
  // Default: null.
  virtual QxRxObjectPtr createSectionGeometryManager() const;
  // Default: false.
  virtual bool lineSmoothing() const;
  // By-layer override for drawables that ask for it. Default: false.
  virtual bool layerOverrideEnabled() const;
  // Default: false.
  virtual bool viewportFlag(QxDbStub* viewportId) const;

protected:
  QxGiContext() = default;
};

class QxGiViewport : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiViewport);

protected:
  QxGiViewport() = default;
};

// What every draw handed to a drawable offers.
class QxGiCommonDraw : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiCommonDraw);

public:
  // The drawing context the draw is bound to, or null.
  virtual QxGiContext* context() const = 0;
  // Default: false without a context, else whether the context's
  // contextFlags has kCommonDrawFlag.
  virtual bool contextFlagQuery() const;
  // The traits to set before primitives. Default: a shared traits object
  // that keeps nothing.
  virtual QxGiSubEntityTraits& subEntityTraits() const;
  // Whether drawing should stop now. Default: false.
  virtual bool regenAbort() const;

protected:
  QxGiCommonDraw() = default;
};

class QxGiWorldDraw : public QxGiCommonDraw {
  QX_DECLARE_RX_MEMBERS(QxGiWorldDraw);

public:
  virtual QxGiWorldGeometry& geometry() const = 0;

protected:
  QxGiWorldDraw() = default;
};

class QxGiViewportDraw : public QxGiCommonDraw {
  QX_DECLARE_RX_MEMBERS(QxGiViewportDraw);

public:
  virtual QxGiViewportGeometry& geometry() const = 0;
  virtual QxGiViewport& viewport() const = 0;

protected:
  QxGiViewportDraw() = default;
};
