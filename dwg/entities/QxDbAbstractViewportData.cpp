// The viewport data protocol for viewport entities and viewport table
// records: one adapter per class over the object's own accessors, the
// accessors both classes share in one template.
#include "dwg/entities/QxDbAbstractViewportData.h"

#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbAbstractViewportData, QxRxObject)

namespace {

template <class T>
T* as(QxDbObject* object)
{
  auto* typed = dynamic_cast<T*>(object);
  if (!typed)
    qxDbThrowWrongClass(object, T::desc());
  return typed;
}

template <class T>
const T* as(const QxDbObject* object)
{
  return as<T>(const_cast<QxDbObject*>(object));
}

// The operations both classes answer through accessors of the same name.
template <class T>
class ViewportDataOf : public QxStaticRxObject<QxDbAbstractViewportData> {
public:
  bool isGridOn(const QxDbObject* o) const override { return as<T>(o)->isGridOn(); }
  QxGeVector2d gridIncrement(const QxDbObject* o) const override { return as<T>(o)->gridIncrement(); }
  void setGridIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<T>(o)->setGridIncrement(v); }
  bool isGridAdaptive(const QxDbObject* o) const override { return as<T>(o)->isGridAdaptive(); }
  void setGridAdaptive(QxDbObject* o, bool b) const override { as<T>(o)->setGridAdaptive(b); }
  void setGridSubdivisionRestricted(QxDbObject* o, bool b) const override { as<T>(o)->setGridSubdivisionRestricted(b); }
  bool isGridFollow(const QxDbObject* o) const override { return as<T>(o)->isGridFollow(); }
  void setGridFollow(QxDbObject* o, bool b) const override { as<T>(o)->setGridFollow(b); }
  std::int16_t gridMajor(const QxDbObject* o) const override { return as<T>(o)->gridMajor(); }
  void setGridMajor(QxDbObject* o, std::int16_t n) const override { as<T>(o)->setGridMajor(n); }
  bool isUcsIconVisible(const QxDbObject* o) const override { return as<T>(o)->isUcsIconVisible(); }
  bool isSnapOn(const QxDbObject* o) const override { return as<T>(o)->isSnapOn(); }
  double snapAngle(const QxDbObject* o) const override { return as<T>(o)->snapAngle(); }
  void setSnapAngle(QxDbObject* o, double a) const override { as<T>(o)->setSnapAngle(a); }
  QxGePoint2d snapBase(const QxDbObject* o) const override { return as<T>(o)->snapBase(); }
  void setSnapBase(QxDbObject* o, const QxGePoint2d& p) const override { as<T>(o)->setSnapBase(p); }
  QxGeVector2d snapIncrement(const QxDbObject* o) const override { return as<T>(o)->snapIncrement(); }
  void setSnapIncrement(QxDbObject* o, const QxGeVector2d& v) const override { as<T>(o)->setSnapIncrement(v); }
  std::int16_t snapIsoPair(const QxDbObject* o) const override { return std::int16_t(as<T>(o)->snapIsoPair()); }
  void setSnapIsoPair(QxDbObject* o, std::int16_t n) const override { as<T>(o)->setSnapIsoPair(std::uint16_t(n)); }
  double elevation(const QxDbObject* o) const override { return as<T>(o)->elevation(); }
  void setElevation(QxDbObject* o, double e) const override { as<T>(o)->setElevation(e); }
  bool isUcsPerViewport(const QxDbObject* o) const override { return as<T>(o)->isUcsSavedWithViewport(); }
  void setUcsPerViewport(QxDbObject* o, bool b) const override { as<T>(o)->setUcsPerViewport(b); }
  void setDefaultLightingOn(QxDbObject* o, bool b) const override { as<T>(o)->setDefaultLightingOn(b); }
  std::int16_t defaultLightingType(const QxDbObject* o) const override { return as<T>(o)->defaultLightingType(); }
  double frontClipDistance(const QxDbObject* o) const override { return as<T>(o)->frontClipDistance(); }
  double backClipDistance(const QxDbObject* o) const override { return as<T>(o)->backClipDistance(); }
  QxGeVector3d viewDirection(const QxDbObject* o) const override { return as<T>(o)->viewDirection(); }
  double twistAngle(const QxDbObject* o) const override { return as<T>(o)->twistAngle(); }
  std::uint8_t renderMode(const QxDbObject* o) const override { return as<T>(o)->renderMode(); }
  void setRenderMode(QxDbObject* o, std::uint8_t m) const override { as<T>(o)->setRenderMode(m); }
  QxDbObjectId viewportVisualStyleId(const QxDbObject* o) const override { return as<T>(o)->visualStyleId(); }
  void attachVisualStyle(QxDbObject* o, QxDbObjectId id) const override { as<T>(o)->setVisualStyleId(id); }
};

// Viewport entities keep most switches as on/off pairs.
class ForDbViewport : public ViewportDataOf<QxDbViewport> {
  using V = QxDbViewport;

public:
  void setGridOn(QxDbObject* o, bool on) const override { on ? as<V>(o)->setGridOn() : as<V>(o)->setGridOff(); }
  bool isGridBoundToLimits(const QxDbObject* o) const override { return as<V>(o)->isGridBoundToLimits(); }
  void setGridBoundToLimits(QxDbObject* o, bool b) const override { as<V>(o)->setGridBoundToLimits(b); }
  bool isGridSubdivisionRestricted(const QxDbObject* o) const override
  {
    return as<V>(o)->isGridSubdivisionRestricted();
  }
  void setUcsIconVisible(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsIconVisible() : as<V>(o)->setUcsIconInvisible();
  }
  bool isUcsIconAtOrigin(const QxDbObject* o) const override { return as<V>(o)->isUcsIconAtOrigin(); }
  void setUcsIconAtOrigin(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsIconAtOrigin() : as<V>(o)->setUcsIconAtCorner();
  }
  void setSnapOn(QxDbObject* o, bool b) const override { b ? as<V>(o)->setSnapOn() : as<V>(o)->setSnapOff(); }
  bool isIsometricSnap(const QxDbObject* o) const override { return as<V>(o)->isSnapIsometric(); }
  void setIsometricSnap(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setSnapIsometric() : as<V>(o)->setSnapStandard();
  }
  bool isUcsFollow(const QxDbObject* o) const override { return as<V>(o)->isUcsFollowModeOn(); }
  void setUcsFollow(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setUcsFollowModeOn() : as<V>(o)->setUcsFollowModeOff();
  }
  bool isDefaultLightingOn(const QxDbObject* o) const override { return as<V>(o)->isDefaultLightingOn(); }
  void setDefaultLightingType(QxDbObject* o, std::int16_t t) const override
  {
    as<V>(o)->setDefaultLightingType(std::uint8_t(t));
  }
  QxGePoint3d viewTarget(const QxDbObject* o) const override { return as<V>(o)->viewTarget(); }
  QxGePoint2d viewCenter(const QxDbObject* o) const override { return as<V>(o)->viewCenter(); }
  double fieldHeight(const QxDbObject* o) const override { return as<V>(o)->viewHeight(); }
  bool isPerspectiveOn(const QxDbObject* o) const override { return as<V>(o)->isPerspectiveOn(); }
  void setPerspective(QxDbObject* o, bool b) const override
  {
    b ? as<V>(o)->setPerspectiveOn() : as<V>(o)->setPerspectiveOff();
  }
  bool isFrontClipOn(const QxDbObject* o) const override { return as<V>(o)->isFrontClipOn(); }
  bool isBackClipOn(const QxDbObject* o) const override { return as<V>(o)->isBackClipOn(); }
  bool isFrontClipAtEye(const QxDbObject* o) const override { return as<V>(o)->isFrontClipAtEyeOn(); }
};

class ForDbVpTabRec : public ViewportDataOf<QxDbViewportTableRecord> {
  using R = QxDbViewportTableRecord;

public:
  void setGridOn(QxDbObject* o, bool b) const override { as<R>(o)->setGridOn(b); }
  bool isGridBoundToLimits(const QxDbObject* o) const override { return as<R>(o)->isGridConfinedToLimits(); }
  void setGridBoundToLimits(QxDbObject* o, bool b) const override { as<R>(o)->setGridConfinedToLimits(b); }
  bool isGridSubdivisionRestricted(const QxDbObject* o) const override
  {
    return as<R>(o)->isGridSubdivisionRestricted();
  }
  void setUcsIconVisible(QxDbObject* o, bool b) const override { as<R>(o)->setUcsIconVisible(b); }
  bool isUcsIconAtOrigin(const QxDbObject* o) const override { return as<R>(o)->isUcsIconAtUcsOrigin(); }
  void setUcsIconAtOrigin(QxDbObject* o, bool b) const override { as<R>(o)->setUcsIconAtUcsOrigin(b); }
  void setSnapOn(QxDbObject* o, bool b) const override { as<R>(o)->setSnapOn(b); }
  bool isIsometricSnap(const QxDbObject* o) const override { return as<R>(o)->isIsoSnapStyle(); }
  void setIsometricSnap(QxDbObject* o, bool b) const override { as<R>(o)->setIsoSnapStyle(b); }
  bool isUcsFollow(const QxDbObject* o) const override { return as<R>(o)->isUcsFollow(); }
  void setUcsFollow(QxDbObject* o, bool b) const override { as<R>(o)->setUcsFollow(b); }
  bool isDefaultLightingOn(const QxDbObject* o) const override { return as<R>(o)->defaultLightingOn(); }
  void setDefaultLightingType(QxDbObject* o, std::int16_t t) const override
  {
    as<R>(o)->setDefaultLightingType(std::uint8_t(t));
  }
  QxGePoint3d viewTarget(const QxDbObject* o) const override { return as<R>(o)->target(); }
  QxGePoint2d viewCenter(const QxDbObject* o) const override { return as<R>(o)->centerPoint(); }
  double fieldHeight(const QxDbObject* o) const override { return as<R>(o)->height(); }
  bool isPerspectiveOn(const QxDbObject* o) const override { return as<R>(o)->perspectiveEnabled(); }
  void setPerspective(QxDbObject* o, bool b) const override { as<R>(o)->setPerspectiveEnabled(b); }
  bool isFrontClipOn(const QxDbObject* o) const override { return as<R>(o)->frontClipEnabled(); }
  bool isBackClipOn(const QxDbObject* o) const override { return as<R>(o)->backClipEnabled(); }
  bool isFrontClipAtEye(const QxDbObject* o) const override { return as<R>(o)->frontClipAtEye(); }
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
