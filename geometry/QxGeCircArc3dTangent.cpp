// Fillets: a circular arc of a given radius tangent to two curves, each a
// circular arc or a straight line.
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLinearEnt3d.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The parameter of `point` on the arc, and whether it lies in the arc's
// interval widened by the interval's tolerance.
bool paramInRange(const QxGeCircArc3d& arc, const QxGePoint3d& point, double& param)
{
  param = arc.paramOf(point);
  QxGeInterval interval(1e-12);
  arc.getInterval(interval);
  return interval.contains(param);
}

// Where a fillet about `filletCenter` of `filletRadius` touches the circle:
// the point of the circle on the line through both centres that lies
// `filletRadius` from the fillet centre. False for concentric circles.
bool touchingPoint(const QxGeCircArc3dImpl& circle, const QxGePoint3d& filletCenter, double filletRadius,
                   QxGePoint3d& point)
{
  QxGeVector3d u = filletCenter - circle.center();
  if (u.normalizeGetLength(qxGeDefaultTol.equalPoint) == 0.0)
    return false;
  const QxGePoint3d near = circle.center() + u * circle.minorRadius();
  const QxGePoint3d far = circle.center() - u * circle.minorRadius();
  point = std::fabs(near.distanceTo(filletCenter) - filletRadius) <= std::fabs(far.distanceTo(filletCenter) -
                                                                               filletRadius)
              ? near
              : far;
  return true;
}

struct Fillet {
  QxGePoint3d center;
  QxGePoint3d touch1;
  QxGePoint3d touch2;
  double param1 = 0.0;
  double param2 = 0.0;
};

// Fillets inside two coplanar circles: centres on both circles shrunk by
// the radius.
bool circleCircleFillet(const QxGeCircArc3d& arc1, const QxGeCircArc3d& arc2, double radius, double hint1,
                        double hint2, Fillet& fillet)
{
  const QxGeCircArc3dImpl& circle1 = arc1.circImpl();
  const QxGeCircArc3dImpl& circle2 = arc2.circImpl();
  if (!circle1.isCoplanarArc(circle2, qxGeDefaultTol))
    return false;
  const double offset = radius > 1e-10 ? -radius : radius;
  const double e = std::fabs(radius);
  const QxGeCircArc3dImpl shrunk1(circle1.center(), circle1.normal(), circle1.minorRadius() + offset);
  const QxGeCircArc3dImpl shrunk2(circle2.center(), circle2.normal(), circle2.minorRadius() + offset);
  int count = 0;
  QxGePoint3d centers[2];
  shrunk1.intersectWith(shrunk2, count, centers[0], centers[1], qxGeDefaultTol);
  const QxGePoint3d hintPoint1 = arc1.evalPoint(hint1);
  const QxGePoint3d hintPoint2 = arc2.evalPoint(hint2);
  bool found = false;
  double bestScore = 0.0;
  for (int i = 0; i < count; ++i) {
    Fillet candidate;
    candidate.center = centers[i];
    if (!touchingPoint(circle1, centers[i], e, candidate.touch1) ||
        !touchingPoint(circle2, centers[i], e, candidate.touch2) ||
        !paramInRange(arc1, candidate.touch1, candidate.param1) ||
        !paramInRange(arc2, candidate.touch2, candidate.param2))
      continue;
    const double score = candidate.touch1.distanceTo(hintPoint1) + candidate.touch2.distanceTo(hintPoint2);
    if (!found || score < bestScore) {
      fillet = candidate;
      bestScore = score;
      found = true;
    }
  }
  return found;
}

// Fillets between a circle and a line parallel to its plane: centres on
// the circle grown or shrunk by the radius and on the line moved by it
// towards the circle's centre.
bool circleLineFillet(const QxGeCircArc3d& arc, const QxGeLinearEnt3d& line, double radius, double lineHint,
                      Fillet& fillet, QxGeVector3d& normal)
{
  const QxGeCircArc3dImpl& circle = arc.circImpl();
  normal = circle.normal();
  normal.normalizeGetLength(1e-300);
  const QxGeVector3d direction = line.direction();
  if (!direction.isPerpendicularTo(normal, qxGeDefaultTol))
    return false;
  QxGeVector3d towards = normal.crossProduct(direction);
  towards.normalizeGetLength(1e-300);
  if ((circle.center() - line.pointOnLine()).dotProduct(towards) < -1e-10)
    towards = -towards;
  const double e = std::fabs(radius);
  const double distance = circle.center().distanceTo(line.closestPointTo(circle.center()));
  const double offsetRadius = radius < distance ? circle.minorRadius() - radius : circle.minorRadius() + radius;
  const QxGeCircArc3dImpl offsetCircle(circle.center(), normal, offsetRadius);
  QxGeLinearEnt3d moved(line);
  moved.translateBy(towards * e);
  int count = 0;
  QxGePoint3d centers[2];
  offsetCircle.intersectWith(moved, count, centers[0], centers[1], qxGeDefaultTol);
  const QxGePoint3d hint = line.evalPoint(lineHint);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    Fillet candidate;
    candidate.center = centers[i];
    if (!touchingPoint(circle, centers[i], e, candidate.touch1) ||
        !paramInRange(arc, candidate.touch1, candidate.param1))
      continue;
    if (!found || centers[i].distanceTo(hint) < fillet.center.distanceTo(hint)) {
      candidate.touch2 = centers[i] - towards * e;
      candidate.param2 = line.paramOf(candidate.touch2);
      fillet = candidate;
      found = true;
    }
  }
  return found;
}

// The fillet between two lines that cross, in the corner facing the hints.
bool lineLineFillet(const QxGeLinearEnt3d& line1, const QxGeLinearEnt3d& line2, double radius, double hint1,
                    double hint2, Fillet& fillet, QxGeVector3d& normal)
{
  if (line1.isParallelTo(line2, qxGeDefaultTol))
    return false;
  const QxGeVector3d d1 = line1.direction();
  const QxGeVector3d d2 = line2.direction();
  normal = d1.crossProduct(d2);
  normal.normalizeGetLength(1e-300);
  QxGeVector3d side1 = d1.crossProduct(normal);
  QxGeVector3d side2 = d2.crossProduct(normal);
  side1.normalizeGetLength(1e-300);
  side2.normalizeGetLength(1e-300);
  const QxGePoint3d hintPoint1 = line1.evalPoint(hint1);
  const QxGePoint3d hintPoint2 = line2.evalPoint(hint2);
  if ((hintPoint2 - hintPoint1).dotProduct(side1) < -1e-10)
    side1 = -side1;
  if ((hintPoint1 - hintPoint2).dotProduct(side2) < -1e-10)
    side2 = -side2;
  const double e = std::fabs(radius);
  QxGeLinearEnt3d moved1(line1);
  QxGeLinearEnt3d moved2(line2);
  moved1.translateBy(side1 * e);
  moved2.translateBy(side2 * e);
  if (!moved1.intersectWith(moved2, fillet.center, qxGeDefaultTol))
    return false;
  fillet.touch1 = fillet.center - side1 * e;
  fillet.touch2 = fillet.center - side2 * e;
  if (!line1.isOn(fillet.touch1) || !line2.isOn(fillet.touch2))
    return false;
  fillet.param1 = line1.paramOf(fillet.touch1);
  fillet.param2 = line2.paramOf(fillet.touch2);
  return true;
}

} // namespace

void QxGeCircArc3dImpl::setFillet(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGePoint3d& start,
                                  const QxGePoint3d& end, double radius)
{
  QxGeVector3d reference = start - center;
  reference.normalizeGetLength(1e-300);
  set(center, normal, reference, radius, 0.0, kTwoPi, false);
  setArcAngles(0.0, paramOfArc(end, qxGeDefaultTol) + angleOffset_);
}

QxGeCircArc3dImpl& QxGeCircArc3dImpl::setTangentToCurves(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2,
                                                         double radius, double& param1, double& param2,
                                                         bool& success)
{
  success = false;
  const bool circle1 = curve1.type() == kCircArc3d;
  const bool circle2 = curve2.type() == kCircArc3d;
  const bool line1 = curve1.isKindOf(kLinearEnt3d);
  const bool line2 = curve2.isKindOf(kLinearEnt3d);
  Fillet fillet;
  QxGeVector3d normal;
  if (circle1 && circle2) {
    const auto& arc1 = static_cast<const QxGeCircArc3d&>(curve1);
    if (!circleCircleFillet(arc1, static_cast<const QxGeCircArc3d&>(curve2), radius, param1, param2, fillet))
      return *this;
    normal = arc1.normal();
  } else if (circle1 && line2) {
    if (!circleLineFillet(static_cast<const QxGeCircArc3d&>(curve1), static_cast<const QxGeLinearEnt3d&>(curve2),
                          radius, param2, fillet, normal))
      return *this;
  } else if (line1 && circle2) {
    if (!circleLineFillet(static_cast<const QxGeCircArc3d&>(curve2), static_cast<const QxGeLinearEnt3d&>(curve1),
                          radius, param1, fillet, normal))
      return *this;
    // The fillet runs from the circle to the line either way round; the
    // parameters follow the order of the curves.
    std::swap(fillet.param1, fillet.param2);
  } else if (line1 && line2) {
    if (!lineLineFillet(static_cast<const QxGeLinearEnt3d&>(curve1), static_cast<const QxGeLinearEnt3d&>(curve2),
                        radius, param1, param2, fillet, normal))
      return *this;
  } else {
    return *this;
  }
  setFillet(fillet.center, normal, fillet.touch1, fillet.touch2, std::fabs(radius));
  param1 = fillet.param1;
  param2 = fillet.param2;
  success = true;
  return *this;
}
