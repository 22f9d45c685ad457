// The viewport data protocol for viewport entities and viewport table
// records: one adapter per class over the object's own accessors.
#include "dwg/entities/QxDbAbstractViewportData.h"

#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbAbstractViewportData, QxRxObject)

namespace {

template <class T>
T* as(QxDbObject* object)
{
  auto* typed = dynamic_cast<T*>(object);
  if (!typed)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, T::desc());
  return typed;
}

template <class T>
const T* as(const QxDbObject* object)
{
  return as<T>(const_cast<QxDbObject*>(object));
}

// Viewport entities keep most switches as on/off pairs.
class ForDbViewport : public QxStaticRxObject<QxDbAbstractViewportData> {
  using V = QxDbViewport;

public:
  bool isGridOn(const QxDbObject* o) const override { return as<V>(o)->isGridOn(); }
  void setGridOn(QxDbObject* o, bool on) const override { on ? as<V>(o)->setGridOn() : as<V>(o)->setGridOff(); }
  QxGeVector2d gridIncrement(const QxDbObject* o) const override { return as<V>(o)->gridIncrement(); }
  void setGridIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<V>(o)->setGridIncrement(v); }
  bool isGridBoundToLimits(const QxDbObject* o) const override { return as<V>(o)->isGridBoundToLimits(); }
  void setGridBoundToLimits(QxDbObject* o, bool b) const override { as<V>(o)->setGridBoundToLimits(b); }
  bool isGridAdaptive(const QxDbObject* o) const override { return as<V>(o)->isGridAdaptive(); }
  void setGridAdaptive(QxDbObject* o, bool b) const override { as<V>(o)->setGridAdaptive(b); }
  bool isGridSubdivisionRestricted(const QxDbObject* o) const override
  {
    return as<V>(o)->isGridSubdivisionRestricted();
  }
  void setGridSubdivisionRestricted(QxDbObject* o, bool b) const override { as<V>(o)->setGridSubdivisionRestricted(b); }
  bool isGridFollow(const QxDbObject* o) const override { return as<V>(o)->isGridFollow(); }
  void setGridFollow(QxDbObject* o, bool b) const override { as<V>(o)->setGridFollow(b); }
  std::int16_t gridMajor(const QxDbObject* o) const override { return as<V>(o)->gridMajor(); }
  void setGridMajor(QxDbObject* o, std::int16_t n) const override { as<V>(o)->setGridMajor(n); }
  bool isUcsIconVisible(const QxDbObject* o) const override { return as<V>(o)->isUcsIconVisible(); }
  void setUcsIconVisible(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsIconVisible() : as<V>(o)->setUcsIconInvisible();
  }
  bool isUcsIconAtOrigin(const QxDbObject* o) const override { return as<V>(o)->isUcsIconAtOrigin(); }
  void setUcsIconAtOrigin(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsIconAtOrigin() : as<V>(o)->setUcsIconAtCorner();
  }
  bool isSnapOn(const QxDbObject* o) const override { return as<V>(o)->isSnapOn(); }
  void setSnapOn(QxDbObject* o, bool b) const override { b ? as<V>(o)->setSnapOn() : as<V>(o)->setSnapOff(); }
  bool isIsometricSnap(const QxDbObject* o) const override { return as<V>(o)->isSnapIsometric(); }
  void setIsometricSnap(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setSnapIsometric() : as<V>(o)->setSnapStandard();
  }
  double snapAngle(const QxDbObject* o) const override { return as<V>(o)->snapAngle(); }
  void setSnapAngle(QxDbObject* o, double a) const override { as<V>(o)->setSnapAngle(a); }
  QxGePoint2d snapBase(const QxDbObject* o) const override { return as<V>(o)->snapBase(); }
  void setSnapBase(QxDbObject* o, const QxGePoint2d& p) const override { as<V>(o)->setSnapBase(p); }
  QxGeVector2d snapIncrement(const QxDbObject* o) const override { return as<V>(o)->snapIncrement(); }
  void setSnapIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<V>(o)->setSnapIncrement(v); }
  std::int16_t snapIsoPair(const QxDbObject* o) const override { return std::int16_t(as<V>(o)->snapIsoPair()); }
  void setSnapIsoPair(QxDbObject* o, std::int16_t n) const override { as<V>(o)->setSnapIsoPair(std::uint16_t(n)); }
  double elevation(const QxDbObject* o) const override { return as<V>(o)->elevation(); }
  void setElevation(QxDbObject* o, double e) const override { as<V>(o)->setElevation(e); }
  bool isUcsFollow(const QxDbObject* o) const override { return as<V>(o)->isUcsFollowModeOn(); }
  void setUcsFollow(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsFollowModeOn() : as<V>(o)->setUcsFollowModeOff();
  }
  bool isUcsPerViewport(const QxDbObject* o) const override { return as<V>(o)->isUcsSavedWithViewport(); }
  void setUcsPerViewport(QxDbObject* o, bool b) const override { as<V>(o)->setUcsPerViewport(b); }
  bool isDefaultLightingOn(const QxDbObject* o) const override { return as<V>(o)->isDefaultLightingOn(); }
  void setDefaultLightingOn(QxDbObject* o, bool b) const override { as<V>(o)->setDefaultLightingOn(b); }
  std::int16_t defaultLightingType(const QxDbObject* o) const override { return as<V>(o)->defaultLightingType(); }
  void setDefaultLightingType(QxDbObject* o, std::int16_t t) const override
  {
    as<V>(o)->setDefaultLightingType(std::uint8_t(t));
  }
  double frontClipDistance(const QxDbObject* o) const override { return as<V>(o)->frontClipDistance(); }
  double backClipDistance(const QxDbObject* o) const override { return as<V>(o)->backClipDistance(); }
  QxGePoint3d viewTarget(const QxDbObject* o) const override { return as<V>(o)->viewTarget(); }
  QxGePoint2d viewCenter(const QxDbObject* o) const override { return as<V>(o)->viewCenter(); }
  QxGeVector3d viewDirection(const QxDbObject* o) const override { return as<V>(o)->viewDirection(); }
  double fieldHeight(const QxDbObject* o) const override { return as<V>(o)->viewHeight(); }
  double twistAngle(const QxDbObject* o) const override { return as<V>(o)->twistAngle(); }
  bool isPerspectiveOn(const QxDbObject* o) const override { return as<V>(o)->isPerspectiveOn(); }
  void setPerspective(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setPerspectiveOn() : as<V>(o)->setPerspectiveOff();
  }
  bool isFrontClipOn(const QxDbObject* o) const override { return as<V>(o)->isFrontClipOn(); }
  bool isBackClipOn(const QxDbObject* o) const override { return as<V>(o)->isBackClipOn(); }
  bool isFrontClipAtEye(const QxDbObject* o) const override { return as<V>(o)->isFrontClipAtEyeOn(); }
  std::uint8_t renderMode(const QxDbObject* o) const override { return as<V>(o)->renderMode(); }
  void setRenderMode(QxDbObject* o, std::uint8_t m) const override { as<V>(o)->setRenderMode(m > 6 ? 0 : m); }
  QxDbObjectId viewportVisualStyleId(const QxDbObject* o) const override { return as<V>(o)->visualStyleId(); }
  void attachVisualStyle(QxDbObject* o, QxDbObjectId id) const override { as<V>(o)->setVisualStyleId(id); }
};

class ForDbVpTabRec : public QxStaticRxObject<QxDbAbstractViewportData> {
  using R = QxDbViewportTableRecord;

public:
  bool isGridOn(const QxDbObject* o) const override { return as<R>(o)->isGridOn(); }
  void setGridOn(QxDbObject* o, bool b) const override { as<R>(o)->setGridOn(b); }
  QxGeVector2d gridIncrement(const QxDbObject* o) const override { return as<R>(o)->gridIncrement(); }
  void setGridIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<R>(o)->setGridIncrement(v); }
  bool isGridBoundToLimits(const QxDbObject* o) const override { return as<R>(o)->isGridConfinedToLimits(); }
  void setGridBoundToLimits(QxDbObject* o, bool b) const override { as<R>(o)->setGridConfinedToLimits(b); }
  bool isGridAdaptive(const QxDbObject* o) const override { return as<R>(o)->isGridAdaptive(); }
  void setGridAdaptive(QxDbObject* o, bool b) const override { as<R>(o)->setGridAdaptive(b); }
  bool isGridSubdivisionRestricted(const QxDbObject* o) const override
  {
    return as<R>(o)->isGridSubdivisionRestricted();
  }
  void setGridSubdivisionRestricted(QxDbObject* o, bool b) const override { as<R>(o)->setGridSubdivisionRestricted(b); }
  bool isGridFollow(const QxDbObject* o) const override { return as<R>(o)->isGridFollow(); }
  void setGridFollow(QxDbObject* o, bool b) const override { as<R>(o)->setGridFollow(b); }
  std::int16_t gridMajor(const QxDbObject* o) const override { return as<R>(o)->gridMajor(); }
  void setGridMajor(QxDbObject* o, std::int16_t n) const override { as<R>(o)->setGridMajor(n); }
  bool isUcsIconVisible(const QxDbObject* o) const override { return as<R>(o)->isUcsIconVisible(); }
  void setUcsIconVisible(QxDbObject* o, bool b) const override { as<R>(o)->setUcsIconVisible(b); }
  bool isUcsIconAtOrigin(const QxDbObject* o) const override { return as<R>(o)->isUcsIconAtUcsOrigin(); }
  void setUcsIconAtOrigin(QxDbObject* o, bool b) const override { as<R>(o)->setUcsIconAtUcsOrigin(b); }
  bool isSnapOn(const QxDbObject* o) const override { return as<R>(o)->isSnapOn(); }
  void setSnapOn(QxDbObject* o, bool b) const override { as<R>(o)->setSnapOn(b); }
  bool isIsometricSnap(const QxDbObject* o) const override { return as<R>(o)->isIsoSnapStyle(); }
  void setIsometricSnap(QxDbObject* o, bool b) const override { as<R>(o)->setIsoSnapStyle(b); }
  double snapAngle(const QxDbObject* o) const override { return as<R>(o)->snapAngle(); }
  void setSnapAngle(QxDbObject* o, double a) const override { as<R>(o)->setSnapAngle(a); }
  QxGePoint2d snapBase(const QxDbObject* o) const override { return as<R>(o)->snapBase(); }
  void setSnapBase(QxDbObject* o, const QxGePoint2d& p) const override { as<R>(o)->setSnapBase(p); }
  QxGeVector2d snapIncrement(const QxDbObject* o) const override { return as<R>(o)->snapIncrement(); }
  void setSnapIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<R>(o)->setSnapIncrement(v); }
  std::int16_t snapIsoPair(const QxDbObject* o) const override { return std::int16_t(as<R>(o)->snapIsoPair()); }
  void setSnapIsoPair(QxDbObject* o, std::int16_t n) const override { as<R>(o)->setSnapIsoPair(std::uint16_t(n)); }
  double elevation(const QxDbObject* o) const override { return as<R>(o)->elevation(); }
  void setElevation(QxDbObject* o, double e) const override { as<R>(o)->setElevation(e); }
  bool isUcsFollow(const QxDbObject* o) const override { return as<R>(o)->isUcsFollow(); }
  void setUcsFollow(QxDbObject* o, bool b) const override { as<R>(o)->setUcsFollow(b); }
  bool isUcsPerViewport(const QxDbObject* o) const override { return as<R>(o)->isUcsSavedWithViewport(); }
  void setUcsPerViewport(QxDbObject* o, bool b) const override { as<R>(o)->setUcsPerViewport(b); }
  bool isDefaultLightingOn(const QxDbObject* o) const override { return as<R>(o)->defaultLightingOn(); }
  void setDefaultLightingOn(QxDbObject* o, bool b) const override { as<R>(o)->setDefaultLightingOn(b); }
  std::int16_t defaultLightingType(const QxDbObject* o) const override { return as<R>(o)->defaultLightingType(); }
  void setDefaultLightingType(QxDbObject* o, std::int16_t t) const override
  {
    as<R>(o)->setDefaultLightingType(std::uint8_t(t));
  }
  double frontClipDistance(const QxDbObject* o) const override { return as<R>(o)->frontClipDistance(); }
  double backClipDistance(const QxDbObject* o) const override { return as<R>(o)->backClipDistance(); }
  QxGePoint3d viewTarget(const QxDbObject* o) const override { return as<R>(o)->target(); }
  QxGePoint2d viewCenter(const QxDbObject* o) const override { return as<R>(o)->centerPoint(); }
  QxGeVector3d viewDirection(const QxDbObject* o) const override { return as<R>(o)->viewDirection(); }
  double fieldHeight(const QxDbObject* o) const override { return as<R>(o)->height(); }
  double twistAngle(const QxDbObject* o) const override { return as<R>(o)->twistAngle(); }
  bool isPerspectiveOn(const QxDbObject* o) const override { return as<R>(o)->perspectiveEnabled(); }
  void setPerspective(QxDbObject* o, bool b) const override { as<R>(o)->setPerspectiveEnabled(b); }
  bool isFrontClipOn(const QxDbObject* o) const override { return as<R>(o)->frontClipEnabled(); }
  bool isBackClipOn(const QxDbObject* o) const override { return as<R>(o)->backClipEnabled(); }
  bool isFrontClipAtEye(const QxDbObject* o) const override { return as<R>(o)->frontClipAtEye(); }
  std::uint8_t renderMode(const QxDbObject* o) const override { return as<R>(o)->renderMode(); }
  void setRenderMode(QxDbObject* o, std::uint8_t m) const override { as<R>(o)->setRenderMode(m > 6 ? 0 : m); }
  QxDbObjectId viewportVisualStyleId(const QxDbObject* o) const override { return as<R>(o)->visualStyleId(); }
  void attachVisualStyle(QxDbObject* o, QxDbObjectId id) const override { as<R>(o)->setVisualStyleId(id); }
};

ForDbViewport& viewportData()
{
  static ForDbViewport data;
  return data;
}

ForDbVpTabRec& recordData()
{
  static ForDbVpTabRec data;
  return data;
}

} // namespace

void qxDbStartViewportDataProtocol()
{
  QxDbAbstractViewportData::rxInit();
  if (QxRxClass* viewport = QxDbViewport::desc())
    viewport->addProtocolExtension(QxDbAbstractViewportData::desc(), &viewportData());
  if (QxRxClass* record = QxDbViewportTableRecord::desc())
    record->addProtocolExtension(QxDbAbstractViewportData::desc(), &recordData());
}

void qxDbStopViewportDataProtocol()
{
  if (QxRxClass* record = QxDbViewportTableRecord::desc())
    record->removeProtocolExtension(QxDbAbstractViewportData::desc());
  if (QxRxClass* viewport = QxDbViewport::desc())
    viewport->removeProtocolExtension(QxDbAbstractViewportData::desc());
  QxDbAbstractViewportData::rxUninit();
}
