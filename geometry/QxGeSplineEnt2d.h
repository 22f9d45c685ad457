// The public 2D spline curve: a handle over a QxGeSplineEnt2dImpl, the
// base of the 2D curves defined over a knot vector. Each method forwards
// to the implementation operation of the same name.
#pragma once

#include "geometry/QxGeCurve2d.h"

class QxGeSplineEnt2dImpl;

class QxGeSplineEnt2d : public QxGeCurve2d {
public:
  int degree() const;
  int numControlPoints() const;
  // QxError_InvalidIndex (28) outside 0 .. numControlPoints - 1, for the
  // setter as well.
  QxGePoint2d controlPointAt(int index) const;
  QxGeSplineEnt2d& setControlPointAt(int index, const QxGePoint2d& point);
  // The first and the last parameter of the curve.
  double startParam() const;
  double endParam() const;
  // The curve at its first and at its last parameter.
  QxGePoint2d startPoint() const;
  QxGePoint2d endPoint() const;

protected:
  constexpr QxGeSplineEnt2d() = default;
  // A handle over `impl`, which it owns from now on.
  explicit QxGeSplineEnt2d(QxGeCurve2dImpl* impl) : QxGeCurve2d(impl) {}

  // The implementation; QxError eWrongObjectType when the assignment of a
  // base handle left a curve here that is no spline.
  const QxGeSplineEnt2dImpl& splineImpl() const;
  QxGeSplineEnt2dImpl& splineImpl();
};
