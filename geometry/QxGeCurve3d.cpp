#include "geometry/QxGeCurve3d.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeReplayOperators.h"

namespace {

constexpr const char16_t* kClosestPoint = u"closestpoint";

} // namespace

QxGeCurve3d::QxGeCurve3d(QxGeCurve3dImpl* impl) : QxGeEntity3d(impl) {}

QxGeCurve3dView::QxGeCurve3dView(const QxGeCurve3dImpl& impl)
    // The view only reads: its const-ness is kept by those who build it.
    : QxGeCurve3d(const_cast<QxGeCurve3dImpl*>(&impl))
{
}

QxGeCurve3d& QxGeCurve3d::operator=(const QxGeCurve3d& other)
{
  if (type() != kCurve3d || other.type() != kCurve3d)
    qxGeHandleAssign(*this, other);
  return *this;
}

const QxGeCurve3dImpl* QxGeCurve3d::curveImpl() const
{
  return static_cast<const QxGeCurve3dImpl*>(impl());
}

QxGeCurve3dImpl* QxGeCurve3d::curveImpl()
{
  return static_cast<QxGeCurve3dImpl*>(impl());
}

void QxGeCurve3d::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  curveImpl()->getIntervalWithEnds(interval, start, end);
}

void QxGeCurve3d::getInterval(QxGeInterval& interval) const
{
  curveImpl()->getInterval(interval);
}

QxGeCurve3d& QxGeCurve3d::reverseParam()
{
  curveImpl()->reverseParam();
  return *this;
}

bool QxGeCurve3d::setInterval(const QxGeInterval& interval)
{
  return curveImpl()->setInterval(interval);
}

QxGeCurve3d& QxGeCurve3d::setInterval()
{
  curveImpl()->setInterval();
  return *this;
}

double QxGeCurve3d::distanceTo(const QxGeCurve3d& curve, const QxGeTolerance& tol) const
{
  return curveImpl()->distanceTo(*this, curve, tol);
}

double QxGeCurve3d::distanceTo(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return curveImpl()->distanceTo(*this, point, tol);
}

QxGePoint3d QxGeCurve3d::closestPointTo(const QxGeCurve3d& curve, QxGePoint3d& pointOnOther,
                                        const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, tol, false); },
      [&] { return curveImpl()->closestPointTo(*this, curve, pointOnOther, tol); },
      [&](QxGeReplayClosestPointTo& r, const QxGePoint3d& p) { r.setPoints(p, pointOnOther); });
}

QxGePoint3d QxGeCurve3d::closestPointTo(const QxGePoint3d& point, double& param, const QxGeInterval* range,
                                        const QxGeTolerance& tol) const
{
  return curveImpl()->closestPointTo(*this, point, param, range, tol);
}

QxGePoint3d QxGeCurve3d::closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, false); },
      [&] { return curveImpl()->closestPointTo(*this, point, tol); },
      [&](QxGeReplayClosestPointTo& r, const QxGePoint3d& p) { r.setPoint(p); });
}

void QxGeCurve3d::getClosestPointTo(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                                    QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol) const
{
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, tol, true); },
      [&] {
        curveImpl()->getClosestPointTo(*this, curve, pntOnThis, pntOnOther, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParams(pntOnThis.parameter(), pntOnOther.parameter()); });
}

void QxGeCurve3d::getClosestPointTo(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                                    const QxGeTolerance& tol) const
{
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, true); },
      [&] {
        curveImpl()->getClosestPointTo(*this, point, pntOnCurve, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParam(pntOnCurve.parameter()); });
}

QxGePoint3d QxGeCurve3d::closestPointAlong(const QxGeCurve3d& curve, const QxGeVector3d& direction,
                                           QxGePoint3d& pointOnOther, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, direction, tol, false); },
      [&] { return curveImpl()->projClosestPointTo(*this, curve, direction, pointOnOther, tol); },
      [&](QxGeReplayClosestPointTo& r, const QxGePoint3d& p) { r.setPoints(p, pointOnOther); });
}

QxGePoint3d QxGeCurve3d::closestPointAlong(const QxGePoint3d& point, const QxGeVector3d& direction,
                                           const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, direction, tol, false); },
      [&] { return curveImpl()->projClosestPointTo(*this, point, direction, tol); },
      [&](QxGeReplayClosestPointTo& r, const QxGePoint3d& p) { r.setPoint(p); });
}

void QxGeCurve3d::getClosestPointAlong(const QxGeCurve3d& curve, const QxGeVector3d& direction,
                                       QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                       const QxGeTolerance& tol) const
{
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, direction, tol, true); },
      [&] {
        curveImpl()->getProjClosestPointTo(*this, curve, direction, pntOnThis, pntOnOther, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParams(pntOnThis.parameter(), pntOnOther.parameter()); });
}

void QxGeCurve3d::getClosestPointAlong(const QxGePoint3d& point, const QxGeVector3d& direction,
                                       QxGePointOnCurve3d& pntOnCurve, const QxGeTolerance& tol) const
{
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, direction, tol, true); },
      [&] {
        curveImpl()->getProjClosestPointTo(*this, point, direction, pntOnCurve, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParam(pntOnCurve.parameter()); });
}

bool QxGeCurve3d::getLocalClosestPoints(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                                        QxGePointOnCurve3d& pntOnOther, const QxGeInterval* thisRange,
                                        const QxGeInterval* otherRange, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr,
      [&] {
        return QxGeReplayClosestPointTo::createLocal(*this, curve, pntOnThis.parameter(), pntOnOther.parameter(),
                                                     thisRange, otherRange, tol, true);
      },
      [&] { return curveImpl()->getLocalClosestPoints(curve, pntOnThis, pntOnOther, thisRange, otherRange, tol); },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParams(pntOnThis.parameter(), pntOnOther.parameter()); });
}

bool QxGeCurve3d::getLocalClosestPoints(const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                                        const QxGeInterval* range, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr,
      [&] { return QxGeReplayClosestPointTo::createLocal(*this, point, pntOnCurve.parameter(), range, tol, true); },
      [&] { return curveImpl()->getLocalClosestPoints(point, pntOnCurve, range, tol); },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParam(pntOnCurve.parameter()); });
}

QxGeBoundBlock3d& QxGeCurve3d::getBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval& range) const
{
  return qxGeReplayRecordedBlock(*this, block, &range, true);
}

QxGeBoundBlock3d& QxGeCurve3d::getBoundBlock(QxGeBoundBlock3d& block) const
{
  return qxGeReplayRecordedBlock(*this, block, nullptr, true);
}

QxGeBoundBlock3d& QxGeCurve3d::getExtentsBlock(QxGeBoundBlock3d& block, const QxGeInterval& range) const
{
  return qxGeReplayRecordedBlock(*this, block, &range, false);
}

QxGeBoundBlock3d& QxGeCurve3d::getExtentsBlock(QxGeBoundBlock3d& block) const
{
  return qxGeReplayRecordedBlock(*this, block, nullptr, false);
}

QxGeExtents3d& QxGeCurve3d::getExtents(QxGeExtents3d& extents, const QxGeInterval* range,
                                       const QxGeMatrix3d* matrix) const
{
  curveImpl()->getGeomExtents(extents, range, matrix);
  return extents;
}

QxGeEntity3d* QxGeCurve3d::projectAlong(const QxGePlane& plane, const QxGeVector3d& direction,
                                        const QxGeTolerance& tol) const
{
  QxGeEntity3dImpl* projection = curveImpl()->project(plane, direction, tol);
  return projection ? new QxGeEntity3d(projection) : nullptr;
}

QxGeEntity3d* QxGeCurve3d::projectOrtho(const QxGePlane& plane, const QxGeTolerance& tol) const
{
  QxGeEntity3dImpl* projection = curveImpl()->orthoProject(plane, tol);
  return projection ? new QxGeEntity3d(projection) : nullptr;
}

bool QxGeCurve3d::isOn(double param, const QxGeTolerance& tol) const
{
  return curveImpl()->isOnParam(param, tol);
}

bool QxGeCurve3d::isOn(const QxGePoint3d& point, double& param, const QxGeTolerance& tol) const
{
  return curveImpl()->isOn(*this, point, param, tol);
}

double QxGeCurve3d::paramOf(const QxGePoint3d& point, const QxGeInterval* range, const QxGeTolerance& tol) const
{
  return curveImpl()->paramOf(*this, point, range, tol);
}

double QxGeCurve3d::paramOf(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayProjectPoint>(
      u"ProjectPoint", nullptr, [&] { return QxGeReplayProjectPoint::create(*this, point, tol.equalPoint, true); },
      [&] { return curveImpl()->paramOf(*this, point, tol); },
      [&](QxGeReplayProjectPoint& r, double t) {
        r.setCurveParam(t);
        r.projection.push_back(point);
      });
}

bool QxGeCurve3d::isClosed(const QxGeTolerance& tol) const
{
  return curveImpl()->isClosed(tol);
}

bool QxGeCurve3d::isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const
{
  return curveImpl()->isPlanar(plane, tol);
}

bool QxGeCurve3d::isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const
{
  return curveImpl()->isLinear(line, tol);
}

bool QxGeCurve3d::isCoplanarWith(const QxGeCurve3d& curve, QxGePlane& plane, const QxGeTolerance& tol) const
{
  return curveImpl()->isCoplanarWith(curve, plane, tol);
}

bool QxGeCurve3d::isPeriodic(double& period) const
{
  return curveImpl()->isPeriodic(period);
}

double QxGeCurve3d::length(const QxGeTolerance& tol) const
{
  return curveImpl()->length(tol);
}

double QxGeCurve3d::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  return curveImpl()->length(fromParam, toParam, tol);
}

double QxGeCurve3d::paramAtLength(double datumParam, double length, bool posParamDir, double tol) const
{
  return curveImpl()->paramAtLength(datumParam, length, posParamDir, tol);
}

double QxGeCurve3d::paramAtLengthSampled(double datumParam, double length, bool posParamDir, double tol) const
{
  // The base body walks the sample points; no override is consulted.
  return curveImpl()->QxGeCurve3dImpl::paramAtLength(datumParam, length, posParamDir, tol);
}

bool QxGeCurve3d::area(double startParam, double endParam, double& value, const QxGeTolerance& tol) const
{
  return curveImpl()->area(*this, startParam, endParam, value, tol);
}

bool QxGeCurve3d::isDegenerate(int& degenerateKind, const QxGeTolerance& tol) const
{
  return curveImpl()->isDegenerate(degenerateKind, tol);
}

bool QxGeCurve3d::isDegenerate(QxGeEntity3d*& degenerateEntity, const QxGeTolerance& tol) const
{
  return curveImpl()->isDegenerate(degenerateEntity, tol);
}

void QxGeCurve3d::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  curveImpl()->getSplitCurves(param, piece1, piece2);
}

bool QxGeCurve3d::hasStartPoint(QxGePoint3d& point) const
{
  return curveImpl()->hasStartPoint(point);
}

bool QxGeCurve3d::hasEndPoint(QxGePoint3d& point) const
{
  return curveImpl()->hasEndPoint(point);
}

bool QxGeCurve3d::hasPointAtFraction(double fraction, QxGePoint3d& point) const
{
  return curveImpl()->hasPointAtFraction(fraction, point);
}

QxGePoint3d& QxGeCurve3d::evalPointAtFraction(QxGePoint3d& point, double fraction) const
{
  point = curveImpl()->pointAtFraction(fraction);
  return point;
}

QxGePoint3d QxGeCurve3d::evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const
{
  return curveImpl()->evalPointDerivs(param, numDeriv, derivs);
}

QxGePoint3d QxGeCurve3d::evalPoint(double param) const
{
  return curveImpl()->evalPoint(param);
}

void QxGeCurve3d::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  curveImpl()->evaluate(param, numDeriv, point, derivs);
}

void QxGeCurve3d::getSamplePoints(const QxGeInterval* range, double approxEps, QxGePoint3dArray& points,
                                  QxGeDoubleArray* params) const
{
  curveImpl()->getSamplePoints(range, approxEps, points, params);
}

void QxGeCurve3d::getSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                  QxGeDoubleArray* params) const
{
  curveImpl()->appendSamplePoints(from, to, approxEps, points, params);
}

void QxGeCurve3d::getSamplePoints(int numSample, QxGePoint3dArray& points, QxGeDoubleArray& params) const
{
  curveImpl()->getSamplePoints(numSample, points, params);
}

void QxGeCurve3d::getSamplePoints(int numSample, QxGePoint3dArray& points) const
{
  curveImpl()->getSamplePoints(numSample, points);
}

void QxGeCurve3d::appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                     QxGeDoubleArray& params) const
{
  curveImpl()->getSamplePoints(from, to, approxEps, points, params);
}

QxGeCurve2d* QxGeCurve3d::convertTo2d(const QxGeTolerance& tol, bool sameParametrization) const
{
  QxGeCurve2dImpl* converted = curveImpl()->convertTo2d(*this, sameParametrization, tol);
  return converted ? new QxGeCurve2d(converted) : nullptr;
}
