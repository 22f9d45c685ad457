#ifndef QX_GE_HERMITE_H
#define QX_GE_HERMITE_H

// Hermite curve interpolation: a source gives, for a parameter, N values
// and their N derivatives; the interpolator samples it adaptively until the
// cubic Hermite piece between neighbouring samples predicts the source
// within the source's own error measure, and keeps the samples in
// parameter order. The dimension N is chosen when the source is made.

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeInterval.h"

#include <vector>

class QxGeKnotVector;


class QxGeHermiteCurveInterpolation {
public:
  // One sample: the parameter, N values, N derivatives, one further double
  // (the last error estimate) and the evaluation flags. A sample that needs
  // evaluation is evaluated by the source; a current one is used as it is.
  struct Sample {
    explicit Sample(int dimension = 0);
    double param = 0.0;
    std::vector<double> values;
    std::vector<double> derivatives;
    double further = 0.0;
    bool needsEvaluation = true;
    bool freshlyEvaluated = false;
    bool current = false;
  };

  // The source interface.
  class SourceCurveBase {
  public:
    explicit SourceCurveBase(int dimension) : m_dimension(dimension) {}
    SourceCurveBase(const SourceCurveBase&) = delete;
    SourceCurveBase& operator=(const SourceCurveBase&) = delete;
    virtual ~SourceCurveBase();

    int dimension() const { return m_dimension; }

    // The parameter interval sampled.
    virtual void getParamRange(QxGeInterval& range) const = 0;
    // The interval coordinate i may take and whether it is periodic:
    // unbounded with tolerance 1e-12, not periodic.
    virtual void getValueRange(int i, QxGeInterval& range, bool& periodic) const;
    // Evaluates `sample` at its parameter; `predecessor` is the sample
    // before it, when there is one. 0 on success.
    virtual int evaluate(Sample& sample, const Sample* predecessor) = 0;
    // The error of `predicted` (N values) against the source at the
    // sample's parameter, in units of the tolerance (below 1 is accepted);
    // the sample is evaluated on the way unless it is current. 0 on success.
    virtual int evaluateWithError(Sample& sample, const Sample* predecessor, const double* predicted,
                                  double& error) = 0;

  private:
    int m_dimension;
  };

  // A source whose samples have the record above.
  class SourceCurve : public SourceCurveBase {
  public:
    using SourceCurveBase::SourceCurveBase;
    // A record of this source's dimension at `param`, to be evaluated.
    Sample makeSample(double param) const;
  };

  // A source evaluated frame by frame: `evaluate` and `evaluateWithError`
  // go through `evalFrame` and `estimateError`. A sequential source is
  // handed the sample before the one it evaluates (null pointers when there
  // is none) and may carry its state on from there.
  class SourceCurve2 : public SourceCurve {
  public:
    using SourceCurve::SourceCurve;

    int evaluate(Sample& sample, const Sample* predecessor) override;
    int evaluateWithError(Sample& sample, const Sample* predecessor, const double* predicted,
                          double& error) override;
    virtual bool isSequential() const;
    virtual void setPrevious(const double* param, const double* values);
    // Values and derivatives at x into `sample`; 0 on success.
    virtual int evalFrame(double x, Sample& sample) = 0;
    // The error of `predicted` against the sample at x, evaluating the
    // sample first unless `evaluated` (set once it is). The default takes
    // the largest coordinate difference over that coordinate's tolerance.
    virtual int estimateError(double x, double& error, const double* predicted, bool& evaluated, Sample& sample);

  private:
    void handOverPredecessor(const Sample* predecessor);
  };
};

// The adaptive sampler: from the lower end of the source's interval it
// steps forward, at most 1/initialSteps of the interval at a time, and
// accepts a step when the Hermite cubic of its two ends predicts the
// source at the step's middle; a rejected step is halved, an accepted one
// lets the next step double.
class QxGeHermiteCurveInterpolator {
public:
  using Sample = QxGeHermiteCurveInterpolation::Sample;
  using Source = QxGeHermiteCurveInterpolation::SourceCurveBase;

  // Statuses of run besides the source's own.
  static constexpr int kTooManySamples = 4;
  static constexpr int kStepTooShort = 5;

  QxGeHermiteCurveInterpolator();
  QxGeHermiteCurveInterpolator(const QxGeHermiteCurveInterpolator&) = delete;
  QxGeHermiteCurveInterpolator& operator=(const QxGeHermiteCurveInterpolator&) = delete;
  ~QxGeHermiteCurveInterpolator();

  // Reads the source's parameter range (unbounded sides as -1e100 and
  // 1e100) and the value range of every coordinate.
  void setSource(Source* source);
  // 0 on success; else the first non-zero status of the source,
  // kTooManySamples when the sample limit is reached, kStepTooShort when a
  // step is to be halved below 1e-12 of the interval. Invalid input
  // without a source.
  int run();

  const std::vector<Sample>& samples() const { return m_samples; }
  int sampleCount() const { return static_cast<int>(m_samples.size()); }
  double lowerParam() const { return m_lower; }
  double upperParam() const { return m_upper; }
  const QxGeInterval& valueRange(int i) const { return m_valueRanges[static_cast<std::size_t>(i)]; }
  bool isPeriodic(int i) const { return m_periodic[static_cast<std::size_t>(i)]; }

  // The clamped non-rational C1 cubic through the samples' first three
  // values with their derivatives (inner sample parameters as double
  // knots). 0 on success; invalid input when the source has fewer than
  // three coordinates or there are fewer than two samples.
  int getCubic(QxGeKnotVector& knots, QxGePoint3dArray& controlPoints) const;

  int initialSteps = 32;
  int maxSamples = 30000;

private:
  Source* m_source = nullptr;
  double m_lower = -1e100;
  double m_upper = 1e100;
  std::vector<QxGeInterval> m_valueRanges;
  std::vector<bool> m_periodic;
  std::vector<Sample> m_samples;
};

#endif
