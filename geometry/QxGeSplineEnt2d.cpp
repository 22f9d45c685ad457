#include "geometry/QxGeSplineEnt2d.h"

#include "geometry/QxGeSplineEnt2dImpl.h"
#include "runtime/core/QxError.h"

const QxGeSplineEnt2dImpl& QxGeSplineEnt2d::splineImpl() const
{
  if (!isKindOf(kSplineEnt2d))
    throw QxError(eWrongObjectType);
  return static_cast<const QxGeSplineEnt2dImpl&>(*impl());
}

QxGeSplineEnt2dImpl& QxGeSplineEnt2d::splineImpl()
{
  if (!isKindOf(kSplineEnt2d))
    throw QxError(eWrongObjectType);
  return static_cast<QxGeSplineEnt2dImpl&>(*impl());
}

int QxGeSplineEnt2d::degree() const { return splineImpl().degree(); }
int QxGeSplineEnt2d::numControlPoints() const { return splineImpl().numControlPoints(); }
QxGePoint2d QxGeSplineEnt2d::controlPointAt(int index) const { return splineImpl().controlPointAt(index); }
double QxGeSplineEnt2d::startParam() const { return splineImpl().startParam(); }
double QxGeSplineEnt2d::endParam() const { return splineImpl().endParam(); }
QxGePoint2d QxGeSplineEnt2d::startPoint() const { return splineImpl().startPoint(); }
QxGePoint2d QxGeSplineEnt2d::endPoint() const { return splineImpl().endPoint(); }

QxGeSplineEnt2d& QxGeSplineEnt2d::setControlPointAt(int index, const QxGePoint2d& point)
{
  splineImpl().setControlPointAt(index, point);
  return *this;
}
