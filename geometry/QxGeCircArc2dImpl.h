// Circular arcs in the plane: the arc fields with one radius
// (`minorRadius`), `majorAxis` the reference vector at angle 0; the arc runs
// counter-clockwise when majorAxis x minorAxis > 0, clockwise when it is
// negative.
#pragma once

#include "geometry/QxGeArc2dImpl.h"
#include "geometry/QxGeHeapPool.h"

class QxGeLine2d;

class QxGeCircArc2dImpl : public EllipImpl2d {
public:
  QX_GE_HEAP_POOLED(QxGeCircArc2dImpl)

  // The unit circle about the origin, counter-clockwise, a full turn.
  QxGeCircArc2dImpl() = default;
  QxGeCircArc2dImpl(const QxGeCircArc2dImpl& source);
  explicit QxGeCircArc2dImpl(const EllipImpl2d& source);
  // The full counter-clockwise circle with axes X and Y; a negative radius
  // is kept as it is.
  QxGeCircArc2dImpl(const QxGePoint2d& center, double radius);
  // As the chord-and-bulge set.
  QxGeCircArc2dImpl(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge, bool bulgeFlag);

  bool isKindOf(int kind) const override;
  int type() const override { return kCircArc2d; }
  QxGeEntity2dImpl* copy() const override;

  using QxGeCurve2dImpl::closestPointTo;
  // The angle of the point wrapped and clamped into `range` (the arc's
  // interval when null), and the arc point there.
  QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double length(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // Signed: negative when `toParam` is below `fromParam`.
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // A circle of no size reports eDegenerateGeometry and answers the datum.
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = 1e-10) const override;
  QxGeCurve3dImpl* asCurve3d() const override;
  double majorRadius() const override { return minorRadius_; }
  void setMajorRadius(double radius) override { minorRadius_ = radius; }

  // Crossings with another circular arc or a line, kept where they lie on
  // both: false with none, else the count (1 or 2) and the points.
  virtual bool intersectWith(const QxGeCircArc2dImpl& other, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The line touching the full circle at `point`: status 10, or 11
  // (inside) / 9 (outside) and false for a point off the circle.
  virtual bool tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol, int& status) const;
  virtual bool tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The rest of the circle in the opposite sense; a zero reference vector
  // is reported as eInvalidInput.
  virtual QxGeCircArc2dImpl& flipToComplement();
  // Not implemented.
  virtual QxGeCircArc2dImpl& set();
  // Becomes the fillet of the radius's magnitude tangent to both curves
  // (circular arcs or straight lines), chosen by the points at the hint
  // parameters, running counter-clockwise from the tangency on the first
  // curve (on the circle for a circle and a line) to the other; the
  // tangency parameters then replace the hints. Anything else leaves the
  // arc and the parameters, with success false.
  virtual QxGeCircArc2dImpl& setTangentToCurves(const QxGeCurve2d& curve1, const QxGeCurve2d& curve2, double radius,
                                                double& param1, double& param2, bool& success);
  // From `startPoint` to `endPoint`, bulging by `bulge` (a height over the
  // half chord when `bulgeFlag` is set): the tangent of a quarter of the
  // sweep, counter-clockwise when positive. Equal end points or a bulge
  // within the vector tolerance are reported as eInvalidInput and leave the
  // arc.
  virtual QxGeCircArc2dImpl& set(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge,
                                 bool bulgeFlag);
  // From p1 through p2 to p3; status 8, arc unchanged, for collinear
  // points.
  virtual QxGeCircArc2dImpl& setThreePointsStatus(const QxGePoint2d& p1, const QxGePoint2d& p2,
                                                  const QxGePoint2d& p3, int& status);
  // Collinear points give the counter-clockwise half circle from p1 to p3
  // (or p2 when p1 equals p3), three equal points the unit circle.
  virtual QxGeCircArc2dImpl& setThreePoints(const QxGePoint2d& p1, const QxGePoint2d& p2, const QxGePoint2d& p3);
  // A negative radius turns both axes round.
  virtual QxGeCircArc2dImpl& set(const QxGePoint2d& center, double radius, double startAngle, double endAngle,
                                 const QxGeVector2d& refVec, bool isClockWise);
  // The full circle with axes X and Y, turned round for a negative radius.
  virtual QxGeCircArc2dImpl& set(const QxGePoint2d& center, double radius);

  // The angles of the ends from the X axis, measured in the arc's sense;
  // the start in [0, 2 pi), the end the start plus the sweep.
  double startAngleFromXAxis() const;
  double endAngleFromXAxis() const;
  // Moves `point` towards the centre by `distance` (away for a negative
  // one) and tells whether it then lies on the arc.
  bool isOffsetPointOn(QxGePoint2d& point, double distance) const;

protected:
  QxGeCurve2d* newHandleOfCopy() const override;

private:
  // The counter-clockwise fillet about `center` from the direction of
  // `refVec`, ending at the angle of `endPoint` (seen from [0, 0], so in
  // [-pi, pi]) plus `turn`, raised by whole turns to be positive.
  void setFillet(const QxGePoint2d& center, double radius, const QxGeVector2d& refVec, const QxGePoint2d& endPoint,
                 double turn);
};
