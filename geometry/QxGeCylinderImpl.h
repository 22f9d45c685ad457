// The implementations of the circular cylinder and cone. Both are
// parametrised with u along the axis of symmetry and v the angle about it,
// measured from the reference axis towards axis x reference axis.
#pragma once

#include "geometry/QxGeSurfaceImpl.h"

// The placement shared by the cylinder and the cone: origin, unit axis of
// symmetry, unit reference axis perpendicular to it, the height interval
// (in u) and the angle range (in v).
struct QxGeAxialFrame {
  QxGePoint3d origin;
  QxGeVector3d axis{0.0, 1.0, 0.0};
  QxGeVector3d refAxis{1.0, 0.0, 0.0};
  QxGeInterval height{QxGeInterval::kDefaultTolerance};
  double startAngle = -kPi;
  double endAngle = kPi;

  static constexpr double kPi = 3.14159265358979323846;

  // The axis normalised and a reference axis perpendicular to it; the
  // angles -pi to pi and the height unbounded. eInvalidAxis for a zero axis
  // (the frame unchanged, false).
  bool set(const QxGePoint3d& newOrigin, const QxGeVector3d& newAxis);
  // The reference axis normalised, the axis made perpendicular to it and
  // normalised, the angles sorted and reset to -pi to pi when they span
  // more than a full turn. eInvalidAxis for a zero reference axis or an
  // axis along it (the frame unchanged).
  bool set(const QxGePoint3d& newOrigin, const QxGeVector3d& newAxis, const QxGeVector3d& newRefAxis,
           const QxGeInterval& newHeight, double newStartAngle, double newEndAngle);
  // The `derivative`-th derivative in v of cos v ref + sin v (axis x ref).
  QxGeVector3d radial(double v, int derivative = 0) const;
  // Exchanges the two ends of the height interval, each with its bound
  // flag: [a, b] becomes [b, a], [a, infinity) becomes (-infinity, a].
  void swapHeight();
  // Moves the frame by a similarity; its scale factor into `scale`. A
  // reflection turns the angles round (v becomes -v). eInvalidInput for a
  // matrix that is not a similarity (the frame unchanged).
  bool transformBy(const QxGeMatrix3d& matrix, double& scale);
  bool isClosedInV(const QxGeTolerance& tol) const;
};

class QxGeCylinderImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(QxGeCylinderImpl)

  // Radius 2 about the Y axis through the origin.
  QxGeCylinderImpl() = default;
  QxGeCylinderImpl(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry);
  QxGeCylinderImpl(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                   const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle, double endAngle);

  bool isKindOf(int kind) const override;
  int type() const override { return kCylinder; }
  QxGeEntity3dImpl* copy() const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  using QxGeSurfaceImpl::getEnvelope;
  void getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const override;
  bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // The point origin + u r axis + |r| (cos v ref + sin v (axis x ref)) for
  // the signed radius r; the normal points away from the axis for a
  // positive radius.
  void evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results, QxGeVector3d* normal) const override;

  void set(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis,
           const QxGeInterval& height, double startAngle, double endAngle);
  void setHeight(const QxGeInterval& height) { frame_.height = height; }
  const QxGeAxialFrame& frame() const { return frame_; }
  // The signed radius: positive when the normal points outwards.
  double radius() const { return radius_; }
  void setOuterNormal(bool isOuterNormal);
  // A value within 1e-10 of 0 stands for the magnitude of the radius; a
  // change of sign exchanges the ends of a height interval bounded on both
  // sides.
  void setRadiusValue(double radius);

private:
  double radius_ = 2.0;
  QxGeAxialFrame frame_;
};

class QxGeConeImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(QxGeConeImpl)

  // Half angle 45 degrees narrowing along the Y axis, base radius 2 at the
  // origin.
  QxGeConeImpl();
  QxGeConeImpl(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
               const QxGeVector3d& axisOfSymmetry);
  QxGeConeImpl(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
               const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
               double startAngle, double endAngle);

  bool isKindOf(int kind) const override;
  int type() const override { return kCone; }
  QxGeEntity3dImpl* copy() const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  using QxGeSurfaceImpl::getEnvelope;
  void getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const override;
  bool isClosedInU(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  bool isClosedInV(const QxGeTolerance& tol = qxGeDefaultTol) const override;
  // With s the sign of the cosine (1 for a positive one, else -1) and r
  // the radius value: the point at height u r |cos| along the axis, at
  // distance b + s u r sin from it (b the base radius). The normal points
  // away from the axis where that distance is positive.
  void evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results, QxGeVector3d* normal) const override;

  void set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
           const QxGeVector3d& axisOfSymmetry);
  void set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
           const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
           double startAngle, double endAngle);
  void setHeight(const QxGeInterval& height) { frame_.height = height; }
  const QxGeAxialFrame& frame() const { return frame_; }
  void getHalfAngle(double& cosineAngle, double& sineAngle) const;
  double baseRadius() const { return baseRadius_; }
  // The factor between u and the distance along the generating line.
  double radiusValue() const { return radiusValue_; }
  // -s b / (r sin): the u parameter of the apex. eDegenerateGeometry (and
  // 0) for a cone without apex (r sin = 0).
  double apexRatio() const;
  // As the cylinder's, with the base radius standing for a value near 0;
  // every change of sign exchanges the height ends.
  void setRadiusValue(double radius);

private:
  double sign() const { return cos_ > 0.0 ? 1.0 : -1.0; }

  double cos_;
  double sin_;
  double baseRadius_ = 2.0;
  double radiusValue_ = 2.0;
  QxGeAxialFrame frame_;
};
