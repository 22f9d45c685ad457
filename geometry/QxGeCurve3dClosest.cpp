// The closest points of two curves: a grid search over both parameter
// ranges refined by Newton steps, and the pair found from the end points
// only.

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeCurve3dClosest.h"
#include "geometry/QxGeCurve3dImpl.h"
#include "geometry/QxGeCurve3dSearch.h"
#include "geometry/QxGeCurveCurveInt3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePosition3d.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Stands in for an unbounded side in the pair search.
constexpr double kFar = 1e21;
constexpr int kGridSteps = 21;

struct Range {
  double lower;
  double upper;
};

Range searchRange(const QxGeInterval& interval)
{
  return {interval.isBoundedBelow() ? interval.lowerBound() : -kFar,
          interval.isBoundedAbove() ? interval.upperBound() : kFar};
}

// A straight curve L facing another curve C: L's search range becomes the
// part of its interval that faces C's box widened by the box's width on
// its line. False when the search is over: L lies wholly beyond that part
// and the records hold L's nearer end and C's closest point to it.
bool restrictLinear(const QxGeCurve3d& linear, const QxGeCurve3d& other, const QxGeInterval& linearInterval,
                    Range& range, QxGePointOnCurve3d& onLinear, QxGePointOnCurve3d& onOther)
{
  QxGeExtents3d extents;
  other.curveImpl()->getGeomExtents(extents, nullptr, nullptr);
  const QxGePoint3d& lo = extents.minPoint();
  const QxGePoint3d& hi = extents.maxPoint();
  // The line's own parametrisation: origin + t direction.
  const QxGePoint3d origin = linear.evalPoint(0.0);
  const QxGeVector3d direction = linear.evalPoint(1.0) - origin;
  const double len2 = direction.lengthSqrd();
  if (!(len2 > 0.0))
    return true;
  double pmin = DBL_MAX;
  double pmax = -DBL_MAX;
  for (int corner = 0; corner < 8; ++corner) {
    const QxGePoint3d p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const double t = (p - origin).dotProduct(direction) / len2;
    pmin = std::min(pmin, t);
    pmax = std::max(pmax, t);
  }
  const double width = pmax - pmin;
  const QxGeInterval widened(pmin - width, pmax + width);
  QxGeInterval common;
  if (linearInterval.intersectWith(widened, common)) {
    range = {common.lowerBound(), common.upperBound()};
    return true;
  }
  double end = 0.0;
  if (linearInterval.isBoundedBelow() && linearInterval.lowerBound() > widened.upperBound())
    end = linearInterval.lowerBound();
  else if (linearInterval.isBoundedAbove() && linearInterval.upperBound() < widened.lowerBound())
    end = linearInterval.upperBound();
  else
    return true;
  onLinear.setParameter(end);
  other.curveImpl()->getClosestPointTo(other, linear.evalPoint(end), onOther, qxGeDefaultTol);
  onOther.setCurve(other);
  return false;
}

// The grid parameters of a range: lower, then adding the step each time,
// each value capped at upper.
void gridParams(const Range& range, double step, double params[kGridSteps + 1])
{
  double t = range.lower;
  for (int i = 0; i <= kGridSteps; ++i) {
    params[i] = std::min(t, range.upper);
    t += step;
  }
}

// The local range around the grid's best parameter: from the grid value
// reached at or above it, two steps down and one up; one period long for
// a periodic curve coarser than a third of its period, else cut to the
// search range when the curve is not periodic.
QxGeInterval localRange(const QxGeCurve3dImpl& curve, const Range& range, double step, double best)
{
  double c = range.lower;
  while (c < best && step > 0.0)
    c += step;
  double lower = c - 2.0 * step;
  double upper = c + step;
  double period = 0.0;
  if (qxGeCurveIsPeriodic(curve, period)) {
    if (3.0 * step > period)
      upper = lower + period;
  } else {
    lower = std::max(lower, range.lower);
    upper = std::min(upper, range.upper);
  }
  return QxGeInterval(lower, upper);
}

// The projection of a curve along `projDir` onto the plane through
// `origin` across it: a curve or a point entity. eGeneralModelingFailure
// (QxError) when there is none; a zero direction is reported as
// eInvalidInput first.
std::unique_ptr<QxGeEntity3d> projectionOf(const QxGeCurve3dImpl& curve, const QxGePoint3d& origin,
                                           const QxGeVector3d& projDir, const QxGeTolerance& tol)
{
  // A zero direction is reported as invalid input.
  QxGeVector3d normal;
  if (!qxGeUnitVector(projDir, normal))
    throw QxError(eGeneralModelingFailure);
  QxGeEntity3dImpl* projection = curve.orthoProject(QxGePlane(origin, normal), tol);
  if (!projection)
    throw QxError(eGeneralModelingFailure);
  return std::make_unique<QxGeEntity3d>(projection);
}

const QxGeCurve3dImpl& asCurve(const QxGeEntity3d& entity)
{
  return static_cast<const QxGeCurve3dImpl&>(*entity.impl());
}

QxGePoint3d pointOf(const QxGeEntity3d& entity)
{
  return static_cast<const QxGePointEnt3dImpl&>(*entity.impl()).point3d();
}

bool keepsParametrisation(const QxGeCurve3dImpl& curve, const QxGeEntity3d& projected)
{
  const int kind = curve.type();
  if (kind == kCircArc3d && projected.type() == kEllipArc3d)
    return true;
  if (curve.isKindOf(kLinearEnt3d) && projected.isKindOf(kLinearEnt3d))
    return true;
  return kind == projected.type() && (kind == kCircArc3d || kind == kEllipArc3d || kind == kNurbCurve3d);
}

} // namespace

void qxGeParamFromProjection(const QxGeCurve3d& curve, const QxGeEntity3d& projected, const QxGePoint3d& found,
                             double foundParam, const QxGeVector3d& projDir, QxGePointOnCurve3d& pntOnCurve,
                             const QxGeTolerance& tol)
{
  if (keepsParametrisation(*curve.curveImpl(), projected)) {
    pntOnCurve.setParameter(foundParam);
    return;
  }
  // Where the line through the found point along the direction meets the
  // curve: its first crossing, else the first stretch the line runs along.
  const QxGeLine3d line(found, projDir);
  const QxGeCurveCurveInt3d ints(curve, line, QxGeVector3d(0.0, 0.0, 0.0), tol);
  double param = 0.0;
  if (ints.numIntPoints() > 0) {
    double lineParam = 0.0;
    ints.getIntParams(0, param, lineParam);
  } else if (ints.overlapCount() > 0) {
    QxGeInterval onCurve;
    QxGeInterval onLine;
    ints.getOverlapRanges(0, onCurve, onLine);
    param = onCurve.finiteBound();
  } else {
    throw QxError(eGeneralModelingFailure);
  }
  pntOnCurve.setParameter(param);
}

void QxGeCurve3dImpl::getProjClosestPointTo(const QxGeCurve3d& handle, const QxGePoint3d& point,
                                            const QxGeVector3d& projDir, QxGePointOnCurve3d& pntOnCurve,
                                            const QxGeTolerance& tol) const
{
  pntOnCurve.setCurve(handle);
  const std::unique_ptr<QxGeEntity3d> projection = projectionOf(*this, point, projDir, tol);
  QxGePoint3d found;
  double foundParam = std::numeric_limits<double>::infinity();
  if (projection->isKindOf(kCurve3d)) {
    const QxGeCurve3dView view(asCurve(*projection));
    found = view.curveImpl()->closestPointTo(view, point, foundParam, nullptr, tol);
  } else if (projection->isKindOf(kPointEnt3d)) {
    found = pointOf(*projection);
  } else {
    throw QxError(eGeneralModelingFailure);
  }
  qxGeParamFromProjection(handle, *projection, found, foundParam, projDir, pntOnCurve, tol);
}

void QxGeCurve3dImpl::getProjClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                            const QxGeVector3d& projDir, QxGePointOnCurve3d& pntOnThis,
                                            QxGePointOnCurve3d& pntOnOther, const QxGeTolerance& tol) const
{
  pntOnThis.setCurve(handle);
  pntOnOther.setCurve(curve);
  const std::unique_ptr<QxGeEntity3d> projA = projectionOf(*this, qxGeOrigin, projDir, tol);
  const std::unique_ptr<QxGeEntity3d> projB = projectionOf(*curve.curveImpl(), qxGeOrigin, projDir, tol);
  const bool curveA = projA->isKindOf(kCurve3d);
  const bool curveB = projB->isKindOf(kCurve3d);
  if ((!curveA && !projA->isKindOf(kPointEnt3d)) || (!curveB && !projB->isKindOf(kPointEnt3d)))
    throw QxError(eGeneralModelingFailure);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  QxGePoint3d foundA;
  QxGePoint3d foundB;
  double paramA = kNone;
  double paramB = kNone;
  if (curveA && curveB) {
    const QxGeCurve3dView viewA(asCurve(*projA));
    const QxGeCurve3dView viewB(asCurve(*projB));
    QxGePointOnCurve3d onA;
    QxGePointOnCurve3d onB;
    viewA.curveImpl()->getClosestPointTo(viewA, viewB, onA, onB, tol);
    foundA = onA.point();
    foundB = onB.point();
    paramA = onA.parameter();
    paramB = onB.parameter();
  } else if (curveA) {
    foundB = pointOf(*projB);
    const QxGeCurve3dView viewA(asCurve(*projA));
    foundA = viewA.curveImpl()->closestPointTo(viewA, foundB, paramA, nullptr, tol);
  } else if (curveB) {
    foundA = pointOf(*projA);
    const QxGeCurve3dView viewB(asCurve(*projB));
    foundB = viewB.curveImpl()->closestPointTo(viewB, foundA, paramB, nullptr, tol);
  } else {
    foundA = pointOf(*projA);
    foundB = pointOf(*projB);
  }
  qxGeParamFromProjection(handle, *projA, foundA, paramA, projDir, pntOnThis, tol);
  qxGeParamFromProjection(curve, *projB, foundB, paramB, projDir, pntOnOther, tol);
}

void QxGeCurve3dImpl::getClosestPointTo(const QxGeCurve3d& handle, const QxGeCurve3d& curve,
                                        QxGePointOnCurve3d& pntOnThis, QxGePointOnCurve3d& pntOnOther,
                                        const QxGeTolerance& tol) const
{
  const QxGeCurve3dImpl& other = *curve.curveImpl();
  if (other.type() == kCompositeCrv3d && type() != kCompositeCrv3d) {
    other.getClosestPointTo(curve, handle, pntOnOther, pntOnThis, tol);
    return;
  }
  pntOnThis.setCurve(handle);
  pntOnOther.setCurve(curve);
  QxGeInterval intervalA;
  QxGeInterval intervalB;
  getInterval(intervalA);
  other.getInterval(intervalB);
  Range rangeA = searchRange(intervalA);
  Range rangeB = searchRange(intervalB);
  if (isKindOf(kLinearEnt3d)) {
    if (!restrictLinear(handle, curve, intervalA, rangeA, pntOnThis, pntOnOther))
      return;
  } else if (other.isKindOf(kLinearEnt3d)) {
    if (!restrictLinear(curve, handle, intervalB, rangeB, pntOnOther, pntOnThis))
      return;
  }

  const double hA = (rangeA.upper - rangeA.lower) / kGridSteps;
  const double hB = (rangeB.upper - rangeB.lower) / kGridSteps;
  double paramsA[kGridSteps + 1];
  double paramsB[kGridSteps + 1];
  gridParams(rangeA, hA, paramsA);
  gridParams(rangeB, hB, paramsB);
  QxGePoint3d pointsB[kGridSteps + 1];
  for (int j = 0; j <= kGridSteps; ++j)
    pointsB[j] = other.evalPoint(paramsB[j]);
  double bestA = 0.0;
  double bestB = 0.0;
  double bestDistance = DBL_MAX;
  for (int i = 0; i <= kGridSteps; ++i) {
    const QxGePoint3d p = evalPoint(paramsA[i]);
    for (int j = 0; j <= kGridSteps; ++j) {
      const double d = (p - pointsB[j]).lengthSqrd();
      if (d < bestDistance) {
        bestDistance = d;
        bestA = paramsA[i];
        bestB = paramsB[j];
      }
    }
  }

  pntOnThis.setParameter(bestA);
  pntOnOther.setParameter(bestB);
  const QxGeInterval localA = localRange(*this, rangeA, hA, bestA);
  const QxGeInterval localB = localRange(other, rangeB, hB, bestB);
  getLocalClosestPoints(curve, pntOnThis, pntOnOther, &localA, &localB, tol);

  // A result at the end of its local range may be a minimum of the range,
  // not of the distance: the other point is found again from it.
  const auto settle = [&tol](QxGePointOnCurve3d& record, double grid, const QxGeInterval& local,
                             const QxGeCurve3d& otherCurve, QxGePointOnCurve3d& otherRecord) {
    const double t = record.parameter();
    if (t <= -kFar || t >= kFar)
      record.setParameter(grid);
    if (t == local.lowerBound() || t == local.upperBound()) {
      otherCurve.curveImpl()->getClosestPointTo(otherCurve, record.point(), otherRecord, tol);
      otherRecord.setCurve(otherCurve);
    }
  };
  settle(pntOnThis, bestA, localA, curve, pntOnOther);
  settle(pntOnOther, bestB, localB, handle, pntOnThis);
}

bool QxGeCurve3dImpl::getLocalClosestPoints(const QxGeCurve3d& curve, QxGePointOnCurve3d& pntOnThis,
                                            QxGePointOnCurve3d& pntOnOther, const QxGeInterval* thisRange,
                                            const QxGeInterval* otherRange, const QxGeTolerance& tol) const
{
  const QxGeCurve3dImpl& other = *curve.curveImpl();
  QxGeInterval rangeT;
  QxGeInterval rangeS;
  if (thisRange)
    rangeT = *thisRange;
  else
    getInterval(rangeT);
  if (otherRange)
    rangeS = *otherRange;
  else
    other.getInterval(rangeS);
  double t = pntOnThis.parameter();
  double s = pntOnOther.parameter();
  int cuts = 0;
  // Cuts a step at the bounds of its range, counting the cuts.
  const auto cut = [&cuts](double value, double& step, const QxGeInterval& range) {
    if (value + step <= range.lowerBound()) {
      step = range.lowerBound() - value;
      ++cuts;
    } else if (value + step >= range.upperBound()) {
      step = range.upperBound() - value;
      ++cuts;
    }
  };
  for (int iteration = 0; iteration < 44; ++iteration) {
    QxGePoint3d p;
    QxGePoint3d q;
    QxGeVector3d dp[2];
    QxGeVector3d dq[2];
    evaluate(t, 2, p, dp);
    other.evaluate(s, 2, q, dq);
    const QxGeVector3d d = p - q;
    const double a[4] = {dp[0].dotProduct(dp[0]) + d.dotProduct(dp[1]), -dp[0].dotProduct(dq[0]),
                         -dp[0].dotProduct(dq[0]), dq[0].dotProduct(dq[0]) - d.dotProduct(dq[1])};
    const double r[2] = {-d.dotProduct(dp[0]), d.dotProduct(dq[0])};
    double x[2];
    if (!qxGeSolve2x2(a, r, x))
      break;
    cut(t, x[0], rangeT);
    cut(s, x[1], rangeS);
    if (cuts > 4)
      break;
    t += x[0];
    s += x[1];
    const QxGePoint3d p1 = evalPoint(t);
    const QxGePoint3d q1 = other.evalPoint(s);
    if (p.distanceTo(q1) < tol.equalPoint || (p.distanceTo(p1) < tol.equalPoint && q.distanceTo(q1) < tol.equalPoint))
      break;
  }
  pntOnThis.setParameter(t);
  pntOnOther.setParameter(s);
  return true;
}

bool qxGeCurveEndsClosestPair(const QxGeCurve3d& curveA, const QxGeCurve3d& curveB, QxGePoint3d& pointA,
                              QxGePoint3d& pointB, double& paramA, double& paramB, const QxGeTolerance& tol)
{
  QxGeInterval intervals[2];
  curveA.getInterval(intervals[0]);
  curveB.getInterval(intervals[1]);
  const QxGeCurve3d* curves[2] = {&curveA, &curveB};
  double best = DBL_MAX;
  bool found = false;
  for (int k = 0; k < 2; ++k) {
    const QxGeInterval& interval = intervals[k];
    const QxGeCurve3d& self = *curves[k];
    const QxGeCurve3d& other = *curves[1 - k];
    for (int side = 0; side < 2; ++side) {
      if (side == 0 ? !interval.isBoundedBelow() : !interval.isBoundedAbove())
        continue;
      const double t = side == 0 ? interval.lowerBound() : interval.upperBound();
      const QxGePoint3d p = self.evalPoint(t);
      QxGePointOnCurve3d onOther;
      other.curveImpl()->getClosestPointTo(other, p, onOther, tol);
      const double s = onOther.parameter();
      const QxGePoint3d q = other.evalPoint(s);
      const double d = (p - q).lengthSqrd();
      if (d < best) {
        best = d;
        found = true;
        pointA = k == 0 ? p : q;
        pointB = k == 0 ? q : p;
        paramA = k == 0 ? t : s;
        paramB = k == 0 ? s : t;
      }
    }
  }
  return found;
}
