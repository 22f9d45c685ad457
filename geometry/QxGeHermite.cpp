#include "geometry/QxGeHermite.h"

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbs.h"
#include "runtime/core/QxResult.h"

#include <algorithm>
#include <cmath>

using Interpolation = QxGeHermiteCurveInterpolation;

Interpolation::Sample::Sample(int dimension)
    : values(static_cast<std::size_t>(dimension)), derivatives(static_cast<std::size_t>(dimension))
{
}

Interpolation::SourceCurveBase::~SourceCurveBase() = default;

void Interpolation::SourceCurveBase::getValueRange(int, QxGeInterval& range, bool& periodic) const
{
  range = QxGeInterval(1e-12);
  periodic = false;
}

Interpolation::Sample Interpolation::SourceCurve::makeSample(double param) const
{
  Sample sample(dimension());
  sample.param = param;
  return sample;
}

bool Interpolation::SourceCurve2::isSequential() const
{
  return false;
}

void Interpolation::SourceCurve2::setPrevious(const double*, const double*) {}

void Interpolation::SourceCurve2::handOverPredecessor(const Sample* predecessor)
{
  if (!isSequential())
    return;
  // Without a predecessor the source starts afresh rather than from
  // pointers into samples that may be gone.
  if (predecessor)
    setPrevious(&predecessor->param, predecessor->values.data());
  else
    setPrevious(nullptr, nullptr);
}

int Interpolation::SourceCurve2::evaluate(Sample& sample, const Sample* predecessor)
{
  if (sample.current || !sample.needsEvaluation)
    return 0;
  handOverPredecessor(predecessor);
  sample.values.resize(static_cast<std::size_t>(dimension()));
  sample.derivatives.resize(static_cast<std::size_t>(dimension()));
  const int status = evalFrame(sample.param, sample);
  if (status != 0)
    return status;
  sample.further = 0.0;
  sample.needsEvaluation = false;
  sample.freshlyEvaluated = true;
  return 0;
}

int Interpolation::SourceCurve2::evaluateWithError(Sample& sample, const Sample* predecessor,
                                                   const double* predicted, double& error)
{
  const bool wasEvaluated = sample.current || !sample.needsEvaluation;
  bool evaluated = wasEvaluated;
  if (!evaluated) {
    handOverPredecessor(predecessor);
    sample.values.resize(static_cast<std::size_t>(dimension()));
    sample.derivatives.resize(static_cast<std::size_t>(dimension()));
  }
  const int status = estimateError(sample.param, error, predicted, evaluated, sample);
  if (status != 0)
    return status;
  if (evaluated && !wasEvaluated) {
    sample.needsEvaluation = false;
    sample.freshlyEvaluated = true;
  }
  sample.further = error;
  return 0;
}

int Interpolation::SourceCurve2::estimateError(double x, double& error, const double* predicted, bool& evaluated,
                                               Sample& sample)
{
  if (!evaluated) {
    const int status = evalFrame(x, sample);
    if (status != 0)
      return status;
    evaluated = true;
  }
  error = 0.0;
  for (int i = 0; i < dimension(); ++i) {
    QxGeInterval range;
    bool periodic = false;
    getValueRange(i, range, periodic);
    const double diff = std::fabs(sample.values[static_cast<std::size_t>(i)] - predicted[i]);
    error = std::max(error, diff / range.tolerance());
  }
  return 0;
}

QxGeHermiteCurveInterpolator::QxGeHermiteCurveInterpolator() = default;

QxGeHermiteCurveInterpolator::~QxGeHermiteCurveInterpolator() = default;

void QxGeHermiteCurveInterpolator::setSource(Source* source)
{
  m_source = source;
  m_samples.clear();
  m_valueRanges.clear();
  m_periodic.clear();
  m_lower = -1e100;
  m_upper = 1e100;
  if (!source)
    return;
  QxGeInterval range;
  source->getParamRange(range);
  if (range.isBoundedBelow())
    m_lower = range.lowerBound();
  if (range.isBoundedAbove())
    m_upper = range.upperBound();
  for (int i = 0; i < source->dimension(); ++i) {
    QxGeInterval valueRange;
    bool periodic = false;
    source->getValueRange(i, valueRange, periodic);
    m_valueRanges.push_back(valueRange);
    m_periodic.push_back(periodic);
  }
}

int QxGeHermiteCurveInterpolator::run()
{
  m_samples.clear();
  if (!m_source)
    return eInvalidInput;
  const int dim = m_source->dimension();
  const double width = m_upper - m_lower;
  const double largestStep = width / std::max(1, initialSteps);

  Sample first(dim);
  first.param = m_lower;
  int status = m_source->evaluate(first, nullptr);
  if (status != 0)
    return status;
  m_samples.push_back(first);
  std::vector<double> predicted(static_cast<std::size_t>(dim));
  double step = largestStep;
  while (m_samples.back().param < m_upper) {
    if (sampleCount() >= maxSamples)
      return kTooManySamples;
    const Sample& last = m_samples.back();
    Sample next(dim);
    next.param = std::min(m_upper, last.param + step);
    status = m_source->evaluate(next, &last);
    if (status != 0)
      return status;
    // The Hermite cubic's middle against the source there.
    const double h = next.param - last.param;
    for (std::size_t k = 0; k < predicted.size(); ++k)
      predicted[k] =
          (last.values[k] + next.values[k]) / 2 + h * (last.derivatives[k] - next.derivatives[k]) / 8;
    Sample middle(dim);
    middle.param = last.param + h / 2;
    double error = 0.0;
    status = m_source->evaluateWithError(middle, &last, predicted.data(), error);
    if (status != 0)
      return status;
    if (error >= 1.0) {
      if (h / 2 < 1e-12 * width || middle.param <= last.param || middle.param >= next.param)
        return kStepTooShort;
      step = h / 2;
      continue;
    }
    next.current = true;
    m_samples.push_back(std::move(next));
    step = std::min(largestStep, step * 2);
  }
  return 0;
}

int QxGeHermiteCurveInterpolator::getCubic(QxGeKnotVector& knots, QxGePoint3dArray& controlPoints) const
{
  const int n = sampleCount();
  if (!m_source || m_source->dimension() < 3 || n < 2)
    return eInvalidInput;
  std::vector<QxGePoint3d> points;
  std::vector<QxGeVector3d> derivatives;
  std::vector<double> params;
  for (const Sample& s : m_samples) {
    points.push_back({s.values[0], s.values[1], s.values[2]});
    derivatives.push_back({s.derivatives[0], s.derivatives[1], s.derivatives[2]});
    params.push_back(s.param);
  }
  QxGeNurbsData cubic;
  qxGeHermiteToNurbs(points.data(), derivatives.data(), params.data(), n, cubic);
  knots = QxGeKnotVector(cubic.numKnots(), cubic.knots.data(), 1e-9);
  QxGePoint3dArray result;
  for (const QxGePoint3d& p : cubic.points)
    result.append(p);
  controlPoints = result;
  return 0;
}
