#include "geometry/QxGeCurve3dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dSearch.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"

#include <cmath>
#include <memory>

bool QxGeCurve3dImpl::isKindOf(int kind) const
{
  return kind == kCurve3d || QxGeEntity3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeCurve3dImpl::copy() const
{
  qxGeNotImplemented("QxGeCurve3dImpl::copy", type());
}

bool QxGeCurve3dImpl::isOn(const QxGeEntity3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  // The entity handle may be of any handle class: the curve form gets a
  // curve handle over this object.
  const QxGeCurve3dView self(*this);
  return isOn(self, point, tol);
}

void QxGeCurve3dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  getInterval(interval);
  hasStartPoint(start);
  hasEndPoint(end);
}

void QxGeCurve3dImpl::getInterval(QxGeInterval&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::getInterval", type());
}

QxGeCurve3dImpl& QxGeCurve3dImpl::reverseParam()
{
  qxGeNotImplemented("QxGeCurve3dImpl::reverseParam", type());
}

bool QxGeCurve3dImpl::setInterval(const QxGeInterval&)
{
  qxGeNotImplemented("QxGeCurve3dImpl::setInterval", type());
}

QxGeCurve3dImpl& QxGeCurve3dImpl::setInterval()
{
  qxGeNotImplemented("QxGeCurve3dImpl::setInterval", type());
}

double QxGeCurve3dImpl::distanceTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                   const QxGeTolerance& tol) const
{
  QxGePoint3d onOther;
  const QxGePoint3d onThis = closestPointTo(handle, curve, onOther, tol);
  return onThis.distanceTo(onOther);
}

double QxGeCurve3dImpl::distanceTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                   const QxGeTolerance& tol) const
{
  return closestPointTo(handle, point, tol).distanceTo(point);
}

QxGePoint3d QxGeCurve3dImpl::closestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                            QxGePoint3d& pointOnOther, const QxGeTolerance& tol) const
{
  QxGePointOnCurve3d onThis(handle, 0.0);
  QxGePointOnCurve3d onOther(curve, 0.0);
  getClosestPointTo(handle, curve, onThis, onOther, tol);
  pointOnOther = curve.evalPoint(onOther.parameter());
  return evalPoint(onThis.parameter());
}

QxGePoint3d QxGeCurve3dImpl::closestPointTo(const QxGeCurve3d&, const QxGePoint3d& point, double& param,
                                            const QxGeInterval* range, const QxGeTolerance& tol) const
{
  return qxGeCurveDistanceSearch(*this, point, param, range, tol);
}

QxGePoint3d QxGeCurve3dImpl::closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                            const QxGeTolerance& tol) const
{
  double param = 0.0;
  return closestPointTo(handle, point, param, nullptr, tol);
}

void QxGeCurve3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                        QxGePointOnCurve3d& pntOnCurve, const QxGeTolerance& tol) const
{
  double param = 0.0;
  closestPointTo(handle, point, param, nullptr, tol);
  pntOnCurve.setCurve(handle);
  pntOnCurve.setParameter(param);
}

QxGePoint3d QxGeCurve3dImpl::projClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                                const QxGeVector3d& projDir, QxGePoint3d& pointOnOther,
                                                const QxGeTolerance& tol) const
{
  QxGePointOnCurve3d onThis;
  QxGePointOnCurve3d onOther;
  getProjClosestPointTo(handle, curve, projDir, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

QxGePoint3d QxGeCurve3dImpl::projClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                                const QxGeVector3d& projDir, const QxGeTolerance& tol) const
{
  QxGePointOnCurve3d onCurve;
  getProjClosestPointTo(handle, point, projDir, onCurve, tol);
  return onCurve.point();
}

bool QxGeCurve3dImpl::getNormalPoint(const QxGePoint3d&, QxGePointOnCurve3d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::getNormalPoint", type());
}

void QxGeCurve3dImpl::orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  boundBlock(block, range);
  block.setToBox(false);
}

void QxGeCurve3dImpl::orthoBoundBlock(QxGeBoundBlock3d& block) const
{
  QxGeInterval interval;
  getInterval(interval);
  orthoBoundBlock(block, &interval);
}

void QxGeCurve3dImpl::boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  QxGeExtents3d extents;
  getGeomExtents(extents, range, nullptr);
  block.set(extents.minPoint(), extents.maxPoint());
  block.swell(1e-8);
}

void QxGeCurve3dImpl::boundBlock(QxGeBoundBlock3d& block) const
{
  QxGeInterval interval;
  getInterval(interval);
  boundBlock(block, &interval);
}

void QxGeCurve3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range,
                                     const QxGeMatrix3d* matrix) const
{
  extents = qxGeExtentsOfCurve3d(*this, range, matrix);
}

QxGeEntity3dImpl* QxGeCurve3dImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                           const QxGeTolerance& tol) const
{
  // Projected through the curve's NURBS form.
  QxGeCurve3dView view(*this);
  std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeConvertCurveToNurbs(view, tol, false));
  if (!nurbs)
    return nullptr;
  return nurbs->nurbImpl().project(plane, projDir, tol);
}

QxGeEntity3dImpl* QxGeCurve3dImpl::orthoProject(const QxGePlane& plane, const QxGeTolerance& tol) const
{
  return project(plane, plane.normal(), tol);
}

bool QxGeCurve3dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (interval.contains(param))
    return true;
  const QxGePoint3d point = evalPoint(param);
  QxGePoint3d end;
  if (hasStartPoint(end) && point.isEqualTo(end, tol))
    return true;
  return hasEndPoint(end) && point.isEqualTo(end, tol);
}

bool QxGeCurve3dImpl::isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                           const QxGeTolerance& tol) const
{
  param = paramOf(handle, point, qxGeDefaultTol);
  QxGePoint3d end;
  if (hasStartPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (hasEndPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (!isOnParam(param, tol))
    return false;
  return evalPoint(param).isEqualTo(point, tol);
}

bool QxGeCurve3dImpl::isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  double param = 0.0;
  return isOn(handle, point, param, tol);
}

double QxGeCurve3dImpl::paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                                const QxGeTolerance& tol) const
{
  if (!range)
    return paramOf(handle, point, tol);
  return qxGeParamOfPointOnCurve(*this, point, range, tol);
}

double QxGeCurve3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxGeParamOfPointOnCurve(*this, point, nullptr, tol);
}

void QxGeCurve3dImpl::getTrimmedOffset(double, const QxGeVector3d&, QxGeCurve3dSharedArray&, int,
                                       const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::getTrimmedOffset", type());
}

bool QxGeCurve3dImpl::isClosed(const QxGeTolerance& tol) const
{
  QxGePoint3d start;
  QxGePoint3d end;
  return hasStartPoint(start) && hasEndPoint(end) && start.isEqualTo(end, tol);
}

bool QxGeCurve3dImpl::isPeriodic(double&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::isPeriodic", type());
}

double QxGeCurve3dImpl::length(const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded())
    qxGeNotImplemented("QxGeCurve3dImpl::length", type());
  return length(interval.lowerBound(), interval.upperBound(), tol);
}

double QxGeCurve3dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  QxGePoint3dArray points;
  getSamplePoints(fromParam, toParam, 0.0, points, nullptr);
  double sum = 0.0;
  for (std::uint32_t i = 1; i < points.length(); ++i)
    sum += points[i].distanceTo(points[i - 1]);
  return sum;
}

double QxGeCurve3dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  if (posParamDir) {
    getSamplePoints(datumParam, interval.upperBound(), tol, points, &params);
    double acc = 0.0;
    for (std::uint32_t i = 1; i < points.length(); ++i) {
      const double next = acc + points[i].distanceTo(points[i - 1]);
      if (next > length)
        return params[i - 1] + (length - acc) * (params[i] - params[i - 1]) / (next - acc);
      acc = next;
    }
    return interval.upperBound();
  }
  getSamplePoints(interval.lowerBound(), datumParam, 0.0, points, &params);
  double acc = 0.0;
  for (int k = static_cast<int>(points.length()) - 2; k >= 0; --k) {
    const double next = acc + points[k].distanceTo(points[k + 1]);
    if (next > length)
      return params[k + 1] - (params[k + 1] - params[k]) * (length - acc) / (next - acc);
    acc = next;
  }
  if (length - acc > tol)
    qxGeErrorFunc(eInvalidInput);
  return interval.lowerBound();
}

bool QxGeCurve3dImpl::isDegenerate(QxGeEntity3d*&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::isDegenerate", type());
}

bool QxGeCurve3dImpl::isDegenerate(int& degenerateKind, const QxGeTolerance& tol) const
{
  QxGePoint3d start;
  QxGePoint3d end;
  if (!hasStartPoint(start) || !hasEndPoint(end))
    return false;
  const QxGePoint3d middle = pointAtFraction(0.5);
  const double limit = tol.equalPoint * tol.equalPoint;
  if ((middle - start).lengthSqrd() <= limit && (middle - end).lengthSqrd() <= limit) {
    degenerateKind = kPosition3d;
    return true;
  }
  return false;
}

void QxGeCurve3dImpl::getSplitCurves(double, QxGeCurve3d*&, QxGeCurve3d*&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::getSplitCurves", type());
}

bool QxGeCurve3dImpl::explode(QxGeCurve3dPtrArray&, QxGeIntArray&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::explode", type());
}

bool QxGeCurve3dImpl::getLocalClosestPoints(const QxGePoint3d&, QxGePointOnCurve3d&, const QxGeInterval*,
                                            const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::getLocalClosestPoints", type());
}

namespace {

// The point at the upper or the lower bound, when that side is bounded.
bool pointAtBound(const QxGeCurve3dImpl& curve, bool upper, QxGePoint3d& point)
{
  QxGeInterval interval;
  curve.getInterval(interval);
  if (!(upper ? interval.isBoundedAbove() : interval.isBoundedBelow()))
    return false;
  point = curve.evalPoint(upper ? interval.upperBound() : interval.lowerBound());
  return true;
}

} // namespace

bool QxGeCurve3dImpl::hasStartPoint(QxGePoint3d& point) const
{
  return pointAtBound(*this, false, point);
}

bool QxGeCurve3dImpl::hasEndPoint(QxGePoint3d& point) const
{
  return pointAtBound(*this, true, point);
}

bool QxGeCurve3dImpl::hasPointAtFraction(double fraction, QxGePoint3d& point) const
{
  if (fraction < 0.0 || fraction > 1.0)
    return false;
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded())
    return false;
  point = evalPoint(interval.upperBound() * fraction + (1.0 - fraction) * interval.lowerBound());
  return true;
}

QxGePoint3d QxGeCurve3dImpl::pointAtFraction(double fraction) const
{
  if (fraction < 0.0 || fraction > 1.0)
    throw QxError(eNotApplicable);
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded())
    throw QxError(eCurveEndsMissed);
  return evalPoint(interval.upperBound() * fraction + (1.0 - fraction) * interval.lowerBound());
}

QxGePoint3d QxGeCurve3dImpl::evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const
{
  derivs.clear();
  // The buffer holds three derivatives; more are never asked of evaluate.
  const int count = numDeriv < 0 ? 0 : (numDeriv > 3 ? 3 : numDeriv);
  QxGePoint3d point;
  QxGeVector3d buffer[3];
  evaluate(param, count, point, buffer);
  for (int i = 0; i < count; ++i)
    derivs.append(buffer[i]);
  return point;
}

QxGePoint3d QxGeCurve3dImpl::evalPoint(double param) const
{
  QxGePoint3d point;
  evaluate(param, 0, point, nullptr);
  return point;
}

void QxGeCurve3dImpl::evaluate(double, int, QxGePoint3d&, QxGeVector3d*) const
{
  qxGeNotImplemented("QxGeCurve3dImpl::evaluate", type());
}

QxGeInterval QxGeCurve3dImpl::rangeOrInterval(const QxGeInterval* range) const
{
  if (range)
    return *range;
  QxGeInterval interval;
  getInterval(interval);
  return interval;
}

void QxGeCurve3dImpl::getSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                                      QxGeDoubleArray* params) const
{
  const QxGeInterval interval = rangeOrInterval(range);
  if (interval.isBounded()) {
    getSamplePoints(interval.lowerBound(), interval.upperBound(), approxEps, points, params);
    return;
  }
  points.clear();
  if (params)
    params->clear();
}

void QxGeCurve3dImpl::getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                      QxGeDoubleArray* params) const
{
  points.clear();
  if (params)
    params->clear();
  appendSamplePoints(from, to, approxEps, points, params);
}

void QxGeCurve3dImpl::getSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray& params) const
{
  points.clear();
  params.clear();
  appendSamplePoints(numSample, points, &params);
}

void QxGeCurve3dImpl::getSamplePoints(int numSample, QxGePoint3dArray& points) const
{
  points.clear();
  appendSamplePoints(numSample, points, nullptr);
}

void QxGeCurve3dImpl::getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                      QxGeDoubleArray& params) const
{
  points.clear();
  params.clear();
  appendSamplePoints(from, to, approxEps, points, &params);
}

void QxGeCurve3dImpl::appendSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                                         QxGeDoubleArray* params) const
{
  const QxGeInterval interval = rangeOrInterval(range);
  if (interval.isBounded())
    appendSamplePoints(interval.lowerBound(), interval.upperBound(), approxEps, points, params);
}

void QxGeCurve3dImpl::appendSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray* params) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded() || numSample <= 0)
    return;
  const auto n = static_cast<std::uint32_t>(numSample);
  if (points.allocatedLength() < n)
    points.reserve(n);
  if (params && params->allocatedLength() < n)
    params->reserve(n);
  const double lower = interval.lowerBound();
  const double upper = interval.upperBound();
  points.append(evalPoint(lower));
  if (params)
    params->append(lower);
  if (numSample == 1)
    return;
  const double step = (upper - lower) / (numSample - 1);
  double param = lower;
  for (int k = 1; k <= numSample - 2; ++k) {
    param += step;
    points.append(evalPoint(param));
    if (params)
      params->append(param);
  }
  if (isClosed(qxGeDefaultTol)) {
    // A closed curve repeats its start only where it is not smooth at the
    // seam.
    double period = 0.0;
    try {
      if (isPeriodic(period))
        return;
    } catch (const QxError& error) {
      // A curve that cannot tell is taken as periodic here.
      if (error.code() != eNotImplementedYet)
        throw;
      return;
    }
    QxGeVector3dArray atLower;
    QxGeVector3dArray atUpper;
    evalPointDerivs(lower, 1, atLower);
    evalPointDerivs(upper, 1, atUpper);
    if (atLower[0].isEqualTo(atUpper[0], qxGeDefaultTol))
      return;
  }
  points.append(evalPoint(upper));
  if (params)
    params->append(upper);
}

void QxGeCurve3dImpl::appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                         QxGeDoubleArray* params) const
{
  qxGeSampleCurveAdaptive(*this, from, to, approxEps, points, params);
}

QxGeCurve2dImpl* QxGeCurve3dImpl::convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                                              const QxGeTolerance& tol) const
{
  const std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeCurveToNurbsWhole(handle, tol, sameParametrization));
  if (!nurbs)
    return nullptr;
  return nurbs->curveImpl()->convertTo2d(*nurbs, sameParametrization, tol);
}
