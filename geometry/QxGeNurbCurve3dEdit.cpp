// The NURBS curve's edits of its definition: knot insertion, degree
// elevation, control point and knot editing, trimming, reversal,
// transformation, projection and the bounding block over a range.
#include "geometry/QxGeNurbCurve3dImpl.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeHermiteToNurbs.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbs.h"
#include "geometry/QxGePlane.h"

#include <algorithm>
#include <cmath>

namespace {

QxGeNurbsData dataOf(const QxGePoint3dArray& points, const QxGeDoubleArray& weights, const QxGeKnotVector& knots,
                     int degree)
{
  QxGeNurbsData d;
  d.degree = degree;
  d.knots.assign(knots.getPtr(), knots.getPtr() + knots.length());
  d.points.assign(points.begin(), points.end());
  d.weights.assign(weights.begin(), weights.end());
  return d;
}

template <class T, class A>
void assign(QxArray<T, A>& array, const std::vector<T>& values)
{
  QxArray<T, A> fresh(static_cast<std::uint32_t>(values.size()), 8);
  if (!values.empty())
    fresh.insertRange(fresh.end(), values.data(), values.data() + values.size());
  array = fresh;
}

} // namespace

void QxGeNurbCurve3dImpl::storeData(const QxGeNurbsData& data)
{
  degree_ = data.degree;
  knots_.set(data.numKnots(), data.knots.data(), knots_.tolerance());
  assign(controlPoints_, data.points);
  assign(weights_, data.weights);
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::insertKnot(double x)
{
  settle();
  runPendingChecks();
  const int p = degree_;
  const int n = static_cast<int>(controlPoints_.length());
  const int m = knots_.length();
  const double tol = knots_.tolerance();
  if (n == 0 || m != n + p + 1 || x <= knots_[p] + tol || x >= knots_[n] - tol)
    return *this;
  int k = p + 1;
  for (int j = p + 1; j <= m - p - 2; ++j)
    if (knots_[j] <= x + tol)
      k = j;
  if (knots_[k] > x + tol)
    k = p;
  int s = 0;
  for (int j = 0; j < m; ++j)
    if (std::fabs(knots_[j] - x) <= tol)
      ++s;
  if (s >= p)
    return *this;
  if (s > 0)
    x = knots_[k];
  const bool rational = !weights_.isEmpty();
  std::vector<QxGePoint3d> q(static_cast<std::size_t>(n + 1));
  std::vector<double> w(static_cast<std::size_t>(n + 1));
  auto weightOf = [&](int i) { return rational ? weights_[static_cast<std::uint32_t>(i)] : 1.0; };
  for (int i = 0; i <= n; ++i) {
    if (i <= k - p) {
      q[i] = controlPoints_[i];
      w[i] = weightOf(i);
    } else if (i <= k - s) {
      const double a = (x - knots_[i]) / (knots_[i + p] - knots_[i]);
      const double wa = weightOf(i);
      const double wb = weightOf(i - 1);
      const double wi = a * wa + (1 - a) * wb;
      const QxGeVector3d h = controlPoints_[i].asVector() * (a * wa) + controlPoints_[i - 1].asVector() * ((1 - a) * wb);
      q[i] = QxGePoint3d{h.x, h.y, h.z} / wi;
      w[i] = wi;
    } else {
      q[i] = controlPoints_[i - 1];
      w[i] = weightOf(i - 1);
    }
  }
  assign(controlPoints_, q);
  if (rational)
    assign(weights_, w);
  knots_.insertAt(k + 1, x);
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::addKnot(double x)
{
  settle();
  if (!knots_.isNearKnot(x))
    insertKnot(x);
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::elevateDegree(int plusDegree)
{
  if (plusDegree < 1)
    return *this;
  settle();
  runPendingChecks();
  const double kt = knots_.tolerance();
  QxGeNurbsData d = dataOf(controlPoints_, weights_, knots_, degree_);
  qxNurbsNormalizeMultiplicity(d, kt, 1e-10);
  qxNurbsElevateDegree(d, plusDegree, kt);
  storeData(d);
  return *this;
}

bool QxGeNurbCurve3dImpl::addControlPointAt(double newKnot, const QxGePoint3d& point, double weight)
{
  settle();
  if (knots_.isEmpty())
    return false;
  const int m = knots_.length();
  if (!(knots_[0] < newKnot && newKnot < knots_[m - 1]))
    return false;
  Definition d = definitionData();
  const int f = qxGeFindSpan(newKnot, d.knots.getPtr(), m, d.degree);
  if (f < 0)
    return false;
  const double h = d.knots[f + 1] - d.knots[f];
  int index = f - d.degree + 1;
  if ((f == d.degree && newKnot - d.knots[d.degree] > h / 3) ||
      (f == m - d.degree - 2 && d.knots[m - d.degree - 1] - newKnot < h / 3))
    ++index;
  d.points.insertAt(static_cast<std::uint32_t>(index), point);
  if (d.rational)
    d.weights.insertAt(static_cast<std::uint32_t>(index), weight);
  d.knots.insertSorted(newKnot);
  purgeFitData(true);
  set(d.degree, d.knots, d.points, d.weights, d.periodic);
  return true;
}

bool QxGeNurbCurve3dImpl::deleteControlPointAt(int index)
{
  settle();
  if (knots_.isEmpty() || index < 0 || index >= static_cast<int>(controlPoints_.length()))
    return false;
  Definition d = definitionData();
  int k = index < 2 ? d.degree + 1 : std::min(index + d.degree + 1, d.knots.length() - d.degree - 2);
  d.points.removeAt(static_cast<std::uint32_t>(index));
  if (d.rational)
    d.weights.removeAt(static_cast<std::uint32_t>(index));
  d.knots.removeAt(k);
  purgeFitData(true);
  set(d.degree, d.knots, d.points, d.weights, d.periodic);
  return true;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::hardTrimByParams(double newStart, double newEnd)
{
  settle();
  runPendingChecks();
  if (newEnd < newStart) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double S = knotRangeStart();
  const double E = knotRangeEnd();
  double period = 0.0;
  if (isPeriodic(period) && period > 0.0) {
    const double mid = (newStart + newEnd) * 0.5;
    double c = mid;
    if (S > mid) {
      c = S - std::fmod(S - mid, period);
      if (c < S)
        c += period;
    }
    if (c > E) {
      c = E + std::fmod(c - E, period);
      if (c > E)
        c -= period;
    }
    if (c < S && S - c > std::fabs(E - c - period))
      c += period;
    newStart += c - mid;
    newEnd += c - mid;
  }
  const double kt = knots_.tolerance();
  if (std::fabs(newStart - S) < kt && std::fabs(E - newEnd) < kt) {
    interval_.set(S, E);
    return *this;
  }
  const double a = std::max(newStart, S);
  const double b = std::min(newEnd, E);
  const bool hadFitData = !fitPoints_.isEmpty();
  periodic_ = false;
  QxGeNurbsData d = dataOf(controlPoints_, weights_, knots_, degree_);
  if (!qxNurbsExtractRange(d, a, b, kt)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  storeData(d);
  interval_.set(a, b);
  if (hadFitData)
    buildFitData(knotParameterization_);
  return *this;
}

QxGeCurve3dImpl& QxGeNurbCurve3dImpl::reverseParam()
{
  settle();
  fitSegments_ = FitSegmentArray();
  if (knots_.isEmpty())
    return *this;
  const QxGeVector3d start = startTangent_;
  startTangent_ = -endTangent_;
  endTangent_ = -start;
  std::swap(startTangentDefined_, endTangentDefined_);
  fitPoints_.reverse();
  controlPoints_.reverse();
  weights_.reverse();
  const int p = degree_;
  const int n = static_cast<int>(controlPoints_.length());
  const int m = knots_.length();
  if (p >= m || n >= m)
    return *this;
  const double lo = interval_.lowerBound();
  const double hi = interval_.upperBound();
  std::vector<double> k(knots_.getPtr(), knots_.getPtr() + m);
  if (lo == k[p] && hi == k[n]) {
    const double a = k[p];
    const double b = k[n];
    for (int i = p + 1; i <= m - p - 2; ++i)
      k[i] = b + a - k[i];
    std::reverse(k.begin() + (p + 1), k.begin() + (m - p - 1));
  } else {
    const bool hiAtEnd = hi == k[n];
    const bool loAtStart = lo == k[p];
    for (double& v : k)
      v = lo + hi - v;
    std::reverse(k.begin(), k.end());
    if (hiAtEnd)
      std::fill(k.begin(), k.begin() + (p + 1), lo);
    if (loAtStart)
      std::fill(k.end() - (p + 1), k.end(), hi);
  }
  knots_.set(m, k.data(), knots_.tolerance());
  return *this;
}

void QxGeNurbCurve3dImpl::transformControlPoints(const QxGeMatrix3d& matrix)
{
  for (QxGePoint3d& p : controlPoints_) {
    if (is3d_) {
      p.transformBy(matrix);
    } else {
      const double x = matrix.entry[0][0] * p.x + matrix.entry[0][1] * p.y + matrix.entry[0][3];
      const double y = matrix.entry[1][0] * p.x + matrix.entry[1][1] * p.y + matrix.entry[1][3];
      p.x = x;
      p.y = y;
    }
  }
}

QxGeEntity3dImpl& QxGeNurbCurve3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  settle();
  if (fitPoints_.isEmpty() || !matrix.isUniScaledOrtho(qxGeDefaultTol) || matrix.isPerspective(qxGeDefaultTol)) {
    purgeFitData(true);
    if (knots_.isEmpty())
      return *this;
    if (weights_.isEmpty()) {
      transformControlPoints(matrix);
    } else {
      for (QxGePoint3d& p : controlPoints_)
        p.transformBy(matrix);
    }
    return *this;
  }
  auto turn = [&](QxGeVector3d& v) {
    const double len = v.length();
    QxGeVector3d t = v;
    t.transformBy(matrix);
    const double tl = t.length();
    if (tl > 1e-10)
      v = t * (len / tl);
  };
  for (QxGePoint3d& p : fitPoints_)
    p.transformBy(matrix);
  turn(startTangent_);
  turn(endTangent_);
  for (FitSegment& seg : fitSegments_) {
    for (QxGePoint3d& p : seg.fitPoints)
      p.transformBy(matrix);
    turn(seg.startTangent);
    turn(seg.endTangent);
  }
  for (QxGePoint3d& p : controlPoints_)
    p.transformBy(matrix);
  return *this;
}

QxGeEntity3dImpl* QxGeNurbCurve3dImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                               const QxGeTolerance&) const
{
  Definition d = definitionData();
  for (QxGePoint3d& p : d.points)
    p = p.project(plane, projDir);
  auto* result = new QxGeNurbCurve3dImpl(3, d.degree, d.knots, d.points, d.weights, d.periodic);
  result->setInterval(interval_);
  return result;
}

void QxGeNurbCurve3dImpl::boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const
{
  settle();
  if (!range) {
    QxGeCurve3dImpl::boundBlock(block, range);
    return;
  }
  if (!range->isBounded())
    throw QxError(eInfinite);
  QxGePoint3dArray samples;
  appendSamplePoints(range->lowerBound(), range->upperBound(), 1e-6, samples, nullptr);
  if (samples.isEmpty())
    throw QxError_InvalidIndex();
  QxGeBoundBlock3d result(samples[0], samples[0]);
  for (std::uint32_t i = 1; i < samples.length(); ++i)
    result.extend(samples[i]);
  block = result;
}

void QxGeNurbCurve3dImpl::rebuildFitData() const
{
  if (fitPoints_.isEmpty() && fitDataRebuildable_)
    self().buildFitData(knotParameterization_);
}

bool QxGeNurbCurve3dImpl::buildFitData(QxGe::QxGeKnotParameterization knotParam)
{
  settle();
  if (knots_.isEmpty())
    return false;
  runPendingChecks();
  const int savedDegree = degree_;
  const QxGeKnotVector savedKnots = knots_;
  const QxGePoint3dArray savedPoints = controlPoints_;
  const QxGeDoubleArray savedWeights = weights_;
  struct Restore {
    QxGeNurbCurve3dImpl& curve;
    const int& degree;
    const QxGeKnotVector& knots;
    const QxGePoint3dArray& points;
    const QxGeDoubleArray& weights;
    ~Restore()
    {
      curve.degree_ = degree;
      curve.knots_ = knots;
      curve.controlPoints_ = points;
      curve.weights_ = weights;
    }
  } restore{*this, savedDegree, savedKnots, savedPoints, savedWeights};

  if (degree_ >= 4 && !approximateByCubics(1e-6))
    return false;
  if (degree_ < 3)
    elevateDegree(3 - degree_);
  purgeFitData(true);

  const int n = static_cast<int>(controlPoints_.length());
  QxGeDoubleArray distinct;
  QxGeIntArray multiplicities;
  knots_.getDistinctKnots(distinct, &multiplicities);
  const int m = static_cast<int>(distinct.length()) - 1;
  fitSegments_ = FitSegmentArray();

  if (m >= 2) {
    const double kt = knots_.tolerance();
    QxGeNurbsData remaining = dataOf(controlPoints_, weights_, knots_, degree_);
    bool split = false;
    for (int b = 1; b <= m - 1; ++b) {
      if (multiplicities[b] != 3)
        continue;
      QxGeNurbsData first, second;
      if (!qxNurbsSplit(remaining, distinct[b], first, second, kt)) {
        fitSegments_ = FitSegmentArray();
        split = false;
        break;
      }
      fitSegments_.append(segmentOf(first));
      remaining = second;
      split = true;
    }
    if (split)
      fitSegments_.append(segmentOf(remaining));
  }

  QxGePoint3dArray points;
  points.append(controlPoints_[0]);
  for (int b = 1; b <= m - 1; ++b)
    points.append(evalPoint(distinct[b]));
  points.append(controlPoints_[static_cast<std::uint32_t>(n - 1)]);
  fitPoints_ = points;
  startTangent_ = endTangent_ = QxGeVector3d();
  startTangentDefined_ = endTangentDefined_ = false;
  const QxGeVector3d e0 = controlPoints_[1] - controlPoints_[0];
  if (!e0.isZeroLength()) {
    startTangentDefined_ = true;
    startTangent_ = e0 * (3 / (knots_[4] - knots_[3]));
  }
  const QxGeVector3d e1 =
      controlPoints_[static_cast<std::uint32_t>(n - 1)] - controlPoints_[static_cast<std::uint32_t>(n - 2)];
  if (!e1.isZeroLength()) {
    endTangentDefined_ = true;
    endTangent_ = e1 * (3 / (knots_[n] - knots_[n - 1]));
  }
  knotParameterization_ = knotParam;
  return true;
}

bool QxGeNurbCurve3dImpl::approximateByCubics(double tol)
{
  const double kt = knots_.tolerance();
  QxGeNurbsData d = dataOf(controlPoints_, weights_, knots_, degree_);
  if (!qxNurbsIsClamped(d.knots, d.degree, kt) && !qxNurbsExtractRange(d, kt))
    return false;
  QxGeDoubleArray distinct;
  QxGeKnotVector(d.numKnots(), d.knots.data(), kt).getDistinctKnots(distinct, nullptr);
  // Span by span: the piece up to the next distinct knot as a curve of its
  // own, approximated by a clamped cubic; the pieces' cubics meet in triple
  // knots.
  std::vector<double> knots(4, distinct[0]);
  std::vector<QxGePoint3d> points{d.points.front()};
  QxGeNurbsData remaining = d;
  for (std::uint32_t span = 1; span < distinct.length(); ++span) {
    QxGeNurbsData piece;
    if (span + 1 < distinct.length()) {
      QxGeNurbsData rest;
      if (!qxNurbsSplit(remaining, distinct[span], piece, rest, 1e-9))
        return false;
      remaining = rest;
    } else {
      piece = remaining;
    }
    const QxGeNurbCurve3d curve(piece.degree, QxGeKnotVector(piece.numKnots(), piece.knots.data(), 1e-9),
                                piece.points.data(), piece.numPoints(),
                                piece.isRational() ? piece.weights.data() : nullptr,
                                static_cast<int>(piece.weights.size()));
    QxGeInterval range;
    curve.getInterval(range);
    QxGeKnotVector cubicKnots;
    QxGePoint3dArray cubicPoints;
    if (qxGeCurveToCubic(curve, range, tol, cubicKnots, cubicPoints) != 0)
      return false;
    knots.insert(knots.end(), cubicKnots.getPtr() + 4, cubicKnots.getPtr() + cubicKnots.length() - 1);
    points.insert(points.end(), cubicPoints.begin() + 1, cubicPoints.end());
  }
  knots.push_back(knots.back());
  QxGeNurbsData result;
  result.degree = 3;
  result.knots = knots;
  result.points = points;
  storeData(result);
  return true;
}

QxGeNurbCurve3dImpl::FitSegment QxGeNurbCurve3dImpl::segmentOf(const QxGeNurbsData& piece) const
{
  QxGeNurbCurve3dImpl curve(3);
  curve.setNurbsData(piece.degree, piece.knots.data(), piece.numKnots(), knots_.tolerance(), piece.points.data(),
                     piece.numPoints(), piece.isRational() ? piece.weights.data() : nullptr, false, true, true);
  curve.buildFitData(QxGe::kCustomParameterization);
  FitSegment seg;
  bool tangents = false;
  curve.getFitData(seg.fitPoints, seg.fitTolerance, tangents, seg.startTangent, seg.endTangent);
  seg.tangentsDefined = tangents;
  seg.knots = curve.knots_;
  return seg;
}
