// The implementation base of every 3D curve. Its bodies are what a curve
// does when its class does not override an operation: a few are not
// implemented, most are generic algorithms written in terms of other
// operations (interval, evaluation, copy), always called through the
// virtual table, so a class that implements `getInterval`, `evaluate`,
// `copy` and `transformBy` gets every other default.
//
// Operations that generic routines must apply to the public object receive
// its handle (`handle`, the QxGeCurve3d of this same object) first.
//
// Many operations are overloaded; a derived class that overrides one form
// brings the others back into scope with a using-declaration.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"
#include "geometry/QxGeInterval.h"
#include "runtime/memory/QxSmartPtr.h"

class QxGeCurve3d;
class QxGeCurve2dImpl;
class QxGePointOnCurve3d;
class QxGeBoundBlock3d;
class QxGeExtents3d;
class QxGeLine3d;

using QxGeCurve3dSharedArray = QxArray<QxSharedPtr<QxGeCurve3d>>;
using QxGeCurve3dPtrArray = QxArray<QxGeCurve3d*, QxMemoryAllocator<QxGeCurve3d*>>;

class QxGeCurve3dImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeCurve3dImpl)

  constexpr QxGeCurve3dImpl() = default;
  constexpr QxGeCurve3dImpl(const QxGeCurve3dImpl&) = default;
  QxGeCurve3dImpl& operator=(const QxGeCurve3dImpl&) = default;

  // The entity operations.
  bool isKindOf(int kind) const override;
  int type() const override { return kCurve3d; }
  QxGeEntity3dImpl* copy() const override;
  // The curve's own point test (handle, point, tol) below.
  bool isOn(const QxGeEntity3d& handle, const QxGePoint3d& point,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // The interval, then the start and end points where the interval is
  // bounded (the points are left as they were on an unbounded side).
  virtual void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const;
  virtual void getInterval(QxGeInterval& interval) const;
  virtual QxGeCurve3dImpl& reverseParam();
  // Restricts the curve to the interval.
  virtual bool setInterval(const QxGeInterval& interval);
  // Back to the natural interval.
  virtual QxGeCurve3dImpl& setInterval();

  // Distances and closest points.
  virtual double distanceTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                            const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double distanceTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                            const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                     QxGePoint3d& pointOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Within `range` when given, else over the curve's interval.
  virtual QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                                     const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                                 QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The same questions as seen along `projDir`.
  virtual QxGePoint3d projClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                         const QxGeVector3d& projDir, QxGePoint3d& pointOnOther,
                                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint3d projClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                         const QxGeVector3d& projDir, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getProjClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve, const QxGeVector3d& projDir,
                                     QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getProjClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeVector3d& projDir,
                                     QxGePointOnCurve3d& pntOnCurve, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool getNormalPoint(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                              const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Bounding blocks over `range` (the curve's interval when null), into
  // `block`: the oriented form, then the axis-aligned one.
  virtual void orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const;
  virtual void orthoBoundBlock(QxGeBoundBlock3d& block) const;
  virtual void boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const;
  virtual void boundBlock(QxGeBoundBlock3d& block) const;
  // Extents over `range` (the interval when null), of the curve transformed
  // by `matrix` when given.
  virtual void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const;

  // Projections onto a plane: a new curve or point entity, or null.
  virtual QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGeEntity3dImpl* orthoProject(const QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Point and parameter tests.
  virtual bool isOnParam(double param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Offset copies in the plane of `planeNormal`; `extensionKind` says how
  // gaps are closed.
  virtual void getTrimmedOffset(double distance, const QxGeVector3d& planeNormal, QxGeCurve3dSharedArray& offsetCurves,
                                int extensionKind, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Shape tests and measures.
  virtual bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isLinear(QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isCoplanarWith(const QxGeCurve3d& curve, QxGePlane& plane,
                              const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPeriodic(double& period) const;
  virtual double length(const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // `tol` is the approximation tolerance of the sampling.
  virtual double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const;
  virtual bool area(const QxGeCurve3d& handle, double startParam, double endParam, double& value,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The entity the curve degenerates to (the caller owns it).
  virtual bool isDegenerate(QxGeEntity3d*& degenerateEntity, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The kind of entity the curve degenerates to.
  virtual bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The two pieces on either side of `param` (new handles, the caller owns
  // them; null where there is none).
  virtual void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const;
  // The simpler curves this one is made of; `isOwnerOfCurves[i]` tells
  // whether the caller owns curve i.
  virtual bool explode(QxGeCurve3dPtrArray& explodedCurves, QxGeIntArray& isOwnerOfCurves) const;
  // Closest points refined from the parameters the records hold.
  virtual bool getLocalClosestPoints(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                                     QxGePointOnCurve3d& pntOnOther, const QxGeInterval* thisRange,
                                     const QxGeInterval* otherRange, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool getLocalClosestPoints(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                                     const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // End points and evaluation.
  virtual bool hasStartPoint(QxGePoint3d& point) const;
  virtual bool hasEndPoint(QxGePoint3d& point) const;
  // False outside [0, 1] or on an interval not bounded on both sides.
  virtual bool hasPointAtFraction(double fraction, QxGePoint3d& point) const;
  // Throws QxError eNotApplicable outside [0, 1], eCurveEndsMissed on an
  // interval not bounded on both sides.
  virtual QxGePoint3d pointAtFraction(double fraction) const;
  // The point; the derivative array is cleared and gets the first
  // min(numDeriv, 3) derivatives.
  virtual QxGePoint3d evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const;
  virtual QxGePoint3d evalPoint(double param) const;
  // The point and, into derivs[0 .. numDeriv-1], the first numDeriv
  // derivatives (derivs may be null for numDeriv 0).
  virtual void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const;

  // Sampling. The get forms clear their arrays first, the append forms
  // append. From-to sampling follows the curve within `approxEps`; counted
  // sampling steps evenly through a bounded interval.
  virtual void getSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                               QxGeDoubleArray* params) const;
  virtual void getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                               QxGeDoubleArray* params) const;
  virtual void getSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray& params) const;
  virtual void getSamplePoints(int numSample, QxGePoint3dArray& points) const;
  virtual void getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                               QxGeDoubleArray& params) const;
  virtual void appendSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                                  QxGeDoubleArray* params) const;
  virtual void appendSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray* params) const;
  virtual void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                  QxGeDoubleArray* params) const;

  // `*range` when given, else the curve's interval.
  QxGeInterval rangeOrInterval(const QxGeInterval* range) const;

  // A 2D curve made from this one (the caller owns it), or null.
  virtual QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                                       const QxGeTolerance& tol = qxGeDefaultTol) const;
};
