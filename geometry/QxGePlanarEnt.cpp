#include "geometry/QxGePlanarEnt.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeLinearEnt3d.h"

#include <algorithm>
#include <cmath>

namespace {

// Cramer's rule below this determinant has no solution to give.
constexpr double kTinyDeterminant = 1e-300;

// `value` moved into the bounded sides of `range`.
double clampInto(double value, const QxGeInterval& range)
{
  if (range.isBoundedAbove())
    value = std::min(value, range.upperBound());
  if (range.isBoundedBelow())
    value = std::max(value, range.lowerBound());
  return value;
}

// Whether `value` passes the bounded sides of `range` widened by `tol`.
bool withinBounds(double value, const QxGeInterval& range, double tol)
{
  if (range.isBoundedBelow() && value < range.lowerBound() - tol)
    return false;
  if (range.isBoundedAbove() && value > range.upperBound() + tol)
    return false;
  return true;
}

// `interval` in order: as it is unless its bounds run the wrong way, then
// bounded from the smaller to the larger value.
QxGeInterval ordered(const QxGeInterval& interval)
{
  if (interval.upperBound() >= interval.lowerBound())
    return interval;
  return QxGeInterval(interval.upperBound(), interval.lowerBound());
}

} // namespace

bool QxGePlanarEntImpl::isKindOf(int kind) const
{
  return kind == kPlanarEnt || QxGeSurfaceImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGePlanarEntImpl::copy() const { qxGeNotImplemented("QxGePlanarEntImpl::copy", type()); }

bool QxGePlanarEntImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const auto& p = static_cast<const QxGePlanarEntImpl&>(other);
  return origin_.isEqualTo(p.origin_, tol) && uAxis_.isEqualTo(p.uAxis_, tol) && vAxis_.isEqualTo(p.vAxis_, tol) &&
         normal_.isEqualTo(p.normal_, tol);
}

QxGePlanarEntImpl& QxGePlanarEntImpl::transformBy(const QxGeMatrix3d& matrix)
{
  const bool wasReversed = isNormalReversed();
  origin_.transformBy(matrix);
  uAxis_.transformBy(matrix);
  vAxis_.transformBy(matrix);
  normal_ = uAxis_.crossProduct(vAxis_);
  normal_.normalizeGetLength(1e-10);
  if (wasReversed != (matrix.det() < 0.0))
    normal_ = -normal_;
  return *this;
}

bool QxGePlanarEntImpl::isLeftHanded() const { return uAxis_.crossProduct(vAxis_).dotProduct(normal_) < 0.0; }

QxGePoint2d QxGePlanarEntImpl::solveParam(const QxGePoint3d& point) const
{
  const QxGeVector3d d = point - origin_;
  const double det = uAxis_.crossProduct(vAxis_).dotProduct(normal_);
  if (std::fabs(det) <= kTinyDeterminant) {
    // Degenerate axes span no parameter plane: reported, and the origin's
    // parameter when the error function returns.
    qxGeErrorFunc(eInvalidAxis);
    return {0.0, 0.0};
  }
  return {d.dotProduct(vAxis_.crossProduct(normal_)) / det, d.dotProduct(normal_.crossProduct(uAxis_)) / det};
}

QxGePoint3d QxGePlanarEntImpl::pointAt(const QxGePoint2d& param) const
{
  return origin_ + uAxis_ * param.x + vAxis_ * param.y;
}

QxGePoint2d QxGePlanarEntImpl::paramOf(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                                       const QxGeTolerance& tol) const
{
  const QxGePoint2d param = paramOf(handle, point, tol);
  const QxGeInterval& u = uvBox ? uvBox->u : uRange_;
  const QxGeInterval& v = uvBox ? uvBox->v : vRange_;
  return {clampInto(param.x, u), clampInto(param.y, v)};
}

QxGePoint2d QxGePlanarEntImpl::paramOf(const QxGeSurface&, const QxGePoint3d& point, const QxGeTolerance&) const
{
  return solveParam(point);
}

bool QxGePlanarEntImpl::isOn(const QxGeSurface&, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return isOnPlane(point, tol, false);
}

QxGePoint3d QxGePlanarEntImpl::closestPointTo(const QxGeSurface&, const QxGePoint3d& point,
                                              const QxGeTolerance&) const
{
  return point + normal_ * (origin_ - point).dotProduct(normal_);
}

QxGePoint3d QxGePlanarEntImpl::closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                              QxGePoint2d& param, const QxGeUvBox* uvBox,
                                              const QxGeTolerance& tol) const
{
  param = paramOf(handle, point, uvBox, tol);
  return evalPoint(param);
}

double QxGePlanarEntImpl::distanceTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                     const QxGeTolerance& tol) const
{
  return point.distanceTo(closestPointTo(handle, point, tol));
}

QxGePlanarEntImpl& QxGePlanarEntImpl::reverseNormal()
{
  normal_ = -normal_;
  return *this;
}

void QxGePlanarEntImpl::getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const
{
  intervalU = uRange_;
  intervalV = vRange_;
}

bool QxGePlanarEntImpl::isClosedInU(const QxGeTolerance&) const { return false; }
bool QxGePlanarEntImpl::isClosedInV(const QxGeTolerance&) const { return false; }

void QxGePlanarEntImpl::evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results,
                                 QxGeVector3d* normal) const
{
  const int side = numDeriv + 1;
  std::fill(results, results + side * side, qxGeZeroVector);
  results[0] = pointAt(param).asVector();
  if (numDeriv >= 1) {
    results[side] = uAxis_;
    results[1] = vAxis_;
  }
  if (normal)
    *normal = normal_;
}

void QxGePlanarEntImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox,
                                       const QxGeMatrix3d* matrix) const
{
  extents = QxGeExtents3d();
  // Each unbounded side of the box from the envelope.
  QxGeUvBox box = uvBox;
  const auto complete = [](QxGeInterval& side, const QxGeInterval& envelope) {
    if (!side.isBoundedBelow()) {
      if (!envelope.isBoundedBelow())
        throw QxError(eInvalidInput);
      side.setLower(envelope.lowerBound());
    }
    if (!side.isBoundedAbove()) {
      if (!envelope.isBoundedAbove())
        throw QxError(eInvalidInput);
      side.setUpper(envelope.upperBound());
    }
  };
  complete(box.u, uRange_);
  complete(box.v, vRange_);
  QxGeUvBox envelope;
  envelope.u = uRange_;
  envelope.v = vRange_;
  QxGeUvBox common;
  if (!box.intersectWith(envelope, common))
    throw QxError(eInvalidInput);
  const double us[2] = {common.u.lowerBound(), common.u.upperBound()};
  const double vs[2] = {common.v.lowerBound(), common.v.upperBound()};
  for (double u : us)
    for (double v : vs) {
      QxGePoint3d corner = pointAt({u, v});
      if (matrix)
        corner.transformBy(*matrix);
      extents.addPoint(corner);
    }
}

bool QxGePlanarEntImpl::project(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint3d& projected,
                                const QxGeTolerance& tol) const
{
  projected = closestPointTo(handle, point, tol);
  return true;
}

bool QxGePlanarEntImpl::setEnvelope(const QxGeInterval& intervalU, const QxGeInterval& intervalV)
{
  uRange_ = ordered(intervalU);
  vRange_ = ordered(intervalV);
  return true;
}

QxGeCurve3d* QxGePlanarEntImpl::makeIsoparamCurve(bool isConstantU, double value, const QxGeInterval& range) const
{
  return qxGeMakeIsoparamCurve(*this, isConstantU, value, range);
}

bool QxGePlanarEntImpl::getSingularities(const QxGeSurface&, QxGeDoubleArray*, QxGeDoubleArray*, QxGePoint3dArray*,
                                         QxGePoint3dArray*, double) const
{
  return false;
}

bool QxGePlanarEntImpl::isOnPlane(const QxGePoint3d& point, const QxGeTolerance& tol, bool skipDistanceTest) const
{
  if (!skipDistanceTest && std::fabs(signedDistanceTo(point)) > tol.equalPoint)
    return false;
  const bool unbounded = !uRange_.isBoundedBelow() && !uRange_.isBoundedAbove() && !vRange_.isBoundedBelow() &&
                         !vRange_.isBoundedAbove();
  if (unbounded)
    return true;
  const QxGePoint2d param = solveParam(point);
  return withinBounds(param.x, uRange_, tol.equalPoint) && withinBounds(param.y, vRange_, tol.equalPoint);
}

QxGePoint3d QxGePlanarEntImpl::closestPointTo(const QxGePlanarEntImpl& other, QxGePoint3d& pointOnOther,
                                              const QxGeTolerance& tol) const
{
  double a1, b1, c1, d1, a2, b2, c2, d2;
  getCoefficients(a1, b1, c1, d1);
  other.getCoefficients(a2, b2, c2, d2);
  const QxGeVector3d nA{a1, b1, c1};
  const QxGeVector3d nB{a2, b2, c2};
  const double aa = nA.lengthSqrd();
  const double bb = nB.lengthSqrd();
  const double ab = nA.dotProduct(nB);
  const double g = aa * bb - ab * ab;
  if (std::fabs(g) > tol.equalPoint) {
    const double l = (aa * d2 - ab * d1) / g;
    const double h = (bb * d1 - ab * d2) / g;
    const QxGePoint3d common = qxGeOrigin - (nB * l + nA * h);
    pointOnOther = common;
    return common;
  }
  const double s = std::fabs(signedDistanceTo(other.pointOnPlane())) - std::fabs(other.signedDistanceTo(origin_));
  if (s >= -tol.equalPoint) {
    pointOnOther = other.pointOnPlane();
    QxGePoint3d result;
    orthoProjectPoint(pointOnOther, result);
    return result;
  }
  other.orthoProjectPoint(origin_, pointOnOther);
  return origin_;
}

bool QxGePlanarEntImpl::isParallelTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol) const
{
  return normal_.isParallelTo(other.normal_, tol);
}

bool QxGePlanarEntImpl::isParallelTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol) const
{
  return normal_.isPerpendicularTo(line.direction(), tol);
}

bool QxGePlanarEntImpl::isPerpendicularTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol) const
{
  return normal_.isPerpendicularTo(other.normal_, tol);
}

bool QxGePlanarEntImpl::isPerpendicularTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol) const
{
  return normal_.isParallelTo(line.direction(), tol);
}

bool QxGePlanarEntImpl::isCoplanarTo(const QxGePlanarEntImpl& other, const QxGeTolerance& tol) const
{
  return normal_.isParallelTo(other.normal_, tol) &&
         std::fabs((origin_ - other.pointOnPlane()).dotProduct(normal_)) <= tol.equalPoint;
}

void QxGePlanarEntImpl::get(QxGePoint3d& uPoint, QxGePoint3d& origin, QxGePoint3d& vPoint) const
{
  uPoint = origin_ + uAxis_;
  origin = origin_;
  vPoint = origin_ + vAxis_;
}

void QxGePlanarEntImpl::get(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const
{
  origin = origin_;
  uAxis = uAxis_;
  vAxis = vAxis_;
}

void QxGePlanarEntImpl::getCoefficients(double& a, double& b, double& c, double& d) const
{
  a = normal_.x;
  b = normal_.y;
  c = normal_.z;
  d = -normal_.dotProduct(origin_.asVector());
}

void QxGePlanarEntImpl::getCoordSystem(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const
{
  origin = origin_;
  uAxis = uAxis_.normal();
  vAxis = vAxis_.normal();
}

double QxGePlanarEntImpl::signedDistanceTo(const QxGePoint3d& point) const
{
  return (point - origin_).dotProduct(normal_);
}

bool QxGePlanarEntImpl::projectAlong(const QxGePoint3d& point, const QxGeVector3d& direction,
                                     QxGePoint3d& projected, const QxGeTolerance& tol) const
{
  const double along = direction.dotProduct(normal_);
  if (std::fabs(along) < tol.equalVector)
    return false;
  projected = point + direction * ((origin_ - point).dotProduct(normal_) / along);
  return true;
}

bool QxGePlanarEntImpl::isPointOnPlane(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return std::fabs(signedDistanceTo(point)) <= tol.equalPoint;
}

bool QxGePlanarEntImpl::orthoProjectPoint(const QxGePoint3d& point, QxGePoint3d& projected) const
{
  projected = point + normal_ * (origin_ - point).dotProduct(normal_);
  return true;
}

bool QxGePlanarEntImpl::intersectWith(const QxGeLinearEnt3d& line, QxGePoint3d& point,
                                      const QxGeTolerance& tol) const
{
  bool inPlane = false;
  QxGePoint3d hit;
  if (!qxGeIntersectLinePlane(origin_, normal_, line.pointOnLine(), line.direction(), inPlane, hit, tol))
    return false;
  if (line.type() != kLine3d && !line.isOn(line.paramOf(hit, tol), tol))
    return false;
  if (!isOnPlane(hit, tol, true))
    return false;
  point = hit;
  return true;
}

QxGePoint3d QxGePlanarEntImpl::closestPointTo(const QxGeLinearEnt3d& line, QxGePoint3d& pointOnLine,
                                              const QxGeTolerance& tol) const
{
  QxGePoint3d hit;
  if (intersectWith(line, hit, tol)) {
    pointOnLine = hit;
    return hit;
  }
  QxGeInterval interval;
  line.getInterval(interval);
  const QxGePoint3d upper = line.evalPoint(interval.upperBound());
  const QxGePoint3d lower = line.evalPoint(interval.lowerBound());
  // The lower end on a tie.
  pointOnLine = std::fabs(signedDistanceTo(upper)) < std::fabs(signedDistanceTo(lower)) ? upper : lower;
  QxGePoint3d projected;
  orthoProjectPoint(pointOnLine, projected);
  return projected;
}

QxGeCurve3d* qxGeMakeIsoparamCurve(const QxGeSurfaceImpl& surface, bool isConstantU, double value,
                                   const QxGeInterval& range)
{
  QxGeVector3d results[4];
  surface.evaluate(isConstantU ? QxGePoint2d{value, 0.0} : QxGePoint2d{0.0, value}, 1, results, nullptr);
  const QxGePoint3d point{results[0].x, results[0].y, results[0].z};
  const QxGeVector3d& direction = isConstantU ? results[1] : results[2];
  if (range.isBounded()) {
    auto* segment = new QxGeLineSeg3d(point, direction);
    segment->setInterval(range);
    return segment;
  }
  return new QxGeLine3d(point, direction);
}

// The handle.

void QxGePlanarEnt::getCoordSystem(QxGePoint3d& origin, QxGeVector3d& uAxis, QxGeVector3d& vAxis) const
{
  planarImpl().get(origin, uAxis, vAxis);
}

void QxGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const
{
  planarImpl().getCoefficients(a, b, c, d);
}

bool QxGePlanarEnt::isOn(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return planarImpl().isPointOnPlane(point, tol);
}

bool QxGePlanarEnt::isParallelTo(const QxGePlanarEnt& other, const QxGeTolerance& tol) const
{
  return planarImpl().isParallelTo(other.planarImpl(), tol);
}

bool QxGePlanarEnt::isParallelTo(const QxGeLinearEnt3d& line, const QxGeTolerance& tol) const
{
  return planarImpl().isParallelTo(line, tol);
}

bool QxGePlanarEnt::isCoplanarTo(const QxGePlanarEnt& other, const QxGeTolerance& tol) const
{
  return planarImpl().isCoplanarTo(other.planarImpl(), tol);
}

bool QxGePlanarEnt::intersectWith(const QxGeLinearEnt3d& line, QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return planarImpl().intersectWith(line, point, tol);
}

QxGePoint3d QxGePlanarEnt::closestPointTo(const QxGeLinearEnt3d& line, QxGePoint3d& pointOnLine,
                                          const QxGeTolerance& tol) const
{
  return planarImpl().closestPointTo(line, pointOnLine, tol);
}

bool QxGePlanarEnt::project(const QxGePoint3d& point, const QxGeVector3d& direction, QxGePoint3d& projected,
                            const QxGeTolerance& tol) const
{
  return planarImpl().projectAlong(point, direction, projected, tol);
}
