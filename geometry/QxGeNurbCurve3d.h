// The public 3D NURBS curve: a handle over a QxGeNurbCurve3dImpl. The
// handle checks nothing itself; every validation belongs to the
// implementation. When that replay is on, edits of the definition are
// recorded as "curve2d3dmodification", edits of the fit data as
// "setfitinfo" and joins as "joinwith"; recording never changes a result.
#pragma once

#include "geometry/QxGeSplineEnt3d.h"

class QxGeKnotVector;
class QxGeNurbCurve3dImpl;
class QxGeEllipArc3d;

namespace QxGe {
// How fit points are turned into knots.
enum QxGeKnotParameterization {
  kChord = 0,
  kSqrtChord = 1,
  kUniform = 2,
  kCustomParameterization = 15,
  kNotDefinedKnotParam = 16,
};
} // namespace QxGe

class QxGeNurbCurve3d : public QxGeSplineEnt3d {
public:
  // Degree 0, no data.
  QxGeNurbCurve3d();
  QxGeNurbCurve3d(const QxGeNurbCurve3d& source);
  QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                  const QxGeDoubleArray& weights, bool isPeriodic = false);
  QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                  bool isPeriodic = false);
  QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3d* controlPoints, int numControlPoints,
                  const double* weights, int numWeights, bool isPeriodic = false);
  QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeTolerance& fitTolerance = qxGeDefaultTol);
  QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                  const QxGeVector3d& endTangent, bool startTangentDefined = true, bool endTangentDefined = true,
                  QxGe::QxGeKnotParameterization knotParam = QxGe::kChord,
                  const QxGeTolerance& fitTolerance = qxGeDefaultTol);
  QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& fitTangents,
                  const QxGeTolerance& fitTolerance = qxGeDefaultTol);
  // The rational quadratic form of the arc with at least `numSegments`
  // pieces, parametrised by the arc angle.
  explicit QxGeNurbCurve3d(const QxGeEllipArc3d& arc, int numSegments = 0);
  // Takes over the implementation.
  explicit QxGeNurbCurve3d(QxGeNurbCurve3dImpl* impl);
  // The NURBS form of any bounded curve over its interval, within the
  // default tolerance.
  explicit QxGeNurbCurve3d(const QxGeCurve3d& curve);
  // The same, with circular and elliptical arcs in rational form of at
  // least `numSegments` pieces.
  QxGeNurbCurve3d(const QxGeCurve3d& curve, int numSegments);

  // New NURBS curves (the caller's) approximating `curve` within the point
  // tolerance, over `interval` or the curve's own interval. With
  // `sameParametrization` the new curve keeps the curve's parameters.
  // Recorded for replay.
  static QxGeNurbCurve3d* convertFrom(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                      const QxGeTolerance& tol, bool sameParametrization);
  static QxGeNurbCurve3d* convertFrom(const QxGeCurve3d& curve, const QxGeTolerance& tol,
                                      bool sameParametrization);

  // Between two NURBS curves the implementation is copied in place.
  QxGeNurbCurve3d& operator=(const QxGeNurbCurve3d& source);

  // The implementation; QxError eWrongObjectType when the handle was
  // given another kind of curve through the assignment of its base.
  const QxGeNurbCurve3dImpl& nurbImpl() const;
  QxGeNurbCurve3dImpl& nurbImpl();

  const QxGeKnotVector& knots() const;
  QxGePoint3d controlPointAt(int index) const;
  QxGeNurbCurve3d& setControlPointAt(int index, const QxGePoint3d& point);
  int numWeights() const;
  double weightAt(int index) const;
  QxGeNurbCurve3d& setWeightAt(int index, double weight);
  bool hasFitData() const;
  bool evalMode() const;
  QxGeNurbCurve3d& setEvalMode(bool newEvalMode = false);
  bool getParamsOfC1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool getParamsOfG1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol = qxGeDefaultTol) const;

  void getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                         QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights) const;
  QxGeNurbCurve3d& set(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                       const QxGeDoubleArray& weights, bool isPeriodic = false);
  QxGeNurbCurve3d& set(int degree, const QxGePoint3dArray& controlPoints, const QxGeKnotVector& knots,
                       const QxGeDoubleArray& weights, const QxGePoint3dArray& fitPoints,
                       const QxGeVector3d& startTangent, const QxGeVector3d& endTangent, bool startTangentDefined,
                       bool endTangentDefined, bool isPeriodic, const QxGeTolerance& fitTolerance);
  bool addControlPointAt(double newKnot, const QxGePoint3d& point, double weight = 1.0);
  bool deleteControlPointAt(int index);
  QxGeNurbCurve3d& addKnot(double newKnot);
  QxGeNurbCurve3d& insertKnot(double newKnot);
  QxGeNurbCurve3d& elevateDegree(int plusDegree);
  QxGeNurbCurve3d& hardTrimByParams(double newStartParam, double newEndParam);
  QxGeNurbCurve3d& joinWith(const QxGeNurbCurve3d& other, const QxGeTolerance& tol = qxGeDefaultTol);
  QxGeNurbCurve3d& makeRational(double weight = 1.0);
  QxGeNurbCurve3d& makeClosed();
  QxGeNurbCurve3d& makePeriodic();
  QxGeNurbCurve3d& makeNonPeriodic();
  QxGeNurbCurve3d& makeOpen();
  // The control polygon over uniform knots as an open curve (the shape
  // changes to that of the uniform B-spline of the polygon).
  void reknotUniform();

  int numFitPoints() const;
  bool getFitPointAt(int index, QxGePoint3d& point) const;
  bool getFitTolerance(QxGeTolerance& fitTolerance) const;
  bool getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent) const;
  bool getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                  QxGeVector3d& startTangent, QxGeVector3d& endTangent) const;
  bool getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                  QxGeVector3d& startTangent, QxGeVector3d& endTangent,
                  QxGe::QxGeKnotParameterization& knotParam) const;
  bool purgeFitData();
  bool buildFitData(QxGe::QxGeKnotParameterization knotParam = QxGe::kChord);
  bool addFitPointAt(int index, const QxGePoint3d& point);
  bool deleteFitPointAt(int index);
  bool setFitPointAt(int index, const QxGePoint3d& point);
  bool setFitTolerance(const QxGeTolerance& fitTol = qxGeDefaultTol);
  bool setFitKnotParameterization(QxGe::QxGeKnotParameterization knotParam);
  bool setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent);
  bool setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent, bool startTangentDefined,
                      bool endTangentDefined);
  QxGeNurbCurve3d& setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                              const QxGeVector3d& endTangent, const QxGeTolerance& fitTol = qxGeDefaultTol);
  QxGeNurbCurve3d& setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                              const QxGeVector3d& endTangent, QxGe::QxGeKnotParameterization knotParam,
                              const QxGeTolerance& fitTol = qxGeDefaultTol);
  QxGeNurbCurve3d& setFitData(const QxGeKnotVector& fitKnots, const QxGePoint3dArray& fitPoints,
                              const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                              const QxGeTolerance& fitTol = qxGeDefaultTol, bool isPeriodic = false);
  QxGeNurbCurve3d& setFitData(int degree, const QxGePoint3dArray& fitPoints,
                              const QxGeTolerance& fitTol = qxGeDefaultTol);
};

// The NURBS form of a curve over an interval bounded on both sides: NURBS
// curves are copied and trimmed, straight curves give their chord, arcs
// their rational form (unless the parameters must be kept), any other curve
// a C1 cubic through its own points and derivatives, sampled until it
// lies within the point tolerance (the Hermite interpolation of
// qxGeCurveToCubic). Null, with eInvalidInput reported, for an unbounded
// or empty interval; null as well when the interpolation gives up (more
// samples than it allows).
QxGeNurbCurve3d* qxGeCurveToNurbs(const QxGeCurve3d& curve, const QxGeInterval& interval, const QxGeTolerance& tol,
                                  bool sameParametrization);
// The same over the curve's own interval.
QxGeNurbCurve3d* qxGeCurveToNurbsWhole(const QxGeCurve3d& curve, const QxGeTolerance& tol, bool sameParametrization);
// The public conversions: as above, recorded as "Converttonurbs" when that
// replay is on.
QxGeNurbCurve3d* qxGeConvertCurveToNurbs(const QxGeCurve3d& curve, const QxGeTolerance& tol,
                                         bool sameParametrization);
QxGeNurbCurve3d* qxGeCurveToNurbsOnInterval(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                            const QxGeTolerance& tol, bool sameParametrization);
