// The public 3D spline curve: a handle over a QxGeSplineEnt3dImpl, the
// base of the curves defined over a knot vector. Each method forwards to
// the implementation operation of the same name.
#pragma once

#include "geometry/QxGeCurve3d.h"

class QxGeSplineEnt3dImpl;

class QxGeSplineEnt3d : public QxGeCurve3d {
public:
  bool isRational() const;
  int degree() const;
  // degree + 1.
  int order() const;
  // The length of the knot vector.
  int numKnots() const;
  int numControlPoints() const;
  // The first and the last parameter of the curve.
  double startParam() const;
  double endParam() const;
  // The curve at startParam and at endParam.
  QxGePoint3d startPoint() const;
  QxGePoint3d endPoint() const;
  // QxError_InvalidIndex (28) outside 0 .. numKnots - 1.
  double knotAt(int index) const;
  // Sets the knot as it is, with the same index check.
  QxGeSplineEnt3d& setKnotAt(int index, double value);

protected:
  QxGeSplineEnt3d() = default;
  // A handle over `impl`, which it owns from now on.
  explicit QxGeSplineEnt3d(QxGeCurve3dImpl* impl) : QxGeCurve3d(impl) {}

  // The implementation; QxError eWrongObjectType when the assignment of a
  // base handle left a curve here that is no spline.
  const QxGeSplineEnt3dImpl& splineImpl() const;
  QxGeSplineEnt3dImpl& splineImpl();
};
