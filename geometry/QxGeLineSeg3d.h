// Bounded straight 3D segments: a straight curve restricted to
// [startParam, endParam]. Every setter leaves the parameters at 0 and 1, so
// a freshly set segment runs from origin to origin + dirVector; only
// setInterval changes them.
#pragma once

#include "geometry/QxGeLinearEnt3d.h"

class QxGeLineSeg3dImpl : public QxGeLinearEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLineSeg3dImpl)

  constexpr QxGeLineSeg3dImpl() = default;
  constexpr QxGeLineSeg3dImpl(const QxGePoint3d& point, const QxGeVector3d& vector)
      : QxGeLinearEnt3dImpl(point, vector)
  {
  }
  QxGeLineSeg3dImpl(const QxGePoint3d& start, const QxGePoint3d& end);
  constexpr QxGeLineSeg3dImpl(const QxGeLineSeg3dImpl&) = default;
  QxGeLineSeg3dImpl& operator=(const QxGeLineSeg3dImpl&) = default;

  int type() const override { return kLineSeg3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve3dImpl& reverseParam() override;
  bool setInterval(const QxGeInterval& interval) override;
  QxGeCurve3dImpl& setInterval() override;
  using QxGeLinearEnt3dImpl::distanceTo;
  double distanceTo(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                            const QxGeTolerance& tol) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  using QxGeLinearEnt3dImpl::length;
  double length(const QxGeTolerance& tol) const override;
  double length(double fromParam, double toParam, const QxGeTolerance& tol) const override;
  using QxGeLinearEnt3dImpl::isDegenerate;
  bool isDegenerate(int& degenerateType, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;
  using QxGeLinearEnt3dImpl::isOn;
  bool isOn(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // The plane halving the segment at right angles.
  virtual void getBisector(QxGePlane& plane) const;
  virtual QxGePoint3d evalPointAtFraction(double fraction) const;
  virtual QxGePoint3d startPoint() const;
  virtual QxGePoint3d endPoint() const;
  virtual QxGeLineSeg3dImpl& set(const QxGePoint3d& start, const QxGePoint3d& end);
  virtual QxGeLineSeg3dImpl& set(const QxGePoint3d& point, const QxGeVector3d& vector);
  // Extends this segment by `other` when that continues it along the same
  // carrier from this end; otherwise nothing changes.
  virtual QxGeLineSeg3dImpl& joinWith(const QxGeLineSeg3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol);
  // Distance from `point` to the nearest point of the segment.
  virtual double distanceTo(const QxGePoint3d& point) const;

  // Distance from `point` to the line through the end points, from the
  // triangle of the point and the two ends.
  double distanceToLineThrough(const QxGePoint3d& point) const;

  double startParam() const { return startParam_; }
  double endParam() const { return endParam_; }

private:
  double startParam_ = 0.0;
  double endParam_ = 1.0;
};

class QxGeLineSeg3d : public QxGeLinearEnt3d {
public:
  QxGeLineSeg3d();
  QxGeLineSeg3d(const QxGeLineSeg3d& source);
  QxGeLineSeg3d(const QxGePoint3d& start, const QxGePoint3d& end);
  QxGeLineSeg3d(const QxGePoint3d& point, const QxGeVector3d& vector);

  // Segments copy in place; anything else through the handle assignment.
  QxGeLineSeg3d& operator=(const QxGeLineSeg3d& source);

  QxGeLineSeg3d& set(const QxGePoint3d& start, const QxGePoint3d& end);
  QxGeLineSeg3d& set(const QxGePoint3d& point, const QxGeVector3d& vector);
  QxGePoint3d startPoint() const;
  QxGePoint3d endPoint() const;
  QxGePoint3d midPoint() const { return evalPointAtFraction(0.5); }
  QxGePoint3d evalPointAtFraction(double fraction) const;
  void getBisector(QxGePlane& plane) const;
  QxGeLineSeg3d& joinWith(const QxGeLineSeg3d& other, const QxGeTolerance& tol = qxGeDefaultTol);
  // Distance from `point` to the line through the end points (not clamped
  // to the segment); 0 for a point on the segment.
  double perpendicularDistanceTo(const QxGePoint3d& point) const;

private:
  const QxGeLineSeg3dImpl& segImpl() const { return static_cast<const QxGeLineSeg3dImpl&>(*impl()); }
};
