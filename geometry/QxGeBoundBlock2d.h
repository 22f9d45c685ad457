// 2D bounding blocks: either an axis-aligned box (minimum and maximum
// corner) or a parallelogram (a base point and two side vectors).
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGeBoundBlock2dImpl : public QxGeEntity2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeBoundBlock2dImpl)

  // The box with both corners at the origin.
  QxGeBoundBlock2dImpl();
  // The box of the component-wise minimum and maximum of the two points.
  QxGeBoundBlock2dImpl(const QxGePoint2d& point1, const QxGePoint2d& point2);
  // The parallelogram at `base` spanned by the two sides.
  QxGeBoundBlock2dImpl(const QxGePoint2d& base, const QxGeVector2d& side1, const QxGeVector2d& side2);
  QxGeBoundBlock2dImpl(const QxGeBoundBlock2dImpl&) = default;
  QxGeBoundBlock2dImpl& operator=(const QxGeBoundBlock2dImpl&) = default;

  int type() const override { return kBoundBlock2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;

  // The axis-aligned box around the block.
  void getMinMaxPoints(QxGePoint2d& minPoint, QxGePoint2d& maxPoint) const;
  // The base corner and the two edge vectors.
  void get(QxGePoint2d& base, QxGeVector2d& side1, QxGeVector2d& side2) const;
  // The box with the two corners as given (not sorted).
  QxGeBoundBlock2dImpl& set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint);
  // Grows the block to hold the point: a box in both coordinates (an empty
  // box becomes the point), a parallelogram along each side.
  QxGeBoundBlock2dImpl& extend(const QxGePoint2d& point);
  // Moves every side outwards by `distance`.
  QxGeBoundBlock2dImpl& swell(double distance);
  bool isBox() const { return isBox_; }
  // To the enclosing box, or a box to the equal parallelogram.
  QxGeBoundBlock2dImpl& setToBox(bool toBox);

  // Same form, corners and sides.
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // A block whose sides end up along the axes becomes a box, any other a
  // parallelogram.
  QxGeBoundBlock2dImpl& transformBy(const QxGeMatrix2d& matrix) override;
  QxGeBoundBlock2dImpl& translateBy(const QxGeVector2d& vector) override;

private:
  // The box around the base point swept by both sides.
  void sweepFromBase();

  QxGePoint2d minPoint_{1e20, 1e20};
  QxGePoint2d maxPoint_{-1e20, -1e20};
  QxGeVector2d direction1_;
  QxGeVector2d direction2_;
  bool isBox_ = true;
};

class QxGeBoundBlock2d : public QxGeEntity2d {
public:
  QxGeBoundBlock2d();
  QxGeBoundBlock2d(const QxGePoint2d& point1, const QxGePoint2d& point2);
  QxGeBoundBlock2d(const QxGePoint2d& base, const QxGeVector2d& side1, const QxGeVector2d& side2);
  QxGeBoundBlock2d(const QxGeBoundBlock2d& source);
  QxGeBoundBlock2d& operator=(const QxGeBoundBlock2d& source);

  void getMinMaxPoints(QxGePoint2d& minPoint, QxGePoint2d& maxPoint) const;
  void get(QxGePoint2d& base, QxGeVector2d& side1, QxGeVector2d& side2) const;
  QxGeBoundBlock2d& set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint);
  QxGeBoundBlock2d& extend(const QxGePoint2d& point);
  QxGeBoundBlock2d& swell(double distance);
  bool isBox() const;
  QxGeBoundBlock2d& setToBox(bool toBox);

  const QxGeBoundBlock2dImpl& blockImpl() const;
  QxGeBoundBlock2dImpl& blockImpl();
};
