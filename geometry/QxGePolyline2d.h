// 2D polylines: an open chain of straight segments through 2D vertices,
// parametrised by chord length as the 3D polyline (the knots hold the
// parameter of every vertex).
#pragma once

#include "geometry/QxGeSplineEnt2dImpl.h"

class QxGePolyline2dImpl : public QxGeSplineEnt2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePolyline2dImpl)

  QxGePolyline2dImpl() = default;
  // Shares the array.
  explicit QxGePolyline2dImpl(const QxGePoint2dArray& vertices);
  // The sample points of `curve` over its interval, which must be bounded
  // on both sides (eInvalidInput otherwise, leaving the polyline empty).
  QxGePolyline2dImpl(const QxGeCurve2d& curve, double approxEps);
  QxGePolyline2dImpl(const QxGePolyline2dImpl&) = default;
  QxGePolyline2dImpl& operator=(const QxGePolyline2dImpl&) = default;

  int type() const override { return kPolyline2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;
  bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& matrix) override;

  // Stores the interval as it is; the knots stay.
  bool setInterval(const QxGeInterval& interval) override;
  using QxGeSplineEnt2dImpl::setInterval;
  QxGeCurve2dImpl& reverseParam() override;
  using QxGeSplineEnt2dImpl::paramOf;
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeInterval* range,
                 const QxGeTolerance& tol) const override;
  double paramOf(const QxGeCurve2d& handle, const QxGePoint2d& point, const QxGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  // The area of the polygon of all vertices when the parameters are equal
  // or span the knots, else of P(start), the vertices between and P(end).
  bool area(const QxGeCurve2d& handle, double startParam, double endParam, double& value,
            const QxGeTolerance& tol) const override;
  void getSplitCurves(double param, QxGeCurve2d*& piece1, QxGeCurve2d*& piece2) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;
  void evaluate(double param, int numDeriv, QxGePoint2d& point, QxGeVector2d* derivs) const override;
  using QxGeSplineEnt2dImpl::appendSamplePoints;
  void appendSamplePoints(double fromParam, double toParam, double approxEps, QxGePoint2dArray& points,
                          QxGeDoubleArray* params) const override;

  // The vertices are the control points; the order is 1.
  int order() const override { return 1; }
  int numControlPoints() const override { return static_cast<int>(vertices_.length()); }
  // eInvalidIndex outside the vertices.
  QxGePoint2d controlPointAt(int index) const override;
  QxGeSplineEnt2dImpl& setControlPointAt(int index, const QxGePoint2d& point) override;

  const QxGePoint2dArray& vertices() const { return vertices_; }

private:
  QxGePoint2dArray vertices_;
};

class QxGePolyline2d : public QxGeCurve2d {
public:
  QxGePolyline2d();
  QxGePolyline2d(const QxGePolyline2d& source) = default;
  explicit QxGePolyline2d(const QxGePoint2dArray& vertices);
  QxGePolyline2d(const QxGeCurve2d& curve, double approxEps);
  QxGePolyline2d& operator=(const QxGePolyline2d& source) = default;

  int numVertices() const { return static_cast<int>(polyImpl().vertices().length()); }
  // The vertex; eInvalidIndex outside the array.
  QxGePoint2d vertexAt(int index) const;

private:
  const QxGePolyline2dImpl& polyImpl() const { return static_cast<const QxGePolyline2dImpl&>(*impl()); }
};
