#include "geometry/QxGeEllipArc2dImpl.h"

#include "geometry/QxGeArc3dMath.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeInterval.h"

#include <cmath>
#include <numbers>

QxGeEllipArc2dImpl::QxGeEllipArc2dImpl(const QxGeEllipArc2dImpl& source) : EllipImpl2d()
{
  copyFields(source);
}

QxGeEllipArc2dImpl::QxGeEllipArc2dImpl(const EllipImpl2d& source)
{
  copyFields(source);
}

bool QxGeEllipArc2dImpl::isKindOf(int kind) const
{
  return kind == kEllipArc2d || QxGeCurve2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeEllipArc2dImpl::copy() const
{
  return new QxGeEllipArc2dImpl(*this);
}

QxGeCurve2d* QxGeEllipArc2dImpl::newHandleOfCopy() const
{
  return new QxGeEllipArc2d(new QxGeEllipArc2dImpl(*this));
}

QxGeCurve3dImpl* QxGeEllipArc2dImpl::asCurve3d() const
{
  auto* arc = new QxGeEllipArc3dImpl();
  convertTo3d(*arc);
  return arc;
}

QxGePoint2d QxGeEllipArc2dImpl::closestPointTo(const QxGeCurve2d&, const QxGePoint2d& point, double& param,
                                               const QxGeInterval* range, const QxGeTolerance&) const
{
  const QxGeInterval window = range ? *range : interval();
  const double lower = window.isBoundedBelow() ? window.lowerBound() : startAngle_;
  const double upper = window.isBoundedAbove() ? window.upperBound() : endAngle_;
  const QxGeVector2d d = point - center_;
  double t = qxGeEllipseProject(majorRadius_, minorRadius_, d.dotProduct(majorAxis_), d.dotProduct(minorAxis_),
                                angleOffset_ + lower, angleOffset_ + upper) -
             angleOffset_;
  if (t > upper)
    t = upper;
  if (t < lower)
    t = lower;
  param = t;
  return pointAt(t);
}

QxGePoint2d QxGeEllipArc2dImpl::closestPointTo(const QxGeCurve2d& handle, const QxGePoint2d& point,
                                               const QxGeTolerance& tol) const
{
  double param = 0.0;
  const QxGeInterval window = interval();
  return closestPointTo(handle, point, param, &window, tol);
}

bool QxGeEllipArc2dImpl::intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& p1, QxGePoint2d& p2,
                                       const QxGeTolerance& tol) const
{
  // A collapsed minor axis leaves no ellipse to cross.
  const double ratio = minorRadius_ != 0.0 ? majorRadius_ / minorRadius_ : HUGE_VAL;
  return intersectLine(line, ratio, count, p1, p2, tol);
}

QxGeEllipArc2dImpl& QxGeEllipArc2dImpl::setFromCircArc(const QxGeCircArc2dImpl& circle)
{
  center_ = circle.center();
  majorAxis_ = {1.0, 0.0};
  minorAxis_ = {0.0, 1.0};
  majorRadius_ = circle.minorRadius();
  minorRadius_ = circle.minorRadius();
  double b = circle.majorAxis().angle();
  if (circle.isClockWise()) {
    minorAxis_ = {0.0, -1.0};
    b = -b;
  }
  const double start = circle.angleOffset() + circle.startAngle() + b;
  const double end = circle.angleOffset() + circle.endAngle() + b;
  setArcAngles(start, end);
  return *this;
}

QxGeEllipArc2dImpl& QxGeEllipArc2dImpl::set(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                                            const QxGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                            double startAngle, double endAngle)
{
  setShape(center, majorAxis, minorAxis, majorRadius, minorRadius, 1e-12);
  setStoredAngles(startAngle, endAngle);
  return *this;
}

QxGeEllipArc2dImpl& QxGeEllipArc2dImpl::set(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                                            const QxGeVector2d& minorAxis, double majorRadius, double minorRadius)
{
  setShape(center, majorAxis, minorAxis, majorRadius, minorRadius, 1e-10);
  setInterval();
  return *this;
}
