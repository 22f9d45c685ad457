#include "geometry/QxGePolyline3d.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeLinearEntMath.h"
#include "geometry/QxGePlane.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kZeroStep = 1e-10;

// Half the length of the summed fan cross products from the first point.
double polygonArea(const QxGePoint3dArray& points)
{
  const int count = static_cast<int>(points.length());
  if (count < 3)
    return 0.0;
  QxGeVector3d sum;
  for (int i = 1; i + 1 < count; ++i)
    sum += (points[i] - points[0]).crossProduct(points[i + 1] - points[0]);
  return 0.5 * sum.length();
}

// The longest of the running sums of the turns at the interior vertices.
QxGeVector3d polygonNormal(const QxGePoint3dArray& points)
{
  QxGeVector3d sum;
  QxGeVector3d best;
  for (int i = 1; i + 1 < static_cast<int>(points.length()); ++i) {
    sum += (points[i] - points[i - 1]).crossProduct(points[i + 1] - points[i]);
    if (sum.length() > best.length())
      best = sum;
  }
  return best;
}

// The eigenvectors of the points' covariance, largest spread first (a
// cyclic Jacobi iteration on the symmetric 3x3 matrix); false when the
// points do not spread at all.
bool principalAxes(const QxGePoint3dArray& points, QxGeVector3d axes[3])
{
  const int count = static_cast<int>(points.length());
  QxGeVector3d mean;
  for (const QxGePoint3d& p : points)
    mean += p.asVector();
  mean /= count;
  double a[3][3] = {};
  for (const QxGePoint3d& p : points) {
    const QxGeVector3d d = p.asVector() - mean;
    const double c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        a[i][j] += c[i] * c[j];
  }
  if (a[0][0] + a[1][1] + a[2][2] <= 0.0)
    return false;
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off <= 1e-30 * (a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2]))
      break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0)
          continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double kp = a[k][p];
          const double kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = a[p][k];
          const double qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
        for (int k = 0; k < 3; ++k) {
          const double kp = v[k][p];
          const double kq = v[k][q];
          v[k][p] = c * kp - s * kq;
          v[k][q] = s * kp + c * kq;
        }
      }
  }
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (a[order[j]][order[j]] > a[order[i]][order[i]])
        std::swap(order[i], order[j]);
  for (int i = 0; i < 2; ++i)
    axes[i] = {v[0][order[i]], v[1][order[i]], v[2][order[i]]};
  axes[2] = axes[0].crossProduct(axes[1]);
  return true;
}

} // namespace

QxGePolyline3dImpl::QxGePolyline3dImpl(const QxGePoint3dArray& vertices) : vertices_(vertices)
{
  updateParams();
}

QxGePolyline3dImpl::QxGePolyline3dImpl(int count, const QxGePoint3d* points)
{
  for (int i = 0; i < count; ++i)
    vertices_.append(points[i]);
  updateParams();
}

QxGePolyline3dImpl::QxGePolyline3dImpl(const QxGeCurve3d& curve, double approxEps)
{
  QxGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded()) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  curve.getSamplePoints(range.lowerBound(), range.upperBound(), approxEps, vertices_, nullptr);
  updateParams();
}

void QxGePolyline3dImpl::updateParams()
{
  const QxGePoint3dArray& vertices = vertices_;  // reading keeps the buffer shared
  const int count = static_cast<int>(vertices.length());
  knots_.setLogicalLength(0);
  double sum = 0.0;
  for (int j = 0; j < count; ++j) {
    if (j > 0)
      sum += vertices[j].distanceTo(vertices[j - 1]);
    knots_.append(sum);
  }
  interval_.set(0.0, sum);
}

bool QxGePolyline3dImpl::isKindOf(int kind) const
{
  return kind == kPolyline3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGePolyline3dImpl::copy() const
{
  return new QxGePolyline3dImpl(*this);
}

bool QxGePolyline3dImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const auto& line = static_cast<const QxGePolyline3dImpl&>(other);
  if (knots_.length() != line.knots_.length() || vertices_.length() != line.vertices_.length())
    return false;
  for (std::uint32_t i = 0; i < vertices_.length(); ++i)
    if (!vertices_[i].isEqualTo(line.vertices_[i], tol))
      return false;
  for (int i = 0; i < knots_.length(); ++i)
    if (std::fabs(knots_[i] - line.knots_[i]) > tol.equalPoint)
      return false;
  return true;
}

QxGeEntity3dImpl& QxGePolyline3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  for (QxGePoint3d& vertex : vertices_)
    vertex.transformBy(matrix);
  return *this;
}

QxGeCurve3dImpl& QxGePolyline3dImpl::reverseParam()
{
  const int count = knots_.length();
  const QxGeKnotVector old = knots_;
  for (int i = 1; i + 1 < count; ++i)
    knots_[i] = old[count - 1] - old[count - 1 - i] + old[0];
  const int n = static_cast<int>(vertices_.length());
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const QxGePoint3d swap = vertices_[i];
    vertices_[i] = vertices_[j];
    vertices_[j] = swap;
  }
  return *this;
}

bool QxGePolyline3dImpl::setInterval(const QxGeInterval& interval)
{
  interval_ = interval;
  return true;
}

// Evaluation.

void QxGePolyline3dImpl::evaluateWithSegment(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs,
                                             int& segment) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m == 0) {
    qxGeErrorFunc(eDegenerateGeometry);
    return;
  }
  if (param < -qxGeDefaultTol.equalPoint && (m == 1 || std::fabs(knots_[1] - knots_[0]) <= kZeroStep))
    qxGeErrorFunc(eInvalidInput);
  point = QxGePoint3d();
  for (int i = 0; derivs && i < numDeriv; ++i)
    derivs[i] = QxGeVector3d();
  for (int i = 1; i < m; ++i) {
    const double d = knots_[i] - knots_[i - 1];
    if (std::fabs(d) > kZeroStep && (param < knots_[i] || i == m - 1)) {
      const QxGeVector3d chord = vertices_[i] - vertices_[i - 1];
      point = vertices_[i - 1] + chord * ((param - knots_[i - 1]) / d);
      if (derivs && numDeriv >= 1)
        derivs[0] = chord / d;
      segment = i - 1;
      return;
    }
  }
  if (param > knots_[m - 1] + qxGeDefaultTol.equalPoint &&
      (m == 1 || std::fabs(knots_[m - 1] - knots_[m - 2]) <= kZeroStep))
    qxGeErrorFunc(eInvalidInput);
  point = vertices_[m - 1];
  segment = m - 2;
}

void QxGePolyline3dImpl::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  int segment = 0;
  evaluateWithSegment(param, numDeriv, point, derivs, segment);
}

QxGePoint3d QxGePolyline3dImpl::evalPointWithSegment(double param, int& segment) const
{
  QxGePoint3d point;
  evaluateWithSegment(param, 0, point, nullptr, segment);
  return point;
}

void QxGePolyline3dImpl::appendSamplePoints(double from, double to, double, QxGePoint3dArray& points,
                                            QxGeDoubleArray* params) const
{
  const auto add = [&](const QxGePoint3d& point, double param) {
    points.append(point);
    if (params)
      params->append(param);
  };
  const int m = static_cast<int>(vertices_.length());
  bool fromAdded = false;
  for (int i = 0; i + 1 < m; ++i) {
    if (i == 0 && knots_[0] > from && knots_[0] <= to)
      add(vertices_[0], knots_[0]);
    if (!fromAdded && knots_[i] <= from && from <= knots_[i + 1]) {
      add(evalPoint(from), from);
      fromAdded = true;
    }
    if (knots_[i] < to && to < knots_[i + 1])
      add(evalPoint(to), to);
    if (knots_[i + 1] > from && knots_[i + 1] <= to)
      add(vertices_[i + 1], knots_[i + 1]);
  }
}

bool QxGePolyline3dImpl::isOnParam(double param, const QxGeTolerance& tol) const
{
  if (interval_.contains(param))
    return true;
  if (vertices_.isEmpty())
    return false;
  const QxGePoint3d point = evalPoint(param);
  return point.isEqualTo(vertices_[0], tol) || point.isEqualTo(vertices_.last(), tol);
}

bool QxGePolyline3dImpl::hasStartPoint(QxGePoint3d& point) const
{
  if (vertices_.isEmpty())
    return false;
  point = vertices_[0];
  return true;
}

bool QxGePolyline3dImpl::hasEndPoint(QxGePoint3d& point) const
{
  if (vertices_.isEmpty())
    return false;
  point = vertices_.last();
  return true;
}

// Parameters of points.

double QxGePolyline3dImpl::paramOnSegments(const QxGePoint3d& point, int first, int last, const QxGePoint3d& from,
                                           const QxGePoint3d& to) const
{
  QxGeLineSeg3d piece;
  double best = std::numeric_limits<double>::max();
  int winner = first;
  QxGePoint3d closest;
  for (int i = first; i <= last; ++i) {
    const QxGePoint3d a = i == first ? from : vertices_[i];
    const QxGePoint3d b = i == last ? to : vertices_[i + 1];
    piece.set(a, b);
    const QxGePoint3d c = piece.closestPointTo(point);
    const double d2 = (c - point).lengthSqrd();
    if (d2 < best) {
      best = d2;
      winner = i;
      closest = c;
    }
  }
  const double span = vertices_[winner + 1].distanceTo(vertices_[winner]);
  if (span == 0.0)
    return knots_[winner];  // a repeated vertex: its own parameter
  return knots_[winner] + closest.distanceTo(vertices_[winner]) / span * (knots_[winner + 1] - knots_[winner]);
}

double QxGePolyline3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance&) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m < 2)
    throw QxError_InvalidIndex();
  return paramOnSegments(point, 0, m - 2, vertices_[0], vertices_[m - 1]);
}

double QxGePolyline3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeInterval* range,
                                   const QxGeTolerance&) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m < 2)
    throw QxError_InvalidIndex();
  const QxGeInterval bounds = range ? *range : interval_;
  int first = 0;
  int last = m - 2;
  QxGePoint3d from;
  QxGePoint3d to;
  evaluateWithSegment(bounds.lowerBound(), 0, from, nullptr, first);
  evaluateWithSegment(bounds.upperBound(), 0, to, nullptr, last);
  if (!range) {
    first = 0;
    last = m - 2;
  }
  double t = paramOnSegments(point, first, last, from, to);
  if (bounds.isBoundedAbove() && t >= bounds.upperBound())
    t = bounds.upperBound();
  if (bounds.isBoundedBelow() && t <= bounds.lowerBound())
    t = bounds.lowerBound();
  return t;
}

// Shape and measures.

bool QxGePolyline3dImpl::isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m == 0)
    return false;
  QxGeVector3d normal = polygonNormal(vertices_);
  int status = 0;
  normal.normalizeWithStatus(tol, status);
  if (status == 0) {
    plane = qxGePlaneThrough(vertices_[0], normal);
    for (int i = 1; i + 1 < m; ++i)
      if (std::fabs((vertices_[i] - vertices_[0]).dotProduct(normal)) > tol.equalPoint)
        return false;
    return true;
  }
  // Colinear or coincident vertices: any plane through them.
  for (int i = 1; i < m; ++i)
    if (!vertices_[i].isEqualTo(vertices_[0], tol)) {
      plane = qxGePlaneThrough(vertices_[0], (vertices_[i] - vertices_[0]).perpVector());
      return true;
    }
  plane = qxGePlaneThrough(vertices_[0], qxGeZAxis);
  return true;
}

bool QxGePolyline3dImpl::isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m == 0)
    throw QxError_InvalidIndex();
  int far = m - 1;
  while (far > 0 && vertices_[far].isEqualTo(vertices_[0]))
    --far;
  line.set(vertices_[0], vertices_[far]);
  for (int i = 1; i + 1 < m; ++i)
    if (!line.isOn(vertices_[i], tol))
      return false;
  return true;
}

bool QxGePolyline3dImpl::isPeriodic(double&) const
{
  return false;
}

double QxGePolyline3dImpl::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  if (fromParam > toParam + tol.equalPoint)
    qxGeErrorFunc(eInvalidInput);
  return toParam - fromParam;
}

double QxGePolyline3dImpl::paramAtLength(double datumParam, double length, bool posParamDir, double) const
{
  return posParamDir ? datumParam + length : datumParam - length;
}

bool QxGePolyline3dImpl::area(const QxGeCurve3d&, double startParam, double endParam, double& value,
                              const QxGeTolerance& tol) const
{
  QxGePlane plane;
  if (!isPlanar(plane, tol))
    return false;
  if (startParam == endParam || (startParam == 0.0 && endParam == interval_.upperBound())) {
    value = polygonArea(vertices_);
    return true;
  }
  QxGePoint3dArray polygon;
  collectRange(QxGeInterval(startParam, endParam), polygon);
  value = polygonArea(polygon);
  return true;
}

void QxGePolyline3dImpl::collectRange(const QxGeInterval& range, QxGePoint3dArray& points) const
{
  int low = 0;
  int high = 0;
  QxGePoint3d from;
  QxGePoint3d to;
  evaluateWithSegment(range.lowerBound(), 0, from, nullptr, low);
  evaluateWithSegment(range.upperBound(), 0, to, nullptr, high);
  points.append(from);
  for (int i = low + 1; i <= high; ++i)
    points.append(vertices_[i]);
  points.append(to);
}

bool QxGePolyline3dImpl::coversAllKnots(const QxGeInterval& range) const
{
  return knots_.length() > 0 && range.lowerBound() == knots_[0] && range.upperBound() == knots_[knots_.length() - 1];
}

void QxGePolyline3dImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  const int m = static_cast<int>(vertices_.length());
  if (param <= 0.0) {
    piece2 = new QxGePolyline3d(vertices_);
    return;
  }
  if (m < 2) {
    piece1 = new QxGePolyline3d(vertices_);
    return;
  }
  QxGePoint3dArray first;
  first.append(vertices_[0]);
  double s = 0.0;
  int split = 0;
  for (int i = 1; i < m; ++i) {
    const double d = knots_[i] - knots_[i - 1];
    if (std::fabs(d) > kZeroStep && (s + d > param || (i == m - 1 && std::fabs(s + d - param) <= kZeroStep))) {
      split = i;
      break;
    }
    first.append(vertices_[i]);
    s += d;
  }
  if (split == 0) {
    piece1 = new QxGePolyline3d(vertices_);
    return;
  }
  const double d = knots_[split] - knots_[split - 1];
  const double r = param - s;
  QxGePoint3dArray second;
  if (std::fabs(r) <= kZeroStep) {
    second.append(vertices_[split - 1]);
  } else if (std::fabs(r - d) <= kZeroStep) {
    first.append(vertices_[split]);
  } else {
    const QxGeVector3d unit = (vertices_[split] - vertices_[split - 1]).normal();
    const QxGePoint3d at = vertices_[split - 1] + r * unit;
    first.append(at);
    second.append(at);
  }
  for (int i = split; i < m; ++i)
    second.append(vertices_[i]);
  if (first.length() >= 2)
    piece1 = new QxGePolyline3d(first);
  if (second.length() >= 2)
    piece2 = new QxGePolyline3d(second);
}

// Blocks and extents.

void QxGePolyline3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval& range,
                                        const QxGeMatrix3d* matrix, bool rangeAsGiven) const
{
  QxGeInterval bounds = range;
  if (!rangeAsGiven && !interval_.intersectWith(range, bounds))
    throw QxError(eInvalidInput);
  QxGePoint3dArray points;
  if (coversAllKnots(bounds))
    points = vertices_;
  else if (!vertices_.isEmpty())
    collectRange(bounds, points);
  QxGeMatrix3d inverse;
  if (matrix)
    inverse = matrix->inverse();
  extents = QxGeExtents3d();
  for (QxGePoint3d point : points) {
    if (matrix)
      point.transformBy(inverse);
    extents.addPoint(point);
  }
}

void QxGePolyline3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range,
                                        const QxGeMatrix3d* matrix) const
{
  getGeomExtents(extents, range ? *range : interval_, matrix, true);
}

void QxGePolyline3dImpl::boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval_;
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  QxGeExtents3d extents;
  getGeomExtents(extents, bounds, nullptr, false);
  block.set(extents.minPoint(), extents.maxPoint());
  block.swell(1e-8);
}

void QxGePolyline3dImpl::orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  const QxGeInterval bounds = range ? *range : interval_;
  if (!bounds.isBounded())
    throw QxError(eInfinite);
  QxGePoint3dArray points;
  if (coversAllKnots(bounds))
    points = vertices_;
  else
    collectRange(bounds, points);
  QxGeVector3d axes[3];
  if (points.isEmpty() || !principalAxes(points, axes)) {
    boundBlock(block, &bounds);
    return;
  }
  block.set(points[0], 1e-30 * axes[0], 1e-30 * axes[1], 1e-30 * axes[2]);
  for (std::uint32_t i = 1; i < points.length(); ++i)
    block.extend(points[i]);
  block.swell(1e-8);
}

// Vertex access.

void QxGePolyline3dImpl::checkIndex(int index) const
{
  if (index < 0 || index >= numControlPoints() || static_cast<std::uint32_t>(index) >= vertices_.length())
    throw QxError_InvalidIndex();
}

QxGePoint3d QxGePolyline3dImpl::controlPointAt(int index) const
{
  checkIndex(index);
  return vertices_[index];
}

QxGeSplineEnt3dImpl& QxGePolyline3dImpl::setControlPointAt(int index, const QxGePoint3d& point)
{
  checkIndex(index);
  vertices_[index] = point;
  return *this;
}

QxGePoint3d QxGePolyline3dImpl::fitPointAt(int index) const
{
  if (index < 0 || static_cast<std::uint32_t>(index) >= vertices_.length())
    throw QxError_InvalidIndex();
  return vertices_[index];
}

QxGePolyline3dImpl& QxGePolyline3dImpl::setFitPointAt(int index, const QxGePoint3d& point)
{
  if (index < 0 || static_cast<std::uint32_t>(index) >= vertices_.length()) {
    qxGeErrorFunc(eInvalidInput);
    throw QxError_InvalidIndex();
  }
  vertices_[index] = point;
  return *this;
}

// Handle.

QxGePolyline3d::QxGePolyline3d() : QxGeCurve3d(new QxGePolyline3dImpl()) {}

QxGePolyline3d::QxGePolyline3d(const QxGePolyline3d& source) : QxGeCurve3d(source) {}

QxGePolyline3d::QxGePolyline3d(const QxGePoint3dArray& vertices)
    : QxGeCurve3d(new QxGePolyline3dImpl(vertices))
{
}

QxGePolyline3d::QxGePolyline3d(int count, const QxGePoint3d* points)
    : QxGeCurve3d(new QxGePolyline3dImpl(count, points))
{
}

QxGePolyline3d::QxGePolyline3d(const QxGeCurve3d& curve, double approxEps)
    : QxGeCurve3d(new QxGePolyline3dImpl(curve, approxEps))
{
}

QxGePolyline3d& QxGePolyline3d::operator=(const QxGePolyline3d& source)
{
  if (type() == kPolyline3d && source.type() == kPolyline3d)
    polyImpl() = source.polyImpl();
  else
    QxGeCurve3d::operator=(source);
  return *this;
}

QxGePolyline3d& QxGePolyline3d::setFitPointAt(int index, const QxGePoint3d& point)
{
  polyImpl().setFitPointAt(index, point);
  return *this;
}

QxGePoint3d QxGePolyline3d::vertexAt(int index) const
{
  const QxGePoint3dArray& vertices = polyImpl().vertices();
  if (index < 0 || static_cast<std::uint32_t>(index) >= vertices.length())
    throw QxError_InvalidIndex();
  return vertices[index];
}

QxGePolyline3d& QxGePolyline3d::setVertexAt(int index, const QxGePoint3d& point)
{
  polyImpl().setFitPointAt(index, point);
  return *this;
}

QxGePoint3d QxGePolyline3d::evalPointWithSegment(double param, int& segment) const
{
  return polyImpl().evalPointWithSegment(param, segment);
}
