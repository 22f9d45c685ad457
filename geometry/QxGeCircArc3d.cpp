#include "geometry/QxGeCircArc3d.h"

#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeReplayOpJoin.h"

#include <cmath>

QxGeCircArc3d::QxGeCircArc3d() : QxGeCurve3d(new QxGeCircArc3dImpl()) {}

QxGeCircArc3d::QxGeCircArc3d(const QxGeCircArc3d& source) : QxGeCurve3d(source) {}

QxGeCircArc3d::QxGeCircArc3d(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3)
    : QxGeCurve3d(new QxGeCircArc3dImpl(point1, point2, point3))
{
}

QxGeCircArc3d::QxGeCircArc3d(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGeVector3d& refVec,
                             double radius, double startAngle, double endAngle)
    : QxGeCurve3d(new QxGeCircArc3dImpl(center, normal, refVec, radius, startAngle, endAngle, false))
{
}

QxGeCircArc3d::QxGeCircArc3d(const QxGePoint3d& center, const QxGeVector3d& normal, double radius)
    : QxGeCurve3d(new QxGeCircArc3dImpl(center, normal, radius))
{
}

QxGeCircArc3d::QxGeCircArc3d(QxGeCircArc3dImpl* impl) : QxGeCurve3d(impl) {}

QxGeCircArc3d& QxGeCircArc3d::operator=(const QxGeCircArc3d& source)
{
  if (type() == kCircArc3d && source.type() == kCircArc3d)
    circImpl().copyFields(source.circImpl());
  else
    QxGeCurve3d::operator=(source);
  return *this;
}

const QxGeCircArc3dImpl& QxGeCircArc3d::circImpl() const
{
  return static_cast<const QxGeCircArc3dImpl&>(*impl());
}

QxGeCircArc3dImpl& QxGeCircArc3d::circImpl()
{
  return static_cast<QxGeCircArc3dImpl&>(*impl());
}

QxGePoint3d QxGeCircArc3d::center() const
{
  return circImpl().center();
}

QxGeVector3d QxGeCircArc3d::refVec() const
{
  return circImpl().majorAxis();
}

QxGeVector3d QxGeCircArc3d::normal() const
{
  return circImpl().normal();
}

double QxGeCircArc3d::radius() const
{
  return circImpl().minorRadius();
}

double QxGeCircArc3d::startAng() const
{
  return circImpl().startAngle() + circImpl().angleOffset();
}

double QxGeCircArc3d::endAng() const
{
  return circImpl().endAngle() + circImpl().angleOffset();
}

QxGePoint3d QxGeCircArc3d::startPoint() const
{
  return evalPoint(circImpl().startAngle());
}

QxGePoint3d QxGeCircArc3d::endPoint() const
{
  return evalPoint(circImpl().endAngle());
}

QxGeCircArc3d& QxGeCircArc3d::setCenter(const QxGePoint3d& center)
{
  circImpl().setCenter(center);
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::setAngles(double startAngle, double endAngle)
{
  circImpl().setArcAngles(startAngle, endAngle);
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::setRadius(double radius)
{
  QxGeCircArc3dImpl& arc = circImpl();
  arc.setMinorRadius(std::fabs(radius));
  arc.setMajorRadius(std::fabs(radius));
  if (radius < 0.0) {
    arc.setMajorAxisRaw(-arc.majorAxis());
    arc.setMinorAxisRaw(-arc.minorAxis());
  }
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::set(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3)
{
  circImpl().setThreePoints(point1, point2, point3);
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::set(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3,
                                  int& status)
{
  circImpl().setThreePoints(point1, point2, point3, status);
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::set(const QxGePoint3d& center, const QxGeVector3d& normal,
                                  const QxGeVector3d& refVec, double radius, double startAngle, double endAngle)
{
  circImpl().set(center, normal, refVec, radius, startAngle, endAngle, false);
  return *this;
}

QxGeCircArc3d& QxGeCircArc3d::set(const QxGePoint3d& center, const QxGeVector3d& normal, double radius)
{
  circImpl().set(center, normal, radius, false);
  return *this;
}

bool QxGeCircArc3d::intersectWith(const QxGeCircArc3d& other, int& count, QxGePoint3d& point1,
                                  QxGePoint3d& point2, const QxGeTolerance& tol) const
{
  return circImpl().intersectWith(other.circImpl(), count, point1, point2, tol);
}

bool QxGeCircArc3d::tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol) const
{
  return circImpl().tangent(point, line, tol);
}

QxGeCircArc3d& QxGeCircArc3d::joinWith(const QxGeCircArc3d& other, const QxGeTolerance& tol)
{
  qxGeRecordedJoin(*this, other, tol, [&] { circImpl().joinWith(other.circImpl(), tol); });
  return *this;
}

void QxGeCircArc3d::getExtents(QxGeExtents3d& extents) const
{
  circImpl().circArcExtents(extents);
}

bool QxGeCircArc3d::intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& point1, QxGePoint3d& point2,
                                  const QxGeTolerance& tol) const
{
  return circImpl().intersectWith(line, count, point1, point2, tol);
}
