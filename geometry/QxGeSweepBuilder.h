#ifndef QX_GE_SWEEP_BUILDER_H
#define QX_GE_SWEEP_BUILDER_H

// Sweeps a contour along a path into a NURBS surface, and gives the
// transformation from the frame at the start of a path to the frame at its
// end.

#include "geometry/QxGeBasics.h"

#include <memory>

class HermiteSamples;
class QxGeNurbCurve3d;
class QxGeNurbSurface;
struct QxGeSweptSurfaceOptions;

class QxGeSweptSurfaceBuilder {
public:
  // Builds at once. `contours` may be empty (only the frame samples are
  // made); the path and the options must outlive the builder.
  QxGeSweptSurfaceBuilder(int numContours, const QxGeNurbCurve3d* const* contours, const QxGeNurbCurve3d& path,
                          const QxGeSweptSurfaceOptions& options);
  QxGeSweptSurfaceBuilder(const QxGeSweptSurfaceBuilder&) = delete;
  QxGeSweptSurfaceBuilder& operator=(const QxGeSweptSurfaceBuilder&) = delete;
  ~QxGeSweptSurfaceBuilder();

  // The surface, owned by the caller from now on; null when the build failed.
  QxGeNurbSurface* takeSurface();
  // Maps the frame of the first sample onto the frame of the last one.
  QxGeMatrix3d startToEndTransform() const;

private:
  void build(int numContours, const QxGeNurbCurve3d* const* contours);

  const QxGeNurbCurve3d* m_path;
  const QxGeSweptSurfaceOptions* m_options;
  // Held so that a build that throws leaves nothing behind.
  std::unique_ptr<QxGeNurbSurface> m_surface;
  std::unique_ptr<HermiteSamples> m_samples;
};

// Identity without a path.
void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeNurbCurve3d* path, const QxGeTolerance& tol);

#endif
