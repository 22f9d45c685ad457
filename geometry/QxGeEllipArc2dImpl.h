// Elliptical arcs in the plane: the arc fields plus the major radius.
#pragma once

#include "geometry/QxGeArc2dImpl.h"
#include "geometry/QxGeHeapPool.h"

class QxGeCircArc2dImpl;

class QxGeEllipArc2dImpl : public EllipImpl2d {
public:
  QX_GE_HEAP_POOLED(QxGeEllipArc2dImpl)

  // The unit circle about the origin.
  QxGeEllipArc2dImpl() = default;
  QxGeEllipArc2dImpl(const QxGeEllipArc2dImpl& source);
  // Any plane arc, a circular one with its radius as both radii.
  explicit QxGeEllipArc2dImpl(const EllipImpl2d& source);

  bool isKindOf(int kind) const override;
  int type() const override { return kEllipArc2d; }
  QxGeEntity2dImpl* copy() const override;

  using QxGeCurve2dImpl::closestPointTo;
  // The nearest point of the arc within `range` (the arc's interval when
  // null) and its parameter.
  QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGeCurve3dImpl* asCurve3d() const override;
  double majorRadius() const override { return majorRadius_; }
  void setMajorRadius(double radius) override { majorRadius_ = radius; }

  // Crossings with the line that lie on both: false with none, else the
  // count (1 or 2) and the points.
  virtual bool intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The circle's points with axes X and Y (Y turned round for a clockwise
  // circle) and its radius as both radii.
  virtual QxGeEllipArc2dImpl& setFromCircArc(const QxGeCircArc2dImpl& circle);
  // Negative radii turn their axes round; the end is raised by whole
  // turns to reach the start.
  virtual QxGeEllipArc2dImpl& set(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                                  const QxGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                  double startAngle, double endAngle);
  // The full ellipse.
  virtual QxGeEllipArc2dImpl& set(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                                  const QxGeVector2d& minorAxis, double majorRadius, double minorRadius);

protected:
  QxGeCurve2d* newHandleOfCopy() const override;

private:
  double majorRadius_ = 1.0;
};
