// Elliptical arcs in space: the arc fields plus the major radius. After a
// skewing transform the axes may be conjugate diameters rather than
// perpendicular; the operations that care say so.
#pragma once

#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeHeapPool.h"

class QxGeCircArc3d;
class QxGeCircArc3dImpl;
class QxGeEllipArc3d;
class QxGeLinearEnt3d;
class QxGePlanarEnt;
class QxGePointOnCurve3d;

class QxGeEllipArc3dImpl : public EllipImpl {
public:
  QX_GE_HEAP_POOLED(QxGeEllipArc3dImpl)

  // The unit circle in the XY plane.
  QxGeEllipArc3dImpl() = default;
  QxGeEllipArc3dImpl(const QxGeEllipArc3dImpl& source);
  // The circle's fields, its radius as both radii.
  explicit QxGeEllipArc3dImpl(const QxGeCircArc3dImpl& circle);
  // The full ellipse.
  QxGeEllipArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                     double majorRadius, double minorRadius);
  QxGeEllipArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                     double majorRadius, double minorRadius, double startAngle, double endAngle);

  bool isKindOf(int kind) const override;
  int type() const override { return kEllipArc3d; }
  QxGeEntity3dImpl* copy() const override;

  using QxGeCurve3dImpl::closestPointTo;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol) const override;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                             const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::getClosestPointTo;
  // Lines, circular and elliptical arcs get their own answers; other curves
  // the generic search.
  void getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                         QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  using QxGeCurve3dImpl::length;
  // Closed form for a circular arc, else the integrated speed.
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  bool isOnArc(const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  // The arc as seen from above: a segment when seen edge-on, else the
  // elliptical arc of its projection onto the XY plane.
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double majorRadius() const override { return majorRadius_; }
  void setMajorRadius(double radius) override { majorRadius_ = radius; }

  // The point of the arc nearest to the plane (the centre when the arc is
  // parallel to it); `pointOnPlane` gets its partner on the plane.
  virtual QxGePoint3d closestPointToPlane(const QxGePlanarEnt& plane, QxGePoint3d& pointOnPlane,
                                          const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointsToLinear(const QxGeEllipArc3d& handle, const QxGeLinearEnt3d& line,
                                        QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                        const QxGeTolerance& tol) const;
  virtual void getClosestPointsToCircArc(const QxGeEllipArc3d& handle, const QxGeCircArc3d& circle,
                                         QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                         const QxGeTolerance& tol) const;
  virtual void getClosestPointsToEllipArc(const QxGeEllipArc3d& handle, const QxGeEllipArc3d& other,
                                          QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                          const QxGeTolerance& tol) const;
  // The arc and the line crossing as seen along `projDir`: up to two pairs
  // of an arc point and the line point in front of or behind it.
  virtual bool projIntersectWith(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                                 QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                                 QxGePoint3d& pntOnLine2, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGeEllipArc3dImpl& setFromCircArc(const QxGeCircArc3dImpl& circle);
  virtual QxGeEllipArc3dImpl& set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                  const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                  double startAngle, double endAngle);
  // The full ellipse.
  virtual QxGeEllipArc3dImpl& set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                  const QxGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // Appends an arc of the same ellipse (possibly described with the axes
  // exchanged) that starts where this one ends; anything else is reported
  // as eInvalidInput.
  virtual QxGeEllipArc3dImpl& joinWith(const QxGeEllipArc3dImpl& other, const QxGeTolerance& tol);
  // Crossings with the line that lie on both.
  virtual bool intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Perpendicular axes and equal radii within the tolerance.
  bool isCircular(const QxGeTolerance& tol) const;
  // Grows `extents` by the arc.
  void ellipArcExtents(QxGeExtents3d& extents) const;

protected:
  EllipImpl* newBlankOfThisClass() const override;

private:
  // The angle of the point from the major axis by the dual basis of
  // non-perpendicular axes; 0 when a denominator is within 1e-10 of 0.
  double skewAngle(const QxGeVector3d& fromCenter) const;

  double majorRadius_ = 1.0;
};
