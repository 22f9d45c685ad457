// The 2D NURBS curve implementation. Its definition (degree, knots,
// control points, weights, periodic flag, interval) and its fit data live
// in an embedded 3D NURBS curve whose 3D flag is clear: the control points
// keep z = 0, transforms touch x and y only, and every B-spline operation
// is that of the 3D curve. The knot vector, interval and periodic flag of
// the spline base are not used: the spline queries answer from the
// embedded curve.
#pragma once

#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeSplineEnt2dImpl.h"

class QxGeEllipArc2d;
class QxGeLineSeg2d;

class QxGeNurbCurve2dImpl : public QxGeSplineEnt2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeNurbCurve2dImpl)

  // Degree 0, no knots, no control points.
  QxGeNurbCurve2dImpl();
  QxGeNurbCurve2dImpl(const QxGeNurbCurve2dImpl& source);
  // A definition, validated as the 3D curve validates it (eInvalidInput).
  QxGeNurbCurve2dImpl(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                      const QxGeDoubleArray& weights, bool isPeriodic);
  QxGeNurbCurve2dImpl(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                      bool isPeriodic);
  // The rational quadratic of the arc, parametrised by the arc angle.
  explicit QxGeNurbCurve2dImpl(const QxGeEllipArc2d& arc);
  // The degree-1 curve from the segment's start to its end over the
  // segment's own parameters.
  explicit QxGeNurbCurve2dImpl(const QxGeLineSeg2d& segment);
  ~QxGeNurbCurve2dImpl() override;

  // The NURBS data copied in place; nothing for the same object.
  QxGeNurbCurve2dImpl& operator=(const QxGeNurbCurve2dImpl& source);

  // Entity operations.
  bool isKindOf(int kind) const override;
  int type() const override { return kNurbCurve2d; }
  QxGeEntity2dImpl* copy() const override;
  // Only another 2D NURBS curve can be equal, by the 3D curve's test.
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& matrix) override;

  // Curve operations.
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  QxGeCurve2dImpl& reverseParam() override;
  // A bounded interval inside the knot range (anywhere when the control
  // polygon is closed); false otherwise, the interval then unchanged.
  bool setInterval(const QxGeInterval& interval) override;
  QxGeCurve2dImpl& setInterval() override;
  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // The period only when the curve is periodic and closed; 0 otherwise.
  bool isPeriodic(double& period) const override;
  using QxGeSplineEnt2dImpl::length;
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;
  // Parameters outside the knot range are clamped to it (wrapped when the
  // control polygon is closed), as the 3D curve does.
  QxGePoint2d evalPointDerivs(double param, int numDeriv, QxGeVector2dArray& derivs) const override;
  QxGePoint2d evalPoint(double param) const override;
  void evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const override;
  using QxGeSplineEnt2dImpl::appendSamplePoints;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                          QxGeDoubleArray* params) const override;
  // The same curve as a 3D NURBS curve in the XY plane: `curve` must be a
  // 3D NURBS curve (eNotThatKindOfClass otherwise).
  void convertTo3d(QxGeCurve3dImpl& curve) const override;
  // A new 3D NURBS curve in the XY plane: the closest-point, parameter and
  // split questions of the curve base are answered on it exactly.
  QxGeCurve3dImpl* asCurve3d() const override;

  // Spline operations.
  bool isRational() const override;
  int degree() const override;
  int numKnots() const override;
  const QxGeKnotVector& knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  QxGePoint2d startPoint() const override;
  QxGePoint2d endPoint() const override;
  bool hasFitData() const override;
  // QxError_InvalidIndex outside 0 .. numKnots - 1.
  double knotAt(int index) const override;
  QxGeSplineEnt2dImpl& setKnotAt(int index, double value) override;
  // QxError_InvalidIndex outside 0 .. numControlPoints - 1.
  QxGePoint2d controlPointAt(int index) const override;
  QxGeSplineEnt2dImpl& setControlPointAt(int index, const QxGePoint2d& point) override;

  // The NURBS curve's own operations.
  int numWeights() const;
  // QxError_InvalidIndex outside the weights.
  double weightAt(int index) const;
  void getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                         QxGePoint2dArray& controlPoints, QxGeDoubleArray& weights) const;
  // Adds `point` (with `weight` on a rational curve) and the knot: the
  // shape changes. False when the knot lies outside the curve.
  bool addControlPointAt(double newKnot, const QxGePoint2d& point, double weight = 1.0);
  // Inserts a fit point before `index` (at the end for numFitPoints);
  // false for an index outside 0 .. numFitPoints.
  bool addFitPointAt(int index, const QxGePoint2d& point);
  // Adds a knot without changing the shape, unless one lies within the
  // knot tolerance.
  QxGeNurbCurve2dImpl& addKnot(double newKnot);

  // The embedded curve (3D flag clear, z = 0) that holds the definition.
  const QxGeNurbCurve3dImpl& nurbs3d() const { return curve_; }

private:
  // The embedded curve made 3D: a new curve with the same definition and
  // interval.
  QxGeNurbCurve3dImpl* lifted() const;

  QxGeNurbCurve3dImpl curve_;
};
