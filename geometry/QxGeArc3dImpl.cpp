#include "geometry/QxGeArc3dImpl.h"

#include "geometry/QxGeArc2dImpl.h"
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeLinearEnt3d.h"
#include "geometry/QxGePlane.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Intervals the arcs build for themselves carry this tolerance.
constexpr double kScratchTol = 1e-12;

QxGeInterval scratchInterval(double lower, double upper)
{
  QxGeInterval interval(kScratchTol);
  interval.set(lower, upper);
  return interval;
}

} // namespace

QxGePoint3d EllipImpl::pointAt(double param) const
{
  const double phi = param + angleOffset_;
  return center_ + majorAxis_ * (majorRadius() * std::cos(phi)) + minorAxis_ * (minorRadius_ * std::sin(phi));
}

// Equality and moves.

bool EllipImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const EllipImpl& arc = static_cast<const EllipImpl&>(other);
  return center_.isEqualTo(arc.center_, tol) && majorAxis_.isEqualTo(arc.majorAxis_, tol) &&
         std::fabs(majorRadius() - arc.majorRadius()) <= tol.equalVector &&
         minorAxis_.isEqualTo(arc.minorAxis_, tol) &&
         std::fabs(minorRadius_ - arc.minorRadius_) <= tol.equalVector &&
         std::fabs(startAngle_ - arc.startAngle_) <= tol.equalPoint &&
         std::fabs(endAngle_ - arc.endAngle_) <= tol.equalPoint &&
         std::fabs(angleOffset_ - arc.angleOffset_) <= tol.equalPoint;
}

QxGeEntity3dImpl& EllipImpl::transformBy(const QxGeMatrix3d& matrix)
{
  center_.transformBy(matrix);
  const double major = majorRadius();
  majorAxis_ = majorAxis_ * (major != 0.0 ? std::fabs(major) : 1.0);
  majorAxis_.transformBy(matrix);
  minorAxis_ = minorAxis_ * (minorRadius_ != 0.0 ? std::fabs(minorRadius_) : 1.0);
  minorAxis_.transformBy(matrix);
  if (major != 0.0) {
    setMajorRadius(majorAxis_.length());
    majorAxis_.normalizeGetLength(1e-300);
  }
  if (minorRadius_ != 0.0) {
    minorRadius_ = minorAxis_.length();
    minorAxis_.normalizeGetLength(1e-300);
  }
  return *this;
}

QxGeEntity3dImpl& EllipImpl::translateBy(const QxGeVector3d& vector)
{
  center_ += vector;
  return *this;
}

// Intervals.

void EllipImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  getInterval(interval);
  if (interval.isBoundedBelow())
    start = pointAt(interval.lowerBound());
  if (interval.isBoundedAbove())
    end = pointAt(interval.upperBound());
}

void EllipImpl::getInterval(QxGeInterval& interval) const
{
  interval.set(startAngle_, endAngle_);
}

QxGeCurve3dImpl& EllipImpl::reverseParam()
{
  majorAxis_ = -majorAxis_;
  angleOffset_ = qxGeArcReversedOffset(startAngle_, endAngle_, angleOffset_);
  return *this;
}

bool EllipImpl::setInterval(const QxGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  startAngle_ = interval.lowerBound();
  endAngle_ = qxGeArcRaisedEnd(startAngle_, interval.upperBound());
  return true;
}

QxGeCurve3dImpl& EllipImpl::setInterval()
{
  startAngle_ = 0.0;
  endAngle_ = kTwoPi;
  return *this;
}

void EllipImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  const double lo = startAngle_;
  const double hi = endAngle_;
  double c = 0.0;
  if (!qxGeArcSplitAngle(lo, hi, param, c))
    return;
  QxGeCurve3d* first = newHandleOfCopy();
  QxGeCurve3d* second = newHandleOfCopy();
  first->setInterval(scratchInterval(lo, c));
  second->setInterval(scratchInterval(c, hi));
  piece1 = first;
  piece2 = second;
}

QxGeCurve3d* EllipImpl::newHandleOfCopy() const
{
  if (type() == kCircArc3d)
    return new QxGeCircArc3d(static_cast<QxGeCircArc3dImpl*>(copy()));
  return new QxGeEllipArc3d(static_cast<QxGeEllipArc3dImpl*>(copy()));
}

// Setting.

void EllipImpl::setArcFromAxes(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                               const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                               double startAngle, double endAngle, bool keepSigns)
{
  center_ = center;
  majorAxis_ = majorAxis;
  minorAxis_ = minorAxis;
  if (!keepSigns) {
    if (majorRadius < 0.0)
      majorAxis_ = -majorAxis_;
    if (minorRadius < 0.0)
      minorAxis_ = -minorAxis_;
    majorRadius = std::fabs(majorRadius);
    minorRadius = std::fabs(minorRadius);
  }
  majorAxis_.normalizeGetLength(1e-12);
  minorAxis_.normalizeGetLength(1e-12);
  minorRadius_ = minorRadius;
  setMajorRadius(majorRadius);
  angleOffset_ = 0.0;
  startAngle_ = startAngle;
  endAngle_ = qxGeArcAdjustEndAngle(startAngle, endAngle);
}

void EllipImpl::setEllipseFromAxes(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                   const QxGeVector3d& minorAxis, double majorRadius, double minorRadius)
{
  center_ = center;
  majorAxis_ = majorRadius < 0.0 ? -majorAxis : majorAxis;
  minorAxis_ = minorRadius < 0.0 ? -minorAxis : minorAxis;
  majorAxis_.normalizeGetLength(qxGeDefaultTol.equalVector);
  minorAxis_.normalizeGetLength(qxGeDefaultTol.equalVector);
  minorRadius_ = std::fabs(minorRadius);
  setMajorRadius(std::fabs(majorRadius));
  angleOffset_ = 0.0;
  startAngle_ = 0.0;
  endAngle_ = kTwoPi;
}

void EllipImpl::setArcAngles(double startAngle, double endAngle)
{
  const double end = qxGeArcAdjustEndAngle(startAngle, endAngle);
  startAngle_ = startAngle - angleOffset_;
  endAngle_ = end - angleOffset_;
}

EllipImpl& EllipImpl::setAxes(const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis)
{
  majorAxis_ = majorAxis;
  minorAxis_ = minorAxis;
  majorAxis_.normalizeGetLength(1e-12);
  minorAxis_.normalizeGetLength(1e-12);
  return *this;
}

void EllipImpl::copyFields(const EllipImpl& source)
{
  if (&source == this)
    return;
  center_ = source.center_;
  majorAxis_ = source.majorAxis_;
  minorAxis_ = source.minorAxis_;
  minorRadius_ = source.minorRadius_;
  startAngle_ = source.startAngle_;
  endAngle_ = source.endAngle_;
  angleOffset_ = source.angleOffset_;
  setMajorRadius(source.majorRadius());
}

// Evaluation and sampling.

void EllipImpl::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  const double phi = param + angleOffset_;
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  // The derivatives run through (s, c, -s, -c) and repeat every four.
  const double cycle[5] = {s, c, -s, -c, s};
  const QxGeVector3d u = majorAxis_ * majorRadius();
  const QxGeVector3d v = minorAxis_ * minorRadius_;
  QxGeVector3d values[4];
  for (int k = 0; k < 4; ++k)
    values[k] = v * cycle[k] + u * cycle[k + 1];
  point = center_ + values[0];
  if (!derivs)
    return;
  for (int k = 1; k <= numDeriv; ++k)
    derivs[k - 1] = values[k % 4];
}

bool EllipImpl::hasStartPoint(QxGePoint3d& point) const
{
  point = pointAt(startAngle_);
  return true;
}

bool EllipImpl::hasEndPoint(QxGePoint3d& point) const
{
  point = pointAt(endAngle_);
  return true;
}

void EllipImpl::appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                   QxGeDoubleArray* params) const
{
  const double sweep = to - from;
  const double a = majorRadius();
  const double b = minorRadius_;
  const double big = std::max(a, b);
  if (approxEps < 0.0 || approxEps > 2.0 * big)
    approxEps = big / 2.0;
  double count = 32.0;
  if (std::fabs(big) > 1e-10) {
    const double step = qxGeArcSampleStep(approxEps / big);
    if (step > 1e-10)
      count = std::min(std::trunc(std::fabs(sweep) / step + 1.0), 1500.0);
  }
  if (!(count >= 0.0)) {
    // A sweep that is not a number gives no count of points.
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const int n = static_cast<int>(count);
  const double step = n == 0 ? sweep : sweep / n;
  qxGeAppendRotatedArcPoints(center_, majorAxis_ * a, minorAxis_ * b, from, angleOffset_, step, n, points,
                             params);
}

void qxGeAppendRotatedArcPoints(const QxGePoint3d& center, const QxGeVector3d& majorVector,
                                const QxGeVector3d& minorVector, double from, double offset, double step, int n,
                                QxGePoint3dArray& points, QxGeDoubleArray* params)
{
  // One sine and cosine for the step: every further point turns the
  // previous (cos, sin) pair.
  const double stepCos = std::cos(step);
  const double stepSin = std::sin(step);
  double c = std::cos(from + offset);
  double s = std::sin(from + offset);
  for (int i = 0; i <= n; ++i) {
    points.append(center + majorVector * c + minorVector * s);
    if (params)
      params->append(from + i * step);
    const double nextC = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nextC;
  }
}

// Parameters and points on the arc.

double EllipImpl::paramOfArc(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  QxGeVector3d n = normal();
  n.normalizeGetLength(1e-300);
  const QxGeVector3d d = point - center_;
  const QxGePoint3d onAxis = center_ + n * d.dotProduct(n);
  if (std::fabs(onAxis.x - point.x) <= tol.equalVector && std::fabs(onAxis.y - point.y) <= tol.equalVector &&
      std::fabs(onAxis.z - point.z) <= tol.equalVector)
    return 0.0;
  return qxGeArcWrapParam(startAngle_, endAngle_, axisAngle(d) - angleOffset_, kTwoPi);
}

void EllipImpl::copyIntoPlaneArc(EllipImpl2d& arc) const
{
  arc.setCenter({center_.x, center_.y});
  arc.setAxes({majorAxis_.x, majorAxis_.y}, {minorAxis_.x, minorAxis_.y});
  arc.setMajorRadius(majorRadius());
  arc.setMinorRadius(minorRadius_);
  // Angles first with no offset, so that they are stored exactly.
  arc.setAngleOffset(0.0);
  arc.setArcAngles(startAngle_, endAngle_);
  arc.setAngleOffset(angleOffset_);
}

double EllipImpl::axisAngle(const QxGeVector3d& fromCenter) const
{
  return qxGeArcAxisAngle(fromCenter.dotProduct(majorAxis_), fromCenter.dotProduct(minorAxis_), majorRadius(),
                          minorRadius_);
}

double EllipImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeInterval* range,
                          const QxGeTolerance& tol) const
{
  const QxGeInterval interval = range ? *range : scratchInterval(startAngle_, endAngle_);
  double t = paramOfArc(point, tol);
  const double middle = 0.5 * (interval.lowerBound() + interval.upperBound());
  t = qxWrapPeriodic(t, middle, kTwoPi);
  if (interval.isBoundedAbove() && t > interval.upperBound())
    t = interval.upperBound();
  if (interval.isBoundedBelow() && t < interval.lowerBound())
    t = interval.lowerBound();
  return t;
}

double EllipImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return paramOfArc(point, tol);
}

bool EllipImpl::isOnArcParam(const QxGePoint3d& point, double& param, const QxGeTolerance& tol) const
{
  const double t = paramOfArc(point, tol);
  param = t;
  if (t >= startAngle_ - 1e-12 && t <= endAngle_ + 1e-12) {
    QxGeTolerance widened = tol;
    const double floor = minorRadius_ * std::ldexp(1.0, -50);
    if (widened.equalPoint < floor)
      widened.equalPoint = floor;
    return pointAt(t).isEqualTo(point, widened);
  }
  return pointAt(startAngle_).distanceTo(point) < tol.equalPoint ||
         pointAt(endAngle_).distanceTo(point) < tol.equalPoint;
}

bool EllipImpl::isOnArc(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  double param = 0.0;
  return isOnArcParam(point, param, tol);
}

bool EllipImpl::isOn(const QxGeCurve3d&, const QxGePoint3d& point, double& param, const QxGeTolerance& tol) const
{
  return isOnArcParam(point, param, tol);
}

bool EllipImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double t = qxWrapAroundRange(param, startAngle_, endAngle_, kTwoPi);
  double a = t;
  while (a < startAngle_)
    a += kTwoPi;
  double d = a;
  while (d > endAngle_)
    d -= kTwoPi;
  if (d < startAngle_ && a > endAngle_ && startAngle_ - d > a - endAngle_)
    d = a;
  return QxGeCurve3dImpl::isOnParam(d, tol);
}

// Shape questions.

bool EllipImpl::isClosed(const QxGeTolerance& tol) const
{
  return endAngle_ - startAngle_ >= kTwoPi - tol.equalPoint;
}

bool EllipImpl::isPlanar(QxGePlane& plane, const QxGeTolerance&) const
{
  plane.set(center_, majorAxis_, minorAxis_);
  return true;
}

bool EllipImpl::isPeriodic(double& period) const
{
  period = kTwoPi;
  return isClosed(qxGeDefaultTol);
}

bool EllipImpl::area(const QxGeCurve3d&, double startParam, double endParam, double& value,
                     const QxGeTolerance&) const
{
  const double theta = endParam - startParam;
  if (std::fabs(theta) > kTwoPi)
    return false;
  value = majorRadius() * ((theta - std::sin(theta)) / 2.0) * minorRadius_;
  return true;
}

bool EllipImpl::isDegenerate(int& kind, const QxGeTolerance& tol) const
{
  const bool g = (center_ + majorAxis_ * majorRadius()).isEqualTo(center_, tol);
  const bool h = (center_ + minorAxis_ * minorRadius_).isEqualTo(center_, qxGeDefaultTol);
  if (!(g && h) && std::fabs(startAngle_ - endAngle_) > tol.equalPoint) {
    if (!g && !h)
      return false;
    kind = kLineSeg3d;
    return true;
  }
  kind = kPosition3d;
  return true;
}

// Extents and bounding blocks.

void EllipImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const
{
  extents = QxGeExtents3d();
  const double lo = startAngle_;
  const double hi = endAngle_;
  double lower = lo;
  double upper = hi;
  if (range && !range->isEqual(QxGeInterval(kScratchTol))) {
    lower = range->lowerBound();
    upper = range->upperBound();
    if (range->isBounded() && lower > upper)
      std::swap(lower, upper);
  }
  const double length = upper - lower;
  double f = qxGeArcWrapParam(lo, hi, lower, kTwoPi);
  if (std::fabs(f - hi) < 1e-13 && length > 1e-13)
    f -= kTwoPi;
  QxGeMatrix3d inverse;
  if (matrix)
    inverse = matrix->inverse();
  qxGeEllipArcExtents(center_, majorAxis_, minorAxis_, majorRadius(), minorRadius_, f + angleOffset_,
                      f + length + angleOffset_, matrix ? &inverse : nullptr, extents);
}

void EllipImpl::boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  QxGeExtents3d extents;
  getGeomExtents(extents, range, nullptr);
  block.setCorners(extents.minPoint(), extents.maxPoint());
  block.swell(1e-8);
}

void EllipImpl::orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  const QxGeInterval interval = range ? *range : scratchInterval(startAngle_, endAngle_);
  if (!interval.isBounded())
    throw QxError(eInfinite);
  if (majorAxis_.isPerpendicularTo(minorAxis_, qxGeDefaultTol)) {
    perpendicularOrthoBoundBlock(block, interval.lowerBound(), interval.upperBound());
    return;
  }
  // Conjugate diameters: the block of the same arc on its principal axes.
  EllipImpl* temporary = newBlankOfThisClass();
  temporary->center_ = center_;
  temporary->majorAxis_ = majorAxis_;
  temporary->minorAxis_ = minorAxis_;
  temporary->minorRadius_ = std::fabs(minorRadius_);
  temporary->setMajorRadius(std::fabs(majorRadius()));
  temporary->angleOffset_ = angleOffset_;
  temporary->setInterval(interval);
  struct Release {
    EllipImpl* arc;
    ~Release() { arc->destroy(); }
  } release{temporary};
  int status = 0;
  temporary->orthogonalizeAxes(qxGeDefaultTol, status);
  if (status != 0)
    qxGeErrorFunc(eDegenerateGeometry);
  temporary->perpendicularOrthoBoundBlock(block, interval.lowerBound(), interval.upperBound());
}

void EllipImpl::perpendicularOrthoBoundBlock(QxGeBoundBlock3d& block, double lower, double upper) const
{
  constexpr double pad = 1e-8;
  const double a = majorRadius();
  const double b = minorRadius_;
  const QxGeVector3d& u = majorAxis_;
  const QxGeVector3d& v = minorAxis_;
  const QxGeVector3d n = u.crossProduct(v);
  if (std::fabs(upper - lower) >= kTwoPi - 1e-10) {
    const QxGePoint3d base = center_ - u * a - v * b - (u + v + n) * pad;
    block.set(base, u * (2.0 * (a + pad)), v * (2.0 * (b + pad)), n * (2.0 * pad));
    return;
  }
  const double a1 = std::min(lower, upper) + angleOffset_;
  const double a2 = std::max(lower, upper) + angleOffset_;
  const QxGePoint3d start = pointAt(a1 - angleOffset_);
  const QxGePoint3d end = pointAt(a2 - angleOffset_);
  const QxGeVector3d k = end - start;
  QxGeVector3d k1 = k;
  k1.normalizeGetLength(1e-300);
  const QxGeVector3d third = n * (-2.0 * pad);
  if (a != b) {
    QxGeVector3d p1 = k.crossProduct(n);
    p1.normalizeGetLength(1e-300);
    QxGeMatrix3d frame;
    frame.setCoordSystem(start, k1, p1, -n);
    QxGeExtents3d extents;
    const QxGeMatrix3d toFrame = frame.inverse();
    qxGeEllipArcExtents(center_, u, v, a, b, a1, a2, &toFrame, extents);
    const QxGePoint3d lo = extents.minPoint();
    const QxGePoint3d hi = extents.maxPoint();
    const QxGePoint3d base = start + p1 * (lo.y - pad) + k1 * (lo.x - pad) + n * pad;
    block.set(base, k1 * (hi.x - lo.x + 2.0 * pad), p1 * (hi.y - lo.y + 2.0 * pad), third);
    return;
  }
  const double radius = b;
  const double sweep = a2 - a1;
  QxGePoint3d base = start;
  QxGeVector3d first = k;
  QxGeVector3d second;
  QxGeVector3d p1;
  if (std::fabs(sweep - kPi) <= 1e-10) {
    second = (end - center_).crossProduct(n);
    p1 = second;
    p1.normalizeGetLength(1e-300);
  } else if (sweep < kPi) {
    const QxGeVector3d p = (start.asVector() + end.asVector()) / 2.0 - center_.asVector();
    const double hm = p.length();
    p1 = p;
    p1.normalizeGetLength(1e-300);
    second = p1 * (radius - hm);
  } else {
    const double halfChord = k.length() / 2.0;
    base = start - k1 * (radius - halfChord);
    first = k + k1 * (2.0 * (radius - halfChord));
    const QxGeVector3d p = center_.asVector() - (start.asVector() + end.asVector()) / 2.0;
    p1 = p;
    p1.normalizeGetLength(1e-300);
    second = p1 * (p.length() + radius);
  }
  first += k1 * (2.0 * pad);
  second += p1 * (2.0 * pad);
  base = base - (k1 * pad + p1 * pad) + n * pad;
  block.set(base, first, second, third);
}

// Tangents, inside test and principal axes.

bool EllipImpl::isCoplanarArc(const EllipImpl& other, const QxGeTolerance& tol) const
{
  QxGeVector3d n = normal();
  n.normalizeGetLength(1e-300);
  return n.isParallelTo(other.normal(), tol) && std::fabs((other.center_ - center_).dotProduct(n)) <= tol.equalPoint;
}

QxGeVector3d EllipImpl::tangentAt(double param) const
{
  const double a = param + angleOffset_;
  QxGeVector3d t = minorAxis_ * (minorRadius_ * std::cos(a)) - majorAxis_ * (majorRadius() * std::sin(a));
  const double len = t.length();
  if (len > qxGeDefaultTol.equalVector)
    t /= len;
  return t;
}

bool EllipImpl::isInside(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const double bigR = majorRadius();
  const double r = minorRadius_;
  const QxGeVector3d d = point - center_;
  const double a = d.length();
  const double t = tol.equalPoint;
  if (a < r + t)
    return true;
  if (a >= bigR + t)
    return false;
  const double theta = d.angleTo(majorAxis_);
  double phi = 0.0;
  if (std::fabs(theta) > 1e-12) {
    phi = std::atan2(std::sin(theta), std::cos(theta) * r / bigR);
    if (std::fabs(phi - theta) >= kPi)
      phi += kTwoPi * std::round((theta - phi) / kTwoPi);
  }
  const double q = (majorAxis_ * (bigR * std::cos(phi)) + minorAxis_ * (r * std::sin(phi))).length();
  return a < q + t;
}

void EllipImpl::orthogonalizeAxes(const QxGeTolerance& tol, int& status)
{
  const double tolValue = tol.equalPoint;
  const double bigR = majorRadius();
  const double r = minorRadius_;
  QxGeVector3d a = majorAxis_ * bigR;
  QxGeVector3d b = minorAxis_ * r;
  QxGeVector3d n = a.crossProduct(b);
  const double lengthN = n.normalizeGetLength(1e-300);
  const QxGePoint3d start = pointAt(startAngle_);
  const double c = a.lengthSqrd();
  const double d = b.lengthSqrd();
  const double e = tolValue * tolValue;
  status = 13;
  if (std::fabs(lengthN) <= e * c * d || c <= e || d <= e)
    return;
  const double j = a.dotProduct(b);
  QxGeVector3d a2 = a;
  QxGeVector3d b2 = b;
  if (std::fabs(j) <= bigR * r * tolValue) {
    if (bigR >= r - 1e-10) {
      status = 0;
      return;
    }
  } else if (std::fabs(bigR - r) > tolValue) {
    const double q = 2.0 * j / (c - d);
    const double w = std::sqrt(q * q + 1.0);
    const double s = 0.5 / w;
    const double cosPhi = std::sqrt(0.5 + s);
    const double sinPhi = std::copysign(std::sqrt(0.5 - s), q);
    a2 = a * cosPhi + b * sinPhi;
    b2 = b * cosPhi - a * sinPhi;
  } else {
    constexpr double sqrt2 = 1.4142135623730951;
    a2 = (b + a) / sqrt2;
    b2 = (b - a) / sqrt2;
  }
  if (b2.lengthSqrd() > a2.lengthSqrd())
    std::swap(a2, b2);
  if (a2.crossProduct(b2).lengthSqrd() > e && n.isCodirectionalTo(b2.crossProduct(a2), tol))
    b2 = -b2;
  const double cross = a2.crossProduct(b2).lengthSqrd();
  if (std::fabs(cross) <= e * a2.lengthSqrd() * b2.lengthSqrd() || a2.lengthSqrd() <= e || b2.lengthSqrd() <= e)
    return;
  const double newMajor = a2.normalizeGetLength(tolValue);
  const double newMinor = b2.normalizeGetLength(tolValue);
  setMajorRadius(newMajor);
  minorRadius_ = newMinor;
  majorAxis_ = a2;
  minorAxis_ = n.crossProduct(majorAxis_);
  const double p0 = paramOfArc(start, tol);
  double offset = p0 - startAngle_ + angleOffset_;
  while (offset + startAngle_ >= kTwoPi)
    offset -= kTwoPi;
  while (offset + startAngle_ < 0.0)
    offset += kTwoPi;
  angleOffset_ = offset;
  status = 0;
}

QxResult EllipImpl::arcTangentParallelParams(const QxGeVector3d& direction, QxGeDoubleArray& params) const
{
  const double bigR = majorRadius();
  const double r = minorRadius_;
  double s = startAngle_;
  while (s < 0.0)
    s += kTwoPi;
  while (s > kTwoPi)
    s -= kTwoPi;
  QxGeMatrix3d frame;
  frame.setCoordSystem(qxGeOrigin, minorAxis_ * r, majorAxis_ * (-bigR), -normal());
  QxGeMatrix3d inverse;
  if (!frame.invertInto(inverse, 0.0))
    return eDegenerateGeometry;
  QxGeVector3d mapped = inverse * direction;
  mapped.z = 0.0;
  mapped *= std::max(r, bigR);
  if (mapped.isZeroLength(qxGeDefaultTol))
    return eDegenerateGeometry;
  double theta = std::atan2(mapped.y, mapped.x);
  if (theta < 0.0)
    theta += kTwoPi;
  double angle = theta - angleOffset_;
  const double sweep = endAngle_ - startAngle_;
  for (int pass = 0; pass < 2; ++pass) {
    double c = angle - s - kTwoPi * std::floor(angle / kTwoPi);
    while (c < 0.0)
      c += kTwoPi;
    while (c > kTwoPi)
      c -= kTwoPi;
    if (c >= 0.0 && c <= sweep)
      params.append(angle);
    angle += kPi;
    angle -= kTwoPi * std::floor(angle / kTwoPi);
  }
  return eOk;
}

// Projection onto a plane.

QxGeEntity3dImpl* EllipImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                     const QxGeTolerance& tol) const
{
  const QxGeVector3d n = normal();
  if (!projDir.isPerpendicularTo(n, tol)) {
    const QxGePoint3d c = center_.project(plane, projDir);
    const QxGeVector3d planeNormal = plane.normal();
    const QxGeVector3d firstA = majorAxis_.project(planeNormal, projDir) * majorRadius();
    QxGeVector3d a = firstA;
    QxGeVector3d b = minorAxis_.project(planeNormal, projDir) * minorRadius_;
    if (type() == kEllipArc3d && b.length() > a.length()) {
      const QxGeVector3d oldA = a;
      a = b;
      b = -oldA;
    }
    if (type() == kCircArc3d && n.isParallelTo(planeNormal, tol)) {
      auto* circle = new QxGeCircArc3dImpl(c, a.crossProduct(b), a, a.length(), startAngle_, endAngle_, false);
      circle->angleOffset_ = angleOffset_;
      return circle;
    }
    auto* ellipse = new QxGeEllipArc3dImpl(c, a, b, a.length(), b.length(), startAngle_, endAngle_);
    int status = 0;
    ellipse->orthogonalizeAxes(tol, status);
    if (status != 13) {
      ellipse->angleOffset_ = 0.0;
      ellipse->angleOffset_ = ellipse->paramOfArc(c + firstA, qxGeDefaultTol) + angleOffset_;
      return ellipse;
    }
    ellipse->destroy();
  }
  // Seen edge-on the arc is a segment between its extremes along projDir.
  QxGeDoubleArray params;
  arcTangentParallelParams(projDir, params);
  auto projected = [&](double t) { return pointAt(t).project(plane, projDir); };
  QxGePoint3d from = projected(startAngle_);
  QxGePoint3d to = projected(endAngle_);
  if (params.length() == 1) {
    const QxGePoint3d extreme = projected(params[0]);
    if (extreme.distanceTo(from) >= extreme.distanceTo(to))
      to = extreme;
    else
      from = extreme;
  } else if (params.length() >= 2) {
    from = projected(params[1]);
    to = projected(params[0]);
  }
  return new QxGeLineSeg3dImpl(from, to);
}

// Crossings with a straight line.

bool EllipImpl::intersectLine(const QxGeLinearEnt3d& line, double axisRatio, int& count, QxGePoint3d& p1,
                              QxGePoint3d& p2, const QxGeTolerance& tol) const
{
  QxGePoint3d found[2];
  bool meetsPlane = false;
  QxGePoint3d planePoint;
  int n = qxGeLineEllipseIntersect3d(line.pointOnLine(), line.direction(), center_, majorAxis_, minorAxis_,
                                     majorRadius(), axisRatio, meetsPlane, planePoint, found, tol);
  if (meetsPlane) {
    found[0] = planePoint;
    n = 1;
  }
  count = 0;
  for (int i = 0; i < n; ++i) {
    if (line.isOn(found[i], tol) && isOnArc(found[i], tol))
      (count++ == 0 ? p1 : p2) = found[i];
  }
  return count > 0;
}

// Crossings seen along a direction.

bool EllipImpl::projIntersectLine(const QxGeLinearEnt3d& line, const QxGeVector3d& projDir, int& count,
                                  QxGePoint3d& pntOnArc1, QxGePoint3d& pntOnArc2, QxGePoint3d& pntOnLine1,
                                  QxGePoint3d& pntOnLine2, const QxGeTolerance& tol) const
{
  count = 0;
  pntOnArc1 = pntOnArc2 = pntOnLine1 = pntOnLine2 = qxGeOrigin;
  // Work in the frame of the view: its z along projDir.
  QxGeVector3d viewNormal = projDir;
  viewNormal.normalizeGetLength(1e-300);
  const QxGeMatrix3d toWorld = QxGeMatrix3d::planeToWorld(projDir);
  const QxGeMatrix3d toView = toWorld.inverse();
  const QxGePoint3d lineStart = line.evalPoint(0.0);
  const QxGePoint3d lineEnd = lineStart + line.direction() * line.length(0.0, 1.0, tol);
  QxGePoint3d flatStart = toView * lineStart;
  QxGePoint3d flatEnd = toView * lineEnd;
  flatStart.z = 0.0;
  flatEnd.z = 0.0;

  // The full ellipse of the arc in the view frame, flattened.
  QxGeEllipArc3d ellipse;
  if (type() == kCircArc3d) {
    QxGeCircArc3dImpl circle(static_cast<const QxGeCircArc3dImpl&>(*this));
    circle.transformBy(toView);
    QxGeVector3d minor = circle.majorAxis_.crossProduct(circle.normal());
    minor.normalizeGetLength(1e-300);
    ellipse.set(circle.center_, circle.majorAxis_, minor, circle.minorRadius_, circle.minorRadius_);
  } else {
    ellipse.ellipImpl().copyFields(*this);
    ellipse.transformBy(toView);
    ellipse.setAngles(0.0, kTwoPi);
  }
  QxGeEntity3dImpl* flatImpl = ellipse.curveImpl()->project(QxGePlane(), {0.0, 0.0, -1.0}, tol);
  if (!flatImpl)
    return false;
  if (flatImpl->type() != kEllipArc3d) {
    flatImpl->destroy();
    return false;
  }
  const QxGeEllipArc3d flat(static_cast<QxGeEllipArc3dImpl*>(flatImpl));
  const QxGeVector3d flatDirection = flatEnd - flatStart;
  const double flatLength2 = flatDirection.lengthSqrd();
  if (!(flatLength2 > 0.0))
    return false;
  int found = 0;
  QxGePoint3d crossings[2];
  flat.intersectWith(QxGeLine3d(flatStart, flatDirection), found, crossings[0], crossings[1], tol);
  const QxGeVector3d arcNormal = normal();
  for (int i = 0; i < found; ++i) {
    // Back into space, then along the view onto the arc's plane.
    QxGePoint3d onArc = toWorld * crossings[i];
    const QxGeVector3d along = (onArc - qxGeOrigin).dotProduct(viewNormal) >= 0.0 ? -viewNormal : viewNormal;
    bool inPlane = false;
    QxGePoint3d moved;
    if (qxGeIntersectLinePlane(center_, arcNormal, onArc, along, inPlane, moved, tol))
      onArc = moved;
    if (type() == kCircArc3d) {
      QxGeVector3d radial = onArc - center_;
      radial.normalizeGetLength(1e-300);
      onArc = center_ + radial * minorRadius_;
    }
    const double t = (crossings[i] - flatStart).dotProduct(flatDirection) / flatLength2;
    const QxGePoint3d onLine = line.evalPoint(t);
    QxGePoint3d& arcOut = count == 0 ? pntOnArc1 : pntOnArc2;
    QxGePoint3d& lineOut = count == 0 ? pntOnLine1 : pntOnLine2;
    if (isOnArc(onArc, tol) && line.isOn(onLine, tol)) {
      arcOut = onArc;
      lineOut = onLine;
      ++count;
    } else {
      arcOut = lineOut = qxGeOrigin;
    }
  }
  return count > 0;
}
