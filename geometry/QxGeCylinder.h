// The public circular cylinder: a handle over a QxGeCylinderImpl. The
// radius carries a sign: positive when the normal points away from the
// axis.
#pragma once

#include "geometry/QxGeSurface.h"

class QxGeCylinderImpl;
class QxGeInterval;

class QxGeCylinder : public QxGeSurface {
public:
  // Radius 2 through the origin about the Y axis, reference axis X, angles
  // -pi to pi, unbounded height.
  QxGeCylinder();
  // A reference axis perpendicular to the axis, angles -pi to pi,
  // unbounded height.
  QxGeCylinder(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry);
  QxGeCylinder(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
               const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle, double endAngle);
  QxGeCylinder(const QxGeCylinder& source) = default;
  QxGeCylinder& operator=(const QxGeCylinder& source) = default;

  QxGeCylinder& set(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                    const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle, double endAngle);
  QxGeCylinder& setHeight(const QxGeInterval& height);
  QxGePoint3d origin() const;
  QxGeVector3d axisOfSymmetry() const;
  QxGeVector3d refAxis() const;
  double radius() const;
  // The stored radius becomes positive (outwards) or negative.
  QxGeCylinder& setOuterNormal(bool isOuterNormal);
  // A value within 1e-10 of 0 stands for the magnitude of the radius; a
  // change of sign exchanges the ends of a height interval bounded on both
  // sides.
  QxGeCylinder& setRadiusValue(double radius);

  const QxGeCylinderImpl& cylinderImpl() const;
  QxGeCylinderImpl& cylinderImpl();
};
