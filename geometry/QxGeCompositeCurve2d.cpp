#include "geometry/QxGeCompositeCurve2d.h"

#include "geometry/QxGeCompositeCurveImpl.h"

QxGeCompositeCurve2d::QxGeCompositeCurve2d() : QxGeCurve2d(new QxGeCompositeCurve2dImpl(QxGeCurve2dSharedArray())) {}

QxGeCompositeCurve2d::QxGeCompositeCurve2d(const QxGeCurve2dSharedArray& curves)
    : QxGeCurve2d(new QxGeCompositeCurve2dImpl(curves))
{
}

QxGeCompositeCurve2d::QxGeCompositeCurve2d(const QxGeCompositeCurve2d& source) : QxGeCurve2d(source) {}

QxGeCompositeCurve2d::QxGeCompositeCurve2d(QxGeCompositeCurve2dImpl* impl) : QxGeCurve2d(impl) {}

QxGeCompositeCurve2d& QxGeCompositeCurve2d::operator=(const QxGeCompositeCurve2d& source)
{
  QxGeCurve2d::operator=(source);
  return *this;
}

const QxGeCompositeCurve2dImpl& QxGeCompositeCurve2d::compositeImpl() const
{
  return static_cast<const QxGeCompositeCurve2dImpl&>(*curveImpl());
}

QxGeCompositeCurve2dImpl& QxGeCompositeCurve2d::compositeImpl()
{
  return static_cast<QxGeCompositeCurve2dImpl&>(*curveImpl());
}

void QxGeCompositeCurve2d::getCurveList(QxGeCurve2dSharedArray& curves) const
{
  compositeImpl().getMemberCurves(curves);
}

const QxGeCurve2dSharedArray& QxGeCompositeCurve2d::curveList() const
{
  return compositeImpl().memberCurves();
}

QxGeCompositeCurve2d& QxGeCompositeCurve2d::setCurveList(const QxGeCurve2dSharedArray& curves)
{
  compositeImpl().setMemberCurves(curves);
  return *this;
}

QxGeCompositeCurve2d& QxGeCompositeCurve2d::setCurveList(const QxGeCurve2d* const* curves, int count)
{
  compositeImpl().setMemberCurves(curves, count);
  return *this;
}

int QxGeCompositeCurve2d::globalToLocalParam(double param, double& localParam) const
{
  return compositeImpl().toMemberParam(param, localParam);
}

double QxGeCompositeCurve2d::localToGlobalParam(double localParam, int index) const
{
  return compositeImpl().fromMemberParam(localParam, index);
}
