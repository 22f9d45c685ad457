// The public 2D NURBS curve: a handle over a QxGeNurbCurve2dImpl. The
// handle checks nothing itself; every validation belongs to the
// implementation.
#pragma once

#include "geometry/QxGeSplineEnt2d.h"

class QxGeKnotVector;
class QxGeNurbCurve2dImpl;
class QxGeEllipArc2d;
class QxGeLineSeg2d;

class QxGeNurbCurve2d : public QxGeSplineEnt2d {
public:
  // Degree 0, no data.
  QxGeNurbCurve2d();
  // A copy of the source's curve; an empty curve when it holds none.
  QxGeNurbCurve2d(const QxGeNurbCurve2d& source);
  QxGeNurbCurve2d(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                  bool isPeriodic = false);
  QxGeNurbCurve2d(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                  const QxGeDoubleArray& weights, bool isPeriodic = false);
  // The rational quadratic form of the arc, parametrised by the arc angle.
  explicit QxGeNurbCurve2d(const QxGeEllipArc2d& arc);
  // The degree-1 form of the segment over its own parameters.
  explicit QxGeNurbCurve2d(const QxGeLineSeg2d& segment);
  // Takes over the implementation.
  explicit QxGeNurbCurve2d(QxGeNurbCurve2dImpl* impl);

  // New NURBS curves (the caller's) of `curve` within the point tolerance,
  // over `interval` or the curve's own interval; recorded for replay as a
  // conversion to NURBS form.
  static QxGeNurbCurve2d* convertFrom(const QxGeCurve2d& curve, const QxGeInterval& interval,
                                      const QxGeTolerance& tol, bool sameParametrization);
  static QxGeNurbCurve2d* convertFrom(const QxGeCurve2d& curve, const QxGeTolerance& tol,
                                      bool sameParametrization);

  // Between two NURBS curves the curve data is copied in place (nothing
  // on itself); otherwise the handle takes a copy of the source's curve.
  QxGeNurbCurve2d& operator=(const QxGeNurbCurve2d& source);

  const QxGeNurbCurve2dImpl& nurbImpl() const;
  QxGeNurbCurve2dImpl& nurbImpl();

  // Definition; the degree, the control points and the ends come from the
  // spline base.
  int order() const;
  bool isRational() const;
  int numKnots() const;
  const QxGeKnotVector& knots() const;
  // QxError_InvalidIndex outside 0 .. numKnots - 1.
  double knotAt(int index) const;
  QxGeNurbCurve2d& setKnotAt(int index, double value);
  int numWeights() const;
  double weightAt(int index) const;
  bool hasFitData() const;
  void getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                         QxGePoint2dArray& controlPoints, QxGeDoubleArray& weights) const;

  // Edits.
  bool addControlPointAt(double newKnot, const QxGePoint2d& point, double weight = 1.0);
  bool addFitPointAt(int index, const QxGePoint2d& point);
  QxGeNurbCurve2d& addKnot(double newKnot);
};

// The NURBS form of a 2D curve over an interval bounded on both sides: the
// 3D NURBS form of the curve's 3D view (exact for NURBS curves, segments
// and, unless the parameters must be kept, arcs; within the point
// tolerance otherwise) brought back into the plane. Null, with
// eInvalidInput reported, for an unbounded or empty interval.
QxGeNurbCurve2d* qxGeCurve2dToNurbs(const QxGeCurve2d& curve, const QxGeInterval& interval, const QxGeTolerance& tol,
                                    bool sameParametrization);
// The same over the curve's own interval.
QxGeNurbCurve2d* qxGeCurve2dToNurbsWhole(const QxGeCurve2d& curve, const QxGeTolerance& tol,
                                         bool sameParametrization);
