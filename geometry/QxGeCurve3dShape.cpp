// Area, planarity and linearity of any 3D curve, answered by a polyline
// approximation of it.

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePolyline3d.h"

bool QxGeCurve3dImpl::area(const QxGeCurve3d& handle, double startParam, double endParam, double& value,
                           const QxGeTolerance& tol) const
{
  const QxGePolyline3d polyline(handle, tol.equalPoint);
  if (startParam == endParam)
    return polyline.area(startParam, endParam, value, tol);
  const double from = polyline.paramOf(evalPoint(startParam), tol);
  const double to = polyline.paramOf(evalPoint(endParam), tol);
  return polyline.area(from, to, value, tol);
}

bool QxGeCurve3dImpl::isPlanar(QxGePlane& plane, const QxGeTolerance& tol) const
{
  const QxGeCurve3dView self(*this);
  const QxGePolyline3d approximation(self, tol.equalPoint);
  if (approximation.numFitPoints() != 2)
    return approximation.isPlanar(plane, tol);
  // Within the point tolerance of its chord: straight unless three samples
  // say otherwise.
  QxGePoint3dArray samples;
  appendSamplePoints(3, samples, nullptr);
  if (samples.length() < 3) {
    // A closed curve gives its start point once: take the lower, middle and
    // upper points directly.
    QxGeInterval interval;
    getInterval(interval);
    const double lower = interval.lowerBound();
    const double upper = interval.upperBound();
    samples.clear();
    for (const double t : {lower, 0.5 * (lower + upper), upper})
      samples.append(evalPoint(t));
  }
  if (samples[0].isEqualTo(samples[1], tol) && samples[0].isEqualTo(samples[2], tol)) {
    // All within the tolerance of one point: any plane through it holds it.
    plane = QxGePlane(samples[0], qxGeXAxis, qxGeYAxis);
    return true;
  }
  const QxGeVector3d first = samples[1] - samples[0];
  const QxGeVector3d second = samples[2] - samples[1];
  if (first.isCodirectionalTo(second)) {
    // A plane that holds the line: spanned by it and a perpendicular.
    const QxGeVector3d along = (samples[2] - samples[0]).normal();
    plane = QxGePlane(samples[0], along, along.perpVector());
    return true;
  }
  return QxGePolyline3d(samples).isPlanar(plane, tol);
}

bool QxGeCurve3dImpl::isLinear(QxGeLine3d& line, const QxGeTolerance& tol) const
{
  const QxGeCurve3dView self(*this);
  return QxGePolyline3d(self, tol.equalPoint).isLinear(line, tol);
}

bool QxGeCurve3dImpl::isCoplanarWith(const QxGeCurve3d& curve, QxGePlane& plane, const QxGeTolerance& tol) const
{
  QxGePlane first;
  QxGePlane second;
  if (!isPlanar(first, tol) || !curve.isPlanar(second, tol) || !first.isCoplanarTo(second, tol))
    return false;
  plane = first;
  return true;
}
