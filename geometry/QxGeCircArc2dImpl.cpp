#include "geometry/QxGeCircArc2dImpl.h"

#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLinearEnt2d.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

QxGePoint3d onXYPlane(const QxGePoint2d& p)
{
  return {p.x, p.y, 0.0};
}

QxGeVector3d onXYPlane(const QxGeVector2d& v)
{
  return {v.x, v.y, 0.0};
}

// Counter-clockwise by a quarter turn.
QxGeVector2d leftOf(const QxGeVector2d& v)
{
  return {-v.y, v.x};
}

QxGeVector2d unit(QxGeVector2d v)
{
  v.normalizeGetLength(1e-300);
  return v;
}

struct DestroyLine {
  void operator()(QxGeLinearEnt2dImpl* line) const { line->destroy(); }
};
using LineCopy = std::unique_ptr<QxGeLinearEnt2dImpl, DestroyLine>;

// A copy of the line moved by `offset`.
LineCopy movedCopy(const QxGeLinearEnt2d& line, const QxGeVector2d& offset)
{
  LineCopy moved(static_cast<QxGeLinearEnt2dImpl*>(line.impl()->copy()));
  moved->translateBy(offset);
  return moved;
}

} // namespace

// Construction.

QxGeCircArc2dImpl::QxGeCircArc2dImpl(const QxGeCircArc2dImpl& source) : EllipImpl2d()
{
  copyFields(source);
}

QxGeCircArc2dImpl::QxGeCircArc2dImpl(const EllipImpl2d& source)
{
  copyFields(source);
}

QxGeCircArc2dImpl::QxGeCircArc2dImpl(const QxGePoint2d& center, double radius)
{
  center_ = center;
  minorRadius_ = radius;
}

QxGeCircArc2dImpl::QxGeCircArc2dImpl(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge,
                                     bool bulgeFlag)
{
  set(startPoint, endPoint, bulge, bulgeFlag);
}

bool QxGeCircArc2dImpl::isKindOf(int kind) const
{
  return kind == kCircArc2d || QxGeCurve2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeCircArc2dImpl::copy() const
{
  return new QxGeCircArc2dImpl(*this);
}

QxGeCurve2d* QxGeCircArc2dImpl::newHandleOfCopy() const
{
  return new QxGeCircArc2d(new QxGeCircArc2dImpl(*this));
}

QxGeCurve3dImpl* QxGeCircArc2dImpl::asCurve3d() const
{
  auto* arc = new QxGeCircArc3dImpl();
  convertTo3d(*arc);
  return arc;
}

// Closest points and measures.

QxGePoint2d QxGeCircArc2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point, double& param,
                                              const QxGeInterval* range, const QxGeTolerance& tol) const
{
  param = paramOf(handle, point, range, tol);
  return pointAt(param);
}

QxGePoint2d QxGeCircArc2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                              const QxGeTolerance& tol) const
{
  double param = 0.0;
  const QxGeInterval window = interval();
  return closestPointTo(handle, point, param, &window, tol);
}

double QxGeCircArc2dImpl::length(const QxGeTolerance&) const
{
  return std::fabs(endAngle_ - startAngle_) * minorRadius_;
}

double QxGeCircArc2dImpl::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  return (toParam - fromParam) * minorRadius_;
}

double QxGeCircArc2dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double) const
{
  return qxGeCircArcParamAtLength(minorRadius_, datumParam, length, posParamDir);
}

// Crossings and tangents.

bool QxGeCircArc2dImpl::intersectWith(const QxGeCircArc2dImpl& other, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                                      const QxGeTolerance& tol) const
{
  constexpr QxGeVector3d up{0.0, 0.0, 1.0};
  QxGePoint3d found[2];
  bool coincident = false;
  const int n = qxGeCircleCircleIntersect3d(onXYPlane(center_), onXYPlane(majorAxis_), up, minorRadius_,
                                            onXYPlane(other.center_), onXYPlane(other.majorAxis_), up,
                                            other.minorRadius_, coincident, found, tol);
  count = 0;
  for (int i = 0; i < n; ++i) {
    const QxGePoint2d point{found[i].x, found[i].y};
    if (isOnArc(point, tol) && other.isOnArc(point, tol))
      (count++ == 0 ? p1 : p2) = point;
  }
  return count > 0;
}

bool QxGeCircArc2dImpl::intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                                      const QxGeTolerance& tol) const
{
  return intersectLine(line, 1.0, count, p1, p2, tol);
}

bool QxGeCircArc2dImpl::tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol,
                                int& status) const
{
  const QxGeVector2d d = point - center_;
  const double distance = d.length();
  if (std::fabs(distance - minorRadius_) > tol.equalPoint) {
    status = distance < minorRadius_ ? 11 : 9;
    return false;
  }
  line.set(point, leftOf(d));
  status = 10;
  return true;
}

bool QxGeCircArc2dImpl::tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol) const
{
  int status = 0;
  return tangent(point, line, tol, status);
}

// Setting.

QxGeCircArc2dImpl& QxGeCircArc2dImpl::flipToComplement()
{
  majorAxis_.normalize();
  const double k = majorAxis_.crossProduct(minorAxis_);
  minorAxis_ = QxGeVector2d{majorAxis_.y, -majorAxis_.x} * k;
  minorAxis_.normalizeGetLength(1e-300);
  startAngle_ = kTwoPi - startAngle_;
  endAngle_ = qxGeArcRaisedEnd(startAngle_, kTwoPi - endAngle_);
  return *this;
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::set()
{
  qxGeNotImplemented("QxGeCircArc2dImpl::set", type());
  return *this;
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::set(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge,
                                          bool bulgeFlag)
{
  if (startPoint.isEqualTo(endPoint)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const QxGeVector2d w = (startPoint - endPoint) / 2.0;
  double b = bulge;
  if (bulgeFlag)
    b /= w.length();
  if (std::fabs(b) <= qxGeDefaultTol.equalVector) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double h = (1.0 / b - b) / 2.0;
  majorAxis_ = w + leftOf(w) * h;
  center_ = startPoint - majorAxis_;
  minorRadius_ = majorAxis_.length();
  majorAxis_.normalizeGetLength(1e-300);
  minorAxis_ = b >= -1e-10 ? leftOf(majorAxis_) : -leftOf(majorAxis_);
  startAngle_ = 0.0;
  angleOffset_ = 0.0;
  endAngle_ = std::fabs(4.0 * std::atan(b));
  return *this;
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::setThreePointsStatus(const QxGePoint2d& p1, const QxGePoint2d& p2,
                                                           const QxGePoint2d& p3, int& status)
{
  status = 8;
  const QxGeVector2d chord1 = p2 - p1;
  const QxGeVector2d chord2 = p3 - p2;
  // A chord of no length has no bisector.
  if (chord1.isZeroLength() || chord2.isZeroLength())
    return *this;
  const QxGeLine2d bisector1(p1 + chord1 / 2.0, leftOf(chord1));
  const QxGeLine2d bisector2(p2 + chord2 / 2.0, leftOf(chord2));
  QxGePoint2d center;
  if (!bisector1.intersectWith(bisector2, center))
    return *this;
  const QxGeVector2d toStart = p1 - center;
  const QxGeVector2d toEnd = p3 - center;
  center_ = center;
  majorAxis_ = toStart;
  majorAxis_.normalizeGetLength(1e-300);
  minorRadius_ = toStart.length();
  startAngle_ = 0.0;
  angleOffset_ = 0.0;
  const double z = (p1 - p3).crossProduct(p2 - p1);
  minorAxis_ = z > 0.0 ? leftOf(majorAxis_) : -leftOf(majorAxis_);
  double sweep = toStart.angleTo(toEnd);
  const double turn = toStart.crossProduct(toEnd);
  if ((turn > 0.0 && z < 0.0) || (turn < 0.0 && z > 0.0))
    sweep = kTwoPi - sweep;
  endAngle_ = sweep;
  status = 0;
  return *this;
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::setThreePoints(const QxGePoint2d& p1, const QxGePoint2d& p2,
                                                     const QxGePoint2d& p3)
{
  int status = 0;
  setThreePointsStatus(p1, p2, p3, status);
  if (status == 0)
    return *this;
  QxGeTolerance sameTol = qxGeDefaultTol;
  sameTol.equalPoint = qxGeDefaultTol.equalVector;
  if (p1.isEqualTo(p2, sameTol) && p1.isEqualTo(p3, sameTol)) {
    copyFields(QxGeCircArc2dImpl());
    return *this;
  }
  const QxGeVector2d q = p1.isEqualTo(p3, sameTol) ? p1 - p2 : p1 - p3;
  return set(p1 - q / 2.0, q.length() / 2.0, 0.0, kPi, q, false);
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::set(const QxGePoint2d& center, double radius, double startAngle,
                                          double endAngle, const QxGeVector2d& refVec, bool isClockWise)
{
  const QxGeVector2d ref = refVec.normal();
  const QxGeVector2d perpendicular = isClockWise ? -leftOf(ref) : leftOf(ref);
  setShape(center, ref, perpendicular, radius, radius, 1e-12);
  setStoredAngles(startAngle, endAngle);
  return *this;
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::set(const QxGePoint2d& center, double radius)
{
  setShape(center, {1.0, 0.0}, {0.0, 1.0}, radius, radius, 1e-12);
  setInterval();
  return *this;
}

// Angles from the X axis and offset points.

double QxGeCircArc2dImpl::startAngleFromXAxis() const
{
  const double a = majorAxis_.angle();
  const double x = angleOffset_ + startAngle_ + (isClockWise() ? kTwoPi - a : a);
  return x - kTwoPi * std::floor(x / kTwoPi);
}

double QxGeCircArc2dImpl::endAngleFromXAxis() const
{
  return startAngleFromXAxis() + (endAngle_ - startAngle_);
}

bool QxGeCircArc2dImpl::isOffsetPointOn(QxGePoint2d& point, double distance) const
{
  const QxGeVector2d fromCenter = point - center_;
  const double length = fromCenter.length();
  // The centre itself has no direction to move along.
  if (length == 0.0)
    return false;
  point -= fromCenter * (distance / length);
  return isOnArc(point, qxGeDefaultTol);
}

// Fillets.

void QxGeCircArc2dImpl::setFillet(const QxGePoint2d& center, double radius, const QxGeVector2d& refVec,
                                  const QxGePoint2d& endPoint, double turn)
{
  set(center, radius, 0.0, 0.0, refVec, false);
  endAngle_ = qxGeArcAdjustEndAngle(0.0, paramOfArc(endPoint, qxGeDefaultTol) + turn);
}

QxGeCircArc2dImpl& QxGeCircArc2dImpl::setTangentToCurves(const QxGeCurve2d& curve1, const QxGeCurve2d& curve2,
                                                         double radius, double& param1, double& param2,
                                                         bool& success)
{
  success = false;
  const double x = radius;
  const double size = std::fabs(x);
  if (curve1.type() == kCircArc2d && curve2.type() == kCircArc2d) {
    const QxGeCircArc2dImpl& arc1 = static_cast<const QxGeCircArc2d&>(curve1).circImpl();
    const QxGeCircArc2dImpl& arc2 = static_cast<const QxGeCircArc2d&>(curve2).circImpl();
    const double s = x > 1e-10 ? -x : x;
    constexpr QxGeVector3d up{0.0, 0.0, 1.0};
    QxGePoint3d crossings[2];
    bool coincident = false;
    const int n = qxGeCircleCircleIntersect3d(onXYPlane(arc1.center_), onXYPlane(arc1.majorAxis_), up,
                                              arc1.minorRadius_ + s, onXYPlane(arc2.center_),
                                              onXYPlane(arc2.majorAxis_), up, arc2.minorRadius_ + s, coincident,
                                              crossings, qxGeDefaultTol);
    QxGePoint2d found[2];
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const QxGePoint2d c{crossings[i].x, crossings[i].y};
      QxGePoint2d on1 = c;
      QxGePoint2d on2 = c;
      if (arc1.isOffsetPointOn(on1, s) && arc2.isOffsetPointOn(on2, s))
        found[count++] = c;
    }
    if (count == 0)
      return *this;
    const QxGeVector2d h1 = unit(curve1.evalPoint(param1) - arc1.center_);
    const QxGeVector2d h2 = unit(curve2.evalPoint(param2) - arc2.center_);
    int best = 0;
    double bestScore = 0.0;
    for (int i = 0; i < count; ++i) {
      const double score = unit(found[i] - arc1.center_).dotProduct(h1) + unit(found[i] - arc2.center_).dotProduct(h2);
      if (i == 0 || score > bestScore) {
        best = i;
        bestScore = score;
      }
    }
    const QxGePoint2d c = found[best];
    const QxGeVector2d u1 = unit(c - arc1.center_);
    const QxGeVector2d u2 = unit(c - arc2.center_);
    setFillet(c, std::fabs(s), u1, c + u2 * s, kPi);
    param1 = curve1.paramOf(c + u1 * s);
    param2 = curve2.paramOf(c + u2 * s);
    success = true;
    return *this;
  }

  const bool arcFirst = curve1.isKindOf(kCircArc2d) && curve2.isKindOf(kLinearEnt2d);
  const bool lineFirst = curve1.isKindOf(kLinearEnt2d) && curve2.isKindOf(kCircArc2d);
  if (arcFirst || lineFirst) {
    const QxGeCurve2d& arcCurve = arcFirst ? curve1 : curve2;
    const auto& line = static_cast<const QxGeLinearEnt2d&>(arcFirst ? curve2 : curve1);
    double& arcParam = arcFirst ? param1 : param2;
    double& lineParam = arcFirst ? param2 : param1;
    const QxGeCircArc2dImpl& arc = static_cast<const QxGeCircArc2dImpl&>(*arcCurve.curveImpl());
    QxGeVector2d n = unit(leftOf(line.direction()));
    if ((arcCurve.evalPoint(arcParam) - line.pointOnLine()).dotProduct(n) < -1e-10)
      n = -n;
    const double m = arc.center_.distanceTo(line.evalPoint(line.paramOf(arc.center_)));
    const double offsetRadius = m > x ? arc.minorRadius_ - x : arc.minorRadius_ + x;
    const LineCopy offsetLine = movedCopy(line, n * size);
    QxGePoint3d crossings[2];
    bool meetsPlane = false;
    QxGePoint3d planePoint;
    const int found3d = qxGeLineEllipseIntersect3d(
        onXYPlane(offsetLine->pointOnLine()), onXYPlane(offsetLine->direction()), onXYPlane(arc.center_),
        onXYPlane(arc.majorAxis_), onXYPlane(arc.minorAxis_), offsetRadius, 1.0, meetsPlane, planePoint, crossings,
        qxGeDefaultTol);
    const bool unbounded = line.type() == kLine2d;
    // The step from the fillet's centre back onto the arc follows the
    // offset radius chosen above, also when m equals x.
    const double k = m > x ? -x : x;
    QxGePoint2d found[2];
    QxGePoint2d touches[2];
    int count = 0;
    for (int i = 0; i < found3d; ++i) {
      QxGePoint2d touch{crossings[i].x, crossings[i].y};
      const QxGePoint2d c = touch;
      const bool onOffsetCircle = std::fabs(c.distanceTo(arc.center_) - std::fabs(offsetRadius)) <=
                                  qxGeDefaultTol.equalPoint;
      if ((unbounded || offsetLine->isOn(c)) && onOffsetCircle && arc.isOffsetPointOn(touch, k)) {
        touches[count] = touch;
        found[count++] = c;
      }
    }
    if (count == 0)
      return *this;
    const QxGePoint2d hint = line.evalPoint(lineParam);
    int best = 0;
    for (int i = 1; i < count; ++i) {
      if (found[i].distanceTo(hint) < found[best].distanceTo(hint))
        best = i;
    }
    const QxGePoint2d c = found[best];
    const QxGePoint2d touchArc = touches[best];
    const QxGePoint2d touchLine = c - n * size;
    setFillet(c, size, unit(touchArc - c), touchLine, 0.0);
    arcParam = arcCurve.paramOf(touchArc);
    lineParam = line.paramOf(touchLine);
    success = true;
    return *this;
  }

  if (curve1.isKindOf(kLinearEnt2d) && curve2.isKindOf(kLinearEnt2d)) {
    const auto& line1 = static_cast<const QxGeLinearEnt2d&>(curve1);
    const auto& line2 = static_cast<const QxGeLinearEnt2d&>(curve2);
    if (line1.isParallelTo(line2))
      return *this;
    const QxGePoint2d hint1 = line1.evalPoint(param1);
    const QxGePoint2d hint2 = line2.evalPoint(param2);
    QxGeVector2d w1 = unit(leftOf(line1.direction()));
    QxGeVector2d w2 = unit(leftOf(line2.direction()));
    if ((hint2 - hint1).dotProduct(w1) < -1e-10)
      w1 = -w1;
    if ((hint1 - hint2).dotProduct(w2) < -1e-10)
      w2 = -w2;
    const LineCopy offset1 = movedCopy(line1, w1 * size);
    const LineCopy offset2 = movedCopy(line2, w2 * size);
    QxGePoint2d c;
    if (!offset1->intersectWith(*offset2, c))
      return *this;
    const QxGePoint2d touch1 = c - w1 * size;
    const QxGePoint2d touch2 = c - w2 * size;
    if (!line1.isOn(touch1) || !line2.isOn(touch2))
      return *this;
    setFillet(c, size, unit(touch1 - c), touch2, 0.0);
    param1 = line1.paramOf(touch1);
    param2 = line2.paramOf(touch2);
    success = true;
  }
  return *this;
}
