// A point of a surface given by its parameter (u, v): the record the
// closest-point queries of surfaces fill.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGeSurface;

class QxGePointOnSurfaceImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePointOnSurfaceImpl)

  QxGePointOnSurfaceImpl() = default;
  QxGePointOnSurfaceImpl(const QxGePointOnSurfaceImpl&) = default;

  bool isKindOf(int kind) const override;
  int type() const override;
  QxGeEntity3dImpl* copy() const override;

  const QxGeSurface* surface() const { return surface_; }
  void setSurface(const QxGeSurface* surface) { surface_ = surface; }
  const QxGePoint2d& parameter() const { return parameter_; }
  void setParameter(const QxGePoint2d& parameter) { parameter_ = parameter; }

private:
  // Not owned: the caller keeps the surface alive while the record is used.
  const QxGeSurface* surface_ = nullptr;
  QxGePoint2d parameter_;
};

class QxGePointOnSurface : public QxGeEntity3d {
public:
  // No surface, parameter (0, 0).
  QxGePointOnSurface();

  const QxGeSurface* surface() const;
  QxGePointOnSurface& setSurface(const QxGeSurface& surface);
  QxGePoint2d parameter() const;
  QxGePointOnSurface& setParameter(const QxGePoint2d& parameter);
  // The surface's point at the parameter; the origin without a surface.
  QxGePoint3d point() const;

private:
  const QxGePointOnSurfaceImpl& recordImpl() const;
  QxGePointOnSurfaceImpl& recordImpl();
};
