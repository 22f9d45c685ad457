// The closest points of an arc to another curve, by the other curve's
// kind: straight lines, elliptical and circular arcs have answers of their
// own in the arc class, anything else goes to the generic search. Both
// records name the curves asked about, also where the work went through a
// copy of a curve.
#pragma once

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeLinearEnt3d.h"
#include "geometry/QxGePointOnCurve.h"

template <class Handle, class Arc>
void qxGeArcClosestPointsByKind(const Arc& arc, const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                const QxGeTolerance& tol)
{
  pntOnThis.setCurve(handle);
  pntOnOther.setCurve(curve);
  const Handle& self = static_cast<const Handle&>(handle);
  if (curve.isKindOf(kLinearEnt3d))
    arc.getClosestPointsToLinear(self, static_cast<const QxGeLinearEnt3d&>(curve), pntOnThis, pntOnOther, tol);
  else if (curve.type() == kEllipArc3d)
    arc.getClosestPointsToEllipArc(self, static_cast<const QxGeEllipArc3d&>(curve), pntOnThis, pntOnOther, tol);
  else if (curve.type() == kCircArc3d)
    arc.getClosestPointsToCircArc(self, static_cast<const QxGeCircArc3d&>(curve), pntOnThis, pntOnOther, tol);
  else
    arc.QxGeCurve3dImpl::getClosestPointTo(handle, curve, pntOnThis, pntOnOther, tol);
  pntOnThis.setCurve(handle);
  pntOnOther.setCurve(curve);
}
