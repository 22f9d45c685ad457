#ifndef QX_GE_SWEEP_SECTION_H
#define QX_GE_SWEEP_SECTION_H

// Sections of a sweep: the frame a profile is expressed in, and the
// providers that give, for every frame sample along the path and every
// control point of the profile, the surface control point and its
// derivative along the path.

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeKnotVector.h"

class QxGeNurbCurve3d;
struct QxGeSweptSurfaceOptions;

// The frame samples along the path: parameter, nine values (point, a, b)
// and their nine derivatives.
class ISamples {
public:
  virtual int sampleCount() const = 0;
  virtual double sampleParam(int i) const = 0;
  virtual const double* sampleValues(int i) const = 0;
  virtual const double* sampleDerivatives(int i) const = 0;
  virtual ~ISamples();
};

// Origin and the vectors X = a x b, Y = a, Z = b of the first sample.
struct QxGeSweepFrameRecord {
  QxGePoint3d origin;
  QxGeVector3d x;
  QxGeVector3d y;
  QxGeVector3d z;
};

class ISurfaceControlPoints {
public:
  virtual ~ISurfaceControlPoints();
  virtual QxGePoint3d controlPoint(const ISamples& samples, int i, int j) = 0;
  virtual QxGeVector3d controlPointDerivative(const ISamples& samples, int i, int j) = 0;
  virtual void getSectionData(int& degree, bool& rational, bool& periodic, int& numControlPoints,
                              QxGeKnotVector& knots, QxGeDoubleArray& weights) = 0;
};

// The matrix taking the profile frame (origin O; x, y, T0) onto the world
// frame. T0 is the record's X vector; x the given direction (or the
// record's Y) across T0, falling back to the X and then the Y axis; O the
// record's origin moved into the plane through the contour's start point
// normal to T0, written to `profileOrigin` when given.
void qxGeSweepProfileFrame(QxGeMatrix3d& matrix, const QxGeNurbCurve3d& contour, const QxGeSweepFrameRecord& record,
                           const QxGeTolerance& tol, QxGePoint3d* profileOrigin = nullptr,
                           const QxGeVector3d* xDirection = nullptr);

// One contour in the coordinates of the profile frame, carried by each
// sample's frame.
class ContourCoordSystem : public ISurfaceControlPoints {
public:
  ContourCoordSystem(const QxGeNurbCurve3d& contour, const QxGeSweepFrameRecord& record,
                     const QxGeSweptSurfaceOptions& options, QxGePoint3d* profileOrigin,
                     const QxGeVector3d* xDirection);

  QxGePoint3d controlPoint(const ISamples& samples, int i, int j) override;
  QxGeVector3d controlPointDerivative(const ISamples& samples, int i, int j) override;
  void getSectionData(int& degree, bool& rational, bool& periodic, int& numControlPoints, QxGeKnotVector& knots,
                      QxGeDoubleArray& weights) override;

  double localX(int j) const { return m_x[j]; }
  double localY(int j) const { return m_y[j]; }
  double localZ(int j) const { return m_z[j]; }
  double largestX() const { return m_largestX; }
  double largestY() const { return m_largestY; }

private:
  const QxGeNurbCurve3d* m_contour;
  QxGeDoubleArray m_x;
  QxGeDoubleArray m_y;
  QxGeDoubleArray m_z;
  double m_largestX = 0.0;
  double m_largestY = 0.0;
};

// The profile extent of a sweep: the largest |local x| or |local y| of the
// first contour in the profile frame at the path's start.
double qxGeSweepProfileExtent(const QxGeNurbCurve3d& contour, const QxGeNurbCurve3d& path,
                              const QxGeSweptSurfaceOptions& options);

#endif
