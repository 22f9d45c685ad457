#ifndef QX_GE_SWEEP_SOURCE_H
#define QX_GE_SWEEP_SOURCE_H

// Moving frames along a sweep path. A frame sample has nine values: the path
// point, a first axis a and a second axis b = T x a (T the unit tangent),
// followed by their nine derivatives along the path parameter. Each source
// orients the profile in its own way; the base holds the path, the profile
// size and the scaling and estimates the interpolation error of a sample.

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeHermite.h"

class QxGeNurbCurve3d;
class QxGeSurface;
struct QxGeSweptSurfaceOptions;

// The X axis less its component along `tangent`, or the Y axis the same way
// when that is shorter than `tol`; not normalised.
QxGeVector3d qxGeSweepStartAxis(const QxGeVector3d& tangent, double tol);

// A sample record of the frame sources: nine values (point, a, b) and
// their nine derivatives.
struct QxGeSweepSample : QxGeHermiteCurveInterpolation::Sample {
  QxGeSweepSample() : Sample(9) {}
};

class QxGeInterpSourceCurve_Sweep : public QxGeHermiteCurveInterpolation::SourceCurve2 {
public:
  using Sample = QxGeHermiteCurveInterpolation::Sample;

  // Status of evalFrame: the frame has no valid orientation at x.
  static constexpr int kDegenerateFrame = 3;

  QxGeInterpSourceCurve_Sweep() : SourceCurve2(9) {}
  ~QxGeInterpSourceCurve_Sweep() override;

  // The path's parameter interval (tolerance 1e-12).
  void getParamRange(QxGeInterval& range) const override;
  // 0 done, kDegenerateFrame when the frame is degenerate at x.
  int evalFrame(double x, Sample& sample) override = 0;
  // The error of `predicted` (nine values) against the sample at x, in units
  // of half the tolerance; evaluates the sample first unless `evaluated`.
  int estimateError(double x, double& error, const double* predicted, bool& evaluated, Sample& sample) override;

  double extentAlongA = 0.0;
  double extentAlongB = 0.0;
  double startScaling = 1.0;
  double endScaling = 1.0;
  double tolerance = 1e-10;
  const QxGeNurbCurve3d* path = nullptr;
};

// Axes from a fixed reference vector, twisted linearly along the path.
class QxGeInterpSourceCurve_SweepRefVec : public QxGeInterpSourceCurve_Sweep {
public:
  int evalFrame(double x, Sample& sample) override;

  QxGeVector3d referenceVector{1.0, 0.0, 0.0};
  double twistSpan = 0.0;
};

// Axes from the normal of a reference surface at the path point's
// projection, twisted linearly along the path.
class QxGeInterpSourceCurve_SweepRefSurf : public QxGeInterpSourceCurve_Sweep {
public:
  int evalFrame(double x, Sample& sample) override;

  const QxGeSurface* referenceSurface = nullptr;
  double twistSpan = 0.0;
  QxGeTolerance projectionTolerance = qxGeDefaultTol;
};

// Rotation-minimising frame by double reflection, carried on from the
// previous sample the interpolation hands over.
class QxGeInterpSourceCurve_SweepRMF : public QxGeInterpSourceCurve_Sweep {
public:
  QxGeInterpSourceCurve_SweepRMF(const QxGeNurbCurve3d& path, double extentAlongA, double extentAlongB,
                                 const QxGeSweptSurfaceOptions& options);

  bool isSequential() const override;
  void setPrevious(const double* param, const double* values) override;
  int evalFrame(double x, Sample& sample) override;

  const QxGeVector3d& initialAxis() const { return m_initialAxis; }

private:
  const double* m_previousParam = nullptr;
  const double* m_previousValues = nullptr;
  QxGeVector3d m_initialAxis;
  double m_twistSpan = 0.0;
};

// Frenet frame: a = principal normal, b = binormal.
class QxGeInterpSourceCurve_SweepFrenet : public QxGeInterpSourceCurve_Sweep {
public:
  int evalFrame(double x, Sample& sample) override;
};

#endif
