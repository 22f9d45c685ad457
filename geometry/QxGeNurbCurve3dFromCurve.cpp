// The NURBS form of any 3D curve: exact for NURBS curves, straight curves,
// polylines and (when the parameters may change) arcs; a C1 cubic through
// the curve's own points and derivatives for every other curve.
#include "geometry/QxGeNurbCurve3d.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeHermiteToNurbs.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGePolyline3d.h"
#include "geometry/QxGeReplayOpConvert.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int k3d = 3;

QxGeNurbCurve3d* degreeOne(const std::vector<double>& params, const std::vector<QxGePoint3d>& points)
{
  std::vector<double> knots;
  knots.reserve(params.size() + 2);
  knots.push_back(params.front());
  knots.insert(knots.end(), params.begin(), params.end());
  knots.push_back(params.back());
  auto* impl = new QxGeNurbCurve3dImpl(k3d);
  QxGeNurbCurve3d* result = new QxGeNurbCurve3d(impl);
  impl->setNurbsData(1, knots.data(), static_cast<int>(knots.size()), 1e-9, points.data(),
                     static_cast<int>(points.size()), nullptr, false, true, true);
  return result;
}

// The chord of a straight curve, or the vertices of a polyline inside
// [lo, hi] with the ends: both keep the curve's parameters.
QxGeNurbCurve3d* polygonForm(const QxGeCurve3d& curve, double lo, double hi)
{
  std::vector<double> params{lo};
  if (curve.type() == kPolyline3d) {
    const QxGeKnotVector& knots = static_cast<const QxGeSplineEnt3dImpl*>(curve.impl())->knots();
    const double eps = 1e-12 * std::max(1.0, hi - lo);
    for (int i = 0; i < knots.length(); ++i)
      if (knots[i] > lo + eps && knots[i] < hi - eps && knots[i] > params.back() + eps)
        params.push_back(knots[i]);
  }
  params.push_back(hi);
  std::vector<QxGePoint3d> points;
  for (double t : params)
    points.push_back(curve.evalPoint(t));
  return degreeOne(params, points);
}

bool isArc(const QxGeCurve3d& curve)
{
  return curve.type() == kCircArc3d || curve.type() == kEllipArc3d;
}

// A circular or elliptical arc as an elliptical arc.
QxGeEllipArc3d ellipseOf(const QxGeCurve3d& curve)
{
  if (curve.type() == kCircArc3d)
    return QxGeEllipArc3d(QxGeCircArc3d(static_cast<QxGeCircArc3dImpl*>(curve.impl()->copy())));
  return QxGeEllipArc3d(static_cast<QxGeEllipArc3dImpl*>(curve.impl()->copy()));
}

QxGeNurbCurve3d* arcForm(const QxGeCurve3d& curve, double lo, double hi)
{
  QxGeEllipArc3d arc = ellipseOf(curve);
  arc.setInterval(QxGeInterval(lo, hi));
  return new QxGeNurbCurve3d(arc);
}

// Any other curve: the clamped C1 cubic of the Hermite interpolation
// through the curve's own points and first derivatives, within `tol`;
// null when the interpolation gives up.
QxGeNurbCurve3d* cubicForm(const QxGeCurve3d& curve, double lo, double hi, double tol)
{
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  if (qxGeCurveToCubic(curve, QxGeInterval(lo, hi), tol, knots, points) != 0)
    return nullptr;
  return new QxGeNurbCurve3d(3, knots, points);
}

QxGeNurbCurve3d* recordedConversion(const QxGeCurve3d& curve, const QxGeInterval* range, const QxGeTolerance& tol,
                                    bool sameParametrization)
{
  return qxReplayRecorded<QxGeReplayConvertToNurbs>(
      u"Converttonurbs", nullptr,
      [&] { return QxGeReplayConvertToNurbs::create(curve, range, tol, sameParametrization); },
      [&] {
        return range ? qxGeCurveToNurbs(curve, *range, tol, sameParametrization)
                     : qxGeCurveToNurbsWhole(curve, tol, sameParametrization);
      },
      [](QxGeReplayConvertToNurbs& op, QxGeNurbCurve3d* result) { op.setOutput(static_cast<QxGeCurve3d*>(result)); });
}

} // namespace

QxGeNurbCurve3d* qxGeCurveToNurbs(const QxGeCurve3d& curve, const QxGeInterval& interval, const QxGeTolerance& tol,
                                  bool sameParametrization)
{
  const double lo = interval.lowerBound(), hi = interval.upperBound();
  if (!curve.impl() || !interval.isBounded() || !(hi > lo) || !std::isfinite(hi - lo)) {
    qxGeErrorFunc(eInvalidInput);
    return nullptr;
  }
  switch (curve.type()) {
  case kNurbCurve3d: {
    auto* result = new QxGeNurbCurve3d(static_cast<QxGeNurbCurve3dImpl*>(curve.impl()->copy()));
    QxGeInterval own;
    result->getInterval(own);
    if (std::abs(own.lowerBound() - lo) > 1e-12 || std::abs(own.upperBound() - hi) > 1e-12)
      result->hardTrimByParams(lo, hi);
    return result;
  }
  case kLine3d:
  case kLineSeg3d:
  case kRay3d:
  case kPolyline3d:
    return polygonForm(curve, lo, hi);
  case kCircArc3d:
  case kEllipArc3d:
    if (!sameParametrization)
      return arcForm(curve, lo, hi);
    break;
  default:
    break;
  }
  return cubicForm(curve, lo, hi, tol.equalPoint);
}

QxGeNurbCurve3d* qxGeCurveToNurbsWhole(const QxGeCurve3d& curve, const QxGeTolerance& tol, bool sameParametrization)
{
  QxGeInterval interval(1e-12);
  curve.getInterval(interval);
  interval.setTolerance(1e-12);
  return qxGeCurveToNurbs(curve, interval, tol, sameParametrization);
}

QxGeNurbCurve3d* qxGeConvertCurveToNurbs(const QxGeCurve3d& curve, const QxGeTolerance& tol,
                                         bool sameParametrization)
{
  return recordedConversion(curve, nullptr, tol, sameParametrization);
}

QxGeNurbCurve3d* qxGeCurveToNurbsOnInterval(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                            const QxGeTolerance& tol, bool sameParametrization)
{
  return recordedConversion(curve, &interval, tol, sameParametrization);
}

QxGeNurbCurve3d* QxGeNurbCurve3d::convertFrom(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                              const QxGeTolerance& tol, bool sameParametrization)
{
  return qxGeCurveToNurbsOnInterval(curve, interval, tol, sameParametrization);
}

QxGeNurbCurve3d* QxGeNurbCurve3d::convertFrom(const QxGeCurve3d& curve, const QxGeTolerance& tol,
                                              bool sameParametrization)
{
  return qxGeConvertCurveToNurbs(curve, tol, sameParametrization);
}

// The whole-curve conversion gives an arc its rational form with the
// fewest pieces, which is what the segment count 0 asks for.
QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGeCurve3d& curve) : QxGeNurbCurve3dImpl(flags, curve, 0)
{
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGeCurve3d& curve, int numSegments)
    : QxGeNurbCurve3dImpl(flags)
{
  if (curve.impl() && isArc(curve)) {
    storeArc(ellipseOf(curve), numSegments);
    return;
  }
  // Without a conversion the curve stays empty.
  const std::unique_ptr<QxGeNurbCurve3d> converted(qxGeCurveToNurbsWhole(curve, qxGeDefaultTol, false));
  if (converted) {
    copyFrom(converted->nurbImpl());
    is3d_ = (flags & 1) != 0;
  }
}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGeCurve3d& curve) : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, curve)) {}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGeCurve3d& curve, int numSegments)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, curve, numSegments))
{
}
