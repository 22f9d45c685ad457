#include "geometry/QxGeReplayOperators.h"

#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePointOnSurface.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeSurface.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

QxGePoint3d lifted(const QxGePoint2d& p)
{
  return {p.x, p.y, 0.0};
}

QxGePoint2d flat(const QxGePoint3d& p)
{
  return {p.x, p.y};
}

// Evenly spaced parameters over the interval, or none when it is not
// bounded on both sides.
std::vector<double> sampleParams(const QxGeInterval& interval, int count)
{
  std::vector<double> params;
  if (!interval.isBounded() || count < 2)
    return params;
  const double lower = interval.lowerBound();
  const double step = (interval.upperBound() - lower) / (count - 1);
  for (int i = 0; i < count; ++i)
    params.push_back(i + 1 == count ? interval.upperBound() : lower + i * step);
  return params;
}

// The curve's interval narrowed to the bounded sides of `domain`.
QxGeInterval within(QxGeInterval interval, const QxGeInterval& domain)
{
  if (domain.isBoundedBelow() && domain.isBoundedAbove())
    return QxGeInterval(domain.lowerBound(), domain.upperBound());
  if (domain.isBoundedBelow())
    interval.setLower(domain.lowerBound());
  if (domain.isBoundedAbove())
    interval.setUpper(domain.upperBound());
  return interval;
}

constexpr int kSamples = 100;

// The replay sampler: 100 points along a curve over the domain (a 2D
// curve at z = 0), a 100 by 100 grid over a surface's parameter box.
std::vector<QxGePoint3d> samplePoints(const QxGeCurve2d* curve2d, const QxGeCurve3d* curve3d,
                                      const QxGeSurface* surface, const QxGeInterval& domain,
                                      const QxGeUvBox& box)
{
  std::vector<QxGePoint3d> points;
  QxGeInterval interval;
  if (curve2d) {
    curve2d->getInterval(interval);
    for (const double t : sampleParams(within(interval, domain), kSamples))
      points.push_back(lifted(curve2d->evalPoint(t)));
  } else if (curve3d) {
    curve3d->getInterval(interval);
    for (const double t : sampleParams(within(interval, domain), kSamples))
      points.push_back(curve3d->evalPoint(t));
  } else if (surface) {
    QxGeUvBox envelope;
    surface->getEnvelope(envelope);
    const std::vector<double> us = sampleParams(within(envelope.u, box.u), kSamples);
    const std::vector<double> vs = sampleParams(within(envelope.v, box.v), kSamples);
    for (const double u : us)
      for (const double v : vs)
        points.push_back(surface->evalPoint(QxGePoint2d{u, v}));
  }
  return points;
}

// The distance of `p` (z = 0 for a 2D curve) from the referenced geometry,
// a surface within `box` when given.
double distanceFrom(const QxGeReplayOperand& ref, const QxGePoint3d& p, const QxGeTolerance& tol,
                    const QxGeUvBox* box)
{
  switch (ref.kind) {
  case QxGeReplayOperand::kCurve2d:
    return std::fabs(p.z) + static_cast<const QxGeCurve2d*>(ref.entity)->distanceTo(flat(p), tol);
  case QxGeReplayOperand::kCurve3d:
    return static_cast<const QxGeCurve3d*>(ref.entity)->distanceTo(p, tol);
  default: {
    const auto* surface = static_cast<const QxGeSurface*>(ref.entity);
    if (!box)
      return surface->distanceTo(p, tol);
    QxGePoint2d param;
    return surface->closestPointTo(p, &param, box, tol).distanceTo(p);
  }
  }
}

// The point of the referenced geometry at (u, v) (a curve at u).
QxGePoint3d pointAt(const QxGeReplayOperand& ref, double u, double v)
{
  switch (ref.kind) {
  case QxGeReplayOperand::kCurve2d:
    return lifted(static_cast<const QxGeCurve2d*>(ref.entity)->evalPoint(u));
  case QxGeReplayOperand::kCurve3d:
    return static_cast<const QxGeCurve3d*>(ref.entity)->evalPoint(u);
  default:
    return static_cast<const QxGeSurface*>(ref.entity)->evalPoint(QxGePoint2d{u, v});
  }
}

// The sample parameters of a reference: (t, 0) along a curve, a grid over
// a surface, narrowed to the bounded sides of `box` when given.
std::vector<QxGePoint2d> coincidenceParams(const QxGeReplayOperand& ref, const QxGeUvBox* box)
{
  std::vector<QxGePoint2d> params;
  if (ref.kind == QxGeReplayOperand::kSurface) {
    QxGeUvBox envelope;
    static_cast<const QxGeSurface*>(ref.entity)->getEnvelope(envelope);
    const std::vector<double> us = sampleParams(box ? within(envelope.u, box->u) : envelope.u, 10);
    for (const double u : us)
      for (const double v : sampleParams(box ? within(envelope.v, box->v) : envelope.v, 10))
        params.push_back({u, v});
    return params;
  }
  QxGeInterval interval;
  if (ref.kind == QxGeReplayOperand::kCurve2d)
    static_cast<const QxGeCurve2d*>(ref.entity)->getInterval(interval);
  else
    static_cast<const QxGeCurve3d*>(ref.entity)->getInterval(interval);
  for (const double t : sampleParams(interval, kSamples))
    params.push_back({t, 0.0});
  return params;
}

// Every sample of `from` (at `params`) lies on `to` (within `box`).
bool liesOn(const QxGeReplayOperand& from, const std::vector<QxGePoint2d>& params, const QxGeReplayOperand& to,
            double distance, const QxGeTolerance& tol, const QxGeUvBox* box)
{
  for (const QxGePoint2d& uv : params)
    if (!(distanceFrom(to, pointAt(from, uv.x, uv.y), tol, box) <= distance))
      return false;
  return !params.empty();
}

constexpr QxJsonName kMethods[] = {
    {0, "closestPointToPoint"},      {1, "getClosestPointToPoint"},    {2, "closestPointToCurve"},
    {3, "getClosestPointToCurve"},   {4, "projClosestPointToPoint"},   {5, "getProjClosestPointToPoint"},
    {6, "projClosestPointToCurve"},  {7, "getProjClosestPointToCurve"}, {9, "getLocalClosestPointsPoint"},
    {11, "getLocalClosestPointsCurve"}};
constexpr int kMethodCount = sizeof kMethods / sizeof kMethods[0];
// What a method value that has no name reads as.
constexpr int kUnknownMethod = -1;

bool namedMethod(int method)
{
  for (const QxJsonName& m : kMethods)
    if (m.value == method)
      return true;
  return false;
}

} // namespace

bool qxGeReplayIsCoincident(const QxGeReplayOperand& a, const QxGeReplayOperand& b, double epsilon,
                            const QxGeTolerance& tol, bool sameParametrization, const QxGeUvBox* box)
{
  if (a.kind != b.kind || !a.entity || !b.entity || a.kind == QxGeReplayOperand::kNone)
    return false;
  const double distance = std::max(epsilon, tol.equalPoint);
  const std::vector<QxGePoint2d> params = coincidenceParams(a, box);
  if (!sameParametrization)
    return liesOn(a, params, b, distance, tol, nullptr) &&
           liesOn(b, coincidenceParams(b, nullptr), a, distance, tol, box);
  for (const QxGePoint2d& uv : params)
    if (!(pointAt(a, uv.x, uv.y).distanceTo(pointAt(b, uv.x, uv.y)) <= distance))
      return false;
  return !params.empty();
}

// ---------------------------------------------------------------------------
// Entity references

void QxGeReplayEntityRef::read(QxJsonReadCursor& json, const char* name)
{
  if (QxGeJson::isCurve2d(json, name))
    set(kCurve2d, QxGeJson::readCurve2d(json, name), true);
  else if (QxGeJson::isCurve3d(json, name))
    set(kCurve3d, QxGeJson::readCurve3d(json, name), true);
  else if (QxGeJson::isSurface(json, name))
    set(kSurface, QxGeJson::readSurface(json, name), true);
  else
    throw QxError(eBadObjType);
}

void QxGeReplayEntityRef::write(QxReplayJsonWriter& json, const char* name) const
{
  if (!entity)
    throw QxError(eBadObjType);
  switch (kind) {
  case kCurve2d:
    QxGeJson::writeCurve2d(json, name, *curve2d());
    break;
  case kCurve3d:
    QxGeJson::writeCurve3d(json, name, *curve3d());
    break;
  case kSurface:
    QxGeJson::writeSurface(json, name, *surface());
    break;
  default:
    throw QxError(eBadObjType);
  }
}

const QxGeCurve2d* QxGeReplayEntityRef::curve2d() const
{
  return kind == kCurve2d ? static_cast<const QxGeCurve2d*>(entity) : nullptr;
}

const QxGeCurve3d* QxGeReplayEntityRef::curve3d() const
{
  return kind == kCurve3d ? static_cast<const QxGeCurve3d*>(entity) : nullptr;
}

const QxGeSurface* QxGeReplayEntityRef::surface() const
{
  return kind == kSurface ? static_cast<const QxGeSurface*>(entity) : nullptr;
}

// ---------------------------------------------------------------------------
// Closest points

namespace {

template <class Curve, class Other>
QxGeReplayClosestPointTo* newClosest(int kind, const Curve& curve, int otherKind, const Other* other,
                                     const QxGeTolerance& tol, int method)
{
  auto* op = new QxGeReplayClosestPointTo();
  op->method = method;
  op->thisRef.set(kind, &curve, false);
  if (other)
    op->other.set(otherKind, other, false);
  op->tolerance = tol;
  return op;
}

using Op = QxGeReplayClosestPointTo;
constexpr int k2d = QxGeReplayOperand::kCurve2d;
constexpr int k3d = QxGeReplayOperand::kCurve3d;

} // namespace

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve2d& curve, const QxGePoint2d& point,
                                                           const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest<QxGeCurve2d, QxGeCurve2d>(k2d, curve, 0, nullptr, tol, get ? kGet : 0);
  op->point = lifted(point);
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve2d& curve, const QxGeCurve2d& other,
                                                           const QxGeTolerance& tol, bool get)
{
  return newClosest(k2d, curve, k2d, &other, tol, kCurve + (get ? kGet : 0));
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::createLocal(const QxGeCurve2d& curve, const QxGePoint2d& point,
                                                                double param, const QxGeInterval* range,
                                                                const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest<QxGeCurve2d, QxGeCurve2d>(k2d, curve, 0, nullptr, tol, kLocal + (get ? kGet : 0));
  op->point = lifted(point);
  op->setLocal(param, 0.0, range, nullptr);
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::createLocal(const QxGeCurve2d& curve, const QxGeCurve2d& other,
                                                                double param, double otherParam,
                                                                const QxGeInterval* range,
                                                                const QxGeInterval* otherRange,
                                                                const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest(k2d, curve, k2d, &other, tol, kLocal + kCurve + (get ? kGet : 0));
  op->setLocal(param, otherParam, range, otherRange);
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                                           const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest<QxGeCurve3d, QxGeCurve3d>(k3d, curve, 0, nullptr, tol, get ? kGet : 0);
  op->point = point;
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                                           const QxGeTolerance& tol, bool get)
{
  return newClosest(k3d, curve, k3d, &other, tol, kCurve + (get ? kGet : 0));
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                                           const QxGeVector3d& projDir, const QxGeTolerance& tol,
                                                           bool get)
{
  Op* op = newClosest<QxGeCurve3d, QxGeCurve3d>(k3d, curve, 0, nullptr, tol, kProjected + (get ? kGet : 0));
  op->point = point;
  op->projDir = projDir;
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                                           const QxGeVector3d& projDir, const QxGeTolerance& tol,
                                                           bool get)
{
  Op* op = newClosest(k3d, curve, k3d, &other, tol, kProjected + kCurve + (get ? kGet : 0));
  op->projDir = projDir;
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::createLocal(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                                                double param, const QxGeInterval* range,
                                                                const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest<QxGeCurve3d, QxGeCurve3d>(k3d, curve, 0, nullptr, tol, kLocal + (get ? kGet : 0));
  op->point = point;
  op->setLocal(param, 0.0, range, nullptr);
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::createLocal(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                                                double param, double otherParam,
                                                                const QxGeInterval* range,
                                                                const QxGeInterval* otherRange,
                                                                const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest(k3d, curve, k3d, &other, tol, kLocal + kCurve + (get ? kGet : 0));
  op->setLocal(param, otherParam, range, otherRange);
  return op;
}

QxGeReplayClosestPointTo* QxGeReplayClosestPointTo::create(const QxGeSurface& surface, const QxGePoint3d& point,
                                                           const QxGeTolerance& tol, bool get)
{
  Op* op = newClosest<QxGeSurface, QxGeSurface>(QxGeReplayOperand::kSurface, surface, 0, nullptr, tol,
                                                get ? kGet : 0);
  op->point = point;
  return op;
}

void QxGeReplayClosestPointTo::setLocal(double start, double otherStart, const QxGeInterval* range,
                                        const QxGeInterval* otherRange)
{
  thisParam = start;
  otherParam = otherStart;
  thisIvNull = range == nullptr;
  if (range)
    thisInterval = *range;
  otherIvNull = otherRange == nullptr;
  if (otherRange)
    otherInterval = *otherRange;
}

void QxGeReplayClosestPointTo::resetOutputs()
{
  ptOnThis = QxGePoint3d();
  ptOnOther = QxGePoint3d();
  param[0] = 0.0;
  param[1] = 0.0;
  hasPoint = false;
}

void QxGeReplayClosestPointTo::setParam(double value)
{
  param[0] = value;
  coords = 0;
}

void QxGeReplayClosestPointTo::setParams(double value, double otherValue)
{
  param[0] = value;
  param[1] = otherValue;
  coords = 1;
}

void QxGeReplayClosestPointTo::setParamUv(const QxGePoint2d& uv)
{
  param[0] = uv.x;
  param[1] = uv.y;
  coords = 2;
}

void QxGeReplayClosestPointTo::setPoint(const QxGePoint2d& found)
{
  setPoint(lifted(found));
}

void QxGeReplayClosestPointTo::setPoint(const QxGePoint3d& found)
{
  ptOnThis = found;
  coords = 1;
  hasPoint = true;
}

void QxGeReplayClosestPointTo::setPoints(const QxGePoint2d& found, const QxGePoint2d& otherFound)
{
  setPoints(lifted(found), lifted(otherFound));
}

void QxGeReplayClosestPointTo::setPoints(const QxGePoint3d& found, const QxGePoint3d& otherFound)
{
  ptOnThis = found;
  ptOnOther = otherFound;
  coords = 2;
  hasPoint = true;
}

void QxGeReplayClosestPointTo::writeInput(QxReplayJsonWriter& json) const
{
  qxJsonWriteEnum(json, "method", method, kMethods, kMethodCount);
  thisRef.write(json, "this");
  if (method & kCurve)
    other.write(json, "other");
  else
    json.writePoint3d("point", point);
  if (method & kProjected)
    json.writeVector3d("projDir", projDir);
  if (method & kLocal) {
    json.writeReal("thisParam", thisParam);
    json.writeBool("thisIvNull", thisIvNull);
    if (!thisIvNull)
      json.writeInterval("thisInterval", thisInterval);
    if (method & kCurve) {
      json.writeReal("otherParam", otherParam);
      json.writeBool("otherIvNull", otherIvNull);
      if (!otherIvNull)
        json.writeInterval("otherInterval", otherInterval);
    }
  }
  QxGeJson::writeTolerance(json, "tolerance", tolerance);
}

void QxGeReplayClosestPointTo::readInput(QxJsonReadCursor& json)
{
  method = json.readEnum("method", kMethods, kMethodCount, kUnknownMethod);
  thisRef.read(json, "this");
  // An unknown method reads no further keys but the tolerance.
  const int bits = method < 0 ? 0 : method;
  if (method >= 0 && (bits & kCurve))
    other.read(json, "other");
  else if (method >= 0)
    point = QxGeJson::readPoint3d(json, "point");
  if (bits & kProjected)
    projDir = QxGeJson::readVector3d(json, "projDir");
  if (bits & kLocal) {
    thisParam = json.readReal("thisParam");
    thisIvNull = json.readBool("thisIvNull");
    if (!thisIvNull)
      thisInterval = QxGeJson::readInterval(json, "thisInterval");
    if (bits & kCurve) {
      otherParam = json.readReal("otherParam");
      otherIvNull = json.readBool("otherIvNull");
      if (!otherIvNull)
        otherInterval = QxGeJson::readInterval(json, "otherInterval");
    }
  }
  tolerance = QxGeJson::readTolerance(json, "tolerance");
}

void QxGeReplayClosestPointTo::writeOutput(QxReplayJsonWriter& json) const
{
  if (hasPoint)
    json.writeBool("hasPoint", true);
  if (coords != 0)
    json.writeReal("coords", coords);
  if (hasPoint) {
    json.writePoint3d("ptOnThis", ptOnThis);
    if (coords == 2)
      json.writePoint3d("ptOnOther", ptOnOther);
  } else if (coords == 0) {
    json.writeReal("param", param[0]);
  } else if (coords == 1) {
    json.writeReal("thisParam", param[0]);
    json.writeReal("otherParam", param[1]);
  } else if (coords == 2) {
    json.writePoint2d("param", {param[0], param[1]});
  }
}

namespace {

// The queries 2D and 3D curves share (methods 0 to 3, 9 and 11), with
// the point-on-curve records of their dimension.
template <class Record, class Curve, class Point>
void runCurveQuery(QxGeReplayClosestPointTo& op, const Curve& curve, const Curve* second, const Point& p)
{
  const QxGeInterval* thisRange = op.thisIvNull ? nullptr : &op.thisInterval;
  const QxGeInterval* otherRange = op.otherIvNull ? nullptr : &op.otherInterval;
  switch (op.method) {
  case 0:
    op.setPoint(curve.closestPointTo(p, op.tolerance));
    break;
  case 1: {
    Record record;
    curve.getClosestPointTo(p, record, op.tolerance);
    op.setParam(record.parameter());
    break;
  }
  case 2: {
    Point onOther;
    const Point onThis = curve.closestPointTo(*second, onOther, op.tolerance);
    op.setPoints(onThis, onOther);
    break;
  }
  case 3: {
    Record onThis;
    Record onOther;
    curve.getClosestPointTo(*second, onThis, onOther, op.tolerance);
    op.setParams(onThis.parameter(), onOther.parameter());
    break;
  }
  case 9: {
    // Seeded records: the parameter first, then the curve.
    Record record;
    record.setParameter(op.thisParam);
    record.setCurve(curve);
    curve.getLocalClosestPoints(p, record, thisRange, op.tolerance);
    op.setParam(record.parameter());
    break;
  }
  default: {
    Record onThis;
    onThis.setParameter(op.thisParam);
    onThis.setCurve(curve);
    Record onOther;
    onOther.setParameter(op.otherParam);
    onOther.setCurve(*second);
    curve.getLocalClosestPoints(*second, onThis, onOther, thisRange, otherRange, op.tolerance);
    op.setParams(onThis.parameter(), onOther.parameter());
    break;
  }
  }
}

} // namespace

bool QxGeReplayClosestPointTo::run()
{
  resetOutputs();
  if (!namedMethod(method))
    throw QxError(eNotInitializedYet);
  if (!thisRef.entity)
    return true;
  if (const QxGeCurve2d* curve = thisRef.curve2d()) {
    if (method & kProjected)
      throw QxError(eNotInitializedYet);
    const QxGeCurve2d* second = other.curve2d();
    if ((method & kCurve) && !second)
      throw QxError(eNotInitializedYet);
    runCurveQuery<QxGePointOnCurve2d>(*this, *curve, second, flat(point));
    return true;
  }
  if (const QxGeCurve3d* curve = thisRef.curve3d()) {
    const QxGeCurve3d* second = other.curve3d();
    if ((method & kCurve) && !second)
      throw QxError(eNotInitializedYet);
    switch (method) {
    case 4:
      setPoint(curve->closestPointAlong(point, projDir, tolerance));
      break;
    case 5: {
      QxGePointOnCurve3d record;
      curve->getClosestPointAlong(point, projDir, record, tolerance);
      setParam(record.parameter());
      break;
    }
    case 6: {
      QxGePoint3d onOther;
      const QxGePoint3d onThis = curve->closestPointAlong(*second, projDir, onOther, tolerance);
      setPoints(onThis, onOther);
      break;
    }
    case 7: {
      QxGePointOnCurve3d onThis;
      QxGePointOnCurve3d onOther;
      curve->getClosestPointAlong(*second, projDir, onThis, onOther, tolerance);
      setParams(onThis.parameter(), onOther.parameter());
      break;
    }
    default:
      runCurveQuery<QxGePointOnCurve3d>(*this, *curve, second, point);
      break;
    }
    return true;
  }
  const QxGeSurface* surface = thisRef.surface();
  if (!surface || method > 1)
    throw QxError(eNotInitializedYet);
  if (method == 0) {
    setPoint(surface->closestPointTo(point, tolerance));
  } else {
    QxGePointOnSurface record;
    surface->getClosestPointTo(point, record, tolerance);
    setParamUv(record.parameter());
  }
  return true;
}

QxReplayVerdict QxGeReplayClosestPointTo::validate() const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  const QxReplayVerdict notApplicable{true, QxString(u"eNotInitializedYet")};
  const QxGeCurve3d* c1 = thisRef.curve3d();
  const bool pointMethod = method == 0 || method == 1 || method == 9;
  const bool curveMethod = method == 2 || method == 3 || method == 11;
  if (!c1 || !(pointMethod || curveMethod))
    return notApplicable;
  std::unique_ptr<QxGeLineSeg3d> pointCurve;
  const QxGeCurve3d* c2 = nullptr;
  if (curveMethod) {
    c2 = other.curve3d();
  } else {
    pointCurve = std::make_unique<QxGeLineSeg3d>(point, point);
    c2 = pointCurve.get();
  }
  if (!c2)
    return notApplicable;

  QxGeInterval i1;
  c1->getInterval(i1);
  if ((method == 9 || method == 11) && !thisIvNull)
    i1 = thisInterval;
  QxGeInterval i2;
  c2->getInterval(i2);
  if (method == 11 && !otherIvNull)
    i2 = otherInterval;

  QxGePoint3d p1;
  QxGePoint3d p2;
  double t1 = 0.0;
  double t2 = 0.0;
  if (method == 0 || method == 2) {
    // Through the implementations: validating records nothing of its own.
    p1 = ptOnThis;
    t1 = c1->curveImpl()->paramOf(*c1, p1, qxGeDefaultTol);
    if (method == 2) {
      p2 = ptOnOther;
      t2 = c2->curveImpl()->paramOf(*c2, p2, qxGeDefaultTol);
    } else {
      p2 = point;
    }
  } else if (method == 1 || method == 9) {
    t1 = param[0];
    p1 = c1->evalPoint(t1);
    p2 = c2->evalPoint(0.0);
  } else {
    t1 = param[0];
    t2 = param[1];
    p1 = c1->evalPoint(t1);
    p2 = c2->evalPoint(t2);
  }
  const auto outside = [](const QxGeInterval& interval, double t) {
    return (interval.isBoundedBelow() && t < interval.lowerBound() - interval.tolerance()) ||
           (interval.isBoundedAbove() && t > interval.upperBound() + interval.tolerance());
  };
  if (outside(i1, t1)) {
    verdict.message = u"The parameter of the first point is not included in the interval of the curve.";
    return verdict;
  }
  if (outside(i2, t2)) {
    verdict.message = u"The parameter of the second point is not included in the interval of the curve.";
    return verdict;
  }
  const double d = p1.distanceTo(p2);
  const auto samples = [](const QxGeCurve3d& curve, const QxGeInterval& interval) {
    QxGePoint3dArray points;
    if (interval.isBounded()) {
      // A curve of no length is sampled at its ends.
      const double eps = curve.length(QxGeTolerance{1e-10, 1e-10}) / 1000.0;
      if (eps > 0.0)
        curve.getSamplePoints(interval.lowerBound(), interval.upperBound(), eps, points);
      else
        points.append(curve.evalPoint(interval.lowerBound()));
    } else {
      points.append(curve.evalPoint(0.0));
    }
    return points;
  };
  const QxGePoint3dArray s1 = samples(*c1, i1);
  const QxGePoint3dArray s2 = samples(*c2, i2);
  double m = std::numeric_limits<double>::infinity();
  for (const QxGePoint3d& a : s1)
    for (const QxGePoint3d& b : s2)
      m = std::min(m, a.distanceTo(b));
  const double tol = std::fabs(tolerance.equalPoint);
  verdict.ok = d <= m + tol;
  verdict.message.format(u"Point distance: %0.5g vs %0.5g with tol=%0.5g", d, m, tol);
  return verdict;
}

// ---------------------------------------------------------------------------
// Bounding blocks

QxGeReplayFindBoundingBox::QxGeReplayFindBoundingBox() = default;
QxGeReplayFindBoundingBox::~QxGeReplayFindBoundingBox() = default;

QxGeReplayFindBoundingBox* QxGeReplayFindBoundingBox::create(const QxGeCurve2d& curve, const QxGeInterval& domain,
                                                             bool oriented)
{
  auto* op = new QxGeReplayFindBoundingBox();
  op->kind = kCurve2d;
  op->curve2d.set(&curve, false);
  op->domain = domain;
  op->oriented = oriented;
  return op;
}

QxGeReplayFindBoundingBox* QxGeReplayFindBoundingBox::create(const QxGeCurve3d& curve, const QxGeInterval& domain,
                                                             bool oriented)
{
  auto* op = new QxGeReplayFindBoundingBox();
  op->kind = kCurve3d;
  op->curve3d.set(&curve, false);
  op->domain = domain;
  op->oriented = oriented;
  return op;
}

void QxGeReplayFindBoundingBox::setBlock(const QxGeBoundBlock3d& found)
{
  block = found;
}

void QxGeReplayFindBoundingBox::setBlock(const QxGeBoundBlock2d& found)
{
  if (found.isBox()) {
    QxGePoint2d low;
    QxGePoint2d high;
    found.getMinMaxPoints(low, high);
    block.setCorners(lifted(low), lifted(high));
  } else {
    QxGePoint2d base;
    QxGeVector2d side1;
    QxGeVector2d side2;
    found.get(base, side1, side2);
    block.set(lifted(base), {side1.x, side1.y, 0.0}, {side2.x, side2.y, 0.0}, QxGeVector3d());
  }
}

void QxGeReplayFindBoundingBox::writeInput(QxReplayJsonWriter& json) const
{
  if (oriented)
    json.writeBool("oriented", true);
  if (kind == kCurve2d && curve2d.get()) {
    QxGeJson::writeCurve2d(json, "curve2d", *curve2d.get());
    json.writeInterval("domain", domain);
  } else if (kind == kCurve3d && curve3d.get()) {
    QxGeJson::writeCurve3d(json, "curve3d", *curve3d.get());
    json.writeInterval("domain", domain);
  } else if (kind == kSurface && surface.get()) {
    QxGeJson::writeSurface(json, "surface", *surface.get());
    QxGeJson::writeUvBox(json, "domain", surfaceDomain);
  }
}

void QxGeReplayFindBoundingBox::readInput(QxJsonReadCursor& json)
{
  oriented = json.readBoolOr("oriented", false);
  if (json.has("curve2d")) {
    curve2d.set(QxGeJson::readCurve2d(json, "curve2d"), true);
    domain = QxGeJson::readInterval(json, "domain");
    kind = kCurve2d;
  } else if (json.has("curve3d")) {
    curve3d.set(QxGeJson::readCurve3d(json, "curve3d"), true);
    domain = QxGeJson::readInterval(json, "domain");
    kind = kCurve3d;
  } else if (json.has("surface")) {
    surface.set(QxGeJson::readSurface(json, "surface"), true);
    surfaceDomain = QxGeJson::readUvBox(json, "domain");
    kind = kSurface;
  }
}

void QxGeReplayFindBoundingBox::writeOutput(QxReplayJsonWriter& json) const
{
  QxGeJson::writeBoundBlock3d(json, "block", block);
}

void QxGeReplayFindBoundingBox::readOutput(QxJsonReadCursor& json)
{
  QxGeJson::readBoundBlock3d(json, "block", block);
}

bool QxGeReplayFindBoundingBox::run()
{
  const bool whole = !domain.isBoundedBelow() && !domain.isBoundedAbove();
  if (kind == kCurve2d && curve2d.get()) {
    QxGeBoundBlock2d found;
    const QxGeCurve2d& curve = *curve2d.get();
    if (oriented)
      whole ? curve.getBoundBlock(found) : curve.getBoundBlock(found, domain);
    else
      whole ? curve.getExtentsBlock(found) : curve.getExtentsBlock(found, domain);
    setBlock(found);
    return true;
  }
  if (kind == kCurve3d && curve3d.get()) {
    QxGeBoundBlock3d found;
    const QxGeCurve3d& curve = *curve3d.get();
    if (oriented)
      whole ? curve.getBoundBlock(found) : curve.getBoundBlock(found, domain);
    else
      whole ? curve.getExtentsBlock(found) : curve.getExtentsBlock(found, domain);
    setBlock(found);
    return true;
  }
  return false;
}

QxReplayVerdict QxGeReplayFindBoundingBox::validate() const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  const std::vector<QxGePoint3d> points =
      samplePoints(kind == kCurve2d ? curve2d.get() : nullptr, kind == kCurve3d ? curve3d.get() : nullptr,
                   kind == kSurface ? surface.get() : nullptr, domain, surfaceDomain);
  if (points.empty()) {
    verdict.message = u"Bad input geometry.";
    return verdict;
  }
  for (const QxGePoint3d& p : points) {
    if (!block.contains(p)) {
      verdict.message = u"Found block too small, i.e. it doesnt contain whole geometry.";
      return verdict;
    }
  }
  verdict.ok = true;
  return verdict;
}

// ---------------------------------------------------------------------------
// Parameters of points

QxGeReplayProjectPoint::QxGeReplayProjectPoint() = default;
QxGeReplayProjectPoint::~QxGeReplayProjectPoint() = default;

QxGeReplayProjectPoint* QxGeReplayProjectPoint::create(const QxGeCurve2d& curve, const QxGePoint2d& at, double tol,
                                                       bool handleAnalytic)
{
  auto* op = new QxGeReplayProjectPoint();
  op->point.set(new QxGePoint3d(lifted(at)), true);
  op->curve2d.set(&curve, false);
  op->tol3d = {tol, tol};
  op->handleAnalytic = handleAnalytic;
  return op;
}

QxGeReplayProjectPoint* QxGeReplayProjectPoint::create(const QxGeCurve3d& curve, const QxGePoint3d& at, double tol,
                                                       bool handleAnalytic)
{
  auto* op = new QxGeReplayProjectPoint();
  op->point.set(&at, false);
  op->curve3d.set(&curve, false);
  op->tol3d = {tol, tol};
  op->handleAnalytic = handleAnalytic;
  return op;
}

QxGeReplayProjectPoint* QxGeReplayProjectPoint::create(const QxGeSurface& on, const QxGePoint3d& at, double tol,
                                                       bool handleAnalytic)
{
  auto* op = new QxGeReplayProjectPoint();
  op->point.set(&at, false);
  op->surface.set(&on, false);
  op->tol3d = {tol, tol};
  op->handleAnalytic = handleAnalytic;
  return op;
}

void QxGeReplayProjectPoint::setCurveParam(double t)
{
  executed = true;
  hasPoint = false;
  coords = 1;
  parameter.set(new QxGePoint2d{t, 0.0}, true);
}

void QxGeReplayProjectPoint::setSurfaceParam(const QxGePoint2d& uv)
{
  executed = true;
  hasPoint = false;
  coords = 2;
  parameter.set(&uv, false);
}

void QxGeReplayProjectPoint::writeInput(QxReplayJsonWriter& json) const
{
  json.writePoint3d("point3d", point.get() ? *point.get() : QxGePoint3d());
  json.writeReal("type", curve2d.get() ? 0 : curve3d.get() ? 1 : surface.get() ? 2 : 3);
  if (curve3d.get())
    QxGeJson::writeCurve3d(json, "curve3d", *curve3d.get());
  if (curve2d.get())
    QxGeJson::writeCurve2d(json, "curve2d", *curve2d.get());
  if (surface.get())
    QxGeJson::writeSurface(json, "surface", *surface.get());
  QxGeJson::writeTolerance(json, "tol3d", tol3d);
  if (!handleAnalytic)
    json.writeBool("handleAnalytic", false);
}

void QxGeReplayProjectPoint::readInput(QxJsonReadCursor& json)
{
  point.set(new QxGePoint3d(QxGeJson::readPoint3d(json, "point3d")), true);
  switch (json.readInt("type")) {
  case 2:
    surface.set(QxGeJson::readSurface(json, "surface"), true);
    break;
  case 1:
    curve3d.set(QxGeJson::readCurve3d(json, "curve3d"), true);
    break;
  case 0:
    curve2d.set(QxGeJson::readCurve2d(json, "curve2d"), true);
    break;
  default:
    break;
  }
  tol3d = QxGeJson::readTolerance(json, "tol3d");
  handleAnalytic = json.readBoolOr("handleAnalytic", true);
}

void QxGeReplayProjectPoint::writeOutput(QxReplayJsonWriter& json) const
{
  // Without a parameter (the closest point was asked for, or nothing ran)
  // the record holds (0, 0).
  json.writePoint2d("point2d", parameter.get() ? *parameter.get() : QxGePoint2d());
  json.writeBool("hasPoint", hasPoint);
  json.writeReal("coords", coords);
  if (hasPoint && resultPoint.get())
    json.writePoint3d("point3d", *resultPoint.get());
  json.beginArray("projection");
  for (const QxGePoint3d& p : projection)
    json.writePoint3d(nullptr, p);
  json.endArray();
}

bool QxGeReplayProjectPoint::run()
{
  const QxGePoint3d p = point.get() ? *point.get() : QxGePoint3d();
  if (const QxGeCurve2d* curve = curve2d.get()) {
    if (handleAnalytic) {
      parameter.set(new QxGePoint2d{curve->paramOf(flat(p), tol3d), 0.0}, true);
      coords = 1;
      hasPoint = false;
    } else {
      resultPoint.set(new QxGePoint3d(lifted(curve->closestPointTo(flat(p), tol3d))), true);
      coords = 2;
      hasPoint = true;
    }
  } else if (const QxGeCurve3d* curve = curve3d.get()) {
    if (handleAnalytic) {
      const double t = curve->paramOf(p, tol3d);
      parameter.set(new QxGePoint2d{t, 0.0}, true);
      coords = 1;
      hasPoint = false;
      projection.push_back(p);
      projection.push_back(curve->evalPoint(t));
    } else {
      resultPoint.set(new QxGePoint3d(curve->closestPointTo(p, tol3d)), true);
      coords = 2;
      hasPoint = true;
      projection.push_back(p);
      projection.push_back(*resultPoint.get());
    }
  } else if (const QxGeSurface* on = surface.get()) {
    if (handleAnalytic) {
      const QxGePoint2d uv = on->projectPoint(p, tol3d);
      parameter.set(new QxGePoint2d(uv), true);
      coords = 2;
      hasPoint = false;
      projection.push_back(p);
      projection.push_back(on->evalPoint(uv));
    } else {
      resultPoint.set(new QxGePoint3d(on->closestPointTo(p, tol3d)), true);
      coords = 3;
      hasPoint = true;
      projection.push_back(p);
      projection.push_back(*resultPoint.get());
    }
  } else {
    throw QxError(eNotInitializedYet);
  }
  executed = true;
  return true;
}

QxReplayVerdict QxGeReplayProjectPoint::validate() const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  verdict.ok = true;
  if (!executed) {
    verdict.message = u"Execution failed.";
  } else if ((handleAnalytic && !parameter.get()) || (!resultPoint.get() && !handleAnalytic)) {
    verdict.message = u"NULL point generated.";
  } else if (resultPoint.get() && !handleAnalytic) {
    verdict.ok = hasPoint;
    verdict.message = hasPoint ? u"Validation succeeded" : u"Point not found.";
  } else if (!curve2d.get() && !curve3d.get() && !surface.get()) {
    verdict.ok = false;
    verdict.message = u"Bad input geometry.";
  } else {
    verdict.ok = coords == (surface.get() ? 2 : 1);
    verdict.message = verdict.ok ? u"Validation succeeded" : u"Parameter not found.";
  }
  return verdict;
}
