#ifndef QX_GE_SWEEP_SAMPLES_H
#define QX_GE_SWEEP_SAMPLES_H

// Adaptive sampling of a sweep frame source: samples are placed along the
// path until the cubic Hermite interpolation between neighbours predicts the
// frame within the source's tolerance, and exposed to the section providers.

#include "geometry/QxGeSweepSection.h"
#include "geometry/QxGeSweepSource.h"

#include <vector>

class QxGeHermiteCurveInterpolator {
public:
  struct Sample {
    double param;
    QxGeSweepSample frame;
  };

  QxGeHermiteCurveInterpolator() = default;
  void setSource(QxGeInterpSourceCurve_Sweep* source);
  // 0 on success, else the first non-zero status of the source, or
  // eOutOfMemory when the sample limit is reached.
  int run();
  const std::vector<Sample>& samples() const { return m_samples; }

  int initialSteps = 32;
  int maxSamples = 30000;

private:
  QxGeInterpSourceCurve_Sweep* m_source = nullptr;
  std::vector<Sample> m_samples;
};

class HermiteSamples : public ISamples {
public:
  HermiteSamples();
  ~HermiteSamples() override;
  QxGeHermiteCurveInterpolator& interpolator() { return *m_interpolator; }

  int sampleCount() const override;
  double sampleParam(int i) const override;
  const double* sampleValues(int i) const override;
  const double* sampleDerivatives(int i) const override;

private:
  const QxGeHermiteCurveInterpolator::Sample& at(int i) const;
  QxGeHermiteCurveInterpolator* m_interpolator;
};

#endif
