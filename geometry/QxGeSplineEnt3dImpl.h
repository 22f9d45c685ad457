// The implementation base of the 3D curves defined over a knot vector (the
// NURBS curve and the polyline): the knots, the parameter interval and the
// periodic flag, the knot queries, and the spline operations that need
// control points, which are left to the derived classes.
#pragma once

#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeKnotVector.h"

class QxGeSplineEnt3dImpl : public QxGeCurve3dImpl {
public:
  // No knots (tolerance 1e-9), an unbounded interval (tolerance 1e-12), not
  // periodic.
  QxGeSplineEnt3dImpl();
  QxGeSplineEnt3dImpl(const QxGeSplineEnt3dImpl&) = default;
  // Copies the interval and the periodic flag; the knot buffer is shared.
  QxGeSplineEnt3dImpl& operator=(const QxGeSplineEnt3dImpl&) = default;

  bool isKindOf(int kind) const override;
  int type() const override { return kSplineEnt3d; }
  QxGeEntity3dImpl* copy() const override;
  // The stored interval with `startPoint` and `endPoint`.
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  // Whether the control polygon is straight: every inner control point on
  // the line through the first and the last, which must differ.
  bool isLinear(QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // The period is endParam - startParam; untouched when not periodic.
  bool isPeriodic(double& period) const override;

  // The spline operations.
  virtual bool isRational() const;
  virtual int degree() const;
  virtual int order() const;
  virtual int numKnots() const;
  virtual const QxGeKnotVector& knots() const;
  virtual int numControlPoints() const;
  virtual int continuityAtKnot(int index, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double startParam() const;
  virtual double endParam() const;
  virtual QxGePoint3d startPoint() const;
  virtual QxGePoint3d endPoint() const;
  // The first and last knot of the range in use: the end knots when
  // periodic, else the knots at order - 1 and numKnots - order.
  virtual double knotRangeStart() const;
  virtual double knotRangeEnd() const;
  virtual bool hasFitData() const;
  // The knot at `index`; QxError_InvalidIndex outside 0 .. numKnots - 1.
  virtual double knotAt(int index) const;
  // Replaces the knot at `index` as it is, without sorting or checks.
  virtual QxGeSplineEnt3dImpl& setKnotAt(int index, double value);
  virtual QxGePoint3d controlPointAt(int index) const;
  virtual QxGeSplineEnt3dImpl& setControlPointAt(int index, const QxGePoint3d& point);

protected:
  QxGeKnotVector knots_;
  QxGeInterval interval_;
  bool periodic_ = false;
};
