// The public 3D curve: a handle over a QxGeCurve3dImpl. Each method
// forwards to the implementation operation of the same meaning, passing
// the handle itself where the operation works on the public object. The
// closest-point, bounding-block and parameter queries are recorded for
// replay when that recording is switched on.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"

class QxGeCurve2d;
class QxGeCurve3dImpl;
class QxGeInterval;
class QxGePointOnCurve3d;
class QxGeBoundBlock3d;
class QxGeExtents3d;
class QxGeLine3d;

class QxGeCurve3d : public QxGeEntity3d {
public:
  // A handle over a given curve implementation, which it owns from now on.
  explicit QxGeCurve3d(QxGeCurve3dImpl* impl);
  QxGeCurve3d(const QxGeCurve3d&) = default;
  // Two handles over plain base curves (which carry no data) keep their
  // implementations; otherwise the handle takes a copy of the other's.
  QxGeCurve3d& operator=(const QxGeCurve3d& other);

  const QxGeCurve3dImpl* curveImpl() const;
  QxGeCurve3dImpl* curveImpl();

  // The parameter interval and the points at its bounded ends.
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const;
  void getInterval(QxGeInterval& interval) const;
  QxGeCurve3d& reverseParam();
  bool setInterval(const QxGeInterval& interval);
  QxGeCurve3d& setInterval();

  double distanceTo(const QxGeCurve3d& curve, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double distanceTo(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGeCurve3d& curve, QxGePoint3d& pointOnOther,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Within `range` when one is given.
  QxGePoint3d closestPointTo(const QxGePoint3d& point, double& param, const QxGeInterval* range = nullptr,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointTo(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointTo(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Closest points as seen along `direction`.
  QxGePoint3d closestPointAlong(const QxGeCurve3d& curve, const QxGeVector3d& direction, QxGePoint3d& pointOnOther,
                                const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointAlong(const QxGePoint3d& point, const QxGeVector3d& direction,
                                const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointAlong(const QxGeCurve3d& curve, const QxGeVector3d& direction, QxGePointOnCurve3d& pntOnThis,
                            QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointAlong(const QxGePoint3d& point, const QxGeVector3d& direction, QxGePointOnCurve3d& pntOnCurve,
                            const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Refines the records' parameters towards the closest points, within the
  // ranges when given.
  bool getLocalClosestPoints(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                             const QxGeInterval* thisRange = nullptr, const QxGeInterval* otherRange = nullptr,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool getLocalClosestPoints(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                             const QxGeInterval* range = nullptr, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // The oriented bound block over the range (or the whole interval).
  QxGeBoundBlock3d& getBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval& range) const;
  QxGeBoundBlock3d& getBoundBlock(QxGeBoundBlock3d& block) const;
  // The axis-aligned block of the extents, widened by 1e-8.
  QxGeBoundBlock3d& getExtentsBlock(QxGeBoundBlock3d& block, const QxGeInterval& range) const;
  QxGeBoundBlock3d& getExtentsBlock(QxGeBoundBlock3d& block) const;
  // The extents over the range (the interval when null), of the curve
  // transformed by `matrix` when given.
  QxGeExtents3d& getExtents(QxGeExtents3d& extents, const QxGeInterval* range = nullptr,
                            const QxGeMatrix3d* matrix = nullptr) const;

  // The projection onto the plane along `direction` (or the plane's normal):
  // a new curve or point entity the caller owns, or null.
  QxGeEntity3d* projectAlong(const QxGePlane& plane, const QxGeVector3d& direction,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeEntity3d* projectOrtho(const QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;

  using QxGeEntity3d::isOn;
  // The parameter inside the interval widened by its tolerance, or its
  // point at an end point.
  bool isOn(double param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isOn(const QxGePoint3d& point, double& param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Within `range` when one is given.
  double paramOf(const QxGePoint3d& point, const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double paramOf(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;

  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isLinear(QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isCoplanarWith(const QxGeCurve3d& curve, QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPeriodic(double& period) const;
  double length(const QxGeTolerance& tol = qxGeDefaultTol) const;
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const;
  // The same measured along sample points of the curve, whatever the curve's
  // own arc length computation.
  double paramAtLengthSampled(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const;
  bool area(double startParam, double endParam, double& value, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isDegenerate(QxGeEntity3d*& degenerateEntity, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The pieces on either side of `param`, new handles the caller owns.
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const;

  bool hasStartPoint(QxGePoint3d& point) const;
  bool hasEndPoint(QxGePoint3d& point) const;
  bool hasPointAtFraction(double fraction, QxGePoint3d& point) const;
  // The point at lower + fraction (upper - lower); QxError eNotApplicable
  // outside [0, 1], eCurveEndsMissed on an unbounded interval.
  QxGePoint3d& evalPointAtFraction(QxGePoint3d& point, double fraction) const;
  QxGePoint3d evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const;
  QxGePoint3d evalPoint(double param) const;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const;

  // Samples within `approxEps` over the range (the interval when null),
  // replacing the arrays' contents.
  void getSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                       QxGeDoubleArray* params = nullptr) const;
  // Samples within `approxEps` from `from` to `to`, appended to the arrays.
  void getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                       QxGeDoubleArray* params = nullptr) const;
  // `numSample` samples evenly spaced in parameter, replacing the arrays'
  // contents; a closed curve smooth at its seam does not repeat its start.
  void getSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray& params) const;
  void getSamplePoints(int numSample, QxGePoint3dArray& points) const;
  // Clears the arrays, then samples within `approxEps` from `from` to `to`.
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray& params) const;

  // A 2D curve made from this one (`sameParametrization` keeps the
  // parameters), a new handle the caller owns; null when none is made.
  QxGeCurve2d* convertTo2d(const QxGeTolerance& tol = qxGeDefaultTol, bool sameParametrization = false) const;
  QxGeCurve2d* convert(const QxGeTolerance& tol = qxGeDefaultTol, bool sameParametrization = false) const
  {
    return convertTo2d(tol, sameParametrization);
  }

protected:
  QxGeCurve3d() = default;
  // For derived handles over static implementations (the constant curves):
  // pass the implementation as its entity root.
  constexpr explicit QxGeCurve3d(QxGeEntity3dImpl* impl) : QxGeEntity3d(impl) {}
};

// A handle over a curve implementation owned elsewhere, for the generic
// routines that take handles: it never drops the implementation, which
// must outlive it.
class QxGeCurve3dView : public QxGeCurve3d {
public:
  explicit QxGeCurve3dView(const QxGeCurve3dImpl& impl);
  QxGeCurve3dView(const QxGeCurve3dView&) = delete;
  QxGeCurve3dView& operator=(const QxGeCurve3dView&) = delete;
  ~QxGeCurve3dView() { releaseImpl(); }
};
