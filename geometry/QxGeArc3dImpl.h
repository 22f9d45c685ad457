// What circular and elliptical arcs in space share: the centre, two unit
// axes, the minor radius and the angles, with the point at parameter t
//   center + R cos(t + angleOffset) majorAxis + r sin(t + angleOffset) minorAxis
// (R the major radius, which each class keeps its own way). The interval
// [startAngle, endAngle] is always bounded, with endAngle >= startAngle.
#pragma once

#include "geometry/QxGeCurve3dImpl.h"
#include "runtime/core/QxResult.h"

class EllipImpl2d;
class QxGeExtents3d;
class QxGeLinearEnt3d;

class EllipImpl : public QxGeCurve3dImpl {
public:
  // The unit circle about the origin in the XY plane, from 0 to 2 pi.
  EllipImpl() = default;
  EllipImpl(const EllipImpl&) = default;

  // The arc's fields.
  const QxGePoint3d& center() const { return center_; }
  const QxGeVector3d& majorAxis() const { return majorAxis_; }
  const QxGeVector3d& minorAxis() const { return minorAxis_; }
  double minorRadius() const { return minorRadius_; }
  double startAngle() const { return startAngle_; }
  double endAngle() const { return endAngle_; }
  double angleOffset() const { return angleOffset_; }
  // majorAxis x minorAxis, not normalised again.
  QxGeVector3d normal() const { return majorAxis_.crossProduct(minorAxis_); }
  QxGePoint3d pointAt(double param) const;

  // Plain stores: no normalising, no turning of the other fields.
  void setCenter(const QxGePoint3d& center) { center_ = center; }
  void setMajorAxisRaw(const QxGeVector3d& axis) { majorAxis_ = axis; }
  void setMinorAxisRaw(const QxGeVector3d& axis) { minorAxis_ = axis; }
  void setMinorRadius(double radius) { minorRadius_ = radius; }
  void setAngleOffset(double offset) { angleOffset_ = offset; }

  // Overrides of the curve base.
  using QxGeCurve3dImpl::appendSamplePoints;
  using QxGeCurve3dImpl::boundBlock;
  using QxGeCurve3dImpl::isDegenerate;
  using QxGeCurve3dImpl::isOn;
  using QxGeCurve3dImpl::orthoBoundBlock;
  using QxGeCurve3dImpl::setInterval;

  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;
  QxGeEntity3dImpl& translateBy(const QxGeVector3d& vector) override;
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve3dImpl& reverseParam() override;
  // False, nothing changed, unless bounded on both sides; the end is
  // raised by whole turns to reach the start.
  bool setInterval(const QxGeInterval& interval) override;
  // [0, 2 pi].
  QxGeCurve3dImpl& setInterval() override;
  // An oriented block padded by 1e-8; a range not bounded on both sides
  // throws QxError eInfinite.
  void orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  void boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const override;
  // A new arc, or a segment when the arc is seen edge-on; the caller owns it.
  QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isOnParam(double param, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isPeriodic(double& period) const override;
  // The area between the arc and its chord; false beyond one turn.
  bool area(const QxGeCurve3d& handle, double startParam, double endParam, double& value,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const override;
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override;

  // Operations the template adds.
  virtual double paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const;
  virtual bool isOnArcParam(const QxGePoint3d& point, double& param, const QxGeTolerance& tol) const;
  virtual bool isOnArc(const QxGePoint3d& point, const QxGeTolerance& tol) const;
  // Both axes copied and normalised (minimum length 1e-12).
  virtual EllipImpl& setAxes(const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis);
  virtual double majorRadius() const = 0;
  virtual void setMajorRadius(double radius) = 0;

  // Setting routines of both classes. With keepSigns false, a negative
  // radius turns its axis round and is stored by its magnitude.
  void setArcFromAxes(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle, bool keepSigns);
  void setEllipseFromAxes(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                          const QxGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // Public angles (offset included); the end is raised by whole turns to
  // reach the start.
  void setArcAngles(double startAngle, double endAngle);
  // Every field of `source`, the major radius through the two accessors.
  void copyFields(const EllipImpl& source);

  // Whether the other arc lies in the plane of this one.
  bool isCoplanarArc(const EllipImpl& other, const QxGeTolerance& tol) const;

  // The x and y of the centre and axes, the radii and the angles into an
  // arc in the plane.
  void copyIntoPlaneArc(EllipImpl2d& arc) const;

  // Unit tangent direction at a parameter (left as it is when shorter than
  // the default vector tolerance).
  QxGeVector3d tangentAt(double param) const;
  // Whether the point lies inside the full ellipse.
  bool isInside(const QxGePoint3d& point, const QxGeTolerance& tol) const;
  // Turns conjugate diameters into the principal axes, keeping the point
  // set and the start point; status 0, or 13 when the axes are degenerate
  // (nothing changes then).
  void orthogonalizeAxes(const QxGeTolerance& tol, int& status);
  // Appends the parameters where the tangent is parallel to `direction`;
  // eDegenerateGeometry when the direction is along the normal.
  QxResult arcTangentParallelParams(const QxGeVector3d& direction, QxGeDoubleArray& params) const;

protected:
  // The crossings of the line with the arc taken as an ellipse of the major
  // radius and `axisRatio` (major / minor), kept where they lie on the line
  // and on the arc (`isOnArc`).
  bool intersectLine(const QxGeLinearEnt3d& line, double axisRatio, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                     const QxGeTolerance& tol) const;
  // The arc and the line crossing as seen along `projDir`: the points on
  // the arc and on the line that look the same; count 0 to 2.
  bool projIntersectLine(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                         QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                         QxGePoint3d& pntOnLine2, const QxGeTolerance& tol) const;
  // The block of an arc whose axes are perpendicular over [lower, upper].
  void perpendicularOrthoBoundBlock(QxGeBoundBlock3d& block, double lower, double upper) const;
  // atan2(y / minorRadius, x / majorRadius) of the point's coordinates
  // along the axes.
  double axisAngle(const QxGeVector3d& fromCenter) const;
  // A new public handle of the concrete class over a copy of this arc.
  QxGeCurve3d* newHandleOfCopy() const;
  // A new default arc of the concrete class.
  virtual EllipImpl* newBlankOfThisClass() const = 0;

  QxGePoint3d center_;
  QxGeVector3d majorAxis_ = qxGeXAxis;
  QxGeVector3d minorAxis_ = qxGeYAxis;
  double minorRadius_ = 1.0;
  double startAngle_ = 0.0;
  double endAngle_ = 6.283185307179586;
  double angleOffset_ = 0.0;
};
