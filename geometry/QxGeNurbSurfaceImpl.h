// The NURBS surface implementation: degrees, property words, control net,
// weights and the two knot vectors. The net is stored row by row with v
// varying fastest: the point of row i (u) and column j (v) is at
// i * numControlPointsInV + j. Weights are empty for a non-rational
// surface.
#pragma once

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeSurfaceImpl.h"

class QxGeNurbCurve3dImpl;

class QxGeNurbSurfaceImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(QxGeNurbSurfaceImpl)

  // Property-word bits of each direction.
  enum Props { kOpen = 1, kClosed = 2, kPeriodic = 4, kRational = 8 };

  // No data: degrees 0, no control points.
  QxGeNurbSurfaceImpl();
  QxGeNurbSurfaceImpl(const QxGeNurbSurfaceImpl& source) = default;
  // The definition, checked as `set` checks it.
  QxGeNurbSurfaceImpl(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                      int numControlPointsInV, const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                      const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                      const QxGeTolerance& tol = qxGeDefaultTol);
  QxGeNurbSurfaceImpl& operator=(const QxGeNurbSurfaceImpl& source) = default;

  // Entity operations.
  bool isKindOf(int kind) const override;
  int type() const override { return kNurbSurface; }
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  // Surface operations.
  using QxGeSurfaceImpl::getEnvelope;
  void getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const override;
  bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // Parameters outside the knot range are wrapped into it in a periodic
  // direction and clamped onto it otherwise.
  void evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results, QxGeVector3d* normal) const override;

  // The definition. Reports eInvalidInput through the error function (the
  // surface unchanged) for degrees below 1, fewer control points than the
  // order in a direction, a net or weight count that does not match the
  // counts, knot counts other than points + degree + 1, decreasing knots or
  // weights that are not positive.
  void set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
           int numControlPointsInV, const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
           const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV, const QxGeTolerance& tol = qxGeDefaultTol);
  void getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& numControlPointsInU,
                     int& numControlPointsInV, QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights,
                     QxGeKnotVector& knotsU, QxGeKnotVector& knotsV) const;
  // The bicubic surface through a grid of fit points: `knotsU` holds the
  // u parameter of each row of the grid and `knotsV` the v parameter of
  // each column, the grid runs row by row (v fastest). The tangent and
  // mixed-derivative arrays give one vector per fit point or are empty,
  // the derivatives then estimated from the neighbouring points. Reports
  // eInvalidInput for fewer than two rows or columns, counts that do not
  // match or parameters that do not increase.
  void setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& tangentsInU,
                  const QxGeVector3dArray& tangentsInV, const QxGeVector3dArray& mixedDerivs,
                  const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV, const QxGeTolerance& tol);

  const QxGeKnotVector& uKnots() const { return knotsU_; }
  const QxGeKnotVector& vKnots() const { return knotsV_; }
  // The knot at `index` of the U vector (isU) or the V vector;
  // QxError_InvalidIndex outside.
  double knotAt(bool isU, int index) const;
  bool isPeriodicInU(double& period) const;
  bool isPeriodicInV(double& period) const;
  bool isRational() const;
  int propsInU() const { return propsU_; }
  int propsInV() const { return propsV_; }
  int degreeInU() const { return degreeU_; }
  int degreeInV() const { return degreeV_; }
  int numControlPointsInU() const { return numU_; }
  int numControlPointsInV() const { return numV_; }
  // Whether a definition is set.
  bool isDefined() const { return numU_ > 0 && numV_ > 0; }

  // The exact curve of fixed u (a NURBS of degree and knots in v) or fixed
  // v; a new implementation owned by the caller, null for a surface
  // without definition.
  QxGeNurbCurve3dImpl* isoLineAtU(double u) const;
  QxGeNurbCurve3dImpl* isoLineAtV(double v) const;

private:
  // Whether the two ends of the u (inU) or v range give the same points.
  bool isClosedAlong(bool inU, const QxGeTolerance& tol) const;
  double weightAt(int i, int j) const;
  const QxGePoint3d& pointAt(int i, int j) const;
  // The parameter moved into the knot range of a direction.
  double inRange(double param, bool isU) const;
  QxGeNurbCurve3dImpl* isoLine(bool atU, double param) const;

  int degreeU_ = 0;
  int degreeV_ = 0;
  int propsU_ = 0;
  int propsV_ = 0;
  int numU_ = 0;
  int numV_ = 0;
  QxGePoint3dArray points_;
  QxGeDoubleArray weights_;
  QxGeKnotVector knotsU_;
  QxGeKnotVector knotsV_;
};
