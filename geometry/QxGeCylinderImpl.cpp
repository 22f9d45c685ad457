#include "geometry/QxGeCylinderImpl.h"

#include "geometry/QxGeContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A span of angles wider than this is a full turn.
constexpr double kFullTurnLimit = 6.283185307279586;
// Radius values this close to 0 are replaced.
constexpr double kRadiusZero = 1e-10;

// The unit vector of `vector`, false (after the report) for a zero one.
bool unitAxis(const QxGeVector3d& vector, QxGeVector3d& unit)
{
  const double length = vector.length();
  if (!(length > qxGeDefaultTol.equalVector)) {
    qxGeErrorFunc(eInvalidAxis);
    return false;
  }
  unit = vector * (1.0 / length);
  return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The axial frame.

bool QxGeAxialFrame::set(const QxGePoint3d& newOrigin, const QxGeVector3d& newAxis)
{
  QxGeVector3d unit;
  if (!unitAxis(newAxis, unit))
    return false;
  origin = newOrigin;
  axis = unit;
  qxGeOrthoVectorFunc(axis, refAxis);
  height = QxGeInterval(QxGeInterval::kDefaultTolerance);
  startAngle = -kPi;
  endAngle = kPi;
  return true;
}

bool QxGeAxialFrame::set(const QxGePoint3d& newOrigin, const QxGeVector3d& newAxis, const QxGeVector3d& newRefAxis,
                         const QxGeInterval& newHeight, double newStartAngle, double newEndAngle)
{
  QxGeVector3d ref;
  QxGeVector3d unit;
  if (!unitAxis(newRefAxis, ref) || !unitAxis(newAxis - ref * newAxis.dotProduct(ref), unit))
    return false;
  origin = newOrigin;
  axis = unit;
  refAxis = ref;
  height = newHeight;
  startAngle = std::min(newStartAngle, newEndAngle);
  endAngle = std::max(newStartAngle, newEndAngle);
  if (endAngle - startAngle > kFullTurnLimit) {
    startAngle = -kPi;
    endAngle = kPi;
  }
  return true;
}

QxGeVector3d QxGeAxialFrame::radial(double v, int derivative) const
{
  const double turned = v + derivative * (kPi / 2.0);
  return refAxis * std::cos(turned) + axis.crossProduct(refAxis) * std::sin(turned);
}

void QxGeAxialFrame::swapHeight()
{
  const double lower = height.lowerBound();
  const double upper = height.upperBound();
  if (height.isBounded())
    height.set(upper, lower);
  else if (height.isBoundedBelow())
    height.set(false, lower);
  else if (height.isBoundedAbove())
    height.set(true, upper);
}

bool QxGeAxialFrame::transformBy(const QxGeMatrix3d& matrix, double& scale)
{
  if (!matrix.isUniScaledOrtho()) {
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  const QxGeVector3d perp = axis.crossProduct(refAxis);
  QxGeVector3d newAxis = axis;
  QxGeVector3d newRef = refAxis;
  QxGeVector3d newPerp = perp;
  newAxis.transformBy(matrix);
  newRef.transformBy(matrix);
  newPerp.transformBy(matrix);
  scale = newRef.length();
  if (!(scale > 0.0)) {
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  origin.transformBy(matrix);
  axis = newAxis * (1.0 / scale);
  refAxis = newRef * (1.0 / scale);
  // A reflection leaves axis x ref opposite to the image of the old
  // perpendicular: the angles run the other way.
  if (axis.crossProduct(refAxis).dotProduct(newPerp) < 0.0) {
    const double start = startAngle;
    startAngle = -endAngle;
    endAngle = -start;
  }
  return true;
}

bool QxGeAxialFrame::isClosedInV(const QxGeTolerance& tol) const
{
  return std::fabs(endAngle - startAngle - 2.0 * kPi) <= tol.equalVector;
}

// ---------------------------------------------------------------------------
// The cylinder.

QxGeCylinderImpl::QxGeCylinderImpl(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry)
{
  if (frame_.set(origin, axisOfSymmetry))
    radius_ = radius;
}

QxGeCylinderImpl::QxGeCylinderImpl(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                                   const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle,
                                   double endAngle)
{
  set(radius, origin, axisOfSymmetry, refAxis, height, startAngle, endAngle);
}

bool QxGeCylinderImpl::isKindOf(int kind) const
{
  return kind == kCylinder || QxGeSurfaceImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeCylinderImpl::copy() const
{
  return new QxGeCylinderImpl(*this);
}

QxGeEntity3dImpl& QxGeCylinderImpl::transformBy(const QxGeMatrix3d& matrix)
{
  double scale = 1.0;
  if (frame_.transformBy(matrix, scale))
    radius_ *= scale;
  return *this;
}

void QxGeCylinderImpl::getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const
{
  intervalU = frame_.height;
  intervalV.set(frame_.startAngle, frame_.endAngle);
}

bool QxGeCylinderImpl::isClosedInU(const QxGeTolerance&) const
{
  return false;
}

bool QxGeCylinderImpl::isClosedInV(const QxGeTolerance& tol) const
{
  return frame_.isClosedInV(tol);
}

void QxGeCylinderImpl::evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results,
                                QxGeVector3d* normal) const
{
  const int n = std::max(numDeriv, 0);
  const double size = std::fabs(radius_);
  for (int k = 0; k <= n; ++k)
    for (int l = 0; l <= n; ++l) {
      QxGeVector3d value;
      if (k == 0)
        value = frame_.radial(param.y, l) * size;
      if (k == 0 && l == 0)
        value += (frame_.origin - qxGeOrigin) + frame_.axis * (param.x * radius_);
      else if (k == 1 && l == 0)
        value = frame_.axis * radius_;
      results[k * (n + 1) + l] = value;
    }
  if (normal) {
    const bool inwards = (radius_ < 0.0) != normalReversed_;
    *normal = frame_.radial(param.y) * (inwards ? -1.0 : 1.0);
  }
}

void QxGeCylinderImpl::set(double radius, const QxGePoint3d& origin, const QxGeVector3d& axisOfSymmetry,
                           const QxGeVector3d& refAxis, const QxGeInterval& height, double startAngle,
                           double endAngle)
{
  if (frame_.set(origin, axisOfSymmetry, refAxis, height, startAngle, endAngle))
    radius_ = radius;
}

void QxGeCylinderImpl::setOuterNormal(bool isOuterNormal)
{
  radius_ = isOuterNormal ? std::fabs(radius_) : -std::fabs(radius_);
}

void QxGeCylinderImpl::setRadiusValue(double radius)
{
  if (std::fabs(radius) <= kRadiusZero)
    radius = std::fabs(radius_);
  if ((radius < 0.0) != (radius_ < 0.0) && frame_.height.isBounded())
    frame_.swapHeight();
  radius_ = radius;
}

// ---------------------------------------------------------------------------
// The cone.

QxGeConeImpl::QxGeConeImpl() : cos_(std::cos(QxGeAxialFrame::kPi / 4.0)), sin_(-std::sin(QxGeAxialFrame::kPi / 4.0))
{
}

QxGeConeImpl::QxGeConeImpl(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                           const QxGeVector3d& axisOfSymmetry)
    : QxGeConeImpl()
{
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry);
}

QxGeConeImpl::QxGeConeImpl(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                           const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis,
                           const QxGeInterval& height, double startAngle, double endAngle)
    : QxGeConeImpl()
{
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAngle, endAngle);
}

bool QxGeConeImpl::isKindOf(int kind) const
{
  return kind == kCone || QxGeSurfaceImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeConeImpl::copy() const
{
  return new QxGeConeImpl(*this);
}

QxGeEntity3dImpl& QxGeConeImpl::transformBy(const QxGeMatrix3d& matrix)
{
  double scale = 1.0;
  if (frame_.transformBy(matrix, scale)) {
    baseRadius_ *= scale;
    radiusValue_ *= scale;
  }
  return *this;
}

void QxGeConeImpl::getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const
{
  intervalU = frame_.height;
  intervalV.set(frame_.startAngle, frame_.endAngle);
}

bool QxGeConeImpl::isClosedInU(const QxGeTolerance&) const
{
  return false;
}

bool QxGeConeImpl::isClosedInV(const QxGeTolerance& tol) const
{
  return frame_.isClosedInV(tol);
}

void QxGeConeImpl::evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results,
                            QxGeVector3d* normal) const
{
  const int n = std::max(numDeriv, 0);
  const double along = radiusValue_ * std::fabs(cos_);
  const double widening = sign() * radiusValue_ * sin_;
  const double distance = baseRadius_ + param.x * widening;
  for (int k = 0; k <= n; ++k)
    for (int l = 0; l <= n; ++l) {
      QxGeVector3d value;
      if (k == 0)
        value = frame_.radial(param.y, l) * distance;
      else if (k == 1)
        value = frame_.radial(param.y, l) * widening;
      if (k == 0 && l == 0)
        value += (frame_.origin - qxGeOrigin) + frame_.axis * (param.x * along);
      else if (k == 1 && l == 0)
        value += frame_.axis * along;
      results[k * (n + 1) + l] = value;
    }
  if (normal) {
    // Perpendicular to the generating line |cos| axis + s sin radial.
    QxGeVector3d outwards = frame_.radial(param.y) * std::fabs(cos_) - frame_.axis * (sign() * sin_);
    const double length = outwards.length();
    const bool inwards = (distance < 0.0) != normalReversed_;
    *normal = length > 0.0 ? outwards * ((inwards ? -1.0 : 1.0) / length) : QxGeVector3d{};
  }
}

void QxGeConeImpl::set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                       const QxGeVector3d& axisOfSymmetry)
{
  QxGeAxialFrame frame = frame_;
  if (!frame.set(baseOrigin, axisOfSymmetry))
    return;
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, frame.refAxis,
      QxGeInterval(QxGeInterval::kDefaultTolerance), -QxGeAxialFrame::kPi, QxGeAxialFrame::kPi);
}

void QxGeConeImpl::set(double cosineAngle, double sineAngle, const QxGePoint3d& baseOrigin, double baseRadius,
                       const QxGeVector3d& axisOfSymmetry, const QxGeVector3d& refAxis, const QxGeInterval& height,
                       double startAngle, double endAngle)
{
  QxGeAxialFrame frame = frame_;
  if (!frame.set(baseOrigin, axisOfSymmetry, refAxis, height, startAngle, endAngle))
    return;
  cos_ = cosineAngle;
  sin_ = sineAngle;
  baseRadius_ = baseRadius;
  // The generating line is measured in units of the base radius; a cone
  // with its base at the apex uses the unit.
  radiusValue_ = std::fabs(baseRadius) > kRadiusZero ? std::fabs(baseRadius) : 1.0;
  frame_ = frame;
}

void QxGeConeImpl::getHalfAngle(double& cosineAngle, double& sineAngle) const
{
  cosineAngle = cos_;
  sineAngle = sin_;
}

double QxGeConeImpl::apexRatio() const
{
  const double denominator = radiusValue_ * sin_;
  if (denominator == 0.0) {
    qxGeErrorFunc(eDegenerateGeometry);
    return 0.0;
  }
  return -sign() * baseRadius_ / denominator;
}

void QxGeConeImpl::setRadiusValue(double radius)
{
  if (std::fabs(radius) <= kRadiusZero)
    radius = baseRadius_;
  if ((radius < 0.0) != (radiusValue_ < 0.0))
    frame_.swapHeight();
  radiusValue_ = radius;
}
