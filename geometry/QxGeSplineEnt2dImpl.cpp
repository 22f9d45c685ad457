#include "geometry/QxGeSplineEnt2dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

QxGeSplineEnt2dImpl::QxGeSplineEnt2dImpl() : knots_(1e-9), interval_(QxGeInterval::kDefaultTolerance) {}

bool QxGeSplineEnt2dImpl::isKindOf(int kind) const
{
  return kind == kSplineEnt2d || QxGeCurve2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeSplineEnt2dImpl::copy() const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::copy", type());
}

void QxGeSplineEnt2dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const
{
  interval = interval_;
  start = startPoint();
  end = endPoint();
}

void QxGeSplineEnt2dImpl::getInterval(QxGeInterval& interval) const
{
  interval = interval_;
}

bool QxGeSplineEnt2dImpl::isLinear(QxGeLine2dImpl& line, const QxGeTolerance& tol) const
{
  const int n = numControlPoints();
  if (n < 2 || isClosed(qxGeDefaultTol))
    return false;
  const QxGePoint2d first = controlPointAt(0);
  const QxGePoint2d last = controlPointAt(n - 1);
  // Coincident ends give no direction.
  if (first.isEqualTo(last))
    return false;
  const QxGeLine2dImpl through(first, last);
  for (int i = 0; i < n; ++i)
    if (!through.isOn(controlPointAt(i), tol))
      return false;
  line = through;
  return true;
}

bool QxGeSplineEnt2dImpl::isPeriodic(double& period) const
{
  if (periodic_)
    period = endParam() - startParam();
  return periodic_;
}

bool QxGeSplineEnt2dImpl::isRational() const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::isRational", type());
}

int QxGeSplineEnt2dImpl::degree() const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::degree", type());
}

int QxGeSplineEnt2dImpl::order() const
{
  return degree() + 1;
}

int QxGeSplineEnt2dImpl::numKnots() const
{
  return knots_.length();
}

const QxGeKnotVector& QxGeSplineEnt2dImpl::knots() const
{
  return knots_;
}

int QxGeSplineEnt2dImpl::numControlPoints() const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::numControlPoints", type());
}

int QxGeSplineEnt2dImpl::continuityAtKnot(int, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::continuityAtKnot", type());
}

double QxGeSplineEnt2dImpl::startParam() const
{
  return interval_.lowerBound();
}

double QxGeSplineEnt2dImpl::endParam() const
{
  return interval_.upperBound();
}

QxGePoint2d QxGeSplineEnt2dImpl::startPoint() const
{
  return evalPoint(startParam());
}

QxGePoint2d QxGeSplineEnt2dImpl::endPoint() const
{
  return evalPoint(endParam());
}

double QxGeSplineEnt2dImpl::knotRangeStart() const
{
  const int ord = order();
  if (periodic_ || ord <= 0)
    return knots().startParam();
  return knotAt(ord - 1);
}

double QxGeSplineEnt2dImpl::knotRangeEnd() const
{
  const int ord = order();
  if (periodic_ || ord <= 0)
    return knots().endParam();
  return knotAt(numKnots() - ord);
}

bool QxGeSplineEnt2dImpl::hasFitData() const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::hasFitData", type());
}

double QxGeSplineEnt2dImpl::knotAt(int index) const
{
  if (index < 0 || index >= numKnots())
    throw QxError_InvalidIndex();
  return knots_[index];
}

QxGeSplineEnt2dImpl& QxGeSplineEnt2dImpl::setKnotAt(int index, double value)
{
  if (index < 0 || index >= numKnots())
    throw QxError_InvalidIndex();
  knots_[index] = value;
  return *this;
}

QxGePoint2d QxGeSplineEnt2dImpl::controlPointAt(int) const
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::controlPointAt", type());
}

QxGeSplineEnt2dImpl& QxGeSplineEnt2dImpl::setControlPointAt(int, const QxGePoint2d&)
{
  qxGeNotImplemented("QxGeSplineEnt2dImpl::setControlPointAt", type());
}
