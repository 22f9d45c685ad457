#include "geometry/QxGeNurbCurve2dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg2d.h"

#include <vector>

namespace {

// The embedded curve is 2D: bit 0 clear.
constexpr int k2d = 0;
constexpr int k3d = 3;

QxGePoint2d flat(const QxGePoint3d& p)
{
  return {p.x, p.y};
}

QxGeVector2d flat(const QxGeVector3d& v)
{
  return {v.x, v.y};
}

QxGePoint3d onXYPlane(const QxGePoint2d& p)
{
  return {p.x, p.y, 0.0};
}

QxGePoint3dArray onXYPlane(const QxGePoint2dArray& points)
{
  QxGePoint3dArray result(points.length(), 8);
  for (const QxGePoint2d& p : points)
    result.append(onXYPlane(p));
  return result;
}

// The affine map of the XY plane as a 3D transform that keeps z.
QxGeMatrix3d spatial(const QxGeMatrix2d& m)
{
  QxGeMatrix3d result;
  for (int row = 0; row < 2; ++row) {
    result.entry[row][0] = m.entry[row][0];
    result.entry[row][1] = m.entry[row][1];
    result.entry[row][3] = m.entry[row][2];
  }
  return result;
}

} // namespace

// ------------------------------------------------------------ construction

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl() : curve_(k2d)
{
  curve_.resetState(k2d);
}

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl(const QxGeNurbCurve2dImpl& source)
    : QxGeSplineEnt2dImpl(source), curve_(source.curve_)
{
}

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl(int degree, const QxGeKnotVector& knots,
                                         const QxGePoint2dArray& controlPoints, const QxGeDoubleArray& weights,
                                         bool isPeriodic)
    : QxGeNurbCurve2dImpl()
{
  curve_.set(degree, knots, onXYPlane(controlPoints), weights, isPeriodic);
}

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl(int degree, const QxGeKnotVector& knots,
                                         const QxGePoint2dArray& controlPoints, bool isPeriodic)
    : QxGeNurbCurve2dImpl(degree, knots, controlPoints, QxGeDoubleArray(), isPeriodic)
{
}

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl(const QxGeEllipArc2d& arc) : QxGeNurbCurve2dImpl()
{
  QxGeEllipArc3d spatialArc;
  arc.convertTo3d(spatialArc);
  curve_.setFromEllipArc(spatialArc, 0);
}

QxGeNurbCurve2dImpl::QxGeNurbCurve2dImpl(const QxGeLineSeg2d& segment) : QxGeNurbCurve2dImpl()
{
  QxGeInterval range;
  segment.getInterval(range);
  const double lo = range.lowerBound();
  const double hi = range.upperBound();
  const double knots[] = {lo, lo, hi, hi};
  const QxGePoint3d points[] = {onXYPlane(segment.evalPoint(lo)), onXYPlane(segment.evalPoint(hi))};
  curve_.setNurbsData(1, knots, 4, 1e-9, points, 2, nullptr, false, true, true);
}

QxGeNurbCurve2dImpl::~QxGeNurbCurve2dImpl() = default;

QxGeNurbCurve2dImpl& QxGeNurbCurve2dImpl::operator=(const QxGeNurbCurve2dImpl& source)
{
  if (this != &source) {
    QxGeSplineEnt2dImpl::operator=(source);
    curve_ = source.curve_;
  }
  return *this;
}

QxGeNurbCurve3dImpl* QxGeNurbCurve2dImpl::lifted() const
{
  const QxGeNurbCurve3dImpl::Definition d = curve_.definitionData();
  auto* result = new QxGeNurbCurve3dImpl(k3d);
  if (d.points.isEmpty())
    return result;
  try {
    result->set(d.degree, d.knots, d.points, d.weights, d.periodic);
    QxGeInterval interval(QxGeInterval::kDefaultTolerance);
    curve_.getInterval(interval);
    result->setInterval(interval);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

// ------------------------------------------------------- entity operations

bool QxGeNurbCurve2dImpl::isKindOf(int kind) const
{
  return kind == kNurbCurve2d || QxGeSplineEnt2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeNurbCurve2dImpl::copy() const
{
  return new QxGeNurbCurve2dImpl(*this);
}

bool QxGeNurbCurve2dImpl::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != kNurbCurve2d)
    return false;
  return curve_.isEqualTo(static_cast<const QxGeNurbCurve2dImpl&>(other).curve_, tol);
}

QxGeEntity2dImpl& QxGeNurbCurve2dImpl::transformBy(const QxGeMatrix2d& matrix)
{
  curve_.transformBy(spatial(matrix));
  return *this;
}

// -------------------------------------------------------- curve operations

void QxGeNurbCurve2dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const
{
  QxGePoint3d start3d;
  QxGePoint3d end3d;
  curve_.getIntervalWithEnds(interval, start3d, end3d);
  start = flat(start3d);
  end = flat(end3d);
}

void QxGeNurbCurve2dImpl::getInterval(QxGeInterval& interval) const
{
  curve_.getInterval(interval);
}

QxGeCurve2dImpl& QxGeNurbCurve2dImpl::reverseParam()
{
  curve_.reverseParam();
  return *this;
}

bool QxGeNurbCurve2dImpl::setInterval(const QxGeInterval& interval)
{
  return curve_.setInterval(interval);
}

QxGeCurve2dImpl& QxGeNurbCurve2dImpl::setInterval()
{
  curve_.setInterval();
  return *this;
}

bool QxGeNurbCurve2dImpl::isClosed(const QxGeTolerance& tol) const
{
  return curve_.isClosed(tol);
}

bool QxGeNurbCurve2dImpl::isPeriodic(double& period) const
{
  return curve_.isPeriodic(period);
}

double QxGeNurbCurve2dImpl::length(double fromParam, double toParam, const QxGeTolerance& tol) const
{
  return curve_.length(fromParam, toParam, tol);
}

bool QxGeNurbCurve2dImpl::hasStartPoint(QxGePoint2d& point) const
{
  point = startPoint();
  return true;
}

bool QxGeNurbCurve2dImpl::hasEndPoint(QxGePoint2d& point) const
{
  point = endPoint();
  return true;
}

QxGePoint2d QxGeNurbCurve2dImpl::evalPointDerivs(double param, int numDeriv, QxGeVector2dArray& derivs) const
{
  QxGeVector3dArray derivs3d;
  const QxGePoint3d point = curve_.evalPointDerivs(param, numDeriv, derivs3d);
  derivs.clear();
  for (const QxGeVector3d& v : derivs3d)
    derivs.append(flat(v));
  return flat(point);
}

QxGePoint2d QxGeNurbCurve2dImpl::evalPoint(double param) const
{
  return flat(curve_.evalPoint(param));
}

void QxGeNurbCurve2dImpl::evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const
{
  // The 3D curve leaves its outputs untouched where it has nothing to
  // write, so they start from what the caller passed.
  QxGePoint3d point3d = onXYPlane(point);
  std::vector<QxGeVector3d> derivs3d(numDeriv > 0 && derivs ? static_cast<std::size_t>(numDeriv) : 0);
  for (std::size_t i = 0; i < derivs3d.size(); ++i)
    derivs3d[i] = QxGeVector3d(derivs[i].x, derivs[i].y, 0.0);
  curve_.evaluate(param, derivs3d.empty() ? 0 : numDeriv, point3d, derivs3d.empty() ? nullptr : derivs3d.data());
  point = flat(point3d);
  for (std::size_t i = 0; i < derivs3d.size(); ++i)
    derivs[i] = flat(derivs3d[i]);
}

void QxGeNurbCurve2dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                             QxGePoint2dArray& points, QxGeDoubleArray* params) const
{
  QxGePoint3dArray points3d;
  curve_.appendSamplePoints(fromParam, toParam, approxEps, points3d, params);
  if (points.allocatedLength() < points.length() + points3d.length())
    points.reserve(points.length() + points3d.length());
  for (const QxGePoint3d& p : points3d)
    points.append(flat(p));
}

void QxGeNurbCurve2dImpl::convertTo3d(QxGeCurve3dImpl& curve) const
{
  if (curve.type() != kNurbCurve3d)
    throw QxError(eNotThatKindOfClass);
  QxGeNurbCurve3dImpl* spatialCurve = lifted();
  static_cast<QxGeNurbCurve3dImpl&>(curve) = *spatialCurve;
  delete spatialCurve;
}

QxGeCurve3dImpl* QxGeNurbCurve2dImpl::asCurve3d() const
{
  return lifted();
}

// ------------------------------------------------------- spline operations

bool QxGeNurbCurve2dImpl::isRational() const
{
  return curve_.isRational();
}

int QxGeNurbCurve2dImpl::degree() const
{
  return curve_.degree();
}

int QxGeNurbCurve2dImpl::numKnots() const
{
  return curve_.numKnots();
}

const QxGeKnotVector& QxGeNurbCurve2dImpl::knots() const
{
  return curve_.knots();
}

int QxGeNurbCurve2dImpl::numControlPoints() const
{
  return curve_.numControlPoints();
}

double QxGeNurbCurve2dImpl::startParam() const
{
  return curve_.startParam();
}

double QxGeNurbCurve2dImpl::endParam() const
{
  return curve_.endParam();
}

QxGePoint2d QxGeNurbCurve2dImpl::startPoint() const
{
  return flat(curve_.startPoint());
}

QxGePoint2d QxGeNurbCurve2dImpl::endPoint() const
{
  return flat(curve_.endPoint());
}

bool QxGeNurbCurve2dImpl::hasFitData() const
{
  return curve_.hasFitData();
}

double QxGeNurbCurve2dImpl::knotAt(int index) const
{
  return curve_.knotAt(index);
}

QxGeSplineEnt2dImpl& QxGeNurbCurve2dImpl::setKnotAt(int index, double value)
{
  curve_.setKnotAt(index, value);
  return *this;
}

QxGePoint2d QxGeNurbCurve2dImpl::controlPointAt(int index) const
{
  return flat(curve_.controlPointAt(index));
}

QxGeSplineEnt2dImpl& QxGeNurbCurve2dImpl::setControlPointAt(int index, const QxGePoint2d& point)
{
  curve_.setControlPointAt(index, onXYPlane(point));
  return *this;
}

// ------------------------------------------------------ NURBS operations

int QxGeNurbCurve2dImpl::numWeights() const
{
  return curve_.numWeights();
}

double QxGeNurbCurve2dImpl::weightAt(int index) const
{
  return curve_.weightAt(index);
}

void QxGeNurbCurve2dImpl::getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                                            QxGePoint2dArray& controlPoints, QxGeDoubleArray& weights) const
{
  QxGePoint3dArray points3d;
  curve_.getDefinitionData(degree, rational, periodic, knots, points3d, weights);
  QxGePoint2dArray points(points3d.length(), 8);
  for (const QxGePoint3d& p : points3d)
    points.append(flat(p));
  controlPoints = points;
}

bool QxGeNurbCurve2dImpl::addControlPointAt(double newKnot, const QxGePoint2d& point, double weight)
{
  return curve_.addControlPointAt(newKnot, onXYPlane(point), weight);
}

bool QxGeNurbCurve2dImpl::addFitPointAt(int index, const QxGePoint2d& point)
{
  return curve_.addFitPointAt(index, onXYPlane(point));
}

QxGeNurbCurve2dImpl& QxGeNurbCurve2dImpl::addKnot(double newKnot)
{
  curve_.addKnot(newKnot);
  return *this;
}
