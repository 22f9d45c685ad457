#include "geometry/QxGePolyline3d.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePolyline2d.h"
#include "geometry/QxGePolylineChain.h"

#include <cmath>
#include <utility>

namespace {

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
  qxGeChainKnots(static_cast<const QxGePoint3dArray&>(vertices_), knots_, interval_);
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
  return qxGeChainEqual(vertices_, knots_, line.vertices_, line.knots_, tol);
}

QxGeEntity3dImpl& QxGePolyline3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  for (QxGePoint3d& vertex : vertices_)
    vertex.transformBy(matrix);
  return *this;
}

QxGeCurve3dImpl& QxGePolyline3dImpl::reverseParam()
{
  qxGeChainReverse(vertices_, knots_);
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
  qxGeChainEvaluate(vertices_, knots_, param, numDeriv, point, derivs, segment);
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
  qxGeChainSamples(vertices_, knots_, from, to, points, params);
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


double QxGePolyline3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeTolerance&) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m < 2)
    throw QxError_InvalidIndex();
  return qxGeChainParamOf(vertices_, knots_, point, 0, m - 2, vertices_[0], vertices_[m - 1]);
}

double QxGePolyline3dImpl::paramOf(const QxGeCurve3d&, const QxGePoint3d& point, const QxGeInterval* range,
                                   const QxGeTolerance&) const
{
  return qxGeChainParamOf(vertices_, knots_, interval_, point, range);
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
    plane.set(vertices_[0], normal);
    for (int i = 1; i + 1 < m; ++i)
      if (!plane.isOn(vertices_[i], tol))
        return false;
    return true;
  }
  // Colinear or coincident vertices: any plane through them.
  for (int i = 1; i < m; ++i)
    if (!vertices_[i].isEqualTo(vertices_[0], tol)) {
      plane.set(vertices_[0], (vertices_[i] - vertices_[0]).perpVector());
      return true;
    }
  plane.set(vertices_[0], qxGeZAxis);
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
  qxGeChainRange(vertices_, knots_, QxGeInterval(startParam, endParam), polygon);
  value = polygonArea(polygon);
  return true;
}



void QxGePolyline3dImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  qxGeChainSplitCurves<QxGePolyline3d>(vertices_, knots_, param, piece1, piece2);
}

// Blocks and extents.

void QxGePolyline3dImpl::getGeomExtents(QxGeExtents3d& extents, const QxGeInterval& range,
                                        const QxGeMatrix3d* matrix, bool rangeAsGiven) const
{
  QxGeInterval bounds = range;
  if (!rangeAsGiven && !interval_.intersectWith(range, bounds))
    throw QxError(eInvalidInput);
  QxGePoint3dArray points;
  if (qxGeChainCoversAllKnots(knots_, bounds))
    points = vertices_;
  else if (!vertices_.isEmpty())
    qxGeChainRange(vertices_, knots_, bounds, points);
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
  if (qxGeChainCoversAllKnots(knots_, bounds))
    points = vertices_;
  else
    qxGeChainRange(vertices_, knots_, bounds, points);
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

QxGeCurve2dImpl* QxGePolyline3dImpl::convertTo2d(const QxGeCurve3d&, bool, const QxGeTolerance&) const
{
  QxGePoint2dArray points;
  for (const QxGePoint3d& vertex : vertices_)
    points.append(QxGePoint2d{vertex.x, vertex.y});
  return new QxGePolyline2dImpl(points);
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
