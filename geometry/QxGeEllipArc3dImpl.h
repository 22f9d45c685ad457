// Elliptical arcs in space: the arc fields plus the major radius. After a
// skewing transform the axes may be conjugate diameters rather than
// perpendicular; the operations that care say so.
#pragma once

#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeHeapPool.h"

class QxGeCircArc3dImpl;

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

  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol) const override;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                             const QxGeTolerance& tol) const override;
  double length(double fromParam, double toParam, const QxGeTolerance& tol) const override;
  double paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  bool isOnArc(const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  double majorRadius() const override { return majorRadius_; }
  void setMajorRadius(double radius) override { majorRadius_ = radius; }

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
