#include "geometry/QxGeSweepSection.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLoft.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeNurbs.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSource.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cmath>

namespace {

QxGeVector3d vectorAt(const double* in)
{
  return {in[0], in[1], in[2]};
}

// The parameter span of the samples; 1 when it is within 1e-10 of 0.
double sampledSpan(const ISamples& samples)
{
  const double span = samples.sampleParam(samples.sampleCount() - 1) - samples.sampleParam(0);
  return std::fabs(span) <= 1e-10 ? 1.0 : span;
}

} // namespace

ISamples::~ISamples() = default;
ISurfaceControlPoints::~ISurfaceControlPoints() = default;

void qxGeSweepProfileFrame(QxGeMatrix3d& matrix, const QxGeCurve3d& contour, const QxGeSweepFrameRecord& record,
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
  const QxGePoint3dArray points = contour.nurbImpl().definitionData().points;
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

SweptLoft::SweptLoft(const QxGeCurve3dConstPtrArray& contours, const QxGeDoubleArray* contourParams,
                     const QxGeSweepFrameRecord& record, const QxGeTolerance& tol, const QxGeCurve3d* path)
{
  const int count = static_cast<int>(contours.length());
  if (count < 2)
    throw QxError_InvalidIndex();
  QxGeNurbSurface* loft = nullptr;
  bool built = false;
  if (count == 2) {
    m_twoContours = true;
    std::unique_ptr<QxGeCurve3d> moved(qxGeHandleCopy(*contours[1]));
    moved->translateBy(record.x);
    built = qxGeLoftTwoCurves(*contours[0], *moved, loft, tol, 1.0);
  } else {
    if (!contourParams || static_cast<int>(contourParams->length()) < count)
      throw QxError_InvalidIndex();
    if (!path) {
      qxGeErrorFunc(eInvalidInput);
      return;
    }
    std::vector<std::unique_ptr<QxGeCurve3d>> spread;
    qxGeSpreadContoursAlongLine(contours, *contourParams, *path, spread);
    QxGeCurve3dConstPtrArray copies;
    for (const auto& c : spread)
      copies.append(c.get());
    built = qxGeLoftThroughCurves(copies, *contourParams, loft, tol);
  }
  if (!built)
    return;
  m_loft.reset(loft);
  readSection(0.0, nullptr);
  QxGeMatrix3d frame;
  qxGeSweepProfileFrame(frame, *contours[0], record, tol);
  m_loft->transformBy(frame);
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, numU = 0;
  QxGeKnotVector knotsU;
  m_loft->getDefinition(degreeU, degreeV, propsU, propsV, numU, m_numV, m_net, m_netWeights, knotsU, m_knotsV);
}

SweptLoft::~SweptLoft() = default;

void SweptLoft::readSection(double v, QxGePoint3dArray* points)
{
  QxGeNurbCurve3d section;
  m_loft->computeVIsoLine(v, section);
  QxGePoint3dArray sectionPoints;
  section.getDefinitionData(m_degree, m_rational, m_periodic, m_knots, sectionPoints, m_weights);
  m_numControlPoints = static_cast<int>(sectionPoints.length());
  if (points)
    *points = sectionPoints;
}

void SweptLoft::ensureSection(const ISamples& samples, int i)
{
  const int n = samples.sampleCount();
  if (static_cast<int>(m_sections.size()) != n)
    m_sections.resize(static_cast<std::size_t>(n));
  if (i < 0 || i >= n)
    throw QxError_InvalidIndex();
  if (!m_sections[i].isEmpty())
    return;
  double v = samples.sampleParam(i);
  if (m_twoContours)
    v = (v - samples.sampleParam(0)) / sampledSpan(samples);
  readSection(v, &m_sections[i]);
}

QxGePoint3d SweptLoft::controlPoint(const ISamples& samples, int i, int j)
{
  ensureSection(samples, i);
  const QxGePoint3d& local = m_sections[i][j];
  const double* v = samples.sampleValues(i);
  return QxGePoint3d{v[0], v[1], v[2]} + vectorAt(v + 3) * local.x + vectorAt(v + 6) * local.y;
}

QxGeVector3d SweptLoft::controlPointDerivative(const ISamples& samples, int i, int j)
{
  const int last = samples.sampleCount() - 1;
  ensureSection(samples, i);
  ensureSection(samples, last);
  QxGeVector3d along;
  if (m_twoContours) {
    ensureSection(samples, 0);
    along = (m_sections[last][j] - m_sections[0][j]) / sampledSpan(samples);
  } else {
    // Column j of the net as a curve in v.
    const int offset = j * m_numV;
    const QxGeNurbsView column(m_knotsV.getPtr(), m_knotsV.length(), m_net.begin() + offset, m_numV,
                               m_netWeights.isEmpty() ? nullptr : m_netWeights.begin() + offset);
    QxGeVector3d out[2];
    if (column.evaluate(samples.sampleParam(i), 2, out))
      along = out[1];
  }
  const QxGePoint3d& local = m_sections[i][j];
  const double* d = samples.sampleDerivatives(i);
  const double* v = samples.sampleValues(i);
  return vectorAt(d) + vectorAt(d + 3) * local.x + vectorAt(d + 6) * local.y + vectorAt(v + 3) * along.x +
         vectorAt(v + 6) * along.y;
}

void SweptLoft::getSectionData(int& degree, bool& rational, bool& periodic, int& numControlPoints,
                               QxGeKnotVector& knots, QxGeDoubleArray& weights)
{
  degree = m_degree;
  rational = m_rational;
  periodic = m_periodic;
  numControlPoints = m_numControlPoints;
  knots = m_knots;
  weights = m_weights;
}

void qxGeSpreadContoursAlongLine(const QxGeCurve3dConstPtrArray& contours, const QxGeDoubleArray& params,
                                 const QxGeCurve3d& path, std::vector<std::unique_ptr<QxGeCurve3d>>& spread)
{
  spread.clear();
  const int count = static_cast<int>(contours.length());
  if (static_cast<int>(params.length()) < count)
    throw QxError_InvalidIndex();
  if (count == 0)
    return;
  QxGePoint3d start;
  QxGeVector3d direction;
  path.evaluate(params[0], 1, start, &direction);
  direction.normalize();
  spread.emplace_back(qxGeHandleCopy(*contours[0]));
  for (int i = 1; i < count; ++i) {
    const double from = std::min(params[0], params[i]);
    const double to = std::max(params[0], params[i]);
    const double distance = path.length(from, to, qxGeDefaultTol);
    spread.emplace_back(qxGeHandleCopy(*contours[i]));
    spread.back()->translateBy(direction * (params[i] < params[0] ? -distance : distance));
  }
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
