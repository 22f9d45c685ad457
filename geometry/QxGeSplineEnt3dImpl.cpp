#include "geometry/QxGeSplineEnt3dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

QxGeSplineEnt3dImpl::QxGeSplineEnt3dImpl() : knots_(1e-9), interval_(QxGeInterval::kDefaultTolerance) {}

bool QxGeSplineEnt3dImpl::isKindOf(int kind) const
{
  return kind == kSplineEnt3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeSplineEnt3dImpl::copy() const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::copy", type());
}

void QxGeSplineEnt3dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  interval = interval_;
  start = startPoint();
  end = endPoint();
}

void QxGeSplineEnt3dImpl::getInterval(QxGeInterval& interval) const
{
  interval = interval_;
}

bool QxGeSplineEnt3dImpl::isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const
{
  const int n = numControlPoints();
  if (n <= 1)
    return false;
  const QxGePoint3d first = controlPointAt(0);
  const QxGePoint3d last = controlPointAt(n - 1);
  // A closed polygon is no line; neither is one whose ends coincide, which
  // gives no direction.
  if (first.isEqualTo(last))
    return false;
  const QxGeLine3dImpl through(first, last);
  for (int i = 1; i < n - 1; ++i)
    if (!through.isOn(controlPointAt(i), tol))
      return false;
  line = QxGeLine3d(first, last - first);
  return true;
}

bool QxGeSplineEnt3dImpl::isPeriodic(double& period) const
{
  if (periodic_)
    period = endParam() - startParam();
  return periodic_;
}

bool QxGeSplineEnt3dImpl::isRational() const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::isRational", type());
}

int QxGeSplineEnt3dImpl::degree() const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::degree", type());
}

int QxGeSplineEnt3dImpl::order() const
{
  return degree() + 1;
}

int QxGeSplineEnt3dImpl::numKnots() const
{
  return knots_.length();
}

const QxGeKnotVector& QxGeSplineEnt3dImpl::knots() const
{
  return knots_;
}

int QxGeSplineEnt3dImpl::numControlPoints() const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::numControlPoints", type());
}

int QxGeSplineEnt3dImpl::continuityAtKnot(int, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::continuityAtKnot", type());
}

double QxGeSplineEnt3dImpl::startParam() const
{
  return interval_.lowerBound();
}

double QxGeSplineEnt3dImpl::endParam() const
{
  return interval_.upperBound();
}

QxGePoint3d QxGeSplineEnt3dImpl::startPoint() const
{
  return evalPoint(startParam());
}

QxGePoint3d QxGeSplineEnt3dImpl::endPoint() const
{
  return evalPoint(endParam());
}

double QxGeSplineEnt3dImpl::knotRangeStart() const
{
  const int ord = order();
  if (periodic_ || ord <= 0)
    return knots().startParam();
  return knotAt(ord - 1);
}

double QxGeSplineEnt3dImpl::knotRangeEnd() const
{
  const int ord = order();
  if (periodic_ || ord <= 0)
    return knots().endParam();
  return knotAt(numKnots() - ord);
}

bool QxGeSplineEnt3dImpl::hasFitData() const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::hasFitData", type());
}

double QxGeSplineEnt3dImpl::knotAt(int index) const
{
  if (index < 0 || index >= numKnots())
    throw QxError_InvalidIndex();
  return knots_[index];
}

QxGeSplineEnt3dImpl& QxGeSplineEnt3dImpl::setKnotAt(int index, double value)
{
  if (index < 0 || index >= numKnots())
    throw QxError_InvalidIndex();
  knots_[index] = value;
  return *this;
}

QxGePoint3d QxGeSplineEnt3dImpl::controlPointAt(int) const
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::controlPointAt", type());
}

QxGeSplineEnt3dImpl& QxGeSplineEnt3dImpl::setControlPointAt(int, const QxGePoint3d&)
{
  qxGeNotImplemented("QxGeSplineEnt3dImpl::setControlPointAt", type());
}
