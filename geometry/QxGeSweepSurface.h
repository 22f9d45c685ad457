#ifndef QX_GE_SWEEP_SURFACE_H
#define QX_GE_SWEEP_SURFACE_H

// Assembly of a swept NURBS surface: cubic along the path, each row
// interpolating the section control points of the frame samples with C1
// Hermite pieces, the profile scaled linearly along the path.

class ISamples;
class ISurfaceControlPoints;
class QxGeNurbCurve3d;
class QxGeNurbSurface;
struct QxGeSweptSurfaceOptions;

// A new surface owned by the caller.
QxGeNurbSurface* qxGeSweptNurbSurface(const QxGeNurbCurve3d& firstContour, const QxGeNurbCurve3d& path,
                                      const QxGeSweptSurfaceOptions& options, const ISamples& samples,
                                      ISurfaceControlPoints& provider);

#endif
