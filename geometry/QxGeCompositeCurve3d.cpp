#include "geometry/QxGeCompositeCurve3d.h"

#include "geometry/QxGeCompositeCurveImpl.h"

QxGeCompositeCurve3d::QxGeCompositeCurve3d() : QxGeCurve3d(new QxGeCompositeCurve3dImpl(QxGeCurve3dSharedArray())) {}

QxGeCompositeCurve3d::QxGeCompositeCurve3d(const QxGeCurve3dSharedArray& curves)
    : QxGeCurve3d(new QxGeCompositeCurve3dImpl(curves))
{
}

QxGeCompositeCurve3d::QxGeCompositeCurve3d(const QxGeCompositeCurve3d& source) : QxGeCurve3d(source) {}

QxGeCompositeCurve3d::QxGeCompositeCurve3d(QxGeCompositeCurve3dImpl* impl) : QxGeCurve3d(impl) {}

QxGeCompositeCurve3d& QxGeCompositeCurve3d::operator=(const QxGeCompositeCurve3d& source)
{
  QxGeCurve3d::operator=(source);
  return *this;
}

const QxGeCompositeCurve3dImpl& QxGeCompositeCurve3d::compositeImpl() const
{
  return static_cast<const QxGeCompositeCurve3dImpl&>(*curveImpl());
}

QxGeCompositeCurve3dImpl& QxGeCompositeCurve3d::compositeImpl()
{
  return static_cast<QxGeCompositeCurve3dImpl&>(*curveImpl());
}

void QxGeCompositeCurve3d::getCurveList(QxGeCurve3dSharedArray& curves) const
{
  compositeImpl().getMemberCurves(curves);
}

const QxGeCurve3dSharedArray& QxGeCompositeCurve3d::curveList() const
{
  return compositeImpl().memberCurves();
}

QxGeCompositeCurve3d& QxGeCompositeCurve3d::setCurveList(const QxGeCurve3dSharedArray& curves)
{
  compositeImpl().setMemberCurves(curves);
  return *this;
}

QxGeCompositeCurve3d& QxGeCompositeCurve3d::setCurveList(const QxGeCurve3d* const* curves, int count)
{
  compositeImpl().setMemberCurves(curves, count);
  return *this;
}

int QxGeCompositeCurve3d::globalToLocalParam(double param, double& localParam) const
{
  return compositeImpl().toMemberParam(param, localParam);
}

double QxGeCompositeCurve3d::localToGlobalParam(double localParam, int index) const
{
  return compositeImpl().fromMemberParam(localParam, index);
}
