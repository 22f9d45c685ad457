#include "geometry/QxGeHermiteToNurbs.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "runtime/core/QxResult.h"

#include <cmath>

QxGeInterpSourceCurve_ToNurbs::QxGeInterpSourceCurve_ToNurbs(const QxGeCurve3d& curve, const QxGeInterval& interval,
                                                             double tolerance)
    : SourceCurve2(3), m_curve(&curve), m_interval(interval), m_tolerance(tolerance)
{
  m_interval.setTolerance(1e-12);
  if (!(tolerance > 0.0))
    qxGeErrorFunc(eInvalidInput);
}

void QxGeInterpSourceCurve_ToNurbs::getParamRange(QxGeInterval& range) const
{
  range = m_interval;
}

int QxGeInterpSourceCurve_ToNurbs::evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample)
{
  QxGePoint3d point;
  QxGeVector3d derivative;
  m_curve->evaluate(x, 1, point, &derivative);
  sample.values = {point.x, point.y, point.z};
  sample.derivatives = {derivative.x, derivative.y, derivative.z};
  return 0;
}

int QxGeInterpSourceCurve_ToNurbs::estimateError(double x, double& error, const double* predicted, bool& evaluated,
                                                 QxGeHermiteCurveInterpolation::Sample& sample)
{
  if (!evaluated) {
    const int status = evalFrame(x, sample);
    if (status != 0)
      return status;
    evaluated = true;
  }
  const QxGeVector3d diff{sample.values[0] - predicted[0], sample.values[1] - predicted[1],
                          sample.values[2] - predicted[2]};
  error = 2.0 * diff.length() / m_tolerance;
  return 0;
}

int qxGeCurveToCubic(const QxGeCurve3d& curve, const QxGeInterval& interval, double tolerance,
                     QxGeKnotVector& knots, QxGePoint3dArray& controlPoints)
{
  QxGeInterpSourceCurve_ToNurbs source(curve, interval, tolerance);
  QxGeHermiteCurveInterpolator interpolator;
  interpolator.setSource(&source);
  const int status = interpolator.run();
  return status != 0 ? status : interpolator.getCubic(knots, controlPoints);
}
