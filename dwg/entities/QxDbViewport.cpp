// The viewport entity: registration, the frame, the view, snap and grid,
// status bits, on and off, scales, frozen layers, the clip entity, the UCS
// kept with the viewport and the audit.
#include "dwg/entities/QxDbViewport.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/entities/QxDbAbstractViewTableRecord.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewportImpl.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "geometry/QxGeExtents.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiDefaultGeometry.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

namespace {

constexpr unsigned kViewportClass = 34;
constexpr double kSizeLimit = 1e-50;
constexpr double kSnapLimit = 1e-13;
constexpr double kPositiveLimit = 1e-10;
constexpr std::uint8_t kMaxRenderMode = 6;

QxRxObjectPtr newViewport() { return QxRxObjectPtr(new QxDbViewport, kQxAttach); }

const QxDbViewportImpl* readable(const QxDbViewport* viewport)
{
  viewport->requireOpenForRead();
  return viewport->viewportImpl();
}

QxDbViewportImpl* writable(const QxDbViewport* viewport)
{
  viewport->requireOpenForWrite();
  return viewport->viewportImpl();
}

void setStatus(const QxDbViewport* viewport, std::uint32_t bits, bool on)
{
  writable(viewport)->setStatus(bits, on);
}

bool sizeRefused(double value) { return !(value >= kSizeLimit); }

// Normalised, perpendicular axes, or eInvalidAxis.
void checkedAxes(const QxGeVector3d& xAxis, const QxGeVector3d& yAxis, QxGeVector3d& x, QxGeVector3d& y)
{
  if (xAxis.isZeroLength() || yAxis.isZeroLength())
    throw QxError(eInvalidAxis);
  x = xAxis.normal();
  y = yAxis.normal();
  if (!x.isPerpendicularTo(y))
    throw QxError(eInvalidAxis);
}

// The standard scales: paper units per model unit by code.
struct StandardScale {
  int code;
  double ratio;
};

const StandardScale kStandardScales[] = {
    {2, 1.0},          {3, 1.0 / 2},     {4, 1.0 / 4},     {5, 1.0 / 5},     {6, 1.0 / 8},      {7, 1.0 / 10},
    {8, 1.0 / 16},     {9, 1.0 / 20},    {10, 1.0 / 30},   {11, 1.0 / 40},   {12, 1.0 / 50},    {13, 1.0 / 100},
    {14, 2.0},         {15, 4.0},        {16, 8.0},        {17, 10.0},       {18, 100.0},       {19, 1.0 / 1536},
    {20, 1.0 / 768},   {21, 1.0 / 384},  {22, 1.0 / 192},  {23, 1.0 / 128},  {24, 1.0 / 96},    {25, 1.0 / 64},
    {26, 1.0 / 48},    {27, 1.0 / 32},   {28, 1.0 / 24},   {29, 1.0 / 16},   {30, 1.0 / 12},    {31, 1.0 / 8},
    {32, 1.0 / 4},     {33, 1.0 / 2},    {34, 1.0},
};

// The viewport's layout, opened for read; null when there is none.
QxDbLayoutPtr layoutOf(const QxDbViewport* viewport)
{
  const QxDbObjectId layoutId = viewport->layoutId();
  QxDbObjectPtr object = layoutId.isNull() ? QxDbObjectPtr() : layoutId.openObject(QxDb::kForRead);
  return QxDbLayoutPtr(dynamic_cast<QxDbLayout*>(object.get()));
}

} // namespace

// ---- implementation record ---------------------------------------------------------

QxDbViewportImpl::QxDbViewportImpl() { viewHeight = -1.0; }

QxDbViewportImpl::~QxDbViewportImpl() = default;

// ---- class ------------------------------------------------------------------------------

QxRxClass* QxDbViewport::desc() { return qxDbBuiltInClass(kViewportClass); }

QxRxClass* QxDbViewport::classDescriptor() const { return desc(); }

QxRxObject* QxDbViewport::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbViewport::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kViewportClass, QxDbEntity::desc(), newViewport,
                                QxString(u"AcDbViewport"), QxString(u"VIEWPORT"), 19, 0, 0, 387);
}

void QxDbViewport::rxUninit() { qxDbUnregisterBuiltInClassOnce(kViewportClass); }

QxDbViewportPtr QxDbViewport::createObject()
{
  return qxDbCreateBuiltIn<QxDbViewport>(kViewportClass, "QxDbViewport");
}

QxDbViewport::QxDbViewport() : QxDbEntity(new QxDbViewportImpl) {}

QxDbViewport::~QxDbViewport() = default;

QxDbViewportImpl* QxDbViewport::viewportImpl() const { return static_cast<QxDbViewportImpl*>(entityImpl()); }

// ---- frame and view ----------------------------------------------------------------------

QxGePoint3d QxDbViewport::centerPoint() const { return readable(this)->frameCenter; }
void QxDbViewport::setCenterPoint(const QxGePoint3d& point) { writable(this)->frameCenter = point; }

double QxDbViewport::width() const { return readable(this)->frameWidth; }
void QxDbViewport::setWidth(double width)
{
  if (sizeRefused(width))
    throw QxError(eInvalidInput);
  writable(this)->frameWidth = width;
}

double QxDbViewport::height() const { return readable(this)->frameHeight; }
void QxDbViewport::setHeight(double height)
{
  if (sizeRefused(height))
    throw QxError(eInvalidInput);
  writable(this)->frameHeight = height;
}

QxGePoint2d QxDbViewport::viewCenter() const { return readable(this)->viewCenter; }
void QxDbViewport::setViewCenter(const QxGePoint2d& point) { writable(this)->viewCenter = point; }

double QxDbViewport::viewHeight() const { return readable(this)->viewHeight; }
void QxDbViewport::setViewHeight(double height)
{
  if (sizeRefused(height))
    throw QxError(eInvalidInput);
  writable(this)->viewHeight = height;
}

QxGePoint3d QxDbViewport::viewTarget() const { return readable(this)->target; }
void QxDbViewport::setViewTarget(const QxGePoint3d& target) { writable(this)->target = target; }
QxGeVector3d QxDbViewport::viewDirection() const { return readable(this)->viewDirection; }
void QxDbViewport::setViewDirection(const QxGeVector3d& direction) { writable(this)->viewDirection = direction; }
double QxDbViewport::lensLength() const { return readable(this)->lensLength; }
void QxDbViewport::setLensLength(double length) { writable(this)->lensLength = length; }
double QxDbViewport::frontClipDistance() const { return readable(this)->frontClip; }
void QxDbViewport::setFrontClipDistance(double distance) { writable(this)->frontClip = distance; }
double QxDbViewport::backClipDistance() const { return readable(this)->backClip; }
void QxDbViewport::setBackClipDistance(double distance) { writable(this)->backClip = distance; }
double QxDbViewport::twistAngle() const { return readable(this)->twistAngle; }
void QxDbViewport::setTwistAngle(double angle) { writable(this)->twistAngle = angle; }
std::uint8_t QxDbViewport::renderMode() const { return readable(this)->renderMode; }
void QxDbViewport::setRenderMode(std::uint8_t mode) { writable(this)->renderMode = mode > kMaxRenderMode ? 0 : mode; }

// ---- snap, grid, shading ------------------------------------------------------------------

QxGePoint2d QxDbViewport::snapBase() const { return readable(this)->snapBase; }
void QxDbViewport::setSnapBase(const QxGePoint2d& base) { writable(this)->snapBase = base; }
QxGeVector2d QxDbViewport::snapIncrement() const { return readable(this)->snapIncrement; }
void QxDbViewport::setSnapIncrement(const QxGeVector2d& increment)
{
  if (!(increment.x >= kSnapLimit && increment.y >= kSnapLimit))
    return;
  writable(this)->snapIncrement = increment;
}
double QxDbViewport::snapAngle() const { return readable(this)->snapAngle; }
void QxDbViewport::setSnapAngle(double angle) { writable(this)->snapAngle = angle; }
std::uint16_t QxDbViewport::snapIsoPair() const { return readable(this)->snapIsoPair; }
void QxDbViewport::setSnapIsoPair(std::uint16_t pair) { writable(this)->snapIsoPair = pair; }
QxGeVector2d QxDbViewport::gridIncrement() const { return readable(this)->gridIncrement; }
void QxDbViewport::setGridIncrement(const QxGeVector2d& increment) { writable(this)->gridIncrement = increment; }
std::int16_t QxDbViewport::gridMajor() const { return readable(this)->setting16; }
void QxDbViewport::setGridMajor(std::int16_t count) { writable(this)->setting16 = count; }
std::uint16_t QxDbViewport::circleSides() const { return readable(this)->circleSides; }
void QxDbViewport::setCircleSides(std::uint16_t sides) { writable(this)->circleSides = sides; }

QxString QxDbViewport::plotStyleSheet() const { return readable(this)->plotStyleSheet; }
void QxDbViewport::setPlotStyleSheet(const QxString& name) { writable(this)->plotStyleSheet = name; }
QxDbObjectId QxDbViewport::visualStyleId() const { return readable(this)->QxDbViewParameters::visualStyleId; }
void QxDbViewport::setVisualStyleId(QxDbObjectId id) { writable(this)->QxDbViewParameters::visualStyleId = id; }
QxDbObjectId QxDbViewport::backgroundId() const { return readable(this)->backgroundId; }
void QxDbViewport::setBackgroundId(QxDbObjectId id) { writable(this)->backgroundId = id; }
bool QxDbViewport::isDefaultLightingOn() const { return readable(this)->useDefaultLights; }
void QxDbViewport::setDefaultLightingOn(bool on) { writable(this)->useDefaultLights = on; }
std::uint8_t QxDbViewport::defaultLightingType() const { return readable(this)->defaultLightingType; }
void QxDbViewport::setDefaultLightingType(std::uint8_t type) { writable(this)->defaultLightingType = type; }
double QxDbViewport::brightness() const { return readable(this)->brightness; }
void QxDbViewport::setBrightness(double brightness) { writable(this)->brightness = brightness; }
double QxDbViewport::contrast() const { return readable(this)->contrast; }
void QxDbViewport::setContrast(double contrast) { writable(this)->contrast = contrast; }
QxCmColor QxDbViewport::ambientLightColor() const { return readable(this)->ambientColor; }
void QxDbViewport::setAmbientLightColor(const QxCmColor& color) { writable(this)->ambientColor = color; }

void QxDbViewport::toneOperatorParameters(QxGiToneOperatorParameters& parameters) const
{
  requireOpenForRead();
  qxCopyStoredToneOperatorParameters(this, parameters);
}

void QxDbViewport::setToneOperatorParameters(const QxGiToneOperatorParameters& parameters)
{
  requireOpenForWrite();
  qxSetToneOperatorParameters(this, parameters);
}

QxDbObjectId QxDbViewport::sunId() const { return readable(this)->sunId; }

QxDbObjectId QxDbViewport::setSun(QxDbObject* sun)
{
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  QxDbViewportImpl* v = writable(this);
  v->sunId = db->addObject(sun, objectId());
  return v->sunId;
}

std::int16_t QxDbViewport::shadePlot() const { return readable(this)->shadePlotMode; }

void QxDbViewport::setShadePlot(std::int16_t mode)
{
  QxDbViewportImpl* v = writable(this);
  v->shadePlotMode = mode;
  v->setStatus(kHiddenInPlot, mode == 2);
}

void QxDbViewport::setShadePlot(std::int16_t mode, QxDbObjectId shadePlotId)
{
  setShadePlot(mode);
  viewportImpl()->shadePlotId = shadePlotId;
}

QxDbObjectId QxDbViewport::shadePlotId() const { return readable(this)->shadePlotId; }

bool QxDbViewport::isShadePlotWireframe() const
{
  const QxDbViewportImpl* v = readable(this);
  if (!v->shadePlotId.isValid())
    return v->renderMode < 2;
  QxDbObjectPtr shade = v->shadePlotId.openObjectOrThrow();
  return qxDbShadePlotIsWireframe(shade.get());
}

bool QxDbViewport::isShadePlotRaster() const { return !isShadePlotWireframe(); }

// ---- status bits --------------------------------------------------------------------------

bool QxDbViewport::isPerspectiveOn() const { return readable(this)->hasStatus(kPerspective); }
void QxDbViewport::setPerspectiveOn() { setStatus(this, kPerspective, true); }
void QxDbViewport::setPerspectiveOff() { setStatus(this, kPerspective, false); }
bool QxDbViewport::isFrontClipOn() const { return readable(this)->hasStatus(kFrontClip); }
void QxDbViewport::setFrontClipOn() { setStatus(this, kFrontClip, true); }
void QxDbViewport::setFrontClipOff() { setStatus(this, kFrontClip, false); }
bool QxDbViewport::isBackClipOn() const { return readable(this)->hasStatus(kBackClip); }
void QxDbViewport::setBackClipOn() { setStatus(this, kBackClip, true); }
void QxDbViewport::setBackClipOff() { setStatus(this, kBackClip, false); }
bool QxDbViewport::isUcsFollowModeOn() const { return readable(this)->hasStatus(kUcsFollow); }
void QxDbViewport::setUcsFollowModeOn() { setStatus(this, kUcsFollow, true); }
void QxDbViewport::setUcsFollowModeOff() { setStatus(this, kUcsFollow, false); }
bool QxDbViewport::isFrontClipAtEyeOn() const { return !readable(this)->hasStatus(kFrontClipNotAtEye); }
void QxDbViewport::setFrontClipAtEyeOn() { setStatus(this, kFrontClipNotAtEye, false); }
void QxDbViewport::setFrontClipAtEyeOff() { setStatus(this, kFrontClipNotAtEye, true); }
bool QxDbViewport::isUcsIconVisible() const { return readable(this)->hasStatus(kUcsIconVisible); }
void QxDbViewport::setUcsIconVisible() { setStatus(this, kUcsIconVisible, true); }
void QxDbViewport::setUcsIconInvisible() { setStatus(this, kUcsIconVisible, false); }
bool QxDbViewport::isUcsIconAtOrigin() const { return readable(this)->hasStatus(kUcsIconAtOrigin); }
void QxDbViewport::setUcsIconAtOrigin() { setStatus(this, kUcsIconAtOrigin, true); }
void QxDbViewport::setUcsIconAtCorner() { setStatus(this, kUcsIconAtOrigin, false); }
void QxDbViewport::setFastZoomOn() { setStatus(this, kFastZoom, true); }
void QxDbViewport::setFastZoomOff() { setStatus(this, kFastZoom, false); }
bool QxDbViewport::isSnapOn() const { return readable(this)->hasStatus(kSnapOn); }
void QxDbViewport::setSnapOn() { setStatus(this, kSnapOn, true); }
void QxDbViewport::setSnapOff() { setStatus(this, kSnapOn, false); }
bool QxDbViewport::isGridOn() const { return readable(this)->hasStatus(kGridOn); }
void QxDbViewport::setGridOn() { setStatus(this, kGridOn, true); }
void QxDbViewport::setGridOff() { setStatus(this, kGridOn, false); }
bool QxDbViewport::isSnapIsometric() const { return readable(this)->hasStatus(kIsoSnapStyle); }
void QxDbViewport::setSnapIsometric() { setStatus(this, kIsoSnapStyle, true); }
void QxDbViewport::setSnapStandard() { setStatus(this, kIsoSnapStyle, false); }
bool QxDbViewport::hiddenLinesRemoved() const { return readable(this)->hasStatus(kHiddenInPlot); }
void QxDbViewport::removeHiddenLines() { setStatus(this, kHiddenInPlot, true); }
void QxDbViewport::showHiddenLines() { setStatus(this, kHiddenInPlot, false); }
bool QxDbViewport::isNonRectClipOn() const { return readable(this)->hasStatus(kNonRectClip); }
bool QxDbViewport::isGridBoundToLimits() const { return !readable(this)->hasStatus(kGridBeyondLimits); }
void QxDbViewport::setGridBoundToLimits(bool bound) { setStatus(this, kGridBeyondLimits, !bound); }
bool QxDbViewport::isGridAdaptive() const { return readable(this)->hasStatus(kAdaptiveGrid); }
void QxDbViewport::setGridAdaptive(bool adaptive) { setStatus(this, kAdaptiveGrid, adaptive); }
bool QxDbViewport::isGridSubdivisionRestricted() const { return !readable(this)->hasStatus(kGridSubdivision); }
void QxDbViewport::setGridSubdivisionRestricted(bool restricted) { setStatus(this, kGridSubdivision, !restricted); }
bool QxDbViewport::isGridFollow() const { return readable(this)->hasStatus(kGridFollowsWorkplane); }
void QxDbViewport::setGridFollow(bool follow) { setStatus(this, kGridFollowsWorkplane, follow); }
bool QxDbViewport::isLocked() const { return readable(this)->hasStatus(kLocked); }
std::uint32_t QxDbViewport::status() const { return readable(this)->statusFlags; }

// ---- on and off, layout -------------------------------------------------------------------

std::int16_t QxDbViewport::number() const
{
  const QxDbViewportImpl* v = readable(this);
  const std::int16_t n = qxViewportNumber(this, true);
  if (n != -1 && n != 1 && v->hasStatus(kOff))
    return -1;
  return n;
}

bool QxDbViewport::isOn() const { return !readable(this)->hasStatus(kOff) && number() >= 1; }

void QxDbViewport::setOn()
{
  if (!readable(this)->hasStatus(kOff))
    return;
  QxDbViewportImpl* v = writable(this);
  v->setStatus(kOff, false);
  if (qxViewportNumber(this, true) == -1)
    v->layoutUpdatePending = true;
}

void QxDbViewport::setOff()
{
  if (readable(this)->hasStatus(kOff))
    return;
  writable(this)->setStatus(kOff, true);
}

QxDbObjectId QxDbViewport::layoutId() const
{
  const QxDbObjectId owner = ownerId();
  QxDbObjectPtr object = owner.isNull() ? QxDbObjectPtr() : owner.openObject(QxDb::kForRead);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  return block ? block->layoutId() : QxDbObjectId();
}

bool QxDbViewport::isOverallPaperSpaceViewport() const
{
  QxDbDatabase* db = database();
  if (objectId().isNull() || ownerId().isNull() || (db && ownerId() == db->getModelSpaceId()))
    return false;
  QxDbLayoutPtr layout = layoutOf(this);
  return layout && layout->overallViewportId() == objectId();
}

std::int16_t qxViewportNumber(const QxDbViewport* viewport, bool skipErased)
{
  const QxDbObjectId layoutId = viewport->layoutId();
  if (layoutId.isNull())
    return -1;
  const auto layout = qxDbOpenOrThrow<QxDbLayout>(layoutId);
  const QxDbObjectId id = viewport->objectId();
  QxSmartPtr<QxDbObjectIterator> it = layout->newViewportIterator();
  it->start(true, skipErased);
  for (std::int16_t count = 1; !it->done(); it->step(true, skipErased), ++count) {
    if (it->objectId() == id)
      return !skipErased && id.isErased() ? -1 : count;
  }
  return -1;
}

std::int16_t qxViewportStatus(const QxDbViewport* viewport)
{
  if (!viewport->isOn())
    return 0;
  QxDbLayoutPtr layout = layoutOf(viewport);
  if (!layout)
    return 0;
  const int most = viewport->database() ? viewport->database()->getMAXACTVP() : 64;
  QxSmartPtr<QxDbObjectIterator> it = layout->newRecentViewportIterator();
  int i = 1;
  for (it->start(true, true); !it->done() && i <= most; it->step(true, true)) {
    const auto other = qxDbOpenOrThrow<QxDbViewport>(it->objectId());
    if (!other->isOn())
      continue;
    if (other == viewport || other->objectId() == viewport->objectId())
      return static_cast<std::int16_t>(i);
    ++i;
  }
  return -1;
}

// ---- scales ------------------------------------------------------------------------------

double QxDbViewport::customScale() const
{
  const QxDbViewportImpl* v = readable(this);
  const double frame = v->frameHeight;
  const double view = v->viewHeight;
  if (frame == 0.0)
    return 0.0;
  int frameExponent = 0;
  int viewExponent = 0;
  std::frexp(frame, &frameExponent);
  std::frexp(view, &viewExponent);
  if (view != 0.0 && frameExponent - viewExponent < 997)
    return frame / view;
  return (frame < 0.0) == (view < 0.0) ? 1e300 : -1e300;
}

double QxDbViewport::setCustomScale(double scale)
{
  if (!(scale > kPositiveLimit))
    throw QxError(eInvalidInput);
  QxDbViewportImpl* v = writable(this);
  v->viewHeight = v->frameHeight / scale;
  return v->viewHeight;
}

int QxDbViewport::standardScale() const
{
  const QxDbViewportImpl* v = readable(this);
  if (v->viewHeight == 0.0)
    return 1;
  const double ratio = v->frameHeight / v->viewHeight;
  for (const StandardScale& scale : kStandardScales) {
    if (scale.code > 28 && scale.code != 30)
      continue;
    if (std::fabs(ratio - scale.ratio) <= 1e-10)
      return scale.code;
  }
  return 1;
}

void QxDbViewport::setStandardScale(int code)
{
  QxDbViewportImpl* v = writable(this);
  if (code < 0 || code > 34)
    throw QxError(eInvalidInput);
  for (const StandardScale& scale : kStandardScales) {
    if (scale.code == code)
      v->viewHeight = v->frameHeight / scale.ratio;
  }
}

// ---- frozen layers ----------------------------------------------------------------------

bool QxDbViewport::isLayerFrozenInViewport(QxDbObjectId layerId) const
{
  for (const QxDbObjectId& id : readable(this)->frozenLayers) {
    if (id == layerId)
      return true;
  }
  return false;
}

void QxDbViewport::getFrozenLayerList(QxArray<QxDbObjectId>& ids) const
{
  for (const QxDbObjectId& id : readable(this)->frozenLayers) {
    if (!id.isNull() && !id.isErased())
      ids.append(id);
  }
}

void QxDbViewport::freezeLayersInViewport(const QxArray<QxDbObjectId>& ids)
{
  QxDbViewportImpl* v = writable(this);
  for (const QxDbObjectId& id : ids) {
    bool held = false;
    for (const QxDbObjectId& kept : v->frozenLayers)
      held = held || kept == id;
    if (!held)
      v->frozenLayers.append(id);
  }
}

void QxDbViewport::thawAllLayersInViewport() { writable(this)->frozenLayers.clear(); }

// ---- clip entity --------------------------------------------------------------------------

QxDbObjectId QxDbViewport::nonRectClipEntityId() const { return readable(this)->nonRectClipEntityId; }

void QxDbViewport::setNonRectClipEntityId(QxDbObjectId id)
{
  QxDbViewportImpl* v = viewportImpl();
  requireOpenForRead();
  if (v->nonRectClipEntityId == id)
    return;
  requireOpenForWrite();
  const QxDbObjectId old = v->nonRectClipEntityId;
  if (QxDbObjectPtr previous = old.isNull() ? QxDbObjectPtr() : old.openObject(QxDb::kForWrite, true))
    previous->removePersistentReactor(objectId());
  QxDbObjectPtr entity = id.isNull() ? QxDbObjectPtr() : id.openObject(QxDb::kForRead, true);
  if (entity) {
    if (!entity->hasPersistentReactor(objectId())) {
      entity->upgradeOpen();
      entity->addPersistentReactor(objectId());
    }
    if (auto* clip = dynamic_cast<QxDbEntity*>(entity.get()))
      fitToEntity(clip);
  }
  v->nonRectClipEntityId = id;
  v->setStatus(kNonRectClip, !id.isNull());
}

void QxDbViewport::fitToEntity(const QxDbEntity* entity)
{
  if (!database() || !entity)
    return;
  QxGeExtents3d box(QxGePoint3d{1e20, 1e20, 1e20}, QxGePoint3d{-1e20, -1e20, -1e20});
  if (entity->geometricExtents(box) != eOk)
    return;
  const QxGePoint3d& low = box.minPoint();
  const QxGePoint3d& high = box.maxPoint();
  const double w = high.x - low.x;
  const double h = high.y - low.y;
  if (std::fabs(w) <= kPositiveLimit || std::fabs(h) <= kPositiveLimit)
    return;
  const QxGePoint3d center{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  QxDbViewportImpl* v = viewportImpl();
  const bool frameChanges = std::fabs(w - v->frameWidth) > 1e-6 || std::fabs(h - v->frameHeight) > 1e-6;
  if (!v->hasStatus(kPerspective) && v->viewHeight > 0.0 && frameChanges) {
    const bool noWidth = std::fabs(v->frameWidth) <= kPositiveLimit;
    const bool noHeight = std::fabs(v->frameHeight) <= kPositiveLimit;
    if (noWidth != noHeight)
      throw QxError(eInvalidInput);
    if (noWidth) {
      setHeight(h);
      setWidth(w);
    }
    // The model keeps its scale and place: the view grows with the frame
    // and its centre moves with the frame's centre (in the view plane, the
    // view centre is kept in display coordinates).
    const double oldHeight = v->frameHeight;
    const double field = v->viewHeight / oldHeight * h;
    const double shiftX = (center.x - v->frameCenter.x) / h * field;
    const double shiftY = (center.y - v->frameCenter.y) / h * field;
    requireOpenForWrite();
    v->viewHeight = field;
    v->viewCenter = QxGePoint2d{v->viewCenter.x + shiftX, v->viewCenter.y + shiftY};
  }
  if (sizeRefused(w) || sizeRefused(h))
    throw QxError(eInvalidInput);
  requireOpenForWrite();
  v->frameCenter = center;
  v->frameHeight = h;
  v->frameWidth = w;
}

// ---- UCS ----------------------------------------------------------------------------------

bool QxDbViewport::isUcsSavedWithViewport() const { return readable(this)->ucsPerViewport; }
void QxDbViewport::setUcsPerViewport(bool saved) { writable(this)->ucsPerViewport = saved; }

void QxDbViewport::ucs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const
{
  const QxDbViewportImpl* v = readable(this);
  origin = v->ucsOrigin;
  xAxis = v->ucsXAxis;
  yAxis = v->ucsYAxis;
}

QxDbObjectId QxDbViewport::namedUcsId() const { return readable(this)->namedUcsId; }
double QxDbViewport::elevation() const { return readable(this)->ucsElevation; }
void QxDbViewport::setElevation(double elevation) { writable(this)->ucsElevation = elevation; }

void QxDbViewport::setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis)
{
  QxGeVector3d x;
  QxGeVector3d y;
  checkedAxes(xAxis, yAxis, x, y);
  QxDbViewportImpl* v = writable(this);
  v->ucsOrigin = origin;
  v->ucsXAxis = x;
  v->ucsYAxis = y;
  v->namedUcsId = QxDbObjectId();
  v->baseUcsId = QxDbObjectId();
  v->ucsOrthoViewType = 0;
}

void QxDbViewport::setUcs(QxDbObjectId ucsRecordId)
{
  const QxDbUcsAxes axes = qxDbOpenOrThrow<QxDbUCSTableRecord>(ucsRecordId)->axes();
  setUcs(axes.origin, axes.xAxis, axes.yAxis);
  QxDbViewportImpl* v = viewportImpl();
  v->namedUcsId = ucsRecordId;
  v->baseUcsId = QxDbObjectId();
}

void QxDbViewport::setUcs(int orthographicType, QxDbDatabase* given)
{
  QxDbDatabase* db = database() ? database() : given;
  if (!db)
    throw QxError(eNoDatabase);
  const bool paper = isOverallPaperSpaceViewport();
  QxGePoint3d origin;
  QxGeVector3d xAxis;
  QxGeVector3d yAxis;
  if (paper)
    qxOrthoUcsFromPaperBase(db, orthographicType, origin, xAxis, yAxis);
  else
    qxOrthoUcsFromModelBase(db, orthographicType, origin, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
  QxDbViewportImpl* v = viewportImpl();
  v->ucsOrthoViewType = orthographicType;
  v->baseUcsId = paper ? db->getPUCSBASE() : db->getUCSBASE();
}

bool QxDbViewport::isUcsOrthographic(int& type, QxDbDatabase* given) const
{
  const QxDbViewportImpl* v = readable(this);
  type = v->ucsOrthoViewType;
  if (type < 1 || type > 6)
    return false;
  QxDbDatabase* db = database() ? database() : given;
  if (!db)
    return v->baseUcsId.isNull();
  const std::int16_t n = number();
  const bool paper = n == -1 || n == 1 || v->hasStatus(kOff);
  return v->baseUcsId == (paper ? db->getPUCSBASE() : db->getUCSBASE());
}

QxGsView* QxDbViewport::attachedGsView() const { return readable(this)->attachedGsView; }

void QxDbViewport::setAttachedGsView(QxGsView* view)
{
  requireOpenForRead();
  viewportImpl()->attachedGsView = view;
}

void QxDbViewport::doClose()
{
  QxDbEntity::doClose();
  QxDbDatabase* db = database();
  QxDbViewportImpl* v = viewportImpl();
  if (!db || ownerId().isNull() || ownerId() == db->getModelSpaceId())
    return;
  const bool isNew = v->hasFlag(kQxObjAppendPending);
  if (isNew || (isWriteEnabled() && !isErased()) || v->layoutUpdatePending) {
    // The lists are rebuilt from the block when the viewport is missing
    // from them; a listed viewport leaves them (and their last-active
    // order) alone.
    if (QxDbLayoutPtr layout = layoutOf(this)) {
      bool listed = false;
      for (const QxDbObjectId& id : layout->getViewportArray())
        listed = listed || id == objectId();
      if (!listed)
        layout->resetViewportLists();
    }
    v->layoutUpdatePending = false;
  }
  if (!isNew || !v->QxDbViewParameters::visualStyleId.isNull())
    return;
  QxDbObjectPtr styles = db->getVisualStyleDictionaryId(true).openObject(QxDb::kForRead);
  if (auto* dictionary = dynamic_cast<QxDbDictionary*>(styles.get()))
    v->QxDbViewParameters::visualStyleId = dictionary->getIdAt(QxString(u"2dWireframe"));
}

// ---- geometry -----------------------------------------------------------------------------

QxResult QxDbViewport::doGeometricExtents(QxGeExtents3d& extents) const
{
  const QxDbViewportImpl* v = readable(this);
  if (isOverallPaperSpaceViewport()) {
    QxDbObjectPtr block = ownerId().openObject();
    if (!dynamic_cast<QxDbBlockTableRecord*>(block.get()))
      return eNullExtents;
  }
  const QxGePoint3d& c = v->frameCenter;
  const double halfWidth = v->frameWidth / 2.0;
  const double halfHeight = v->frameHeight / 2.0;
  extents = QxGeExtents3d();
  extents.addPoint(QxGePoint3d{c.x - halfWidth, c.y - halfHeight, c.z});
  extents.addPoint(QxGePoint3d{c.x + halfWidth, c.y + halfHeight, c.z});
  return extents.isValidExtents() ? eOk : eNullExtents;
}

QxResult QxDbViewport::doTransformBy(const QxGeMatrix3d& xform)
{
  const QxDbViewportImpl* current = readable(this);
  QxGePoint3d center = current->frameCenter;
  center.transformBy(xform);
  QxGeVector3d across{current->frameWidth, 0.0, 0.0};
  QxGeVector3d up{0.0, current->frameHeight, 0.0};
  across.transformBy(xform);
  up.transformBy(xform);
  const double width = across.length();
  const double height = up.length();
  if (!(width > 1e-10) || !(height > 1e-10))
    return eInvalidInput;
  setCenterPoint(center);
  setHeight(height);
  setWidth(width);
  xDataTransformBy(xform);
  return eOk;
}

QxResult QxDbViewport::doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const
{
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  return QxDbEntity::doTransformedCopy(xform, copy);
}

void QxDbViewport::doSetDatabaseDefaults(QxDbDatabase* database, bool doSubents)
{
  QxDbEntity::doSetDatabaseDefaults(database, doSubents);
  QxDbDatabase* db = database ? database : this->database();
  if (!db)
    throw QxError(eNoDatabase);
  QxDbViewportImpl* v = writable(this);
  const double step = db->getMEASUREMENT() != 0 ? 10.0 : 0.5;
  v->snapIncrement = QxGeVector2d{step, step};
  v->gridIncrement = QxGeVector2d{step, step};
  if (!v->QxDbViewParameters::visualStyleId.isNull())
    return;
  QxDbObjectPtr styles = db->getVisualStyleDictionaryId(false).openObject(QxDb::kForRead);
  if (auto* dictionary = dynamic_cast<QxDbDictionary*>(styles.get()))
    v->QxDbViewParameters::visualStyleId = dictionary->getIdAt(QxString(u"2dWireframe"));
}

bool QxDbViewport::subWorldDraw(QxGiWorldDraw* worldDraw) const
{
  const QxDbViewportImpl* v = readable(this);
  if (!worldDraw)
    return true;
  if (v->hasStatus(kNonRectClip) && v->nonRectClipEntityId.isValid())
    return true;
  if (isOverallPaperSpaceViewport())
    return true;
  const QxGePoint3d& c = v->frameCenter;
  const double halfWidth = v->frameWidth / 2.0;
  const double halfHeight = v->frameHeight / 2.0;
  const QxGePoint3d corners[4] = {{c.x - halfWidth, c.y - halfHeight, 0.0},
                                  {c.x - halfWidth, c.y + halfHeight, 0.0},
                                  {c.x + halfWidth, c.y + halfHeight, 0.0},
                                  {c.x + halfWidth, c.y - halfHeight, 0.0}};
  worldDraw->geometry().polygon(4, corners);
  return true;
}

QxResult QxDbViewport::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  const QxDbObjectId self = objectId();
  if (db && !self.isNull() && !db->getLayerTableId().isNull()) {
    QxDbObjectPtr object = db->getLayerTableId().openObjectOrThrow();
    if (auto* table = dynamic_cast<QxDbSymbolTable*>(object.get())) {
      for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
        QxDbSymbolTableRecordPtr record = it->getRecord();
        auto* layer = dynamic_cast<QxDbLayerTableRecord*>(record.get());
        if (!layer || !layer->hasOverrides(self))
          continue;
        record = nullptr;
        QxDbObjectPtr writable = it->getRecordId().openObjectOrThrow(QxDb::kForWrite);
        layer = static_cast<QxDbLayerTableRecord*>(writable.get());
        layer->removeViewportOverrides(self);
        layer->releaseExtensionDictionary();
      }
    }
  }
  return QxDbEntity::doErase(erasing);
}

// ---- audit --------------------------------------------------------------------------------

void QxDbViewport::audit(QxDbAuditInfo* auditInfo)
{
  QxDbEntity::audit(auditInfo);
  if (!auditInfo)
    return;
  QxDbViewportImpl* v = viewportImpl();
  QxDbDatabase* db = database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  const bool fixing = auditInfo->fixErrors();
  auto text = [host](int code, auto... values) { return qxDbSymTabAuditText(host, code, values...); };
  int errors = 0;
  // Repairs are collected and stored once when fixing.
  double frameWidth = v->frameWidth;
  double frameHeight = v->frameHeight;
  QxGeVector2d snap = v->snapIncrement;
  QxGeVector3d xAxis = v->ucsXAxis;
  QxGeVector3d yAxis = v->ucsYAxis;
  bool toLayerZero = false;
  bool clipOff = false;
  if (!(frameWidth > kPositiveLimit)) {
    auditInfo->printError(this, text(651, frameWidth), text(539), text(554, 1.0));
    frameWidth = 1.0;
    ++errors;
  }
  if (!(frameHeight > kPositiveLimit)) {
    auditInfo->printError(this, text(650, frameHeight), text(539), text(554, 1.0));
    frameHeight = 1.0;
    ++errors;
  }
  const double spacing = db && db->getMEASUREMENT() == 1 ? 10.0 : 0.5;
  if (snap.x < kSnapLimit) {
    auditInfo->printError(this, text(639, snap.x), text(539), text(554, spacing));
    snap.x = snap.y >= kSnapLimit ? snap.y : spacing;
    ++errors;
  }
  if (snap.y < kSnapLimit) {
    auditInfo->printError(this, text(640, snap.y), text(539), text(554, spacing));
    snap.y = snap.x;
    ++errors;
  }
  if (db && isOverallPaperSpaceViewport() && layerId() != db->getLayerZeroId()) {
    const QxString handle = layerId().handle().toHexString();
    auditInfo->printError(this, text(583, handle.c_str()), text(559, u"0"), text(559, u"0"));
    toLayerZero = true;
    ++errors;
  }
  const bool xZero = xAxis.length() <= kPositiveLimit;
  const bool yZero = yAxis.length() <= kPositiveLimit;
  if (v->ucsPerViewport && (xZero || yZero)) {
    auditInfo->printError(this, text(652), text(549), QxString());
    if (xZero && yZero) {
      xAxis = QxGeVector3d{1.0, 0.0, 0.0};
      yAxis = QxGeVector3d{0.0, 1.0, 0.0};
    } else if (yZero) {
      yAxis = xAxis.perpVector();
    } else {
      xAxis = yAxis.perpVector();
    }
    ++errors;
  }
  if (v->hasStatus(kNonRectClip)) {
    const QxDbObjectId clip = v->nonRectClipEntityId;
    if (clip.isNull() || clip.isErased() || !clip.openObject(QxDb::kForRead)) {
      clipOff = true;
      ++errors;
    }
  }
  if (errors == 0)
    return;
  auditInfo->errorsFound(errors);
  if (!fixing)
    return;
  upgradeOpen();
  requireOpenForWrite();
  v->frameWidth = frameWidth;
  v->frameHeight = frameHeight;
  v->snapIncrement = snap;
  v->ucsXAxis = xAxis;
  v->ucsYAxis = yAxis;
  if (clipOff)
    v->setStatus(kNonRectClip, false);
  if (toLayerZero)
    setLayer(db->getLayerZeroId());
  auditInfo->errorsFixed(errors);
}
