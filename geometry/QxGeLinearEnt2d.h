// Straight 2D curves: the base of the 2D line, segment and ray. As in 3D, a
// point `origin` and an unnormalised vector `dirVector`; the point at t is
// origin + t dirVector.
#pragma once

#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve2dImpl.h"

class QxGeLine2d;
class QxGeLine2dImpl;
class QxGeLinearEnt2d;

class QxGeLinearEnt2dImpl : public QxGeCurve2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLinearEnt2dImpl)

  constexpr QxGeLinearEnt2dImpl() : QxGeLinearEnt2dImpl(qxGe2dOrigin, qxGe2dXAxis) {}
  constexpr QxGeLinearEnt2dImpl(const QxGePoint2d& origin, const QxGeVector2d& dirVector)
      : origin_(origin), dirVector_(dirVector)
  {
  }
  constexpr QxGeLinearEnt2dImpl(const QxGeLinearEnt2dImpl&) = default;
  QxGeLinearEnt2dImpl& operator=(const QxGeLinearEnt2dImpl&) = default;

  // Entity operations.
  int type() const override { return kLinearEnt2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& matrix) override;

  // Curve operations.
  QxGeCurve2dImpl& reverseParam() override;
  using QxGeCurve2dImpl::closestPointTo;
  QxGePoint2d closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                             const QxGeInterval* range, const QxGeTolerance& tol) const override;
  bool getNormalPoint(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCurve,
                      const QxGeTolerance& tol) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  using QxGeCurve2dImpl::isOn;
  bool isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const override;
  using QxGeCurve2dImpl::paramOf;
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol) const override;
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const override;
  void getTrimmedOffset(double distance, QxGeCurve2dSharedArray& offsetCurves, int extensionType,
                        const QxGeTolerance& tol) const override;
  bool isClosed(const QxGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  bool isLinear(QxGeLine2dImpl& line, const QxGeTolerance& tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir, double tol) const override;
  using QxGeCurve2dImpl::isDegenerate;
  bool isDegenerate(int& degenerateType, const QxGeTolerance& tol) const override;
  using QxGeCurve2dImpl::orthoBoundBlock;
  void orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const override;
  using QxGeCurve2dImpl::boundBlock;
  void boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const override;
  void getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range, const QxGeMatrix2d* matrix) const override;
  void evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const override;
  using QxGeCurve2dImpl::appendSamplePoints;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                          QxGeDoubleArray* params) const override;

  // Operations of straight 2D curves.
  virtual bool intersectWith(const QxGeLinearEnt2dImpl& other, QxGePoint2d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool overlap(const QxGeLinearEnt2dImpl& other, QxGeLinearEnt2d*& overlapCurve,
                       const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Unit directions equal or opposite; a zero direction is reported as
  // invalid input.
  virtual bool isParallelTo(const QxGeLinearEnt2dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPerpendicularTo(const QxGeLinearEnt2dImpl& other,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getPerpLine(const QxGePoint2d& point, QxGeLine2dImpl& line) const;
  virtual QxGePoint2d pointOnLine() const { return origin_; }
  // `dirVector` scaled to length 1; lengths at or below 1e-300 as they are.
  virtual QxGeVector2d direction() const;
  virtual void getLine(QxGeLine2dImpl& line) const;
  // The parameter of the foot of the perpendicular; 0 for a zero vector.
  virtual double paramOfFoot(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;

  QxGePoint2d pointAt(double t) const;
  const QxGePoint2d& origin() const { return origin_; }
  const QxGeVector2d& dirVector() const { return dirVector_; }

protected:
  void setOriginAndVector(const QxGePoint2d& origin, const QxGeVector2d& vector)
  {
    origin_ = origin;
    dirVector_ = vector;
  }
  QxGeInterval interval() const;

  QxGePoint2d origin_;
  QxGeVector2d dirVector_;
};

// The public handle of straight 2D curves.
class QxGeLinearEnt2d : public QxGeCurve2d {
public:
  QxGePoint2d pointOnLine() const { return linearImpl().pointOnLine(); }
  QxGeVector2d direction() const { return linearImpl().direction(); }
  void getLine(QxGeLine2d& line) const;
  void getPerpLine(const QxGePoint2d& point, QxGeLine2d& line) const;
  bool intersectWith(const QxGeLinearEnt2d& other, QxGePoint2d& point,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool overlap(const QxGeLinearEnt2d& other, QxGeLinearEnt2d*& overlapCurve,
               const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isParallelTo(const QxGeLinearEnt2d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPerpendicularTo(const QxGeLinearEnt2d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;

protected:
  using QxGeCurve2d::QxGeCurve2d;
  const QxGeLinearEnt2dImpl& linearImpl() const { return static_cast<const QxGeLinearEnt2dImpl&>(*impl()); }
};
