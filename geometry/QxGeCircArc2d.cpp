#include "geometry/QxGeCircArc2d.h"

#include "geometry/QxGeCircArc2dImpl.h"

#include <cmath>

QxGeCircArc2d::QxGeCircArc2d() : QxGeCurve2d(new QxGeCircArc2dImpl()) {}

QxGeCircArc2d::QxGeCircArc2d(const QxGeCircArc2d& source) : QxGeCurve2d(source) {}

QxGeCircArc2d::QxGeCircArc2d(const QxGePoint2d& point1, const QxGePoint2d& point2, const QxGePoint2d& point3)
    : QxGeCurve2d(new QxGeCircArc2dImpl())
{
  circImpl().setThreePoints(point1, point2, point3);
}

QxGeCircArc2d::QxGeCircArc2d(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge,
                             bool bulgeFlag)
    : QxGeCurve2d(new QxGeCircArc2dImpl())
{
  circImpl().set(startPoint, endPoint, bulge, bulgeFlag);
}

QxGeCircArc2d::QxGeCircArc2d(const QxGePoint2d& center, double radius, double startAngle, double endAngle,
                             const QxGeVector2d& refVec, bool isClockWise)
    : QxGeCurve2d(new QxGeCircArc2dImpl())
{
  circImpl().set(center, radius, startAngle, endAngle, refVec, isClockWise);
}

QxGeCircArc2d::QxGeCircArc2d(QxGeCircArc2dImpl* impl) : QxGeCurve2d(impl) {}

QxGeCircArc2d& QxGeCircArc2d::operator=(const QxGeCircArc2d& source)
{
  if (type() == kCircArc2d && source.type() == kCircArc2d)
    circImpl().copyFields(source.circImpl());
  else
    QxGeCurve2d::operator=(source);
  return *this;
}

const QxGeCircArc2dImpl& QxGeCircArc2d::circImpl() const
{
  return static_cast<const QxGeCircArc2dImpl&>(*impl());
}

QxGeCircArc2dImpl& QxGeCircArc2d::circImpl()
{
  return static_cast<QxGeCircArc2dImpl&>(*impl());
}

QxGePoint2d QxGeCircArc2d::center() const
{
  return circImpl().center();
}

double QxGeCircArc2d::radius() const
{
  return circImpl().majorRadius();
}

QxGeVector2d QxGeCircArc2d::refVec() const
{
  return circImpl().majorAxis();
}

double QxGeCircArc2d::startAng() const
{
  return circImpl().startAngle() + circImpl().angleOffset();
}

double QxGeCircArc2d::endAng() const
{
  return circImpl().endAngle() + circImpl().angleOffset();
}

QxGePoint2d QxGeCircArc2d::startPoint() const
{
  return circImpl().pointAt(circImpl().startAngle());
}

QxGePoint2d QxGeCircArc2d::endPoint() const
{
  return circImpl().pointAt(circImpl().endAngle());
}

bool QxGeCircArc2d::isClockWise() const
{
  return circImpl().isClockWise();
}

double QxGeCircArc2d::startAngFromX() const
{
  return circImpl().startAngleFromXAxis();
}

double QxGeCircArc2d::endAngFromX() const
{
  return circImpl().endAngleFromXAxis();
}

QxGeCircArc2d& QxGeCircArc2d::setCenter(const QxGePoint2d& center)
{
  circImpl().setCenter(center);
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::setRadius(double radius)
{
  QxGeCircArc2dImpl& arc = circImpl();
  arc.setMajorRadius(std::fabs(radius));
  if (radius < 0.0)
    arc.setAxes(-arc.majorAxis(), -arc.minorAxis());
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::setAngles(double startAngle, double endAngle)
{
  circImpl().setArcAngles(startAngle, endAngle);
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::set(const QxGePoint2d& point1, const QxGePoint2d& point2, const QxGePoint2d& point3)
{
  circImpl().setThreePoints(point1, point2, point3);
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::set(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge,
                                  bool bulgeFlag)
{
  circImpl().set(startPoint, endPoint, bulge, bulgeFlag);
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::set(const QxGePoint2d& center, double radius, double startAngle, double endAngle,
                                  const QxGeVector2d& refVec, bool isClockWise)
{
  circImpl().set(center, radius, startAngle, endAngle, refVec, isClockWise);
  return *this;
}

QxGeCircArc2d& QxGeCircArc2d::set(const QxGePoint2d& center, double radius)
{
  circImpl().set(center, radius);
  return *this;
}

bool QxGeCircArc2d::intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& point1,
                                  QxGePoint2d& point2, const QxGeTolerance& tol) const
{
  return circImpl().intersectWith(line, count, point1, point2, tol);
}

bool QxGeCircArc2d::intersectWith(const QxGeCircArc2d& other, int& count, QxGePoint2d& point1, QxGePoint2d& point2,
                                  const QxGeTolerance& tol) const
{
  return circImpl().intersectWith(other.circImpl(), count, point1, point2, tol);
}

bool QxGeCircArc2d::tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol) const
{
  return circImpl().tangent(point, line, tol);
}
