#include "geometry/QxGeSplineEnt3d.h"

#include "geometry/QxGeSplineEnt3dImpl.h"
#include "runtime/core/QxError.h"

const QxGeSplineEnt3dImpl& QxGeSplineEnt3d::splineImpl() const
{
  if (!isKindOf(kSplineEnt3d))
    throw QxError(eWrongObjectType);
  return static_cast<const QxGeSplineEnt3dImpl&>(*impl());
}

QxGeSplineEnt3dImpl& QxGeSplineEnt3d::splineImpl()
{
  if (!isKindOf(kSplineEnt3d))
    throw QxError(eWrongObjectType);
  return static_cast<QxGeSplineEnt3dImpl&>(*impl());
}

bool QxGeSplineEnt3d::isRational() const { return splineImpl().isRational(); }
int QxGeSplineEnt3d::degree() const { return splineImpl().degree(); }
int QxGeSplineEnt3d::order() const { return splineImpl().order(); }
int QxGeSplineEnt3d::numKnots() const { return splineImpl().numKnots(); }
int QxGeSplineEnt3d::numControlPoints() const { return splineImpl().numControlPoints(); }
double QxGeSplineEnt3d::startParam() const { return splineImpl().startParam(); }
double QxGeSplineEnt3d::endParam() const { return splineImpl().endParam(); }
QxGePoint3d QxGeSplineEnt3d::startPoint() const { return splineImpl().startPoint(); }
QxGePoint3d QxGeSplineEnt3d::endPoint() const { return splineImpl().endPoint(); }
double QxGeSplineEnt3d::knotAt(int index) const { return splineImpl().knotAt(index); }

QxGeSplineEnt3d& QxGeSplineEnt3d::setKnotAt(int index, double value)
{
  splineImpl().setKnotAt(index, value);
  return *this;
}
