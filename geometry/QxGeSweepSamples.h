#ifndef QX_GE_SWEEP_SAMPLES_H
#define QX_GE_SWEEP_SAMPLES_H

// The frame samples of a sweep as the section providers see them: the
// samples of a Hermite interpolation of a frame source (nine values).

#include "geometry/QxGeHermite.h"
#include "geometry/QxGeSweepSection.h"
#include "geometry/QxGeSweepSource.h"

class HermiteSamples : public ISamples {
public:
  HermiteSamples();
  ~HermiteSamples() override;
  HermiteSamples(const HermiteSamples&) = delete;
  HermiteSamples& operator=(const HermiteSamples&) = delete;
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
