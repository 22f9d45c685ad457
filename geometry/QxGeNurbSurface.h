// The public NURBS surface: a handle over a QxGeNurbSurfaceImpl, which
// checks the definitions and does the mathematics. Setting the definition
// or the fit data, iso-lines, parameters of points, joins and conversions
// are recorded for replay when recording is on for their operator names.
#pragma once

#include "geometry/QxGeSurface.h"

class QxGeKnotVector;
class QxGeNurbCurve3d;
class QxGeNurbSurfaceImpl;
class QxGeUvBox;

class QxGeNurbSurface : public QxGeSurface {
public:
  // No definition.
  QxGeNurbSurface();
  QxGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                  int numControlPointsInV, const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                  const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                  const QxGeTolerance& tol = qxGeDefaultTol);
  QxGeNurbSurface(const QxGeNurbSurface& source);
  // Between two NURBS surfaces the values are copied into this
  // implementation in place.
  QxGeNurbSurface& operator=(const QxGeNurbSurface& source);

  const QxGeNurbSurfaceImpl& nurbImpl() const;
  QxGeNurbSurfaceImpl& nurbImpl();

  void getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& numControlPointsInU,
                     int& numControlPointsInV, QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights,
                     QxGeKnotVector& knotsU, QxGeKnotVector& knotsV) const;
  // `knots` becomes the U knot vector, sharing its buffer.
  QxGeKnotVector& getUKnots(QxGeKnotVector& knots) const;
  // The knot at `index` of the U vector (isU) or the V vector;
  // QxError_InvalidIndex outside.
  double knotAt(bool isU, int index) const;
  bool isPeriodicInU(double& period) const;
  bool isPeriodicInV(double& period) const;
  // Both knot vectors hold knots and there are weights.
  bool isRational() const;
  int propsInV() const;

  QxGeNurbSurface& set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                       int numControlPointsInV, const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                       const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                       const QxGeTolerance& tol = qxGeDefaultTol);
  // The bicubic surface through the grid of fit points (see
  // QxGeNurbSurfaceImpl::setFitData).
  QxGeNurbSurface& setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& tangentsInU,
                              const QxGeVector3dArray& tangentsInV, const QxGeVector3dArray& mixedDerivs,
                              const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                              const QxGeTolerance& tol = qxGeDefaultTol);
  // The exact iso-line at u (or v) into `curve`, left as it was for a
  // surface without definition.
  void computeUIsoLine(double u, QxGeNurbCurve3d& curve) const;
  void computeVIsoLine(double v, QxGeNurbCurve3d& curve) const;
  QxGePoint2d paramOf(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGeSurface::paramOf;

  // Joins `other` to this surface along a common boundary. Sides 1 and 2
  // are the low and high u ends, 3 and 4 the low and high v ends; both
  // sides must lie in the same direction. Reports eInvalidInput (the
  // surface unchanged) when they do not, or when the boundaries do not
  // match within the tolerance or the two nets are not compatible along
  // them.
  QxGeNurbSurface& joinWith(const QxGeNurbSurface& other, int side, int otherSide,
                            const QxGeTolerance& tol = qxGeDefaultTol);

  // The NURBS form of `source` over its envelope or over `range`: a new
  // surface owned by the caller, or null when the source's kind has no
  // NURBS form here or the range is not bounded. With
  // `sameParametrization` the result must keep the source's parameters.
  static QxGeNurbSurface* convertFrom(const QxGeSurface* source, const QxGeTolerance& tol = qxGeDefaultTol,
                                      bool sameParametrization = false);
  static QxGeNurbSurface* convertFrom(const QxGeSurface* source, const QxGeUvBox& range,
                                      const QxGeTolerance& tol = qxGeDefaultTol, bool sameParametrization = false);

private:
  void takeValue(const QxGeNurbSurface& source);
};
