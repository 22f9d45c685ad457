// Planes: origin and two axes, with the unit normal of their cross product.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGePlaneImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePlaneImpl)

  // The XY plane.
  constexpr QxGePlaneImpl() : QxGePlaneImpl(qxGeOrigin, qxGeXAxis, qxGeYAxis) {}
  // The plane through `origin` spanned by the two axes.
  constexpr QxGePlaneImpl(const QxGePoint3d& origin, const QxGeVector3d& axis1, const QxGeVector3d& axis2)
      : origin_(origin), axis1_(axis1), axis2_(axis2), normal_(unitOf(axis1.crossProduct(axis2)))
  {
  }
  constexpr QxGePlaneImpl(const QxGePlaneImpl&) = default;

  int type() const override { return kPlane; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override { return new QxGePlaneImpl(*this); }

  const QxGePoint3d& origin() const { return origin_; }
  const QxGeVector3d& axis1() const { return axis1_; }
  const QxGeVector3d& axis2() const { return axis2_; }
  const QxGeVector3d& normal() const { return normal_; }

private:
  // Unit axes give a unit normal exactly; anything else is scaled.
  static constexpr QxGeVector3d unitOf(const QxGeVector3d& v)
  {
    return v.dotProduct(v) == 1.0 ? v : v.normal();
  }

  QxGePoint3d origin_;
  QxGeVector3d axis1_;
  QxGeVector3d axis2_;
  QxGeVector3d normal_;
};

class QxGePlane : public QxGeEntity3d {
public:
  // A copy of the XY plane.
  QxGePlane();
  QxGePlane(const QxGePoint3d& origin, const QxGeVector3d& axis1, const QxGeVector3d& axis2);
  // A handle over a given implementation (the constant planes).
  constexpr explicit QxGePlane(QxGePlaneImpl* impl) : QxGeEntity3d(impl) {}

  QxGePoint3d pointOnPlane() const { return planeImpl().origin(); }
  QxGeVector3d normal() const { return planeImpl().normal(); }
  void getCoordSystem(QxGePoint3d& origin, QxGeVector3d& axis1, QxGeVector3d& axis2) const;

private:
  const QxGePlaneImpl& planeImpl() const { return static_cast<const QxGePlaneImpl&>(*impl()); }
};

// The world planes, for the whole run.
extern const QxGePlane qxGeXYPlane;
extern const QxGePlane qxGeYZPlane;
extern const QxGePlane qxGeZXPlane;
