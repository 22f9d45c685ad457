#include "geometry/QxGeArc2dImpl.h"

#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLinearEnt2d.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Intervals the arcs build for themselves carry this tolerance.
constexpr double kScratchTol = 1e-12;

QxGeInterval scratchInterval(double lower, double upper)
{
  QxGeInterval interval(kScratchTol);
  interval.set(lower, upper);
  return interval;
}

QxGePoint3d onXYPlane(const QxGePoint2d& p)
{
  return {p.x, p.y, 0.0};
}

QxGeVector3d onXYPlane(const QxGeVector2d& v)
{
  return {v.x, v.y, 0.0};
}

struct DestroyImpl {
  void operator()(QxGeCurve3dImpl* curve) const { curve->destroy(); }
};

} // namespace

QxGePoint2d EllipImpl2d::pointAt(double param) const
{
  const double phi = param + angleOffset_;
  return center_ + majorAxis_ * (majorRadius() * std::cos(phi)) + minorAxis_ * (minorRadius_ * std::sin(phi));
}

QxGeInterval EllipImpl2d::interval() const
{
  return scratchInterval(startAngle_, endAngle_);
}

// Setting.

void EllipImpl2d::setArcAngles(double startAngle, double endAngle)
{
  const double end = qxGeArcAdjustEndAngle(startAngle, endAngle);
  startAngle_ = startAngle - angleOffset_;
  endAngle_ = end - angleOffset_;
}

void EllipImpl2d::setStoredAngles(double startAngle, double endAngle)
{
  startAngle_ = startAngle;
  endAngle_ = qxGeArcAdjustEndAngle(startAngle, endAngle);
}

void EllipImpl2d::setShape(const QxGePoint2d& center, const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis,
                           double majorRadius, double minorRadius, double minLength)
{
  center_ = center;
  majorAxis_ = majorRadius < 0.0 ? -majorAxis : majorAxis;
  minorAxis_ = minorRadius < 0.0 ? -minorAxis : minorAxis;
  majorAxis_.normalizeGetLength(minLength);
  minorAxis_.normalizeGetLength(minLength);
  minorRadius_ = std::fabs(minorRadius);
  setMajorRadius(std::fabs(majorRadius));
  angleOffset_ = 0.0;
}

void EllipImpl2d::copyFields(const EllipImpl2d& source)
{
  if (&source == this)
    return;
  center_ = source.center_;
  majorAxis_ = source.majorAxis_;
  minorAxis_ = source.minorAxis_;
  setMajorRadius(source.majorRadius());
  minorRadius_ = source.minorRadius_;
  startAngle_ = source.startAngle_;
  endAngle_ = source.endAngle_;
  angleOffset_ = source.angleOffset_;
}

EllipImpl2d& EllipImpl2d::setAxes(const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis)
{
  majorAxis_ = majorAxis;
  minorAxis_ = minorAxis;
  majorAxis_.normalizeGetLength(1e-12);
  minorAxis_.normalizeGetLength(1e-12);
  return *this;
}

// Equality and moves.

bool EllipImpl2d::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const EllipImpl2d& arc = static_cast<const EllipImpl2d&>(other);
  return center_.isEqualTo(arc.center_, tol) && majorAxis_.isEqualTo(arc.majorAxis_, tol) &&
         std::fabs(majorRadius() - arc.majorRadius()) <= tol.equalVector &&
         std::fabs(minorRadius_ - arc.minorRadius_) <= tol.equalVector &&
         minorAxis_.isEqualTo(arc.minorAxis_, tol) && std::fabs(startAngle_ - arc.startAngle_) <= tol.equalPoint &&
         std::fabs(endAngle_ - arc.endAngle_) <= tol.equalPoint &&
         std::fabs(angleOffset_ - arc.angleOffset_) <= tol.equalPoint;
}

QxGeEntity2dImpl& EllipImpl2d::transformBy(const QxGeMatrix2d& matrix)
{
  center_.transformBy(matrix);
  const double major = majorRadius();
  majorAxis_ = matrix * (majorAxis_ * (major != 0.0 ? std::fabs(major) : 1.0));
  minorAxis_ = matrix * (minorAxis_ * (minorRadius_ != 0.0 ? std::fabs(minorRadius_) : 1.0));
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

QxGeEntity2dImpl& EllipImpl2d::translateBy(const QxGeVector2d& vector)
{
  center_ += vector;
  return *this;
}

// Intervals.

void EllipImpl2d::getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const
{
  getInterval(interval);
  start = pointAt(startAngle_);
  end = pointAt(endAngle_);
}

void EllipImpl2d::getInterval(QxGeInterval& interval) const
{
  interval.set(startAngle_, endAngle_);
}

QxGeCurve2dImpl& EllipImpl2d::reverseParam()
{
  majorAxis_ = -majorAxis_;
  angleOffset_ = qxGeArcReversedOffset(startAngle_, endAngle_, angleOffset_);
  return *this;
}

bool EllipImpl2d::setInterval(const QxGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  startAngle_ = interval.lowerBound();
  endAngle_ = qxGeArcRaisedEnd(startAngle_, interval.upperBound());
  return true;
}

QxGeCurve2dImpl& EllipImpl2d::setInterval()
{
  startAngle_ = 0.0;
  endAngle_ = kTwoPi;
  return *this;
}

// Parameters and points on the arc.

double EllipImpl2d::paramOfArc(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  if (point.isEqualTo(center_, tol))
    return 0.0;
  const QxGeVector2d d = point - center_;
  const double angle =
      qxGeArcAxisAngle(d.dotProduct(majorAxis_), d.dotProduct(minorAxis_), majorRadius(), minorRadius_);
  return qxGeArcWrapParam(startAngle_, endAngle_, angle - angleOffset_, kTwoPi);
}

bool EllipImpl2d::isOnArcParam(const QxGePoint2d& point, double& param, const QxGeTolerance& tol) const
{
  const double t = paramOfArc(point, tol);
  param = t;
  if (t >= startAngle_ - kScratchTol && t <= endAngle_ + kScratchTol) {
    QxGeTolerance widened = tol;
    widened.equalPoint = std::max(widened.equalPoint, minorRadius_ * std::ldexp(1.0, -50));
    return pointAt(t).isEqualTo(point, widened);
  }
  return pointAt(startAngle_).isEqualTo(point, tol) || pointAt(endAngle_).isEqualTo(point, tol);
}

bool EllipImpl2d::isOnArc(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  double param = 0.0;
  return isOnArcParam(point, param, tol);
}

bool EllipImpl2d::isOn(const QxGeCurve2d&, const QxGePoint2d& point, double& param, const QxGeTolerance& tol) const
{
  return isOnArcParam(point, param, tol);
}

bool EllipImpl2d::isOnParam(double param, const QxGeTolerance& tol) const
{
  const double t = qxWrapAroundRange(param, startAngle_, endAngle_, kTwoPi);
  double raised = t;
  while (raised < startAngle_)
    raised += kTwoPi;
  double lowered = raised;
  while (lowered > endAngle_)
    lowered -= kTwoPi;
  if (lowered < startAngle_ && raised > endAngle_ && startAngle_ - lowered > raised - endAngle_)
    lowered = raised;
  return QxGeCurve2dImpl::isOnParam(lowered, tol);
}

double EllipImpl2d::paramOf(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeInterval* range,
                            const QxGeTolerance& tol) const
{
  const QxGeInterval window = range ? *range : interval();
  double t = paramOfArc(point, tol);
  t = qxWrapPeriodic(t, 0.5 * (window.lowerBound() + window.upperBound()), kTwoPi);
  if (window.isBoundedAbove() && t > window.upperBound())
    t = window.upperBound();
  if (window.isBoundedBelow() && t < window.lowerBound())
    t = window.lowerBound();
  return t;
}

double EllipImpl2d::paramOf(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return paramOfArc(point, tol);
}

// Shape questions.

bool EllipImpl2d::isClosed(const QxGeTolerance& tol) const
{
  return endAngle_ - startAngle_ >= kTwoPi - tol.equalPoint;
}

bool EllipImpl2d::isPeriodic(double& period) const
{
  period = kTwoPi;
  return isClosed(qxGeDefaultTol);
}

bool EllipImpl2d::area(const QxGeCurve2d&, double startParam, double endParam, double& value,
                       const QxGeTolerance&) const
{
  const double d = endParam - startParam;
  if (std::fabs(d) > kTwoPi)
    return false;
  value = majorRadius() * minorRadius_ * (d - std::sin(d)) / 2.0;
  return true;
}

bool EllipImpl2d::isDegenerate(int& degenerateKind, const QxGeTolerance& tol) const
{
  const bool majorGone = (center_ + majorAxis_ * majorRadius()).isEqualTo(center_, tol);
  const bool minorGone = (center_ + minorAxis_ * minorRadius_).isEqualTo(center_, qxGeDefaultTol);
  if ((majorGone && minorGone) || std::fabs(startAngle_ - endAngle_) <= tol.equalPoint) {
    degenerateKind = kPosition2d;
    return true;
  }
  if (majorGone || minorGone) {
    degenerateKind = kLineSeg2d;
    return true;
  }
  return false;
}

void EllipImpl2d::getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  const double lo = startAngle_;
  const double hi = endAngle_;
  double c = 0.0;
  if (!qxGeArcSplitAngle(lo, hi, param, c))
    return;
  piece1 = newHandleOfCopy();
  piece2 = newHandleOfCopy();
  piece1->setInterval(scratchInterval(lo, c));
  piece2->setInterval(scratchInterval(c, hi));
}

// Extents and bounding blocks.

void EllipImpl2d::getGeomExtents(QxGeExtents2d& extents, const QxGeInterval* range, const QxGeMatrix2d* matrix) const
{
  extents = QxGeExtents2d();
  double lower = startAngle_;
  double upper = endAngle_;
  if (range && !range->isEqual(QxGeInterval(kScratchTol))) {
    lower = range->lowerBound();
    upper = range->upperBound();
    if (lower > upper)
      std::swap(lower, upper);
  }
  const double length = upper - lower;
  double f = qxGeArcWrapParam(startAngle_, endAngle_, lower, kTwoPi);
  if (std::fabs(f - endAngle_) < 1e-13 && length > 1e-13)
    f -= kTwoPi;
  // The plane arc as an arc in space on the XY plane, the matrix acting on
  // x and y only.
  QxGeMatrix3d spatial;
  if (matrix) {
    for (int row = 0; row < 2; ++row) {
      spatial.entry[row][0] = matrix->entry[row][0];
      spatial.entry[row][1] = matrix->entry[row][1];
      spatial.entry[row][3] = matrix->entry[row][2];
    }
  }
  QxGeExtents3d found;
  qxGeEllipArcExtents(onXYPlane(center_), onXYPlane(majorAxis_), onXYPlane(minorAxis_), majorRadius(),
                      minorRadius_, f + angleOffset_, f + length + angleOffset_, matrix ? &spatial : nullptr, found);
  extents.set({found.minPoint().x, found.minPoint().y}, {found.maxPoint().x, found.maxPoint().y});
}

void EllipImpl2d::boundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  QxGeExtents2d extents;
  getGeomExtents(extents, range, nullptr);
  block.set(extents.minPoint(), extents.maxPoint());
  block.swell(1e-8);
}

void EllipImpl2d::orthoBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval* range) const
{
  const QxGeInterval window = range ? *range : interval();
  if (!window.isBounded())
    throw QxError(eInfinite);
  // The arc in space on the XY plane gives the same block, with a third
  // side along z that the plane drops.
  const std::unique_ptr<QxGeCurve3dImpl, DestroyImpl> spatial(asCurve3d());
  QxGeBoundBlock3d spatialBlock;
  static_cast<EllipImpl&>(*spatial).orthoBoundBlock(spatialBlock, &window);
  QxGePoint3d base;
  QxGeVector3d side1;
  QxGeVector3d side2;
  QxGeVector3d side3;
  spatialBlock.get(base, side1, side2, side3);
  block = QxGeBoundBlock2d({base.x, base.y}, {side1.x, side1.y}, {side2.x, side2.y});
}

// Points, evaluation and sampling.

bool EllipImpl2d::hasStartPoint(QxGePoint2d& point) const
{
  point = pointAt(startAngle_);
  return true;
}

bool EllipImpl2d::hasEndPoint(QxGePoint2d& point) const
{
  point = pointAt(endAngle_);
  return true;
}

void EllipImpl2d::evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const
{
  const double phi = param + angleOffset_;
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  // Derivative k is R C_k majorAxis + r S_k minorAxis with (C_k, S_k)
  // running through (c, s), (-s, c), (-c, -s), (s, -c) and repeating.
  const double cosines[4] = {c, -s, -c, s};
  const double sines[4] = {s, c, -s, -c};
  const QxGeVector2d u = majorAxis_ * majorRadius();
  const QxGeVector2d v = minorAxis_ * minorRadius_;
  point = center_ + (u * cosines[0] + v * sines[0]);
  if (!derivs)
    return;
  for (int k = 1; k <= numDeriv; ++k)
    derivs[k - 1] = u * cosines[k % 4] + v * sines[k % 4];
}

void EllipImpl2d::appendSamplePoints(double from, double to, double approxEps, QxGePoint2dArray& points,
                                     QxGeDoubleArray* params) const
{
  const double sweep = to - from;
  const double a = majorRadius();
  const double b = minorRadius_;
  const double big = std::max(a, b);
  if (approxEps < 0.0 || approxEps > 2.0 * big)
    approxEps = big / 2.0;
  double count = 32.0;
  if (big > 1e-10) {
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
  const double step = sweep / n;
  // One sine and cosine for the step: every further point turns the
  // previous (cos, sin) pair.
  const QxGeVector2d u = majorAxis_ * a;
  const QxGeVector2d v = minorAxis_ * b;
  const double stepCos = std::cos(step);
  const double stepSin = std::sin(step);
  double c = std::cos(from + angleOffset_);
  double s = std::sin(from + angleOffset_);
  for (int i = 0; i <= n; ++i) {
    points.append(center_ + u * c + v * s);
    if (params)
      params->append(from + i * step);
    const double nextC = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nextC;
  }
}

// Into space.

void EllipImpl2d::convertTo3d(QxGeCurve3dImpl& curve) const
{
  const bool fits = curve.type() == kEllipArc3d || (curve.type() == kCircArc3d && type() == kCircArc2d);
  if (!fits)
    throw QxError(eNotThatKindOfClass);
  EllipImpl& arc = static_cast<EllipImpl&>(curve);
  arc.setCenter(onXYPlane(center_));
  arc.setMajorAxisRaw(onXYPlane(majorAxis_));
  arc.setMinorAxisRaw(onXYPlane(minorAxis_));
  arc.setMajorRadius(majorRadius());
  arc.setMinorRadius(minorRadius_);
  arc.setInterval(interval());
  arc.setAngleOffset(angleOffset_);
}

// Crossings with a straight line.

bool EllipImpl2d::intersectLine(const QxGeLinearEnt2d& line, double axisRatio, int& count, QxGePoint2d& p1,
                                QxGePoint2d& p2, const QxGeTolerance& tol) const
{
  QxGePoint3d found[2];
  bool meetsPlane = false;
  QxGePoint3d planePoint;
  const int n = qxGeLineEllipseIntersect3d(onXYPlane(line.pointOnLine()), onXYPlane(line.direction()),
                                           onXYPlane(center_), onXYPlane(majorAxis_), onXYPlane(minorAxis_),
                                           majorRadius(), axisRatio, meetsPlane, planePoint, found, tol);
  const bool unbounded = line.type() == kLine2d;
  count = 0;
  for (int i = 0; i < n; ++i) {
    const QxGePoint2d point{found[i].x, found[i].y};
    if ((unbounded || line.isOn(point, tol)) && isOnArc(point, tol))
      (count++ == 0 ? p1 : p2) = point;
  }
  return count > 0;
}
