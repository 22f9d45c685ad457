#include "geometry/QxGeSurface.h"

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePointOnSurface.h"
#include "geometry/QxGeSurfaceImpl.h"
#include "geometry/QxGeSurfaceReplay.h"

#include <cmath>

QxGeSurface::QxGeSurface(QxGeSurfaceImpl* impl) : QxGeEntity3d(impl)
{
}

QxGeSurface& QxGeSurface::operator=(const QxGeSurface& source)
{
  qxGeHandleAssign(*this, source);
  return *this;
}

const QxGeSurfaceImpl* QxGeSurface::surfaceImpl() const
{
  return static_cast<const QxGeSurfaceImpl*>(impl());
}

QxGeSurfaceImpl* QxGeSurface::surfaceImpl()
{
  return static_cast<QxGeSurfaceImpl*>(impl());
}

QxGePoint2d QxGeSurface::paramOf(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxGeReplayRecordedSurfaceParam(*this, point, tol, nullptr,
                                        [&] { return surfaceImpl()->paramOf(*this, point, tol); });
}

QxGePoint2d QxGeSurface::paramOf(const QxGePoint3d& point, const QxGeUvBox* uvBox, const QxGeTolerance& tol) const
{
  return surfaceImpl()->paramOf(*this, point, uvBox, tol);
}

QxGePoint2d QxGeSurface::projectPoint(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return paramOf(point, tol);
}

bool QxGeSurface::isOn(const QxGePoint3d& point, QxGePoint2d& param, const QxGeTolerance& tol) const
{
  return surfaceImpl()->isOn(*this, point, param, tol);
}

QxGePoint3d QxGeSurface::closestPointTo(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxReplayRecorded<QxGeReplayClosestPointTo>(
      u"closestpoint", nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, false); },
      [&] { return surfaceImpl()->closestPointTo(*this, point, tol); },
      [](QxGeReplayClosestPointTo& r, const QxGePoint3d& p) { r.setPoint(p); });
}

QxGePoint3d QxGeSurface::closestPointTo(const QxGePoint3d& point, QxGePoint2d* param, const QxGeUvBox* uvBox,
                                        const QxGeTolerance& tol) const
{
  if (!param && !uvBox)
    return closestPointTo(point, tol);
  QxGePoint2d local;
  return surfaceImpl()->closestPointTo(*this, point, param ? *param : local, uvBox, tol);
}

void QxGeSurface::getClosestPointTo(const QxGePoint3d& point, QxGePointOnSurface& result,
                                    const QxGeTolerance& tol) const
{
  result.setSurface(*this);
  qxReplayRecorded<QxGeReplayClosestPointTo>(
      u"closestpoint", nullptr, [&] { return QxGeReplayClosestPointTo::create(*this, point, tol, true); },
      [&] {
        surfaceImpl()->getClosestPointTo(*this, point, result, tol);
        return true;
      },
      [&](QxGeReplayClosestPointTo& r, bool) { r.setParamUv(result.parameter()); });
}

double QxGeSurface::distanceTo(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return surfaceImpl()->distanceTo(*this, point, tol);
}

bool QxGeSurface::project(const QxGePoint3d& point, QxGePoint3d& projected, const QxGeTolerance& tol) const
{
  return surfaceImpl()->project(*this, point, projected, tol);
}

QxGePoint3d QxGeSurface::evalPoint(const QxGePoint2d& param) const
{
  return surfaceImpl()->evalPoint(param);
}

QxGePoint3d QxGeSurface::evalPoint(const QxGePoint2d& param, int derivOrd, QxGeVector3dArray& derivatives) const
{
  return surfaceImpl()->evalPoint(param, derivOrd, derivatives);
}

QxGePoint3d QxGeSurface::evalPointDerivs(const QxGePoint2d& param, int derivOrd, QxGeVector3dArray& derivatives,
                                         QxGeVector3d& normal) const
{
  return surfaceImpl()->evalPoint(param, derivOrd, derivatives, normal);
}

void QxGeSurface::getEnvelope(QxGeUvBox& uvBox) const
{
  surfaceImpl()->getEnvelope(uvBox);
}

void QxGeSurface::getEnvelopeUV(QxGeInterval& intervalU, QxGeInterval& intervalV) const
{
  surfaceImpl()->getEnvelope(intervalU, intervalV);
}

bool QxGeSurface::setEnvelope(const QxGeInterval& intervalU, const QxGeInterval& intervalV)
{
  return surfaceImpl()->setEnvelope(intervalU, intervalV);
}

bool QxGeSurface::isClosedInU(const QxGeTolerance& tol) const
{
  return surfaceImpl()->isClosedInU(tol);
}

bool QxGeSurface::isClosedInV(const QxGeTolerance& tol) const
{
  return surfaceImpl()->isClosedInV(tol);
}

bool QxGeSurface::isNormalReversed() const
{
  return surfaceImpl()->isNormalReversed();
}

QxGeSurface& QxGeSurface::reverseNormal()
{
  surfaceImpl()->reverseNormal();
  return *this;
}

QxGeExtents3d& QxGeSurface::getExtents(QxGeExtents3d& extents, const QxGeUvBox& uvBox,
                                       const QxGeMatrix3d* matrix) const
{
  surfaceImpl()->getGeomExtents(extents, uvBox, matrix);
  return extents;
}

QxGeCurve3d* QxGeSurface::makeIsoparamCurve(bool isConstantU, double param) const
{
  QxGeInterval free;
  QxGeInterval fixed;
  if (isConstantU)
    surfaceImpl()->getEnvelope(fixed, free);
  else
    surfaceImpl()->getEnvelope(free, fixed);
  return surfaceImpl()->makeIsoparamCurve(isConstantU, param, free);
}

bool QxGeSurface::findDegenerateEdges(QxGeDoubleArray* paramsU, QxGeDoubleArray* paramsV, QxGePoint3dArray* pointsU,
                                      QxGePoint3dArray* pointsV, double tol) const
{
  return surfaceImpl()->getSingularities(*this, paramsU, paramsV, pointsU, pointsV, tol);
}

bool qxGeExamineSurfaceGrid(const QxGeSurface& surface, int& rows, int& columns, const QxGeTolerance&)
{
  constexpr int kGrid = 6;
  rows = 0;
  columns = 0;
  if (surface.type() != kNurbSurface)
    return false;
  QxGeUvBox box;
  surface.getEnvelope(box);
  if (!box.isBounded())
    return false;
  const double u0 = box.u.lowerBound(), du = (box.u.upperBound() - u0) / (kGrid - 1);
  const double v0 = box.v.lowerBound(), dv = (box.v.upperBound() - v0) / (kGrid - 1);
  bool finite = true;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      const QxGePoint3d p = surface.evalPoint(QxGePoint2d{u0 + i * du, v0 + j * dv});
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
  }
  rows = kGrid;
  columns = kGrid;
  return finite;
}

bool QxGeSurface::examineGrid(int& rows, int& columns, const QxGeTolerance& tol) const
{
  return qxGeExamineSurfaceGrid(*this, rows, columns, tol);
}
