// Elliptical arcs in space: a centre, major and minor axes with their
// radii, and the start and end angles measured from the major axis.
#pragma once

#include "geometry/QxGeCurve3d.h"

class QxGeCircArc3d;
class QxGeEllipArc3dImpl;
class QxGeExtents3d;
class QxGeLinearEnt3d;
class QxGePlane;

class QxGeEllipArc3d : public QxGeCurve3d {
public:
  // The unit circle about the origin in the XY plane.
  QxGeEllipArc3d();
  QxGeEllipArc3d(const QxGeEllipArc3d& source);
  explicit QxGeEllipArc3d(const QxGeCircArc3d& circle);
  // The full ellipse.
  QxGeEllipArc3d(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                 double majorRadius, double minorRadius);
  QxGeEllipArc3d(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeEllipArc3d(QxGeEllipArc3dImpl* impl);
  QxGeEllipArc3d& operator=(const QxGeEllipArc3d& source);

  QxGePoint3d center() const;
  QxGeVector3d majorAxis() const;
  QxGeVector3d minorAxis() const;
  double majorRadius() const;
  double minorRadius() const;
  QxGeVector3d normal() const;
  double startAng() const;
  double endAng() const;
  QxGePoint3d startPoint() const;
  QxGePoint3d endPoint() const;
  // Perpendicular axes and equal radii.
  bool isCircular(const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The plane of the arc, its axes the major and minor axis.
  void getPlane(QxGePlane& plane) const;
  // The unit tangent direction at a parameter.
  QxGeVector3d tangentAt(double param) const;
  // Whether the point lies inside the full ellipse.
  bool isInside(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;

  QxGeEllipArc3d& setCenter(const QxGePoint3d& center);
  // The end is raised by whole turns when below the start.
  QxGeEllipArc3d& setAngles(double startAngle, double endAngle);
  // A negative radius turns its axis round.
  QxGeEllipArc3d& setMajorRadius(double radius);
  QxGeEllipArc3d& setMinorRadius(double radius);
  QxGeEllipArc3d& setAxes(const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis);
  // Turns conjugate diameters into perpendicular principal axes, keeping
  // the arc's points and start point; degenerate axes are reported as
  // eDegenerateGeometry (status 13 in the second form, else 0).
  void orthogonalizeAxes(const QxGeTolerance& tol = qxGeDefaultTol);
  void orthogonalizeAxes(const QxGeTolerance& tol, int& status);
  QxGeEllipArc3d& set(const QxGeCircArc3d& circle);
  QxGeEllipArc3d& set(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                      double majorRadius, double minorRadius);
  QxGeEllipArc3d& set(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);

  bool intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& point1, QxGePoint3d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeEllipArc3d& joinWith(const QxGeEllipArc3d& other, const QxGeTolerance& tol = qxGeDefaultTol);
  void getExtents(QxGeExtents3d& extents) const;

  const QxGeEllipArc3dImpl& ellipImpl() const;
  QxGeEllipArc3dImpl& ellipImpl();
};
