#include "geometry/QxGeNurbCurve3dImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeNurbCurve2dImpl.h"
#include "geometry/QxGeNurbs.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

[[noreturn]] void throwInvalidIndex()
{
  throw QxError_InvalidIndex();
}

// The checks owed after a knot was replaced.
constexpr int kKnotEditChecks = kQxNurbsCheckSorted | kQxNurbsCheckGroupWidth | kQxNurbsCheckSingular |
                                kQxNurbsCheckOrderMultiplicity | kQxNurbsCheckDegreeMultiplicity;

template <class T, class A>
std::vector<T> toVector(const QxArray<T, A>& array)
{
  return std::vector<T>(array.begin(), array.end());
}

template <class T, class A>
void assign(QxArray<T, A>& array, const T* values, std::size_t count)
{
  QxArray<T, A> fresh(static_cast<std::uint32_t>(count), 8);
  if (count)
    fresh.insertRange(fresh.end(), values, values + count);
  array = fresh;
}

template <class T, class A>
void assign(QxArray<T, A>& array, const std::vector<T>& values)
{
  assign(array, values.data(), values.size());
}

} // namespace

// ------------------------------------------------------------ construction

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags)
{
  initFields(flags);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(const QxGeNurbCurve3dImpl& source) : QxGeSplineEnt3dImpl()
{
  copyFrom(source);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& points,
                                         const QxGeVector3dArray& derivatives, const QxGeTolerance& tol)
{
  initFields(flags);
  const int n = static_cast<int>(points.length());
  if (n < 2)
    return;
  if (tol.equalPoint > qxGeDefaultTol.equalPoint)
    qxGeNotImplemented("QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl", type());
  std::vector<double> t(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i < n; ++i)
    t[i] = t[i - 1] + points[i].distanceTo(points[i - 1]);
  if (derivatives.length() < points.length())
    throwInvalidIndex();
  QxGeNurbsData d;
  qxGeHermiteToNurbs(points.data(), derivatives.data(), t.data(), n, d);
  setNurbsData(3, d.knots.data(), d.numKnots(), 1e-9, d.points.data(), d.numPoints(), nullptr, false, true, true);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& fitPoints,
                                         const QxGeTolerance& fitTolerance)
{
  initFields(flags);
  fitTolerance_ = fitTolerance;
  setFitPoints(fitPoints);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, const QxGePoint3dArray& fitPoints,
                                         const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                         bool startTangentDefined, bool endTangentDefined,
                                         QxGe::QxGeKnotParameterization knotParam, const QxGeTolerance& fitTolerance)
{
  initFields(flags);
  setFitData(fitPoints, startTangent, endTangent, fitTolerance);
  setFitKnotParameterization(knotParam);
  startTangentDefined_ = startTangentDefined;
  endTangentDefined_ = endTangentDefined;
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots,
                                         const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                                         bool isPeriodic)
{
  initFields(flags);
  set(degree, knots, controlPoints, weights, isPeriodic);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots,
                                         const QxGePoint3dArray& controlPoints, bool isPeriodic)
{
  initFields(flags);
  set(degree, knots, controlPoints, QxGeDoubleArray(), isPeriodic);
}

QxGeNurbCurve3dImpl::QxGeNurbCurve3dImpl(int flags, int degree, const QxGeKnotVector& knots,
                                         const QxGePoint3d* controlPoints, int numControlPoints,
                                         const double* weights, int numWeights, bool isPeriodic)
{
  initFields(flags);
  QxGePoint3dArray points;
  assign(points, controlPoints, static_cast<std::size_t>(std::max(numControlPoints, 0)));
  QxGeDoubleArray w;
  if (numWeights != 0) {
    if (numWeights < numControlPoints)
      throwInvalidIndex();
    assign(w, weights, static_cast<std::size_t>(std::max(numControlPoints, 0)));
  }
  set(degree, knots, points, w, isPeriodic);
}

QxGeNurbCurve3dImpl::~QxGeNurbCurve3dImpl() = default;

void QxGeNurbCurve3dImpl::initFields(int flags)
{
  is3d_ = (flags & 1) != 0;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::operator=(const QxGeNurbCurve3dImpl& source)
{
  if (this != &source)
    copyFrom(source);
  return *this;
}

void QxGeNurbCurve3dImpl::copyFrom(const QxGeNurbCurve3dImpl& source)
{
  QxGeSplineEnt3dImpl::operator=(source);
  is3d_ = source.is3d_;
  controlPoints_ = source.controlPoints_;
  weights_ = source.weights_;
  degree_ = source.degree_;
  pendingChecks_ = source.pendingChecks_;
  fitDataRebuildable_ = source.fitDataRebuildable_;
  fitSolveFailed_ = source.fitSolveFailed_;
  fitPoints_ = source.fitPoints_;
  startTangent_ = source.startTangent_;
  endTangent_ = source.endTangent_;
  startTangentDefined_ = source.startTangentDefined_;
  endTangentDefined_ = source.endTangentDefined_;
  fitTolerance_ = source.fitTolerance_;
  knotParameterization_ = source.knotParameterization_;
  evalMode_ = source.evalMode_;
  fitSegments_ = source.fitSegments_;
}

void QxGeNurbCurve3dImpl::resetState(int flags)
{
  is3d_ = (flags & 1) != 0;
  startTangentDefined_ = false;
  endTangentDefined_ = false;
  evalMode_ = false;
  fitDataRebuildable_ = false;
  fitSolveFailed_ = false;
  knotParameterization_ = QxGe::kChord;
  degree_ = 0;
  pendingChecks_ = 0;
  periodic_ = false;
}

QxGeEntity3dImpl* QxGeNurbCurve3dImpl::copy() const
{
  return new QxGeNurbCurve3dImpl(*this);
}

bool QxGeNurbCurve3dImpl::isKindOf(int kind) const
{
  return kind == kNurbCurve3d || QxGeSplineEnt3dImpl::isKindOf(kind);
}

// ------------------------------------------------------------ lazy states

bool QxGeNurbCurve3dImpl::definitionPending() const
{
  return !fitPoints_.isEmpty() && controlPoints_.isEmpty() && !fitSolveFailed_;
}

void QxGeNurbCurve3dImpl::settle() const
{
  if (definitionPending())
    self().updateNurbsData();
}

void QxGeNurbCurve3dImpl::runPendingChecks() const
{
  if (pendingChecks_ == 0)
    return;
  const QxGeNurbsView view(knots_.getPtr(), knots_.length(), controlPoints_.data(),
                           static_cast<int>(controlPoints_.length()), weights_.isEmpty() ? nullptr : weights_.data());
  qxNurbsValidate(view, knots_.tolerance(), pendingChecks_);
  self().pendingChecks_ = 0;
}

// ------------------------------------------------------- definition setting

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::set(int degree, const QxGeKnotVector& knots,
                                              const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                                              bool isPeriodic, bool reportDiscontinuity)
{
  const int n = static_cast<int>(controlPoints.length());
  const int m = knots.length();
  if (n > 0 && n != m - degree - 1 && n != m && !(isPeriodic && n == m - 1)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  if (!weights.isEmpty() && static_cast<int>(weights.length()) != n) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  return setNurbsData(degree, knots.getPtr(), m, knots.tolerance(), controlPoints.data(), n,
                      weights.isEmpty() ? nullptr : weights.data(), isPeriodic, true, reportDiscontinuity);
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setNurbsData(int p, const double* knots, int m, double knotTolerance,
                                                       const QxGePoint3d* points, int n, const double* weights,
                                                       bool isPeriodic, bool purge, bool reportDiscontinuity)
{
  // The input may be this curve's own buffers: work on copies.
  QxGeNurbsData d;
  d.degree = p;
  if (m > 0)
    d.knots.assign(knots, knots + m);
  if (n > 0)
    d.points.assign(points, points + n);
  if (n > 0 && weights)
    d.weights.assign(weights, weights + n);

  knots_.setTolerance(knotTolerance);
  if (purge) {
    // The definition replaces the fit data, which need not be interpolated
    // first.
    fitPoints_ = QxGePoint3dArray();
    startTangent_ = endTangent_ = QxGeVector3d();
    startTangentDefined_ = endTangentDefined_ = false;
    fitSegments_ = FitSegmentArray();
    fitDataRebuildable_ = false;
  } else {
    fitDataRebuildable_ = fitDataRebuildable_ || !fitPoints_.isEmpty();
  }
  fitSolveFailed_ = false;
  pendingChecks_ = 0;
  degree_ = p;
  interval_ = QxGeInterval(interval_.tolerance());

  if (n <= 0) {
    clearDefinition();
    if (m > 0)
      qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  for (int j = 1; j < m; ++j)
    if (d.knots[j] < d.knots[j - 1]) {
      qxGeErrorFunc(eInvalidInput);
      return *this;
    }

  // The standard form: n + p + 1 knots.
  if (isPeriodic && m == n + 1 && p >= 0) {
    std::vector<QxGePoint3d> pts(d.points.end() - std::min(p, n), d.points.end());
    pts.insert(pts.end(), d.points.begin(), d.points.end());
    if (d.isRational()) {
      std::vector<double> w(d.weights.end() - std::min(p, n), d.weights.end());
      w.insert(w.end(), d.weights.begin(), d.weights.end());
      d.weights = w;
    }
    d.points = pts;
    std::vector<double> k(d.knots);
    for (int j = 0; j < p; ++j)
      k.push_back(k.back() + (d.knots[(j % (m - 1)) + 1] - d.knots[j % (m - 1)]));
    std::vector<double> front;
    double next = d.knots[0];
    for (int j = 0; j < p; ++j) {
      const int hi = m - 1 - (j % (m - 1));
      next -= d.knots[hi] - d.knots[hi - 1];
      front.insert(front.begin(), next);
    }
    k.insert(k.begin(), front.begin(), front.end());
    d.knots = k;
  } else if (m == n && n >= p + 1 && p >= 1) {
    std::vector<double> k(static_cast<std::size_t>(p + 1), d.knots[0]);
    k.insert(k.end(), d.knots.begin() + p, d.knots.begin() + (n - 1));
    k.insert(k.end(), static_cast<std::size_t>(p + 1), d.knots[n - 1]);
    d.knots = k;
  } else if (m != n + p + 1) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }

  assign(controlPoints_, d.points);
  assign(weights_, d.weights);
  knots_.set(d.numKnots(), d.knots.data(), knotTolerance);
  if (d.numPoints() < p + 1) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }

  const double kt = knots_.tolerance();
  double paramTol = 1e-10;
  if (knotParameterization_ == QxGe::kChord)
    paramTol = kt;
  else if (knotParameterization_ == QxGe::kSqrtChord)
    paramTol = std::sqrt(kt);
  const bool agreed = qxNurbsNormalizeMultiplicity(d, kt, std::max(1e-10, paramTol));
  assign(controlPoints_, d.points);
  assign(weights_, d.weights);
  knots_.set(d.numKnots(), d.knots.data(), kt);
  if (!agreed && reportDiscontinuity)
    qxGeErrorFunc(eDiscontinuousCurve);
  if (knots_.isEmpty()) {
    qxGeErrorFunc(eGeneralModelingFailure);
    return *this;
  }

  const double clampTol = kt > 1e-8 ? kt : 1e-8;
  if (!qxNurbsIsClamped(d.knots, p, clampTol) && qxNurbsExtractRange(d, kt)) {
    assign(controlPoints_, d.points);
    assign(weights_, d.weights);
    knots_.set(d.numKnots(), d.knots.data(), kt);
  }
  const int count = numControlPoints();
  interval_.set(knots_[p], knots_[count]);
  periodic_ = isPeriodic;
  if (isPeriodic)
    makeClosed();
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setDefinitionWithFitData(
    int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
    bool isPeriodic, const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
    const QxGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
    const QxGeTolerance& fitTolerance)
{
  set(degree, knots, controlPoints, weights, isPeriodic, true);
  setFitPoints(fitPoints);
  fitSegments_ = FitSegmentArray();
  startTangent_ = startTangent;
  endTangent_ = endTangent;
  startTangentDefined_ = startTangentDefined;
  endTangentDefined_ = endTangentDefined;
  fitTolerance_ = fitTolerance;
  return *this;
}

void QxGeNurbCurve3dImpl::clearDefinition()
{
  controlPoints_ = QxGePoint3dArray();
  weights_ = QxGeDoubleArray();
  if (knotParameterization_ != QxGe::kCustomParameterization) {
    knots_.setLogicalLength(0);
    interval_ = QxGeInterval(interval_.tolerance());
  }
  pendingChecks_ = 0;
  periodic_ = false;
  fitSolveFailed_ = false;
}

// ----------------------------------------------------------- element access

bool QxGeNurbCurve3dImpl::isRational() const
{
  settle();
  return !weights_.isEmpty();
}

int QxGeNurbCurve3dImpl::degree() const
{
  settle();
  return degree_;
}

int QxGeNurbCurve3dImpl::numKnots() const
{
  settle();
  return knots_.length();
}

const QxGeKnotVector& QxGeNurbCurve3dImpl::knots() const
{
  settle();
  return knots_;
}

int QxGeNurbCurve3dImpl::numControlPoints() const
{
  settle();
  return static_cast<int>(controlPoints_.length());
}

int QxGeNurbCurve3dImpl::numWeights() const
{
  settle();
  return static_cast<int>(weights_.length());
}

const QxGePoint3dArray& QxGeNurbCurve3dImpl::controlPoints() const
{
  settle();
  return controlPoints_;
}

const QxGeDoubleArray& QxGeNurbCurve3dImpl::weights() const
{
  settle();
  return weights_;
}

double QxGeNurbCurve3dImpl::knotAt(int index) const
{
  settle();
  return QxGeSplineEnt3dImpl::knotAt(index);
}

QxGePoint3d QxGeNurbCurve3dImpl::controlPointAt(int index) const
{
  settle();
  if (index < 0 || index >= static_cast<int>(controlPoints_.length()))
    throwInvalidIndex();
  return controlPoints_[static_cast<std::uint32_t>(index)];
}

double QxGeNurbCurve3dImpl::weightAt(int index) const
{
  settle();
  if (index < 0 || index >= static_cast<int>(weights_.length()))
    throwInvalidIndex();
  return weights_[static_cast<std::uint32_t>(index)];
}

bool QxGeNurbCurve3dImpl::hasFitData() const
{
  return !fitPoints_.isEmpty();
}

bool QxGeNurbCurve3dImpl::evalMode() const
{
  return evalMode_;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setEvalMode(bool newEvalMode)
{
  evalMode_ = newEvalMode;
  return *this;
}

void QxGeNurbCurve3dImpl::getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                                            QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights) const
{
  settle();
  periodic = periodic_;
  if (knots_.isEmpty()) {
    degree = 0;
    rational = false;
    knots.setLogicalLength(0);
    controlPoints.resize(0);
    weights.resize(0);
    return;
  }
  degree = degree_;
  rational = !weights_.isEmpty();
  knots = knots_;
  controlPoints = controlPoints_;
  weights = weights_;
}

QxGeNurbCurve3dImpl::Definition QxGeNurbCurve3dImpl::definitionData() const
{
  Definition d;
  getDefinitionData(d.degree, d.rational, d.periodic, d.knots, d.points, d.weights);
  return d;
}

bool QxGeNurbCurve3dImpl::getParamsOfC1Discontinuity(QxGeDoubleArray&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeNurbCurve3dImpl::getParamsOfC1Discontinuity", type());
}

bool QxGeNurbCurve3dImpl::getParamsOfG1Discontinuity(QxGeDoubleArray&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeNurbCurve3dImpl::getParamsOfG1Discontinuity", type());
}

double QxGeNurbCurve3dImpl::startParam() const
{
  settle();
  if (interval_.isBoundedBelow())
    return interval_.lowerBound();
  return degree_ < knots_.length() ? knots_[degree_] : 0.0;
}

double QxGeNurbCurve3dImpl::endParam() const
{
  settle();
  if (interval_.isBoundedAbove())
    return interval_.upperBound();
  const int n = static_cast<int>(controlPoints_.length());
  return n >= 0 && n < knots_.length() ? knots_[n] : 0.0;
}

QxGePoint3d QxGeNurbCurve3dImpl::startPoint() const
{
  settle();
  if (interval_.lowerBound() != knotAt(degree_))
    return evalPoint(startParam());
  return controlPointAt(0);
}

QxGePoint3d QxGeNurbCurve3dImpl::endPoint() const
{
  settle();
  const int n = static_cast<int>(controlPoints_.length());
  if (knotAt(n) == interval_.upperBound())
    return controlPointAt(n - 1);
  return evalPoint(endParam());
}

bool QxGeNurbCurve3dImpl::hasStartPoint(QxGePoint3d& point) const
{
  point = startPoint();
  return true;
}

bool QxGeNurbCurve3dImpl::hasEndPoint(QxGePoint3d& point) const
{
  point = endPoint();
  return true;
}

bool QxGeNurbCurve3dImpl::isPeriodic(double& period) const
{
  settle();
  if (periodic_ && isClosed(QxGeTolerance{1e-10, 1e-10})) {
    period = endParam() - startParam();
    return true;
  }
  period = 0.0;
  return false;
}

QxGeSplineEnt3dImpl& QxGeNurbCurve3dImpl::setControlPointAt(int index, const QxGePoint3d& point)
{
  settle();
  if (index < 0 || index >= static_cast<int>(controlPoints_.length()))
    throwInvalidIndex();
  purgeFitData(true);
  controlPoints_[static_cast<std::uint32_t>(index)] = point;
  return *this;
}

QxGeSplineEnt3dImpl& QxGeNurbCurve3dImpl::setKnotAt(int index, double value)
{
  settle();
  purgeFitData(true);
  QxGeSplineEnt3dImpl::setKnotAt(index, value);
  pendingChecks_ |= kKnotEditChecks;
  const int n = static_cast<int>(controlPoints_.length());
  if (degree_ < knots_.length() && n < knots_.length())
    interval_.set(knots_[degree_], knots_[n]);
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setWeightAt(int index, double weight)
{
  settle();
  const int n = static_cast<int>(controlPoints_.length());
  if (index < 0 || index >= n)
    throwInvalidIndex();
  purgeFitData(false);
  fitDataRebuildable_ = false;
  if (weights_.isEmpty())
    weights_.resizeFill(static_cast<std::uint32_t>(n), 1.0);
  weights_[static_cast<std::uint32_t>(index)] = weight;
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::makeRational(double weight)
{
  settle();
  purgeFitData(true);
  if (weights_.isEmpty())
    weights_.resizeFill(controlPoints_.length(), weight);
  return *this;
}

bool QxGeNurbCurve3dImpl::setInterval(const QxGeInterval& interval)
{
  settle();
  if (!interval.isBounded())
    return false;
  const int n = static_cast<int>(controlPoints_.length());
  const bool inside = knotAt(degree_) <= interval.lowerBound() && knotAt(n) >= interval.upperBound();
  if (!inside && !isControlPolygonClosed(fitTolerance_))
    return false;
  interval_ = interval;
  return true;
}

QxGeCurve3dImpl& QxGeNurbCurve3dImpl::setInterval()
{
  settle();
  interval_.set(knotAt(degree_), knotAt(static_cast<int>(controlPoints_.length())));
  return *this;
}

// --------------------------------------------------------------- fit data

int QxGeNurbCurve3dImpl::numFitPoints() const
{
  rebuildFitData();
  return static_cast<int>(fitPoints_.length());
}

bool QxGeNurbCurve3dImpl::getFitKnotParameterization(QxGe::QxGeKnotParameterization& knotParam) const
{
  knotParam = knotParameterization_;
  return true;
}

bool QxGeNurbCurve3dImpl::getFitPointAt(int index, QxGePoint3d& point) const
{
  rebuildFitData();
  if (index < 0 || index >= numFitPoints())
    return false;
  point = fitPoints_[static_cast<std::uint32_t>(index)];
  return true;
}

bool QxGeNurbCurve3dImpl::getFitTolerance(QxGeTolerance& fitTolerance) const
{
  rebuildFitData();
  fitTolerance = fitTolerance_;
  return !fitPoints_.isEmpty();
}

bool QxGeNurbCurve3dImpl::getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent) const
{
  startTangent = startTangent_;
  endTangent = endTangent_;
  return startTangentDefined_ || endTangentDefined_;
}

bool QxGeNurbCurve3dImpl::getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent,
                                         bool& startTangentDefined, bool& endTangentDefined) const
{
  startTangentDefined = startTangentDefined_;
  endTangentDefined = endTangentDefined_;
  return getFitTangents(startTangent, endTangent);
}

bool QxGeNurbCurve3dImpl::getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                                     QxGeVector3d& startTangent, QxGeVector3d& endTangent) const
{
  rebuildFitData();
  fitPoints = fitPoints_;
  fitTolerance = fitTolerance_;
  tangentsExist = true;
  startTangent = startTangent_;
  endTangent = endTangent_;
  return !fitPoints_.isEmpty();
}

bool QxGeNurbCurve3dImpl::getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                                     QxGeVector3d& startTangent, QxGeVector3d& endTangent,
                                     QxGe::QxGeKnotParameterization& knotParam) const
{
  rebuildFitData();
  if (fitPoints_.isEmpty())
    return false;
  fitPoints = fitPoints_;
  fitTolerance = fitTolerance_;
  tangentsExist = startTangentDefined_ || endTangentDefined_;
  startTangent = startTangent_;
  endTangent = endTangent_;
  knotParam = knotParameterization_;
  return true;
}

void QxGeNurbCurve3dImpl::setFitPoints(const QxGePoint3dArray& fitPoints)
{
  const bool dropKnots = knotParameterization_ == QxGe::kCustomParameterization && !knots_.isEmpty();
  QxGePoint3dArray kept;
  int removed = 0;
  for (std::uint32_t i = 0; i < fitPoints.length(); ++i) {
    const QxGePoint3d& p = fitPoints[i];
    if (!kept.isEmpty() && p.isEqualTo(kept.last())) {
      if (dropKnots)
        knots_.removeAt(static_cast<int>(i) + 3 - removed);
      ++removed;
      continue;
    }
    kept.append(p);
  }
  fitPoints_ = kept;
  fitSolveFailed_ = false;
}

bool QxGeNurbCurve3dImpl::setFitPointAt(int index, const QxGePoint3d& point)
{
  rebuildFitData();
  if (index < 0 || index >= numFitPoints())
    return false;
  fitSegments_ = FitSegmentArray();
  if (point.isEqualTo(fitPoints_[static_cast<std::uint32_t>(index)]))
    return true;
  clearDefinition();
  QxGePoint3dArray points = fitPoints_;
  points[static_cast<std::uint32_t>(index)] = point;
  setFitPoints(points);
  return true;
}

bool QxGeNurbCurve3dImpl::addFitPointAt(int index, const QxGePoint3d& point)
{
  rebuildFitData();
  fitSegments_ = FitSegmentArray();
  const int count = numFitPoints();
  if (count == 0 || index < 0 || index > count)
    return false;
  const QxGePoint3d& near = fitPoints_[static_cast<std::uint32_t>(index == count ? count - 1 : index)];
  if (point.distanceTo(near) <= fitTolerance_.equalPoint)
    return true;
  clearDefinition();
  fitPoints_.insertAt(static_cast<std::uint32_t>(index), point);
  return true;
}

bool QxGeNurbCurve3dImpl::deleteFitPointAt(int index)
{
  rebuildFitData();
  fitSegments_ = FitSegmentArray();
  if (index < 0 || index >= numFitPoints())
    return false;
  clearDefinition();
  fitPoints_.removeAt(static_cast<std::uint32_t>(index));
  return true;
}

bool QxGeNurbCurve3dImpl::setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                         bool startTangentDefined, bool endTangentDefined)
{
  rebuildFitData();
  fitSegments_ = FitSegmentArray();
  if (fitPoints_.isEmpty())
    return false;
  clearDefinition();
  startTangent_ = startTangent;
  endTangent_ = endTangent;
  startTangentDefined_ = startTangentDefined;
  endTangentDefined_ = endTangentDefined;
  return true;
}

bool QxGeNurbCurve3dImpl::setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent)
{
  return setFitTangents(startTangent, endTangent, !startTangent.isZeroLength(), !endTangent.isZeroLength());
}

bool QxGeNurbCurve3dImpl::setFitTolerance(const QxGeTolerance& fitTol)
{
  rebuildFitData();
  if (fitPoints_.isEmpty())
    return false;
  clearDefinition();
  fitTolerance_ = fitTol;
  return true;
}

bool QxGeNurbCurve3dImpl::setFitKnotParameterization(QxGe::QxGeKnotParameterization knotParam)
{
  fitSegments_ = FitSegmentArray();
  if (fitPoints_.isEmpty())
    return false;
  if (knotParam == QxGe::kCustomParameterization)
    knots();
  knotParameterization_ = knotParam;
  clearDefinition();
  return true;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setFitData(const QxGePoint3dArray& fitPoints,
                                                     const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                                     const QxGeTolerance& fitTol)
{
  clearDefinition();
  setFitPoints(fitPoints);
  startTangent_ = startTangent;
  endTangent_ = endTangent;
  fitTolerance_ = fitTol;
  startTangentDefined_ = !startTangent.isZeroLength();
  endTangentDefined_ = !endTangent.isZeroLength();
  fitSegments_ = FitSegmentArray();
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setFitData(const QxGePoint3dArray& fitPoints,
                                                     const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                                     QxGe::QxGeKnotParameterization knotParam,
                                                     const QxGeTolerance& fitTol)
{
  setFitData(fitPoints, startTangent, endTangent, fitTol);
  setFitKnotParameterization(knotParam);
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setFitData(const QxGeKnotVector& fitKnots,
                                                     const QxGePoint3dArray& fitPoints,
                                                     const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                                     const QxGeTolerance& fitTol, bool isPeriodic)
{
  if (fitKnots.length() != static_cast<int>(fitPoints.length()) + 6) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  knots_ = fitKnots;
  knotParameterization_ = QxGe::kCustomParameterization;
  setFitData(fitPoints, startTangent, endTangent, fitTol);
  periodic_ = isPeriodic;
  return *this;
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3dImpl::setFitData(int, const QxGePoint3dArray& fitPoints,
                                                     const QxGeTolerance& fitTol)
{
  clearDefinition();
  setFitPoints(fitPoints);
  fitTolerance_ = fitTol;
  fitSegments_ = FitSegmentArray();
  return *this;
}

bool QxGeNurbCurve3dImpl::purgeFitData(bool keepRebuild)
{
  fitDataRebuildable_ = keepRebuild && (fitDataRebuildable_ || !fitPoints_.isEmpty());
  if (fitPoints_.isEmpty())
    return false;
  settle();
  fitPoints_ = QxGePoint3dArray();
  startTangent_ = endTangent_ = QxGeVector3d();
  startTangentDefined_ = endTangentDefined_ = false;
  fitSegments_ = FitSegmentArray();
  fitSolveFailed_ = false;
  return true;
}

bool QxGeNurbCurve3dImpl::purgeFitData()
{
  return purgeFitData(false);
}

// ------------------------------------------------------- interpolation

QxGeKnotVector QxGeNurbCurve3dImpl::fitKnots() const
{
  if (knotParameterization_ == QxGe::kCustomParameterization)
    return knots_;
  const int n = numFitPoints();
  std::vector<double> u(4, 0.0);
  double t = 0.0;
  for (int k = 1; k < n; ++k) {
    const double chord = fitPoints_[k].distanceTo(fitPoints_[k - 1]);
    if (knotParameterization_ == QxGe::kSqrtChord)
      t += std::sqrt(chord);
    else if (knotParameterization_ == QxGe::kUniform)
      t += 1.0;
    else
      t += chord;
    u.push_back(t);
  }
  u.insert(u.end(), 3, t);
  return QxGeKnotVector(static_cast<int>(u.size()), u.data(), knots_.tolerance());
}

bool QxGeNurbCurve3dImpl::interpolate()
{
  const int n = numFitPoints();
  if (knotParameterization_ == QxGe::kCustomParameterization && knots_.length() != n + 6) {
    knotParameterization_ = QxGe::kChord;
    knots_.setLogicalLength(0);
  }
  const QxGeKnotVector U = fitKnots();
  std::vector<QxGePoint3d> P;
  if (!qxGeInterpolateCubic(fitPoints_.data(), n, U, startTangentDefined_ ? &startTangent_ : nullptr,
                            endTangentDefined_ ? &endTangent_ : nullptr, P))
    return false;
  setNurbsData(3, U.getPtr(), U.length(), U.tolerance(), P.data(), static_cast<int>(P.size()), nullptr, false, false,
               true);
  return true;
}

void QxGeNurbCurve3dImpl::updateNurbsData()
{
  const int n = numFitPoints();
  if (n < 2 || knotParameterization_ == QxGe::kNotDefinedKnotParam)
    return;
  if (knotParameterization_ == QxGe::kCustomParameterization && !fitSegments_.isEmpty()) {
    std::vector<QxGePoint3d> points;
    const int segments = static_cast<int>(fitSegments_.length());
    for (int s = 0; s < segments; ++s) {
      const FitSegment& seg = fitSegments_[static_cast<std::uint32_t>(s)];
      QxGeNurbCurve3dImpl piece(3);
      piece.setFitData(seg.fitPoints, seg.startTangent, seg.endTangent, qxGeDefaultTol);
      piece.startTangentDefined_ = piece.endTangentDefined_ = true;
      piece.knotParameterization_ = QxGe::kCustomParameterization;
      piece.knots_ = seg.knots;
      const QxGePoint3dArray& cps = piece.controlPoints();
      std::uint32_t count = cps.length();
      if (s + 1 < segments && count > 0)
        --count;
      for (std::uint32_t i = 0; i < count; ++i)
        points.push_back(cps[i]);
    }
    setNurbsData(3, knots_.getPtr(), knots_.length(), knots_.tolerance(), points.data(),
                 static_cast<int>(points.size()), nullptr, false, false, true);
    return;
  }
  if (!interpolate()) {
    // Remembered, so that later queries do not solve the same system again.
    fitSolveFailed_ = true;
    qxGeErrorFunc(eGeneralModelingFailure);
    return;
  }
  if (!(fitTolerance_.equalPoint > 1e-10) || n <= 2)
    return;

  // Pull the fit points towards the Bezier of the end tangents, at most the
  // fit tolerance, and interpolate again.
  const double a = knots_[3];
  const double b = knots_[knots_.length() - 4];
  const QxGeVector3d ts = startTangentDefined_ ? startTangent_ : derivativeAt(a + 1e-10);
  const QxGeVector3d te = endTangentDefined_ ? endTangent_ : derivativeAt(b - 1e-10);
  const double L = (b - a) / 3;
  const QxGePoint3d q0 = fitPoints_[0];
  const QxGePoint3d qn = fitPoints_[static_cast<std::uint32_t>(n - 1)];
  QxGeNurbsData bezier;
  bezier.degree = 3;
  bezier.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  bezier.points = {q0, q0 + ts * L, qn - te * L, qn};
  double W = fitTolerance_.equalPoint;
  if (q0.isEqualTo(qn)) {
    double far = 0.0;
    for (int k = 1; k < n; ++k)
      far = std::max(far, q0.distanceTo(fitPoints_[k]));
    W = std::min(W, 0.9 * far);
  }
  QxGePoint3dArray moved = fitPoints_;
  for (int k = 1; k <= n - 2; ++k) {
    const double s = b > a ? std::clamp((knots_[k + 3] - a) / (b - a), 0.0, 1.0) : 0.0;
    QxGeVector3d out[1];
    if (!QxGeNurbsView(bezier).evaluate(s, 1, out))
      continue;
    const QxGePoint3d B{out[0].x, out[0].y, out[0].z};
    const QxGePoint3d& q = fitPoints_[k];
    const double dist = B.distanceTo(q);
    moved[k] = dist <= W ? B : q + (B - q) * (W / dist);
  }
  QxGeNurbCurve3dImpl second(3);
  second.setFitData(moved, ts, te, qxGeDefaultTol);
  second.knotParameterization_ = knotParameterization_;
  if (knotParameterization_ == QxGe::kCustomParameterization)
    second.knots_ = knots_;
  if (!second.interpolate())
    return;
  setNurbsData(second.degree_, second.knots_.getPtr(), second.knots_.length(), second.knots_.tolerance(),
               second.controlPoints_.data(), static_cast<int>(second.controlPoints_.length()), nullptr, periodic_,
               false, true);
}

// ------------------------------------------------------------- evaluation

bool QxGeNurbCurve3dImpl::isControlPolygonClosed(const QxGeTolerance& tol) const
{
  if (controlPoints_.isEmpty())
    throwInvalidIndex();
  return controlPoints_[0].distanceTo(controlPoints_.last()) <= tol.equalPoint;
}

double QxGeNurbCurve3dImpl::clampParam(double param) const
{
  settle();
  if (isControlPolygonClosed(fitTolerance_))
    return param;
  const double a = knotAt(degree_);
  const double b = knotAt(static_cast<int>(controlPoints_.length()));
  return param < a ? a : param > b ? b : param;
}

void QxGeNurbCurve3dImpl::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  settle();
  runPendingChecks();
  const int n = static_cast<int>(controlPoints_.length());
  if (knots_.isEmpty() || n == 0 || degree_ < 0 || n >= knots_.length())
    return;
  const double kt = knots_.tolerance();
  const double a = knots_[degree_];
  const double b = knots_[n];
  const double L = b - a;
  if ((param < a - kt || param > b + kt) && L > 0.0 && isControlPolygonClosed(fitTolerance_))
    param += std::ceil((a - param) / L) * L;
  std::vector<QxGeVector3d> out(static_cast<std::size_t>(numDeriv + 1));
  const QxGeNurbsView view(knots_.getPtr(), knots_.length(), controlPoints_.data(), n,
                           weights_.isEmpty() ? nullptr : weights_.data());
  if (!view.evaluate(param, numDeriv + 1, out.data()))
    return;
  point = {out[0].x, out[0].y, out[0].z};
  for (int i = 0; i < numDeriv; ++i)
    derivs[i] = out[static_cast<std::size_t>(i + 1)];
}

QxGePoint3d QxGeNurbCurve3dImpl::evalPoint(double param) const
{
  settle();
  if (!knots_.isEmpty() && !controlPoints_.isEmpty())
    param = clampParam(param);
  return QxGeCurve3dImpl::evalPoint(param);
}

QxGePoint3d QxGeNurbCurve3dImpl::evalPointDerivs(double param, int numDeriv, QxGeVector3dArray& derivs) const
{
  settle();
  if (!knots_.isEmpty() && !controlPoints_.isEmpty())
    param = clampParam(param);
  return QxGeCurve3dImpl::evalPointDerivs(param, numDeriv, derivs);
}

QxGeVector3d QxGeNurbCurve3dImpl::derivativeAt(double param) const
{
  settle();
  const int p = degree_;
  std::vector<double> ders;
  const int span = qxGeBasisFunctionDerivs(knots_.getPtr(), knots_.length(), p, param, 1, ders);
  QxGeVector3d d;
  if (span < 0)
    return d;
  for (int i = 0; i <= p; ++i)
    d += controlPoints_[static_cast<std::uint32_t>(span - p + i)].asVector() * ders[static_cast<std::size_t>(p + 1 + i)];
  return d;
}

double QxGeNurbCurve3dImpl::controlBoxSize() const
{
  settle();
  QxGeExtents3d box;
  for (const QxGePoint3d& p : controlPoints_)
    box.addPoint(p);
  if (!box.isValidExtents())
    return 0.0;
  const QxGeVector3d size = box.maxPoint() - box.minPoint();
  return std::max({size.x, size.y, size.z});
}

void QxGeNurbCurve3dImpl::getInterval(QxGeInterval& interval) const
{
  interval.set(startParam(), endParam());
}

void QxGeNurbCurve3dImpl::getIntervalWithEnds(QxGeInterval& interval, QxGePoint3d& start, QxGePoint3d& end) const
{
  getInterval(interval);
  start = startPoint();
  end = endPoint();
}

// ------------------------------------------------------------ 2D form

QxGeCurve2dImpl* QxGeNurbCurve3dImpl::convertTo2d(const QxGeCurve3d&, bool, const QxGeTolerance&) const
{
  const Definition d = definitionData();
  QxGePoint2dArray points(d.points.length(), 8);
  for (const QxGePoint3d& p : d.points)
    points.append(QxGePoint2d{p.x, p.y});
  std::unique_ptr<QxGeNurbCurve2dImpl> result(
      d.rational ? new QxGeNurbCurve2dImpl(d.degree, d.knots, points, d.weights, d.periodic)
                 : new QxGeNurbCurve2dImpl(d.degree, d.knots, points, d.periodic));
  // An empty curve has no knot range to take an interval from.
  if (result->nurbs3d().hasControlPoints()) {
    QxGeInterval interval(QxGeInterval::kDefaultTolerance);
    getInterval(interval);
    result->setInterval(interval);
  }
  return result.release();
}
