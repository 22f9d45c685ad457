#include "geometry/QxGeCurve2dImpl.h"

#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePolyline2d.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeSurfaceImpl.h"
#include "geometry/QxGeSurfaceCurve2dTo3d.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The highest derivative the point-and-derivatives form hands out.
constexpr int kMaxDerivs = 3;

constexpr QxGePoint3d onXYPlane(const QxGePoint2d& p)
{
  return {p.x, p.y, 0.0};
}

// The view of `curve` for one query; the not-implemented report of
// `operation` when there is none.
std::unique_ptr<QxGeCurve3d> viewFor(const QxGeCurve2d& curve, const char* operation)
{
  std::unique_ptr<QxGeCurve3d> view(qxGeHandleFromCurve3dView(curve));
  if (!view)
    qxGeNotImplemented(operation, curve.type());
  return view;
}

// The image of the curve over `interval` in the surface's parameter plane
// with the curve's own parameters: a new curve. Only images that run
// straight and evenly in the parameter plane (straight edges of planar
// faces) are made; any other is reported as not implemented.
QxGeCurve2d* projectCurveOnSurface(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                   const QxGeSurface& surface, const QxGeTolerance& tol)
{
  constexpr const char* kOperation = "qxGeProjectCurveOnSurface";
  if (!interval.isBounded() || !(interval.upperBound() > interval.lowerBound())) {
    qxGeNotImplemented(kOperation, surface.type());
    return nullptr;
  }
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  curve.getSamplePoints(interval.lowerBound(), interval.upperBound(), tol.equalPoint, points, &params);
  const std::uint32_t n = points.length();
  if (n < 2) {
    qxGeNotImplemented(kOperation, surface.type());
    return nullptr;
  }
  QxGePoint2dArray uv;
  for (std::uint32_t i = 0; i < n; ++i)
    uv.append(surface.surfaceImpl()->paramOf(surface, points[i], tol));
  const double t0 = params[0];
  const QxGeVector2d step = (uv[n - 1] - uv[0]) / (params[n - 1] - t0);
  for (std::uint32_t i = 1; i + 1 < n; ++i) {
    if (!(uv[0] + step * (params[i] - t0)).isEqualTo(uv[i], tol)) {
      qxGeNotImplemented(kOperation, surface.type());
      return nullptr;
    }
  }
  auto image = std::make_unique<QxGeLineSeg2d>(uv[0] - step * t0, step);
  image->setInterval(interval);
  return image.release();
}

// The 2D curve a piece of a view turns back into (a new handle), or null.
QxGeCurve2d* curve2dOf(const QxGeCurve3d& piece)
{
  QxGeCurve2dImpl* curve = piece.curveImpl()->convertTo2d(piece, false, qxGeDefaultTol);
  return curve ? new QxGeCurve2d(curve) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Entity operations.

bool QxGeCurve2dImpl::isKindOf(int kind) const
{
  return kind == kCurve2d || QxGeEntity2dImpl::isKindOf(kind);
}

int QxGeCurve2dImpl::type() const
{
  return kCurve2d;
}

QxGeEntity2dImpl* QxGeCurve2dImpl::copy() const
{
  qxGeNotImplemented("QxGeCurve2dImpl::copy", type());
  return nullptr;
}

bool QxGeCurve2dImpl::isOn(const QxGeEntity2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return isOn(static_cast<const QxGeCurve2d&>(handle), point, tol);
}

// ---------------------------------------------------------------------------
// Interval.

void QxGeCurve2dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const
{
  getInterval(interval);
  hasStartPoint(start);
  hasEndPoint(end);
}

void QxGeCurve2dImpl::getInterval(QxGeInterval&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getInterval", type());
}

QxGeCurve2dImpl& QxGeCurve2dImpl::reverseParam()
{
  qxGeNotImplemented("QxGeCurve2dImpl::reverseParam", type());
  return *this;
}

bool QxGeCurve2dImpl::setInterval(const QxGeInterval&)
{
  qxGeNotImplemented("QxGeCurve2dImpl::setInterval", type());
  return false;
}

QxGeCurve2dImpl& QxGeCurve2dImpl::setInterval()
{
  qxGeNotImplemented("QxGeCurve2dImpl::setInterval", type());
  return *this;
}

// ---------------------------------------------------------------------------
// Distances and closest points.

double QxGeCurve2dImpl::distanceTo(const QxGeCurve2d&, const QxGeCurve2d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::distanceTo", type());
  return 0.0;
}

double QxGeCurve2dImpl::distanceTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                   const QxGeTolerance& tol) const
{
  return closestPointTo(handle, point, tol).distanceTo(point);
}

QxGePoint2d QxGeCurve2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGeCurve2d& curve,
                                            QxGePoint2d& pointOnOther, const QxGeTolerance& tol) const
{
  QxGePointOnCurve2d onThis(handle, 0.0);
  QxGePointOnCurve2d onOther(curve, 0.0);
  getClosestPointTo(handle, curve, onThis, onOther, tol);
  pointOnOther = curve.evalPoint(onOther.parameter());
  return handle.evalPoint(onThis.parameter());
}

QxGePoint2d QxGeCurve2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                                            const QxGeInterval* range, const QxGeTolerance& tol) const
{
  const auto view = viewFor(handle, "QxGeCurve2dImpl::closestPointTo");
  if (!view)
    return {};
  const QxGePoint3d found = view->curveImpl()->closestPointTo(*view, onXYPlane(point), param, range, tol);
  return {found.x, found.y};
}

QxGePoint2d QxGeCurve2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                            const QxGeTolerance& tol) const
{
  double param = 0.0;
  return closestPointTo(handle, point, param, nullptr, tol);
}

void QxGeCurve2dImpl::getClosestPointTo(const QxGeCurve2d&, const QxGeCurve2d&, QxGePointOnCurve2d&,
                                        QxGePointOnCurve2d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getClosestPointTo", type());
}

void QxGeCurve2dImpl::getClosestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                        QxGePointOnCurve2d& pntOnCurve, const QxGeTolerance& tol) const
{
  double param = 0.0;
  closestPointTo(handle, point, param, nullptr, tol);
  pntOnCurve.setCurve(handle);
  pntOnCurve.setParameter(param);
}

bool QxGeCurve2dImpl::getNormalPoint(const QxGePoint2d&, QxGePointOnCurve2d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getNormalPoint", type());
  return false;
}

// ---------------------------------------------------------------------------
// Point and parameter tests.

bool QxGeCurve2dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  const double t = interval.tolerance();
  const bool aboveLower = !interval.isBoundedBelow() || param >= interval.lowerBound() - t;
  const bool belowUpper = !interval.isBoundedAbove() || param <= interval.upperBound() + t;
  if (aboveLower && belowUpper)
    return true;
  const QxGePoint2d point = evalPoint(param);
  QxGePoint2d end;
  return (hasStartPoint(end) && end.isEqualTo(point, tol)) || (hasEndPoint(end) && end.isEqualTo(point, tol));
}

bool QxGeCurve2dImpl::isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  double param = 0.0;
  return isOn(handle, point, param, tol);
}

bool QxGeCurve2dImpl::isOn(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                           const QxGeTolerance& tol) const
{
  try {
    param = paramOf(handle, point, tol);
  } catch (const QxError& error) {
    if (error.code() != eInvalidInput)
      throw;
    return false;
  }
  QxGePoint2d end;
  if ((hasStartPoint(end) && end.isEqualTo(point, tol)) || (hasEndPoint(end) && end.isEqualTo(point, tol)))
    return true;
  if (!isOnParam(param, tol))
    return false;
  return evalPoint(param).isEqualTo(point, tol);
}

double QxGeCurve2dImpl::paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                                const QxGeTolerance& tol) const
{
  if (!range)
    return paramOf(handle, point, tol);
  const auto view = viewFor(handle, "QxGeCurve2dImpl::paramOf");
  if (!view)
    return 0.0;
  return view->curveImpl()->paramOf(*view, onXYPlane(point), range, tol);
}

double QxGeCurve2dImpl::paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  const auto view = viewFor(handle, "QxGeCurve2dImpl::paramOf");
  if (!view)
    return 0.0;
  return view->curveImpl()->paramOf(*view, onXYPlane(point), tol);
}

void QxGeCurve2dImpl::getTrimmedOffset(double, QxGeCurve2dSharedArray&, int, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getTrimmedOffset", type());
}

// ---------------------------------------------------------------------------
// Shape and measures.

bool QxGeCurve2dImpl::isClosed(const QxGeTolerance& tol) const
{
  QxGePoint2d start;
  QxGePoint2d end;
  return hasStartPoint(start) && hasEndPoint(end) && start.isEqualTo(end, tol);
}

bool QxGeCurve2dImpl::isPeriodic(double&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::isPeriodic", type());
  return false;
}

bool QxGeCurve2dImpl::isLinear(QxGeLine2dImpl& line, const QxGeTolerance& tol) const
{
  const QxGeCurve2dView self(*this);
  return QxGePolyline2dImpl(self, tol.equalPoint).isLinear(line, tol);
}

double QxGeCurve2dImpl::length(const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded())
    qxGeNotImplemented("QxGeCurve2dImpl::length", type());
  return length(interval.lowerBound(), interval.upperBound(), tol);
}

double QxGeCurve2dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  QxGePoint2dArray points;
  getSamplePoints(fromParam, toParam, 0.0, points, nullptr);
  double sum = 0.0;
  for (std::uint32_t i = 1; i < points.length(); ++i)
    sum += points[i].distanceTo(points[i - 1]);
  return sum;
}

double QxGeCurve2dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  QxGePoint2dArray points;
  QxGeDoubleArray params;
  if (posParamDir) {
    getSamplePoints(datumParam, interval.upperBound(), tol, points, &params);
    double walked = 0.0;
    for (std::uint32_t i = 1; i < points.length(); ++i) {
      const double next = walked + points[i].distanceTo(points[i - 1]);
      if (next > length) {
        // Only a zero first chord under a negative length gets here
        // without any way along it.
        if (next == walked) {
          qxGeErrorFunc(eInvalidInput);
          return datumParam;
        }
        return params[i - 1] + (length - walked) * (params[i] - params[i - 1]) / (next - walked);
      }
      walked = next;
    }
    return interval.upperBound();
  }
  getSamplePoints(interval.lowerBound(), datumParam, 0.0, points, &params);
  double walked = 0.0;
  for (int k = static_cast<int>(points.length()) - 2; k >= 0; --k) {
    const double next = walked + points[k].distanceTo(points[k + 1]);
    if (next > length) {
      if (next == walked) {
        qxGeErrorFunc(eInvalidInput);
        return datumParam;
      }
      return params[k + 1] - (params[k + 1] - params[k]) * (length - walked) / (next - walked);
    }
    walked = next;
  }
  if (length - walked > tol)
    qxGeErrorFunc(eInvalidInput);
  return interval.lowerBound();
}

bool QxGeCurve2dImpl::area(const QxGeCurve2d& handle, double startParam, double endParam, double& value,
                           const QxGeTolerance& tol) const
{
  const QxGePolyline2d polyline(handle, tol.equalPoint);
  double a = startParam;
  double b = endParam;
  if (std::fabs(a - b) <= tol.equalPoint) {
    b = a;
  } else if (isClosed(tol)) {
    QxGeInterval interval;
    getInterval(interval);
    const double lower = interval.lowerBound();
    const double upper = interval.upperBound();
    if (b > upper - tol.equalPoint)
      b = upper;
    if (std::fabs(b - upper) < tol.equalPoint)
      b = lower;
    if (std::fabs(a - lower) < tol.equalPoint)
      a = lower;
  }
  // The polyline runs by chord length: the curve's parameters are taken to
  // it through the points they give. Equal ones stand for the whole
  // polyline and pass as they are.
  const QxGePolyline2dImpl& approximation = *static_cast<const QxGePolyline2dImpl*>(polyline.curveImpl());
  if (a != b) {
    a = approximation.paramOf(polyline, evalPoint(a), tol);
    b = approximation.paramOf(polyline, evalPoint(b), tol);
  }
  return approximation.area(polyline, a, b, value, tol);
}

bool QxGeCurve2dImpl::isDegenerate(QxGeEntity2d*&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::isDegenerate", type());
  return false;
}

bool QxGeCurve2dImpl::isDegenerate(int&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::isDegenerate", type());
  return false;
}

// ---------------------------------------------------------------------------
// Pieces.

void QxGeCurve2dImpl::getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const
{
  auto* copied = static_cast<QxGeCurve2dImpl*>(copy());
  if (!copied)
    return;
  const QxGeCurve2d curve(copied);
  const std::unique_ptr<QxGeCurve3d> view(qxGeHandleFromCurve3dView(curve));
  QxGeCurve3d* split1 = nullptr;
  QxGeCurve3d* split2 = nullptr;
  if (view)
    view->curveImpl()->getSplitCurves(param, split1, split2);
  const std::unique_ptr<QxGeCurve3d> own1(split1);
  const std::unique_ptr<QxGeCurve3d> own2(split2);
  piece1 = split1 ? curve2dOf(*split1) : nullptr;
  piece2 = split2 ? curve2dOf(*split2) : nullptr;
}

bool QxGeCurve2dImpl::explode(QxGeCurve2dPtrArray&, QxGeIntArray&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::explode", type());
  return false;
}

void QxGeCurve2dImpl::getLocalClosestPoints(const QxGeCurve2d&, QxGePointOnCurve2d&, QxGePointOnCurve2d&,
                                            const QxGeInterval*, const QxGeInterval*, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getLocalClosestPoints", type());
}

void QxGeCurve2dImpl::getLocalClosestPoints(const QxGePoint2d&, QxGePointOnCurve2d&, const QxGeInterval*,
                                            const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::getLocalClosestPoints", type());
}

// ---------------------------------------------------------------------------
// Bounding.

void QxGeCurve2dImpl::orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  boundBlock(block, range);
  block.setToBox(false);
}

void QxGeCurve2dImpl::orthoBoundBlock(QxGeBoundBlock2d& block) const
{
  QxGeInterval interval;
  getInterval(interval);
  orthoBoundBlock(block, &interval);
}

void QxGeCurve2dImpl::boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  QxGeExtents2d extents;
  getGeomExtents(extents, range, nullptr);
  block.set(extents.minPoint(), extents.maxPoint());
  block.swell(1e-8);
}

void QxGeCurve2dImpl::boundBlock(QxGeBoundBlock2d& block) const
{
  QxGeInterval interval;
  getInterval(interval);
  boundBlock(block, &interval);
}

void QxGeCurve2dImpl::getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range,
                                     const QxGeMatrix2d* matrix) const
{
  qxGeExtentsOfCurve2d(extents, *this, range, matrix);
}

void qxGeExtentsOfCurve2d(QxGeExtents2d& extents, const QxGeCurve2dImpl& curve, const QxGeInterval* range,
                          const QxGeMatrix2d* matrix)
{
  QxGeInterval interval;
  if (range)
    interval = *range;
  else
    curve.getInterval(interval);
  if (!interval.isBounded())
    throw QxError(eInfinite);
  extents = QxGeExtents2d();
  const double from = interval.lowerBound();
  const double to = interval.upperBound();
  const auto place = [matrix](const QxGePoint2d& p) { return matrix ? *matrix * p : p; };
  const auto turn = [matrix](const QxGeVector2d& v) { return matrix ? *matrix * v : v; };

  // The curve's own sampling, fine against the curve's size, finds each
  // extreme to within a sample; a Newton search for the turning point of
  // that coordinate between the neighbouring samples then pins it.
  QxGeExtents2d coarse;
  for (int i = 0; i <= 8; ++i)
    coarse.addPoint(place(curve.evalPoint(from + (to - from) * i / 8.0)));
  const double size = coarse.maxPoint().distanceTo(coarse.minPoint());
  QxGePoint2dArray points;
  QxGeDoubleArray params;
  curve.getSamplePoints(from, to, std::max(size * 1e-3, 1e-9), points, &params);
  const int n = static_cast<int>(points.length());
  for (int i = 0; i < n; ++i)
    extents.addPoint(place(points[i]));
  extents.addPoint(place(curve.evalPoint(from)));
  extents.addPoint(place(curve.evalPoint(to)));
  for (int axis = 0; axis < 2; ++axis) {
    for (const double sense : {-1.0, 1.0}) {
      const auto coordinate = [axis](const QxGePoint2d& p) { return axis == 0 ? p.x : p.y; };
      int best = 0;
      for (int i = 1; i < n; ++i) {
        if (sense * coordinate(place(points[i])) > sense * coordinate(place(points[best])))
          best = i;
      }
      if (best == 0 || best == n - 1)
        continue;
      const double low = params[best - 1];
      const double high = params[best + 1];
      double t = params[best];
      for (int iteration = 0; iteration < 20; ++iteration) {
        QxGePoint2d p;
        QxGeVector2d d[2];
        curve.evaluate(t, 2, p, d);
        const QxGeVector2d d1 = turn(d[0]);
        const QxGeVector2d d2 = turn(d[1]);
        const double slope = axis == 0 ? d1.x : d1.y;
        const double bend = axis == 0 ? d2.x : d2.y;
        if (bend == 0.0)
          break;
        const double next = std::clamp(t - slope / bend, low, high);
        const bool settled = std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t));
        t = next;
        if (settled)
          break;
      }
      extents.addPoint(place(curve.evalPoint(t)));
    }
  }
}

// ---------------------------------------------------------------------------
// Points.

bool QxGeCurve2dImpl::hasStartPoint(QxGePoint2d& point) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBoundedBelow())
    return false;
  point = evalPoint(interval.lowerBound());
  return true;
}

bool QxGeCurve2dImpl::hasEndPoint(QxGePoint2d& point) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBoundedAbove())
    return false;
  point = evalPoint(interval.upperBound());
  return true;
}

bool QxGeCurve2dImpl::hasPointAtFraction(double fraction, QxGePoint2d& point) const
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

QxGePoint2d QxGeCurve2dImpl::pointAtFraction(double fraction) const
{
  if (fraction < 0.0 || fraction > 1.0)
    throw QxError(eNotApplicable);
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded())
    throw QxError(eCurveEndsMissed);
  return evalPoint(interval.upperBound() * fraction + (1.0 - fraction) * interval.lowerBound());
}

QxGePoint2d QxGeCurve2dImpl::evalPointDerivs(double param, int numDeriv, QxGeVector2dArray& derivs) const
{
  derivs.clear();
  // The buffer holds three derivatives: a larger count is not passed on.
  const int count = std::clamp(numDeriv, 0, kMaxDerivs);
  QxGePoint2d point;
  QxGeVector2d buffer[kMaxDerivs];
  evaluate(param, count, point, buffer);
  for (int i = 0; i < count; ++i)
    derivs.append(buffer[i]);
  return point;
}

QxGePoint2d QxGeCurve2dImpl::evalPoint(double param) const
{
  QxGePoint2d point;
  evaluate(param, 0, point, nullptr);
  return point;
}

void QxGeCurve2dImpl::evaluate(double, int, QxGePoint2d&, QxGeVector2d*) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::evaluate", type());
}

// ---------------------------------------------------------------------------
// Sampling.

void QxGeCurve2dImpl::getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                                      QxGeDoubleArray* params) const
{
  points.clear();
  if (params)
    params->clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, params);
}

void QxGeCurve2dImpl::getSamplePoints(int numSample, QxGePoint2dArray& points) const
{
  points.clear();
  appendSamplePoints(numSample, points);
}

void QxGeCurve2dImpl::getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                                      QxGeDoubleArray& params) const
{
  points.clear();
  params.clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, &params);
}

void QxGeCurve2dImpl::appendSamplePoints(int numSample, QxGePoint2dArray& points) const
{
  QxGeInterval interval;
  getInterval(interval);
  if (!interval.isBounded() || numSample <= 1)
    return;
  const double lower = interval.lowerBound();
  const double upper = interval.upperBound();
  const auto n = static_cast<std::uint32_t>(numSample);
  if (points.allocatedLength() < points.length() + n)
    points.reserve(points.length() + n);
  const double step = (upper - lower) / (numSample - 1);
  points.append(evalPoint(lower));
  double param = lower;
  for (int k = 1; k <= numSample - 2; ++k) {
    param += step;
    points.append(evalPoint(param));
  }
  if (!isClosed(qxGeDefaultTol))
    points.append(evalPoint(upper));
}

// ---------------------------------------------------------------------------
// 3D forms.

void QxGeCurve2dImpl::convertTo3d(QxGeCurve3dImpl&) const
{
  qxGeNotImplemented("QxGeCurve2dImpl::convertTo3d", type());
}

QxGeCurve3dImpl* QxGeCurve2dImpl::asCurve3d() const
{
  auto* copied = static_cast<QxGeCurve2dImpl*>(copy());
  if (!copied)
    return nullptr;
  const QxGeCurve2d curve(copied);
  return new QxGeSurfaceCurve2dTo3dImpl(curve, &qxGeXYPlane);
}

QxGeCurve3d* qxGeHandleFromCurve3dView(const QxGeCurve2d& curve)
{
  QxGeCurve3dImpl* view = curve.curveImpl()->asCurve3d();
  return view ? new QxGeCurve3d(view) : nullptr;
}

// ---------------------------------------------------------------------------
// Projection into a surface's parameter plane.

QxGeCurve2d* qxGeUvCurveOnSurface(const QxGeCurve3d* curve, const QxGeSurface* surface, const QxGeTolerance& tol)
{
  if (!curve || !surface)
    throw QxError(eInvalidInput);
  QxGeInterval interval;
  curve->getInterval(interval);
  return projectCurveOnSurface(*curve, interval, *surface, tol);
}

QxGeCurve2d* qxGeCurve2dOnSurface(const QxGeCurve3d* curve, const QxGeSurface* surface, const QxGeTolerance& tol)
{
  return qxGeUvCurveOnSurface(curve, surface, tol);
}

