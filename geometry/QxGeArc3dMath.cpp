#include "geometry/QxGeArc3dMath.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

void qxGeEllipArcExtents(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                         double majorRadius, double minorRadius, double fromAngle, double toAngle,
                         const QxGeMatrix3d* matrix, QxGeExtents3d& extents)
{
  QxGePoint3d c = center;
  QxGeVector3d u = majorAxis;
  QxGeVector3d v = minorAxis;
  if (matrix) {
    c.transformBy(*matrix);
    u.transformBy(*matrix);
    v.transformBy(*matrix);
  }
  const QxGeVector3d a = u * majorRadius;
  const QxGeVector3d b = v * minorRadius;
  auto pointAt = [&](double t) { return c + a * std::cos(t) + b * std::sin(t); };
  if (toAngle < fromAngle)
    std::swap(fromAngle, toAngle);
  extents.addPoint(pointAt(fromAngle));
  extents.addPoint(pointAt(toAngle));
  // Every extreme recurs each turn: one turn of a longer range holds them all.
  const double last = std::min(toAngle, fromAngle + kTwoPi);
  const double aRow[3] = {a.x, a.y, a.z};
  const double bRow[3] = {b.x, b.y, b.z};
  for (int i = 0; i < 3; ++i) {
    if (aRow[i] == 0.0 && bRow[i] == 0.0)
      continue;
    // d/dt (a_i cos t + b_i sin t) = 0 at atan2(b_i, a_i) + k pi.
    const double base = std::atan2(bRow[i], aRow[i]);
    double t = base + kPi * std::ceil((fromAngle - base) / kPi);
    for (; t <= last; t += kPi)
      extents.addPoint(pointAt(t));
  }
}

double qxGeEllipseProject(double majorRadius, double minorRadius, double x, double y, double fromAngle,
                          double toAngle)
{
  const double a = majorRadius;
  const double b = minorRadius;
  if (toAngle < fromAngle)
    std::swap(fromAngle, toAngle);
  auto dist2 = [&](double t) {
    const double dx = a * std::cos(t) - x;
    const double dy = b * std::sin(t) - y;
    return dx * dx + dy * dy;
  };
  // Half the derivative of dist2: its zeros are the feet of the normals.
  auto slope = [&](double t) {
    const double s = std::sin(t);
    const double c = std::cos(t);
    return (b * b - a * a) * s * c + a * x * s - b * y * c;
  };
  const double span = toAngle - fromAngle;
  if (!(span > 0.0))
    return fromAngle;
  // At most four normals reach the point per turn: 64 samples a turn bracket
  // the nearest one, which the zero of the slope then pins down.
  const int count = static_cast<int>(std::min(64.0 * std::ceil(span / kTwoPi), 4096.0));
  const double step = span / count;
  int best = 0;
  double bestDist = dist2(fromAngle);
  for (int i = 1; i <= count; ++i) {
    const double d = dist2(i == count ? toAngle : fromAngle + i * step);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  auto sample = [&](int i) { return i >= count ? toAngle : fromAngle + i * step; };
  double result = sample(best);
  // The minimum lies on a side of the best sample where the slope falls.
  for (int side = -1; side <= 1; side += 2) {
    const int other = best + side;
    if (other < 0 || other > count)
      continue;
    double lo = std::min(sample(best), sample(other));
    double hi = std::max(sample(best), sample(other));
    double sLo = slope(lo);
    const double sHi = slope(hi);
    if (!(sLo < 0.0 && sHi > 0.0))
      continue;
    for (int iter = 0; iter < 200 && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++iter) {
      const double mid = 0.5 * (lo + hi);
      const double sMid = slope(mid);
      if (sMid == 0.0) {
        lo = hi = mid;
        break;
      }
      if ((sMid < 0.0) == (sLo < 0.0)) {
        lo = mid;
        sLo = sMid;
      } else {
        hi = mid;
      }
    }
    const double t = 0.5 * (lo + hi);
    if (dist2(t) <= dist2(result))
      result = t;
  }
  return result;
}

int qxGeLineEllipseIntersect3d(const QxGePoint3d& linePoint, const QxGeVector3d& lineDirection,
                               const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                               const QxGeVector3d& minorAxis, double majorRadius, double axisRatio,
                               bool& meetsPlane, QxGePoint3d& planePoint, QxGePoint3d points[2],
                               const QxGeTolerance& tol)
{
  meetsPlane = false;
  // A collapsed minor axis leaves no ellipse to cross.
  if (!(std::isfinite(axisRatio) && axisRatio > 0.0))
    return 0;
  const QxGeVector3d rel = linePoint - center;
  // The line in the frame of the ellipse, its y stretched by the axis ratio
  // so that the ellipse becomes the circle of the major radius.
  const double px = rel.dotProduct(majorAxis);
  const double py = rel.dotProduct(minorAxis) * axisRatio;
  const double dx = lineDirection.dotProduct(majorAxis);
  const double dy = lineDirection.dotProduct(minorAxis) * axisRatio;
  const double dirLen = lineDirection.length();
  const double inPlane = std::hypot(dx, dy);
  if (!(inPlane > tol.equalVector * std::max(dirLen, 1.0))) {
    const QxGeVector3d normal = majorAxis.crossProduct(minorAxis);
    bool inside = false;
    if (qxGeIntersectLinePlane(center, normal, linePoint, lineDirection, inside, planePoint, tol))
      meetsPlane = true;
    return 0;
  }
  const double ux = dx / inPlane;
  const double uy = dy / inPlane;
  // Foot of the perpendicular from the centre and its distance h.
  const double along = -(px * ux + py * uy);
  const double fx = px + along * ux;
  const double fy = py + along * uy;
  const double h = std::hypot(fx, fy);
  const double r = std::fabs(majorRadius);
  auto toSpace = [&](double x, double y) { return center + majorAxis * x + minorAxis * (y / axisRatio); };
  if (h > r + tol.equalPoint)
    return 0;
  if (h >= r - tol.equalPoint) {
    points[0] = toSpace(fx, fy);
    return 1;
  }
  const double half = std::sqrt(r * r - h * h);
  points[0] = toSpace(fx - half * ux, fy - half * uy);
  points[1] = toSpace(fx + half * ux, fy + half * uy);
  return 2;
}

int qxGeCircleCircleIntersect3d(const QxGePoint3d& center1, const QxGeVector3d& axis1, const QxGeVector3d& normal1,
                                double radius1, const QxGePoint3d& center2, const QxGeVector3d& axis2,
                                const QxGeVector3d& normal2, double radius2, bool& coincident,
                                QxGePoint3d points[2], const QxGeTolerance& tol)
{
  (void)axis2;
  coincident = false;
  const double r1 = std::fabs(radius1);
  const double r2 = std::fabs(radius2);
  const QxGeVector3d n1 = normal1.normal(tol);
  const QxGeVector3d n2 = normal2.normal(tol);
  if (!n1.isParallelTo(n2, tol)) {
    // The circles meet only on the line where their planes cross: that
    // line against circle 1, kept where it is on circle 2 too.
    QxGeVector3d dir = n1.crossProduct(n2);
    dir.normalizeGetLength();
    const QxGeVector3d toLine = dir.crossProduct(n1);
    bool inPlane = false;
    QxGePoint3d onLine;
    if (!qxGeIntersectLinePlane(center2, n2, center1, toLine, inPlane, onLine, tol))
      return 0;
    QxGeVector3d minor1 = n1.crossProduct(axis1);
    QxGePoint3d found[2];
    bool meets = false;
    QxGePoint3d planePoint;
    const int n = qxGeLineEllipseIntersect3d(onLine, dir, center1, axis1, minor1, r1, 1.0, meets, planePoint, found,
                                             tol);
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const QxGeVector3d d = found[i] - center2;
      if (std::fabs(d.length() - r2) <= tol.equalPoint && std::fabs(d.dotProduct(n2)) <= tol.equalPoint)
        points[count++] = found[i];
    }
    return count;
  }
  const QxGeVector3d between = center2 - center1;
  if (std::fabs(between.dotProduct(n1)) > tol.equalPoint)
    return 0;
  const double d = between.length();
  if (d <= tol.equalPoint) {
    coincident = std::fabs(r1 - r2) <= tol.equalPoint;
    return 0;
  }
  if (d > r1 + r2 + tol.equalPoint || d < std::fabs(r1 - r2) - tol.equalPoint)
    return 0;
  const QxGeVector3d e = between / d;
  // Distance from centre 1 to the chord through both points, along e.
  const double x = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double h2 = r1 * r1 - x * x;
  const QxGePoint3d foot = center1 + e * x;
  if (d >= r1 + r2 - tol.equalPoint || d <= std::fabs(r1 - r2) + tol.equalPoint || h2 <= 0.0) {
    points[0] = foot;
    return 1;
  }
  const QxGeVector3d side = n1.crossProduct(e) * std::sqrt(h2);
  points[0] = foot + side;
  points[1] = foot - side;
  return 2;
}

double qxWrapPeriodic(double value, double centre, double period)
{
  if (!(period > 1e-50))
    throw QxError(eGeneralModelingFailure);
  const double low = centre - 0.5 * period;
  double result = value - period * std::floor((value - low) / period);
  if (result >= low + period)
    result -= period;
  return result;
}

double qxWrapAroundRange(double value, double rangeStart, double rangeEnd, double period)
{
  return qxWrapPeriodic(value, 0.5 * (rangeStart + rangeEnd), period);
}

double qxGeArcAdjustEndAngle(double startAngle, double endAngle)
{
  if (startAngle <= endAngle)
    return endAngle;
  const double turns = (startAngle - endAngle) / kTwoPi;
  const double whole = std::trunc(turns);
  double result = endAngle + kTwoPi * whole;
  if (turns - whole != 0.0)
    result += kTwoPi;
  return result;
}

double qxGeArcWrapParam(double lower, double upper, double value, double period)
{
  if (value < lower) {
    value = lower - std::fmod(lower - value, period);
    if (value < lower)
      value += period;
  }
  if (value > upper) {
    value = std::fmod(value - upper, period) + upper;
    if (value > upper)
      value -= period;
  }
  if (value < lower && lower - value > std::fabs(upper - value - period))
    value += period;
  return value;
}

double qxGeArcReversedOffset(double startAngle, double endAngle, double angleOffset)
{
  double offset = kPi - startAngle - endAngle - angleOffset;
  while (offset > kPi)
    offset -= kTwoPi;
  while (offset < -kPi)
    offset += kTwoPi;
  return offset;
}

double qxGeArcRaisedEnd(double startAngle, double endAngle)
{
  while (endAngle < startAngle)
    endAngle += kTwoPi;
  return endAngle;
}

bool qxGeArcSplitAngle(double lower, double upper, double param, double& split)
{
  if (std::fabs(param - lower) <= 1e-10 || std::fabs(param - upper) <= 1e-10)
    return false;
  double c = qxGeArcAdjustEndAngle(lower, param);
  if (c > upper) {
    const double turns = (c - upper) / kTwoPi;
    const double whole = std::trunc(turns);
    c -= kTwoPi * whole;
    if (std::fabs(turns - whole) > 1e-10)
      c -= kTwoPi;
  }
  split = c;
  return c > std::min(lower, upper) && c < std::max(lower, upper);
}

double qxGeArcSampleStep(double relativeEps)
{
  const double e = relativeEps;
  if (e <= 0.0)
    return kPi / 16.0;
  if (e < 5e-6)
    return kTwoPi / 1000.0;
  if (1.0 - e <= -1.0)
    return kPi / 2.0;
  // The angle whose chord stays within e of a unit circle.
  return std::min(kPi / 4.0, 2.0 * std::acos(1.0 - e));
}

double qxGeArcAxisAngle(double x, double y, double majorRadius, double minorRadius)
{
  // A collapsed axis leaves its coordinate unscaled: the angle then only
  // tells the side of the centre, where a division would give no number.
  const double a = majorRadius;
  const double b = minorRadius;
  return std::atan2(b != 0.0 ? y / b : y, a != 0.0 ? x / a : x);
}

double qxGeCircArcParamAtLength(double radius, double datumParam, double length, bool posParamDir)
{
  // A circle of no size has no parameter at a length.
  if (radius == 0.0) {
    qxGeErrorFunc(eDegenerateGeometry);
    return datumParam;
  }
  return posParamDir ? datumParam + length / radius : datumParam - length / radius;
}
