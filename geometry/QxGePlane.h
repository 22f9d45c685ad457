// Unbounded planes, set from an origin and two axes, from three points, from
// a point and a normal or from the coefficients of their equation.
#pragma once

#include "geometry/QxGePlanarEnt.h"

class QxGeLine3d;

class QxGePlaneImpl : public QxGePlanarEntImpl {
public:
  QX_GE_HEAP_POOLED(QxGePlaneImpl)

  // The XY plane.
  constexpr QxGePlaneImpl() : QxGePlaneImpl(qxGeOrigin, qxGeXAxis, qxGeYAxis) {}
  // The plane through `origin` spanned by the two axes.
  constexpr QxGePlaneImpl(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis)
  {
    set(origin, uAxis, vAxis);
  }
  QxGePlaneImpl(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint);
  QxGePlaneImpl(const QxGePoint3d& point, const QxGeVector3d& normal);
  constexpr QxGePlaneImpl(const QxGePlaneImpl&) = default;
  QxGePlaneImpl& operator=(const QxGePlaneImpl&) = default;

  bool isKindOf(int kind) const override;
  int type() const override { return kPlane; }
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;

  // The axes are kept as given; the normal is the unit cross product of
  // the unit axes.
  constexpr QxGePlaneImpl& set(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis)
  {
    setFrame(origin, uAxis, vAxis, unitOf(unitOf(uAxis).crossProduct(unitOf(vAxis))));
    return *this;
  }
  // The plane a x + b y + c z + d = 0; a zero (a, b, c) leaves zero axes.
  QxGePlaneImpl& set(double a, double b, double c, double d);
  // The axes run from `origin` to the two points.
  QxGePlaneImpl& set(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint);
  // Unit axes from the orthogonal-vector rule; a zero normal leaves zero
  // axes.
  QxGePlaneImpl& set(const QxGePoint3d& point, const QxGeVector3d& normal);

  // The line where the planes meet; false for parallel planes.
  bool intersectWith(const QxGePlaneImpl& other, QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;

private:
  // `v` scaled to length 1; vectors not longer than 1e-10 stay as they
  // are. Exact for unit vectors, so the constant planes are built at
  // compile time.
  static constexpr QxGeVector3d unitOf(const QxGeVector3d& v)
  {
    return v.dotProduct(v) == 1.0 ? v : scaledToUnit(v);
  }
  static QxGeVector3d scaledToUnit(const QxGeVector3d& v);
};

class QxGePlane : public QxGePlanarEnt {
public:
  // A copy of the XY plane.
  QxGePlane();
  QxGePlane(const QxGePlane& source);
  // The axes run from `origin` to the two points.
  QxGePlane(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint);
  QxGePlane(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis);
  QxGePlane(const QxGePoint3d& point, const QxGeVector3d& normal);
  // A handle over a given implementation (the constant planes).
  constexpr explicit QxGePlane(QxGePlaneImpl* impl) : QxGePlanarEnt(impl) {}
  // Copies the values in place when both hold planes.
  QxGePlane& operator=(const QxGePlane& source);

  QxGePlane& set(const QxGePoint3d& uPoint, const QxGePoint3d& origin, const QxGePoint3d& vPoint);
  QxGePlane& set(const QxGePoint3d& origin, const QxGeVector3d& uAxis, const QxGeVector3d& vAxis);
  QxGePlane& set(const QxGePoint3d& point, const QxGeVector3d& normal);
  // Positive on the side the normal points to.
  double signedDistanceTo(const QxGePoint3d& point) const;
  // The line where the planes meet; false, `line` untouched, for parallel
  // or coincident planes.
  bool intersectWith(const QxGePlane& other, QxGeLine3d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGePlanarEnt::intersectWith;

  const QxGePlaneImpl& planeImpl() const { return static_cast<const QxGePlaneImpl&>(*impl()); }
  QxGePlaneImpl& planeImpl() { return static_cast<QxGePlaneImpl&>(*impl()); }
};

// The world planes, for the whole run.
extern const QxGePlane qxGeXYPlane;
extern const QxGePlane qxGeYZPlane;
extern const QxGePlane qxGeZXPlane;
