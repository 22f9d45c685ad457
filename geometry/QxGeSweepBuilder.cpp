#include "geometry/QxGeSweepBuilder.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLoft.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeSweepBuilderReplay.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSamples.h"
#include "geometry/QxGeSweepSurface.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

void frameOf(const double* v, QxGePoint3d& origin, QxGeVector3d& a, QxGeVector3d& b)
{
  origin = {v[0], v[1], v[2]};
  a = {v[3], v[4], v[5]};
  b = {v[6], v[7], v[8]};
}

} // namespace

QxGeSweptSurfaceBuilder::QxGeSweptSurfaceBuilder(const QxGeCurve3dConstPtrArray& contours, const QxGeCurve3d& path,
                                                 const QxGeSweptSurfaceOptions& options)
    : m_contours(contours), m_path(&path), m_options(&options)
{
  QxReplayScope scope(qxReplayIsEnabled(u"Sweptsurface") ? new QxGeReplaySweptSurface(contours, path, options)
                                                         : nullptr);
  build();
  if (auto* op = static_cast<QxGeReplaySweptSurface*>(scope.get())) {
    op->setSurface(m_surface.get());
    scope.end();
  }
}

QxGeSweptSurfaceBuilder::~QxGeSweptSurfaceBuilder() = default;

QxGeNurbSurface* QxGeSweptSurfaceBuilder::takeSurface()
{
  return m_surface.release();
}

void QxGeSweptSurfaceBuilder::build()
{
  const QxGeSweptSurfaceOptions& options = *m_options;
  const int numContours = static_cast<int>(m_contours.length());
  std::unique_ptr<QxGeNurbCurve3d> contour;
  if (numContours > 0) {
    contour.reset(qxGeConvertCurveToNurbs(*m_contours[0], options.tolerance, false));
    if (!contour)
      return;
  }
  QxGeLine3d line;
  const bool linear = m_path->isLinear(line, options.tolerance);
  if (linear && numContours > 2) {
    std::vector<std::unique_ptr<QxGeCurve3d>> spread;
    qxGeSpreadContoursAlongLine(m_contours, options.contourParams, *m_path, spread);
    QxGeCurve3dConstPtrArray copies;
    for (const auto& c : spread)
      copies.append(c.get());
    QxGeNurbSurface* loft = nullptr;
    if (qxGeLoftThroughCurves(copies, options.contourParams, loft, options.tolerance))
      m_surface.reset(loft);
    return;
  }
  std::unique_ptr<QxGeNurbCurve3d> path;
  double trimFrom = 0.0, trimTo = 0.0;
  const bool trimmed = options.contourParams.length() > 0;
  if (trimmed) {
    trimFrom = options.contourParams[0];
    trimTo = options.contourParams[options.contourParams.length() - 1];
  }
  if (linear) {
    // The chord runs over [0, 1]; contour parameters, given on the path,
    // are carried over to it.
    QxGeInterval range;
    QxGePoint3d start, end;
    m_path->getIntervalWithEnds(range, start, end);
    QxGeKnotVector knots(4, std::initializer_list<double>{0.0, 0.0, 1.0, 1.0}.begin(), 1e-9);
    QxGePoint3dArray ends;
    ends.append(start);
    ends.append(end);
    path = std::make_unique<QxGeNurbCurve3d>(1, knots, ends);
    const double length = range.upperBound() - range.lowerBound();
    if (trimmed && std::fabs(length) > 1e-12) {
      trimFrom = (trimFrom - range.lowerBound()) / length;
      trimTo = (trimTo - range.lowerBound()) / length;
    }
  } else {
    path = std::make_unique<QxGeNurbCurve3d>(*m_path);
  }
  if (trimmed)
    path->hardTrimByParams(trimFrom, trimTo);

  const double extent = contour ? qxGeSweepProfileExtent(*contour, *path, options) : 0.0;
  const double twistSpan = options.endTwist - options.startTwist;
  QxGeInterpSourceCurve_SweepRefVec refVec;
  QxGeInterpSourceCurve_SweepRefSurf refSurf;
  QxGeInterpSourceCurve_SweepFrenet frenet;
  QxGeInterpSourceCurve_Sweep* shared[] = {&refVec, &refSurf, &frenet};
  for (QxGeInterpSourceCurve_Sweep* s : shared) {
    s->extentAlongA = s->extentAlongB = extent;
    s->startScaling = options.startScaling;
    s->endScaling = options.endScaling;
    s->tolerance = options.tolerance.equalPoint;
    s->path = path.get();
  }
  refVec.referenceVector = options.referenceVector;
  refVec.twistSpan = twistSpan;
  refSurf.referenceSurface = options.referenceSurface;
  refSurf.twistSpan = twistSpan;
  refSurf.projectionTolerance = options.tolerance;
  QxGeInterpSourceCurve_SweepRMF rmf(*path, extent, extent, options);
  QxGeInterpSourceCurve_Sweep* chosen = &rmf;
  if (options.frameMode == 0)
    chosen = &refVec;
  else if (options.frameMode == 1)
    chosen = &refSurf;
  m_samples = std::make_unique<HermiteSamples>();
  m_samples->interpolator().setSource(chosen);
  if (m_samples->interpolator().run() != 0 || !contour)
    return;
  QxGePoint3d origin;
  QxGeVector3d a, b;
  frameOf(m_samples->sampleValues(0), origin, a, b);
  const QxGeSweepFrameRecord record{origin, a.crossProduct(b), a, b};
  std::unique_ptr<ISurfaceControlPoints> provider;
  if (numContours == 1) {
    QxGeInterval range;
    QxGePoint3d start, end;
    path->getIntervalWithEnds(range, start, end);
    provider = std::make_unique<ContourCoordSystem>(*contour, record, options, &start, options.profileXDirection);
  } else {
    auto loft = std::make_unique<SweptLoft>(m_contours, numContours > 2 ? &options.contourParams : nullptr, record,
                                            options.tolerance, numContours > 2 ? path.get() : nullptr);
    if (!loft->isValid())
      return;
    provider = std::move(loft);
  }
  m_surface.reset(qxGeSweptNurbSurface(*contour, *path, options, *m_samples, *provider));
}

QxGeMatrix3d QxGeSweptSurfaceBuilder::startToEndTransform() const
{
  QxGeMatrix3d m;
  if (!m_samples || m_samples->sampleCount() == 0)
    return m;
  QxGePoint3d o0, o1;
  QxGeVector3d a0, b0, a1, b1;
  frameOf(m_samples->sampleValues(0), o0, a0, b0);
  frameOf(m_samples->sampleValues(m_samples->sampleCount() - 1), o1, a1, b1);
  m.setFrameToFrame(o0, a0, b0, a0.crossProduct(b0), o1, a1, b1, a1.crossProduct(b1));
  return m;
}

void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeCurve3d* path, const QxGeInterval& interval,
                                  const QxGeTolerance& tol)
{
  matrix = QxGeMatrix3d();
  if (!path)
    return;
  QxGeSweptSurfaceOptions options;
  options.tolerance = tol;
  const std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeCurveToNurbsOnInterval(*path, interval, tol, false));
  if (!nurbs)
    return;
  const QxGeSweptSurfaceBuilder builder(QxGeCurve3dConstPtrArray(), *nurbs, options);
  matrix = builder.startToEndTransform();
}

void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeCurve3d* path, const QxGeTolerance& tol)
{
  matrix = QxGeMatrix3d();
  if (!path)
    return;
  QxGeInterval interval(1e-12);
  path->getInterval(interval);
  qxGeSweepStartToEndTransform(matrix, path, interval, tol);
}
