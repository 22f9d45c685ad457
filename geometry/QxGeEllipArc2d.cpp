#include "geometry/QxGeEllipArc2d.h"

#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeEllipArc2dImpl.h"

#include <numbers>

QxGeEllipArc2d::QxGeEllipArc2d() : QxGeCurve2d(new QxGeEllipArc2dImpl()) {}

QxGeEllipArc2d::QxGeEllipArc2d(const QxGeEllipArc2d& source) : QxGeCurve2d(source) {}

QxGeEllipArc2d::QxGeEllipArc2d(const QxGeCircArc2d& circle) : QxGeCurve2d(new QxGeEllipArc2dImpl())
{
  ellipImpl().setFromCircArc(circle.circImpl());
}

QxGeEllipArc2d::QxGeEllipArc2d(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                               const QxGeVector2d& minorAxis, double majorRadius, double minorRadius)
    : QxGeEllipArc2d(center, majorAxis, minorAxis, majorRadius, minorRadius, 0.0, 2.0 * std::numbers::pi)
{
}

QxGeEllipArc2d::QxGeEllipArc2d(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                               const QxGeVector2d& minorAxis, double majorRadius, double minorRadius,
                               double startAngle, double endAngle)
    : QxGeCurve2d(new QxGeEllipArc2dImpl())
{
  ellipImpl().set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

QxGeEllipArc2d::QxGeEllipArc2d(QxGeEllipArc2dImpl* impl) : QxGeCurve2d(impl) {}

QxGeEllipArc2d& QxGeEllipArc2d::operator=(const QxGeEllipArc2d& source)
{
  if (type() == kEllipArc2d && source.type() == kEllipArc2d)
    ellipImpl().copyFields(source.ellipImpl());
  else
    QxGeCurve2d::operator=(source);
  return *this;
}

const QxGeEllipArc2dImpl& QxGeEllipArc2d::ellipImpl() const
{
  return static_cast<const QxGeEllipArc2dImpl&>(*impl());
}

QxGeEllipArc2dImpl& QxGeEllipArc2d::ellipImpl()
{
  return static_cast<QxGeEllipArc2dImpl&>(*impl());
}

QxGePoint2d QxGeEllipArc2d::center() const
{
  return ellipImpl().center();
}

QxGeVector2d QxGeEllipArc2d::refVec() const
{
  return ellipImpl().majorAxis();
}

QxGeVector2d QxGeEllipArc2d::majorAxis() const
{
  return ellipImpl().majorAxis();
}

QxGeVector2d QxGeEllipArc2d::minorAxis() const
{
  return ellipImpl().minorAxis();
}

double QxGeEllipArc2d::radius() const
{
  return ellipImpl().majorRadius();
}

double QxGeEllipArc2d::majorRadius() const
{
  return ellipImpl().majorRadius();
}

double QxGeEllipArc2d::minorRadius() const
{
  return ellipImpl().minorRadius();
}

double QxGeEllipArc2d::startAng() const
{
  return ellipImpl().startAngle() + ellipImpl().angleOffset();
}

double QxGeEllipArc2d::endAng() const
{
  return ellipImpl().endAngle() + ellipImpl().angleOffset();
}

QxGePoint2d QxGeEllipArc2d::startPoint() const
{
  return ellipImpl().pointAt(ellipImpl().startAngle());
}

QxGePoint2d QxGeEllipArc2d::endPoint() const
{
  return ellipImpl().pointAt(ellipImpl().endAngle());
}

bool QxGeEllipArc2d::isClockWise() const
{
  return ellipImpl().isClockWise();
}

QxGeEllipArc2d& QxGeEllipArc2d::setAngles(double startAngle, double endAngle)
{
  ellipImpl().setArcAngles(startAngle, endAngle);
  return *this;
}

QxGeEllipArc2d& QxGeEllipArc2d::setAxes(const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis)
{
  ellipImpl().setAxes(majorAxis, minorAxis);
  return *this;
}

QxGeEllipArc2d& QxGeEllipArc2d::set(const QxGePoint2d& center, const QxGeVector2d& majorAxis,
                                    const QxGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle)
{
  ellipImpl().set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  return *this;
}

bool QxGeEllipArc2d::intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& point1,
                                   QxGePoint2d& point2, const QxGeTolerance& tol) const
{
  return ellipImpl().intersectWith(line, count, point1, point2, tol);
}
