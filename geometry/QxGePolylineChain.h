// The vertex-chain algorithms the 3D and 2D polylines share: knots by chord
// length, evaluation by segment, sampling, parameters of points, splitting
// and reversal. Included by the polyline sources only.
#pragma once

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"

#include <cmath>
#include <limits>

// Segments whose knots lie this close together have no parameter length.
inline constexpr double kQxGeChainZeroStep = 1e-10;

// knot[0] = 0, knot[j] = knot[j-1] + |V[j] - V[j-1]|; the interval
// [0, last knot], bounded on both sides.
template <class Array>
void qxGeChainKnots(const Array& vertices, QxGeKnotVector& knots, QxGeInterval& interval)
{
  const int count = static_cast<int>(vertices.length());
  knots.setLogicalLength(0);
  double sum = 0.0;
  for (int j = 0; j < count; ++j) {
    if (j > 0)
      sum += vertices[j].distanceTo(vertices[j - 1]);
    knots.append(sum);
  }
  interval.set(0.0, sum);
}

// The point and first derivative at `param` with the index of their
// segment: the first segment with a parameter length that ends beyond
// `param`, or the last one, so parameters outside the knots extrapolate
// along the first or the last segment. An empty chain reports
// eDegenerateGeometry; a parameter before a degenerate start or beyond a
// degenerate end reports eInvalidInput (evaluation goes on).
template <class Array, class Point, class Vector>
void qxGeChainEvaluate(const Array& vertices, const QxGeKnotVector& knots, double param, int numDeriv, Point& point,
                       Vector* derivs, int& segment)
{
  const int m = static_cast<int>(vertices.length());
  if (m == 0) {
    qxGeErrorFunc(eDegenerateGeometry);
    return;
  }
  if (param < -qxGeDefaultTol.equalPoint && (m == 1 || std::fabs(knots[1] - knots[0]) <= kQxGeChainZeroStep))
    qxGeErrorFunc(eInvalidInput);
  point = Point();
  for (int i = 0; derivs && i < numDeriv; ++i)
    derivs[i] = Vector();
  for (int i = 1; i < m; ++i) {
    const double d = knots[i] - knots[i - 1];
    if (std::fabs(d) > kQxGeChainZeroStep && (param < knots[i] || i == m - 1)) {
      const Vector chord = vertices[i] - vertices[i - 1];
      point = vertices[i - 1] + chord * ((param - knots[i - 1]) / d);
      if (derivs && numDeriv >= 1)
        derivs[0] = chord / d;
      segment = i - 1;
      return;
    }
  }
  if (param > knots[m - 1] + qxGeDefaultTol.equalPoint &&
      (m == 1 || std::fabs(knots[m - 1] - knots[m - 2]) <= kQxGeChainZeroStep))
    qxGeErrorFunc(eInvalidInput);
  point = vertices[m - 1];
  segment = m - 2;
}

template <class Array>
auto qxGeChainPoint(const Array& vertices, const QxGeKnotVector& knots, double param, int& segment)
{
  typename Array::value_type point;
  decltype(point - point)* noDerivs = nullptr;
  qxGeChainEvaluate(vertices, knots, param, 0, point, noDerivs, segment);
  return point;
}

// The samples from `from` to `to`, segment by segment: P(from) once, in the
// first segment whose closed range holds it; every vertex whose knot lies
// in (from, to]; P(to) when it lies strictly inside a segment.
template <class Array>
void qxGeChainSamples(const Array& vertices, const QxGeKnotVector& knots, double from, double to, Array& points,
                      QxGeDoubleArray* params)
{
  const auto add = [&](const typename Array::value_type& point, double param) {
    points.append(point);
    if (params)
      params->append(param);
  };
  int segment = 0;
  const int m = static_cast<int>(vertices.length());
  bool fromAdded = false;
  for (int i = 0; i + 1 < m; ++i) {
    if (i == 0 && knots[0] > from && knots[0] <= to)
      add(vertices[0], knots[0]);
    if (!fromAdded && knots[i] <= from && from <= knots[i + 1]) {
      add(qxGeChainPoint(vertices, knots, from, segment), from);
      fromAdded = true;
    }
    if (knots[i] < to && to < knots[i + 1])
      add(qxGeChainPoint(vertices, knots, to, segment), to);
    if (knots[i + 1] > from && knots[i + 1] <= to)
      add(vertices[i + 1], knots[i + 1]);
  }
}

// The parameter of the point nearest to `point` on the segments first ..
// last (indices of their start vertices), the first of them starting at
// `from` and the last ending at `to`; the earlier segment wins a tie.
template <class Array, class Point>
double qxGeChainParamOf(const Array& vertices, const QxGeKnotVector& knots, const Point& point, int first, int last,
                        const Point& from, const Point& to)
{
  double best = std::numeric_limits<double>::max();
  int winner = first;
  Point closest = from;
  for (int i = first; i <= last; ++i) {
    const Point a = i == first ? from : vertices[i];
    const Point b = i == last ? to : vertices[i + 1];
    const auto chord = b - a;
    const double s = chord.lengthSqrd();
    double t = 0.0;
    if (s > qxGeDefaultTol.equalVector * qxGeDefaultTol.equalVector)
      t = std::fmin(1.0, std::fmax(0.0, (point - a).dotProduct(chord) / s));
    const Point c = a + chord * t;
    const double d2 = (c - point).lengthSqrd();
    if (d2 < best) {
      best = d2;
      winner = i;
      closest = c;
    }
  }
  const double span = vertices[winner + 1].distanceTo(vertices[winner]);
  if (span == 0.0)
    return knots[winner];  // a repeated vertex: its own parameter
  return knots[winner] + closest.distanceTo(vertices[winner]) / span * (knots[winner + 1] - knots[winner]);
}

// The parameter of `point` within `range` (the stored interval when null):
// the segments between the two bounds, the result clamped to the bounds.
// Fewer than two vertices: eInvalidIndex.
template <class Array, class Point>
double qxGeChainParamOf(const Array& vertices, const QxGeKnotVector& knots, const QxGeInterval& stored,
                        const Point& point, const QxGeInterval* range)
{
  const int m = static_cast<int>(vertices.length());
  if (m < 2)
    throw QxError_InvalidIndex();
  const QxGeInterval bounds = range ? *range : stored;
  int first = 0;
  int last = m - 2;
  const Point from = qxGeChainPoint(vertices, knots, bounds.lowerBound(), first);
  const Point to = qxGeChainPoint(vertices, knots, bounds.upperBound(), last);
  if (!range) {
    first = 0;
    last = m - 2;
  }
  double t = qxGeChainParamOf(vertices, knots, point, first, last, from, to);
  if (bounds.isBoundedAbove() && t >= bounds.upperBound())
    t = bounds.upperBound();
  if (bounds.isBoundedBelow() && t <= bounds.lowerBound())
    t = bounds.lowerBound();
  return t;
}

// P(lower), the vertices after the segment of lower up to the start of the
// segment of upper, and P(upper).
template <class Array>
void qxGeChainRange(const Array& vertices, const QxGeKnotVector& knots, const QxGeInterval& range, Array& points)
{
  int low = 0;
  int high = 0;
  points.append(qxGeChainPoint(vertices, knots, range.lowerBound(), low));
  const auto to = qxGeChainPoint(vertices, knots, range.upperBound(), high);
  for (int i = low + 1; i <= high; ++i)
    points.append(vertices[i]);
  points.append(to);
}

enum class QxGeChainSplit { kPieces, kAllAfter, kAllBefore };

// The vertex lists on either side of `param` (a distance from the first
// vertex along the split segment): kAllAfter for param <= 0, kAllBefore
// when the chain has fewer than two vertices or ends before param.
template <class Array>
QxGeChainSplit qxGeChainSplit(const Array& vertices, const QxGeKnotVector& knots, double param, Array& first,
                              Array& second)
{
  const int m = static_cast<int>(vertices.length());
  if (param <= 0.0)
    return QxGeChainSplit::kAllAfter;
  if (m < 2)
    return QxGeChainSplit::kAllBefore;
  first.append(vertices[0]);
  double s = 0.0;
  int split = 0;
  for (int i = 1; i < m; ++i) {
    const double d = knots[i] - knots[i - 1];
    if (std::fabs(d) > kQxGeChainZeroStep &&
        (s + d > param || (i == m - 1 && std::fabs(s + d - param) <= kQxGeChainZeroStep))) {
      split = i;
      break;
    }
    first.append(vertices[i]);
    s += d;
  }
  if (split == 0)
    return QxGeChainSplit::kAllBefore;
  const double d = knots[split] - knots[split - 1];
  const double r = param - s;
  if (std::fabs(r) <= kQxGeChainZeroStep) {
    second.append(vertices[split - 1]);
  } else if (std::fabs(r - d) <= kQxGeChainZeroStep) {
    first.append(vertices[split]);
  } else {
    const auto at = vertices[split - 1] + (vertices[split] - vertices[split - 1]).normal() * r;
    first.append(at);
    second.append(at);
  }
  for (int i = split; i < m; ++i)
    second.append(vertices[i]);
  return QxGeChainSplit::kPieces;
}

// The split of a polyline as new polyline handles the caller owns: the
// whole chain on one side for kAllAfter and kAllBefore (sharing the
// vertices), else each list of at least two points; null where none.
template <class Polyline, class Curve, class Array>
void qxGeChainSplitCurves(const Array& vertices, const QxGeKnotVector& knots, double param, Curve*& piece1,
                          Curve*& piece2)
{
  piece1 = nullptr;
  piece2 = nullptr;
  Array first;
  Array second;
  switch (qxGeChainSplit(vertices, knots, param, first, second)) {
  case QxGeChainSplit::kAllAfter:
    piece2 = new Polyline(vertices);
    return;
  case QxGeChainSplit::kAllBefore:
    piece1 = new Polyline(vertices);
    return;
  case QxGeChainSplit::kPieces:
    break;
  }
  if (first.length() >= 2)
    piece1 = new Polyline(first);
  if (second.length() >= 2)
    piece2 = new Polyline(second);
}

// Reverses the vertices in place and mirrors the inner knots.
template <class Array>
void qxGeChainReverse(Array& vertices, QxGeKnotVector& knots)
{
  const int count = knots.length();
  const QxGeKnotVector old = knots;
  for (int i = 1; i + 1 < count; ++i)
    knots[i] = old[count - 1] - old[count - 1 - i] + old[0];
  const int n = static_cast<int>(vertices.length());
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const auto swap = vertices[i];
    vertices[i] = vertices[j];
    vertices[j] = swap;
  }
}

// Same vertices within pntTol and same knots within pntTol, count for count.
template <class Array>
bool qxGeChainEqual(const Array& vertices1, const QxGeKnotVector& knots1, const Array& vertices2,
                    const QxGeKnotVector& knots2, const QxGeTolerance& tol)
{
  if (knots1.length() != knots2.length() || vertices1.length() != vertices2.length())
    return false;
  for (std::uint32_t i = 0; i < vertices1.length(); ++i)
    if (!vertices1[i].isEqualTo(vertices2[i], tol))
      return false;
  for (int i = 0; i < knots1.length(); ++i)
    if (std::fabs(knots1[i] - knots2[i]) > tol.equalPoint)
      return false;
  return true;
}

// Whether `range` runs exactly from the first to the last knot.
inline bool qxGeChainCoversAllKnots(const QxGeKnotVector& knots, const QxGeInterval& range)
{
  return knots.length() > 0 && range.lowerBound() == knots[0] && range.upperBound() == knots[knots.length() - 1];
}
