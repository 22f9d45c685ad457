// Straight 3D curves: the base of the unbounded line, the segment and the
// ray. A straight curve stores a point `origin` and an unnormalised vector
// `dirVector`; the point at parameter t is origin + t dirVector, so the
// parameter counts in units of |dirVector|, not of length.
#pragma once

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"

class QxGeLine3d;
class QxGeLinearEnt3d;
class QxGePlanarEnt;
class QxGePlane;
class QxGeBoundBlock3d;

class QxGeLinearEnt3dImpl : public QxGeCurve3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLinearEnt3dImpl)

  constexpr QxGeLinearEnt3dImpl() : QxGeLinearEnt3dImpl(qxGeOrigin, qxGeXAxis) {}
  constexpr QxGeLinearEnt3dImpl(const QxGePoint3d& origin, const QxGeVector3d& dirVector)
      : origin_(origin), dirVector_(dirVector)
  {
  }
  constexpr QxGeLinearEnt3dImpl(const QxGeLinearEnt3dImpl&) = default;
  QxGeLinearEnt3dImpl& operator=(const QxGeLinearEnt3dImpl&) = default;

  // Entity operations.
  int type() const override { return kLinearEnt3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  // Curve operations with closed formulas for a straight curve.
  QxGeCurve3dImpl& reverseParam() override;
  using QxGeCurve3dImpl::closestPointTo;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::getClosestPointTo;
  void getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                         QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol) const override;
  bool getNormalPoint(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                      const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::orthoBoundBlock;
  void orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  using QxGeCurve3dImpl::boundBlock;
  void boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::isOn;
  bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
            const QxGeTolerance& tol) const override;
  bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  using QxGeCurve3dImpl::paramOf;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  void getTrimmedOffset(double distance, const QxGeVector3d& planeNormal, QxGeCurve3dSharedArray& offsetCurves,
                        int extensionKind, const QxGeTolerance& tol) const override;
  bool isClosed(const QxGeTolerance& tol) const override;
  bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const override;
  bool isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir, double tol) const override;
  using QxGeCurve3dImpl::isDegenerate;
  bool isDegenerate(int& degenerateType, const QxGeTolerance& tol) const override;
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const override;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const override;
  using QxGeCurve3dImpl::appendSamplePoints;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override;
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol) const override;

  // Operations of straight curves.
  QxGePoint3d closestPointTo(const QxGePoint3d& point, double& param, const QxGeInterval* range,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The foot parameter clamped to `range`, or to the curve's interval when
  // none is given (the lower bound wins when the bounds cross).
  double paramOfClamped(const QxGePoint3d& point, const QxGeInterval* range,
                        const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The parameter of the foot of the perpendicular from `point`; 0 for a
  // zero `dirVector`.
  double paramOfFoot(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // On the curve within pntTol; false for a zero `dirVector`. The base
  // answers for the carrier line, the segment and the ray add their range.
  virtual bool isOn(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The common point of two straight curves; `point` is written only when
  // there is one. Colinear curves meet only end to end.
  virtual bool intersectWith(const QxGeLinearEnt3dImpl& other, QxGePoint3d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool projIntersectWith(const QxGeLinearEnt3dImpl& other, const QxGeVector3d& projDir,
                                 QxGePoint3d& pointOnThis, QxGePoint3d& pointOnOther,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The common part of two colinear straight curves as a new segment, ray
  // or line (the caller owns it); null and false when there is none.
  virtual bool overlap(const QxGeLinearEnt3dImpl& other, QxGeLinearEnt3d*& overlapCurve,
                       const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The direction perpendicular to the plane's normal.
  virtual bool isParallelTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isParallelTo(const QxGeLinearEnt3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The direction parallel to the plane's normal.
  virtual bool isPerpendicularTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPerpendicularTo(const QxGeLinearEnt3dImpl& other,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isColinearTo(const QxGeLinearEnt3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getPerpPlane(const QxGePoint3d& point, QxGePlane& plane) const;
  virtual QxGePoint3d pointOnLine() const { return origin_; }
  // The unit direction; a zero-length `dirVector` as it is.
  virtual QxGeVector3d direction() const;
  virtual void getLine(QxGeLine3d& line) const;
  virtual void getOriginAndVector(QxGePoint3d& origin, QxGeVector3d& vector) const;

  QxGePoint3d pointAt(double t) const;
  const QxGePoint3d& origin() const { return origin_; }
  const QxGeVector3d& dirVector() const { return dirVector_; }

protected:
  void setOriginAndVector(const QxGePoint3d& origin, const QxGeVector3d& vector)
  {
    origin_ = origin;
    dirVector_ = vector;
  }
  // The interval of this curve as read through `getInterval`.
  QxGeInterval interval() const;

  QxGePoint3d origin_;
  QxGeVector3d dirVector_;
};

// The parameter range of `curve` over a box: the smallest and the largest
// parameter of the closest points of the box's eight corners.
void qxGeParamRangeOfBox(const QxGeLinearEnt3dImpl& curve, const QxGeBoundBlock3d& block, QxGeInterval& range,
                         const QxGeTolerance& tol = qxGeDefaultTol);

// The public handle of straight 3D curves.
class QxGeLinearEnt3d : public QxGeCurve3d {
public:
  QxGePoint3d pointOnLine() const { return linearImpl().pointOnLine(); }
  QxGeVector3d direction() const { return linearImpl().direction(); }
  void getLine(QxGeLine3d& line) const;
  bool intersectWith(const QxGeLinearEnt3d& other, QxGePoint3d& point,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The planar entity's own intersection with this curve.
  bool intersectWith(const QxGePlanarEnt& plane, QxGePoint3d& point,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool projIntersectWith(const QxGeLinearEnt3d& other, const QxGeVector3d& projDir, QxGePoint3d& pointOnThis,
                         QxGePoint3d& pointOnOther, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool overlap(const QxGeLinearEnt3d& other, QxGeLinearEnt3d*& overlapCurve,
               const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGeCurve3d::isOn;
  bool isParallelTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isParallelTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPerpendicularTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPerpendicularTo(const QxGePlanarEnt& plane, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isColinearTo(const QxGeLinearEnt3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePlane getPerpPlane(const QxGePoint3d& point) const;

protected:
  using QxGeCurve3d::QxGeCurve3d;
  const QxGeLinearEnt3dImpl& linearImpl() const { return static_cast<const QxGeLinearEnt3dImpl&>(*impl()); }
};
