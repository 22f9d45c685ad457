// Straight 2D rays: a straight curve bounded on one side. A new ray starts
// at its origin and runs along its vector (parameters [0, +inf));
// reversing it keeps its points and turns the range into (-inf, 0].
#pragma once

#include "geometry/QxGeLinearEnt2d.h"

class QxGeRay2dImpl : public QxGeLinearEnt2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeRay2dImpl)

  constexpr QxGeRay2dImpl() = default;
  constexpr QxGeRay2dImpl(const QxGePoint2d& point, const QxGeVector2d& vector)
      : QxGeLinearEnt2dImpl(point, vector)
  {
  }
  constexpr QxGeRay2dImpl(const QxGeRay2dImpl&) = default;
  QxGeRay2dImpl& operator=(const QxGeRay2dImpl&) = default;

  int type() const override { return kRay2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const override;

  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve2dImpl& reverseParam() override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;
  using QxGeLinearEnt2dImpl::isOn;
  bool isOn(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // Back to the forward range [0, +inf).
  QxGeRay2dImpl& set(const QxGePoint2d& point, const QxGeVector2d& vector);

private:
  // The range is (-inf, 0] instead of [0, +inf).
  bool reversed_ = false;
};

class QxGeRay2d : public QxGeLinearEnt2d {
public:
  QxGeRay2d();
  QxGeRay2d(const QxGeRay2d& source);
  QxGeRay2d(const QxGePoint2d& point, const QxGeVector2d& vector);
  QxGeRay2d& operator=(const QxGeRay2d& source) = default;

  QxGeRay2d& set(const QxGePoint2d& point, const QxGeVector2d& vector);
};
