#include "geometry/QxGeSweepSurface.h"

#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSection.h"

#include <cmath>

QxGeNurbSurface* qxGeSweptNurbSurface(const QxGeNurbCurve3d& firstContour, const QxGeNurbCurve3d& path,
                                      const QxGeSweptSurfaceOptions& options, const ISamples& samples,
                                      ISurfaceControlPoints& provider)
{
  int degree = 0;
  bool rational = false;
  bool periodic = false;
  int m = 0;
  QxGeKnotVector knotsU;
  QxGeDoubleArray sectionWeights;
  provider.getSectionData(degree, rational, periodic, m, knotsU, sectionWeights);
  int propsU = firstContour.isClosed(options.tolerance) ? 18 : 17;
  if (periodic)
    propsU += 4;
  if (rational)
    propsU += 8;
  const int propsV = 17;

  const int n = samples.sampleCount();
  QxGeDoubleArray kv;
  for (int r = 0; r < 4; ++r)
    kv.append(samples.sampleParam(0));
  for (int i = 1; i < n - 1; ++i) {
    kv.append(samples.sampleParam(i));
    kv.append(samples.sampleParam(i));
  }
  for (int r = 0; r < 4; ++r)
    kv.append(samples.sampleParam(n - 1));
  const QxGeKnotVector knotsV(static_cast<int>(kv.length()), kv.data(), 1e-9);

  QxGeInterval range;
  path.getInterval(range);
  const double length = std::fabs(range.upperBound() - range.lowerBound());
  const double s0 = options.startScaling;
  const double s1 = options.endScaling;
  // Scaling runs linearly from the path's start, also when its interval
  // does not begin at 0 (a trimmed path).
  const double lower = range.lowerBound();
  auto scaleAt = [&](double t) { return s0 + (s1 - s0) * (t - lower) / length; };
  QxGePoint3dArray centres;
  for (int i = 0; i < n; ++i)
    centres.append(path.evalPoint(samples.sampleParam(i)));

  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  for (int j = 0; j < m; ++j) {
    auto scaled = [&](const QxGePoint3d& centre, double scale, const QxGePoint3d& q) {
      points.append(centre + (q - centre) * scale);
      if (rational)
        weights.append(sectionWeights[j]);
    };
    scaled(centres[0], s0, provider.controlPoint(samples, 0, j));
    for (int i = 1; i < n; ++i) {
      const double t0 = samples.sampleParam(i - 1);
      const double t1 = samples.sampleParam(i);
      const double u = (t1 - t0) / 3;
      scaled(centres[i - 1], scaleAt(t0 + u),
             provider.controlPoint(samples, i - 1, j) + provider.controlPointDerivative(samples, i - 1, j) * u);
      scaled(centres[i], scaleAt(t1 - u),
             provider.controlPoint(samples, i, j) - provider.controlPointDerivative(samples, i, j) * u);
    }
    scaled(centres[n - 1], s1, provider.controlPoint(samples, n - 1, j));
  }
  return new QxGeNurbSurface(degree, 3, propsU, propsV, m, 2 * n, points, weights, knotsU, knotsV,
                             options.tolerance);
}
