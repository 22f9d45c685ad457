// Small 2D curves and surfaces for the tests of the 2D curve and surface
// bases: each implements only what a new class must provide (interval,
// evaluation, copy, its adaptive sampling; envelope and evaluation for
// surfaces), so everything else runs through the bases' defaults.
#pragma once

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeSurface.h"
#include "geometry/QxGeSurfaceImpl.h"

#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>

// An operation a class leaves to the base: the qualified name its report
// must give and a call that reaches it.
struct QxGeMissingOperation {
  const char16_t* method;
  std::function<void()> call;
};

// Each call must end in the not-implemented report naming its method and
// the kind `kindName` of the object asked.
inline void qxGeExpectNotImplemented(std::initializer_list<QxGeMissingOperation> cases, const char16_t* kindName)
{
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << QxString(c.method).ansiText();
    } catch (const QxError_GeNotImplemted& e) {
      const QxString text = e.description();
      EXPECT_NE(text.findText(c.method), -1) << text.ansiText();
      EXPECT_NE(text.findText(kindName), -1) << text.ansiText();
    }
  }
}

class QxGeTestCurve2dImpl : public QxGeCurve2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeTestCurve2dImpl)

  enum Shape {
    kCircle,   // the unit circle
    kParabola, // (t, t^2)
    kLine,     // (t, 2t)
    kTeardrop, // closed over [0, 1] with a corner at its seam
  };

  QxGeTestCurve2dImpl(Shape shape, const QxGeInterval& interval) : shape_(shape), interval_(interval) {}

  QxGeEntity2dImpl* copy() const override { return new QxGeTestCurve2dImpl(*this); }
  int type() const override { return kind; }
  void getInterval(QxGeInterval& interval) const override { interval = interval_; }
  using QxGeCurve2dImpl::setInterval;
  bool setInterval(const QxGeInterval& interval) override
  {
    interval_ = interval;
    return true;
  }
  void evaluate(double t, int numDeriv, QxGePoint2d& p, QxGeVector2d* d) const override
  {
    QxGeVector2d v[4];
    switch (shape_) {
    case kCircle:
      v[0] = {std::cos(t), std::sin(t)};
      v[1] = {-std::sin(t), std::cos(t)};
      v[2] = {-std::cos(t), -std::sin(t)};
      v[3] = {std::sin(t), -std::cos(t)};
      break;
    case kParabola:
      v[0] = {t, t * t};
      v[1] = {1, 2 * t};
      v[2] = {0, 2};
      break;
    case kLine:
      v[0] = {t, 2 * t};
      v[1] = {1, 2};
      break;
    case kTeardrop:
      v[0] = {t * (1 - t), t * (1 - t) * (2 * t - 1)};
      v[1] = {1 - 2 * t, 6 * t - 6 * t * t - 1};
      v[2] = {-2, 6 - 12 * t};
      break;
    }
    p = {v[0].x, v[0].y};
    for (int i = 0; i < numDeriv; ++i)
      d[i] = i < 3 ? v[i + 1] : QxGeVector2d{};
    ++evaluations;
    maxDerivs = numDeriv > maxDerivs ? numDeriv : maxDerivs;
  }
  // Halves the parameter steps until each chord's midpoint lies within
  // approxEps (at least 1e-6) of the curve's midpoint.
  void appendSamplePoints(double from, double to, double approxEps, QxGePoint2dArray& points,
                          QxGeDoubleArray* params) const override
  {
    const double eps = approxEps > 1e-6 ? approxEps : 1e-6;
    append(from, points, params);
    subdivide(from, to, eps, 0, points, params);
  }

  // The kind answered; the plain curve base's by default.
  int kind = kCurve2d;
  mutable int evaluations = 0;
  mutable int maxDerivs = 0;

private:
  void append(double t, QxGePoint2dArray& points, QxGeDoubleArray* params) const
  {
    points.append(evalPoint(t));
    if (params)
      params->append(t);
  }
  void subdivide(double a, double b, double eps, int depth, QxGePoint2dArray& points, QxGeDoubleArray* params) const
  {
    const double m = (a + b) / 2;
    const QxGePoint2d pa = evalPoint(a);
    const QxGePoint2d pb = evalPoint(b);
    const QxGePoint2d pm = evalPoint(m);
    const QxGePoint2d chordMid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    if (depth >= 3 && (depth >= 14 || pm.distanceTo(chordMid) <= eps)) {
      append(b, points, params);
      return;
    }
    subdivide(a, m, eps, depth + 1, points, params);
    subdivide(m, b, eps, depth + 1, points, params);
  }

  Shape shape_;
  QxGeInterval interval_;
};

inline QxGeCurve2d qxGeTestCurve2d(QxGeTestCurve2dImpl::Shape shape, const QxGeInterval& interval)
{
  return QxGeCurve2d(new QxGeTestCurve2dImpl(shape, interval));
}

inline QxGeTestCurve2dImpl& qxGeTestImplOf(QxGeCurve2d& curve)
{
  return static_cast<QxGeTestCurve2dImpl&>(*curve.curveImpl());
}

class QxGeTestSurfaceImpl : public QxGeSurfaceImpl {
public:
  QX_GE_HEAP_POOLED(QxGeTestSurfaceImpl)

  enum Shape {
    kCylinder,   // (cos u, sin u, v): closed in u over [0, 2 pi]
    kCone,       // (u cos v, u sin v, u): its edge u = 0 is the apex
    kParaboloid, // (u, v, u^2 + v^2)
    kFlat,       // (u, v, 0)
  };

  QxGeTestSurfaceImpl(Shape shape, const QxGeInterval& u, const QxGeInterval& v) : shape_(shape), u_(u), v_(v) {}

  QxGeEntity3dImpl* copy() const override { return new QxGeTestSurfaceImpl(*this); }
  void getEnvelope(QxGeInterval& u, QxGeInterval& v) const override
  {
    u = u_;
    v = v_;
  }
  bool isClosedInU(const QxGeTolerance&) const override { return shape_ == kCylinder && u_.isBounded(); }
  bool isClosedInV(const QxGeTolerance&) const override { return false; }
  // Up to second derivatives; higher entries stay zero.
  void evaluate(const QxGePoint2d& uv, int n, QxGeVector3d* r, QxGeVector3d* normal) const override
  {
    const double u = uv.x;
    const double v = uv.y;
    QxGeVector3d p, su, sv, suu, suv, svv;
    switch (shape_) {
    case kCylinder:
      p = {std::cos(u), std::sin(u), v};
      su = {-std::sin(u), std::cos(u), 0};
      sv = {0, 0, 1};
      suu = {-std::cos(u), -std::sin(u), 0};
      break;
    case kCone:
      p = {u * std::cos(v), u * std::sin(v), u};
      su = {std::cos(v), std::sin(v), 1};
      sv = {-u * std::sin(v), u * std::cos(v), 0};
      suv = {-std::sin(v), std::cos(v), 0};
      svv = {-u * std::cos(v), -u * std::sin(v), 0};
      break;
    case kParaboloid:
      p = {u, v, u * u + v * v};
      su = {1, 0, 2 * u};
      sv = {0, 1, 2 * v};
      suu = {0, 0, 2};
      svv = {0, 0, 2};
      break;
    case kFlat:
      p = {u, v, 0};
      su = {1, 0, 0};
      sv = {0, 1, 0};
      break;
    }
    const int side = n + 1;
    for (int i = 0; i < side * side; ++i)
      r[i] = {};
    r[0] = p;
    if (n >= 1) {
      r[side] = su;
      r[1] = sv;
    }
    if (n >= 2) {
      r[2 * side] = suu;
      r[side + 1] = suv;
      r[2] = svv;
    }
    if (normal)
      *normal = su.crossProduct(sv).normal() * (flipNormal ? -1.0 : 1.0);
    ++evaluations;
  }

  // The normal against Pu x Pv: a left-handed surface.
  bool flipNormal = false;
  mutable int evaluations = 0;

private:
  Shape shape_;
  QxGeInterval u_;
  QxGeInterval v_;
};

inline QxGeSurface qxGeTestSurface(QxGeTestSurfaceImpl::Shape shape, const QxGeInterval& u, const QxGeInterval& v)
{
  return QxGeSurface(new QxGeTestSurfaceImpl(shape, u, v));
}
