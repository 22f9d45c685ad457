// Bounded straight 2D segments over [startParam, endParam]; setters leave
// the parameters at 0 and 1.
#pragma once

#include "geometry/QxGeLinearEnt2d.h"

class QxGeLineSeg2dImpl : public QxGeLinearEnt2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLineSeg2dImpl)

  constexpr QxGeLineSeg2dImpl() = default;
  constexpr QxGeLineSeg2dImpl(const QxGePoint2d& point, const QxGeVector2d& vector)
      : QxGeLinearEnt2dImpl(point, vector)
  {
  }
  QxGeLineSeg2dImpl(const QxGePoint2d& start, const QxGePoint2d& end);
  constexpr QxGeLineSeg2dImpl(const QxGeLineSeg2dImpl&) = default;
  QxGeLineSeg2dImpl& operator=(const QxGeLineSeg2dImpl&) = default;

  int type() const override { return kLineSeg2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const override;

  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve2dImpl& reverseParam() override;
  bool setInterval(const QxGeInterval& interval) override;
  QxGeCurve2dImpl& setInterval() override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  using QxGeLinearEnt2dImpl::length;
  double length(const QxGeTolerance& tol) const override;
  double length(double fromParam, double toParam, const QxGeTolerance& tol) const override;
  using QxGeLinearEnt2dImpl::isDegenerate;
  bool isDegenerate(int& degenerateType, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;
  // Lifts this segment into `target`, which must be a 3D segment
  // (eNotThatKindOfClass otherwise), keeping the parameters.
  void convertTo3d(QxGeCurve3dImpl& target) const override;
  QxGeCurve3dImpl* asCurve3d() const override;
  using QxGeLinearEnt2dImpl::isOn;
  bool isOn(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  virtual QxGeLineSeg2dImpl& set(const QxGePoint2d& start, const QxGePoint2d& end);
  virtual QxGeLineSeg2dImpl& set(const QxGePoint2d& point, const QxGeVector2d& vector);
  // The perpendicular line through the midpoint.
  virtual void getBisector(QxGeLine2dImpl& line) const;
  virtual QxGePoint2d evalPointAtFraction(double fraction) const;
  virtual QxGePoint2d startPoint() const;
  virtual QxGePoint2d endPoint() const;

  double startParam() const { return startParam_; }
  double endParam() const { return endParam_; }

private:
  double startParam_ = 0.0;
  double endParam_ = 1.0;
};

class QxGeLineSeg2d : public QxGeLinearEnt2d {
public:
  QxGeLineSeg2d();
  QxGeLineSeg2d(const QxGeLineSeg2d& source);
  QxGeLineSeg2d(const QxGePoint2d& start, const QxGePoint2d& end);
  QxGeLineSeg2d(const QxGePoint2d& point, const QxGeVector2d& vector);

  QxGeLineSeg2d& operator=(const QxGeLineSeg2d& source);

  QxGeLineSeg2d& set(const QxGePoint2d& start, const QxGePoint2d& end);
  QxGeLineSeg2d& set(const QxGePoint2d& point, const QxGeVector2d& vector);
  QxGePoint2d startPoint() const;
  QxGePoint2d endPoint() const;
  QxGePoint2d midPoint() const { return evalPointAtFraction(0.5); }
  QxGePoint2d evalPointAtFraction(double fraction) const;
  void getBisector(QxGeLine2d& line) const;

private:
  const QxGeLineSeg2dImpl& segImpl() const { return static_cast<const QxGeLineSeg2dImpl&>(*impl()); }
};
