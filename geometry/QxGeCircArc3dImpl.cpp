#include "geometry/QxGeCircArc3dImpl.h"

#include "geometry/QxGeArc3dClosest.h"
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLinearEnt3d.h"
#include "geometry/QxGePointOnCurve.h"
#include "runtime/core/QxError.h"
#include "geometry/QxGeLine.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

QxGeCircArc3dImpl::QxGeCircArc3dImpl(const QxGeCircArc3dImpl& source) : EllipImpl()
{
  copyFields(source);
}

QxGeCircArc3dImpl::QxGeCircArc3dImpl(const QxGePoint3d& p1, const QxGePoint3d& p2, const QxGePoint3d& p3)
{
  int status = 0;
  setThreePoints(p1, p2, p3, status);
  if (status == 0)
    return;
  // No circle through the points: the half circle on the diameter from p1.
  QxGeVector3d h = (p1 - p3) / 2.0;
  if (h.isZeroLength(qxGeDefaultTol))
    h = (p1 - p2) / 2.0;
  if (h.isZeroLength(qxGeDefaultTol)) {
    copyFields(QxGeCircArc3dImpl());
    return;
  }
  center_ = p1 - h;
  majorAxis_ = h;
  minorAxis_ = h.perpVector().crossProduct(h);
  majorAxis_.normalizeGetLength(1e-12);
  minorAxis_.normalizeGetLength(1e-12);
  minorRadius_ = h.length();
  angleOffset_ = 0.0;
  startAngle_ = 0.0;
  endAngle_ = kPi;
}

QxGeCircArc3dImpl::QxGeCircArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& normal,
                                     const QxGeVector3d& refVec, double radius, double startAngle,
                                     double endAngle, bool keepSigns)
{
  set(center, normal, refVec, radius, startAngle, endAngle, keepSigns);
}

QxGeCircArc3dImpl::QxGeCircArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& normal, double radius)
{
  set(center, normal, radius, false);
}

bool QxGeCircArc3dImpl::isKindOf(int kind) const
{
  return kind == kCircArc3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeCircArc3dImpl::copy() const
{
  return new QxGeCircArc3dImpl(*this);
}

EllipImpl* QxGeCircArc3dImpl::newBlankOfThisClass() const
{
  return new QxGeCircArc3dImpl();
}

// Setting.

QxGeCircArc3dImpl& QxGeCircArc3dImpl::set(const QxGePoint3d& center, const QxGeVector3d& normal,
                                          const QxGeVector3d& refVec, double radius, double startAngle,
                                          double endAngle, bool keepSigns)
{
  setArcFromAxes(center, refVec, normal.crossProduct(refVec), radius, radius, startAngle, endAngle, keepSigns);
  return *this;
}

QxGeCircArc3dImpl& QxGeCircArc3dImpl::set(const QxGePoint3d& center, const QxGeVector3d& normal, double radius,
                                          bool keepSigns)
{
  center_ = center;
  QxGeVector3d n = normal;
  if (n.normalizeGetLength(1e-12) > 0.0) {
    majorAxis_ = n.perpVector();
    minorAxis_ = n.crossProduct(majorAxis_);
  } else {
    majorAxis_ = qxGeZeroVector;
    minorAxis_ = qxGeZeroVector;
  }
  minorRadius_ = keepSigns ? radius : std::fabs(radius);
  angleOffset_ = 0.0;
  startAngle_ = 0.0;
  endAngle_ = kTwoPi;
  return *this;
}

EllipImpl& QxGeCircArc3dImpl::setAxes(const QxGeVector3d& normal, const QxGeVector3d& refVec)
{
  majorAxis_ = refVec;
  minorAxis_ = normal.crossProduct(refVec);
  majorAxis_.normalizeGetLength(1e-12);
  minorAxis_.normalizeGetLength(1e-12);
  return *this;
}

QxGeCircArc3dImpl& QxGeCircArc3dImpl::setThreePoints(const QxGePoint3d& p1, const QxGePoint3d& p2,
                                                     const QxGePoint3d& p3, int& status)
{
  QxGeVector3d n = (p2 - p1).crossProduct(p3 - p2);
  if (n.length() <= qxGeDefaultTol.equalVector) {
    status = 8;
    return *this;
  }
  n.normalizeGetLength(1e-300);
  const QxGeMatrix3d toWorld = QxGeMatrix3d::planeToWorld(n);
  const QxGeMatrix3d toPlane = toWorld.inverse();
  const QxGePoint3d q1 = toPlane * p1;
  const QxGePoint3d q2 = toPlane * p2;
  const QxGePoint3d q3 = toPlane * p3;
  QxGeCircArc2dImpl arc;
  arc.setThreePointsStatus({q1.x, q1.y}, {q2.x, q2.y}, {q3.x, q3.y}, status);
  if (status != 0)
    return *this;
  if (arc.type() != kCircArc2d)
    throw QxError(eNotThatKindOfClass);
  center_ = {arc.center().x, arc.center().y, 0.0};
  majorAxis_ = {arc.majorAxis().x, arc.majorAxis().y, 0.0};
  minorAxis_ = {arc.minorAxis().x, arc.minorAxis().y, 0.0};
  setMajorRadius(arc.majorRadius());
  minorRadius_ = arc.minorRadius();
  startAngle_ = arc.startAngle();
  endAngle_ = arc.endAngle();
  angleOffset_ = arc.angleOffset();
  translateBy({0.0, 0.0, q1.z});
  transformBy(toWorld);
  return *this;
}

QxGeCircArc3dImpl& QxGeCircArc3dImpl::setThreePoints(const QxGePoint3d& p1, const QxGePoint3d& p2,
                                                     const QxGePoint3d& p3)
{
  int status = 0;
  setThreePoints(p1, p2, p3, status);
  if (status != 0)
    qxGeErrorFunc(eInvalidInput);
  return *this;
}

QxGeCircArc3dImpl& QxGeCircArc3dImpl::joinWith(const QxGeCircArc3dImpl& other, const QxGeTolerance& tol)
{
  const QxGePoint3d thisStart = pointAt(startAngle_);
  const QxGePoint3d thisEnd = pointAt(endAngle_);
  const QxGePoint3d otherStart = other.pointAt(other.startAngle_);
  const QxGePoint3d otherEnd = other.pointAt(other.endAngle_);
  bool valid = center_.isEqualTo(other.center_, tol) && normal().isCodirectionalTo(other.normal(), tol) &&
               std::fabs(minorRadius_ - other.minorRadius_) <= tol.equalVector &&
               thisEnd.isEqualTo(otherStart, tol);
  if (valid && !thisStart.isEqualTo(otherEnd, tol) && !isClosed(tol)) {
    if (isOnArc(otherEnd, tol) && !otherEnd.isEqualTo(thisEnd, qxGeDefaultTol))
      valid = false;
    if (other.isOnArc(thisStart, tol) && !thisStart.isEqualTo(otherStart, qxGeDefaultTol))
      valid = false;
  }
  if (!valid) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double begin = angleOffset_ + startAngle_;
  double end = angleOffset_ + endAngle_ + (other.endAngle_ - other.startAngle_);
  if (end - begin > tol.equalVector + kTwoPi)
    end = begin + kTwoPi;
  setArcAngles(begin, end);
  return *this;
}

// Points and parameters.

double QxGeCircArc3dImpl::paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const QxGeVector3d n = normal();
  const QxGeVector3d d = point - center_;
  const QxGeVector3d w = d - n * d.dotProduct(n);
  if (w.isZeroLength(tol))
    return 0.0;
  return qxGeArcWrapParam(startAngle_, endAngle_, majorAxis_.angleTo(w, n) - angleOffset_, kTwoPi);
}

QxGePoint3d QxGeCircArc3dImpl::closestPointTo(const QxGeCurve3d&, const QxGePoint3d& point, double& param,
                                              const QxGeInterval* range, const QxGeTolerance& tol) const
{
  QxGeInterval interval(1e-12);
  if (range)
    interval = *range;
  else
    interval.set(startAngle_, endAngle_);
  const double middle = 0.5 * (interval.lowerBound() + interval.upperBound());
  double t = qxWrapPeriodic(paramOfArc(point, tol), middle, kTwoPi);
  if (interval.isBoundedAbove() && t > interval.upperBound())
    t = interval.upperBound();
  if (interval.isBoundedBelow() && t < interval.lowerBound())
    t = interval.lowerBound();
  param = t;
  return evalPoint(t);
}

QxGePoint3d QxGeCircArc3dImpl::closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                              const QxGeTolerance& tol) const
{
  double param = 0.0;
  return closestPointTo(handle, point, param, nullptr, tol);
}

double QxGeCircArc3dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  return (toParam - fromParam) * minorRadius_;
}

double QxGeCircArc3dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double) const
{
  return qxGeCircArcParamAtLength(minorRadius_, datumParam, length, posParamDir);
}

void QxGeCircArc3dImpl::appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                           QxGeDoubleArray* params) const
{
  const double r = minorRadius_;
  if (r == 0.0) {
    points.append(pointAt(from));
    if (params)
      params->append(from);
    return;
  }
  const double step = qxGeArcSampleStep(approxEps / r);
  const double sweep = to - from;
  const double count = std::ceil(std::fabs(sweep) / step);
  // The count has no cap of its own; one that no array can hold is bad
  // input, not a reason to run out of memory or past the int range.
  if (!(count >= 0.0 && count < 1e8)) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const int n = static_cast<int>(count);
  const double paramStep = n == 0 ? sweep : sweep / n;
  qxGeAppendRotatedArcPoints(center_, majorAxis_ * r, minorAxis_ * r, from, angleOffset_, paramStep, n, points,
                             params);
}

// Tangents and crossings.

bool QxGeCircArc3dImpl::tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol,
                                int& status) const
{
  const QxGeVector3d d = point - center_;
  const double distance = d.length();
  if (std::fabs(distance - minorRadius_) > tol.equalPoint) {
    status = distance < minorRadius_ ? 11 : 9;
    return false;
  }
  QxGeVector3d direction = d;
  direction.rotateBy(kPi / 2.0, normal());
  line.set(point, direction);
  status = 10;
  return true;
}

bool QxGeCircArc3dImpl::tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol) const
{
  int status = 0;
  return tangent(point, line, tol, status);
}

bool QxGeCircArc3dImpl::intersectWith(const QxGeCircArc3dImpl& other, int& count, QxGePoint3d& p1,
                                      QxGePoint3d& p2, const QxGeTolerance& tol) const
{
  bool coincident = false;
  QxGePoint3d found[2];
  const int n = qxGeCircleCircleIntersect3d(center_, majorAxis_, normal(), minorRadius_, other.center_,
                                            other.majorAxis_, other.normal(), other.minorRadius_, coincident,
                                            found, tol);
  count = 0;
  for (int i = 0; i < n; ++i) {
    if (isOnArc(found[i], tol) && other.isOnArc(found[i], tol))
      (count++ == 0 ? p1 : p2) = found[i];
  }
  return count > 0;
}

bool QxGeCircArc3dImpl::intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                                      const QxGeTolerance& tol) const
{
  return intersectLine(line, 1.0, count, p1, p2, tol);
}

bool QxGeCircArc3dImpl::projIntersectWith(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                                          QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                                          QxGePoint3d& pntOnLine2, const QxGeTolerance& tol) const
{
  return projIntersectLine(line, projDir, count, pntOnArc1, pntOnArc2, pntOnLine1, pntOnLine2, tol);
}

// Closest points.

void QxGeCircArc3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                          QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                          const QxGeTolerance& tol) const
{
  qxGeArcClosestPointsByKind<QxGeCircArc3d>(*this, handle, curve, pntOnThis, pntOnOther, tol);
}

void QxGeCircArc3dImpl::getClosestPointsToLinear(const QxGeCircArc3d& handle, const QxGeLinearEnt3d& line,
                                                 QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                 const QxGeTolerance& tol) const
{
  const QxGeEllipArc3d ellipse(handle);
  ellipse.ellipImpl().getClosestPointsToLinear(ellipse, line, pntOnThis, pntOnOther, tol);
}

void QxGeCircArc3dImpl::getClosestPointsToCircArc(const QxGeCircArc3d& handle, const QxGeCircArc3d& other,
                                                  QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                  const QxGeTolerance& tol) const
{
  const QxGeEllipArc3d ellipse(handle);
  const QxGeEllipArc3d otherEllipse(other);
  ellipse.ellipImpl().getClosestPointsToEllipArc(ellipse, otherEllipse, pntOnThis, pntOnOther, tol);
}

void QxGeCircArc3dImpl::getClosestPointsToEllipArc(const QxGeCircArc3d& handle, const QxGeEllipArc3d& other,
                                                   QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                   const QxGeTolerance& tol) const
{
  const QxGeEllipArc3d ellipse(handle);
  ellipse.ellipImpl().getClosestPointsToEllipArc(ellipse, other, pntOnThis, pntOnOther, tol);
}

// Extents.

void QxGeCircArc3dImpl::circArcExtents(QxGeExtents3d& extents) const
{
  if (std::fabs(minorRadius_) > 1e-10) {
    QxGeEllipArc3dImpl ellipse(*this);
    ellipse.ellipArcExtents(extents);
  } else {
    extents.set(center_, center_);
  }
}

// A view in the XY plane.

QxGeCurve2dImpl* QxGeCircArc3dImpl::convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                                               const QxGeTolerance& tol) const
{
  if (normal().isParallelTo(qxGeZAxis, qxGeDefaultTol)) {
    auto* arc = new QxGeCircArc2dImpl();
    copyIntoPlaneArc(*arc);
    return arc;
  }
  const QxGeEllipArc3dImpl ellipse(*this);
  return ellipse.convertTo2d(handle, sameParametrization, tol);
}
