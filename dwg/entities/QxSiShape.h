// Shapes of spatial index queries: a shape tells whether a box lies wholly
// inside it and whether a box may meet it. QxSi::Volume is the convex
// volume of a viewing frustum (up to six planes); OverallSpace holds
// everything, NoSpace nothing.
#pragma once

#include "geometry/QxGeBasics.h"

#include <cstdint>

class QxGeExtents3d;

class QxSiShape {
public:
  virtual ~QxSiShape() = default;
  // The box lies wholly inside the shape (within the tolerance's
  // equal-point value).
  virtual bool contains(const QxGeExtents3d& box, const QxGeTolerance& tolerance = qxGeDefaultTol) const = 0;
  // The box is not shown to lie wholly outside the shape.
  virtual bool intersects(const QxGeExtents3d& box, const QxGeTolerance& tolerance = qxGeDefaultTol) const = 0;
  // A new copy, or null where the shape cannot be copied.
  virtual QxSiShape* clone() const { return nullptr; }
  virtual void transformBy(const QxGeMatrix3d&) {}
};

class OverallSpace : public QxSiShape {
public:
  bool contains(const QxGeExtents3d&, const QxGeTolerance& = qxGeDefaultTol) const override { return true; }
  bool intersects(const QxGeExtents3d&, const QxGeTolerance& = qxGeDefaultTol) const override { return true; }
};

class NoSpace : public QxSiShape {
public:
  bool contains(const QxGeExtents3d&, const QxGeTolerance& = qxGeDefaultTol) const override { return false; }
  bool intersects(const QxGeExtents3d&, const QxGeTolerance& = qxGeDefaultTol) const override { return false; }
};

namespace QxSi {

class Volume : public QxSiShape {
public:
  struct Plane {
    QxGePoint3d point;
    // Points into the volume: x is inside when normal . x + d >= 0.
    QxGeVector3d normal;
    double d = 0.0;
  };
  // Plane order: 0 to 3 the sides (lower, right, upper, left), 4 front,
  // 5 back.
  static constexpr int kMaxPlanes = 6;

  // The frustum from `apex` along `viewDirection`, with `upDirection` and
  // `sideDirection` spanning the reference rectangle at distance
  // max(front, 1). The width (height) is a field angle, or with its ratio
  // switch a ratio: width = height x width value; half height = width /
  // height value / 2. The directions are normalised first; they must be
  // chosen so that the side normals point inwards (side to the right, up
  // upwards, view along the line of sight).
  Volume(const QxGePoint3d& apex, const QxGeVector3d& viewDirection, const QxGeVector3d& upDirection,
         const QxGeVector3d& sideDirection, double width, double height, bool widthIsRatio, bool heightIsRatio,
         bool frontClip, double front, bool backClip, double back);

  bool contains(const QxGeExtents3d& box, const QxGeTolerance& tolerance = qxGeDefaultTol) const override;
  bool intersects(const QxGeExtents3d& box, const QxGeTolerance& tolerance = qxGeDefaultTol) const override;
  QxSiShape* clone() const override;
  void transformBy(const QxGeMatrix3d& matrix) override;

  std::uint32_t planeCount() const { return count_; }
  bool isPlaneValid(int index) const { return valid_[index] != 0; }
  const Plane& plane(int index) const { return planes_[index]; }

private:
  Volume() = default;

  std::uint32_t count_ = 0;
  Plane planes_[kMaxPlanes];
  std::uint8_t valid_[kMaxPlanes] = {0, 0, 0, 0, 0, 0};
};

} // namespace QxSi
