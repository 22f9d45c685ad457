// Axis-aligned boxes in 2D and 3D. A box is valid when its maximum is at
// least its minimum on every axis; a default box is the invalid one that
// growing starts from (minimum 1e20, maximum -1e20).
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"

// What `intersectWith` answers.
enum QxGeExtentsIntersection : int {
  kQxGeExtentsEmpty = 0,     // the common box is not valid (result form)
  kQxGeExtentsApart = 1,     // no common point (the form without a result)
  kQxGeExtentsOtherIn = 2,   // the other box lies inside this one
  kQxGeExtentsThisIn = 3,    // this box lies inside the other
  kQxGeExtentsOverlap = 4,   // they overlap (result form: the common box is valid)
};

class QxGeExtents2d {
public:
  constexpr QxGeExtents2d() = default;
  constexpr QxGeExtents2d(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint) : min_(minPoint), max_(maxPoint)
  {
  }

  static const QxGeExtents2d kInvalid;

  const QxGePoint2d& minPoint() const { return min_; }
  const QxGePoint2d& maxPoint() const { return max_; }
  bool isValidExtents() const { return min_.x <= max_.x && min_.y <= max_.y; }

  // Takes the two points as they are.
  QxGeExtents2d& set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint);
  // An invalid box becomes the point; a valid one widens to it.
  QxGeExtents2d& addPoint(const QxGePoint2d& point);
  QxGeExtents2d& addPoints(const QxGePoint2dArray& points);
  // The smallest box holding the old one moved by `v` as well; an invalid
  // box stays as it is.
  QxGeExtents2d& expandBy(const QxGeVector2d& v);
  // The box of the transformed box; an invalid box stays as it is.
  QxGeExtents2d& transformBy(const QxGeMatrix2d& m);
  // With `result`: the common box into it, kQxGeExtentsOverlap when that
  // is valid, else kQxGeExtentsEmpty. Without: how the boxes lie, within
  // the default point tolerance.
  int intersectWith(const QxGeExtents2d& other, QxGeExtents2d* result = nullptr) const;

private:
  QxGePoint2d min_{1e20, 1e20};
  QxGePoint2d max_{-1e20, -1e20};
};

class QxGeExtents3d {
public:
  constexpr QxGeExtents3d() = default;
  constexpr QxGeExtents3d(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint) : min_(minPoint), max_(maxPoint)
  {
  }

  static const QxGeExtents3d kInvalid;

  const QxGePoint3d& minPoint() const { return min_; }
  const QxGePoint3d& maxPoint() const { return max_; }
  bool isValidExtents() const { return min_.x <= max_.x && min_.y <= max_.y && min_.z <= max_.z; }

  // Takes the two points as they are.
  QxGeExtents3d& set(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint);
  // An invalid box becomes the point; a valid one widens to it.
  QxGeExtents3d& addPoint(const QxGePoint3d& point);
  QxGeExtents3d& addPoints(const QxGePoint3dArray& points);
  // An invalid box becomes a copy of `other`; a valid one widens to it (an
  // invalid `other` changes nothing).
  QxGeExtents3d& addExt(const QxGeExtents3d& other);
  QxGeExtents3d& add(const QxGeExtents3d& other) { return addExt(other); }
  // Grows to hold the box moved by `v` as well; an invalid box becomes the
  // single point min + v.
  QxGeExtents3d& expandBy(const QxGeVector3d& v);
  // The box of the transformed box; an invalid box stays as it is.
  QxGeExtents3d& transformBy(const QxGeMatrix3d& m);

  // Inside the box grown by the point tolerance on every side.
  bool contains(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // As the 2D form.
  int intersectWith(const QxGeExtents3d& other, QxGeExtents3d* result = nullptr) const;
  // The gap between the boxes is longer than the point tolerance.
  bool isDisjoint(const QxGeExtents3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Both invalid, or both valid with equal corners.
  bool isEqualTo(const QxGeExtents3d& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // 0 inside.
  double distanceTo(const QxGePoint3d& point) const;
  // The box on two of the axes (0 x, 1 y, 2 z): the first in bits 0-1 of
  // `axes`, the second in bits 2-3; 4 gives the XY box. An axis number 3 is
  // reported as eInvalidInput and leaves `result`.
  void projectTo2d(QxGeExtents2d& result, int axes = 4) const;

private:
  QxGePoint3d min_{1e20, 1e20, 1e20};
  QxGePoint3d max_{-1e20, -1e20, -1e20};
};

inline constexpr QxGeExtents2d QxGeExtents2d::kInvalid{};
inline constexpr QxGeExtents3d QxGeExtents3d::kInvalid{};
