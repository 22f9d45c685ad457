#include "geometry/QxGeSweepSamples.h"

#include "runtime/core/QxError.h"

HermiteSamples::HermiteSamples() : m_interpolator(new QxGeHermiteCurveInterpolator) {}

HermiteSamples::~HermiteSamples()
{
  delete m_interpolator;
}

const QxGeHermiteCurveInterpolator::Sample& HermiteSamples::at(int i) const
{
  if (i < 0 || i >= sampleCount())
    throw QxError_InvalidIndex();
  return m_interpolator->samples()[static_cast<std::size_t>(i)];
}

int HermiteSamples::sampleCount() const
{
  return m_interpolator->sampleCount();
}

double HermiteSamples::sampleParam(int i) const
{
  return at(i).param;
}

const double* HermiteSamples::sampleValues(int i) const
{
  return at(i).values.data();
}

const double* HermiteSamples::sampleDerivatives(int i) const
{
  return at(i).derivatives.data();
}
