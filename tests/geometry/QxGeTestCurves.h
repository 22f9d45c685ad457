// Small curves for the tests of the curve base: each implements only the
// operations a new curve class must provide (interval, evaluation, copy,
// transform), so everything else runs through the base's defaults.
#pragma once

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"

#include <cmath>

class QxGeTestCurveImpl : public QxGeCurve3dImpl {
public:
  enum Shape { kCircle, kParabola, kTeardrop, kLoop, kStraight, kWave, kSlanted };
  enum Periodic { kPeriodicYes, kPeriodicNo, kPeriodicMissing };

  QxGeTestCurveImpl(Shape shape, const QxGeInterval& interval, Periodic periodic = kPeriodicNo)
      : shape_(shape), interval_(interval), periodic_(periodic)
  {
  }

  // A kind of its own: plain base curves (kind kCurve3d) keep their
  // implementation on assignment.
  int type() const override { return kExternalCurve3d; }
  // The straight shape answers as a linear entity.
  bool isKindOf(int kind) const override
  {
    return kind == kExternalCurve3d || (shape_ == kStraight && kind == kLinearEnt3d) ||
           QxGeCurve3dImpl::isKindOf(kind);
  }
  QxGeEntity3dImpl* copy() const override { return new QxGeTestCurveImpl(*this); }
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance&) const override
  {
    const auto& o = static_cast<const QxGeTestCurveImpl&>(other);
    return o.shape_ == shape_ && o.interval_.isEqual(interval_) && o.shift_ == shift_;
  }
  // Translations only: the tests move curves, never turn them.
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& m) override
  {
    shift_.x += m.entry[0][3];
    shift_.y += m.entry[1][3];
    shift_.z += m.entry[2][3];
    return *this;
  }
  void getInterval(QxGeInterval& interval) const override { interval = interval_; }
  bool isPeriodic(double& period) const override
  {
    if (periodic_ == kPeriodicMissing)
      return QxGeCurve3dImpl::isPeriodic(period);
    period = 2 * M_PI;
    return periodic_ == kPeriodicYes;
  }
  void evaluate(double t, int numDeriv, QxGePoint3d& p, QxGeVector3d* d) const override
  {
    QxGeVector3d v[4];
    switch (shape_) {
    case kCircle:  // the unit circle
      v[0] = {std::cos(t), std::sin(t), 0};
      v[1] = {-std::sin(t), std::cos(t), 0};
      v[2] = {-std::cos(t), -std::sin(t), 0};
      v[3] = {std::sin(t), -std::cos(t), 0};
      break;
    case kParabola:  // (t, t^2, 0)
      v[0] = {t, t * t, 0};
      v[1] = {1, 2 * t, 0};
      v[2] = {0, 2, 0};
      break;
    case kTeardrop:  // closed over [0, 1] with a corner at its seam
      v[0] = {t * (1 - t), t * (1 - t) * (2 * t - 1), 0};
      v[1] = {1 - 2 * t, 6 * t - 6 * t * t - 1, 0};
      v[2] = {-2, 6 - 12 * t, 0};
      break;
    case kStraight:  // (t, 1, 0)
      v[0] = {t, 1, 0};
      v[1] = {1, 0, 0};
      break;
    case kSlanted:  // (t, 1, t)
      v[0] = {t, 1, t};
      v[1] = {1, 0, 1};
      break;
    case kWave:  // (t, sin t, 0)
      v[0] = {t, std::sin(t), 0};
      v[1] = {1, std::cos(t), 0};
      v[2] = {0, -std::sin(t), 0};
      v[3] = {0, -std::cos(t), 0};
      break;
    case kLoop:  // a circle of radius 1e-3
      v[0] = {1e-3 * std::cos(t), 1e-3 * std::sin(t), 0};
      v[1] = {-1e-3 * std::sin(t), 1e-3 * std::cos(t), 0};
      break;
    }
    p = {v[0].x + shift_.x, v[0].y + shift_.y, v[0].z + shift_.z};
    for (int i = 0; i < numDeriv; ++i)
      d[i] = i < 3 ? v[i + 1] : QxGeVector3d{};
    ++evaluations;
    maxDerivs = numDeriv > maxDerivs ? numDeriv : maxDerivs;
  }
  // A fixed answer when the test sets one, else the generic search.
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override
  {
    return fixedParam ? *fixedParam : QxGeCurve3dImpl::paramOf(handle, point, tol);
  }
  using QxGeCurve3dImpl::paramOf;

  const double* fixedParam = nullptr;
  mutable int evaluations = 0;
  mutable int maxDerivs = 0;

private:
  Shape shape_;
  QxGeInterval interval_;
  Periodic periodic_;
  QxGeVector3d shift_;
};
