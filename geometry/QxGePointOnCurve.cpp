#include "geometry/QxGePointOnCurve.h"

#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3d.h"
#include "runtime/core/QxError.h"

bool QxGePointOnCurve3dImpl::isKindOf(int kind) const
{
  return kind == kPointOnCurve3d || kind == kPointEnt3d || QxGeEntity3dImpl::isKindOf(kind);
}

QxGePointOnCurve3d::QxGePointOnCurve3d() : QxGeEntity3d(new QxGePointOnCurve3dImpl()) {}

QxGePointOnCurve3d::QxGePointOnCurve3d(const QxGeCurve3d& curve, double param)
    : QxGeEntity3d(new QxGePointOnCurve3dImpl(&curve, param))
{
}

QxGePoint3d QxGePointOnCurve3d::point() const
{
  const QxGeCurve3d* c = curve();
  if (!c)
    throw QxError(eNotInitializedYet);
  return c->evalPoint(parameter());
}

QxGePointOnCurve3d& QxGePointOnCurve3d::setCurve(const QxGeCurve3d& curve)
{
  recordImpl().setCurve(curve);
  return *this;
}

QxGePointOnCurve3d& QxGePointOnCurve3d::setParameter(double param)
{
  recordImpl().setParameter(param);
  return *this;
}

bool QxGePointOnCurve2dImpl::isKindOf(int kind) const
{
  return kind == kPointOnCurve2d || kind == kPointEnt2d || QxGeEntity2dImpl::isKindOf(kind);
}

QxGePointOnCurve2d::QxGePointOnCurve2d() : QxGeEntity2d(new QxGePointOnCurve2dImpl()) {}

QxGePointOnCurve2d::QxGePointOnCurve2d(const QxGeCurve2d& curve, double param)
    : QxGeEntity2d(new QxGePointOnCurve2dImpl(&curve, param))
{
}

QxGePoint2d QxGePointOnCurve2d::point() const
{
  const QxGeCurve2d* c = curve();
  if (!c)
    throw QxError(eNotInitializedYet);
  return c->evalPoint(parameter());
}

QxGePointOnCurve2d& QxGePointOnCurve2d::setCurve(const QxGeCurve2d& curve)
{
  recordImpl().setCurve(curve);
  return *this;
}

QxGePointOnCurve2d& QxGePointOnCurve2d::setParameter(double param)
{
  recordImpl().setParameter(param);
  return *this;
}
