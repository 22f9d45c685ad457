#include "geometry/QxGeSurfaceCurve2dTo3d.h"

#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeSurfaceImpl.h"

#include <algorithm>

namespace {

QxGeInterval intervalOf(const QxGeCurve2d* curve)
{
  QxGeInterval interval;
  if (curve)
    curve->getInterval(interval);
  return interval;
}

} // namespace

QxGeSurfaceCurve2dTo3dImpl::QxGeSurfaceCurve2dTo3dImpl(const QxGeCurve2d& curve, const QxGeSurface* surface)
    : QxGeSurfaceCurve2dTo3dImpl(new QxGeCurve2d(curve), surface ? new QxGeSurface(*surface) : nullptr, 0)
{
}

QxGeSurfaceCurve2dTo3dImpl::QxGeSurfaceCurve2dTo3dImpl(QxGeCurve2d* curve, QxGeSurface* surface, int option)
    : curve_(curve), surface_(surface), interval_(intervalOf(curve)), option_(option)
{
}

QxGeSurfaceCurve2dTo3dImpl::QxGeSurfaceCurve2dTo3dImpl(const QxGeSurfaceCurve2dTo3dImpl& source)
    : QxGeCurve3dImpl(source), interval_(source.interval_), option_(source.option_)
{
  curve_ = source.curve_ ? new QxGeCurve2d(*source.curve_) : nullptr;
  try {
    surface_ = source.surface_ ? new QxGeSurface(*source.surface_) : nullptr;
  } catch (...) {
    delete curve_;
    throw;
  }
}

QxGeSurfaceCurve2dTo3dImpl::~QxGeSurfaceCurve2dTo3dImpl()
{
  delete curve_;
  delete surface_;
}

bool QxGeSurfaceCurve2dTo3dImpl::isKindOf(int kind) const
{
  return kind == kSurfaceCurve2dTo3d || QxGeCurve3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeSurfaceCurve2dTo3dImpl::copy() const
{
  return new QxGeSurfaceCurve2dTo3dImpl(*this);
}

void QxGeSurfaceCurve2dTo3dImpl::getInterval(QxGeInterval& interval) const
{
  interval = interval_;
}

bool QxGeSurfaceCurve2dTo3dImpl::setInterval(const QxGeInterval& interval)
{
  interval_ = interval;
  return true;
}

void QxGeSurfaceCurve2dTo3dImpl::evaluate(double param, int numDeriv, QxGePoint3d& point, QxGeVector3d* derivs) const
{
  // The parameter curve and its derivatives: c, c', c'', c'''.
  const int n = std::clamp(numDeriv, 0, 3);
  QxGePoint2d uv;
  QxGeVector2d c[4];
  if (curve_)
    curve_->curveImpl()->evaluate(param, n, uv, c + 1);
  for (int k = n + 1; k < numDeriv; ++k)
    derivs[k - 1] = {};
  if (!surface_) {
    point = {uv.x, uv.y, 0.0};
    for (int k = 1; k <= n; ++k)
      derivs[k - 1] = {c[k].x, c[k].y, 0.0};
    return;
  }
  // The chain rule through the surface's partial derivatives.
  QxGeVector3d s[16] = {};
  surface_->surfaceImpl()->evaluate(uv, n, s, nullptr);
  const auto S = [&](int i, int j) { return s[i * (n + 1) + j]; };
  point = {s[0].x, s[0].y, s[0].z};
  const double u1 = c[1].x, v1 = c[1].y;
  if (n >= 1)
    derivs[0] = S(1, 0) * u1 + S(0, 1) * v1;
  if (n >= 2) {
    const double u2 = c[2].x, v2 = c[2].y;
    derivs[1] = S(2, 0) * (u1 * u1) + S(1, 1) * (2.0 * u1 * v1) + S(0, 2) * (v1 * v1) + S(1, 0) * u2 + S(0, 1) * v2;
  }
  if (n >= 3) {
    const double u2 = c[2].x, v2 = c[2].y, u3 = c[3].x, v3 = c[3].y;
    derivs[2] = S(3, 0) * (u1 * u1 * u1) + S(2, 1) * (3.0 * u1 * u1 * v1) + S(1, 2) * (3.0 * u1 * v1 * v1) +
                S(0, 3) * (v1 * v1 * v1) + S(2, 0) * (3.0 * u1 * u2) + S(1, 1) * (3.0 * (u1 * v2 + u2 * v1)) +
                S(0, 2) * (3.0 * v1 * v2) + S(1, 0) * u3 + S(0, 1) * v3;
  }
}

void QxGeSurfaceCurve2dTo3dImpl::getSplitCurves(double param, QxGeCurve3d*& piece1, QxGeCurve3d*& piece2) const
{
  const double t = interval_.tolerance();
  const bool afterStart = !interval_.isBoundedBelow() || param > interval_.lowerBound() + t;
  const bool beforeEnd = !interval_.isBoundedAbove() || param < interval_.upperBound() - t;
  piece1 = nullptr;
  piece2 = nullptr;
  if (!afterStart) {
    piece2 = new QxGeCurve3d(static_cast<QxGeCurve3dImpl*>(copy()));
    return;
  }
  if (!beforeEnd) {
    piece1 = new QxGeCurve3d(static_cast<QxGeCurve3dImpl*>(copy()));
    return;
  }
  auto* first = new QxGeSurfaceCurve2dTo3dImpl(*this);
  QxGeInterval below = interval_;
  QxGeInterval above = interval_;
  below.setUpper(param);
  above.setLower(param);
  first->interval_ = below;
  piece1 = new QxGeCurve3d(first);
  auto* second = new QxGeSurfaceCurve2dTo3dImpl(*this);
  second->interval_ = above;
  piece2 = new QxGeCurve3d(second);
}

QxGeCurve2dImpl* QxGeSurfaceCurve2dTo3dImpl::convertTo2d(const QxGeCurve3d&, bool, const QxGeTolerance&) const
{
  if (!curve_)
    return nullptr;
  auto* result = static_cast<QxGeCurve2dImpl*>(curve_->curveImpl()->copy());
  if (!result)
    return nullptr;
  if (!interval_.isEqual(intervalOf(curve_)))
    result->setInterval(interval_);
  return result;
}

QxGeSurfaceCurve2dTo3d::QxGeSurfaceCurve2dTo3d(QxGeCurve2d* curve, QxGeSurface* surface, int option)
    : QxGeCurve3d(new QxGeSurfaceCurve2dTo3dImpl(curve, surface, option))
{
}
