#include "geometry/QxGeContext.h"
#include "geometry/QxGeEntity.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"
#include "runtime/text/QxString.h"

#include "QxGeTestCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The description of the not-implemented error `call` ends in; empty when
// it ends otherwise.
QxString notImplementedText(const std::function<void()>& call)
{
  try {
    call();
  } catch (const QxError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    return e.description();
  } catch (...) {
  }
  return QxString();
}

QxString expected(const char* method, const char16_t* kind)
{
  QxString text;
  text.format(u"Not implemented yet method %S for Ge type %ls", method, kind);
  return text;
}

TEST(QxGeEntityImpl, RootsReportMissingOperations)
{
  QxGeEntity3dImpl e3;
  QxGeEntity2dImpl e2;
  const QxGeLine2d line;
  const struct {
    const char* method;
    const char16_t* kind;
    std::function<void()> call;
  } cases[] = {
      {"QxGeEntity3dImpl::copy", u"kEntity3d", [&] { e3.copy(); }},
      {"QxGeEntity3dImpl::isEqualTo", u"kEntity3d", [&] { e3.isEqualTo(e3); }},
      {"QxGeEntity3dImpl::transformBy", u"kEntity3d", [&] { e3.transformBy(QxGeMatrix3d::kIdentity); }},
      // The moves end in transformBy.
      {"QxGeEntity3dImpl::transformBy", u"kEntity3d", [&] { e3.translateBy({1, 2, 3}); }},
      {"QxGeEntity3dImpl::transformBy", u"kEntity3d", [&] { e3.rotateBy(1.0, qxGeZAxis); }},
      {"QxGeEntity3dImpl::transformBy", u"kEntity3d", [&] { e3.mirror(qxGeXYPlane); }},
      {"QxGeEntity3dImpl::transformBy", u"kEntity3d", [&] { e3.scaleBy(2.0); }},
      {"QxGeEntity3dImpl::isOn", u"kEntity3d", [&] { e3.isOn(qxGeXAxisLine, qxGeOrigin); }},
      {"QxGeEntity2dImpl::copy", u"kEntity2d", [&] { e2.copy(); }},
      {"QxGeEntity2dImpl::transformBy", u"kEntity2d", [&] { e2.transformBy(QxGeMatrix2d()); }},
      {"QxGeEntity2dImpl::transformBy", u"kEntity2d", [&] { e2.translateBy({1, 2}); }},
      {"QxGeEntity2dImpl::transformBy", u"kEntity2d", [&] { e2.rotateBy(1.0); }},
      {"QxGeEntity2dImpl::transformBy", u"kEntity2d", [&] { e2.mirror(line); }},
      {"QxGeEntity2dImpl::transformBy", u"kEntity2d", [&] { e2.scaleBy(2.0); }},
      {"QxGeEntity2dImpl::isOn", u"kEntity2d", [&] { e2.isOn(qxGe2dXAxisLine, qxGe2dOrigin); }},
  };
  for (const auto& c : cases)
    EXPECT_EQ(notImplementedText(c.call), expected(c.method, c.kind)) << c.method;
}

TEST(QxGeEntityImpl, ReportNamesTheObjectsOwnKind)
{
  struct Circle : QxGeCurve3dImpl {
    int type() const override { return kCircArc3d; }
  } circle;
  EXPECT_EQ(notImplementedText([&] {
              QxGeInterval i;
              circle.getInterval(i);
            }),
            expected("QxGeCurve3dImpl::getInterval", u"kCircArc3d"));
  struct Odd : QxGeEntity3dImpl {
    int type() const override { return 500; }
  } odd;
  EXPECT_EQ(notImplementedText([&] { odd.copy(); }), expected("QxGeEntity3dImpl::copy", u"???"));
}

int s_reports = 0;
void countingErrorFunc(QxResult code)
{
  ++s_reports;
  throw QxError(code);
}

TEST(QxGeEntityImpl, TwoDimensionalEqualityIsFalseWithoutReport)
{
  QxGeEntity2dImpl a;
  s_reports = 0;
  qxGeErrorFunc = &countingErrorFunc;
  EXPECT_FALSE(a.isEqualTo(a));
  qxGeErrorFunc = &qxGeThrowError;
  EXPECT_EQ(s_reports, 0);
}

// Keeps the matrix of the last transform.
struct Recorder3d : QxGeEntity3dImpl {
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& m) override
  {
    last = m;
    ++calls;
    return *this;
  }
  QxGeMatrix3d last{{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}};
  int calls = 0;
};

struct Recorder2d : QxGeEntity2dImpl {
  QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& m) override
  {
    last = m;
    ++calls;
    return *this;
  }
  QxGeMatrix2d last;
  int calls = 0;
};

void expectMatrix(const QxGeMatrix3d& m, const QxGeMatrix3d& want)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(m.entry[i][j], want.entry[i][j], 1e-15) << i << ',' << j;
}

void expectMatrix(const QxGeMatrix2d& m, const QxGeMatrix2d& want)
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(m.entry[i][j], want.entry[i][j], 1e-15) << i << ',' << j;
}

TEST(QxGeEntityImpl, MovesGoThroughTransformBy)
{
  Recorder3d r;
  EXPECT_EQ(&r.translateBy({1, 2, 3}), &r);
  expectMatrix(r.last, {{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}});
  r.scaleBy(2.0, {1, 1, 1});
  expectMatrix(r.last, {{{2, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, 2, -1}, {0, 0, 0, 1}}});
  r.rotateBy(M_PI / 2, qxGeZAxis, {1, 0, 0});
  expectMatrix(r.last, {{{0, -1, 0, 1}, {1, 0, 0, -1}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  r.mirror(qxGeXYPlane);
  expectMatrix(r.last, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}});
  // A zero turn is the identity, and transformBy still runs.
  r.calls = 0;
  r.rotateBy(0.0, qxGeZAxis, {5, 5, 5});
  EXPECT_EQ(r.calls, 1);
  expectMatrix(r.last, QxGeMatrix3d::kIdentity);
}

TEST(QxGeEntityImpl, TwoDimensionalMoves)
{
  Recorder2d r;
  EXPECT_EQ(&r.translateBy({1, 2}), &r);
  expectMatrix(r.last, {{{1, 0, 1}, {0, 1, 2}, {0, 0, 1}}});
  r.rotateBy(M_PI / 2, {1, 2});
  // cx - cx cos + cy sin = 1 + 2, cy - cx sin - cy cos = 2 - 1.
  expectMatrix(r.last, {{{std::cos(M_PI / 2), -1, 3}, {1, std::cos(M_PI / 2), 1}, {0, 0, 1}}});
  r.scaleBy(3.0, {1, -1});
  expectMatrix(r.last, {{{3, 0, -2}, {0, 3, 2}, {0, 0, 1}}});
  // The line y = 1: y goes to 2 - y.
  r.mirror(QxGeLine2d({5, 1}, QxGeVector2d{-4, 0}));
  expectMatrix(r.last, {{{1, 0, 0}, {0, -1, 2}, {0, 0, 1}}});
  // The diagonal swaps x and y.
  r.mirror(QxGeLine2d({0, 0}, QxGeVector2d{1, 1}));
  expectMatrix(r.last, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}});
  // A line without direction has no mirror: invalid input, nothing moved.
  r.calls = 0;
  try {
    r.mirror(QxGeLine2d({0, 0}, QxGeVector2d{0, 0}));
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(r.calls, 0);
}

// Counts the objects dropped by handles.
struct Counted : QxGeEntity3dImpl {
  explicit Counted(double v, int kind = kPointEnt3d) : value(v), kind(kind) {}
  QxGeEntity3dImpl* copy() const override { return new Counted(*this); }
  int type() const override { return kind; }
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override
  {
    ++compares;
    return std::fabs(static_cast<const Counted&>(other).value - value) <= tol.equalPoint;
  }
  void destroy() override
  {
    ++destroyed;
    delete this;
  }
  double value;
  int kind;
  static inline int destroyed = 0;
  static inline int compares = 0;
};

TEST(QxGeHandle, SetImplAndAssignment)
{
  Counted::destroyed = 0;
  {
    QxGeEntity3d h(new Counted(1));
    Counted* held = static_cast<Counted*>(h.impl());
    // The pointer already held: nothing is dropped.
    qxGeHandleSetImpl(h, held);
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(h.impl(), held);

    // Assignment to itself holds a copy, never the dropped object.
    h = h;
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_NE(h.impl(), nullptr);
    EXPECT_EQ(static_cast<const Counted*>(h.impl())->value, 1);

    QxGeEntity3d other(new Counted(2));
    qxGeHandleAssign(h, other);
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_NE(h.impl(), other.impl());
    EXPECT_EQ(static_cast<const Counted*>(h.impl())->value, 2);
  }
  EXPECT_EQ(Counted::destroyed, 4);
}

TEST(QxGeHandle, EqualityNeedsTheSameKind)
{
  const QxGeEntity3d a(new Counted(1.0));
  const QxGeEntity3d b(new Counted(1.0 + 1e-11));
  const QxGeEntity3d far(new Counted(1.5));
  const QxGeEntity3d otherKind(new Counted(1.0, kPosition3d));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a == far);
  EXPECT_TRUE(a != far);
  EXPECT_TRUE(a.isEqualTo(far, {1e-10, 0.6}));
  // Other kinds are never equal and are not asked.
  Counted::compares = 0;
  EXPECT_FALSE(a.isEqualTo(otherKind, {1, 1e10}));
  EXPECT_TRUE(a != otherKind);
  EXPECT_EQ(Counted::compares, 0);
}

TEST(QxGeHandle, EqualityOfDifferentLineKinds)
{
  // The same carrier, once as a line and once as an entity of another
  // kind: unequal whatever the tolerance.
  const QxGeLine3d line({0, 0, 0}, QxGeVector3d{1, 0, 0});
  const QxGeEntity3d segment(new Counted(0.0, kLineSeg3d));
  EXPECT_FALSE(line.isEqualTo(segment, {1e10, 1e10}));
}

TEST(QxGeHandle, CopiesAreIndependent)
{
  QxGeCurve3d curve(new QxGeTestCurveImpl(QxGeTestCurveImpl::kParabola, QxGeInterval(0.0, 1.0)));
  QxGeCurve3d* copy = qxGeHandleCopy(curve);
  ASSERT_NE(copy->impl(), curve.impl());
  EXPECT_TRUE(*copy == curve);
  copy->translateBy({0, 0, 5});
  EXPECT_FALSE(*copy == curve);
  EXPECT_EQ(curve.evalPoint(1.0), (QxGePoint3d{1, 1, 0}));
  EXPECT_EQ(copy->evalPoint(1.0), (QxGePoint3d{1, 1, 5}));
  delete copy;
}

TEST(QxGeHandle, MovesReturnTheHandle)
{
  QxGeCurve3d curve(new QxGeTestCurveImpl(QxGeTestCurveImpl::kParabola, QxGeInterval(0.0, 1.0)));
  EXPECT_EQ(&curve.translateBy({1, 0, 0}), &curve);
  EXPECT_EQ(&curve.transformBy(QxGeMatrix3d::translationMatrix({0, 1, 0})), &curve);
  EXPECT_EQ(curve.evalPoint(0.0), (QxGePoint3d{1, 1, 0}));
}

} // namespace
