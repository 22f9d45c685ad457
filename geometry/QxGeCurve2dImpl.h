// The implementation base of every 2D curve, with the generic bodies a
// class gets when it does not answer a question itself. A class that
// provides `getInterval`, `evaluate`, `copy` and its adaptive
// `appendSamplePoints` gets every other default. Questions a 2D curve
// cannot answer alone (closest point, parameter of a point, splitting) go
// through a 3D view of the curve lying in the XY plane (`asCurve3d`).
//
// Operations that generic routines must apply to the public object receive
// its handle (`handle`, the QxGeCurve2d of this same object) first. A
// derived class that overrides one form of an overloaded operation brings
// the others back into scope with a using-declaration.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeCurve2d.h"
#include "runtime/memory/QxSmartPtr.h"

class QxGePointOnCurve2d;
class QxGeBoundBlock2d;
class QxGeExtents2d;
class QxGeLine2dImpl;
class QxGeCurve3dImpl;

class QxGeCurve2dImpl : public QxGeEntity2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeCurve2dImpl)

  constexpr QxGeCurve2dImpl() = default;
  constexpr QxGeCurve2dImpl(const QxGeCurve2dImpl&) = default;
  QxGeCurve2dImpl& operator=(const QxGeCurve2dImpl&) = default;

  // Entity operations.
  bool isKindOf(int kind) const override;
  int type() const override;
  QxGeEntity2dImpl* copy() const override;
  // The point-on test of the curve handle form.
  bool isOn(const QxGeEntity2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // Parameter interval.
  virtual void getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const;
  virtual void getInterval(QxGeInterval& interval) const;
  virtual QxGeCurve2dImpl& reverseParam();
  virtual bool setInterval(const QxGeInterval& interval);
  // Back to the curve's natural interval.
  virtual QxGeCurve2dImpl& setInterval();

  // Distances and closest points. `handle` is the public handle of this
  // very object.
  virtual double distanceTo(const QxGeCurve2d& handle, const QxGeCurve2d& curve, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double distanceTo(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGeCurve2d& curve, QxGePoint2d& pointOnOther,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The closest point within `range` (the whole curve when null) and its
  // parameter.
  virtual QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                                     const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointTo(const QxGeCurve2d& handle, const QxGeCurve2d& curve, QxGePointOnCurve2d& pntOnThis,
                                 QxGePointOnCurve2d& pntOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCurve,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool getNormalPoint(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCurve,
                              const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Point and parameter tests.
  virtual bool isOnParam(double param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The parameter of the curve point nearest to `point`, within `range`
  // (the whole curve when null).
  virtual double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;

  virtual void getTrimmedOffset(double distance, QxGeCurve2dSharedArray& offsetCurves, int extensionType,
                                const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Shape and measures.
  virtual bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPeriodic(double& period) const;
  virtual bool isLinear(QxGeLine2dImpl& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double length(const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The parameter an arc length away from `datumParam`, forwards or
  // backwards; `tol` is the approximation tolerance of the forward walk.
  virtual double paramAtLength(double datumParam, double length, bool posParamDir, double tol) const;
  virtual bool area(const QxGeCurve2d& handle, double startParam, double endParam, double& value,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isDegenerate(QxGeEntity2d*& degenerateEntity, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Pieces. The split pieces are new handles owned by the caller, null
  // where the curve has no piece on that side.
  virtual void getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const;
  // The simpler curves this one is made of; `isOwnerOfCurves[i]` tells
  // whether the caller owns curve i.
  virtual bool explode(QxGeCurve2dPtrArray& curves, QxGeIntArray& isOwnerOfCurves) const;
  virtual void getLocalClosestPoints(const QxGeCurve2d& curve, QxGePointOnCurve2d& approxPntOnThis,
                                     QxGePointOnCurve2d& approxPntOnOther, const QxGeInterval* range1,
                                     const QxGeInterval* range2, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getLocalClosestPoints(const QxGePoint2d& point, QxGePointOnCurve2d& approxPnt,
                                     const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Bounding blocks over `range` (the curve's interval when null), into
  // `block`: the oriented form, then the axis-aligned one.
  virtual void orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const;
  virtual void orthoBoundBlock(QxGeBoundBlock2d& block) const;
  virtual void boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const;
  virtual void boundBlock(QxGeBoundBlock2d& block) const;
  // Extents over `range` (the interval when null), of the curve
  // transformed by `matrix` when given.
  virtual void getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range, const QxGeMatrix2d* matrix) const;

  // Points.
  virtual bool hasStartPoint(QxGePoint2d& point) const;
  virtual bool hasEndPoint(QxGePoint2d& point) const;
  virtual bool hasPointAtFraction(double fraction, QxGePoint2d& point) const;
  virtual QxGePoint2d pointAtFraction(double fraction) const;
  virtual QxGePoint2d evalPointDerivs(double param, int numDeriv, QxGeVector2dArray& derivs) const;
  virtual QxGePoint2d evalPoint(double param) const;
  // The point into `point` and the first `numDeriv` derivatives into
  // derivs[0 ..].
  virtual void evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const;

  // Sampling.
  virtual void getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                               QxGeDoubleArray* params) const;
  virtual void getSamplePoints(int numSample, QxGePoint2dArray& points) const;
  virtual void getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                               QxGeDoubleArray& params) const;
  virtual void appendSamplePoints(int numSample, QxGePoint2dArray& points) const;
  // The adaptive sampling of the class: the points from `fromParam` to
  // `toParam` within `approxEps`, with their parameters when asked.
  virtual void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                                  QxGeDoubleArray* params) const = 0;

  // 3D forms.
  // Sets `curve` to this curve placed on the XY plane.
  virtual void convertTo3d(QxGeCurve3dImpl& curve) const;
  // A new 3D curve that follows a copy of this curve on the XY plane
  // (point (x, y, 0) at each parameter); null when the curve cannot be
  // copied.
  virtual QxGeCurve3dImpl* asCurve3d() const;
};


// The extents of the curve over `range` (its interval when null), of the
// curve transformed by `matrix` when given. The range must be bounded;
// eInfinite (QxError) otherwise.
void qxGeExtentsOfCurve2d(QxGeExtents2d& extents, const QxGeCurve2dImpl& curve, const QxGeInterval* range,
                          const QxGeMatrix2d* matrix);
