// The public 2D curve: a handle over a QxGeCurve2dImpl. Each method
// forwards to the implementation operation of the same meaning, passing
// the handle itself where the operation works on the public object.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEntity.h"

class QxGeCurve2d;
class QxGeCurve2dImpl;
class QxGeInterval;
class QxGePointOnCurve2d;
class QxGeBoundBlock2d;
class QxGeExtents2d;
class QxGeLine2d;
class QxGeCurve3d;
class QxGeSurface;
template <class T>
class QxSharedPtr;

using QxGeCurve2dSharedArray = QxArray<QxSharedPtr<QxGeCurve2d>>;
using QxGeCurve2dPtrArray = QxArray<QxGeCurve2d*, QxMemoryAllocator<QxGeCurve2d*>>;

// The public 2D curve: a handle over a QxGeCurve2dImpl.
class QxGeCurve2d : public QxGeEntity2d {
public:
  // A handle over `impl`, which it owns from now on.
  explicit QxGeCurve2d(QxGeCurve2dImpl* impl);
  QxGeCurve2d(const QxGeCurve2d& source) = default;
  // Between two plain curve bases (which carry no data) nothing is copied.
  QxGeCurve2d& operator=(const QxGeCurve2d& source);

  // Interval.
  void getInterval(QxGeInterval& interval) const;
  void getInterval(QxGeInterval& interval, QxGePoint2d& start, QxGePoint2d& end) const;
  QxGeCurve2d& reverseParam();
  bool setInterval(const QxGeInterval& interval);
  QxGeCurve2d& setInterval();

  // Closest points.
  double distanceTo(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double distanceTo(const QxGeCurve2d& curve, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint2d closestPointTo(const QxGeCurve2d& curve, QxGePoint2d& pntOnOtherCrv,
                             const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGePoint2d closestPointTo(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointTo(const QxGeCurve2d& curve, QxGePointOnCurve2d& pntOnThisCrv,
                         QxGePointOnCurve2d& pntOnOtherCrv, const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getClosestPointTo(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCrv,
                         const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getLocalClosestPoints(const QxGeCurve2d& curve, QxGePointOnCurve2d& approxPntOnThisCrv,
                             QxGePointOnCurve2d& approxPntOnOtherCrv, const QxGeInterval* range1 = nullptr,
                             const QxGeInterval* range2 = nullptr, const QxGeTolerance& tol = qxGeDefaultTol) const;
  void getLocalClosestPoints(const QxGePoint2d& point, QxGePointOnCurve2d& approxPntOnThisCrv,
                             const QxGeInterval* range = nullptr, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool getNormalPoint(const QxGePoint2d& point, QxGePointOnCurve2d& pntOnCrv,
                      const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Bounding.
  QxGeBoundBlock2d& getBoundBlock(QxGeBoundBlock2d& block, const QxGeInterval& range) const;
  QxGeBoundBlock2d& getBoundBlock(QxGeBoundBlock2d& block) const;
  QxGeBoundBlock2d& getExtentsBlock(QxGeBoundBlock2d& block, const QxGeInterval& range) const;
  QxGeBoundBlock2d& getExtentsBlock(QxGeBoundBlock2d& block) const;
  QxGeExtents2d& getExtents(QxGeExtents2d& extents, const QxGeInterval* range = nullptr,
                            const QxGeMatrix2d* matrix = nullptr) const;

  // Points and parameters.
  double paramOf(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double paramOf(const QxGePoint2d& point, const QxGeInterval* range, const QxGeTolerance& tol = qxGeDefaultTol) const;
  using QxGeEntity2d::isOn;
  bool isOn(const QxGePoint2d& point, double& param, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isOn(double param, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Shape and measures.
  bool isClosed(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isLinear(QxGeLine2d& line, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isPeriodic(double& period) const;
  double length(const QxGeTolerance& tol = qxGeDefaultTol) const;
  double length(double fromParam, double toParam, const QxGeTolerance& tol = qxGeDefaultTol) const;
  double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const;
  bool area(double startParam, double endParam, double& value, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isDegenerate(int& degenerateKind, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isDegenerate(QxGeEntity2d*& degenerateEntity, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Pieces: new handles owned by the caller, null where there is none.
  void getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const;
  bool explode(QxGeCurve2dPtrArray& explodedCurves, QxGeIntArray& newExplodedCurves) const;
  void getTrimmedOffset(double distance, QxGeCurve2dSharedArray& offsetCurveList, int extensionType,
                        const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Points.
  bool hasStartPoint(QxGePoint2d& startPoint) const;
  bool hasEndPoint(QxGePoint2d& endPoint) const;
  QxGePoint2d evalPoint(double param) const;
  QxGePoint2d evalPoint(double param, int numDeriv, QxGeVector2dArray& derivArray) const;
  QxGePoint2d& evalPoint(QxGePoint2d& point, double param) const;
  QxGePoint2d& evalPointDerivs(QxGePoint2d& point, double param, int numDeriv, QxGeVector2dArray& derivArray) const;
  // The point at lower (1 - fraction) + upper fraction; eNotApplicable
  // (thrown) outside [0, 1], eCurveEndsMissed for an unbounded interval.
  QxGePoint2d& evalPointAtFraction(QxGePoint2d& point, double fraction) const;

  // Sampling.
  void getSamplePoints(int numSample, QxGePoint2dArray& pointArray) const;
  void getSamplePoints(int numSample, QxGePoint2dArray& pointArray, QxGeDoubleArray& paramArray) const;
  void getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& pointArray,
                       QxGeDoubleArray& paramArray) const;
  void getSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& pointArray,
                       QxGeDoubleArray* paramArray = nullptr) const;
  // Appends without clearing.
  void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& pointArray,
                          QxGeDoubleArray* paramArray = nullptr) const;

  // A new 3D curve along a copy of this curve on the XY plane, owned by
  // the caller; null when there is none.
  QxGeCurve3d* convertTo3d() const;
  // Sets `curve` to this curve on the XY plane.
  void convertTo3d(QxGeCurve3d& curve) const;

  // The implementation; never null in a handle the library built.
  const QxGeCurve2dImpl* curveImpl() const;
  QxGeCurve2dImpl* curveImpl();

protected:
  constexpr QxGeCurve2d() = default;
  // For derived handles over constant implementations, which must pass a
  // curve implementation.
  constexpr explicit QxGeCurve2d(QxGeEntity2dImpl* curveImplementation) : QxGeEntity2d(curveImplementation) {}
};

// A handle over a curve implementation owned elsewhere, for the routines
// that take handles: it never drops the implementation, which must outlive
// it.
class QxGeCurve2dView : public QxGeCurve2d {
public:
  explicit QxGeCurve2dView(const QxGeCurve2dImpl& impl);
  QxGeCurve2dView(const QxGeCurve2dView&) = delete;
  QxGeCurve2dView& operator=(const QxGeCurve2dView&) = delete;
  ~QxGeCurve2dView() { releaseImpl(); }
};

// A new handle over the 3D view of `curve` (asCurve3d), owned by the
// caller; null when the curve gives none.
QxGeCurve3d* qxGeHandleFromCurve3dView(const QxGeCurve2d& curve);

// The parameter-space curve of a 3D curve lying on a surface, over the
// curve's whole interval: a new curve owned by the caller, null when the
// projection gives none; eInvalidInput (thrown) for a null curve or
// surface. The public name of the same projection is
// qxGeCurve2dOnSurface.
QxGeCurve2d* qxGeUvCurveOnSurface(const QxGeCurve3d* curve, const QxGeSurface* surface, const QxGeTolerance& tol);
QxGeCurve2d* qxGeCurve2dOnSurface(const QxGeCurve3d* curve, const QxGeSurface* surface,
                                  const QxGeTolerance& tol = qxGeDefaultTol);

