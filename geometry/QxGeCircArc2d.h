// Circular arcs in the plane: a centre, a radius, a reference vector at
// angle 0 and the start and end angles, counter-clockwise or clockwise.
#pragma once

#include "geometry/QxGeCurve2d.h"

class QxGeCircArc2dImpl;
class QxGeLine2d;
class QxGeLinearEnt2d;

class QxGeCircArc2d : public QxGeCurve2d {
public:
  // The unit circle about the origin, counter-clockwise.
  QxGeCircArc2d();
  QxGeCircArc2d(const QxGeCircArc2d& source);
  // From the first point through the second to the third.
  QxGeCircArc2d(const QxGePoint2d& point1, const QxGePoint2d& point2, const QxGePoint2d& point3);
  // From a chord and a bulge; see `set`.
  QxGeCircArc2d(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge, bool bulgeFlag = false);
  QxGeCircArc2d(const QxGePoint2d& center, double radius, double startAngle, double endAngle,
                const QxGeVector2d& refVec = {1.0, 0.0}, bool isClockWise = false);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeCircArc2d(QxGeCircArc2dImpl* impl);
  QxGeCircArc2d& operator=(const QxGeCircArc2d& source);

  QxGePoint2d center() const;
  double radius() const;
  QxGeVector2d refVec() const;
  double startAng() const;
  double endAng() const;
  QxGePoint2d startPoint() const;
  QxGePoint2d endPoint() const;
  bool isClockWise() const;
  // The angles of the ends from the X axis, in the arc's sense: the start
  // in [0, 2 pi), the end the start plus the sweep.
  double startAngFromX() const;
  double endAngFromX() const;

  QxGeCircArc2d& setCenter(const QxGePoint2d& center);
  // A negative radius turns both axes round.
  QxGeCircArc2d& setRadius(double radius);
  // The end is raised by whole turns when below the start.
  QxGeCircArc2d& setAngles(double startAngle, double endAngle);
  // Through three points; points on one line give the half circle from the
  // first to the third (or second) point.
  QxGeCircArc2d& set(const QxGePoint2d& point1, const QxGePoint2d& point2, const QxGePoint2d& point3);
  // From `startPoint` to `endPoint` with the bulge (tangent of a quarter of
  // the sweep, counter-clockwise when positive; a height over the half
  // chord when `bulgeFlag` is set). Equal end points or a bulge within the
  // vector tolerance are reported as eInvalidInput.
  QxGeCircArc2d& set(const QxGePoint2d& startPoint, const QxGePoint2d& endPoint, double bulge, bool bulgeFlag);
  QxGeCircArc2d& set(const QxGePoint2d& center, double radius, double startAngle, double endAngle,
                     const QxGeVector2d& refVec = {1.0, 0.0}, bool isClockWise = false);
  // The full circle; a negative radius turns both axes round.
  QxGeCircArc2d& set(const QxGePoint2d& center, double radius);

  bool intersectWith(const QxGeLinearEnt2d& line, int& count, QxGePoint2d& point1, QxGePoint2d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool intersectWith(const QxGeCircArc2d& other, int& count, QxGePoint2d& point1, QxGePoint2d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The line touching the full circle at a point of it; false for a point
  // off the circle.
  bool tangent(const QxGePoint2d& point, QxGeLine2d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;

  const QxGeCircArc2dImpl& circImpl() const;
  QxGeCircArc2dImpl& circImpl();
};
