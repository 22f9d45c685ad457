// QxDbAbstractViewportData: the drawing aids and lighting of a viewport
// object (a viewport entity or a viewport table record), read and written
// alike whatever the object is. Attached to both classes as a protocol
// extension; the setters need the object open for write.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxDbObject;
struct QxGePoint2d;
struct QxGePoint3d;
struct QxGeVector2d;
struct QxGeVector3d;

class QxDbAbstractViewportData : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbAbstractViewportData);

public:
  virtual bool isGridOn(const QxDbObject* viewport) const = 0;
  virtual void setGridOn(QxDbObject* viewport, bool on) const = 0;
  virtual QxGeVector2d gridIncrement(const QxDbObject* viewport) const = 0;
  virtual void setGridIncrement(QxDbObject* viewport, const QxGeVector2d& increment) const = 0;
  virtual bool isGridBoundToLimits(const QxDbObject* viewport) const = 0;
  virtual void setGridBoundToLimits(QxDbObject* viewport, bool bound) const = 0;
  virtual bool isGridAdaptive(const QxDbObject* viewport) const = 0;
  virtual void setGridAdaptive(QxDbObject* viewport, bool adaptive) const = 0;
  virtual bool isGridSubdivisionRestricted(const QxDbObject* viewport) const = 0;
  virtual void setGridSubdivisionRestricted(QxDbObject* viewport, bool restricted) const = 0;
  virtual bool isGridFollow(const QxDbObject* viewport) const = 0;
  virtual void setGridFollow(QxDbObject* viewport, bool follow) const = 0;
  virtual std::int16_t gridMajor(const QxDbObject* viewport) const = 0;
  virtual void setGridMajor(QxDbObject* viewport, std::int16_t count) const = 0;
  virtual bool isUcsIconVisible(const QxDbObject* viewport) const = 0;
  virtual void setUcsIconVisible(QxDbObject* viewport, bool visible) const = 0;
  virtual bool isUcsIconAtOrigin(const QxDbObject* viewport) const = 0;
  virtual void setUcsIconAtOrigin(QxDbObject* viewport, bool atOrigin) const = 0;
  virtual bool isSnapOn(const QxDbObject* viewport) const = 0;
  virtual void setSnapOn(QxDbObject* viewport, bool on) const = 0;
  virtual bool isIsometricSnap(const QxDbObject* viewport) const = 0;
  virtual void setIsometricSnap(QxDbObject* viewport, bool isometric) const = 0;
  virtual double snapAngle(const QxDbObject* viewport) const = 0;
  virtual void setSnapAngle(QxDbObject* viewport, double angle) const = 0;
  virtual QxGePoint2d snapBase(const QxDbObject* viewport) const = 0;
  virtual void setSnapBase(QxDbObject* viewport, const QxGePoint2d& base) const = 0;
  virtual QxGeVector2d snapIncrement(const QxDbObject* viewport) const = 0;
  virtual void setSnapIncrement(QxDbObject* viewport, const QxGeVector2d& increment) const = 0;
  virtual std::int16_t snapIsoPair(const QxDbObject* viewport) const = 0;
  virtual void setSnapIsoPair(QxDbObject* viewport, std::int16_t pair) const = 0;
  virtual double elevation(const QxDbObject* viewport) const = 0;
  virtual void setElevation(QxDbObject* viewport, double elevation) const = 0;
  virtual bool isUcsFollow(const QxDbObject* viewport) const = 0;
  virtual void setUcsFollow(QxDbObject* viewport, bool follow) const = 0;
  virtual bool isUcsPerViewport(const QxDbObject* viewport) const = 0;
  virtual void setUcsPerViewport(QxDbObject* viewport, bool saved) const = 0;
  virtual bool isDefaultLightingOn(const QxDbObject* viewport) const = 0;
  virtual void setDefaultLightingOn(QxDbObject* viewport, bool on) const = 0;
  virtual std::int16_t defaultLightingType(const QxDbObject* viewport) const = 0;
  virtual void setDefaultLightingType(QxDbObject* viewport, std::int16_t type) const = 0;
  virtual double frontClipDistance(const QxDbObject* viewport) const = 0;
  virtual double backClipDistance(const QxDbObject* viewport) const = 0;
  // The view: target, centre, direction, height (field height) and twist.
  virtual QxGePoint3d viewTarget(const QxDbObject* viewport) const = 0;
  virtual QxGePoint2d viewCenter(const QxDbObject* viewport) const = 0;
  virtual QxGeVector3d viewDirection(const QxDbObject* viewport) const = 0;
  virtual double fieldHeight(const QxDbObject* viewport) const = 0;
  virtual double twistAngle(const QxDbObject* viewport) const = 0;
  virtual bool isPerspectiveOn(const QxDbObject* viewport) const = 0;
  // Changes the perspective flag of the view only.
  virtual void setPerspective(QxDbObject* viewport, bool on) const = 0;
  virtual bool isFrontClipOn(const QxDbObject* viewport) const = 0;
  virtual bool isBackClipOn(const QxDbObject* viewport) const = 0;
  virtual bool isFrontClipAtEye(const QxDbObject* viewport) const = 0;
  virtual std::uint8_t renderMode(const QxDbObject* viewport) const = 0;
  // 0..6; any other mode stores 0.
  virtual void setRenderMode(QxDbObject* viewport, std::uint8_t mode) const = 0;
  virtual QxDbObjectId viewportVisualStyleId(const QxDbObject* viewport) const = 0;
  virtual void attachVisualStyle(QxDbObject* viewport, QxDbObjectId visualStyleId) const = 0;

protected:
  QxDbAbstractViewportData() = default;
};

// Registers the protocol and attaches it to viewport entities and
// viewport table records (module start), and takes it away again.
void qxDbStartViewportDataProtocol();
void qxDbStopViewportDataProtocol();
