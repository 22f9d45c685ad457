#include "geometry/QxGeCone.h"

#include "geometry/QxGeCylinderImpl.h"

QxGeCone::QxGeCone() : QxGeSurface(new QxGeConeImpl()) {}

QxGeCone::QxGeCone(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                   const QxGeVector3d& axisOfSymmetry)
    : QxGeSurface(new QxGeConeImpl(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry))
{
}

QxGeCone::QxGeCone(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                   const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
                   double startAngle, double endAngle)
    : QxGeSurface(new QxGeConeImpl(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height,
                                   startAngle, endAngle))
{
}

const QxGeConeImpl& QxGeCone::coneImpl() const
{
  return static_cast<const QxGeConeImpl&>(*impl());
}

QxGeConeImpl& QxGeCone::coneImpl()
{
  return static_cast<QxGeConeImpl&>(*impl());
}

QxGeCone& QxGeCone::set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                        const QxGeVector3d& axisOfSymmetry)
{
  coneImpl().set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry);
  return *this;
}

QxGeCone& QxGeCone::set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                        const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
                        double startAngle, double endAngle)
{
  coneImpl().set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAngle,
                 endAngle);
  return *this;
}

QxGeCone& QxGeCone::setHeight(const QxGeInterval& height)
{
  coneImpl().setHeight(height);
  return *this;
}

QxGeVector3d QxGeCone::axisOfSymmetry() const { return coneImpl().frame().axis; }
QxGeVector3d QxGeCone::refAxis() const { return coneImpl().frame().refAxis; }
void QxGeCone::getHalfAngle(double& cosineAngle, double& sineAngle) const
{
  coneImpl().getHalfAngle(cosineAngle, sineAngle);
}
double QxGeCone::baseRadius() const { return coneImpl().baseRadius(); }
double QxGeCone::apexRatio() const { return coneImpl().apexRatio(); }

QxGeCone& QxGeCone::setRadiusValue(double radius)
{
  coneImpl().setRadiusValue(radius);
  return *this;
}
