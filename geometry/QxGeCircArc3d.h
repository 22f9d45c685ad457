// Circular arcs in space: a centre, a normal, a reference vector at angle
// 0, a radius and the start and end angles measured counter-clockwise
// about the normal from the reference vector.
#pragma once

#include "geometry/QxGeCurve3d.h"

class QxGeCircArc3dImpl;
class QxGeExtents3d;
class QxGeLine3d;
class QxGeLinearEnt3d;

class QxGeCircArc3d : public QxGeCurve3d {
public:
  // The unit circle about the origin in the XY plane.
  QxGeCircArc3d();
  QxGeCircArc3d(const QxGeCircArc3d& source);
  // Through three points, from the first to the third; points on one line
  // give the half circle on the first and third (or second) point.
  QxGeCircArc3d(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3);
  QxGeCircArc3d(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGeVector3d& refVec, double radius,
                double startAngle, double endAngle);
  // The full circle; the reference vector is chosen perpendicular to the
  // normal.
  QxGeCircArc3d(const QxGePoint3d& center, const QxGeVector3d& normal, double radius);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeCircArc3d(QxGeCircArc3dImpl* impl);
  QxGeCircArc3d& operator=(const QxGeCircArc3d& source);

  QxGePoint3d center() const;
  QxGeVector3d refVec() const;
  QxGeVector3d normal() const;
  double radius() const;
  double startAng() const;
  double endAng() const;
  QxGePoint3d startPoint() const;
  QxGePoint3d endPoint() const;

  QxGeCircArc3d& setCenter(const QxGePoint3d& center);
  // The end is raised by whole turns when below the start.
  QxGeCircArc3d& setAngles(double startAngle, double endAngle);
  // A negative radius turns the arc half a revolution about its normal.
  QxGeCircArc3d& setRadius(double radius);
  // Three points on one line are reported as eInvalidInput.
  QxGeCircArc3d& set(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3);
  // Status 8 for three points on one line, and no report.
  QxGeCircArc3d& set(const QxGePoint3d& point1, const QxGePoint3d& point2, const QxGePoint3d& point3, int& status);
  QxGeCircArc3d& set(const QxGePoint3d& center, const QxGeVector3d& normal, const QxGeVector3d& refVec,
                     double radius, double startAngle, double endAngle);
  QxGeCircArc3d& set(const QxGePoint3d& center, const QxGeVector3d& normal, double radius);

  bool intersectWith(const QxGeCircArc3d& other, int& count, QxGePoint3d& point1, QxGePoint3d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool intersectWith(const QxGeLinearEnt3d& line, int& count, QxGePoint3d& point1, QxGePoint3d& point2,
                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The line touching the full circle at a point of it.
  bool tangent(const QxGePoint3d& point, QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeCircArc3d& joinWith(const QxGeCircArc3d& other, const QxGeTolerance& tol = qxGeDefaultTol);
  void getExtents(QxGeExtents3d& extents) const;

  const QxGeCircArc3dImpl& circImpl() const;
  QxGeCircArc3dImpl& circImpl();
};
