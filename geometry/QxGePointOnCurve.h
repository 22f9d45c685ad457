// Points on curves: a curve handle (not owned; it must outlive the record)
// and a parameter. The records carry the results of the closest-point
// queries; their point is the curve's point at the parameter.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGeCurve3d;
class QxGeCurve2d;

class QxGePointOnCurve3dImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePointOnCurve3dImpl)

  QxGePointOnCurve3dImpl() = default;
  QxGePointOnCurve3dImpl(const QxGeCurve3d* curve, double param) : curve_(curve), param_(param) {}

  bool isKindOf(int kind) const override;
  int type() const override { return kPointOnCurve3d; }
  QxGeEntity3dImpl* copy() const override { return new QxGePointOnCurve3dImpl(*this); }

  const QxGeCurve3d* curve() const { return curve_; }
  double parameter() const { return param_; }
  void setCurve(const QxGeCurve3d& curve) { curve_ = &curve; }
  void setParameter(double param) { param_ = param; }

private:
  const QxGeCurve3d* curve_ = nullptr;
  double param_ = 0.0;
};

class QxGePointOnCurve3d : public QxGeEntity3d {
public:
  // No curve, parameter 0.
  QxGePointOnCurve3d();
  QxGePointOnCurve3d(const QxGeCurve3d& curve, double param);

  const QxGeCurve3d* curve() const { return recordImpl().curve(); }
  double parameter() const { return recordImpl().parameter(); }
  // The curve's point at the parameter; eNotInitializedYet when the record
  // has no curve.
  QxGePoint3d point() const;
  QxGePointOnCurve3d& setCurve(const QxGeCurve3d& curve);
  QxGePointOnCurve3d& setParameter(double param);

private:
  const QxGePointOnCurve3dImpl& recordImpl() const { return static_cast<const QxGePointOnCurve3dImpl&>(*impl()); }
  QxGePointOnCurve3dImpl& recordImpl() { return static_cast<QxGePointOnCurve3dImpl&>(*impl()); }
};

class QxGePointOnCurve2dImpl : public QxGeEntity2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePointOnCurve2dImpl)

  QxGePointOnCurve2dImpl() = default;
  QxGePointOnCurve2dImpl(const QxGeCurve2d* curve, double param) : curve_(curve), param_(param) {}

  bool isKindOf(int kind) const override;
  int type() const override { return kPointOnCurve2d; }
  QxGeEntity2dImpl* copy() const override { return new QxGePointOnCurve2dImpl(*this); }

  const QxGeCurve2d* curve() const { return curve_; }
  double parameter() const { return param_; }
  void setCurve(const QxGeCurve2d& curve) { curve_ = &curve; }
  void setParameter(double param) { param_ = param; }

private:
  const QxGeCurve2d* curve_ = nullptr;
  double param_ = 0.0;
};

class QxGePointOnCurve2d : public QxGeEntity2d {
public:
  QxGePointOnCurve2d();
  QxGePointOnCurve2d(const QxGeCurve2d& curve, double param);

  const QxGeCurve2d* curve() const { return recordImpl().curve(); }
  double parameter() const { return recordImpl().parameter(); }
  // The curve's point at the parameter; eNotInitializedYet when the record
  // has no curve.
  QxGePoint2d point() const;
  QxGePointOnCurve2d& setCurve(const QxGeCurve2d& curve);
  QxGePointOnCurve2d& setParameter(double param);

private:
  const QxGePointOnCurve2dImpl& recordImpl() const { return static_cast<const QxGePointOnCurve2dImpl&>(*impl()); }
  QxGePointOnCurve2dImpl& recordImpl() { return static_cast<QxGePointOnCurve2dImpl&>(*impl()); }
};
