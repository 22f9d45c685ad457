#include "geometry/QxGePointOnSurface.h"

#include "geometry/QxGeSurface.h"

bool QxGePointOnSurfaceImpl::isKindOf(int kind) const
{
  return kind == kPointOnSurface || QxGeEntity3dImpl::isKindOf(kind);
}

int QxGePointOnSurfaceImpl::type() const
{
  return kPointOnSurface;
}

QxGeEntity3dImpl* QxGePointOnSurfaceImpl::copy() const
{
  return new QxGePointOnSurfaceImpl(*this);
}

QxGePointOnSurface::QxGePointOnSurface() : QxGeEntity3d(new QxGePointOnSurfaceImpl)
{
}

const QxGePointOnSurfaceImpl& QxGePointOnSurface::recordImpl() const
{
  return static_cast<const QxGePointOnSurfaceImpl&>(*impl());
}

QxGePointOnSurfaceImpl& QxGePointOnSurface::recordImpl()
{
  return static_cast<QxGePointOnSurfaceImpl&>(*impl());
}

const QxGeSurface* QxGePointOnSurface::surface() const
{
  return recordImpl().surface();
}

QxGePointOnSurface& QxGePointOnSurface::setSurface(const QxGeSurface& surface)
{
  recordImpl().setSurface(&surface);
  return *this;
}

QxGePoint2d QxGePointOnSurface::parameter() const
{
  return recordImpl().parameter();
}

QxGePointOnSurface& QxGePointOnSurface::setParameter(const QxGePoint2d& parameter)
{
  recordImpl().setParameter(parameter);
  return *this;
}

QxGePoint3d QxGePointOnSurface::point() const
{
  const QxGeSurface* surface = recordImpl().surface();
  return surface ? surface->evalPoint(recordImpl().parameter()) : qxGeOrigin;
}
