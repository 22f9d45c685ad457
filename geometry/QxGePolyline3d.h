// 3D polylines: an open chain of straight segments through a list of
// vertices, parametrised by chord length. The knots hold the parameter of
// every vertex (knot 0 is 0, each next one adds the length of the segment
// before it), so a parameter is a distance along the polyline. Moving the
// vertices later (transformBy, the vertex setters) keeps the knots: the
// parameter then stays what it was and may no longer be the length.
#pragma once

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeSplineEnt3dImpl.h"

class QxGePolyline3dImpl : public QxGeSplineEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePolyline3dImpl)

  QxGePolyline3dImpl() = default;
  // Shares the array.
  explicit QxGePolyline3dImpl(const QxGePoint3dArray& vertices);
  QxGePolyline3dImpl(int count, const QxGePoint3d* points);
  // The sample points of `curve` over its interval, which must be bounded
  // on both sides (eInvalidInput otherwise, leaving the polyline empty).
  QxGePolyline3dImpl(const QxGeCurve3d& curve, double approxEps);
  QxGePolyline3dImpl(const QxGePolyline3dImpl&) = default;
  QxGePolyline3dImpl& operator=(const QxGePolyline3dImpl&) = default;

  int type() const override { return kPolyline3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;

  QxGeCurve3dImpl& reverseParam() override;
  using QxGeSplineEnt3dImpl::setInterval;
  bool setInterval(const QxGeInterval& interval) override;
  using QxGeSplineEnt3dImpl::boundBlock;
  void orthoBoundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  void boundBlock(QxGeBoundBlock3d& block, const QxGeInterval* range) const override;
  void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval* range, const QxGeMatrix3d* matrix) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  using QxGeSplineEnt3dImpl::paramOf;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol) const override;
  double paramOf(const QxGeCurve3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override;
  bool isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const override;
  bool isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  using QxGeSplineEnt3dImpl::length;
  double length(double fromParam, double toParam, const QxGeTolerance& tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir, double tol) const override;
  bool area(const QxGeCurve3d& handle, double startParam, double endParam, double& value,
            const QxGeTolerance& tol) const override;
  void getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;
  void evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const override;
  using QxGeSplineEnt3dImpl::appendSamplePoints;
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint3dArray& points,
                          QxGeDoubleArray* params) const override;
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol) const override;

  // Spline operations.
  int order() const override { return 1; }
  int numControlPoints() const override { return static_cast<int>(vertices_.length()); }
  QxGePoint3d controlPointAt(int index) const override;
  QxGeSplineEnt3dImpl& setControlPointAt(int index, const QxGePoint3d& point) override;

  // Polyline operations.
  virtual int numFitPoints() const { return static_cast<int>(vertices_.length()); }
  virtual QxGePoint3d fitPointAt(int index) const;
  // eInvalidInput for an index outside the vertices, then the invalid-index
  // error.
  virtual QxGePolyline3dImpl& setFitPointAt(int index, const QxGePoint3d& point);
  // Extents over `range`, used as given when `rangeAsGiven`, otherwise cut
  // to the interval (eInvalidInput when they do not meet).
  virtual void getGeomExtents(QxGeExtents3d& extents, const QxGeInterval& range, const QxGeMatrix3d* matrix,
                              bool rangeAsGiven) const;
  // The point and derivatives at `param`, with the index of the segment
  // they come from.
  virtual void evaluateWithSegment(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs,
                                   int& segment) const;

  QxGePoint3d evalPointWithSegment(double param, int& segment) const;
  const QxGePoint3dArray& vertices() const { return vertices_; }

private:
  // Knots by chord length and the interval [0, last knot].
  void updateParams();
  void checkIndex(int index) const;

  QxGePoint3dArray vertices_;
};

class QxGePolyline3d : public QxGeCurve3d {
public:
  QxGePolyline3d();
  QxGePolyline3d(const QxGePolyline3d& source);
  // Shares the array's buffer.
  explicit QxGePolyline3d(const QxGePoint3dArray& vertices);
  QxGePolyline3d(int count, const QxGePoint3d* points);
  QxGePolyline3d(const QxGeCurve3d& curve, double approxEps);

  // Polylines copy in place (sharing the vertex buffer); anything else
  // through the handle assignment.
  QxGePolyline3d& operator=(const QxGePolyline3d& source);

  int numFitPoints() const { return polyImpl().numFitPoints(); }
  QxGePoint3d fitPointAt(int index) const { return polyImpl().fitPointAt(index); }
  QxGePolyline3d& setFitPointAt(int index, const QxGePoint3d& point);
  // The vertex; eInvalidIndex outside the array.
  QxGePoint3d vertexAt(int index) const;
  // eInvalidInput through the error function for an index outside the
  // vertices, then eInvalidIndex.
  QxGePolyline3d& setVertexAt(int index, const QxGePoint3d& point);
  QxGePoint3d evalPointWithSegment(double param, int& segment) const;

private:
  const QxGePolyline3dImpl& polyImpl() const { return static_cast<const QxGePolyline3dImpl&>(*impl()); }
  QxGePolyline3dImpl& polyImpl() { return static_cast<QxGePolyline3dImpl&>(*impl()); }
};
