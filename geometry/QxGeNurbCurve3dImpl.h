// The 3D NURBS curve implementation. It keeps the definition (degree,
// knots, control points, weights, periodic flag, interval) and the fit data
// (fit points, end tangents, fit tolerance, knot parameterization) side by
// side. Setting either stores data only: the first operation that needs
// the definition interpolates the fit data, so queries may change the
// stored state.
#pragma once

#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeSplineEnt3dImpl.h"

class QxGeEllipArc3d;
class QxGeCurve2dImpl;
struct QxGeNurbsData;

class QxGeNurbCurve3dImpl : public QxGeSplineEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeNurbCurve3dImpl)

  // The fit data of one piece between two C0 joints of the cubic form.
  struct FitSegment {
    QxGePoint3dArray fitPoints;
    QxGeVector3d startTangent;
    QxGeVector3d endTangent;
    QxGeTolerance fitTolerance;
    bool tangentsDefined = false;
    QxGeKnotVector knots;
  };
  using FitSegmentArray = QxArray<FitSegment>;

  // The definition as getDefinitionData gives it.
  struct Definition {
    int degree = 0;
    bool rational = false;
    bool periodic = false;
    QxGeKnotVector knots{1e-9};
    QxGePoint3dArray points;
    QxGeDoubleArray weights;
  };

  // Bit 0 of `flags` says the curve is 3D. Empty: no knots, degree 0.
  explicit QxGeNurbCurve3dImpl(int flags);
  QxGeNurbCurve3dImpl(const QxGeNurbCurve3dImpl& source);
  // The piecewise cubic Hermite curve through the points with the given
  // derivatives, parametrised by chord length.
  QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& points, const QxGeVector3dArray& derivatives,
                      const QxGeTolerance& tol);
  // Fit points only: the definition stays pending.
  QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& fitPoints, const QxGeTolerance& fitTolerance);
  QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                      const QxGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                      QxGe::QxGeKnotParameterization knotParam, const QxGeTolerance& fitTolerance);
  // A definition, validated by `set`.
  QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                      const QxGeDoubleArray& weights, bool isPeriodic);
  QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                      bool isPeriodic);
  // The weights, when `numWeights` is not 0, must be at least as many as
  // the control points.
  QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots, const QxGePoint3d* controlPoints,
                      int numControlPoints, const double* weights, int numWeights, bool isPeriodic);
  // The rational quadratic of the arc, parametrised by the arc angle, with
  // at least `numSegments` pieces.
  QxGeNurbCurve3dImpl(int flags, const QxGeEllipArc3d& arc, int numSegments);
  // The NURBS form of any curve over its own interval within the default
  // tolerance, with circular and elliptical arcs in rational form of at
  // least `numSegments` pieces (the fewest for 0). Empty when the curve
  // has no NURBS form.
  QxGeNurbCurve3dImpl(int flags, const QxGeCurve3d& curve, int numSegments);
  QxGeNurbCurve3dImpl(int flags, const QxGeCurve3d& curve);
  ~QxGeNurbCurve3dImpl() override;

  // Same object: nothing; else copyFrom.
  QxGeNurbCurve3dImpl& operator=(const QxGeNurbCurve3dImpl& source);
  void copyFrom(const QxGeNurbCurve3dImpl& source);
  // Sets the 3D flag from bit 0 and clears every other state (arrays kept).
  void resetState(int flags);

  // Entity and curve operations.
  bool isKindOf(int kind) const override;
  int type() const override { return kNurbCurve3d; }
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // A similarity keeps the fit data (transformed); any other matrix drops
  // it, keeping it rebuildable.
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;
  using QxGeCurve3dImpl::isOn;
  using QxGeCurve3dImpl::closestPointTo;
  using QxGeCurve3dImpl::getClosestPointTo;
  using QxGeCurve3dImpl::length;
  using QxGeCurve3dImpl::isDegenerate;
  using QxGeCurve3dImpl::paramOf;
  using QxGeCurve3dImpl::setInterval;
  using QxGeCurve3dImpl::appendSamplePoints;
  using QxGeCurve3dImpl::boundBlock;
  QxGeCurve3dImpl& reverseParam() override;
  void getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const override;
  void getInterval(QxGeInterval& interval) const override;
  bool setInterval(const QxGeInterval& interval) override;
  QxGeCurve3dImpl& setInterval() override;
  QxGePoint3d closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void getClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point, QxGePointOnCurve3d& pntOnCurve,
                         const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const override;
  // The box of the points sampled within 1e-6 over the range, which must be
  // bounded (QxError eInfinite); the whole interval when null.
  void boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  // A new curve of the control points projected along `projDir`.
  QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point,
                 const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isPeriodic(double& period) const override;
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isDegenerate(QxGeEntity3d*& degenerateEntity, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;
  QxGePoint3d evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const override;
  QxGePoint3d evalPoint(double param) const override;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const override;
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override;
  // A new 2D NURBS curve of the control points' x and y with the same
  // knots, weights, degree, periodic flag and interval; the arguments are
  // not used.
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // Spline operations.
  bool isRational() const override;
  int degree() const override;
  int numKnots() const override;
  const QxGeKnotVector& knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  QxGePoint3d startPoint() const override;
  QxGePoint3d endPoint() const override;
  bool hasFitData() const override;
  double knotAt(int index) const override;
  QxGeSplineEnt3dImpl& setKnotAt(int index, double value) override;
  QxGePoint3d controlPointAt(int index) const override;
  QxGeSplineEnt3dImpl& setControlPointAt(int index, const QxGePoint3d& point) override;

  // The NURBS curve's own operations.
  virtual int numFitPoints() const;
  virtual bool getFitKnotParameterization(QxGe::QxGeKnotParameterization& knotParam) const;
  virtual bool getFitPointAt(int index, QxGePoint3d& point) const;
  virtual bool getFitTolerance(QxGeTolerance& fitTolerance) const;
  virtual bool getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent) const;
  virtual bool getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent, bool& startTangentDefined,
                              bool& endTangentDefined) const;
  virtual bool getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                          QxGeVector3d& startTangent, QxGeVector3d& endTangent) const;
  virtual bool getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                          QxGeVector3d& startTangent, QxGeVector3d& endTangent,
                          QxGe::QxGeKnotParameterization& knotParam) const;
  virtual void getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                                 QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights) const;
  Definition definitionData() const;
  virtual int numWeights() const;
  virtual double weightAt(int index) const;
  virtual bool evalMode() const;
  virtual bool getParamsOfC1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool getParamsOfG1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool setFitPointAt(int index, const QxGePoint3d& point);
  virtual bool addFitPointAt(int index, const QxGePoint3d& point);
  virtual bool deleteFitPointAt(int index);
  virtual bool setFitTolerance(const QxGeTolerance& fitTol = qxGeDefaultTol);
  virtual bool setFitKnotParameterization(QxGe::QxGeKnotParameterization knotParam);
  virtual bool setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent);
  virtual bool setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                              bool startTangentDefined, bool endTangentDefined);
  virtual QxGeNurbCurve3dImpl& setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                                          const QxGeVector3d& endTangent, QxGe::QxGeKnotParameterization knotParam,
                                          const QxGeTolerance& fitTol = qxGeDefaultTol);
  virtual QxGeNurbCurve3dImpl& setFitData(const QxGeKnotVector& fitKnots, const QxGePoint3dArray& fitPoints,
                                          const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                          const QxGeTolerance& fitTol, bool isPeriodic);
  virtual QxGeNurbCurve3dImpl& setFitData(int degree, const QxGePoint3dArray& fitPoints,
                                          const QxGeTolerance& fitTol = qxGeDefaultTol);
  virtual bool purgeFitData();
  // Adds a knot (shape-preserving) unless one lies within the knot
  // tolerance.
  virtual QxGeNurbCurve3dImpl& addKnot(double newKnot);
  // Inserts a strictly interior knot once without changing the shape.
  virtual QxGeNurbCurve3dImpl& insertKnot(double newKnot);
  // Adds `point` (with `weight` on a rational curve) and the knot: the
  // shape changes.
  virtual bool addControlPointAt(double newKnot, const QxGePoint3d& point, double weight = 1.0);
  virtual bool deleteControlPointAt(int index);
  virtual QxGeNurbCurve3dImpl& hardTrimByParams(double newStart, double newEnd);
  virtual QxGeNurbCurve3dImpl& elevateDegree(int plusDegree);
  virtual QxGeNurbCurve3dImpl& setWeightAt(int index, double weight);
  // Appends `other`, whose start must meet this curve's end within `tol`;
  // neither may be closed (eInvalidInput).
  virtual QxGeNurbCurve3dImpl& joinWith(const QxGeNurbCurve3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol);
  virtual QxGeNurbCurve3dImpl& setEvalMode(bool newEvalMode);
  virtual QxGeNurbCurve3dImpl& makeRational(double weight = 1.0);
  virtual QxGeNurbCurve3dImpl& makeClosed();
  virtual QxGeNurbCurve3dImpl& makePeriodic();
  virtual QxGeNurbCurve3dImpl& makeNonPeriodic();
  virtual QxGeNurbCurve3dImpl& makeOpen();
  // Re-reads the curve as one period with uniform knots: fit data through
  // a periodic interpolation, a definition through knots 0, 1, .., n.
  void makeUniformPeriodic();
  // Re-reads the control points and weights of the definition over the
  // uniform knots 0, 1, .., n + degree as an open curve, which the
  // clamping cuts to [degree, n]: the shape becomes that of the uniform
  // B-spline of the control polygon. Nothing without a definition;
  // eInvalidInput when the weights are not one per control point.
  void reknotUniform();
  virtual bool isOnInInterval(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                              const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Definition setting. `set` checks the counts (eInvalidInput) and hands
  // the data to `setNurbsData`, which brings it into standard clamped form.
  QxGeNurbCurve3dImpl& set(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                           const QxGeDoubleArray& weights, bool isPeriodic, bool reportDiscontinuity = true);
  QxGeNurbCurve3dImpl& setNurbsData(int degree, const double* knots, int numKnots, double knotTolerance,
                                    const QxGePoint3d* controlPoints, int numControlPoints, const double* weights,
                                    bool isPeriodic, bool purge, bool reportDiscontinuity);
  QxGeNurbCurve3dImpl& setDefinitionWithFitData(int degree, const QxGeKnotVector& knots,
                                                const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                                                bool isPeriodic, const QxGePoint3dArray& fitPoints,
                                                const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                                bool startTangentDefined, bool endTangentDefined,
                                                const QxGeTolerance& fitTolerance);
  void clearDefinition();
  // Replace the definition by that of an elliptical arc, or by the C1 cubic
  // of Hermite data (false when the arrays differ in length or hold fewer
  // than two entries).
  QxGeNurbCurve3dImpl& setFromEllipArc(const QxGeEllipArc3d& arc, int numSegments);
  bool setFromHermite(const QxGePoint3dArray& points, const QxGeVector3dArray& derivatives,
                      const QxGeDoubleArray& params, double knotTolerance);
  // Fit data with each tangent defined when it is not of zero length.
  QxGeNurbCurve3dImpl& setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                                  const QxGeVector3d& endTangent, const QxGeTolerance& fitTol = qxGeDefaultTol);
  // Stores the points, dropping each that equals the one before it.
  void setFitPoints(const QxGePoint3dArray& fitPoints);
  // Drops the fit data; `keepRebuild` lets a later fit query rebuild it
  // from the definition.
  bool purgeFitData(bool keepRebuild);
  // The cubic interpolation of the fit data into the definition.
  void updateNurbsData();
  // Fit data from the definition (fit points at the distinct knots of its
  // cubic form, end tangents); false without knots.
  bool buildFitData(QxGe::QxGeKnotParameterization knotParam);
  // The control point transform of a non-rational curve: x and y only when
  // the curve is not 3D.
  void transformControlPoints(const QxGeMatrix3d& matrix);

  // Plain access without any lazy step.
  bool hasControlPoints() const { return !controlPoints_.isEmpty(); }
  bool hasKnots() const { return !knots_.isEmpty(); }
  const QxGePoint3dArray& controlPoints() const;
  const QxGeDoubleArray& weights() const;
  bool is3d() const { return is3d_; }
  int pendingChecks() const { return pendingChecks_; }
  bool isFitDataRebuildable() const { return fitDataRebuildable_; }

  // Queries of the definition.
  bool isControlPolygonClosed(const QxGeTolerance& tol) const;
  double clampParam(double param) const;
  // First derivative of the curve taken as non-rational.
  QxGeVector3d derivativeAt(double param) const;
  // The longest side of the box of the control points.
  double controlBoxSize() const;
  // Runs the owed validations (QxError eInvalidInput on a violation).
  void runPendingChecks() const;

private:
  // Interpolates a pending definition; false when none can be made.
  void settle() const;
  bool definitionPending() const;
  QxGeNurbCurve3dImpl& self() const { return const_cast<QxGeNurbCurve3dImpl&>(*this); }
  void initFields(int flags);
  // Rebuilds dropped fit data when it may be rebuilt.
  void rebuildFitData() const;
  void storeArc(const QxGeEllipArc3d& arc, int numSegments);
  // Replaces the definition by a non-rational cubic within `tol` of it on
  // every span between distinct knots, joined with position continuity;
  // false (nothing changed) when a span cannot be approximated.
  bool approximateByCubics(double tol);
  // The fit data of one piece of the cubic form.
  FitSegment segmentOf(const QxGeNurbsData& piece) const;
  // Replaces degree, knots, control points and weights.
  void storeData(const QxGeNurbsData& data);
  // One pass of the cubic interpolation (no fit tolerance); false when the
  // system could not be solved.
  bool interpolate();
  // The knots of the cubic interpolation of the current fit points.
  QxGeKnotVector fitKnots() const;
  void interpolatePeriodic();
  // Stores the definition's control points and weights over the knots 0,
  // 1, .. (one period of them when periodic).
  void setUniformKnots(bool isPeriodic);

  bool is3d_ = true;
  bool startTangentDefined_ = false;
  bool endTangentDefined_ = false;
  bool evalMode_ = false;
  int degree_ = 0;
  QxGePoint3dArray controlPoints_;
  QxGeDoubleArray weights_;
  QxGePoint3dArray fitPoints_;
  QxGeVector3d startTangent_;
  QxGeVector3d endTangent_;
  QxGeTolerance fitTolerance_;
  QxGe::QxGeKnotParameterization knotParameterization_ = QxGe::kChord;
  bool fitDataRebuildable_ = false;
  // The interpolation of the current fit data failed: it is not tried
  // again until the fit data changes.
  bool fitSolveFailed_ = false;
  int pendingChecks_ = 0;
  FitSegmentArray fitSegments_;
};
