#include "geometry/QxGeCurve2d.h"

#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGeReplayOperators.h"

namespace {

constexpr const char16_t* kClosestPoint = u"closestpoint";

} // namespace

QxGeCurve2d::QxGeCurve2d(QxGeCurve2dImpl* impl) : QxGeEntity2d(impl)
{
}

QxGeCurve2dView::QxGeCurve2dView(const QxGeCurve2dImpl& impl)
    // The view only reads: its const-ness is kept by those who build it.
    : QxGeCurve2d(const_cast<QxGeCurve2dImpl*>(&impl))
{
}

QxGeCurve2d& QxGeCurve2d::operator=(const QxGeCurve2d& source)
{
  if (impl() && source.impl() && type() == kCurve2d && source.type() == kCurve2d)
    return *this;
  qxGeHandleAssign(*this, source);
  return *this;
}

const QxGeCurve2dImpl* QxGeCurve2d::curveImpl() const
{
  return static_cast<const QxGeCurve2dImpl*>(impl());
}

QxGeCurve2dImpl* QxGeCurve2d::curveImpl()
{
  return static_cast<QxGeCurve2dImpl*>(impl());
}

void QxGeCurve2d::getInterval(QxGeInterval& interval) const
{
  curveImpl()->getInterval(interval);
}

void QxGeCurve2d::getInterval(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const
{
  curveImpl()->getIntervalWithEnds(interval, start, end);
}

QxGeCurve2d& QxGeCurve2d::reverseParam()
{
  curveImpl()->reverseParam();
  return *this;
}

bool QxGeCurve2d::setInterval(const QxGeInterval& interval)
{
  return curveImpl()->setInterval(interval);
}

QxGeCurve2d& QxGeCurve2d::setInterval()
{
  curveImpl()->setInterval();
  return *this;
}

double QxGeCurve2d::distanceTo(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return curveImpl()->distanceTo(*this, point, tol);
}

double QxGeCurve2d::distanceTo(const QxGeCurve2d& curve, const QxGeTolerance& tol) const
{
  return curveImpl()->distanceTo(*this, curve, tol);
}

QxGePoint2d QxGeCurve2d::closestPointTo(const QxGeCurve2d& curve, QxGePoint2d& pntOnOtherCrv,
                                        const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, tol, false); },
      [&] { return curveImpl()->closestPointTo(*this, curve, pntOnOtherCrv, tol); },
      [&](QxGeReplayClosestPointTo& r, const QxGePoint2d& p) { r.setPoints(p, pntOnOtherCrv); });
}

QxGePoint2d QxGeCurve2d::closestPointTo(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, false); },
      [&] { return curveImpl()->closestPointTo(*this, point, tol); },
      [](QxGeReplayClosestPointTo& r, const QxGePoint2d& p) { r.setPoint(p); });
}

void QxGeCurve2d::getClosestPointTo(const QxGeCurve2d& curve, QxGePointOnCurve2d& pntOnThisCrv,
                                    QxGePointOnCurve2d& pntOnOtherCrv, const QxGeTolerance& tol) const
{
  pntOnThisCrv.setCurve(*this);
  pntOnOtherCrv.setCurve(curve);
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, curve, tol, true); },
      [&] {
        curveImpl()->getClosestPointTo(*this, curve, pntOnThisCrv, pntOnOtherCrv, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParams(pntOnThisCrv.parameter(), pntOnOtherCrv.parameter()); });
}

void QxGeCurve2d::getClosestPointTo(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCrv,
                                    const QxGeTolerance& tol) const
{
  pntOnCrv.setCurve(*this);
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, true); },
      [&] {
        curveImpl()->getClosestPointTo(*this, point, pntOnCrv, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParam(pntOnCrv.parameter()); });
}

void QxGeCurve2d::getLocalClosestPoints(const QxGeCurve2d& curve, QxGePointOnCurve2d& approxPntOnThisCrv,
                                        QxGePointOnCurve2d& approxPntOnOtherCrv, const QxGeInterval* range1,
                                        const QxGeInterval* range2, const QxGeTolerance& tol) const
{
  approxPntOnThisCrv.setCurve(*this);
  approxPntOnOtherCrv.setCurve(curve);
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr,
      [&] {
        return QxGeReplayClosestPointTo::createLocal(*this, curve, approxPntOnThisCrv.parameter(),
                                                     approxPntOnOtherCrv.parameter(), range1, range2, tol, true);
      },
      [&] {
        curveImpl()->getLocalClosestPoints(curve, approxPntOnThisCrv, approxPntOnOtherCrv, range1, range2, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) {
        r.setParams(approxPntOnThisCrv.parameter(), approxPntOnOtherCrv.parameter());
      });
}

void QxGeCurve2d::getLocalClosestPoints(const QxGePoint2d& point, QxGePointOnCurve2d& approxPntOnThisCrv,
                                        const QxGeInterval* range, const QxGeTolerance& tol) const
{
  approxPntOnThisCrv.setCurve(*this);
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      kClosestPoint, nullptr,
      [&] {
        return QxGeReplayClosestPointTo::createLocal(*this, point, approxPntOnThisCrv.parameter(), range, tol, true);
      },
      [&] {
        curveImpl()->getLocalClosestPoints(point, approxPntOnThisCrv, range, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParam(approxPntOnThisCrv.parameter()); });
}

bool QxGeCurve2d::getNormalPoint(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCrv,
                                 const QxGeTolerance& tol) const
{
  return curveImpl()->getNormalPoint(point, pntOnCrv, tol);
}

QxGeBoundBlock2d& QxGeCurve2d::getBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval& range) const
{
  return qxGeReplayRecordedBlock(*this, block, &range, true);
}

QxGeBoundBlock2d& QxGeCurve2d::getBoundBlock(QxGeBoundBlock2d& block) const
{
  return qxGeReplayRecordedBlock(*this, block, nullptr, true);
}

QxGeBoundBlock2d& QxGeCurve2d::getExtentsBlock(QxGeBoundBlock2d& block, const QxGeInterval& range) const
{
  return qxGeReplayRecordedBlock(*this, block, &range, false);
}

QxGeBoundBlock2d& QxGeCurve2d::getExtentsBlock(QxGeBoundBlock2d& block) const
{
  return qxGeReplayRecordedBlock(*this, block, nullptr, false);
}

QxGeExtents2d& QxGeCurve2d::getExtents(QxGeExtents2d& extents, const QxGeInterval* range,
                                       const QxGeMatrix2d* matrix) const
{
  curveImpl()->getGeomExtents(extents, range, matrix);
  return extents;
}

double QxGeCurve2d::paramOf(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayProjectPoint>(
      u"ProjectPoint", nullptr, [&] { return QxGeReplayProjectPoint::create(*this, point, tol.equalPoint, true); },
      [&] { return curveImpl()->paramOf(*this, point, tol); },
      [](QxGeReplayProjectPoint& r, double t) { r.setCurveParam(t); });
}

double QxGeCurve2d::paramOf(const QxGePoint2d& point, const QxGeInterval* range, const QxGeTolerance& tol) const
{
  return curveImpl()->paramOf(*this, point, range, tol);
}

bool QxGeCurve2d::isOn(const QxGePoint2d& point, double& param, const QxGeTolerance& tol) const
{
  return curveImpl()->isOn(*this, point, param, tol);
}

bool QxGeCurve2d::isOn(double param, const QxGeTolerance& tol) const
{
  return curveImpl()->isOnParam(param, tol);
}

bool QxGeCurve2d::isClosed(const QxGeTolerance& tol) const
{
  return curveImpl()->isClosed(tol);
}

bool QxGeCurve2d::isLinear(QxGeLine2d& line, const QxGeTolerance& tol) const
{
  return curveImpl()->isLinear(static_cast<QxGeLine2dImpl&>(*line.impl()), tol);
}

bool QxGeCurve2d::isPeriodic(double& period) const
{
  return curveImpl()->isPeriodic(period);
}

double QxGeCurve2d::length(const QxGeTolerance& tol) const
{
  return curveImpl()->length(tol);
}

double QxGeCurve2d::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  return curveImpl()->length(fromParam, toParam, tol);
}

double QxGeCurve2d::paramAtLength(double datumParam, double length, bool posParamDir, double tol) const
{
  return curveImpl()->paramAtLength(datumParam, length, posParamDir, tol);
}

bool QxGeCurve2d::area(double startParam, double endParam, double& value, const QxGeTolerance& tol) const
{
  return curveImpl()->area(*this, startParam, endParam, value, tol);
}

bool QxGeCurve2d::isDegenerate(int& degenerateKind, const QxGeTolerance& tol) const
{
  return curveImpl()->isDegenerate(degenerateKind, tol);
}

bool QxGeCurve2d::isDegenerate(QxGeEntity2d*& degenerateEntity, const QxGeTolerance& tol) const
{
  return curveImpl()->isDegenerate(degenerateEntity, tol);
}

void QxGeCurve2d::getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const
{
  curveImpl()->getSplitCurves(param, piece1, piece2);
}

bool QxGeCurve2d::explode(QxGeCurve2dPtrArray& explodedCurves, QxGeIntArray& newExplodedCurves) const
{
  return curveImpl()->explode(explodedCurves, newExplodedCurves);
}

void QxGeCurve2d::getTrimmedOffset(double distance, QxGeCurve2dSharedArray& offsetCurveList, int extensionType,
                                   const QxGeTolerance& tol) const
{
  curveImpl()->getTrimmedOffset(distance, offsetCurveList, extensionType, tol);
}

bool QxGeCurve2d::hasStartPoint(QxGePoint2d& startPoint) const
{
  return curveImpl()->hasStartPoint(startPoint);
}

bool QxGeCurve2d::hasEndPoint(QxGePoint2d& endPoint) const
{
  return curveImpl()->hasEndPoint(endPoint);
}

QxGePoint2d QxGeCurve2d::evalPoint(double param) const
{
  return curveImpl()->evalPoint(param);
}

QxGePoint2d QxGeCurve2d::evalPoint(double param, int numDeriv, QxGeVector2dArray& derivArray) const
{
  return curveImpl()->evalPointDerivs(param, numDeriv, derivArray);
}

QxGePoint2d& QxGeCurve2d::evalPoint(QxGePoint2d& point, double param) const
{
  point = curveImpl()->evalPoint(param);
  return point;
}

QxGePoint2d& QxGeCurve2d::evalPointDerivs(QxGePoint2d& point, double param, int numDeriv,
                                          QxGeVector2dArray& derivArray) const
{
  point = curveImpl()->evalPointDerivs(param, numDeriv, derivArray);
  return point;
}

QxGePoint2d& QxGeCurve2d::evalPointAtFraction(QxGePoint2d& point, double fraction) const
{
  point = curveImpl()->pointAtFraction(fraction);
  return point;
}

void QxGeCurve2d::getSamplePoints(int numSample, QxGePoint2dArray& pointArray) const
{
  curveImpl()->getSamplePoints(numSample, pointArray);
}

void QxGeCurve2d::getSamplePoints(int numSample, QxGePoint2dArray& pointArray, QxGeDoubleArray& paramArray) const
{
  // The counted sampling gives no parameters: they are the even steps.
  curveImpl()->getSamplePoints(numSample, pointArray);
  paramArray.clear();
  QxGeInterval interval;
  curveImpl()->getInterval(interval);
  if (!interval.isBounded() || numSample <= 1)
    return;
  const double step = (interval.upperBound() - interval.lowerBound()) / (numSample - 1);
  double param = interval.lowerBound();
  for (std::uint32_t i = 0; i < pointArray.length(); ++i) {
    paramArray.append(param);
    param += step;
  }
}

void QxGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& pointArray,
                                  QxGeDoubleArray& paramArray) const
{
  curveImpl()->getSamplePoints(fromParam, toParam, approxEps, pointArray, paramArray);
}

void QxGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& pointArray,
                                  QxGeDoubleArray* paramArray) const
{
  curveImpl()->getSamplePoints(fromParam, toParam, approxEps, pointArray, paramArray);
}

void QxGeCurve2d::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                     QxGePoint2dArray& pointArray, QxGeDoubleArray* paramArray) const
{
  curveImpl()->appendSamplePoints(fromParam, toParam, approxEps, pointArray, paramArray);
}

QxGeCurve3d* QxGeCurve2d::convertTo3d() const
{
  return qxGeHandleFromCurve3dView(*this);
}

void QxGeCurve2d::convertTo3d(QxGeCurve3d& curve) const
{
  curveImpl()->convertTo3d(static_cast<QxGeCurve3dImpl&>(*curve.impl()));
}
