#ifndef QX_GE_SWEEP_SECTION_H
#define QX_GE_SWEEP_SECTION_H

// Sections of a sweep: the frame a profile is expressed in, and the
// providers that give, for every frame sample along the path and every
// control point of the profile, the surface control point and its
// derivative along the path.

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLoft.h"

#include <memory>
#include <vector>

class QxGeCurve3d;
class QxGeNurbCurve3d;
class QxGeNurbSurface;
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
void qxGeSweepProfileFrame(QxGeMatrix3d& matrix, const QxGeCurve3d& contour, const QxGeSweepFrameRecord& record,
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

// Iso-curves of a loft through two or more contours, taken at each
// sample's place along the path. Two contours give the ruled loft from the
// first to the second moved one unit along the path's start tangent (the
// record's X), read at the fraction of the path a sample stands at; three
// or more give the loft through the contours spread along the path's start
// tangent, read at the samples' own parameters. The loft is expressed in
// the profile frame of the first contour, so a section's local x and y
// carry it along the path (its local z is not used).
class SweptLoft : public ISurfaceControlPoints {
public:
  // Fewer than two contours, or (for three or more) fewer parameters than
  // contours: QxError_InvalidIndex. Afterwards `isValid` tells whether the
  // loft could be built.
  SweptLoft(const QxGeCurve3dConstPtrArray& contours, const QxGeDoubleArray* contourParams,
            const QxGeSweepFrameRecord& record, const QxGeTolerance& tol, const QxGeCurve3d* path);
  ~SweptLoft() override;
  SweptLoft(const SweptLoft&) = delete;
  SweptLoft& operator=(const SweptLoft&) = delete;

  bool isValid() const { return m_loft != nullptr; }
  // The loft in the profile frame; null when it could not be built.
  const QxGeNurbSurface* loft() const { return m_loft.get(); }

  // Computes the section of sample i unless it is cached.
  void ensureSection(const ISamples& samples, int i);

  QxGePoint3d controlPoint(const ISamples& samples, int i, int j) override;
  QxGeVector3d controlPointDerivative(const ISamples& samples, int i, int j) override;
  void getSectionData(int& degree, bool& rational, bool& periodic, int& numControlPoints, QxGeKnotVector& knots,
                      QxGeDoubleArray& weights) override;

private:
  void readSection(double v, QxGePoint3dArray* points);

  std::unique_ptr<QxGeNurbSurface> m_loft;
  bool m_twoContours = false;
  std::vector<QxGePoint3dArray> m_sections;
  int m_degree = 0;
  bool m_rational = false;
  bool m_periodic = false;
  int m_numControlPoints = 0;
  QxGeKnotVector m_knots{1e-9};
  QxGeDoubleArray m_weights;
  // The loft's net (v fastest), weights and v knots, for the columns.
  QxGePoint3dArray m_net;
  QxGeDoubleArray m_netWeights;
  QxGeKnotVector m_knotsV;
  int m_numV = 0;
};

// Copies of the contours placed along the path's start tangent: the first
// stays where it is, contour i moves by the path's length from params[0] to
// params[i]. QxError_InvalidIndex when there are fewer parameters than
// contours.
void qxGeSpreadContoursAlongLine(const QxGeCurve3dConstPtrArray& contours, const QxGeDoubleArray& params,
                                 const QxGeCurve3d& path, std::vector<std::unique_ptr<QxGeCurve3d>>& spread);

// The profile extent of a sweep: the largest |local x| or |local y| of the
// first contour in the profile frame at the path's start.
double qxGeSweepProfileExtent(const QxGeNurbCurve3d& contour, const QxGeNurbCurve3d& path,
                              const QxGeSweptSurfaceOptions& options);

#endif
