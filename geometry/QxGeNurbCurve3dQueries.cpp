// The NURBS curve's geometric queries: closest points, extents, sampling,
// splitting, equality, closedness, planarity, degeneracy, point tests,
// arc length, and the closing and opening of the curve.
#include "geometry/QxGeNurbCurve3dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeNurbs.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePosition3d.h"

#include <algorithm>
#include <cmath>

namespace {

QxGeNurbsData dataOf(const QxGeNurbCurve3dImpl& curve)
{
  QxGeNurbsData d;
  const QxGeKnotVector& k = curve.knots();
  d.degree = curve.degree();
  d.knots.assign(k.getPtr(), k.getPtr() + k.length());
  const QxGePoint3dArray& p = curve.controlPoints();
  d.points.assign(p.begin(), p.end());
  const QxGeDoubleArray& w = curve.weights();
  d.weights.assign(w.begin(), w.end());
  return d;
}

// A new public curve holding `data` (not periodic unless asked).
QxGeNurbCurve3d* newCurve(const QxGeNurbsData& data, double knotTolerance, bool periodic = false)
{
  auto* impl = new QxGeNurbCurve3dImpl(3);
  QxGeNurbCurve3d* curve = new QxGeNurbCurve3d(impl);
  impl->setNurbsData(data.degree, data.knots.data(), data.numKnots(), knotTolerance, data.points.data(),
                     data.numPoints(), data.isRational() ? data.weights.data() : nullptr, periodic, true, true);
  return curve;
}

// The plane through the points within the tolerance: the first point, the
// one farthest from it and the one farthest from the line through both.
// False when the points do not lie in one plane.
bool planeThroughPoints(const QxGePoint3dArray& points, QxGePlane& plane, const QxGeTolerance& tol)
{
  if (points.isEmpty())
    return false;
  const QxGePoint3d origin = points[0];
  QxGeVector3d u;
  for (const QxGePoint3d& p : points)
    if ((p - origin).lengthSqrd() > u.lengthSqrd())
      u = p - origin;
  QxGeVector3d normal;
  for (const QxGePoint3d& p : points) {
    const QxGeVector3d n = u.crossProduct(p - origin);
    if (n.lengthSqrd() > normal.lengthSqrd())
      normal = n;
  }
  if (normal.length() <= 0.0)
    normal = u.lengthSqrd() > 0.0 ? u.perpVector() : qxGeZAxis;
  normal = normal / normal.length();
  for (const QxGePoint3d& p : points)
    if (std::fabs((p - origin).dotProduct(normal)) > tol.equalPoint)
      return false;
  const QxGeVector3d axis1 = u.lengthSqrd() > 0.0 ? u / u.length() : normal.perpVector();
  plane = QxGePlane(origin, axis1, normal.crossProduct(axis1));
  return true;
}

// `value` moved by whole periods into the period-long window centred on the
// middle of [start, end].
double wrapAroundRange(double value, double start, double end, double period)
{
  if (!(period > 0.0)) {
    qxGeErrorFunc(eGeneralModelingFailure);
    return value;
  }
  const double low = (start + end) / 2 - period / 2;
  return value - std::floor((value - low) / period) * period;
}

} // namespace

// ------------------------------------------------------- closest points

QxGePoint3d QxGeNurbCurve3dImpl::closestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                                const QxGeTolerance& tol) const
{
  settle();
  QxGeInterval range(knotAt(degree_), knotAt(static_cast<int>(controlPoints_.length())));
  double param = 0.0;
  return QxGeCurve3dImpl::closestPointTo(handle, point, param, &range, tol);
}

void QxGeNurbCurve3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                            QxGePointOnCurve3d& pntOnCurve, const QxGeTolerance& tol) const
{
  settle();
  QxGeInterval range(knotAt(degree_), knotAt(static_cast<int>(controlPoints_.length())));
  double param = 0.0;
  QxGeCurve3dImpl::closestPointTo(handle, point, param, &range, tol);
  pntOnCurve.setCurve(handle);
  pntOnCurve.setParameter(param);
}

// ------------------------------------------------------------- extents

void QxGeNurbCurve3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range,
                                         const QxGeMatrix3d* matrix) const
{
  settle();
  runPendingChecks();
  QxGeInterval whole;
  getInterval(whole);
  QxGeInterval r = whole;
  if (range && range->isBounded()) {
    QxGeInterval common(QxGeInterval::kDefaultTolerance);
    if (range->intersectWith(whole, common))
      r = common;
  }
  const double kt = knots_.tolerance();
  const double w = 5 * kt;
  double lower = r.isBoundedBelow() ? r.lowerBound() : -1e100;
  double upper = r.isBoundedAbove() ? r.upperBound() : 1e100;
  if (upper - lower < w) {
    if (whole.lowerBound() > lower - w / 2) {
      lower = whole.lowerBound();
      upper = std::min(whole.lowerBound() + w, whole.upperBound());
    } else if (whole.upperBound() < upper + w / 2) {
      lower = std::max(whole.upperBound() - w, whole.lowerBound());
      upper = whole.upperBound();
    } else {
      lower -= w / 2;
      upper += w / 2;
    }
  }
  QxGeNurbsData piece = dataOf(*this);
  if (!qxNurbsExtractRange(piece, lower, upper, kt))
    piece = dataOf(*this);
  QxGeMatrix3d inverse;
  if (matrix)
    inverse = matrix->inverse();
  QxGeExtents3d box;
  for (QxGePoint3d p : piece.points) {
    if (matrix)
      p.transformBy(inverse);
    box.addPoint(p);
  }
  extents = box;
}

// ------------------------------------------------------------- sampling

void QxGeNurbCurve3dImpl::appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                                             QxGeDoubleArray* params) const
{
  settle();
  const int n = static_cast<int>(controlPoints_.length());
  if (knots_.isEmpty() || n == 0 || n >= knots_.length())
    return;
  bool negative = approxEps < 0;
  double e = approxEps;
  const double s = controlBoxSize();
  if (negative) {
    e = -e;
  } else {
    e = e == 0.0 ? s / 1000 : std::max(s * 1e-8, e);
  }
  e = std::max(5e-10, e);
  if (knots_[n] - knots_[degree_] <= 1e-10)
    return;
  if (!negative && s == 0.0) {
    points.append(evalPoint(from));
    points.append(evalPoint(to));
    if (params)
      params->append(from).append(to);
    return;
  }
  const QxGePoint3d p0 = controlPoints_[0];
  if (p0.asVector().lengthSqrd() > 1e10) {
    // Sample a copy moved to the origin, for the sampler's arithmetic.
    QxGeNurbCurve3dImpl shifted(*this);
    shifted.purgeFitData();
    for (QxGePoint3d& p : shifted.controlPoints_)
      p -= p0.asVector();
    const std::uint32_t first = points.length();
    shifted.QxGeCurve3dImpl::appendSamplePoints(from, to, e, points, params);
    for (std::uint32_t i = first; i < points.length(); ++i)
      points[i] += p0.asVector();
    return;
  }
  QxGeCurve3dImpl::appendSamplePoints(from, to, e, points, params);
}

// ------------------------------------------------------------- splitting

void QxGeNurbCurve3dImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  settle();
  runPendingChecks();
  const int n = static_cast<int>(controlPoints_.length());
  if (knots_.isEmpty() || n >= knots_.length())
    return;
  const double kt = knots_.tolerance();
  const double a = knots_[degree_];
  const double b = knots_[n];
  if (param < a - kt || param > b + kt) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const QxGeNurbsData whole = dataOf(*this);
  if (std::fabs(param - a) <= kt) {
    piece2 = newCurve(whole, 1e-9, periodic_);
    return;
  }
  if (std::fabs(param - b) <= kt) {
    piece1 = newCurve(whole, 1e-9, periodic_);
    return;
  }
  QxGeNurbsData first, second;
  if (!qxNurbsSplit(whole, param, first, second, kt))
    return;
  piece1 = newCurve(first, kt);
  piece2 = newCurve(second, kt);
}

// --------------------------------------------------------------- queries

bool QxGeNurbCurve3dImpl::isEqualTo(const QxGeEntity3dImpl& otherEntity, const QxGeTolerance& tol) const
{
  if (otherEntity.type() != type())
    return false;
  const auto& other = static_cast<const QxGeNurbCurve3dImpl&>(otherEntity);
  if (is3d_ != other.is3d_ || periodic_ != other.periodic_ || evalMode_ != other.evalMode_)
    return false;
  const Definition a = definitionData();
  const Definition b = other.definitionData();
  if (!interval_.lowerEquals(other.interval_) || !interval_.upperEquals(other.interval_))
    return false;
  if (a.degree != b.degree || a.points.length() != b.points.length())
    return false;
  for (std::uint32_t i = 0; i < a.points.length(); ++i)
    if (!a.points[i].isEqualTo(b.points[i], qxGeDefaultTol))
      return false;
  if (a.weights.length() != b.weights.length())
    return false;
  for (std::uint32_t i = 0; i < a.weights.length(); ++i)
    if (a.weights[i] != b.weights[i])
      return false;
  if (a.knots.length() != b.knots.length())
    return false;
  for (int i = 0; i < a.knots.length(); ++i)
    if (std::fabs(a.knots[i] - b.knots[i]) > tol.equalPoint)
      return false;
  return true;
}

bool QxGeNurbCurve3dImpl::isClosed(const QxGeTolerance& tol) const
{
  settle();
  if (knots_.isEmpty())
    return false;
  const int n = static_cast<int>(controlPoints_.length());
  if (!fitPoints_.isEmpty() && fitPoints_[0].isEqualTo(fitPoints_.last(), tol) && degree_ < knots_.length() &&
      n < knots_.length() && interval_.isBounded() && interval_.lowerBound() == knots_[degree_] &&
      interval_.upperBound() == knots_[n])
    return true;
  if (n == 0)
    return false;
  return startPoint().isEqualTo(endPoint(), tol);
}

bool QxGeNurbCurve3dImpl::isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const
{
  settle();
  if (!is3d_)
    return true;
  return planeThroughPoints(controlPoints_, plane, tol);
}

bool QxGeNurbCurve3dImpl::isDegenerate(QxGeEntity3d*& degenerateEntity, const QxGeTolerance& tol) const
{
  settle();
  if (controlPoints_.isEmpty())
    return true;
  if (controlBoxSize() < tol.equalPoint) {
    degenerateEntity = new QxGePosition3d(controlPoints_[0]);
    return true;
  }
  return false;
}

bool QxGeNurbCurve3dImpl::isDegenerate(int& degenerateKind, const QxGeTolerance& tol) const
{
  QxGeEntity3d* entity = nullptr;
  if (!isDegenerate(entity, tol))
    return false;
  if (entity) {
    degenerateKind = entity->type();
    delete entity;
  }
  return true;
}

bool QxGeNurbCurve3dImpl::isOnInInterval(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                                         const QxGeInterval* range, const QxGeTolerance& tol) const
{
  settle();
  runPendingChecks();
  if (range && !range->isBounded()) {
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  const double a = knotAt(degree_);
  const double b = knotAt(static_cast<int>(controlPoints_.length()));
  const double period = b - a;
  double lower = a;
  double upper = b;
  if (range && range->length() < b - a) {
    lower = clampParam(range->lowerBound());
    upper = clampParam(range->upperBound());
  }
  if (upper < lower) {
    // The range crosses the seam of a closed curve: search both sides.
    double t1 = 0.0, t2 = 0.0;
    const QxGeInterval first(a, upper);
    const QxGePoint3d c1 = QxGeCurve3dImpl::closestPointTo(handle, point, t1, &first, tol);
    bool on = c1.distanceTo(point) < tol.equalPoint;
    double t = t1;
    if (!on) {
      const QxGeInterval second(lower, b);
      const QxGePoint3d c2 = QxGeCurve3dImpl::closestPointTo(handle, point, t2, &second, tol);
      on = c2.distanceTo(point) < tol.equalPoint;
      t = !on && c1.distanceTo(point) < c2.distanceTo(point) ? t1 : t2;
    }
    param = wrapAroundRange(t, range->lowerBound(), range->upperBound(), period);
    return on;
  }
  const QxGeInterval search(lower, upper);
  double t = 0.0;
  const QxGePoint3d c = QxGeCurve3dImpl::closestPointTo(handle, point, t, &search, tol);
  const bool on = c.distanceTo(point) < tol.equalPoint;
  const QxGeInterval& j = range ? *range : interval_;
  const double kt = knots_.tolerance();
  if (j.isBounded() && (j.lowerBound() < a - kt || j.upperBound() > b + kt) && isControlPolygonClosed(fitTolerance_))
    t = wrapAroundRange(t, j.lowerBound(), j.upperBound(), period);
  param = t;
  return on;
}

bool QxGeNurbCurve3dImpl::isOn(const QxGeCurve3d& handle, const QxGePoint3d& point, double& param,
                               const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  getInterval(interval);
  return isOnInInterval(handle, point, param, &interval, tol);
}

double QxGeNurbCurve3dImpl::paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                                    const QxGeTolerance& tol) const
{
  QxGeInterval interval;
  if (!range) {
    getInterval(interval);
    range = &interval;
  }
  double param = 0.0;
  isOnInInterval(handle, point, param, range, tol);
  return param;
}

double QxGeNurbCurve3dImpl::paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                    const QxGeTolerance& tol) const
{
  double param = 0.0;
  isOnInInterval(handle, point, param, nullptr, tol);
  return param;
}

double QxGeNurbCurve3dImpl::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  settle();
  runPendingChecks();
  const double kt = knots_.tolerance();
  if (knots_.isEmpty() || controlPoints_.isEmpty() || std::fabs(toParam - fromParam) < kt)
    return 0.0;
  if (toParam < fromParam)
    std::swap(fromParam, toParam);
  QxGeNurbsData d = dataOf(*this);
  const int p = d.degree;
  const bool whole = qxNurbsIsClamped(d.knots, p, kt) && std::fabs(fromParam - d.knots.front()) <= kt &&
                     std::fabs(toParam - d.knots.back()) <= kt;
  if (!whole && !qxNurbsExtractRange(d, fromParam, toParam, kt))
    return 0.0;
  if (d.numPoints() != p + 1) {
    std::vector<double> values;
    std::vector<int> counts;
    for (int i = p + 1; i < d.numPoints();) {
      int s = 1;
      while (i + s < d.numKnots() && std::fabs(d.knots[i + s] - d.knots[i]) <= kt)
        ++s;
      if (s < p) {
        values.push_back(d.knots[i]);
        counts.push_back(p - s);
      }
      i += s;
    }
    qxNurbsRefineKnots(d, values, counts, kt);
  }
  return qxNurbsBezierLength(d, std::max(1e-6, tol.equalPoint), kt);
}

// ------------------------------------------------- closing and opening

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::makeClosed()
{
  if (isClosed(QxGeTolerance{1e-10, 1e-10})) {
    periodic_ = true;
    return *this;
  }
  const int count = numFitPoints();
  if (count > 0) {
    fitSegments_ = FitSegmentArray();
    const int m = knots_.length();
    const int p = degree_;
    if (knotParameterization_ == QxGe::kCustomParameterization && m > p + 1 && m - p - 2 >= 0)
      knots_.insertAt(m - p - 1, (knots_[m - p - 2] + knots_[m - p - 1]) / 2);
    QxGeVector3d seam = startTangent_;
    if (!startTangentDefined_) {
      seam = (fitPoints_[count > 1 ? 1 : 0] - fitPoints_.last()).normal();
      startTangent_ = seam;
      startTangentDefined_ = true;
    }
    endTangent_ = seam;
    endTangentDefined_ = true;
    const QxGePoint3d first = fitPoints_[0];
    fitPoints_.append(first);
    clearDefinition();
    purgeFitData(true);
    periodic_ = true;
    return *this;
  }
  if (knots_.isEmpty())
    return *this;
  const int n = numControlPoints();
  const int p = degree_;
  if (p < 3) {
    elevateDegree(3 - p);
    return makeClosed();
  }
  QxGeVector3dArray derivs;
  evalPointDerivs(knots_[p], 1, derivs);
  const QxGeVector3d d0 = derivs.isEmpty() ? QxGeVector3d() : derivs[0];
  evalPointDerivs(knots_[n], 1, derivs);
  const QxGeVector3d d1 = derivs.isEmpty() ? QxGeVector3d() : derivs[0];
  const QxGePoint3d p0 = controlPoints_[0];
  const QxGePoint3d pn = controlPoints_.last();
  // Closest points of line A (p0 - a d0) and line B (pn + b d1).
  const QxGeVector3d da = -d0;
  const QxGeVector3d w = p0 - pn;
  const double aa = da.dotProduct(da), ab = da.dotProduct(d1), bb = d1.dotProduct(d1);
  const double aw = da.dotProduct(w), bw = d1.dotProduct(w);
  const double det = aa * bb - ab * ab;
  double a = 0.0, b = 0.0;
  if (std::fabs(det) > 1e-20 * std::max(1.0, aa * bb)) {
    a = (ab * bw - bb * aw) / det;
    b = (aa * bw - ab * aw) / det;
  } else if (bb > 0.0) {
    b = bw / bb;
  }
  double v = 0.0;
  if (a != 0.0 || b != 0.0) {
    double candidate = -1.0;
    if (a >= 0 && b >= 0)
      candidate = std::min(a, b);
    else if (a >= 0)
      candidate = std::min(a, 1.0);
    else if (b >= 0)
      candidate = b;
    v = candidate > 0 ? 0.64 * candidate : 4.0;
  }
  Definition d = definitionData();
  d.points.append(pn + d1 * v).append(p0 - d0 * v).append(p0);
  if (d.rational) {
    const double last = d.weights.last();
    d.weights.append(last).append(last).append(last);
    d.weights[0] = last;
  }
  const double e = d.knots.endParam();
  const double gap = p0.distanceTo(pn);
  d.knots.setLogicalLength(d.knots.length() + 3);
  const int total = d.knots.length();
  for (int i = n; i < total - (p + 1); ++i)
    d.knots[i] = e;
  for (int i = total - (p + 1); i < total; ++i)
    d.knots[i] = e + gap;
  set(p, d.knots, d.points, d.weights, false, true);
  periodic_ = true;
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::makePeriodic()
{
  return makeClosed();
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::makeNonPeriodic()
{
  qxGeNotImplemented("QxGeNurbCurve3dImpl::makeNonPeriodic", type());
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::makeOpen()
{
  periodic_ = false;
  while ((controlPoints_.length() > 2 || fitPoints_.length() > 2) && isClosed(qxGeDefaultTol)) {
    if (!fitPoints_.isEmpty()) {
      fitPoints_.removeLast();
      if (knotParameterization_ != QxGe::kCustomParameterization) {
        knots_.setLogicalLength(0);
        interval_ = QxGeInterval(interval_.tolerance());
      }
      controlPoints_ = QxGePoint3dArray();
      weights_ = QxGeDoubleArray();
      pendingChecks_ = 0;
      periodic_ = false;
      fitSolveFailed_ = false;
    } else {
      const int n = static_cast<int>(controlPoints_.length());
      knots_.removeAt(n - 1);
      controlPoints_.removeLast();
      if (!weights_.isEmpty())
        weights_.removeLast();
    }
  }
  return *this;
}

void QxGeNurbCurve3dImpl::makeUniformPeriodic()
{
  if (!fitPoints_.isEmpty() || fitDataRebuildable_) {
    rebuildFitData();
    if (!fitPoints_.isEmpty()) {
      interpolatePeriodic();
      return;
    }
  }
  if (knots_.isEmpty() || isClosed(qxGeDefaultTol))
    return;
  setUniformKnots(true);
}

void QxGeNurbCurve3dImpl::reknotUniform()
{
  settle();
  if (!knots_.isEmpty())
    setUniformKnots(false);
}

void QxGeNurbCurve3dImpl::setUniformKnots(bool isPeriodic)
{
  const Definition d = definitionData();
  const int n = static_cast<int>(d.points.length());
  if (!d.weights.isEmpty() && static_cast<int>(d.weights.length()) != n) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  // One period holds a knot more than control points; an open curve has
  // the full count of its degree.
  const int count = isPeriodic ? n + 1 : n + d.degree + 1;
  std::vector<double> uniform(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    uniform[static_cast<std::size_t>(i)] = i;
  setNurbsData(d.degree, uniform.data(), count, 1e-9, d.points.data(), n,
               d.weights.isEmpty() ? nullptr : d.weights.data(), isPeriodic, true, true);
}

void QxGeNurbCurve3dImpl::interpolatePeriodic()
{
  fitSegments_ = FitSegmentArray();
  if (fitPoints_.length() < 2)
    return;
  const QxGePoint3d first = fitPoints_[0];
  if (!first.isEqualTo(fitPoints_.last())) {
    fitPoints_.append(first);
  } else if (!startTangent_.isZeroLength() && !endTangent_.isZeroLength() &&
             startTangent_.isEqualTo(endTangent_)) {
    return;
  }
  startTangentDefined_ = endTangentDefined_ = false;
  startTangent_ = endTangent_ = QxGeVector3d();
  fitTolerance_ = QxGeTolerance{0.0, 0.0};
  if (knotParameterization_ == QxGe::kNotDefinedKnotParam)
    return;
  const int n = numFitPoints();
  QxGeKnotVector U = fitKnots();
  if (U.length() != n + 6)
    return;
  U.setTolerance(1e-10);
  for (int j = 0; j < 3; ++j) {
    U[n + 3 + j] = U[n + 2 + j] + (U[4 + j] - U[3 + j]);
    U[2 - j] = U[3 - j] - (U[n + 2 - j] - U[n + 1 - j]);
  }
  // Through Q(j) at U(j + 3) for j < n - 1; the last three points repeat
  // the first three.
  const int size = n + 2;
  std::vector<double> matrix(static_cast<std::size_t>(size * size), 0.0);
  std::vector<QxGePoint3d> rhs(static_cast<std::size_t>(size));
  for (int j = 0; j <= n - 2; ++j) {
    for (int c = j; c <= j + 2; ++c)
      matrix[static_cast<std::size_t>(j * size + c)] = qxGeBasisValue(U, c, 3, U[j + 3]);
    rhs[static_cast<std::size_t>(j)] = fitPoints_[static_cast<std::uint32_t>(j)];
  }
  for (int j = n - 1; j <= n + 1; ++j) {
    matrix[static_cast<std::size_t>(j * size + j)] = 1.0;
    matrix[static_cast<std::size_t>(j * size + j - (n - 1))] = -1.0;
  }
  if (!qxGeSolveDense(size, matrix, rhs)) {
    qxGeErrorFunc(eGeneralModelingFailure);
    return;
  }
  setNurbsData(3, U.getPtr(), U.length(), U.tolerance(), rhs.data(), size, nullptr, true, false, true);
}
