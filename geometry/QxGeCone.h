// The public circular cone: a handle over a QxGeConeImpl. The half angle
// is given by its cosine and sine; the base circle lies at u = 0.
#pragma once

#include "geometry/QxGeSurface.h"

class QxGeConeImpl;
class QxGeInterval;

class QxGeCone : public QxGeSurface {
public:
  // Cosine cos 45 degrees, sine -sin 45 degrees, base radius 2 at the
  // origin, the Y axis as axis of symmetry, angles -pi to pi, unbounded
  // height.
  QxGeCone();
  // A reference axis perpendicular to the axis, angles -pi to pi,
  // unbounded height.
  QxGeCone(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
           const QxGeVector3d& axisOfSymmetry);
  QxGeCone(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
           const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
           double startAngle, double endAngle);
  QxGeCone(const QxGeCone& source) = default;
  QxGeCone& operator=(const QxGeCone& source) = default;

  QxGeCone& set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                const QxGeVector3d& axisOfSymmetry);
  QxGeCone& set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
                double startAngle, double endAngle);
  QxGeCone& setHeight(const QxGeInterval& height);
  QxGeVector3d axisOfSymmetry() const;
  QxGeVector3d refAxis() const;
  void getHalfAngle(double& cosineAngle, double& sineAngle) const;
  double baseRadius() const;
  // -s b / (r sin), s the sign of the cosine (1 when positive, else -1),
  // b the base radius, r the radius value: the u parameter of the apex.
  double apexRatio() const;
  // A value within 1e-10 of 0 stands for the base radius; every change of
  // sign exchanges the ends of the height interval.
  QxGeCone& setRadiusValue(double radius);

  const QxGeConeImpl& coneImpl() const;
  QxGeConeImpl& coneImpl();
};
