// The NURBS curve set from other descriptions (an elliptical arc, Hermite
// data) and joined with another NURBS curve.
#include "geometry/QxGeNurbCurve3dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeNurbs.h"

#include <cmath>

namespace {

// The start and end of a curve's range: the interval's bounds where
// bounded, else the natural knots (0 when there are none).
void rangeOf(const QxGeNurbCurve3dImpl& curve, double& start, double& end)
{
  QxGeInterval interval;
  curve.QxGeSplineEnt3dImpl::getInterval(interval);
  const QxGeKnotVector& k = curve.knots();
  const int p = curve.degree();
  const int n = curve.numControlPoints();
  start = interval.isBoundedBelow() ? interval.lowerBound() : (p < k.length() ? k[p] : 0.0);
  end = interval.isBoundedAbove() ? interval.upperBound() : (n < k.length() ? k[n] : 0.0);
}

} // namespace

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGeEllipArc3d& arc, int numSegments)
{
  initFields(flags);
  storeArc(arc, numSegments);
}

void QxGeNurbCurve3dImpl::storeArc(const QxGeEllipArc3d& arc, int numSegments)
{
  QxGeNurbsData d;
  qxGeArcToNurbs(arc.center(), arc.majorAxis() * arc.majorRadius(), arc.minorAxis() * arc.minorRadius(),
                 arc.startAng(), arc.endAng(), numSegments, d);
  storeData(d);
  interval_.set(arc.startAng(), arc.endAng());
  pendingChecks_ = 0;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setFromEllipArc(const QxGeEllipArc3d& arc, int numSegments)
{
  purgeFitData(true);
  periodic_ = false;
  storeArc(arc, numSegments);
  return *this;
}

bool QxGeNurbCurve3dImpl::setFromHermite(const QxGePoint3dArray& points, const QxGeVector3dArray& derivatives,
                                         const QxGeDoubleArray& params, double knotTolerance)
{
  const std::uint32_t n = points.length();
  if (n < 2 || derivatives.length() != n || params.length() != n)
    return false;
  QxGeNurbsData d;
  qxGeHermiteToNurbs(points.data(), derivatives.data(), params.data(), static_cast<int>(n), d);
  QxGeNurbCurve3dImpl temp(3);
  temp.setNurbsData(3, d.knots.data(), d.numKnots(), knotTolerance, d.points.data(), d.numPoints(), nullptr, false,
                    true, true);
  copyFrom(temp);
  return true;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::joinWith(const QxGeNurbCurve3dImpl& other, const QxGeTolerance& tol)
{
  settle();
  purgeFitData(true);
  if (isClosed(qxGeDefaultTol) || other.isClosed(qxGeDefaultTol) || !other.startPoint().isEqualTo(endPoint(), tol)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  QxGeNurbCurve3dImpl a(*this);
  QxGeNurbCurve3dImpl b(other);
  double start = 0.0, end = 0.0;
  rangeOf(a, start, end);
  a.hardTrimByParams(start, end);
  rangeOf(b, start, end);
  b.hardTrimByParams(start, end);
  if (a.degree() < b.degree())
    a.elevateDegree(b.degree() - a.degree());
  else if (b.degree() < a.degree())
    b.elevateDegree(a.degree() - b.degree());
  const int p = a.degree();
  const int na = a.numControlPoints();
  const int nb = b.numControlPoints();
  const bool rational = a.isRational() || b.isRational();
  if (rational) {
    if (!a.isRational())
      a.weights_.resizeFill(static_cast<std::uint32_t>(na), 1.0);
    if (!b.isRational())
      b.weights_.resizeFill(static_cast<std::uint32_t>(nb), 1.0);
    const double lastA = a.weights_.last();
    const double firstB = b.weights_[0];
    if (std::fabs(firstB - lastA) > tol.equalPoint) {
      if (a.weights_.length() < b.weights_.length()) {
        for (double& w : a.weights_)
          w *= firstB / lastA;
      } else {
        for (double& w : b.weights_)
          w *= lastA / firstB;
      }
    }
  }
  const double kt = knots_.tolerance();
  const double shift = a.knots_[na] - b.knots_[p];
  if (std::fabs(shift) > kt) {
    QxGeKnotVector& moved = a.knots_.length() < b.knots_.length() ? a.knots_ : b.knots_;
    const double by = &moved == &a.knots_ ? -shift : shift;
    for (int i = 0; i < moved.length(); ++i)
      moved[i] += by;
  }
  QxGePoint3dArray points = a.controlPoints_;
  QxGeDoubleArray weights;
  if (rational)
    weights = a.weights_;
  for (int i = 1; i < nb; ++i) {
    points.append(b.controlPoints_[static_cast<std::uint32_t>(i)]);
    if (rational)
      weights.append(b.weights_[static_cast<std::uint32_t>(i)]);
  }
  QxGeKnotVector knots(a.knots_.length() + b.knots_.length(), 0, kt);
  for (int i = 0; i + 1 < a.knots_.length(); ++i)
    knots.append(a.knots_[i]);
  for (int i = p + 1; i < b.knots_.length(); ++i)
    knots.append(b.knots_[i]);
  degree_ = p;
  knots_ = knots;
  controlPoints_ = points;
  weights_ = weights;
  interval_.set(knots_[p], knots_[static_cast<int>(controlPoints_.length())]);
  return *this;
}
