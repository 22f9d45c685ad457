// The NURBS form of any 2D curve, made on the curve's 3D view in the XY
// plane by the 3D conversion and brought back into the plane.
#include "geometry/QxGeNurbCurve2d.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve2dImpl.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeReplayOpConvert.h"

#include <cmath>
#include <memory>

namespace {

QxGeNurbCurve2d* recordedConversion(const QxGeCurve2d& curve, const QxGeInterval* range, const QxGeTolerance& tol,
                                    bool sameParametrization)
{
  return qxReplayRecorded<QxGeReplayConvertToNurbs>(
      u"Converttonurbs", nullptr,
      [&] { return QxGeReplayConvertToNurbs::create(curve, range, tol, sameParametrization); },
      [&] {
        return range ? qxGeCurve2dToNurbs(curve, *range, tol, sameParametrization)
                     : qxGeCurve2dToNurbsWhole(curve, tol, sameParametrization);
      },
      [](QxGeReplayConvertToNurbs& op, QxGeNurbCurve2d* result) { op.setOutput(static_cast<QxGeCurve2d*>(result)); });
}

} // namespace

QxGeNurbCurve2d* qxGeCurve2dToNurbs(const QxGeCurve2d& curve, const QxGeInterval& interval, const QxGeTolerance& tol,
                                    bool sameParametrization)
{
  const double lo = interval.lowerBound(), hi = interval.upperBound();
  if (!curve.impl() || !interval.isBounded() || !(hi > lo) || !std::isfinite(hi - lo)) {
    qxGeErrorFunc(eInvalidInput);
    return nullptr;
  }
  const std::unique_ptr<QxGeCurve3d> view(qxGeHandleFromCurve3dView(curve));
  if (!view)
    return nullptr;
  const std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeCurveToNurbs(*view, interval, tol, sameParametrization));
  if (!nurbs)
    return nullptr;
  return new QxGeNurbCurve2d(
      static_cast<QxGeNurbCurve2dImpl*>(nurbs->curveImpl()->convertTo2d(*nurbs, sameParametrization, tol)));
}

QxGeNurbCurve2d* qxGeCurve2dToNurbsWhole(const QxGeCurve2d& curve, const QxGeTolerance& tol,
                                         bool sameParametrization)
{
  QxGeInterval interval(1e-12);
  curve.getInterval(interval);
  interval.setTolerance(1e-12);
  return qxGeCurve2dToNurbs(curve, interval, tol, sameParametrization);
}

QxGeNurbCurve2d* QxGeNurbCurve2d::convertFrom(const QxGeCurve2d& curve, const QxGeInterval& interval,
                                              const QxGeTolerance& tol, bool sameParametrization)
{
  return recordedConversion(curve, &interval, tol, sameParametrization);
}

QxGeNurbCurve2d* QxGeNurbCurve2d::convertFrom(const QxGeCurve2d& curve, const QxGeTolerance& tol,
                                              bool sameParametrization)
{
  return recordedConversion(curve, nullptr, tol, sameParametrization);
}
