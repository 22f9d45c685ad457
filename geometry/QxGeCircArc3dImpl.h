// Circular arcs in space: the arc fields with one radius (`minorRadius`),
// `majorAxis` the reference vector and `minorAxis` = normal x reference.
#pragma once

#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeHeapPool.h"

class QxGeLinearEnt3d;
class QxGeLine3d;
class QxGeCircArc3d;
class QxGeEllipArc3d;
class QxGePointOnCurve3d;

class QxGeCircArc3dImpl : public EllipImpl {
public:
  QX_GE_HEAP_POOLED(QxGeCircArc3dImpl)

  QxGeCircArc3dImpl() = default;
  QxGeCircArc3dImpl(const QxGeCircArc3dImpl& source);
  // Through three points; collinear points give the half circle on p1-p3
  // (or p1-p2), three equal points the unit circle.
  QxGeCircArc3dImpl(const QxGePoint3d& p1, const QxGePoint3d& p2, const QxGePoint3d& p3);
  QxGeCircArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGeVector3d& refVec,
                    double radius, double startAngle, double endAngle, bool keepSigns);
  QxGeCircArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& normal, double radius);

  bool isKindOf(int kind) const override;
  int type() const override { return kCircArc3d; }
  QxGeEntity3dImpl* copy() const override;

  using QxGeCurve3dImpl::closestPointTo;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol) const override;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                             const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::getClosestPointTo;
  void getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                         QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  using QxGeCurve3dImpl::length;
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = 1e-10) const override;
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override;
  double paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  // A circular arc in the plane when the normal runs along z, else the
  // elliptical arc's answer.
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // `normal` and the reference vector.
  EllipImpl& setAxes(const QxGeVector3d& normal, const QxGeVector3d& refVec) override;
  double majorRadius() const override { return minorRadius_; }
  void setMajorRadius(double radius) override { minorRadius_ = radius; }

  // Crossings with another circular arc or a line, kept where they lie on
  // both: false with none, else the count (1 or 2) and the points.
  virtual bool intersectWith(const QxGeCircArc3dImpl& other, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                             const QxGeTolerance& tol) const;
  virtual bool intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                             const QxGeTolerance& tol) const;
  // Closest points worked on elliptical copies of the arcs.
  virtual void getClosestPointsToLinear(const QxGeCircArc3d& handle, const QxGeLinearEnt3d& line,
                                        QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                        const QxGeTolerance& tol) const;
  virtual void getClosestPointsToCircArc(const QxGeCircArc3d& handle, const QxGeCircArc3d& other,
                                         QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                         const QxGeTolerance& tol) const;
  virtual void getClosestPointsToEllipArc(const QxGeCircArc3d& handle, const QxGeEllipArc3d& other,
                                          QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                          const QxGeTolerance& tol) const;
  // The arc and the line crossing as seen along `projDir`.
  virtual bool projIntersectWith(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                                 QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                                 QxGePoint3d& pntOnLine2, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The line touching the full circle at `point`; status 10, or 11 (inside)
  // / 9 (outside) for a point off the circle.
  virtual bool tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol, int& status) const;
  virtual bool tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol) const;
  // Becomes the fillet of the radius's magnitude tangent to both curves
  // (circular arcs or straight lines), the one nearest the points at the
  // hint parameters, running counter-clockwise from the tangency on curve1
  // (on the circle for a circle and a line) to the other; the tangency
  // parameters then replace the hints.
  // Anything else leaves the arc and the parameters, with success false.
  virtual QxGeCircArc3dImpl& setTangentToCurves(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2, double radius,
                                                double& param1, double& param2, bool& success);
  // Status 8 for collinear points; the arc is unchanged on failure.
  virtual QxGeCircArc3dImpl& setThreePoints(const QxGePoint3d& p1, const QxGePoint3d& p2, const QxGePoint3d& p3,
                                            int& status);
  // Failure is reported as eInvalidInput.
  virtual QxGeCircArc3dImpl& setThreePoints(const QxGePoint3d& p1, const QxGePoint3d& p2, const QxGePoint3d& p3);
  virtual QxGeCircArc3dImpl& set(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGeVector3d& refVec,
                                 double radius, double startAngle, double endAngle, bool keepSigns);
  // The full circle.
  virtual QxGeCircArc3dImpl& set(const QxGePoint3d& center, const QxGeVector3d& normal, double radius,
                                 bool keepSigns);
  // Appends an arc of the same circle that starts where this one ends;
  // anything else is reported as eInvalidInput.
  virtual QxGeCircArc3dImpl& joinWith(const QxGeCircArc3dImpl& other, const QxGeTolerance& tol);

  // The extents of the arc (the centre alone for a zero radius).
  void circArcExtents(QxGeExtents3d& extents) const;

protected:
  EllipImpl* newBlankOfThisClass() const override;

private:
  // The fillet about `center` in the plane of `normal`, from `start` on it
  // counter-clockwise to `end` on it.
  void setFillet(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGePoint3d& start,
                 const QxGePoint3d& end, double radius);
};
