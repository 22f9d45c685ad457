#ifndef QX_GE_HERMITE_TO_NURBS_H
#define QX_GE_HERMITE_TO_NURBS_H

// A curve piece as a Hermite interpolation source of dimension 3 (point and
// first derivative): run through QxGeHermiteCurveInterpolator, its samples
// give a clamped non-rational cubic within the tolerance of the piece.

#include "geometry/QxGeHermite.h"

class QxGeCurve3d;

class QxGeInterpSourceCurve_ToNurbs : public QxGeHermiteCurveInterpolation::SourceCurve2 {
public:
  // `curve` is not copied and must outlive the source; `interval` the piece
  // of it, `tolerance` the largest distance allowed.
  QxGeInterpSourceCurve_ToNurbs(const QxGeCurve3d& curve, const QxGeInterval& interval, double tolerance);

  void getParamRange(QxGeInterval& range) const override;
  int evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample) override;
  // Twice the distance of the predicted point from the curve's point, in
  // units of the tolerance: the middle of a Hermite piece is about where it
  // strays furthest, the factor leaves room for the rest.
  int estimateError(double x, double& error, const double* predicted, bool& evaluated,
                    QxGeHermiteCurveInterpolation::Sample& sample) override;

private:
  const QxGeCurve3d* m_curve;
  QxGeInterval m_interval;
  double m_tolerance;
};

// The clamped non-rational cubic approximating `curve` over `interval`
// within `tolerance`: 0 on success, else the interpolator's status.
int qxGeCurveToCubic(const QxGeCurve3d& curve, const QxGeInterval& interval, double tolerance,
                     QxGeKnotVector& knots, QxGePoint3dArray& controlPoints);

#endif
