#ifndef QX_GE_SWEEP_BUILDER_H
#define QX_GE_SWEEP_BUILDER_H

// Sweeps contours along a path into a NURBS surface, and gives the
// transformation from the frame at the start of a path to the frame at its
// end.

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeLoft.h"

#include <memory>

class HermiteSamples;
class QxGeCurve3d;
class QxGeInterval;
class QxGeNurbSurface;
struct QxGeSweptSurfaceOptions;


class QxGeSweptSurfaceBuilder {
public:
  // Builds at once; recorded as "Sweptsurface" when that replay is on.
  // `contours` may be empty (only the frame samples are made). One contour
  // is carried along the path by the moving frame; two or more are lofted
  // and the loft is carried along; on a straight path three or more
  // contours give the plain loft through them placed along the path. The
  // builder shares the contour array; the contours, the path and the
  // options must outlive it.
  QxGeSweptSurfaceBuilder(const QxGeCurve3dConstPtrArray& contours, const QxGeCurve3d& path,
                          const QxGeSweptSurfaceOptions& options);
  QxGeSweptSurfaceBuilder(const QxGeSweptSurfaceBuilder&) = delete;
  QxGeSweptSurfaceBuilder& operator=(const QxGeSweptSurfaceBuilder&) = delete;
  ~QxGeSweptSurfaceBuilder();

  // The surface, owned by the caller from now on; null when the build failed.
  QxGeNurbSurface* takeSurface();
  // Maps the frame of the first sample onto the frame of the last one; the
  // identity when no samples were made.
  QxGeMatrix3d startToEndTransform() const;
  // The frame samples of the build; null when none were made (a straight
  // loft).
  const HermiteSamples* samples() const { return m_samples.get(); }

private:
  void build();

  QxGeCurve3dConstPtrArray m_contours;
  const QxGeCurve3d* m_path;
  const QxGeSweptSurfaceOptions* m_options;
  // Held so that a build that throws leaves nothing behind.
  std::unique_ptr<QxGeNurbSurface> m_surface;
  std::unique_ptr<HermiteSamples> m_samples;
};

// The start-to-end transformation of the frame swept along `path` over its
// own interval or over `interval`; the identity without a path.
void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeCurve3d* path, const QxGeTolerance& tol);
void qxGeSweepStartToEndTransform(QxGeMatrix3d& matrix, const QxGeCurve3d* path, const QxGeInterval& interval,
                                  const QxGeTolerance& tol);

#endif
