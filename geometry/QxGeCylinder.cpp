#include "geometry/QxGeCylinder.h"

#include "geometry/QxGeCylinderImpl.h"

QxGeCylinder::QxGeCylinder() : QxGeSurface(new QxGeCylinderImpl()) {}

QxGeCylinder::QxGeCylinder(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry)
    : QxGeSurface(new QxGeCylinderImpl(radius, origin, axisOfSymmetry))
{
}

QxGeCylinder::QxGeCylinder(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                           const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle,
                           double endAngle)
    : QxGeSurface(new QxGeCylinderImpl(radius, origin, axisOfSymmetry, refAxis, height, startAngle, endAngle))
{
}

const QxGeCylinderImpl& QxGeCylinder::cylinderImpl() const
{
  return static_cast<const QxGeCylinderImpl&>(*impl());
}

QxGeCylinderImpl& QxGeCylinder::cylinderImpl()
{
  return static_cast<QxGeCylinderImpl&>(*impl());
}

QxGeCylinder& QxGeCylinder::set(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                                const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle,
                                double endAngle)
{
  cylinderImpl().set(radius, origin, axisOfSymmetry, refAxis, height, startAngle, endAngle);
  return *this;
}

QxGeCylinder& QxGeCylinder::setHeight(const QxGeInterval& height)
{
  cylinderImpl().setHeight(height);
  return *this;
}

QxGePoint3d QxGeCylinder::origin() const { return cylinderImpl().frame().origin; }
QxGeVector3d QxGeCylinder::axisOfSymmetry() const { return cylinderImpl().frame().axis; }
QxGeVector3d QxGeCylinder::refAxis() const { return cylinderImpl().frame().refAxis; }
double QxGeCylinder::radius() const { return cylinderImpl().radius(); }

QxGeCylinder& QxGeCylinder::setOuterNormal(bool isOuterNormal)
{
  cylinderImpl().setOuterNormal(isOuterNormal);
  return *this;
}

QxGeCylinder& QxGeCylinder::setRadiusValue(double radius)
{
  cylinderImpl().setRadiusValue(radius);
  return *this;
}
