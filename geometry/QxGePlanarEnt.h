// Flat surfaces: an origin and two axis vectors (kept as given, not
// normalised) span the surface, the point at (u, v) being
// origin + u uAxis + v vAxis; a unit normal decides the orientation, and a
// pair of parameter intervals (the envelope) bounds it.
#pragma once

#include "geometry/QxGeInterval.h"
#include "geometry/QxGeSurfaceImpl.h"

class QxGeLinearEnt3d;
class QxGePlanarEnt;

class QxGePlanarEntImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(QxGePlanarEntImpl)

  // All vectors and the origin zero, the envelope unbounded.
  constexpr QxGePlanarEntImpl() = default;
  constexpr QxGePlanarEntImpl(const QxGePlanarEntImpl&) = default;
  QxGePlanarEntImpl& operator=(const QxGePlanarEntImpl&) = default;

  // Entity operations.
  bool isKindOf(int kind) const override;
  int type() const override { return kPlanarEnt; }
  QxGeEntity3dImpl* copy() const override;
  // Same kind, origin, axes and normal; the envelopes are not compared.
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // Keeps the normal on the image of the side it pointed to.
  QxGePlanarEntImpl& transformBy(const QxGeMatrix3d& matrix) override;

  // Surface operations in closed form.
  // Whether the normal opposes uAxis x vAxis.
  bool isLeftHanded() const override;
  // The parameter of the point's orthogonal projection, clamped into the
  // box (the envelope when null).
  QxGePoint2d paramOf(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                      const QxGeTolerance& tol = qxGeDefaultTol) const override;
  QxGePoint2d paramOf(const QxGeSurface& handle, const QxGePoint3d& point,
                      const QxGeTolerance& tol = qxGeDefaultTol) const override;
  using QxGeSurfaceImpl::isOn;
  // On the plane and inside the envelope.
  bool isOn(const QxGeSurface& handle, const QxGePoint3d& point,
            const QxGeTolerance& tol = qxGeDefaultTol) const override;
  using QxGeSurfaceImpl::closestPointTo;
  // The orthogonal projection on the unbounded plane.
  QxGePoint3d closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point,
                             const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // The point at the clamped parameter of `paramOf`.
  QxGePoint3d closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint2d& param,
                             const QxGeUvBox* uvBox, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  double distanceTo(const QxGeSurface& handle, const QxGePoint3d& point,
                    const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isNormalReversed() const override { return isLeftHanded(); }
  // Negates the normal; the axes stay.
  QxGePlanarEntImpl& reverseNormal() override;
  void getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const override;
  bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  void evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results,
                QxGeVector3d* normal) const override;
  // The box of the four corners of `uvBox` (unbounded sides taken from the
  // envelope) within the envelope; throws eInvalidInput when a side stays
  // unbounded or the box misses the envelope.
  void getGeomExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox, const QxGeMatrix3d* matrix) const override;
  bool project(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint3d& projected,
               const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // An interval given upside down is stored in order, bounded.
  bool setEnvelope(const QxGeInterval& intervalU, const QxGeInterval& intervalV) override;
  // A segment over a bounded range, else an unbounded line.
  QxGeCurve3d* makeIsoparamCurve(bool isConstantU, double value, const QxGeInterval& range) const override;
  // A plane has none.
  bool getSingularities(const QxGeSurface& handle, QxGeDoubleArray* paramsU, QxGeDoubleArray* paramsV,
                        QxGePoint3dArray* pointsU, QxGePoint3dArray* pointsV, double tol) const override;

  // Planar operations.
  // Within the point tolerance of the plane (unless skipped) and inside the
  // envelope widened by it.
  virtual bool isOnPlane(const QxGePoint3d& point, const QxGeTolerance& tol, bool skipDistanceTest) const;
  // The pair of closest points: on a common line, the one nearest the
  // world origin; for parallel planes, a point of one and its projection.
  virtual QxGePoint3d closestPointTo(const QxGePlanarEntImpl& other, QxGePoint3d& pointOnOther,
                                     const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isParallelTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isParallelTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPerpendicularTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isPerpendicularTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual bool isCoplanarTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // origin + uAxis, origin, origin + vAxis.
  virtual void get(QxGePoint3d& uPoint, QxGePoint3d& origin, QxGePoint3d& vPoint) const;
  // The stored origin and axes.
  virtual void get(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const;
  virtual QxGePoint3d pointOnPlane() const { return origin_; }
  virtual QxGeVector3d normal() const { return normal_; }
  // a x + b y + c z + d = 0 with (a, b, c) the normal.
  virtual void getCoefficients(double& a, double& b, double& c, double& d) const;
  // The origin and the unit axes (eInvalidInput for a zero axis).
  virtual void getCoordSystem(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const;
  virtual double signedDistanceTo(const QxGePoint3d& point) const;
  // Along `direction` onto the plane; false when the direction runs
  // parallel to it.
  virtual bool projectAlong(const QxGePoint3d& point, const QxGeVector3d& direction, QxGePoint3d& projected,
                            const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Within the point tolerance of the unbounded plane.
  bool isPointOnPlane(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The orthogonal projection on the unbounded plane; true.
  bool orthoProjectPoint(const QxGePoint3d& point, QxGePoint3d& projected) const;
  // The point where the line meets the plane, within the line's interval
  // and the envelope.
  bool intersectWith(const QxGeLinearEnt3d& line, QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Where the line meets the plane; else the end of the line nearer to it
  // (into `pointOnLine`) and its projection.
  QxGePoint3d closestPointTo(const QxGeLinearEnt3d& line, QxGePoint3d& pointOnLine,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;

  const QxGePoint3d& origin() const { return origin_; }
  const QxGeVector3d& uAxis() const { return uAxis_; }
  const QxGeVector3d& vAxis() const { return vAxis_; }

protected:
  // The parameter of the point's projection (Cramer's rule).
  QxGePoint2d solveParam(const QxGePoint3d& point) const;
  QxGePoint3d pointAt(const QxGePoint2d& param) const;
  // Stores the frame and clears the reversed flag.
  constexpr void setFrame(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis,
                          const QxGeVector3d& normal)
  {
    normalReversed_ = false;
    origin_ = origin;
    uAxis_ = uAxis;
    vAxis_ = vAxis;
    normal_ = normal;
  }

private:
  QxGePoint3d origin_;
  QxGeVector3d uAxis_;
  QxGeVector3d vAxis_;
  QxGeVector3d normal_;
  QxGeInterval uRange_;
  QxGeInterval vRange_;
};

// The iso-parameter curve of a flat surface's rule: through the point at
// the fixed parameter (the free one 0) along the free direction's axis, a
// segment over a bounded range, else an unbounded line; null for a surface
// that gives no evaluation.
QxGeCurve3d* qxGeMakeIsoparamCurve(const QxGeSurfaceImpl& surface, bool isConstantU, double value,
                                   const QxGeInterval& range);

// The public flat surface.
class QxGePlanarEnt : public QxGeSurface {
public:
  QxGePoint3d pointOnPlane() const { return planarImpl().pointOnPlane(); }
  QxGeVector3d normal() const { return planarImpl().normal(); }
  // The origin and the axes as stored, not normalised.
  void getCoordSystem(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const;
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  using QxGeSurface::isOn;
  // Within the point tolerance of the unbounded plane.
  bool isOn(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isParallelTo(const QxGePlanarEnt& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isParallelTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isCoplanarTo(const QxGePlanarEnt& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool intersectWith(const QxGeLinearEnt3d& line, QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint3d closestPointTo(const QxGeLinearEnt3d& line, QxGePoint3d& pointOnLine,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGeSurface::closestPointTo;
  using QxGeSurface::project;
  // Along `direction` onto the plane; false when it runs parallel to it.
  bool project(const QxGePoint3d& point, const QxGeVector3d& direction, QxGePoint3d& projected,
               const QxGeTolerance& tol = qxGeDefaultTol) const;

  const QxGePlanarEntImpl& planarImpl() const { return static_cast<const QxGePlanarEntImpl&>(*impl()); }
  QxGePlanarEntImpl& planarImpl() { return static_cast<QxGePlanarEntImpl&>(*impl()); }

protected:
  constexpr explicit QxGePlanarEnt(QxGePlanarEntImpl* impl) : QxGeSurface(static_cast<QxGeEntity3dImpl*>(impl)) {}
  constexpr QxGePlanarEnt() = default;
};
