#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCompositeCurve2d.h"
#include "geometry/QxGeCompositeCurve3d.h"
#include "geometry/QxGeCompositeCurveImpl.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePosition3d.h"
#include "runtime/memory/QxSmartPtr.h"

#include "tests/geometry/QxGeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

QxGeCurve3dSharedArray curves(std::initializer_list<QxGeCurve3d*> list)
{
  QxGeCurve3dSharedArray result;
  for (QxGeCurve3d* curve : list)
    result.append(QxSharedPtr<QxGeCurve3d>(curve));
  return result;
}

QxGeLineSeg3d* seg(const QxGePoint3d& start, const QxGePoint3d& end)
{
  return new QxGeLineSeg3d(start, end);
}

// (0,0,0)-(3,0,0) then (3,0,0)-(3,4,0): lengths 3 and 4.
QxGeCompositeCurve3d corner()
{
  return QxGeCompositeCurve3d(curves({seg({0, 0, 0}, {3, 0, 0}), seg({3, 0, 0}, {3, 4, 0})}));
}

// The unit square, counter-clockwise from the origin.
QxGeCompositeCurve3d square()
{
  return QxGeCompositeCurve3d(curves({seg({0, 0, 0}, {1, 0, 0}), seg({1, 0, 0}, {1, 1, 0}), seg({1, 1, 0}, {0, 1, 0}),
                                      seg({0, 1, 0}, {0, 0, 0})}));
}

void expectInterval(const QxGeCurve3d& curve, double lower, double upper)
{
  QxGeInterval interval;
  curve.getInterval(interval);
  EXPECT_TRUE(interval.isBounded());
  EXPECT_NEAR(interval.lowerBound(), lower, 1e-12);
  EXPECT_NEAR(interval.upperBound(), upper, 1e-12);
}

const QxGeLineSeg3d& memberSeg(const QxGeCompositeCurve3d& composite, int index)
{
  return static_cast<const QxGeLineSeg3d&>(*composite.curveList()[index]);
}

TEST(QxGeCompositeCurve3d, KindsAndConstructors)
{
  QxGeCompositeCurve3d empty;
  EXPECT_EQ(empty.type(), kCompositeCrv3d);
  EXPECT_TRUE(empty.isKindOf(kCompositeCrv3d));
  EXPECT_TRUE(empty.isKindOf(kCurve3d));
  EXPECT_TRUE(empty.isKindOf(kEntity3d));
  EXPECT_FALSE(empty.isKindOf(kLineSeg3d));
  EXPECT_EQ(empty.curveList().length(), 0u);
  expectInterval(empty, 0, 0);

  // The implementation's own default holds the unit segment along x.
  QxGeCompositeCurve3dImpl unit;
  ASSERT_EQ(unit.memberCurves().length(), 1u);
  QxGeInterval interval;
  unit.getInterval(interval);
  EXPECT_DOUBLE_EQ(interval.upperBound(), 1.0);
  expectNear(unit.evalPoint(0.5), {0.5, 0, 0});

  // The 2D instance.
  QxGeCurve2dSharedArray flat;
  flat.append(QxSharedPtr<QxGeCurve2d>(new QxGeLineSeg2d(QxGePoint2d{0, 0}, QxGePoint2d{0, 2})));
  QxGeCompositeCurve2d composite2d(flat);
  EXPECT_EQ(composite2d.type(), kCompositeCrv2d);
  EXPECT_TRUE(composite2d.isKindOf(kCurve2d));
  EXPECT_DOUBLE_EQ(composite2d.length(), 2.0);
}

TEST(QxGeCompositeCurve3d, UpdateDropsZeroLengthSegmentsAndMeasuresByArcLength)
{
  QxGeCompositeCurve3d composite(
      curves({seg({0, 0, 0}, {3, 0, 0}), seg({3, 0, 0}, {3, 0, 0}), seg({3, 0, 0}, {3, 4, 0})}));
  EXPECT_EQ(composite.curveList().length(), 2u);
  expectInterval(composite, 0, 7);
  EXPECT_DOUBLE_EQ(composite.length(), 7.0);
  EXPECT_DOUBLE_EQ(composite.length(1.0, 5.5), 4.5);
  EXPECT_DOUBLE_EQ(composite.paramAtLength(2.0, 3.0, true), 5.0);
  EXPECT_DOUBLE_EQ(composite.paramAtLength(2.0, 1.5, false), 0.5);

  // A member with an unbounded interval cannot be measured.
  QxGeCompositeCurve3d target;
  EXPECT_EQ(thrownCode([&] { target.setCurveList(curves({new QxGeLine3d(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0})})); }), eInvalidInput);
}

TEST(QxGeCompositeCurve3d, RefusedMemberListLeavesTheCompositeAsItWas)
{
  QxGeCompositeCurve3d composite = corner();
  const QxGeCurve3dSharedArray before = composite.curveList();
  EXPECT_EQ(thrownCode([&] {
              composite.setCurveList(curves({seg({0, 0, 0}, {5, 0, 0}),
                                             new QxGeLine3d(QxGePoint3d{0, 0, 0}, QxGeVector3d{1, 0, 0})}));
            }),
            eInvalidInput);
  ASSERT_EQ(composite.curveList().length(), 2u);
  EXPECT_EQ(composite.curveList()[0].get(), before[0].get());
  EXPECT_EQ(composite.curveList()[1].get(), before[1].get());
  expectInterval(composite, 0, 7);
  double memberParam = 0.0;
  EXPECT_EQ(composite.globalToLocalParam(5.0, memberParam), 1);
  EXPECT_NEAR(memberParam, 0.5, 1e-12);
  expectNear(composite.evalPoint(5.0), {3, 2, 0});
}

TEST(QxGeCompositeCurve3d, TransformAndReverseLeaveSharedMembersAlone)
{
  const QxGeCurve3dSharedArray members = curves({seg({0, 0, 0}, {3, 0, 0}), seg({3, 0, 0}, {3, 4, 0})});
  QxGeCompositeCurve3d changed(members);
  const QxGeCompositeCurve3d other(members);
  QxGeMatrix3d scale;
  scale.setToScaling(2.0);
  changed.transformBy(scale);
  expectInterval(changed, 0, 14);
  expectNear(changed.evalPoint(10.0), {6, 4, 0});
  changed.reverseParam();
  expectNear(changed.evalPoint(4.0), {6, 4, 0});
  expectNear(changed.evalPoint(14.0), {0, 0, 0});

  // The array's curves and the other composite built from it are as made.
  expectNear(static_cast<const QxGeLineSeg3d&>(*members[0]).endPoint(), {3, 0, 0});
  expectNear(static_cast<const QxGeLineSeg3d&>(*members[1]).startPoint(), {3, 0, 0});
  expectInterval(other, 0, 7);
  expectNear(other.evalPoint(5.0), {3, 2, 0});
  expectNear(other.evalPoint(1.0), {1, 0, 0});
  EXPECT_DOUBLE_EQ(other.length(), 7.0);
}

TEST(QxGeCompositeCurve3d, MapsParametersToMembersAndBack)
{
  const QxGeCompositeCurve3d composite = corner();
  struct Case {
    double param;
    int index;
    double memberParam;
  };
  // Segment parameters run 0..1: member 1 has length 4.
  const Case cases[] = {
      {0.0, 0, 0.0},   // start: lower bound of member 0
      {3.0, 0, 1.0},   // a join belongs to the member ending there
      {3.5, 1, 0.125}, // half a unit into member 1
      {8.0, 1, 1.25},  // beyond the end: member 1 extended
      {7.0, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    double memberParam = -1.0;
    EXPECT_EQ(composite.globalToLocalParam(c.param, memberParam), c.index);
    EXPECT_NEAR(memberParam, c.memberParam, 1e-12);
  }
  for (double x : {0.0, 0.5, 2.9, 3.0, 3.1, 6.0, 7.0}) {
    double memberParam = 0.0;
    const int index = composite.globalToLocalParam(x, memberParam);
    EXPECT_NEAR(composite.localToGlobalParam(memberParam, index), x, 1e-9) << x;
  }
  EXPECT_EQ(thrownCode([&] { composite.localToGlobalParam(0.0, 2); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { composite.localToGlobalParam(0.0, -1); }), eInvalidInput);

  double memberParam = 5.0;
  EXPECT_EQ(QxGeCompositeCurve3d().globalToLocalParam(1.0, memberParam), -1);
  EXPECT_EQ(memberParam, 0.0);
}

TEST(QxGeCompositeCurve3d, ClosedCompositeWrapsItsParameter)
{
  const QxGeCompositeCurve3d closed = square();
  const auto member = [&](double x) {
    double param = 0.0;
    const int index = closed.globalToLocalParam(x, param);
    return std::pair<int, double>(index, param);
  };
  EXPECT_EQ(member(-0.5), member(3.5));
  EXPECT_EQ(member(4.25), member(0.25));
  // Far out of range still lands on the curve at once.
  const auto far = member(4e9 + 0.25);
  EXPECT_EQ(far.first, 0);
  EXPECT_NEAR(far.second, 0.25, 1e-6);

  // An open composite is not wrapped: it extends its last member.
  double param = 0.0;
  EXPECT_EQ(corner().globalToLocalParam(-1.0, param), 0);
  EXPECT_NEAR(param, -1.0 / 3.0, 1e-12);
}

TEST(QxGeCompositeCurve3d, SplitReverseAndIntervals)
{
  QxGeCompositeCurve3d composite = corner();
  QxGeCurve3d* first = nullptr;
  QxGeCurve3d* second = nullptr;
  composite.getSplitCurves(2.0, first, second);
  std::unique_ptr<QxGeCurve3d> a(first);
  std::unique_ptr<QxGeCurve3d> b(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->type(), kCompositeCrv3d);
  expectInterval(*a, 0, 2);
  expectInterval(*b, 2, 7);
  // The parts keep the whole curve's parameterisation.
  expectNear(b->evalPoint(5.0), {3, 2, 0});
  QxGePoint3d start;
  EXPECT_TRUE(b->hasStartPoint(start));
  expectNear(start, {2, 0, 0});
  EXPECT_TRUE(a->hasEndPoint(start));
  expectNear(start, {2, 0, 0});

  composite.getSplitCurves(7.5, first, second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);

  EXPECT_FALSE(composite.setInterval(QxGeInterval(true, 1.0, 1e-12)));
  expectInterval(composite, 0, 7);
  EXPECT_TRUE(composite.setInterval(QxGeInterval(1.0, 2.0)));
  expectInterval(composite, 1, 2);
  composite.setInterval();
  expectInterval(composite, 0, 7);

  composite.reverseParam();
  expectInterval(composite, 0, 7);
  expectNear(memberSeg(composite, 0).startPoint(), {3, 4, 0});
  expectNear(memberSeg(composite, 0).endPoint(), {3, 0, 0});
  expectNear(memberSeg(composite, 1).startPoint(), {3, 0, 0});
  expectNear(memberSeg(composite, 1).endPoint(), {0, 0, 0});
  expectNear(composite.evalPoint(1.0), {3, 3, 0});
}

TEST(QxGeCompositeCurve3d, CopiesAreDeepAndCompareMemberByMember)
{
  QxGeCompositeCurve3d composite = corner();
  QxGeCompositeCurve3d copy(composite);
  EXPECT_TRUE(copy.isEqualTo(composite));
  EXPECT_NE(copy.curveList()[0].get(), composite.curveList()[0].get());

  QxGeMatrix3d move;
  move.setToTranslation(QxGeVector3d{0, 0, 1});
  copy.transformBy(move);
  expectNear(composite.evalPoint(7.0), {3, 4, 0});
  expectNear(copy.evalPoint(7.0), {3, 4, 1});
  EXPECT_FALSE(copy.isEqualTo(composite));
  EXPECT_TRUE(copy.isEqualTo(composite, QxGeTolerance{1.5, 1.5}));

  // Equality needs the same members in the same order.
  EXPECT_FALSE(corner().isEqualTo(QxGeCompositeCurve3d(curves({seg({0, 0, 0}, {3, 0, 0})}))));
  QxGeCompositeCurve3d reversed = corner();
  reversed.reverseParam();
  EXPECT_FALSE(reversed.isEqualTo(corner()));

  // A member list set from handles takes copies.
  QxGeLineSeg3d line(QxGePoint3d{0, 0, 0}, QxGePoint3d{0, 0, 2});
  const QxGeCurve3d* handles[] = {&line};
  QxGeCompositeCurve3d fromHandles;
  fromHandles.setCurveList(handles, 1);
  line.set({0, 0, 0}, QxGePoint3d{0, 0, 9});
  EXPECT_DOUBLE_EQ(fromHandles.length(), 2.0);
  // A member array is shared.
  QxGeCurve3dSharedArray shared;
  fromHandles.getCurveList(shared);
  EXPECT_EQ(shared[0].get(), fromHandles.curveList()[0].get());
}

TEST(QxGeCompositeCurve3d, EvaluatesAlongArcLength)
{
  const QxGeCompositeCurve3d composite = corner();
  QxGeVector3dArray derivs;
  QxGePoint3d point = composite.evalPointDerivs(3.0, 1, derivs);
  expectNear(point, {3, 0, 0});
  expectNear(derivs[0], {1, 0, 0});
  point = composite.evalPointDerivs(3.5, 2, derivs);
  expectNear(point, {3, 0.5, 0});
  expectNear(derivs[0], {0, 1, 0});
  expectNear(derivs[1], {0, 0, 0});

  // A circle of radius 2 has unit tangent and curvature 1/2 towards its
  // centre.
  const QxGeCompositeCurve3d circle(
      curves({new QxGeCircArc3d({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.0, kPi)}));
  EXPECT_NEAR(circle.length(), 2 * kPi, 1e-9);
  point = circle.evalPointDerivs(kPi, 2, derivs);
  expectNear(point, {0, 2, 0}, 1e-9);
  expectNear(derivs[0], {-1, 0, 0}, 1e-9);
  expectNear(derivs[1], {0, -0.5, 0}, 1e-9);

  EXPECT_EQ(thrownCode([&] { composite.evalPointDerivs(1.0, 3, derivs); }), eNotImplementedYet);
  EXPECT_EQ(thrownCode([&] { QxGeCompositeCurve3d().evalPoint(0.0); }), eInvalidInput);
}

TEST(QxGeCompositeCurve3d, SamplesListJoinsOnce)
{
  const QxGeCompositeCurve3d composite = corner();
  QxGePoint3dArray points;
  QxGeDoubleArray params;
  composite.getSamplePoints(0.0, 7.0, 0.1, points, &params);
  ASSERT_EQ(points.length(), 3u);
  ASSERT_EQ(params.length(), 3u);
  expectNear(points[0], {0, 0, 0});
  expectNear(points[1], {3, 0, 0});
  expectNear(points[2], {3, 4, 0});
  EXPECT_NEAR(params[0], 0.0, 1e-12);
  EXPECT_NEAR(params[1], 3.0, 1e-12);
  EXPECT_NEAR(params[2], 7.0, 1e-12);

  // Inside one member; and a backward range on one member gives nothing.
  // (The public form appends.)
  points.clear();
  params.clear();
  composite.getSamplePoints(4.0, 5.0, 0.1, points, &params);
  ASSERT_GE(points.length(), 2u);
  expectNear(points[0], {3, 1, 0});
  expectNear(points.last(), {3, 2, 0});
  EXPECT_NEAR(params.last(), 5.0, 1e-12);
  points.clear();
  params.clear();
  composite.getSamplePoints(5.0, 4.0, 0.1, points, &params);
  EXPECT_EQ(points.length(), 0u);

  // Every sample of an arc member lies on the circle.
  const QxGeCompositeCurve3d mixed(curves({seg({-2, -1, 0}, {2, -1, 0}),
                                           new QxGeCircArc3d({2, 0, 0}, {0, 0, 1}, {0, -1, 0}, 1.0, 0.0, kPi)}));
  points.clear();
  params.clear();
  mixed.getSamplePoints(0.0, 4.0 + kPi, 0.01, points, &params);
  ASSERT_GT(points.length(), 4u);
  for (std::uint32_t i = 1; i < points.length(); ++i) {
    EXPECT_GT(params[i], params[i - 1]);
    expectNear(mixed.evalPoint(params[i]), points[i], 1e-9);
  }
}

TEST(QxGeCompositeCurve3d, ClosestPointsAndParameters)
{
  const QxGeCompositeCurve3d composite = corner();
  EXPECT_NEAR(composite.paramOf({3, 0, 0}), 3.0, 1e-9);
  EXPECT_NEAR(composite.paramOf({5, 2, 0}), 5.0, 1e-9);

  double param = 0.0;
  const QxGeInterval range(4.0, 7.0);
  expectNear(composite.closestPointTo({0, 0, 0}, param, &range), {3, 1, 0}, 1e-9);
  EXPECT_NEAR(param, 4.0, 1e-9);
  expectNear(composite.closestPointTo({1, -5, 0}, param), {1, 0, 0}, 1e-9);
  EXPECT_NEAR(param, 1.0, 1e-9);
  expectNear(composite.closestPointTo(QxGePoint3d{4, 2, 1}), {3, 2, 0}, 1e-9);
  expectNear(QxGeCompositeCurve3d().closestPointTo(QxGePoint3d{4, 2, 1}), {0, 0, 0});

  EXPECT_TRUE(composite.isOn({3, 2, 0}, param));
  EXPECT_NEAR(param, 5.0, 1e-9);
  EXPECT_FALSE(composite.isOn({2, 2, 0}, param));

  // Closest points against another curve, from either side.
  const QxGeLineSeg3d other(QxGePoint3d{5, 3, 0}, QxGePoint3d{8, 3, 0});
  QxGePointOnCurve3d onThis;
  QxGePointOnCurve3d onOther;
  composite.getClosestPointTo(other, onThis, onOther);
  EXPECT_NEAR(onThis.parameter(), 6.0, 1e-6);
  expectNear(onOther.point(), {5, 3, 0}, 1e-6);
  other.getClosestPointTo(composite, onOther, onThis);
  EXPECT_NEAR(onThis.parameter(), 6.0, 1e-6);
}

TEST(QxGeCompositeCurve3d, ExtentsStartEndAndProjection)
{
  const QxGeCompositeCurve3d composite = corner();
  QxGeExtents3d extents;
  composite.getExtents(extents);
  expectNear(extents.minPoint(), {0, 0, 0});
  expectNear(extents.maxPoint(), {3, 4, 0});
  const QxGeInterval middle(2.0, 5.0);
  composite.getExtents(extents, &middle);
  expectNear(extents.minPoint(), {2, 0, 0});
  expectNear(extents.maxPoint(), {3, 2, 0});
  const QxGeInterval apart(8.0, 9.0);
  EXPECT_EQ(thrownCode([&] { composite.getExtents(extents, &apart); }), eInvalidInput);

  QxGePoint3d point;
  EXPECT_TRUE(composite.hasEndPoint(point));
  expectNear(point, {3, 4, 0});
  QxGeCompositeCurve3d trimmed = corner();
  trimmed.setInterval(QxGeInterval(2.0, 7.0));
  EXPECT_TRUE(trimmed.hasStartPoint(point));
  expectNear(point, {2, 0, 0});
  EXPECT_TRUE(QxGeCompositeCurve3d().hasStartPoint(point));
  expectNear(point, {0, 0, 0});

  // Onto z = -1 along z: still a composite of two members.
  const QxGePlane ground(QxGePoint3d{0, 0, -1}, QxGeVector3d{0, 0, 1});
  std::unique_ptr<QxGeEntity3d> flat(composite.projectOrtho(ground));
  ASSERT_TRUE(flat);
  ASSERT_EQ(flat->type(), kCompositeCrv3d);
  const auto& projected = static_cast<const QxGeCompositeCurve3d&>(*flat);
  EXPECT_EQ(projected.curveList().length(), 2u);
  expectNear(projected.evalPoint(7.0), {3, 4, -1});

  // A vertical segment projects to a point.
  const QxGeCompositeCurve3d vertical(curves({seg({1, 2, 0}, {1, 2, 5})}));
  std::unique_ptr<QxGeEntity3d> dot(vertical.projectOrtho(ground));
  ASSERT_TRUE(dot);
  EXPECT_TRUE(dot->isKindOf(kPointEnt3d));
  EXPECT_EQ(QxGeCompositeCurve3d().projectOrtho(ground), nullptr);
}

TEST(QxGeCompositeCurve3d, ConvertsBetween3dAnd2d)
{
  const QxGeCompositeCurve3d composite = corner();
  std::unique_ptr<QxGeCurve2d> flat(composite.convertTo2d());
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->type(), kCompositeCrv2d);
  EXPECT_NEAR(flat->length(), 7.0, 1e-9);
  expectNear(flat->evalPoint(5.0), QxGePoint2d{3, 2}, 1e-9);

  QxGeVector2dArray derivs;
  flat->evalPoint(3.5, 1, derivs);
  expectNear(derivs[0], QxGeVector2d{0, 1}, 1e-9);
  QxGePoint2dArray points;
  QxGeDoubleArray params;
  flat->getSamplePoints(0.0, 7.0, 0.1, points, &params);
  EXPECT_EQ(points.length(), 3u);

  std::unique_ptr<QxGeCurve3d> back(flat->convertTo3d());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type(), kCompositeCrv3d);
  EXPECT_TRUE(back->isEqualTo(composite));
}

TEST(QxGeCompositeCurve2d, QueriesRunOnTheSameMemberList)
{
  // (0,0)-(4,0), then the upper half circle of radius 1 from (4,0) to
  // (6,0)... run clockwise over the top: length 4 + pi.
  QxGeCurve2dSharedArray members;
  members.append(QxSharedPtr<QxGeCurve2d>(new QxGeLineSeg2d(QxGePoint2d{0, 0}, QxGePoint2d{4, 0})));
  members.append(QxSharedPtr<QxGeCurve2d>(new QxGeCircArc2d(QxGePoint2d{5, 0}, 1.0, 0.0, kPi)));
  members[1]->reverseParam();
  QxGeCompositeCurve2d composite(members);
  EXPECT_NEAR(composite.length(), 4.0 + kPi, 1e-9);
  expectNear(composite.evalPoint(4.0 + kPi / 2), QxGePoint2d{5, 1}, 1e-9);

  // Arc-length derivatives on the arc: unit tangent, curvature 1 inwards.
  QxGeVector2dArray derivs;
  composite.evalPoint(4.0 + kPi / 2, 2, derivs);
  EXPECT_NEAR(derivs[0].length(), 1.0, 1e-9);
  expectNear(derivs[1], QxGeVector2d{0, -1}, 1e-9);

  EXPECT_NEAR(composite.paramOf(QxGePoint2d{2, 0}), 2.0, 1e-9);
  EXPECT_NEAR(composite.paramOf(QxGePoint2d{5, 3}), 4.0 + kPi / 2, 1e-6);
  expectNear(composite.closestPointTo(QxGePoint2d{5, 3}), QxGePoint2d{5, 1}, 1e-6);
  double param = 0.0;
  EXPECT_TRUE(composite.isOn(QxGePoint2d{6, 0}, param));
  EXPECT_NEAR(param, 4.0 + kPi, 1e-9);

  QxGeExtents2d extents;
  composite.getExtents(extents);
  expectNear(extents.minPoint(), QxGePoint2d{0, 0}, 1e-6);
  expectNear(extents.maxPoint(), QxGePoint2d{6, 1}, 1e-6);

  QxGeCurve2d* first = nullptr;
  QxGeCurve2d* second = nullptr;
  composite.getSplitCurves(1.0, first, second);
  std::unique_ptr<QxGeCurve2d> a(first);
  std::unique_ptr<QxGeCurve2d> b(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->type(), kCompositeCrv2d);
  EXPECT_NEAR(b->length(), 3.0 + kPi, 1e-9);

  QxGeCompositeCurve2d copy(composite);
  EXPECT_TRUE(copy.isEqualTo(composite));
  copy.reverseParam();
  expectNear(copy.evalPoint(0.0), QxGePoint2d{6, 0}, 1e-9);
  EXPECT_FALSE(copy.isEqualTo(composite));
}

} // namespace
