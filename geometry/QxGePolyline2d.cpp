#include "geometry/QxGePolyline2d.h"

#include "geometry/QxGePolylineChain.h"

QxGePolyline2dImpl::QxGePolyline2dImpl(const QxGePoint2dArray& vertices) : vertices_(vertices)
{
  qxGeChainKnots(static_cast<const QxGePoint2dArray&>(vertices_), knots_, interval_);
}

QxGePolyline2dImpl::QxGePolyline2dImpl(const QxGeCurve2d& curve, double approxEps)
{
  QxGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded()) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  curve.getSamplePoints(range.lowerBound(), range.upperBound(), approxEps, vertices_, nullptr);
  qxGeChainKnots(static_cast<const QxGePoint2dArray&>(vertices_), knots_, interval_);
}

bool QxGePolyline2dImpl::isKindOf(int kind) const
{
  return kind == kPolyline2d || QxGeSplineEnt2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGePolyline2dImpl::copy() const
{
  return new QxGePolyline2dImpl(*this);
}

bool QxGePolyline2dImpl::isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != type())
    return false;
  const auto& line = static_cast<const QxGePolyline2dImpl&>(other);
  return qxGeChainEqual(vertices_, knots_, line.vertices_, line.knots_, tol);
}

QxGeEntity2dImpl& QxGePolyline2dImpl::transformBy(const QxGeMatrix2d& matrix)
{
  for (QxGePoint2d& vertex : vertices_)
    vertex = matrix * vertex;
  return *this;
}

bool QxGePolyline2dImpl::setInterval(const QxGeInterval& interval)
{
  interval_ = interval;
  return true;
}

QxGeCurve2dImpl& QxGePolyline2dImpl::reverseParam()
{
  qxGeChainReverse(vertices_, knots_);
  return *this;
}

double QxGePolyline2dImpl::paramOf(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeInterval* range,
                                   const QxGeTolerance&) const
{
  return qxGeChainParamOf(vertices_, knots_, interval_, point, range);
}

double QxGePolyline2dImpl::paramOf(const QxGeCurve2d&, const QxGePoint2d& point, const QxGeTolerance&) const
{
  const int m = static_cast<int>(vertices_.length());
  if (m < 2)
    throw QxError_InvalidIndex();
  return qxGeChainParamOf(vertices_, knots_, point, 0, m - 2, vertices_[0], vertices_[m - 1]);
}

bool QxGePolyline2dImpl::isPeriodic(double&) const
{
  return false;
}

bool QxGePolyline2dImpl::area(const QxGeCurve2d&, double startParam, double endParam, double& value,
                              const QxGeTolerance&) const
{
  QxGePoint2dArray polygon;
  if (startParam == endParam || qxGeChainCoversAllKnots(knots_, QxGeInterval(startParam, endParam)))
    polygon = vertices_;
  else if (!vertices_.isEmpty())
    qxGeChainRange(vertices_, knots_, QxGeInterval(startParam, endParam), polygon);
  double twice = 0.0;
  for (std::uint32_t i = 1; i + 1 < polygon.length(); ++i)
    twice += (polygon[i] - polygon[0]).crossProduct(polygon[i + 1] - polygon[0]);
  value = 0.5 * std::fabs(twice);
  return true;
}

void QxGePolyline2dImpl::getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const
{
  qxGeChainSplitCurves<QxGePolyline2d>(vertices_, knots_, param, piece1, piece2);
}

bool QxGePolyline2dImpl::hasStartPoint(QxGePoint2d& point) const
{
  if (vertices_.isEmpty())
    return false;
  point = vertices_[0];
  return true;
}

bool QxGePolyline2dImpl::hasEndPoint(QxGePoint2d& point) const
{
  if (vertices_.isEmpty())
    return false;
  point = vertices_.last();
  return true;
}

void QxGePolyline2dImpl::evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const
{
  int segment = 0;
  qxGeChainEvaluate(vertices_, knots_, param, numDeriv, point, derivs, segment);
}

void QxGePolyline2dImpl::appendSamplePoints(double fromParam, double toParam, double, QxGePoint2dArray& points,
                                            QxGeDoubleArray* params) const
{
  qxGeChainSamples(vertices_, knots_, fromParam, toParam, points, params);
}

QxGePoint2d QxGePolyline2dImpl::controlPointAt(int index) const
{
  if (index < 0 || static_cast<std::uint32_t>(index) >= vertices_.length())
    throw QxError_InvalidIndex();
  return vertices_[index];
}

QxGeSplineEnt2dImpl& QxGePolyline2dImpl::setControlPointAt(int index, const QxGePoint2d& point)
{
  if (index < 0 || static_cast<std::uint32_t>(index) >= vertices_.length())
    throw QxError_InvalidIndex();
  vertices_[index] = point;
  return *this;
}

QxGePolyline2d::QxGePolyline2d() : QxGeCurve2d(new QxGePolyline2dImpl()) {}

QxGePolyline2d::QxGePolyline2d(const QxGePoint2dArray& vertices) : QxGeCurve2d(new QxGePolyline2dImpl(vertices)) {}

QxGePolyline2d::QxGePolyline2d(const QxGeCurve2d& curve, double approxEps)
    : QxGeCurve2d(new QxGePolyline2dImpl(curve, approxEps))
{
}

QxGePoint2d QxGePolyline2d::vertexAt(int index) const
{
  return polyImpl().controlPointAt(index);
}
