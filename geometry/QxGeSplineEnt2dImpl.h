// The implementation base of the 2D curves defined over a knot vector (the
// 2D NURBS curve and the 2D polyline): the knots, the parameter interval
// and the periodic flag, the knot queries, and the spline operations that
// need control points, which are left to the derived classes.
#pragma once

#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeKnotVector.h"

class QxGeSplineEnt2dImpl : public QxGeCurve2dImpl {
public:
  // No knots (tolerance 1e-9), an unbounded interval (tolerance 1e-12), not
  // periodic.
  QxGeSplineEnt2dImpl();
  QxGeSplineEnt2dImpl(const QxGeSplineEnt2dImpl&) = default;
  // Copies the interval and the periodic flag; the knot buffer is shared.
  QxGeSplineEnt2dImpl& operator=(const QxGeSplineEnt2dImpl&) = default;

  bool isKindOf(int kind) const override;
  int type() const override { return kSplineEnt2d; }
  QxGeEntity2dImpl* copy() const override;
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  // Whether every control point lies on the line through the first and the
  // last; never for a closed curve.
  bool isLinear(QxGeLine2dImpl& line, const QxGeTolerance& tol = qxGeDefaultTol) const override;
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
  virtual QxGePoint2d startPoint() const;
  virtual QxGePoint2d endPoint() const;
  // The first and last knot of the range in use: the end knots when
  // periodic, else the knots at order - 1 and numKnots - order.
  virtual double knotRangeStart() const;
  virtual double knotRangeEnd() const;
  virtual bool hasFitData() const;
  // The knot at `index`; QxError_InvalidIndex outside 0 .. numKnots - 1.
  virtual double knotAt(int index) const;
  // Replaces the knot at `index` as it is, without sorting or checks.
  virtual QxGeSplineEnt2dImpl& setKnotAt(int index, double value);
  virtual QxGePoint2d controlPointAt(int index) const;
  virtual QxGeSplineEnt2dImpl& setControlPointAt(int index, const QxGePoint2d& point);

protected:
  QxGeKnotVector knots_;
  QxGeInterval interval_;
  bool periodic_ = false;
};
