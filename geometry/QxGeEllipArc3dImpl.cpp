#include "geometry/QxGeEllipArc3dImpl.h"

#include "geometry/QxGeArc3dClosest.h"
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc2dImpl.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLinearEnt3d.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlanarEnt.h"
#include "geometry/QxGePointOnCurve.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Adaptive Simpson integration of the speed of an elliptical arc. Each
// panel that meets its share of the tolerance adds its estimate and its
// Richardson correction to the two sums.
struct ArcLengthIntegration {
  const EllipImpl* arc;
  double tolerance;
  int budget;
  double correctionSum = 0.0;
  double estimateSum = 0.0;

  double speed(double t)
  {
    --budget;
    QxGePoint3d point;
    QxGeVector3d derivative;
    arc->evaluate(t, 1, point, &derivative);
    return derivative.length();
  }

  void integrate(double a, double fa, double m, double fm, double b, double fb, double whole, double tol,
                 int depth)
  {
    const double left = 0.5 * (a + m);
    const double right = 0.5 * (m + b);
    const double fl = speed(left);
    const double fr = speed(right);
    const double leftArea = (m - a) / 6.0 * (fa + 4.0 * fl + fm);
    const double rightArea = (b - m) / 6.0 * (fm + 4.0 * fr + fb);
    const double delta = leftArea + rightArea - whole;
    if (depth >= 30 || budget <= 0 || std::fabs(delta) <= 15.0 * tol) {
      estimateSum += leftArea + rightArea;
      correctionSum += delta / 15.0;
      return;
    }
    integrate(a, fa, left, fl, m, fm, leftArea, 0.5 * tol, depth + 1);
    integrate(m, fm, right, fr, b, fb, rightArea, 0.5 * tol, depth + 1);
  }
};

} // namespace

QxGeEllipArc3dImpl::QxGeEllipArc3dImpl(const QxGeEllipArc3dImpl& source) : EllipImpl()
{
  copyFields(source);
}

QxGeEllipArc3dImpl::QxGeEllipArc3dImpl(const QxGeCircArc3dImpl& circle)
{
  setFromCircArc(circle);
}

QxGeEllipArc3dImpl::QxGeEllipArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                       const QxGeVector3d& minorAxis, double majorRadius, double minorRadius)
{
  setEllipseFromAxes(center, majorAxis, minorAxis, majorRadius, minorRadius);
}

QxGeEllipArc3dImpl::QxGeEllipArc3dImpl(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                       const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                       double startAngle, double endAngle)
{
  setArcFromAxes(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle, false);
}

bool QxGeEllipArc3dImpl::isKindOf(int kind) const
{
  return kind == kEllipArc3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeEllipArc3dImpl::copy() const
{
  return new QxGeEllipArc3dImpl(*this);
}

EllipImpl* QxGeEllipArc3dImpl::newBlankOfThisClass() const
{
  return new QxGeEllipArc3dImpl();
}

// Setting.

QxGeEllipArc3dImpl& QxGeEllipArc3dImpl::setFromCircArc(const QxGeCircArc3dImpl& circle)
{
  copyFields(circle);
  return *this;
}

QxGeEllipArc3dImpl& QxGeEllipArc3dImpl::set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                            const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                            double startAngle, double endAngle)
{
  setArcFromAxes(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle, false);
  return *this;
}

QxGeEllipArc3dImpl& QxGeEllipArc3dImpl::set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                            const QxGeVector3d& minorAxis, double majorRadius, double minorRadius)
{
  setEllipseFromAxes(center, majorAxis, minorAxis, majorRadius, minorRadius);
  return *this;
}

QxGeEllipArc3dImpl& QxGeEllipArc3dImpl::joinWith(const QxGeEllipArc3dImpl& other, const QxGeTolerance& tol)
{
  const QxGePoint3d thisStart = pointAt(startAngle_);
  const QxGePoint3d thisEnd = pointAt(endAngle_);
  const QxGePoint3d otherStart = other.pointAt(other.startAngle_);
  const QxGePoint3d otherEnd = other.pointAt(other.endAngle_);
  bool valid = center_.isEqualTo(other.center_, tol) && normal().isCodirectionalTo(other.normal(), tol) &&
               otherStart.isEqualTo(thisEnd, tol);
  if (valid && !thisStart.isEqualTo(otherEnd, tol) && !isClosed(tol)) {
    const bool otherEndFree = !isOnArc(otherEnd, tol) || otherEnd.isEqualTo(thisEnd, qxGeDefaultTol);
    const bool thisStartFree = !other.isOnArc(thisStart, tol) || thisStart.isEqualTo(otherStart, qxGeDefaultTol);
    valid = otherEndFree && thisStartFree;
  }
  const QxGeVector3d* comparedAxis = nullptr;
  if (valid) {
    const double a = majorRadius_;
    const double b = minorRadius_;
    if (std::fabs(a - other.majorRadius_) <= tol.equalVector && std::fabs(b - other.minorRadius_) <= tol.equalVector)
      comparedAxis = &other.majorAxis_;
    else if (std::fabs(a - other.minorRadius_) <= tol.equalVector &&
             std::fabs(b - other.majorRadius_) <= tol.equalVector)
      comparedAxis = &other.minorAxis_;
    valid = comparedAxis != nullptr;
  }
  if (valid && !isCircular(tol)) {
    const double angle = majorAxis_.angleTo(*comparedAxis);
    valid = std::fabs(angle) <= tol.equalVector || std::fabs(angle - kPi) <= tol.equalVector ||
            std::fabs(angle - kTwoPi) <= tol.equalVector;
  }
  if (!valid) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  setArcAngles(angleOffset_ + startAngle_, angleOffset_ + endAngle_ + (other.endAngle_ - other.startAngle_));
  return *this;
}

// Points and parameters.

double QxGeEllipArc3dImpl::skewAngle(const QxGeVector3d& fromCenter) const
{
  const QxGeVector3d n = normal();
  const QxGeVector3d uxn = majorAxis_.crossProduct(n);
  const QxGeVector3d vxn = minorAxis_.crossProduct(n);
  const double f = (majorAxis_ * majorRadius_).dotProduct(vxn);
  const double g = (minorAxis_ * minorRadius_).dotProduct(uxn);
  if (!(std::fabs(f) > 1e-10 && std::fabs(g) > 1e-10))
    return 0.0;
  return std::atan2(fromCenter.dotProduct(uxn) / g, fromCenter.dotProduct(vxn) / f);
}

double QxGeEllipArc3dImpl::paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const QxGeVector3d d = point - center_;
  double angle;
  if (std::fabs(minorRadius_ * majorAxis_.dotProduct(minorAxis_)) > 1e-10) {
    angle = skewAngle(d);
  } else {
    QxGeVector3d n = normal();
    n.normalizeGetLength(1e-300);
    const QxGePoint3d onAxis = center_ + n * d.dotProduct(n);
    if (std::fabs(onAxis.x - point.x) <= tol.equalVector && std::fabs(onAxis.y - point.y) <= tol.equalVector &&
        std::fabs(onAxis.z - point.z) <= tol.equalVector)
      return 0.0;
    angle = axisAngle(d);
  }
  return qxGeArcWrapParam(startAngle_, endAngle_, angle - angleOffset_, kTwoPi);
}

bool QxGeEllipArc3dImpl::isOnArc(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const QxGePoint3d start = pointAt(startAngle_);
  const QxGePoint3d end = pointAt(endAngle_);
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  QxGeVector3d n = normal();
  n.normalizeGetLength(1e-300);
  const QxGeVector3d d = point - center_;
  if (std::fabs(d.dotProduct(n)) > tol.equalPoint)
    return false;
  double t;
  if (std::fabs(minorRadius_ * majorAxis_.dotProduct(minorAxis_)) > tol.equalPoint)
    t = skewAngle(d) - angleOffset_;
  else
    t = axisAngle(d) - angleOffset_;
  if (!pointAt(t).isEqualTo(point, tol))
    return false;
  while (t < startAngle_)
    t += kTwoPi;
  while (t > endAngle_)
    t -= kTwoPi;
  // A parameter that falls into the gap is on the arc only at an end, which
  // the first test answered.
  return t >= startAngle_;
}

QxGePoint3d QxGeEllipArc3dImpl::closestPointTo(const QxGeCurve3d&, const QxGePoint3d& point, double& param,
                                               const QxGeInterval* range, const QxGeTolerance&) const
{
  QxGeInterval interval(1e-12);
  if (range)
    interval = *range;
  else
    interval.set(startAngle_, endAngle_);
  // An open side reaches at most one turn past the other.
  double lower = interval.lowerBound();
  double upper = interval.upperBound();
  if (!interval.isBoundedBelow())
    lower = interval.isBoundedAbove() ? upper - kTwoPi : -kPi;
  if (!interval.isBoundedAbove())
    upper = interval.isBoundedBelow() ? lower + kTwoPi : kPi;
  const QxGeVector3d d = point - center_;
  double t = qxGeEllipseProject(majorRadius_, minorRadius_, d.dotProduct(majorAxis_), d.dotProduct(minorAxis_),
                                lower + angleOffset_, upper + angleOffset_) -
             angleOffset_;
  if (interval.isBoundedAbove() && t > interval.upperBound())
    t = interval.upperBound();
  if (interval.isBoundedBelow() && t < interval.lowerBound())
    t = interval.lowerBound();
  param = t;
  return pointAt(t);
}

QxGePoint3d QxGeEllipArc3dImpl::closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                               const QxGeTolerance& tol) const
{
  double param = 0.0;
  return closestPointTo(handle, point, param, nullptr, tol);
}

// Measures and shape.

double QxGeEllipArc3dImpl::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  const double lo = std::min(fromParam, toParam);
  const double hi = std::max(fromParam, toParam);
  if (isCircular(tol))
    return (hi - lo) * minorRadius_;
  ArcLengthIntegration integration{this, tol.equalPoint, 500000};
  const double mid = 0.5 * (lo + hi);
  const double flo = integration.speed(lo);
  const double fmid = integration.speed(mid);
  const double fhi = integration.speed(hi);
  const double whole = (hi - lo) / 6.0 * (flo + 4.0 * fmid + fhi);
  integration.integrate(lo, flo, mid, fmid, hi, fhi, whole, tol.equalPoint, 0);
  return integration.correctionSum + integration.estimateSum;
}

bool QxGeEllipArc3dImpl::isCircular(const QxGeTolerance& tol) const
{
  return std::fabs(majorAxis_.dotProduct(minorAxis_)) <= tol.equalVector &&
         std::fabs(majorRadius_ - minorRadius_) <= tol.equalPoint;
}

void QxGeEllipArc3dImpl::ellipArcExtents(QxGeExtents3d& extents) const
{
  const bool majorGone = majorAxis_.isZeroLength(qxGeDefaultTol) || std::fabs(majorRadius_) <= 1e-10;
  const bool minorGone = minorAxis_.isZeroLength(qxGeDefaultTol) || std::fabs(minorRadius_) <= 1e-10;
  if (majorGone && minorGone) {
    extents.addPoint(center_);
    return;
  }
  QxGeDoubleArray params;
  if (majorGone) {
    params.append(kPi / 2.0);
    params.append(-kPi / 2.0);
  } else if (minorGone) {
    params.append(0.0);
    params.append(kPi);
  } else if (majorAxis_.isParallelTo(minorAxis_, qxGeDefaultTol)) {
    const double t0 = std::atan2(minorRadius_, majorRadius_);
    params.append(t0);
    params.append(t0 + kPi);
  } else {
    const QxGeVector3d n = normal();
    for (const QxGeVector3d& axis : {qxGeXAxis, qxGeYAxis, qxGeZAxis})
      arcTangentParallelParams(axis.crossProduct(n), params);
  }
  if (std::fabs(endAngle_ - startAngle_) < kTwoPi) {
    params.append(startAngle_);
    params.append(endAngle_);
  }
  for (unsigned i = 0; i < params.length(); ++i) {
    if (i > 0 && params[i] == params[i - 1])
      continue;
    extents.addPoint(pointAt(params[i]));
  }
}

// Crossings and closest points.

bool QxGeEllipArc3dImpl::intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& p1, QxGePoint3d& p2,
                                       const QxGeTolerance& tol) const
{
  return intersectLine(line, majorRadius_ / minorRadius_, count, p1, p2, tol);
}

void QxGeEllipArc3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                           QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                           const QxGeTolerance& tol) const
{
  qxGeArcClosestPointsByKind<QxGeEllipArc3d>(*this, handle, curve, pntOnThis, pntOnOther, tol);
}

void QxGeEllipArc3dImpl::getClosestPointsToLinear(const QxGeEllipArc3d& handle, const QxGeLinearEnt3d& line,
                                                  QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                  const QxGeTolerance& tol) const
{
  QxGePoint3d p0;
  QxGeVector3d derivs[2];
  line.evaluate(0.0, 2, p0, derivs);
  const QxGeVector3d& d = derivs[0];
  const QxGeVector3d n = normal();
  auto generic = [&] { QxGeCurve3dImpl::getClosestPointTo(handle, line, pntOnThis, pntOnOther, tol); };
  // A line crossing the plane of the arc: the generic search.
  if (std::fabs(d.dotProduct(n)) > tol.equalPoint)
    return generic();
  const double a = majorRadius_;
  const double b = minorRadius_;
  const double e = d.dotProduct(minorAxis_);
  const double f = d.dotProduct(majorAxis_);
  const double root = std::sqrt(a * a * e * e + b * b * f * f);
  if (!(root > 0.0))
    return generic();
  // T: the point of the full ellipse whose tangent runs along the line.
  const double j = -a * a * e / root;
  const double k = b * b * f / root;
  const QxGeVector3d rel = p0 - center_;
  const double px = rel.dotProduct(majorAxis_);
  const double py = rel.dotProduct(minorAxis_);
  // (px, py) = q (j, k) + s (f, e): the line passes through center + q T at
  // its parameter -s.
  const double det = j * e - k * f;
  if (std::fabs(det) <= 1e-300)
    return generic();
  const double q = (px * e - py * f) / det;
  const double s = (j * py - k * px) / det;
  QxGeInterval thisInterval(1e-12);
  getInterval(thisInterval);
  QxGeInterval lineInterval(1e-12);
  line.getInterval(lineInterval);
  const QxGeVector3d tPoint = majorAxis_ * j + minorAxis_ * k;
  double arcParam = 0.0;
  double lineParam = 0.0;
  bool found = false;
  if (std::fabs(q) < 1.0) {
    // The line crosses the ellipse: the first crossing on both.
    const double u = std::sqrt(std::max(0.0, (a * a * b * b - q * q * (j * j * b * b + k * k * a * a)) /
                                                 (f * f * b * b + e * e * a * a)));
    const QxGePoint3d crossings[2] = {center_ + tPoint * q - d * u, center_ + tPoint * q + d * u};
    const double lineParams[2] = {-s - u, u - s};
    for (int i = 0; i < 2 && !found; ++i) {
      const double t = handle.paramOf(crossings[i]);
      if (thisInterval.contains(t) && lineInterval.contains(lineParams[i])) {
        arcParam = t;
        lineParam = lineParams[i];
        found = true;
      }
    }
  } else {
    // Beyond the ellipse: the tangency point on the line's side.
    double clamped = q;
    if (clamped > 1.0 + tol.equalPoint)
      clamped = 1.0;
    else if (clamped < -1.0 - tol.equalPoint)
      clamped = -1.0;
    const QxGePoint3d candidate = center_ + tPoint * clamped;
    arcParam = paramOfArc(candidate, tol);
    lineParam = line.paramOf(candidate);
    found = thisInterval.contains(arcParam) && lineInterval.contains(lineParam);
  }
  if (!found)
    return generic();
  pntOnThis.setParameter(arcParam);
  pntOnOther.setParameter(lineParam);
}

void QxGeEllipArc3dImpl::getClosestPointsToCircArc(const QxGeEllipArc3d& handle, const QxGeCircArc3d& circle,
                                                   QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                   const QxGeTolerance& tol) const
{
  const QxGeEllipArc3d other(circle);
  getClosestPointsToEllipArc(handle, other, pntOnThis, pntOnOther, tol);
}

void QxGeEllipArc3dImpl::getClosestPointsToEllipArc(const QxGeEllipArc3d& handle, const QxGeEllipArc3d& other,
                                                    QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                                    const QxGeTolerance& tol) const
{
  auto generic = [&] { QxGeCurve3dImpl::getClosestPointTo(handle, other, pntOnThis, pntOnOther, tol); };
  const QxGeEllipArc3dImpl& that = other.ellipImpl();
  if (!(isCircular(tol) && that.isCircular(tol) && isCoplanarArc(that, tol)) ||
      center_.isEqualTo(that.center_, tol))
    return generic();
  // Two circles in one plane: where they cross, else along the line of the
  // centres.
  QxGePoint3d onThis;
  QxGePoint3d onOther;
  bool coincident = false;
  QxGePoint3d crossings[2];
  const int n = qxGeCircleCircleIntersect3d(center_, majorAxis_, normal(), minorRadius_, that.center_,
                                            that.majorAxis_, that.normal(), that.minorRadius_, coincident,
                                            crossings, tol);
  if (n > 0) {
    onThis = onOther = crossings[n - 1];
  } else {
    QxGeVector3d w = that.center_ - center_;
    w.normalizeGetLength(1e-300);
    onThis = center_ + w * minorRadius_;
    onOther = that.center_ - w * that.minorRadius_;
    if (that.isInside(onThis, tol))
      onThis = center_ - w * minorRadius_;
    if (isInside(onOther, tol))
      onOther = that.center_ + w * that.minorRadius_;
  }
  const double thisParam = handle.paramOf(onThis);
  const double otherParam = other.paramOf(onOther);
  QxGeInterval thisInterval(1e-12);
  getInterval(thisInterval);
  QxGeInterval otherInterval(1e-12);
  that.getInterval(otherInterval);
  if (!thisInterval.contains(thisParam) || !otherInterval.contains(otherParam))
    return generic();
  pntOnThis.setParameter(thisParam);
  pntOnOther.setParameter(otherParam);
}

bool QxGeEllipArc3dImpl::projIntersectWith(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                                           QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                                           QxGePoint3d& pntOnLine2, const QxGeTolerance& tol) const
{
  return projIntersectLine(line, projDir, count, pntOnArc1, pntOnArc2, pntOnLine1, pntOnLine2, tol);
}

QxGePoint3d QxGeEllipArc3dImpl::closestPointToPlane(const QxGePlanarEnt& plane, QxGePoint3d& pointOnPlane,
                                                    const QxGeTolerance& tol) const
{
  const double e = tol.equalPoint;
  const QxGePoint3d planePoint = plane.pointOnPlane();
  const QxGeVector3d planeNormal = plane.normal();
  auto signedDistance = [&](const QxGePoint3d& p) { return (p - planePoint).dotProduct(planeNormal); };
  auto foot = [&](const QxGePoint3d& p) { return p - planeNormal * signedDistance(p); };
  const double a = majorRadius_;
  const double b = minorRadius_;
  const QxGeVector3d n = normal();
  const bool majorGone = a >= -e && a <= e;
  const bool minorGone = b >= -e && b <= e;
  if ((majorGone && minorGone) || n.isParallelTo(planeNormal, tol)) {
    pointOnPlane = foot(center_);
    return center_;
  }
  if (majorGone || minorGone) {
    // The arc has collapsed onto a segment through the centre.
    const QxGeVector3d half = std::fabs(b) < tol.equalVector ? majorAxis_ * a : minorAxis_ * b;
    const QxGeLineSeg3d segment(center_ - half, center_ + half);
    QxGePoint3d onSegment;
    pointOnPlane = plane.closestPointTo(segment, onSegment, tol);
    return onSegment;
  }
  // In the frame that makes the ellipse the unit circle of its XY plane.
  const QxGeVector3d xAxis = minorAxis_ * b;
  const QxGeVector3d yAxis = majorAxis_ * a;
  QxGeMatrix3d frame;
  frame.setCoordSystem(center_, xAxis, yAxis, n);
  const QxGePoint3d localPoint = frame.inverse() * planePoint;
  const QxGeVector3d localNormal{planeNormal.dotProduct(xAxis), planeNormal.dotProduct(yAxis),
                                 planeNormal.dotProduct(n)};
  const double reach = (localPoint - qxGeOrigin).dotProduct(localNormal);
  const double inPlane = std::hypot(localNormal.x, localNormal.y);
  const QxGePoint3d start = pointAt(startAngle_);
  const QxGePoint3d end = pointAt(endAngle_);
  // The end nearer to the plane (the end point on a tie).
  auto nearerEnd = [&] {
    const QxGePoint3d& best = std::fabs(signedDistance(start)) < std::fabs(signedDistance(end)) ? start : end;
    pointOnPlane = foot(best);
    return best;
  };
  if (!(inPlane > 0.0))
    return nearerEnd();
  // The plane's distance from the centre along the direction c of the unit
  // circle point that faces it.
  const double cx = localNormal.x / inPlane * (reach < 0.0 ? -1.0 : 1.0);
  const double cy = localNormal.y / inPlane * (reach < 0.0 ? -1.0 : 1.0);
  const double distance = std::fabs(reach) / inPlane;
  if (distance > 1.0) {
    const QxGePoint3d facing = frame * QxGePoint3d{cx, cy, 0.0};
    pointOnPlane = foot(facing);
    const double gap = facing.distanceTo(pointOnPlane);
    if (gap > std::fabs(signedDistance(start)) || gap > std::fabs(signedDistance(end)) || !isOnArc(facing, tol))
      return nearerEnd();
    return facing;
  }
  // The plane cuts the unit circle along the line x nx + y ny = reach.
  const double half = std::sqrt(std::max(0.0, 1.0 - distance * distance));
  const double fx = cx * distance;
  const double fy = cy * distance;
  const QxGePoint3d cuts[2] = {frame * QxGePoint3d{fx - cy * half, fy + cx * half, 0.0},
                               frame * QxGePoint3d{fx + cy * half, fy - cx * half, 0.0}};
  for (const QxGePoint3d& cut : cuts) {
    if (isOnArc(cut, tol)) {
      pointOnPlane = cut;
      return cut;
    }
  }
  return nearerEnd();
}

QxGeCurve2dImpl* QxGeEllipArc3dImpl::convertTo2d(const QxGeCurve3d&, bool, const QxGeTolerance& tol) const
{
  const QxGeVector3d n = normal();
  if (n.isPerpendicularTo(qxGeZAxis, qxGeDefaultTol)) {
    // Seen edge-on from above: the segment of its shadow.
    QxGeEntity3dImpl* shadow = orthoProject(qxGeXYPlane, tol);
    if (!shadow)
      return nullptr;
    QxGePoint3d start, end;
    const auto* curve = static_cast<const QxGeCurve3dImpl*>(shadow);
    start = curve->evalPoint(0.0);
    end = curve->evalPoint(1.0);
    shadow->destroy();
    return new QxGeLineSeg2dImpl(QxGePoint2d{start.x, start.y}, QxGePoint2d{end.x, end.y});
  }
  auto* arc = new QxGeEllipArc2dImpl();
  if (n.isParallelTo(qxGeZAxis, qxGeDefaultTol)) {
    copyIntoPlaneArc(*arc);
    return arc;
  }
  QxGeEntity3dImpl* shadow = orthoProject(qxGeXYPlane, tol);
  if (!shadow || !shadow->isKindOf(kEllipArc3d)) {
    if (shadow)
      shadow->destroy();
    arc->destroy();
    return nullptr;
  }
  static_cast<const EllipImpl*>(shadow)->copyIntoPlaneArc(*arc);
  shadow->destroy();
  return arc;
}
