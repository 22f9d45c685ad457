// A 3D curve given by a 2D curve in the parameter plane of a surface: its
// point at t is S(c(t)). Without a surface the plane is the world XY plane
// with u = x and v = y, which is how a 2D curve answers point queries
// through the 3D curve routines.
#pragma once

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"

class QxGeCurve2d;
class QxGeSurface;

class QxGeSurfaceCurve2dTo3dImpl : public QxGeCurve3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeSurfaceCurve2dTo3dImpl)

  // Keeps copies of both; over the curve's interval.
  QxGeSurfaceCurve2dTo3dImpl(const QxGeCurve2d& curve, const QxGeSurface* surface);
  // Takes both over (either may be null: no curve gives no points, no
  // surface the XY plane).
  QxGeSurfaceCurve2dTo3dImpl(QxGeCurve2d* curve, QxGeSurface* surface, int option);
  QxGeSurfaceCurve2dTo3dImpl(const QxGeSurfaceCurve2dTo3dImpl& source);
  QxGeSurfaceCurve2dTo3dImpl& operator=(const QxGeSurfaceCurve2dTo3dImpl&) = delete;
  ~QxGeSurfaceCurve2dTo3dImpl() override;

  bool isKindOf(int kind) const override;
  int type() const override { return kSurfaceCurve2dTo3d; }
  QxGeEntity3dImpl* copy() const override;

  using QxGeCurve3dImpl::setInterval;
  void getInterval(QxGeInterval& interval) const override;
  // Restricts the view to a part of its curve's interval.
  bool setInterval(const QxGeInterval& interval) override;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const override;
  // Views over the two parts of the interval; a parameter at or beyond an
  // end gives the whole view on one side and null on the other.
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const override;
  // A copy of the parameter curve over the view's interval.
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol = qxGeDefaultTol) const override;

  const QxGeCurve2d* paramCurve() const { return curve_; }
  const QxGeSurface* surface() const { return surface_; }
  int option() const { return option_; }

private:
  QxGeCurve2d* curve_ = nullptr;
  QxGeSurface* surface_ = nullptr;
  QxGeInterval interval_;
  int option_ = 0;
};

// The public handle of such a curve.
class QxGeSurfaceCurve2dTo3d : public QxGeCurve3d {
public:
  // Takes over both handles.
  QxGeSurfaceCurve2dTo3d(QxGeCurve2d* curve, QxGeSurface* surface, int option);
};
