#include "runtime/gi/QxGiContext.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiContextDummy.h"
#include "runtime/gi/QxGiTraits.h"

QX_DEFINE_RX_CORE_MEMBERS(QxGiContext, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiViewport, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiCommonDraw, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiWorldDraw, QxGiCommonDraw)
QX_DEFINE_RX_CORE_MEMBERS(QxGiViewportDraw, QxGiCommonDraw)

std::int32_t QxGiContext::defaultLineWeight() const { return 0; }
double QxGiContext::linetypeScale() const { return 1.0; }
void QxGiContext::defaultTextStyle(QxGiTextStyle&) const {}

void QxGiContext::drawShape(QxGiConveyorGeometry*, const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&,
                            std::int32_t, const QxGiTextStyle*, const QxGeVector3d*)
{
}

void QxGiContext::drawShapeProc(QxGiGeometry*, const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&,
                                std::int32_t, const QxGiTextStyle*, const QxGeVector3d*)
{
}

void QxGiContext::drawText(QxGiConveyorGeometry*, const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&,
                           const char16_t*, std::int32_t, bool, const QxGiTextStyle*, const QxGeVector3d*)
{
}

void QxGiContext::drawTextProc(QxGiGeometry*, const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&,
                               const char16_t*, std::int32_t, bool, const QxGiTextStyle*, const QxGeVector3d*)
{
}

void QxGiContext::textExtentsBox(const QxGiTextStyle&, const char16_t*, std::int32_t, std::uint32_t, QxGePoint3d&,
                                 QxGePoint3d&, QxGePoint3d*) const
{
}

void QxGiContext::textExtents(const QxGiTextStyle&, const char16_t*, std::int32_t, std::uint32_t, QxGePoint3d&,
                              QxGePoint3d&, QxGePoint3d*, QxGePoint3d*) const
{
}

void QxGiContext::shapeExtents(const QxGiTextStyle&, std::int32_t, QxGePoint3d&, QxGePoint3d&) const {}

std::uint32_t QxGiContext::circleZoomPercent(QxDbStub*) const { return 100; }
bool QxGiContext::isPlotGeneration() const { return false; }
std::uint32_t QxGiContext::backgroundColor() const { return 0; }
bool QxGiContext::fillTrueTypeText() const { return true; }
std::uint32_t QxGiContext::commonDrawValue() const { return 4; }
bool QxGiContext::fillMode() const { return true; }
bool QxGiContext::quickTextMode() const { return false; }
std::uint32_t QxGiContext::textQuality() const { return 50; }
bool QxGiContext::flag0800() const { return false; }
std::int32_t QxGiContext::imageQuality() const { return 1; }
std::int32_t QxGiContext::rasterImageFlags() const { return 0; }
std::int32_t QxGiContext::fadingIntensity(std::int32_t kind) const { return kind == 2 ? 70 : 50; }
std::int32_t QxGiContext::glyphSize(std::int32_t kind) const { return kind == 1 ? 50 : 0; }
std::int32_t QxGiContext::selectionStyleIndex(bool selected) const { return selected ? 2 : 1; }

bool QxGiContext::highlightStyles(std::int32_t, QxGiHighlightStyle styles[4]) const
{
  const QxCmEntityColor black(0, 0, 0);
  QxGiHighlightStyle shown;
  shown.edge = {3, black, 255, 0};
  shown.face = {3, black, 255};
  QxGiHighlightStyle plain;
  plain.edge = {0, black, 255, 0};
  plain.face = {0, black, 255};

  const std::uint32_t keptEdge = styles[3].edge.flags & kKeptHighlightFlag;
  const std::uint32_t keptFace = styles[3].face.flags & kKeptHighlightFlag;
  styles[0] = shown;
  styles[1] = plain;
  styles[2] = shown;
  styles[3] = plain;
  styles[3].edge.flags = (plain.edge.flags & ~kKeptHighlightFlag) | keptEdge;
  styles[3].face.flags = (plain.face.flags & ~kKeptHighlightFlag) | keptFace;
  return true;
}

std::int32_t QxGiContext::entrySpaceIndex(std::int32_t spaceCode) const { return spaceCode; }
bool QxGiContext::hasSynergyXData(QxDbStub*) const { return false; }
bool QxGiContext::isNonModelDocDrawable(std::uint32_t, const QxGiDrawable*, std::uint32_t) const { return false; }
bool QxGiContext::flag0010() const { return false; }
bool QxGiContext::regenAbort() const { return false; }
std::int32_t QxGiContext::plotStyleType() const { return 0; }
void QxGiContext::plotStyleByName(QxDbStub*, QxPsPlotStyleValues&) const {}
void QxGiContext::plotStyleByPen(std::int32_t, QxPsPlotStyleValues&) const {}
QxDbStub* QxGiContext::objectIdFromHandle(std::uint64_t) const { return nullptr; }
QxRxObject* QxGiContext::sectionGeometryManager() const { return nullptr; }
QxDbBaseDatabase* QxGiContext::idDatabase(QxDbStub*) const { return nullptr; }
QxRxObject* QxGiContext::contextualColors() const { return nullptr; }
QxDbStub* QxGiContext::materialIdFromName(const QxRxObject*, const QxString&) const { return nullptr; }

QxDbStub* QxGiContext::materialIdFromHandle(const std::uint64_t* handle) const
{
  return handle ? objectIdFromHandle(*handle) : nullptr;
}

std::int32_t QxGiContext::contextFlags() const { return 0; }
QxRxObjectPtr QxGiContext::createSectionGeometryManager() const { return nullptr; }
bool QxGiContext::lineSmoothing() const { return false; }
bool QxGiContext::layerOverrideEnabled() const { return false; }
bool QxGiContext::viewportFlag(QxDbStub*) const { return false; }

bool QxGiCommonDraw::contextFlagQuery() const
{
  const QxGiContext* c = context();
  return c && (c->contextFlags() & QxGiContext::kCommonDrawFlag) != 0;
}

DummyContext& DummyContext::instance()
{
  static QxStaticRxObject<DummyContext> dummy;
  return dummy;
}

namespace {
class NullSubEntityTraits : public QxGiSubEntityTraits {};
} // namespace

QxGiSubEntityTraits& QxGiCommonDraw::subEntityTraits() const
{
  static QxStaticRxObject<NullSubEntityTraits> traits;
  return traits;
}

bool QxGiCommonDraw::regenAbort() const { return false; }
