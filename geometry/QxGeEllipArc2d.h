// Elliptical arcs in the plane: a centre, major and minor axes with their
// radii, and the start and end angles measured from the major axis.
#pragma once

#include "geometry/QxGeCurve2d.h"

class QxGeCircArc2d;
class QxGeEllipArc2dImpl;
class QxGeLinearEnt2d;

class QxGeEllipArc2d : public QxGeCurve2d {
public:
  // The unit circle about the origin.
  QxGeEllipArc2d();
  QxGeEllipArc2d(const QxGeEllipArc2d& source);
  // The same arc as an ellipse with equal radii.
  explicit QxGeEllipArc2d(const QxGeCircArc2d& circle);
  // The full ellipse.
  QxGeEllipArc2d(const QxGePoint2d& center, const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis,
                 double majorRadius, double minorRadius);
  QxGeEllipArc2d(const QxGePoint2d& center, const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeEllipArc2d(QxGeEllipArc2dImpl* impl);
  QxGeEllipArc2d& operator=(const QxGeEllipArc2d& source);

  QxGePoint2d center() const;
  // The major axis (angle 0).
  QxGeVector2d refVec() const;
  QxGeVector2d majorAxis() const;
  QxGeVector2d minorAxis() const;
  // The major radius.
  double radius() const;
  double majorRadius() const;
  double minorRadius() const;
  double startAng() const;
  double endAng() const;
  QxGePoint2d startPoint() const;
  QxGePoint2d endPoint() const;
  bool isClockWise() const;

  // The end is raised by whole turns when below the start.
  QxGeEllipArc2d& setAngles(double startAngle, double endAngle);
  // Both axes normalised (minimum length 1e-12).
  QxGeEllipArc2d& setAxes(const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis);
  // Negative radii turn their axes round.
  QxGeEllipArc2d& set(const QxGePoint2d& center, const QxGeVector2d& majorAxis, const QxGeVector2d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  // Crossings with the line that lie on both: false with none, else the
  // count (1 or 2) and the points.
  bool intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& point1, QxGePoint2d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;

  const QxGeEllipArc2dImpl& ellipImpl() const;
  QxGeEllipArc2dImpl& ellipImpl();
};
