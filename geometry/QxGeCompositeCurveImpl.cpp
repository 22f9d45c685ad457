#include "geometry/QxGeCompositeCurveImpl.h"

#include "geometry/QxGeCompositeCurve2d.h"
#include "geometry/QxGeCompositeCurve3d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"

#include <cmath>
#include <memory>

namespace {

// Member lengths at or below this are zero.
constexpr double kZeroLength = 1e-10;
// Intervals built here.
constexpr double kIntervalTol = 1e-12;

template <class Curve>
const auto& implOf(const QxSharedPtr<Curve>& member)
{
  return *member->curveImpl();
}

} // namespace

template <class Traits>
QxGeCompositeCurveImpl<Traits>::QxGeCompositeCurveImpl() = default;

template <class Traits>
QxGeCompositeCurveImpl<Traits>::QxGeCompositeCurveImpl(const CurveArray& curves)
{
  updateMembers(curves);
}

template <class Traits>
QxGeCompositeCurveImpl<Traits>::QxGeCompositeCurveImpl(const QxGeCompositeCurveImpl& source) : Base(source)
{
  *this = source;
}

template <class Traits>
QxGeCompositeCurveImpl<Traits>& QxGeCompositeCurveImpl<Traits>::operator=(const QxGeCompositeCurveImpl& source)
{
  if (this == &source)
    return *this;
  members_ = source.ownMembers();
  lengths_ = source.lengths_;
  intervals_ = source.intervals_;
  offsets_ = source.offsets_;
  closed_ = source.closed_;
  interval_ = source.interval_;
  return *this;
}

template <class Traits>
bool QxGeCompositeCurveImpl<Traits>::isEqualTo(const EntityImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != this->type())
    return false;
  const auto& composite = static_cast<const QxGeCompositeCurveImpl&>(other);
  const double bound = tol.equalPoint;
  const auto near = [bound](double a, double b) { return std::fabs(a - b) <= bound; };
  if (members_.length() != composite.members_.length())
    return false;
  for (std::uint32_t k = 0; k < members_.length(); ++k) {
    const auto& mine = members_[k];
    const auto& theirs = composite.members_[k];
    if (!mine || !theirs) {
      if (mine.get() != theirs.get())
        return false;
      continue;
    }
    if (mine->type() != theirs->type() || !implOf(mine).isEqualTo(implOf(theirs), tol))
      return false;
  }
  // Lengths and member intervals follow from the members.
  return near(interval_.lowerBound(), composite.interval_.lowerBound()) &&
         near(interval_.upperBound(), composite.interval_.upperBound());
}

template <class Traits>
typename Traits::EntityImpl& QxGeCompositeCurveImpl<Traits>::transformBy(const Matrix& matrix)
{
  // Other composites and callers may share the members: change copies.
  const CurveArray members = ownMembers();
  for (const auto& member : members)
    if (member)
      member->transformBy(matrix);
  updateMembers(members);
  return *this;
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::getInterval(QxGeInterval& interval) const
{
  interval = interval_;
}

template <class Traits>
typename Traits::CurveImpl& QxGeCompositeCurveImpl<Traits>::reverseParam()
{
  CurveArray members = ownMembers();
  members.reverse();
  for (const auto& member : members)
    if (member)
      member->reverseParam();
  updateMembers(members);
  return *this;
}

template <class Traits>
bool QxGeCompositeCurveImpl<Traits>::setInterval(const QxGeInterval& interval)
{
  if (!interval.isBounded())
    return false;
  interval_ = interval;
  return true;
}

template <class Traits>
typename Traits::CurveImpl& QxGeCompositeCurveImpl<Traits>::setInterval()
{
  interval_ = QxGeInterval(0.0, totalLength());
  return *this;
}

template <class Traits>
double QxGeCompositeCurveImpl<Traits>::totalLength() const
{
  return offsets_.isEmpty() ? 0.0 : offsets_.last();
}

template <class Traits>
typename Traits::CurveArray QxGeCompositeCurveImpl<Traits>::ownMembers() const
{
  CurveArray members;
  members.reserve(members_.length());
  for (const auto& member : members_)
    members.append(QxSharedPtr<Curve>(member ? qxGeHandleCopy(*member) : nullptr));
  return members;
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::updateMembers(CurveArray members)
{
  // Everything is measured aside and stored only at the end, so a refused
  // member leaves the composite as it was.
  // A member array without entries behind its slots (a null shared handle)
  // has nothing to measure: such entries are dropped like empty segments.
  QxGeDoubleArray lengths;
  QxGeIntervalArray intervals;
  lengths.resize(members.length());
  intervals.resize(members.length());
  std::uint32_t k = 0;
  while (k < members.length()) {
    const QxSharedPtr<Curve> member = members[k];
    if (!member) {
      members.removeAt(k);
      lengths.removeAt(k);
      intervals.removeAt(k);
      continue;
    }
    QxGeInterval interval;
    member->getInterval(interval);
    intervals[k] = interval;
    double length = 0.0;
    if (!interval.isBounded())
      qxGeErrorFunc(eInvalidInput);
    else
      length = member->length(interval.lowerBound(), interval.upperBound(), qxGeDefaultTol);
    lengths[k] = length;
    const int kind = member->type();
    if (std::fabs(length) <= kZeroLength &&
        (kind == Traits::kSegmentKind || kind == Traits::kCircArcKind || kind == Traits::kEllipArcKind)) {
      members.removeAt(k);
      lengths.removeAt(k);
      intervals.removeAt(k);
      continue;
    }
    ++k;
  }
  QxGeDoubleArray offsets;
  offsets.reserve(lengths.length() + 1);
  double total = 0.0;
  offsets.append(total);
  for (double length : lengths)
    offsets.append(total += length);
  // Closed when the last member ends where the first one starts.
  Point start;
  Point end;
  const bool closed = total > 0.0 && implOf(members[0]).hasStartPoint(start) &&
                      implOf(members[members.length() - 1]).hasEndPoint(end) &&
                      start.isEqualTo(end, QxGeTolerance{1e-5, 1e-5});
  members_ = members;
  lengths_ = lengths;
  intervals_ = intervals;
  offsets_ = offsets;
  closed_ = closed;
  interval_ = QxGeInterval(0.0, total);
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::setMemberCurves(const Curve* const* curves, int count)
{
  CurveArray members;
  for (int i = 0; curves && i < count; ++i)
    if (curves[i])
      members.append(QxSharedPtr<Curve>(qxGeHandleCopy(*curves[i])));
  updateMembers(members);
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::setMemberCurves(const CurveArray& curves)
{
  updateMembers(curves);
}

template <class Traits>
int QxGeCompositeCurveImpl<Traits>::toMemberParam(double param, double& memberParam) const
{
  const auto count = static_cast<int>(members_.length());
  if (count == 0) {
    memberParam = 0.0;
    return -1;
  }
  if (param == 0.0) {
    memberParam = intervals_[0].lowerBound();
    return 0;
  }
  const double total = totalLength();
  if (closed_) {
    // A closed composite: the parameter runs round. fmod keeps a huge
    // parameter from walking round one length at a time.
    if (param > total) {
      param = std::fmod(param, total);
      if (param == 0.0)
        param = total;
    } else if (param < 0.0) {
      param = std::fmod(param, total);
      if (param < 0.0)
        param += total;
    }
  }
  double begin = 0.0;
  for (int k = 0; k < count; ++k) {
    double finish = begin + lengths_[k];
    if (param <= finish || (k == count - 1 && param <= finish + qxGeDefaultTol.equalPoint)) {
      // Zero-length members pass the parameter on to the next one.
      while (lengths_[k] == 0.0 && k + 1 < count) {
        ++k;
        finish = begin + lengths_[k];
      }
      if (param == finish)
        memberParam = intervals_[k].upperBound();
      else
        memberParam = implOf(members_[k]).paramAtLength(intervals_[k].lowerBound(), param - begin, true, kZeroLength);
      return k;
    }
    begin = finish;
  }
  // Beyond the end: the last member is extended.
  const int k = count - 1;
  begin -= lengths_[k];
  memberParam = implOf(members_[k]).paramAtLength(intervals_[k].lowerBound(), param - begin, true, kZeroLength);
  return k;
}

template <class Traits>
double QxGeCompositeCurveImpl<Traits>::fromMemberParam(double memberParam, int index) const
{
  if (index < 0 || index >= static_cast<int>(members_.length())) {
    qxGeErrorFunc(eInvalidInput);
    return 0.0;
  }
  return offsets_[index] + implOf(members_[index]).length(intervals_[index].lowerBound(), memberParam, qxGeDefaultTol);
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::evaluate(double param, int numDeriv, Point& point, Vector* derivs) const
{
  if (numDeriv >= 3)
    throw QxError(eNotImplementedYet);
  double memberParam = 0.0;
  const int k = toMemberParam(param, memberParam);
  if (k < 0) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  Vector buffer[2];
  const int order = numDeriv < 0 ? 0 : numDeriv;
  implOf(members_[k]).evaluate(memberParam, order, point, order > 0 ? buffer : nullptr);
  if (order == 0 || !derivs)
    return;
  // Derivatives along the arc length: unit tangent, curvature vector.
  Vector tangent = buffer[0];
  const double speed = tangent.length();
  if (speed > 1e-300)
    tangent = tangent / speed;
  derivs[0] = tangent;
  if (order == 2) {
    const Vector second = buffer[1];
    const double along = second.dotProduct(tangent);
    derivs[1] = speed > 1e-300 ? (second - tangent * along) / (speed * speed) : second - tangent * along;
  }
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                                        PointArray& points, QxGeDoubleArray* params) const
{
  const std::uint32_t first = points.length();
  double u = 0.0;
  double v = 0.0;
  const int i = toMemberParam(fromParam, u);
  const int j = toMemberParam(toParam, v);
  if (i < 0 || j < 0) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  // Parameters are always gathered: they are mapped member by member.
  QxGeDoubleArray local;
  QxGeDoubleArray& out = params ? *params : local;
  const std::uint32_t firstParam = out.length();
  const auto sample = [&](int k, double from, double to) {
    const std::uint32_t mark = out.length();
    implOf(members_[k]).appendSamplePoints(from, to, approxEps, points, &out);
    for (std::uint32_t n = mark; n < out.length(); ++n)
      out[n] = fromMemberParam(out[n], k);
  };
  const auto count = static_cast<int>(members_.length());
  if (i != j) {
    sample(i, u, intervals_[i].upperBound());
    for (int k = (i + 1) % count; k != j; k = (k + 1) % count)
      sample(k, intervals_[k].lowerBound(), intervals_[k].upperBound());
    sample(j, intervals_[j].lowerBound(), v);
  } else if (u <= v) {
    sample(i, u, v);
  }
  // A member's end and the next one's equal start are listed once.
  for (std::uint32_t n = points.length(); n-- > first + 1;) {
    if (points[n].isEqualTo(points[n - 1], qxGeDefaultTol)) {
      points.removeAt(n);
      const std::uint32_t p = firstParam + (n - first);
      if (p < out.length())
        out.removeAt(p);
    }
  }
}

template <class Traits>
typename Traits::Point QxGeCompositeCurveImpl<Traits>::closestPointTo(const Curve&, const Point& point, double& param,
                                                                      const QxGeInterval* range,
                                                                      const QxGeTolerance& tol) const
{
  const auto count = static_cast<int>(members_.length());
  if (count == 0) {
    param = 0.0;
    return Point();
  }
  const double total = totalLength();
  int first = 0;
  int last = count - 1;
  double localLower = 0.0;
  double localUpper = 0.0;
  bool hasLower = false;
  bool hasUpper = false;
  if (range) {
    if (range->isBoundedBelow() && range->lowerBound() > 0.0) {
      const int k = toMemberParam(range->lowerBound(), localLower);
      if (k >= 0) {
        first = k;
        hasLower = true;
      }
    }
    if (range->isBoundedAbove() && range->upperBound() < total) {
      const int k = toMemberParam(range->upperBound(), localUpper);
      if (k >= 0) {
        last = k;
        hasUpper = true;
      }
    }
  }
  Point best;
  double bestParam = 0.0;
  double bestDistance = 0.0;
  int winner = -1;
  for (int k = first; k <= last; ++k) {
    QxGeInterval interval = intervals_[k];
    const double width = interval.isBounded() ? interval.length() : -1.0;
    if (lengths_[k] != 0.0)
      interval.setTolerance(width * tol.equalPoint / lengths_[k]);
    if (k == first && hasLower)
      interval.setLower(localLower);
    if (k == last && hasUpper)
      interval.setUpper(localUpper);
    double memberParam = 0.0;
    const Point found = implOf(members_[k]).closestPointTo(*members_[k], point, memberParam, &interval, tol);
    const double distance = (found - point).lengthSqrd();
    if (winner < 0 || distance < bestDistance) {
      winner = k;
      best = found;
      bestParam = memberParam;
      bestDistance = distance;
    }
  }
  if (winner < 0) {
    // An empty range (first past last) answers nothing better than the
    // start of the range.
    param = range && range->isBoundedBelow() ? range->lowerBound() : 0.0;
    return this->evalPoint(param);
  }
  param = fromMemberParam(bestParam, winner);
  return best;
}

template <class Traits>
typename Traits::Point QxGeCompositeCurveImpl<Traits>::closestPointTo(const Curve&, const Point& point,
                                                                      const QxGeTolerance& tol) const
{
  Point best;
  double bestDistance = 0.0;
  bool found = false;
  for (const auto& member : members_) {
    const Point candidate = member->closestPointTo(point, tol);
    const double distance = (candidate - point).lengthSqrd();
    if (!found || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
      found = true;
    }
  }
  return best;
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::getClosestPointTo(const Curve& handle, const Curve& curve,
                                                       PointOnCurve& pntOnThis, PointOnCurve& pntOnOther,
                                                       const QxGeTolerance& tol) const
{
  pntOnThis.setCurve(handle);
  double best = 1e300;
  int winner = -1;
  double winnerParam = 0.0;
  for (std::uint32_t k = 0; k < members_.length(); ++k) {
    const Curve& member = *members_[k];
    PointOnCurve onMember;
    PointOnCurve onOther;
    implOf(members_[k]).getClosestPointTo(member, curve, onMember, onOther, tol);
    const double distance = member.evalPoint(onMember.parameter()).distanceTo(curve.evalPoint(onOther.parameter()));
    if (distance < best) {
      best = distance;
      winner = static_cast<int>(k);
      winnerParam = onMember.parameter();
      pntOnOther.setCurve(curve);
      pntOnOther.setParameter(onOther.parameter());
    }
  }
  if (winner >= 0)
    pntOnThis.setParameter(fromMemberParam(winnerParam, winner));
}

template <class Traits>
bool QxGeCompositeCurveImpl<Traits>::isOn(const Curve&, const Point& point, double& param,
                                          const QxGeTolerance& tol) const
{
  param = 0.0;
  for (std::uint32_t k = 0; k < members_.length(); ++k) {
    double memberParam = 0.0;
    if (members_[k]->isOn(point, memberParam, tol)) {
      param = fromMemberParam(memberParam, static_cast<int>(k));
      return true;
    }
  }
  return false;
}

template <class Traits>
double QxGeCompositeCurveImpl<Traits>::paramOf(const Curve&, const Point& point, const QxGeTolerance& tol) const
{
  double bestDistance = 0.0;
  double bestParam = 0.0;
  int winner = -1;
  for (std::uint32_t k = 0; k < members_.length(); ++k) {
    const Curve& member = *members_[k];
    double memberParam = member.paramOf(point, tol);
    const QxGeInterval& interval = intervals_[k];
    if (interval.isBoundedAbove() && memberParam >= interval.upperBound())
      memberParam = interval.upperBound();
    else if (interval.isBoundedBelow() && memberParam <= interval.lowerBound())
      memberParam = interval.lowerBound();
    const double distance = (member.evalPoint(memberParam) - point).lengthSqrd();
    if (winner < 0 || distance < bestDistance) {
      winner = static_cast<int>(k);
      bestDistance = distance;
      bestParam = memberParam;
    }
  }
  if (winner < 0)
    return 0.0;
  return fromMemberParam(bestParam, winner);
}

template <class Traits>
double QxGeCompositeCurveImpl<Traits>::length(double fromParam, double toParam, const QxGeTolerance&) const
{
  return toParam - fromParam;
}

template <class Traits>
double QxGeCompositeCurveImpl<Traits>::paramAtLength(double datumParam, double length, bool posParamDir,
                                                     double) const
{
  return posParamDir ? datumParam + length : datumParam - length;
}

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::getSplitCurves(double param, Curve*& piece1, Curve*& piece2) const
{
  piece1 = nullptr;
  piece2 = nullptr;
  const double t = interval_.tolerance();
  if ((interval_.isBoundedBelow() && param < interval_.lowerBound() - t) ||
      (interval_.isBoundedAbove() && param > interval_.upperBound() + t))
    return;
  std::unique_ptr<Curve> first(newHandle(static_cast<Base*>(this->copy())));
  std::unique_ptr<Curve> second(newHandle(static_cast<Base*>(this->copy())));
  QxGeInterval lower(interval_.lowerBound(), param);
  QxGeInterval upper(param, interval_.upperBound());
  lower.setTolerance(kIntervalTol);
  upper.setTolerance(kIntervalTol);
  first->setInterval(lower);
  second->setInterval(upper);
  piece1 = first.release();
  piece2 = second.release();
}

template <class Traits>
bool QxGeCompositeCurveImpl<Traits>::hasStartPoint(Point& point) const
{
  if (members_.isEmpty()) {
    point = Point();
    return true;
  }
  if (interval_.lowerBound() != 0.0) {
    point = this->evalPoint(interval_.lowerBound());
    return true;
  }
  return implOf(members_[0]).hasStartPoint(point);
}

template <class Traits>
bool QxGeCompositeCurveImpl<Traits>::hasEndPoint(Point& point) const
{
  if (members_.isEmpty()) {
    point = Point();
    return true;
  }
  point = this->evalPoint(interval_.upperBound());
  return true;
}

namespace {

// `extents` merged into `result`; an empty result is replaced.
template <class Extents>
void mergeExtents(Extents& result, const Extents& extents)
{
  if (!result.isValidExtents()) {
    result = extents;
  } else if (extents.isValidExtents()) {
    result.addPoint(extents.minPoint());
    result.addPoint(extents.maxPoint());
  }
}

} // namespace

template <class Traits>
void QxGeCompositeCurveImpl<Traits>::getGeomExtents(Extents& extents, const QxGeInterval* range,
                                                    const Matrix* matrix) const
{
  extents = Extents();
  QxGeInterval common = interval_;
  if (range && !range->intersectWith(interval_, common)) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  double lowerParam = 0.0;
  double upperParam = 0.0;
  const int first = toMemberParam(common.lowerBound(), lowerParam);
  const int last = toMemberParam(common.upperBound(), upperParam);
  if (first < 0 || last < 0) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const auto memberExtents = [&](int k, double from, double to) {
    QxGeInterval part(from, to);
    part.setTolerance(kIntervalTol);
    Extents piece;
    implOf(members_[k]).getGeomExtents(piece, &part, matrix);
    mergeExtents(extents, piece);
  };
  if (first == last) {
    memberExtents(first, lowerParam, upperParam);
    return;
  }
  // A wrapped range on a closed composite may end on an earlier member:
  // run on round the end.
  const auto count = static_cast<int>(members_.length());
  memberExtents(first, lowerParam, intervals_[first].upperBound());
  for (int k = (first + 1) % count; k != last; k = (k + 1) % count)
    memberExtents(k, intervals_[k].lowerBound(), intervals_[k].upperBound());
  memberExtents(last, intervals_[last].lowerBound(), upperParam);
}

template class QxGeCompositeCurveImpl<QxGeCompositeCurve3dTraits>;
template class QxGeCompositeCurveImpl<QxGeCompositeCurve2dTraits>;

// The 3D class.

QxGeCompositeCurve3dImpl::QxGeCompositeCurve3dImpl()
{
  QxGeCurve3dSharedArray members;
  members.append(QxSharedPtr<QxGeCurve3d>(new QxGeLineSeg3d(QxGePoint3d(0, 0, 0), QxGePoint3d(1, 0, 0))));
  setMemberCurves(members);
}

QxGeCompositeCurve3dImpl::QxGeCompositeCurve3dImpl(const QxGeCurve3dSharedArray& curves)
    : QxGeCompositeCurveImpl(curves)
{
}

bool QxGeCompositeCurve3dImpl::isKindOf(int kind) const
{
  return kind == kCompositeCrv3d || QxGeCompositeCurveImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeCompositeCurve3dImpl::copy() const
{
  return new QxGeCompositeCurve3dImpl(*this);
}

QxGeCurve3d* QxGeCompositeCurve3dImpl::newHandle(QxGeCurve3dImpl* impl) const
{
  return new QxGeCompositeCurve3d(static_cast<QxGeCompositeCurve3dImpl*>(impl));
}

QxGeEntity3dImpl* QxGeCompositeCurve3dImpl::project(const QxGePlane& plane, const QxGeVector3d& projDir,
                                                    const QxGeTolerance& tol) const
{
  if (members_.isEmpty())
    return nullptr;
  QxGeCurve3dSharedArray curves;
  std::unique_ptr<QxGeEntity3dImpl> point;
  for (const auto& member : members_) {
    std::unique_ptr<QxGeEntity3dImpl> projected(implOf(member).project(plane, projDir, tol));
    if (!projected) {
      // Projected whole through the NURBS form instead.
      const QxGeCurve3dView self(*this);
      std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeConvertCurveToNurbs(self, tol, false));
      if (!nurbs)
        return nullptr;
      return nurbs->nurbImpl().project(plane, projDir, tol);
    }
    if (projected->isKindOf(kCurve3d)) {
      curves.append(QxSharedPtr<QxGeCurve3d>(new QxGeCurve3d(static_cast<QxGeCurve3dImpl*>(projected.release()))));
    } else if (projected->isKindOf(kPointEnt3d)) {
      point = std::move(projected);
    } else {
      qxGeErrorFunc(eGeneralModelingFailure);
      return nullptr;
    }
  }
  if (!curves.isEmpty())
    return new QxGeCompositeCurve3dImpl(curves);
  return point.release();
}

QxGeCurve2dImpl* QxGeCompositeCurve3dImpl::convertTo2d(const QxGeCurve3d&, bool sameParametrization,
                                                       const QxGeTolerance& tol) const
{
  QxGeCurve2dSharedArray curves;
  for (const auto& member : members_) {
    QxGeCurve2dImpl* flat = implOf(member).convertTo2d(*member, sameParametrization, tol);
    if (!flat)
      return nullptr;
    curves.append(QxSharedPtr<QxGeCurve2d>(new QxGeCurve2d(flat)));
  }
  std::unique_ptr<QxGeCompositeCurve2dImpl> result(new QxGeCompositeCurve2dImpl(curves));
  result->setInterval(interval_);
  return result.release();
}

// The 2D class.

QxGeCompositeCurve2dImpl::QxGeCompositeCurve2dImpl(const QxGeCurve2dSharedArray& curves)
    : QxGeCompositeCurveImpl(curves)
{
}

bool QxGeCompositeCurve2dImpl::isKindOf(int kind) const
{
  return kind == kCompositeCrv2d || QxGeCompositeCurveImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeCompositeCurve2dImpl::copy() const
{
  return new QxGeCompositeCurve2dImpl(*this);
}

QxGeCurve2d* QxGeCompositeCurve2dImpl::newHandle(QxGeCurve2dImpl* impl) const
{
  return new QxGeCompositeCurve2d(static_cast<QxGeCompositeCurve2dImpl*>(impl));
}

QxGeCurve3dImpl* QxGeCompositeCurve2dImpl::asCurve3d() const
{
  QxGeCurve3dSharedArray curves;
  for (const auto& member : members_) {
    QxGeCurve3dImpl* lifted = implOf(member).asCurve3d();
    if (!lifted)
      return nullptr;
    curves.append(QxSharedPtr<QxGeCurve3d>(new QxGeCurve3d(lifted)));
  }
  std::unique_ptr<QxGeCompositeCurve3dImpl> result(new QxGeCompositeCurve3dImpl(curves));
  result->setInterval(interval_);
  return result.release();
}
