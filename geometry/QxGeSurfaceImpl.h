// The implementation base of every surface, with the generic bodies
// written in terms of `evaluate`, `getEnvelope` and `paramOf`; each
// concrete surface overrides what it can answer directly. Operations that
// generic routines apply to the public object receive its handle
// (`handle`, the QxGeSurface of this same object) first.
//
// A parameter is a 2D point (u, v); the envelope is the pair of parameter
// intervals, u first. `evaluate` fills a square of side n + 1 for n
// derivatives: entry i (n + 1) + j is the derivative taken i times in u and
// j times in v, entry 0 the point.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeSurface.h"

class QxGeExtents3d;
class QxGePointOnSurface;
class QxGeCurve3d;

class QxGeSurfaceImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeSurfaceImpl)

  constexpr QxGeSurfaceImpl() = default;
  constexpr QxGeSurfaceImpl(const QxGeSurfaceImpl&) = default;
  QxGeSurfaceImpl& operator=(const QxGeSurfaceImpl&) = default;

  // Entity operations.
  bool isKindOf(int kind) const override;
  int type() const override;
  QxGeEntity3dImpl* copy() const override;
  // The point-on test of the surface handle form.
  bool isOn(const QxGeEntity3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  virtual bool isLeftHanded() const;

  // Parameters of points. `handle` is the public handle of this very
  // object; a null box stands for the whole envelope.
  virtual QxGePoint2d paramOf(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                              const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint2d paramOf(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // True inside the envelope, or where the parameter gives the same point
  // as its clamped copy (the seam of a closed surface).
  virtual bool isParamInside(const QxGePoint2d& param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isOn(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint2d& param,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Closest points.
  virtual QxGePoint3d closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGePoint3d closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint2d& param,
                                     const QxGeUvBox* uvBox, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual void getClosestPointTo(const QxGeSurface& handle, const QxGePoint3d& point, QxGePointOnSurface& result,
                                 const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual double distanceTo(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Normal orientation.
  virtual bool isNormalReversed() const;
  virtual QxGeSurfaceImpl& reverseNormal();

  // Envelope.
  virtual void getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const;
  virtual bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Evaluation. The derivative forms list, for n = 1, the u and the v
  // derivative; for n = 2, u, uu, v, vv, uv; nothing for other n.
  virtual QxGePoint3d evalPoint(const QxGePoint2d& param, int numDeriv, QxGeVector3dArray& derivatives,
                                QxGeVector3d& normal) const;
  virtual QxGePoint3d evalPoint(const QxGePoint2d& param, int numDeriv, QxGeVector3dArray& derivatives) const;
  virtual QxGePoint3d evalPoint(const QxGePoint2d& param) const;
  // Fills results[0 .. (n + 1)^2) and the unit normal when asked.
  virtual void evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results, QxGeVector3d* normal) const;

  // The extents over the box, of the surface transformed by `matrix` when
  // given.
  virtual void getGeomExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox, const QxGeMatrix3d* matrix) const;
  // The point of the surface nearest to `point`; always true.
  virtual bool project(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint3d& projected,
                       const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool setEnvelope(const QxGeInterval& intervalU, const QxGeInterval& intervalV);
  // The curve of fixed u (or v) = `value` running over `range` in the
  // other direction: a new handle owned by the caller, null when the range
  // is not bounded on both sides.
  virtual QxGeCurve3d* makeIsoparamCurve(bool isConstantU, double value, const QxGeInterval& range) const;
  // Envelope edges collapsing to one point: their parameters and points
  // appended per direction (each array only when given).
  virtual bool getSingularities(const QxGeSurface& handle, QxGeDoubleArray* paramsU, QxGeDoubleArray* paramsV,
                                QxGePoint3dArray* pointsU, QxGePoint3dArray* pointsV, double tol) const;

  // The envelope into a box.
  void getEnvelope(QxGeUvBox& uvBox) const;

protected:
  bool normalReversed_ = false;
};

// Generic answers for any surface, built on its evaluation and envelope.
//
// The point of the surface nearest to `point` within `uvBox` (the envelope
// when null; unbounded sides reach +-1e100) and its parameter, honouring
// the closed directions; the point tolerance stops the search. Mode 0
// asks for the point, 1 for the parameter; both are written.
QxGePoint3d qxGeSurfaceClosestPoint(const QxGeSurface& surface, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                                    const QxGeTolerance& tol, int mode, QxGePoint2d& param);
// The extents of the surface over the box (which must be bounded), from a
// grid of 11 x 11 parameter samples, transformed by the matrix when given.
void qxGeSurfaceGeomExtents(QxGeExtents3d& extents, const QxGeSurfaceImpl& surface, const QxGeUvBox& uvBox,
                            const QxGeMatrix3d* matrix);
// Whether the parametric normal Pu x Pv points against the surface normal,
// judged at the sample inside the envelope where both are largest.
bool qxGeSurfaceIsLeftHanded(const QxGeSurfaceImpl& surface);

