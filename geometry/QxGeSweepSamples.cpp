#include "geometry/QxGeSweepSamples.h"

#include "geometry/QxGeInterval.h"
#include "runtime/core/QxError.h"

#include <algorithm>

void QxGeHermiteCurveInterpolator::setSource(QxGeInterpSourceCurve_Sweep* source)
{
  m_source = source;
}

int QxGeHermiteCurveInterpolator::run()
{
  m_samples.clear();
  QxGeInterval range;
  m_source->getParamRange(range);
  const double lower = range.isBoundedBelow() ? range.lowerBound() : -1e100;
  const double upper = range.isBoundedAbove() ? range.upperBound() : 1e100;
  const double largestStep = (upper - lower) / initialSteps;

  Sample first{lower, {}};
  int status = m_source->evalFrame(lower, first.frame);
  if (status != 0 && status != QxGeInterpSourceCurve_Sweep::kDegenerateFrame)
    return status;
  m_samples.push_back(first);
  double step = largestStep;
  while (m_samples.back().param < upper) {
    if (static_cast<int>(m_samples.size()) >= maxSamples)
      return eOutOfMemory;
    const Sample& last = m_samples.back();
    const double x1 = std::min(upper, last.param + step);
    if (m_source->isSequential())
      m_source->setPrevious(&last.param, last.frame.values);
    Sample next{x1, {}};
    status = m_source->evalFrame(x1, next.frame);
    if (status != 0 && status != QxGeInterpSourceCurve_Sweep::kDegenerateFrame)
      return status;
    // The Hermite cubic's midpoint against the frame there.
    const double h = x1 - last.param;
    double predicted[9];
    for (int k = 0; k < 9; ++k)
      predicted[k] = (last.frame.values[k] + next.frame.values[k]) / 2 +
                     h * (last.frame.derivatives[k] - next.frame.derivatives[k]) / 8;
    double error = 0.0;
    bool evaluated = false;
    QxGeSweepSample middle;
    status = m_source->estimateError(last.param + h / 2, error, predicted, evaluated, middle);
    if (status != 0)
      return status;
    if (error >= 1.0 && h > 1e-12 * std::max(1.0, upper - lower)) {
      step = h / 2;
      continue;
    }
    m_samples.push_back(next);
    step = std::min(largestStep, step * 2);
  }
  return 0;
}

HermiteSamples::HermiteSamples() : m_interpolator(new QxGeHermiteCurveInterpolator) {}

HermiteSamples::~HermiteSamples()
{
  delete m_interpolator;
}

const QxGeHermiteCurveInterpolator::Sample& HermiteSamples::at(int i) const
{
  if (i < 0 || i >= sampleCount())
    throw QxError_InvalidIndex();
  return m_interpolator->samples()[i];
}

int HermiteSamples::sampleCount() const
{
  return static_cast<int>(m_interpolator->samples().size());
}

double HermiteSamples::sampleParam(int i) const
{
  return at(i).param;
}

const double* HermiteSamples::sampleValues(int i) const
{
  return at(i).frame.values;
}

const double* HermiteSamples::sampleDerivatives(int i) const
{
  return at(i).frame.derivatives;
}
