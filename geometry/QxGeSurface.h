// The public surface: a handle over a QxGeSurfaceImpl. Each method
// forwards to the implementation operation of the same meaning, passing
// the handle itself where the operation works on the public object.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"

class QxGeSurfaceImpl;
class QxGeInterval;
class QxGeUvBox;
class QxGeExtents3d;
class QxGePointOnSurface;
class QxGeCurve3d;

class QxGeSurface;
// The grid examination behind QxGeSurface::examineGrid.
bool qxGeExamineSurfaceGrid(const QxGeSurface& surface, int& rows, int& columns, const QxGeTolerance& tol);

// The public surface: a handle over a QxGeSurfaceImpl.
class QxGeSurface : public QxGeEntity3d {
public:
  // A handle over `impl`, which it owns from now on.
  explicit QxGeSurface(QxGeSurfaceImpl* impl);
  QxGeSurface(const QxGeSurface& source) = default;
  QxGeSurface& operator=(const QxGeSurface& source);

  QxGePoint2d paramOf(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint2d paramOf(const QxGePoint3d& point, const QxGeUvBox* uvBox, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The parameter of the surface point nearest to `point`.
  QxGePoint2d projectPoint(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGeEntity3d::isOn;
  bool isOn(const QxGePoint3d& point, QxGePoint2d& param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGePoint3d& point, QxGePoint2d* param, const QxGeUvBox* uvBox,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointTo(const QxGePoint3d& point, QxGePointOnSurface& result,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  double distanceTo(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool project(const QxGePoint3d& point, QxGePoint3d& projected, const QxGeTolerance& tol = qxGeDefaultTol) const;

  QxGePoint3d evalPoint(const QxGePoint2d& param) const;
  QxGePoint3d evalPoint(const QxGePoint2d& param, int derivOrd, QxGeVector3dArray& derivatives) const;
  QxGePoint3d evalPointDerivs(const QxGePoint2d& param, int derivOrd, QxGeVector3dArray& derivatives,
                              QxGeVector3d& normal) const;

  void getEnvelope(QxGeUvBox& uvBox) const;
  void getEnvelopeUV(QxGeInterval& intervalU, QxGeInterval& intervalV) const;
  bool setEnvelope(const QxGeInterval& intervalU, const QxGeInterval& intervalV);
  bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isNormalReversed() const;
  QxGeSurface& reverseNormal();
  QxGeExtents3d& getExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox,
                            const QxGeMatrix3d* matrix = nullptr) const;

  // The curve of fixed u (isConstantU) or fixed v over the whole envelope
  // range of the other parameter: a new handle owned by the caller, null
  // when there is none.
  QxGeCurve3d* makeIsoparamCurve(bool isConstantU, double param) const;
  // Envelope edges that collapse to a single point, searched from the two
  // opposite corners of the envelope.
  bool findDegenerateEdges(QxGeDoubleArray* paramsU, QxGeDoubleArray* paramsV, QxGePoint3dArray* pointsU,
                           QxGePoint3dArray* pointsV, double tol = 1e-10) const;

  // Evaluates a NURBS surface with a bounded parameter box on a 6 x 6 grid
  // of that box: true when every grid point is finite, with the grid's
  // rows and columns; false (both 0) for any other surface.
  bool examineGrid(int& rows, int& columns, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // The implementation; never null in a handle the library built.
  const QxGeSurfaceImpl* surfaceImpl() const;
  QxGeSurfaceImpl* surfaceImpl();

protected:
  constexpr QxGeSurface() = default;
  // For derived handles over constant implementations, which must pass a
  // surface implementation.
  constexpr explicit QxGeSurface(QxGeEntity3dImpl* surfaceImplementation) : QxGeEntity3d(surfaceImplementation) {}
};
