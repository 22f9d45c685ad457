// Composite curves: one curve made of member curves run one after the
// other, in the order and direction they were given (nothing joins,
// reorders or reverses them). The parameter is the arc length along the
// members from the start of the first, so a composite parameter maps to one
// member and a parameter of that member (toMemberParam / fromMemberParam).
//
// The members are shared handles: whole member arrays can be shared
// between composites and with callers (getMemberCurves, setMemberCurves of
// an array); copies of a composite copy their members deeply, and so does
// a composite that changes its members (transformBy, reverseParam): the
// shared curves are never changed through it.
//
// One template serves the 3D and the 2D composite; the traits give the
// value and handle types of each dimension.
#pragma once

#include "geometry/QxGeCurve2dImpl.h"
#include "geometry/QxGeCurve3dImpl.h"

class QxGeCurve2d;
class QxGeCurve3d;
class QxGeExtents2d;
class QxGeExtents3d;
class QxGePointOnCurve2d;
class QxGePointOnCurve3d;

using QxGeIntervalArray = QxArray<QxGeInterval, QxMemoryAllocator<QxGeInterval>>;

struct QxGeCompositeCurve3dTraits {
  using Point = QxGePoint3d;
  using Vector = QxGeVector3d;
  using Matrix = QxGeMatrix3d;
  using Extents = QxGeExtents3d;
  using PointArray = QxGePoint3dArray;
  using Curve = QxGeCurve3d;
  using CurveImpl = QxGeCurve3dImpl;
  using EntityImpl = QxGeEntity3dImpl;
  using PointOnCurve = QxGePointOnCurve3d;
  using CurveArray = QxGeCurve3dSharedArray;
  // Members of these kinds are dropped when their length is zero.
  static constexpr int kSegmentKind = kLineSeg3d;
  static constexpr int kCircArcKind = kCircArc3d;
  static constexpr int kEllipArcKind = kEllipArc3d;
};

struct QxGeCompositeCurve2dTraits {
  using Point = QxGePoint2d;
  using Vector = QxGeVector2d;
  using Matrix = QxGeMatrix2d;
  using Extents = QxGeExtents2d;
  using PointArray = QxGePoint2dArray;
  using Curve = QxGeCurve2d;
  using CurveImpl = QxGeCurve2dImpl;
  using EntityImpl = QxGeEntity2dImpl;
  using PointOnCurve = QxGePointOnCurve2d;
  using CurveArray = QxGeCurve2dSharedArray;
  static constexpr int kSegmentKind = kLineSeg2d;
  static constexpr int kCircArcKind = kCircArc2d;
  static constexpr int kEllipArcKind = kEllipArc2d;
};

template <class Traits>
class QxGeCompositeCurveImpl : public Traits::CurveImpl {
public:
  using Base = typename Traits::CurveImpl;
  using Point = typename Traits::Point;
  using Vector = typename Traits::Vector;
  using Matrix = typename Traits::Matrix;
  using Extents = typename Traits::Extents;
  using PointArray = typename Traits::PointArray;
  using Curve = typename Traits::Curve;
  using EntityImpl = typename Traits::EntityImpl;
  using PointOnCurve = typename Traits::PointOnCurve;
  using CurveArray = typename Traits::CurveArray;

  QX_GE_HEAP_POOLED(QxGeCompositeCurveImpl)

  // No members; the interval is [0, 0].
  QxGeCompositeCurveImpl();
  // Shares `curves`.
  explicit QxGeCompositeCurveImpl(const CurveArray& curves);
  QxGeCompositeCurveImpl(const QxGeCompositeCurveImpl& source);
  // Deep copies of the source's members.
  QxGeCompositeCurveImpl& operator=(const QxGeCompositeCurveImpl& source);

  bool isEqualTo(const EntityImpl& other, const QxGeTolerance& tol) const override;
  EntityImpl& transformBy(const Matrix& matrix) override;

  void getInterval(QxGeInterval& interval) const override;
  // Member order and every member reversed.
  Base& reverseParam() override;
  // Stores a bounded interval as it stands (the members are not trimmed);
  // false for one not bounded on both sides.
  bool setInterval(const QxGeInterval& interval) override;
  // Back to [0, total length].
  Base& setInterval() override;

  using Base::closestPointTo;
  Point closestPointTo(const Curve& handle, const Point& point, double& param, const QxGeInterval* range,
                       const QxGeTolerance& tol) const override;
  Point closestPointTo(const Curve& handle, const Point& point, const QxGeTolerance& tol) const override;
  using Base::getClosestPointTo;
  void getClosestPointTo(const Curve& handle, const Curve& curve, PointOnCurve& pntOnThis, PointOnCurve& pntOnOther,
                         const QxGeTolerance& tol) const override;
  void getGeomExtents(Extents& extents, const QxGeInterval* range, const Matrix* matrix) const override;

  using Base::isOn;
  // On the first member that holds the point.
  bool isOn(const Curve& handle, const Point& point, double& param, const QxGeTolerance& tol) const override;
  using Base::paramOf;
  double paramOf(const Curve& handle, const Point& point, const QxGeTolerance& tol) const override;

  using Base::length;
  // The parameter is the arc length: to - from.
  double length(double fromParam, double toParam, const QxGeTolerance& tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir, double tol) const override;
  // Two copies of the whole composite with the intervals [lower, param] and
  // [param, upper]; both null for a parameter outside the interval.
  void getSplitCurves(double param, Curve*& piece1, Curve*& piece2) const override;

  bool hasStartPoint(Point& point) const override;
  bool hasEndPoint(Point& point) const override;
  // Derivatives along the arc length: the unit tangent and the curvature
  // vector. Orders above 2 throw eNotImplementedYet.
  void evaluate(double param, int numDeriv, Point& point, Vector* derivs) const override;
  using Base::appendSamplePoints;
  // The members' own samples, a point shared by two members listed once.
  void appendSamplePoints(double fromParam, double toParam, double approxEps, PointArray& points,
                          QxGeDoubleArray* params) const override;

  const CurveArray& memberCurves() const { return members_; }
  // `curves` shares the member array.
  void getMemberCurves(CurveArray& curves) const { curves = members_; }
  // Copies of `count` curves become the members.
  void setMemberCurves(const Curve* const* curves, int count);
  // The array is shared.
  void setMemberCurves(const CurveArray& curves);
  // The member holding composite parameter `param` and the parameter on it;
  // -1 when there is no member. A parameter at a join belongs to the member
  // that ends there; a closed composite wraps the parameter into its
  // interval; beyond the end the last member is extended.
  int toMemberParam(double param, double& memberParam) const;
  // The composite parameter of `memberParam` on member `index`
  // (eInvalidInput for an index outside the list).
  double fromMemberParam(double memberParam, int index) const;

protected:
  // `members` become the members: reads every member's interval and length,
  // drops zero-length segments and arcs, and resets the interval to
  // [0, total length]. A refused member changes nothing.
  void updateMembers(CurveArray members);
  // Deep copies of the members, to change without touching shared ones.
  CurveArray ownMembers() const;
  double totalLength() const;
  // Wraps a copy of this composite into a new public handle.
  virtual Curve* newHandle(Base* impl) const = 0;

  CurveArray members_;
  QxGeDoubleArray lengths_;
  QxGeIntervalArray intervals_;
  // offsets_[k]: the composite parameter where member k starts; the last
  // entry is the total length.
  QxGeDoubleArray offsets_;
  // The last member ends where the first starts: parameters run round.
  bool closed_ = false;
  QxGeInterval interval_{0.0, 0.0};
};

extern template class QxGeCompositeCurveImpl<QxGeCompositeCurve3dTraits>;
extern template class QxGeCompositeCurveImpl<QxGeCompositeCurve2dTraits>;

class QxGeCompositeCurve3dImpl : public QxGeCompositeCurveImpl<QxGeCompositeCurve3dTraits> {
public:
  QX_GE_HEAP_POOLED(QxGeCompositeCurve3dImpl)

  // One member: the segment from the origin to (1, 0, 0).
  QxGeCompositeCurve3dImpl();
  explicit QxGeCompositeCurve3dImpl(const QxGeCurve3dSharedArray& curves);
  QxGeCompositeCurve3dImpl(const QxGeCompositeCurve3dImpl& source) = default;
  QxGeCompositeCurve3dImpl& operator=(const QxGeCompositeCurve3dImpl& source) = default;

  bool isKindOf(int kind) const override;
  int type() const override { return kCompositeCrv3d; }
  QxGeEntity3dImpl* copy() const override;

  // The members projected one by one: a composite of the projected curves,
  // or the point when every member projects to a point. A member that
  // cannot be projected sends the whole curve through its NURBS form.
  QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                            const QxGeTolerance& tol) const override;
  // A 2D composite of the members' 2D forms; null when a member has none.
  QxGeCurve2dImpl* convertTo2d(const QxGeCurve3d& handle, bool sameParametrization,
                               const QxGeTolerance& tol) const override;

protected:
  QxGeCurve3d* newHandle(QxGeCurve3dImpl* impl) const override;
};

class QxGeCompositeCurve2dImpl : public QxGeCompositeCurveImpl<QxGeCompositeCurve2dTraits> {
public:
  QX_GE_HEAP_POOLED(QxGeCompositeCurve2dImpl)

  // No members.
  QxGeCompositeCurve2dImpl() = default;
  explicit QxGeCompositeCurve2dImpl(const QxGeCurve2dSharedArray& curves);
  QxGeCompositeCurve2dImpl(const QxGeCompositeCurve2dImpl& source) = default;
  QxGeCompositeCurve2dImpl& operator=(const QxGeCompositeCurve2dImpl& source) = default;

  bool isKindOf(int kind) const override;
  int type() const override { return kCompositeCrv2d; }
  QxGeEntity2dImpl* copy() const override;

  // A 3D composite of the members' 3D forms on the XY plane; null when a
  // member has none.
  QxGeCurve3dImpl* asCurve3d() const override;

protected:
  QxGeCurve2d* newHandle(QxGeCurve2dImpl* impl) const override;
};
