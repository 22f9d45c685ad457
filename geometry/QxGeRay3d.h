// Straight 3D rays: a straight curve bounded on one side. A new ray starts
// at its origin and runs along its vector (parameters [0, +inf));
// reversing it keeps its points and turns the range into (-inf, 0].
#pragma once

#include "geometry/QxGeLinearEnt3d.h"

class QxGeRay3dImpl : public QxGeLinearEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeRay3dImpl)

  constexpr QxGeRay3dImpl() = default;
  constexpr QxGeRay3dImpl(const QxGePoint3d& point, const QxGeVector3d& vector)
      : QxGeLinearEnt3dImpl(point, vector)
  {
  }
  constexpr QxGeRay3dImpl(const QxGeRay3dImpl&) = default;
  QxGeRay3dImpl& operator=(const QxGeRay3dImpl&) = default;

  int type() const override { return kRay3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override;

  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve3dImpl& reverseParam() override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;
  using QxGeLinearEnt3dImpl::isOn;
  bool isOn(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // Back to the forward range [0, +inf).
  QxGeRay3dImpl& set(const QxGePoint3d& point, const QxGeVector3d& vector);

private:
  // The range is (-inf, 0] instead of [0, +inf).
  bool reversed_ = false;
};

class QxGeRay3d : public QxGeLinearEnt3d {
public:
  QxGeRay3d();
  QxGeRay3d(const QxGeRay3d& source);
  QxGeRay3d(const QxGePoint3d& point, const QxGeVector3d& vector);
  QxGeRay3d& operator=(const QxGeRay3d& source) = default;

  QxGeRay3d& set(const QxGePoint3d& point, const QxGeVector3d& vector);
};
