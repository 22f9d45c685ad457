#include "geometry/QxGeSweepSection.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSource.h"

#include <algorithm>
#include <cmath>

namespace {

QxGeVector3d vectorAt(const double* in)
{
  return {in[0], in[1], in[2]};
}

} // namespace

ISamples::~ISamples() = default;
ISurfaceControlPoints::~ISurfaceControlPoints() = default;

void qxGeSweepProfileFrame(QxGeMatrix3d& matrix, const QxGeNurbCurve3d& contour, const QxGeSweepFrameRecord& record,
                           const QxGeTolerance& tol, QxGePoint3d* profileOrigin, const QxGeVector3d* xDirection)
{
  QxGeVector3d t0 = record.x;
  t0.normalize();
  const QxGeVector3d candidates[] = {xDirection ? *xDirection : record.y, qxGeXAxis, qxGeYAxis};
  QxGeVector3d x;
  for (const QxGeVector3d& c : candidates) {
    x = c - t0 * c.dotProduct(t0);
    if (!x.isZeroLength(tol))
      break;
  }
  x.normalize();
  const QxGeVector3d y = t0.crossProduct(x);
  QxGeInterval range;
  contour.getInterval(range);
  const QxGePoint3d c0 = contour.evalPoint(range.lowerBound());
  const QxGePoint3d origin = record.origin - t0 * (record.origin - c0).dotProduct(t0);
  if (profileOrigin)
    *profileOrigin = origin;
  matrix.setToAlignFrames(origin, x, y, t0, qxGeOrigin, qxGeXAxis, qxGeYAxis, qxGeZAxis);
}

ContourCoordSystem::ContourCoordSystem(const QxGeNurbCurve3d& contour, const QxGeSweepFrameRecord& record,
                                       const QxGeSweptSurfaceOptions& options, QxGePoint3d* profileOrigin,
                                       const QxGeVector3d* xDirection)
    : m_contour(&contour)
{
  int degree = 0;
  bool rational = false;
  bool periodic = false;
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  contour.getDefinitionData(degree, rational, periodic, knots, points, weights);
  QxGeMatrix3d frame;
  qxGeSweepProfileFrame(frame, contour, record, options.tolerance, profileOrigin, xDirection);
  for (int j = 0; j < static_cast<int>(points.length()); ++j) {
    QxGePoint3d p = points[j];
    p.transformBy(frame);
    m_x.append(p.x);
    m_y.append(p.y);
    m_z.append(p.z);
    m_largestX = std::max(m_largestX, std::fabs(p.x));
    m_largestY = std::max(m_largestY, std::fabs(p.y));
  }
}

QxGePoint3d ContourCoordSystem::controlPoint(const ISamples& samples, int i, int j)
{
  const double* v = samples.sampleValues(i);
  const QxGeVector3d a = vectorAt(v + 3);
  const QxGeVector3d b = vectorAt(v + 6);
  return QxGePoint3d{v[0], v[1], v[2]} + a * m_x[j] + b * m_y[j] + a.crossProduct(b) * m_z[j];
}

QxGeVector3d ContourCoordSystem::controlPointDerivative(const ISamples& samples, int i, int j)
{
  const double* d = samples.sampleDerivatives(i);
  return vectorAt(d) + vectorAt(d + 3) * m_x[j] + vectorAt(d + 6) * m_y[j];
}

void ContourCoordSystem::getSectionData(int& degree, bool& rational, bool& periodic, int& numControlPoints,
                                        QxGeKnotVector& knots, QxGeDoubleArray& weights)
{
  QxGePoint3dArray points;
  m_contour->getDefinitionData(degree, rational, periodic, knots, points, weights);
  numControlPoints = static_cast<int>(points.length());
}

double qxGeSweepProfileExtent(const QxGeNurbCurve3d& contour, const QxGeNurbCurve3d& path,
                              const QxGeSweptSurfaceOptions& options)
{
  QxGeInterval range;
  path.getInterval(range);
  QxGePoint3d start;
  QxGeVector3d tangent;
  path.evaluate(range.lowerBound(), 1, start, &tangent);
  QxGeVector3d x0 = qxGeSweepStartAxis(tangent, options.tolerance.equalPoint);
  x0.normalize();
  QxGeVector3d y0 = x0;
  y0.rotateBy(M_PI / 2, tangent);
  const QxGeSweepFrameRecord record{start, tangent, x0, y0};
  const ContourCoordSystem local(contour, record, options, options.profileOrigin, options.profileXDirection);
  return std::max(local.largestX(), local.largestY());
}
