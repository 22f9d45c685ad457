// What circular and elliptical arcs in the plane share: the centre, two
// unit axes, the minor radius and the angles, with the point at parameter t
//   center + R cos(t + angleOffset) majorAxis + r sin(t + angleOffset) minorAxis
// (R the major radius, which each class keeps its own way). The arc runs
// clockwise when majorAxis x minorAxis < 0. The interval [startAngle,
// endAngle] is always bounded, with endAngle >= startAngle. After a skewing
// transform the axes may be conjugate diameters rather than perpendicular.
#pragma once

#include "geometry/QxGeCurve2dImpl.h"

class QxGeLinearEnt2d;

class EllipImpl2d : public QxGeCurve2dImpl {
public:
  // The unit circle about the origin, from 0 to 2 pi.
  EllipImpl2d() = default;
  EllipImpl2d(const EllipImpl2d&) = default;

  const QxGePoint2d& center() const { return center_; }
  const QxGeVector2d& majorAxis() const { return majorAxis_; }
  const QxGeVector2d& minorAxis() const { return minorAxis_; }
  double minorRadius() const { return minorRadius_; }
  double startAngle() const { return startAngle_; }
  double endAngle() const { return endAngle_; }
  double angleOffset() const { return angleOffset_; }
  bool isClockWise() const { return majorAxis_.crossProduct(minorAxis_) < 0.0; }
  QxGePoint2d pointAt(double param) const;

  void setCenter(const QxGePoint2d& center) { center_ = center; }
  void setMinorRadius(double radius) { minorRadius_ = radius; }
  void setAngleOffset(double offset) { angleOffset_ = offset; }
  // Public angles (offset included); the end is raised by whole turns to
  // reach the start.
  void setArcAngles(double startAngle, double endAngle);
  // Every field of `source`, the major radius through the two accessors.
  void copyFields(const EllipImpl2d& source);

  // Overrides of the curve base.
  using QxGeCurve2dImpl::appendSamplePoints;
  using QxGeCurve2dImpl::boundBlock;
  using QxGeCurve2dImpl::isDegenerate;
  using QxGeCurve2dImpl::isOn;
  using QxGeCurve2dImpl::orthoBoundBlock;
  using QxGeCurve2dImpl::paramOf;
  using QxGeCurve2dImpl::setInterval;

  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // Axes and radii follow the linear block; the axes are not made
  // perpendicular again and the angles stay.
  QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& matrix) override;
  QxGeEntity2dImpl& translateBy(const QxGeVector2d& vector) override;
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  // Same points, start and end swapped, sense of rotation flipped.
  QxGeCurve2dImpl& reverseParam() override;
  // False, nothing changed, unless bounded on both sides; the end is
  // raised by whole turns to reach the start.
  bool setInterval(const QxGeInterval& interval) override;
  // [0, 2 pi].
  QxGeCurve2dImpl& setInterval() override;
  bool isOnParam(double param, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // The angle of the point wrapped about the middle of `range` and clamped
  // into it.
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isPeriodic(double& period) const override;
  // The area between the arc and its chord; false beyond one turn.
  bool area(const QxGeCurve2d& handle, double startParam, double endParam, double& value,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // A point (kPosition2d) when both axes or the sweep collapse, a segment
  // (kLineSeg2d) when one axis does.
  bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const override;
  // An oriented block padded by 1e-8; a range not bounded on both sides
  // throws QxError eInfinite.
  void orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const override;
  void boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const override;
  void getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range, const QxGeMatrix2d* matrix) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;
  void evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const override;
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint2dArray& points,
                          QxGeDoubleArray* params) const override;
  // Into a 3D arc on the XY plane: a circular arc into a circular or an
  // elliptical one, an elliptical arc only into an elliptical one; any
  // other target throws QxError eNotThatKindOfClass.
  void convertTo3d(QxGeCurve3dImpl& curve) const override;

  // Operations the arcs add.
  // The angle of the point (0 for the centre), brought into the arc's
  // window or just outside it on the nearer side.
  virtual double paramOfArc(const QxGePoint2d& point, const QxGeTolerance& tol) const;
  virtual bool isOnArcParam(const QxGePoint2d& point, double& param, const QxGeTolerance& tol) const;
  virtual bool isOnArc(const QxGePoint2d& point, const QxGeTolerance& tol) const;
  // Both axes copied and normalised (minimum length 1e-12).
  virtual EllipImpl2d& setAxes(const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis);
  virtual double majorRadius() const = 0;
  virtual void setMajorRadius(double radius) = 0;

protected:
  // The crossings of the line with the full ellipse of the major radius
  // and `axisRatio` (major / minor), kept where they lie on the line (not
  // tested for an unbounded line) and on the arc.
  bool intersectLine(const QxGeLinearEnt2d& line, double axisRatio, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                     const QxGeTolerance& tol) const;
  // A new public handle of the concrete class over a copy of this arc.
  virtual QxGeCurve2d* newHandleOfCopy() const = 0;
  // The arc's interval with the scratch tolerance.
  QxGeInterval interval() const;
  // Axes as given, or turned round for a negative radius, normalised
  // with `minLength`; radii by magnitude; angleOffset 0.
  void setShape(const QxGePoint2d& center, const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis,
                double majorRadius, double minorRadius, double minLength);
  // Stores the angles, the end raised by whole turns to reach the start.
  void setStoredAngles(double startAngle, double endAngle);

  QxGePoint2d center_;
  QxGeVector2d majorAxis_{1.0, 0.0};
  QxGeVector2d minorAxis_{0.0, 1.0};
  double minorRadius_ = 1.0;
  double startAngle_ = 0.0;
  double endAngle_ = 6.283185307179586;
  double angleOffset_ = 0.0;
};
