#include "geometry/QxGeSweepBuilder.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeSweepOptions.h"
#include "geometry/QxGeSweepSamples.h"
#include "geometry/QxGeSweepSurface.h"

#include <memory>

namespace {

void frameOf(const double* v, QxGePoint3d& origin, QxGeVector3d& a, QxGeVector3d& b)
{
  origin = {v[0], v[1], v[2]};
  a = {v[3], v[4], v[5]};
  b = {v[6], v[7], v[8]};
}

} // namespace

QxGeSweptSurfaceBuilder::QxGeSweptSurfaceBuilder(int numContours, const QxGeNurbCurve3d* const* contours,
                                                 const QxGeNurbCurve3d& path, const QxGeSweptSurfaceOptions& options)
    : m_path(&path), m_options(&options)
{
  build(numContours, contours);
}

QxGeSweptSurfaceBuilder::~QxGeSweptSurfaceBuilder() = default;

QxGeNurbSurface* QxGeSweptSurfaceBuilder::takeSurface()
{
  return m_surface.release();
}

void QxGeSweptSurfaceBuilder::build(int numContours, const QxGeNurbCurve3d* const* contours)
{
  // Several contours are lofted; that needs the loft of the numeric
  // algorithms, which this library does not provide.
  if (numContours > 1) {
    qxGeNotImplemented("QxGeSweptSurfaceBuilder::build", kNurbSurface);
    return;
  }
  const QxGeSweptSurfaceOptions& options = *m_options;
  QxGeLine3d line;
  const bool linear = m_path->isLinear(line, options.tolerance);
  std::unique_ptr<QxGeNurbCurve3d> path;
  if (linear) {
    QxGeInterval range;
    QxGePoint3d start, end;
    m_path->getIntervalWithEnds(range, start, end);
    QxGeKnotVector knots(4, std::initializer_list<double>{0.0, 0.0, 1.0, 1.0}.begin(), 1e-9);
    QxGePoint3dArray ends;
    ends.append(start);
    ends.append(end);
    path = std::make_unique<QxGeNurbCurve3d>(1, knots, ends);
  } else {
    path = std::make_unique<QxGeNurbCurve3d>(*m_path);
  }
  if (options.contourParams.length() > 0)
    path->hardTrimByParams(options.contourParams[0], options.contourParams[options.contourParams.length() - 1]);

  const QxGeNurbCurve3d* contour = numContours > 0 ? contours[0] : nullptr;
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
  QxGeInterval range;
  QxGePoint3d start, end;
  path->getIntervalWithEnds(range, start, end);
  ContourCoordSystem provider(*contour, record, options, &start, options.profileXDirection);
  m_surface.reset(qxGeSweptNurbSurface(*contour, *path, options, *m_samples, provider));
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

void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeNurbCurve3d* path, const QxGeTolerance& tol)
{
  matrix = QxGeMatrix3d();
  if (!path)
    return;
  QxGeSweptSurfaceOptions options;
  options.tolerance = tol;
  const QxGeSweptSurfaceBuilder builder(0, nullptr, *path, options);
  matrix = builder.startToEndTransform();
}
