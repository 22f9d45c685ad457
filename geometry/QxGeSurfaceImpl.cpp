#include "geometry/QxGeSurfaceImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGePointOnSurface.h"
#include "geometry/QxGeSurfaceCurve2dTo3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kFar = 1e100;

// One direction of a search box: its bounds (unbounded sides as +-1e100)
// and whether the surface closes over it.
struct SearchRange {
  double lower = -kFar;
  double upper = kFar;
  bool boundedBelow = false;
  bool boundedAbove = false;
  bool closed = false;

  explicit SearchRange(const QxGeInterval& interval, bool isClosed)
      : lower(interval.isBoundedBelow() ? interval.lowerBound() : -kFar),
        upper(interval.isBoundedAbove() ? interval.upperBound() : kFar),
        boundedBelow(interval.isBoundedBelow()), boundedAbove(interval.isBoundedAbove()),
        closed(isClosed && interval.isBounded() && interval.upperBound() > interval.lowerBound())
  {
  }

  // Values to start the search from: the bounded range in ten steps, or a
  // few values about the one bound (or about 0) on an open side.
  std::vector<double> seeds() const
  {
    std::vector<double> values;
    double from = lower;
    double to = upper;
    if (!boundedBelow || !boundedAbove) {
      const double centre = boundedBelow ? lower + 1.0 : boundedAbove ? upper - 1.0 : 0.0;
      from = centre - 1.0;
      to = centre + 1.0;
    }
    for (int i = 0; i <= 10; ++i)
      values.push_back(from + (to - from) * i / 10.0);
    return values;
  }

  // Back into the range: across the seam of a closed direction, else onto
  // the bounded side it left.
  double fit(double value) const
  {
    if (closed) {
      const double period = upper - lower;
      if (value < lower || value > upper)
        value = lower + std::fmod(std::fmod(value - lower, period) + period, period);
      return value;
    }
    if (boundedBelow && value < lower)
      return lower;
    if (boundedAbove && value > upper)
      return upper;
    return value;
  }
};

struct Derivs2 {
  QxGePoint3d point;
  QxGeVector3d u, v, uu, uv, vv;
};

Derivs2 evaluate2(const QxGeSurfaceImpl& surface, const QxGePoint2d& param)
{
  QxGeVector3d results[9];
  surface.evaluate(param, 2, results, nullptr);
  return {{results[0].x, results[0].y, results[0].z}, results[3], results[1], results[6], results[4], results[2]};
}

// An envelope edge that collapses to one point: the fixed parameter of the
// edge and the point.
struct Singularity {
  double param;
  QxGePoint3d point;
};

// Edges of fixed u, then edges of fixed v; at most four of each.
struct Singularities {
  std::vector<Singularity> alongU;
  std::vector<Singularity> alongV;
};

// Whether the edge where one parameter is held at `fixed` and the other
// runs over `free` stays within `tol` of one point, and that point.
bool edgeCollapses(const QxGeSurfaceImpl& surface, bool fixU, double fixed, const QxGeInterval& free, double tol,
                   QxGePoint3d& point)
{
  if (!free.isBounded())
    return false;
  const auto at = [&](double t) {
    return surface.evalPoint(fixU ? QxGePoint2d{fixed, t} : QxGePoint2d{t, fixed});
  };
  const QxGePoint3d first = at(free.lowerBound());
  for (int i = 1; i <= 10; ++i) {
    if (at(free.lowerBound() + free.length() * i / 10.0).distanceTo(first) > tol)
      return false;
  }
  point = at(free.lowerBound() + free.length() / 2.0);
  return true;
}

// Looks at the two envelope edges through one corner (the lower one, or
// the upper one): option bit 1 the edge of fixed u, bit 2 the edge of
// fixed v. Sides that are not bounded have no edge.
void findSingularities(const QxGeSurfaceImpl& surface, const QxGeInterval& intervalU, const QxGeInterval& intervalV,
                       bool upperCorner, double tol, int option, Singularities& found)
{
  constexpr std::size_t kMaxEntries = 4;
  const bool hasU = upperCorner ? intervalU.isBoundedAbove() : intervalU.isBoundedBelow();
  const bool hasV = upperCorner ? intervalV.isBoundedAbove() : intervalV.isBoundedBelow();
  const double u = upperCorner ? intervalU.upperBound() : intervalU.lowerBound();
  const double v = upperCorner ? intervalV.upperBound() : intervalV.lowerBound();
  QxGePoint3d point;
  if ((option & 1) && hasU && found.alongU.size() < kMaxEntries && edgeCollapses(surface, true, u, intervalV, tol, point))
    found.alongU.push_back({u, point});
  if ((option & 2) && hasV && found.alongV.size() < kMaxEntries && edgeCollapses(surface, false, v, intervalU, tol, point))
    found.alongV.push_back({v, point});
}

} // namespace

// ---------------------------------------------------------------------------
// Generic answers.

QxGePoint3d qxGeSurfaceClosestPoint(const QxGeSurface& surface, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                                    const QxGeTolerance& tol, int, QxGePoint2d& param)
{
  const QxGeSurfaceImpl& impl = *surface.surfaceImpl();
  QxGeUvBox box;
  if (uvBox)
    box = *uvBox;
  else
    impl.getEnvelope(box);
  const SearchRange rangeU(box.u, impl.isClosedInU(tol));
  const SearchRange rangeV(box.v, impl.isClosedInV(tol));
  const double stop = std::fabs(tol.equalPoint);

  // The nearest grid sample starts the refinement.
  QxGePoint2d best;
  double bestDistance = -1.0;
  for (double u : rangeU.seeds()) {
    for (double v : rangeV.seeds()) {
      const double d = impl.evalPoint({u, v}).distanceTo(point);
      if (bestDistance < 0.0 || d < bestDistance) {
        bestDistance = d;
        best = {u, v};
      }
    }
  }

  // Newton steps on the squared distance, falling back to the
  // Gauss-Newton step where the full Hessian is not positive.
  QxGePoint2d uv = best;
  Derivs2 at = evaluate2(impl, uv);
  for (int iteration = 0; iteration < 100; ++iteration) {
    const QxGeVector3d d = at.point - point;
    const double gu = at.u.dotProduct(d);
    const double gv = at.v.dotProduct(d);
    double huu = at.u.dotProduct(at.u) + at.uu.dotProduct(d);
    double huv = at.u.dotProduct(at.v) + at.uv.dotProduct(d);
    double hvv = at.v.dotProduct(at.v) + at.vv.dotProduct(d);
    double det = huu * hvv - huv * huv;
    if (!(huu > 0.0 && det > 0.0)) {
      huu = at.u.dotProduct(at.u);
      huv = at.u.dotProduct(at.v);
      hvv = at.v.dotProduct(at.v);
      det = huu * hvv - huv * huv;
    }
    QxGePoint2d next;
    if (det > 1e-300) {
      next = {uv.x - (hvv * gu - huv * gv) / det, uv.y - (huu * gv - huv * gu) / det};
    } else if (huu > 1e-300 || hvv > 1e-300) {
      // One direction carries no change: move along the other only.
      next = uv;
      if (huu > 1e-300)
        next.x -= gu / huu;
      else
        next.y -= gv / hvv;
    } else {
      break;
    }
    next = {rangeU.fit(next.x), rangeV.fit(next.y)};
    const Derivs2 there = evaluate2(impl, next);
    const double before = d.length();
    const double after = there.point.distanceTo(point);
    const double moved = there.point.distanceTo(at.point);
    if (after > before) {
      // The step overshot: keep what there is.
      break;
    }
    uv = next;
    at = there;
    if (moved <= stop)
      break;
  }
  param = uv;
  return at.point;
}

void qxGeSurfaceGeomExtents(QxGeExtents3d& extents, const QxGeSurfaceImpl& surface, const QxGeUvBox& uvBox,
                            const QxGeMatrix3d* matrix)
{
  if (!uvBox.isBounded()) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const auto place = [matrix](QxGePoint3d p) { return matrix ? p.transformBy(*matrix) : p; };
  const auto turn = [matrix](QxGeVector3d v) { return matrix ? v.transformBy(*matrix) : v; };
  const double u0 = uvBox.u.lowerBound();
  const double u1 = uvBox.u.upperBound();
  const double v0 = uvBox.v.lowerBound();
  const double v1 = uvBox.v.upperBound();
  constexpr int kSteps = 10;
  QxGePoint2d grid[kSteps + 1][kSteps + 1];
  QxGePoint3d points[kSteps + 1][kSteps + 1];
  extents = QxGeExtents3d();
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      grid[i][j] = {u0 + (u1 - u0) * i / kSteps, v0 + (v1 - v0) * j / kSteps};
      points[i][j] = place(surface.evalPoint(grid[i][j]));
      extents.addPoint(points[i][j]);
    }
  }
  // From the extreme grid sample of each coordinate, Newton steps towards
  // the turning point of that coordinate inside the box; every point
  // reached lies on the surface, so it can only widen the extents.
  for (int axis = 0; axis < 3; ++axis) {
    const auto coordinate = [axis](const QxGeVector3d& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    for (const double sense : {-1.0, 1.0}) {
      int bi = 0;
      int bj = 0;
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          if (sense * coordinate(points[i][j].asVector()) > sense * coordinate(points[bi][bj].asVector())) {
            bi = i;
            bj = j;
          }
        }
      }
      QxGePoint2d uv = grid[bi][bj];
      for (int iteration = 0; iteration < 20; ++iteration) {
        QxGeVector3d r[9];
        surface.evaluate(uv, 2, r, nullptr);
        const double gu = coordinate(turn(r[3]));
        const double gv = coordinate(turn(r[1]));
        const double huu = coordinate(turn(r[6]));
        const double huv = coordinate(turn(r[4]));
        const double hvv = coordinate(turn(r[2]));
        const double det = huu * hvv - huv * huv;
        if (det == 0.0)
          break;
        const QxGePoint2d next{std::clamp(uv.x - (hvv * gu - huv * gv) / det, u0, u1),
                               std::clamp(uv.y - (huu * gv - huv * gu) / det, v0, v1)};
        const bool settled = std::fabs(next.x - uv.x) + std::fabs(next.y - uv.y) <= 1e-15 * (1.0 + std::fabs(uv.x) + std::fabs(uv.y));
        uv = next;
        if (settled)
          break;
      }
      extents.addPoint(place(surface.evalPoint(uv)));
    }
  }
}

bool qxGeSurfaceIsLeftHanded(const QxGeSurfaceImpl& surface)
{
  static constexpr double kFractions[] = {0.1, 0.3, 0.5, 0.7, 0.9};
  QxGeUvBox box;
  surface.getEnvelope(box);
  const auto place = [](const QxGeInterval& interval, double f) {
    if (interval.isBounded())
      return interval.lowerBound() + f * (interval.upperBound() - interval.lowerBound());
    const double centre =
        interval.isBoundedBelow() ? interval.lowerBound() + 1.0 : interval.isBoundedAbove() ? interval.upperBound() - 1.0 : 0.0;
    return centre + 2.0 * f - 1.0;
  };
  double bestWeight = -1.0;
  bool leftHanded = false;
  for (double fu : kFractions) {
    for (double fv : kFractions) {
      QxGeVector3d results[4];
      QxGeVector3d normal;
      surface.evaluate({place(box.u, fu), place(box.v, fv)}, 1, results, &normal);
      const QxGeVector3d cross = results[2].crossProduct(results[1]);
      const double weight = cross.lengthSqrd() * normal.lengthSqrd();
      if (weight > bestWeight) {
        bestWeight = weight;
        leftHanded = cross.dotProduct(normal) < 0.0;
      }
    }
  }
  return leftHanded;
}

// ---------------------------------------------------------------------------
// Entity operations.

bool QxGeSurfaceImpl::isKindOf(int kind) const
{
  return kind == kSurface || QxGeEntity3dImpl::isKindOf(kind);
}

int QxGeSurfaceImpl::type() const
{
  return kSurface;
}

QxGeEntity3dImpl* QxGeSurfaceImpl::copy() const
{
  qxGeNotImplemented("QxGeSurfaceImpl::copy", type());
  return nullptr;
}

bool QxGeSurfaceImpl::isOn(const QxGeEntity3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return isOn(static_cast<const QxGeSurface&>(handle), point, tol);
}

bool QxGeSurfaceImpl::isLeftHanded() const
{
  return qxGeSurfaceIsLeftHanded(*this);
}

// ---------------------------------------------------------------------------
// Parameters of points.

QxGePoint2d QxGeSurfaceImpl::paramOf(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeUvBox* uvBox,
                                     const QxGeTolerance& tol) const
{
  if (!uvBox)
    return paramOf(handle, point, tol);
  QxGePoint2d param;
  qxGeSurfaceClosestPoint(handle, point, uvBox, tol, 1, param);
  return param;
}

QxGePoint2d QxGeSurfaceImpl::paramOf(const QxGeSurface& handle, const QxGePoint3d& point,
                                     const QxGeTolerance& tol) const
{
  QxGePoint2d param;
  qxGeSurfaceClosestPoint(handle, point, nullptr, tol, 1, param);
  return param;
}

bool QxGeSurfaceImpl::isParamInside(const QxGePoint2d& param, const QxGeTolerance& tol) const
{
  QxGeInterval intervalU;
  QxGeInterval intervalV;
  getEnvelope(intervalU, intervalV);
  QxGePoint2d clamped = param;
  const auto clamp = [](const QxGeInterval& interval, double& value) {
    if (interval.isBoundedBelow() && value < interval.lowerBound())
      value = interval.lowerBound();
    else if (interval.isBoundedAbove() && value > interval.upperBound())
      value = interval.upperBound();
  };
  clamp(intervalU, clamped.x);
  clamp(intervalV, clamped.y);
  if (clamped.x == param.x && clamped.y == param.y)
    return true;
  return evalPoint(param).isEqualTo(evalPoint(clamped), tol);
}

bool QxGeSurfaceImpl::isOn(const QxGeSurface& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  QxGePoint2d param;
  return isOn(handle, point, param, tol);
}

bool QxGeSurfaceImpl::isOn(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint2d& param,
                           const QxGeTolerance& tol) const
{
  param = paramOf(handle, point, tol);
  const QxGePoint3d onSurface = evalPoint(param);
  return onSurface.distanceTo(point) <= tol.equalPoint && isParamInside(param, tol);
}

// ---------------------------------------------------------------------------
// Closest points.

QxGePoint3d QxGeSurfaceImpl::closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                            const QxGeTolerance& tol) const
{
  QxGePoint2d param;
  return closestPointTo(handle, point, param, nullptr, tol);
}

QxGePoint3d QxGeSurfaceImpl::closestPointTo(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint2d& param,
                                            const QxGeUvBox* uvBox, const QxGeTolerance& tol) const
{
  return qxGeSurfaceClosestPoint(handle, point, uvBox, tol, 0, param);
}

void QxGeSurfaceImpl::getClosestPointTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                        QxGePointOnSurface& result, const QxGeTolerance& tol) const
{
  QxGePoint2d param;
  closestPointTo(handle, point, param, nullptr, tol);
  result.setParameter(param);
}

double QxGeSurfaceImpl::distanceTo(const QxGeSurface& handle, const QxGePoint3d& point,
                                   const QxGeTolerance& tol) const
{
  return closestPointTo(handle, point, tol).distanceTo(point);
}

// ---------------------------------------------------------------------------
// Normal orientation and envelope.

bool QxGeSurfaceImpl::isNormalReversed() const
{
  return normalReversed_;
}

QxGeSurfaceImpl& QxGeSurfaceImpl::reverseNormal()
{
  normalReversed_ = !normalReversed_;
  return *this;
}

void QxGeSurfaceImpl::getEnvelope(QxGeInterval&, QxGeInterval&) const
{
  qxGeNotImplemented("QxGeSurfaceImpl::getEnvelope", type());
}

void QxGeSurfaceImpl::getEnvelope(QxGeUvBox& uvBox) const
{
  getEnvelope(uvBox.u, uvBox.v);
}

bool QxGeSurfaceImpl::isClosedInU(const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeSurfaceImpl::isClosedInU", type());
  return false;
}

bool QxGeSurfaceImpl::isClosedInV(const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeSurfaceImpl::isClosedInV", type());
  return false;
}

// ---------------------------------------------------------------------------
// Evaluation.

namespace {

// The derivatives of the evaluation square that the list forms hand out:
// u and v for one derivative; u, uu, v, vv and uv for two.
QxGePoint3d listDerivatives(const QxGeSurfaceImpl& surface, const QxGePoint2d& param, int numDeriv,
                            QxGeVector3dArray& derivatives, QxGeVector3d* normal)
{
  const int n = std::max(numDeriv, 0);
  std::vector<QxGeVector3d> square(static_cast<std::size_t>((n + 1) * (n + 1)));
  surface.evaluate(param, n, square.data(), normal);
  derivatives.clear();
  const auto at = [&](int i, int j) { return square[static_cast<std::size_t>(i * (n + 1) + j)]; };
  if (n == 1) {
    derivatives.reserve(2);
    derivatives.append(at(1, 0));
    derivatives.append(at(0, 1));
  } else if (n == 2) {
    derivatives.reserve(5);
    derivatives.append(at(1, 0));
    derivatives.append(at(2, 0));
    derivatives.append(at(0, 1));
    derivatives.append(at(0, 2));
    derivatives.append(at(1, 1));
  }
  return {square[0].x, square[0].y, square[0].z};
}

} // namespace

QxGePoint3d QxGeSurfaceImpl::evalPoint(const QxGePoint2d& param, int numDeriv, QxGeVector3dArray& derivatives,
                                       QxGeVector3d& normal) const
{
  return listDerivatives(*this, param, numDeriv, derivatives, &normal);
}

QxGePoint3d QxGeSurfaceImpl::evalPoint(const QxGePoint2d& param, int numDeriv,
                                       QxGeVector3dArray& derivatives) const
{
  return listDerivatives(*this, param, numDeriv, derivatives, nullptr);
}

QxGePoint3d QxGeSurfaceImpl::evalPoint(const QxGePoint2d& param) const
{
  QxGeVector3d point;
  evaluate(param, 0, &point, nullptr);
  return {point.x, point.y, point.z};
}

void QxGeSurfaceImpl::evaluate(const QxGePoint2d&, int, QxGeVector3d*, QxGeVector3d*) const
{
  qxGeNotImplemented("QxGeSurfaceImpl::evaluate", type());
}

void QxGeSurfaceImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox, const QxGeMatrix3d* matrix) const
{
  qxGeSurfaceGeomExtents(extents, *this, uvBox, matrix);
}

bool QxGeSurfaceImpl::project(const QxGeSurface& handle, const QxGePoint3d& point, QxGePoint3d& projected,
                              const QxGeTolerance& tol) const
{
  projected = evalPoint(paramOf(handle, point, tol));
  return true;
}

bool QxGeSurfaceImpl::setEnvelope(const QxGeInterval&, const QxGeInterval&)
{
  qxGeNotImplemented("QxGeSurfaceImpl::setEnvelope", type());
  return false;
}

QxGeCurve3d* QxGeSurfaceImpl::makeIsoparamCurve(bool isConstantU, double value, const QxGeInterval& range) const
{
  if (!range.isBounded())
    return nullptr;
  // The parameter line, running over the range in the free direction.
  auto* line = isConstantU ? new QxGeLineSeg2d(QxGePoint2d{value, 0.0}, QxGePoint2d{value, 1.0})
                           : new QxGeLineSeg2d(QxGePoint2d{0.0, value}, QxGePoint2d{1.0, value});
  QxGeSurface* surface = nullptr;
  try {
    line->setInterval(range);
    auto* copied = static_cast<QxGeSurfaceImpl*>(copy());
    if (copied)
      surface = new QxGeSurface(copied);
  } catch (...) {
    delete line;
    throw;
  }
  return new QxGeSurfaceCurve2dTo3d(line, surface, 10);
}

bool QxGeSurfaceImpl::getSingularities(const QxGeSurface&, QxGeDoubleArray* paramsU, QxGeDoubleArray* paramsV,
                                       QxGePoint3dArray* pointsU, QxGePoint3dArray* pointsV, double tol) const
{
  QxGeInterval intervalU;
  QxGeInterval intervalV;
  getEnvelope(intervalU, intervalV);
  Singularities found;
  constexpr int kBothDirections = 3;
  findSingularities(*this, intervalU, intervalV, false, tol, kBothDirections, found);
  findSingularities(*this, intervalU, intervalV, true, tol, kBothDirections, found);
  if (found.alongU.empty() && found.alongV.empty())
    return false;
  for (const Singularity& entry : found.alongU) {
    if (paramsU)
      paramsU->append(entry.param);
    if (pointsU)
      pointsU->append(entry.point);
  }
  for (const Singularity& entry : found.alongV) {
    if (paramsV)
      paramsV->append(entry.param);
    if (pointsV)
      pointsV->append(entry.point);
  }
  return true;
}
