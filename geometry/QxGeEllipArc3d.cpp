#include "geometry/QxGeEllipArc3d.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeReplayOpJoin.h"

#include <cmath>

QxGeEllipArc3d::QxGeEllipArc3d() : QxGeCurve3d(new QxGeEllipArc3dImpl()) {}

QxGeEllipArc3d::QxGeEllipArc3d(const QxGeEllipArc3d& source) : QxGeCurve3d(source) {}

QxGeEllipArc3d::QxGeEllipArc3d(const QxGeCircArc3d& circle)
    : QxGeCurve3d(new QxGeEllipArc3dImpl(circle.circImpl()))
{
}

QxGeEllipArc3d::QxGeEllipArc3d(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                               const QxGeVector3d& minorAxis, double majorRadius, double minorRadius)
    : QxGeCurve3d(new QxGeEllipArc3dImpl(center, majorAxis, minorAxis, majorRadius, minorRadius))
{
}

QxGeEllipArc3d::QxGeEllipArc3d(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                               const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                               double startAngle, double endAngle)
    : QxGeCurve3d(
          new QxGeEllipArc3dImpl(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle))
{
}

QxGeEllipArc3d::QxGeEllipArc3d(QxGeEllipArc3dImpl* impl) : QxGeCurve3d(impl) {}

QxGeEllipArc3d& QxGeEllipArc3d::operator=(const QxGeEllipArc3d& source)
{
  if (type() == kEllipArc3d && source.type() == kEllipArc3d)
    ellipImpl().copyFields(source.ellipImpl());
  else
    QxGeCurve3d::operator=(source);
  return *this;
}

const QxGeEllipArc3dImpl& QxGeEllipArc3d::ellipImpl() const
{
  return static_cast<const QxGeEllipArc3dImpl&>(*impl());
}

QxGeEllipArc3dImpl& QxGeEllipArc3d::ellipImpl()
{
  return static_cast<QxGeEllipArc3dImpl&>(*impl());
}

QxGePoint3d QxGeEllipArc3d::center() const
{
  return ellipImpl().center();
}

QxGeVector3d QxGeEllipArc3d::majorAxis() const
{
  return ellipImpl().majorAxis();
}

QxGeVector3d QxGeEllipArc3d::minorAxis() const
{
  return ellipImpl().minorAxis();
}

double QxGeEllipArc3d::majorRadius() const
{
  return ellipImpl().majorRadius();
}

double QxGeEllipArc3d::minorRadius() const
{
  return ellipImpl().minorRadius();
}

QxGeVector3d QxGeEllipArc3d::normal() const
{
  return ellipImpl().normal();
}

double QxGeEllipArc3d::startAng() const
{
  return ellipImpl().startAngle() + ellipImpl().angleOffset();
}

double QxGeEllipArc3d::endAng() const
{
  return ellipImpl().endAngle() + ellipImpl().angleOffset();
}

QxGePoint3d QxGeEllipArc3d::startPoint() const
{
  return evalPoint(ellipImpl().startAngle());
}

QxGePoint3d QxGeEllipArc3d::endPoint() const
{
  return evalPoint(ellipImpl().endAngle());
}

bool QxGeEllipArc3d::isCircular(const QxGeTolerance& tol) const
{
  return ellipImpl().isCircular(tol);
}

void QxGeEllipArc3d::getPlane(QxGePlane& plane) const
{
  plane.set(center(), majorAxis(), minorAxis());
}

QxGeVector3d QxGeEllipArc3d::tangentAt(double param) const
{
  return ellipImpl().tangentAt(param);
}

bool QxGeEllipArc3d::isInside(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return ellipImpl().isInside(point, tol);
}

QxGeEllipArc3d& QxGeEllipArc3d::setCenter(const QxGePoint3d& center)
{
  ellipImpl().setCenter(center);
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::setAngles(double startAngle, double endAngle)
{
  ellipImpl().setArcAngles(startAngle, endAngle);
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::setMajorRadius(double radius)
{
  QxGeEllipArc3dImpl& arc = ellipImpl();
  arc.setMajorRadius(std::fabs(radius));
  if (radius < 0.0)
    arc.setMajorAxisRaw(-arc.majorAxis());
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::setMinorRadius(double radius)
{
  QxGeEllipArc3dImpl& arc = ellipImpl();
  arc.setMinorRadius(std::fabs(radius));
  if (radius < 0.0)
    arc.setMinorAxisRaw(-arc.minorAxis());
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::setAxes(const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis)
{
  ellipImpl().setAxes(majorAxis, minorAxis);
  return *this;
}

void QxGeEllipArc3d::orthogonalizeAxes(const QxGeTolerance& tol)
{
  int status = 0;
  ellipImpl().orthogonalizeAxes(tol, status);
  if (status != 0)
    qxGeErrorFunc(eDegenerateGeometry);
}

void QxGeEllipArc3d::orthogonalizeAxes(const QxGeTolerance& tol, int& status)
{
  ellipImpl().orthogonalizeAxes(tol, status);
}

QxGeEllipArc3d& QxGeEllipArc3d::set(const QxGeCircArc3d& circle)
{
  ellipImpl().setFromCircArc(circle.circImpl());
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                    const QxGeVector3d& minorAxis, double majorRadius, double minorRadius)
{
  ellipImpl().set(center, majorAxis, minorAxis, majorRadius, minorRadius);
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::set(const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                                    const QxGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle)
{
  ellipImpl().set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  return *this;
}

QxGeEllipArc3d& QxGeEllipArc3d::joinWith(const QxGeEllipArc3d& other, const QxGeTolerance& tol)
{
  qxGeRecordedJoin(*this, other, tol, [&] { ellipImpl().joinWith(other.ellipImpl(), tol); });
  return *this;
}

void QxGeEllipArc3d::getExtents(QxGeExtents3d& extents) const
{
  ellipImpl().ellipArcExtents(extents);
}

bool QxGeEllipArc3d::intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& point1, QxGePoint3d& point2,
                                  const QxGeTolerance& tol) const
{
  return ellipImpl().intersectWith(line, count, point1, point2, tol);
}
