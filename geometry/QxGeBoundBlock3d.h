// 3D bounding blocks: either an axis-aligned box (minimum and maximum
// corner) or a parallelepiped (a centre, three unit directions and the
// half-lengths along them). Rotations turn a box into a parallelepiped; a
// transform that brings every direction back onto a coordinate axis turns it
// back into a box.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGeBoundBlock3dImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeBoundBlock3dImpl)

  // The empty box, its directions the coordinate axes.
  QxGeBoundBlock3dImpl();
  // The box of the component-wise minimum and maximum of the two points.
  QxGeBoundBlock3dImpl(const QxGePoint3d& point1, const QxGePoint3d& point2);
  // The parallelepiped at `base` spanned by the three sides (see `set`).
  QxGeBoundBlock3dImpl(const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                       const QxGeVector3d& side3);
  QxGeBoundBlock3dImpl(const QxGeBoundBlock3dImpl&) = default;
  QxGeBoundBlock3dImpl& operator=(const QxGeBoundBlock3dImpl&) = default;

  int type() const override { return kBoundBlock3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;

  // The axis-aligned box around the block.
  void getMinMaxPoints(QxGePoint3d& minPoint, QxGePoint3d& maxPoint) const;
  // The base corner and the three edge vectors.
  void get(QxGePoint3d& base, QxGeVector3d& side1, QxGeVector3d& side2, QxGeVector3d& side3) const;
  // The parallelepiped spanned by the sides at `base`; sides that are zero
  // get directions of their own, and all-zero sides give the point box.
  // Throws eInvalidInput when the sides are parallel or do not span space.
  QxGeBoundBlock3dImpl& set(const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                            const QxGeVector3d& side3);
  QxGeBoundBlock3dImpl& setCorners(const QxGePoint3d& point1, const QxGePoint3d& point2);
  // Grows the block to hold the point: a box in every coordinate, a
  // parallelepiped along each direction on the side the point lies.
  QxGeBoundBlock3dImpl& extend(const QxGePoint3d& point);
  // Moves every face outwards by `distance`.
  QxGeBoundBlock3dImpl& swell(double distance);
  bool contains(const QxGePoint3d& point, const QxGeTolerance& tol) const;
  // Separating-axis test of the two blocks, widened by the point tolerance.
  bool isDisjoint(const QxGeBoundBlock3dImpl& other, const QxGeTolerance& tol) const;
  bool isBox() const { return isBox_; }
  // To the enclosing box, or a box to the equal parallelepiped.
  QxGeBoundBlock3dImpl& setToBox(bool toBox);

  QxGePoint3d center() const;
  QxGePoint3d minPoint() const;
  QxGePoint3d maxPoint() const;

  // Same form, corners (or centre and half-lengths) and directions.
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // Either form may turn into the other: a block whose directions end up
  // along the axes becomes a box.
  QxGeBoundBlock3dImpl& transformBy(const QxGeMatrix3d& matrix) override;
  QxGeBoundBlock3dImpl& translateBy(const QxGeVector3d& vector) override;
  // Rigid moves leave a parallelepiped.
  QxGeBoundBlock3dImpl& rotateBy(double angle, const QxGeVector3d& axis,
                                 const QxGePoint3d& center = qxGeOrigin) override;
  QxGeBoundBlock3dImpl& mirror(const QxGePlane& plane) override;
  QxGeBoundBlock3dImpl& scaleBy(double factor, const QxGePoint3d& center = qxGeOrigin) override;

private:
  // The centre, the directions and the half-lengths of either form.
  struct Frame {
    QxGePoint3d center;
    QxGeVector3d dir[3];
    double half[3];
  };
  Frame frame() const;
  // Moves the centre and directions rigidly; the half-lengths stay.
  void moveRigidly(const QxGeMatrix3d& matrix);

  bool isBox_ = true;
  QxGePoint3d minOrCenter_;
  QxGePoint3d maxOrHalfSize_;
  QxGeVector3d dir1_ = qxGeXAxis;
  QxGeVector3d dir2_ = qxGeYAxis;
  QxGeVector3d dir3_ = qxGeZAxis;
};

class QxGeBoundBlock3d : public QxGeEntity3d {
public:
  // The empty box.
  QxGeBoundBlock3d();
  QxGeBoundBlock3d(const QxGePoint3d& point1, const QxGePoint3d& point2);
  QxGeBoundBlock3d(const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                   const QxGeVector3d& side3);
  QxGeBoundBlock3d(const QxGeBoundBlock3d& source);
  // Copies the values in place when both hold bound blocks.
  QxGeBoundBlock3d& operator=(const QxGeBoundBlock3d& source);

  void getMinMaxPoints(QxGePoint3d& minPoint, QxGePoint3d& maxPoint) const;
  void get(QxGePoint3d& base, QxGeVector3d& side1, QxGeVector3d& side2, QxGeVector3d& side3) const;
  QxGeBoundBlock3d& set(const QxGePoint3d& point1, const QxGePoint3d& point2);
  QxGeBoundBlock3d& set(const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                        const QxGeVector3d& side3);
  QxGeBoundBlock3d& setCorners(const QxGePoint3d& point1, const QxGePoint3d& point2);
  QxGeBoundBlock3d& extend(const QxGePoint3d& point);
  QxGeBoundBlock3d& swell(double distance);
  bool contains(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isDisjoint(const QxGeBoundBlock3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isBox() const;
  QxGeBoundBlock3d& setToBox(bool toBox);
  QxGePoint3d center() const;
  QxGePoint3d minPoint() const;
  QxGePoint3d maxPoint() const;

  const QxGeBoundBlock3dImpl& blockImpl() const;
  QxGeBoundBlock3dImpl& blockImpl();
};
