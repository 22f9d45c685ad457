#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGePointOnCurve.h"
#include "geometry/QxGePointOnSurface.h"
#include "geometry/QxGeReplay.h"

#include "QxGeTestCurves2d.h"
#include "tests/geometry/QxGeReplayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Shape = QxGeTestCurve2dImpl::Shape;

// A curve whose closest pair to any other curve lies at its parameter 0.25
// and the other's 0.75.
class PairCurve2dImpl : public QxGeTestCurve2dImpl {
public:
  QX_GE_HEAP_POOLED(PairCurve2dImpl)
  using QxGeTestCurve2dImpl::QxGeTestCurve2dImpl;
  QxGeEntity2dImpl* copy() const override { return new PairCurve2dImpl(*this); }
  using QxGeCurve2dImpl::getClosestPointTo;
  void getClosestPointTo(const QxGeCurve2d&, const QxGeCurve2d&, QxGePointOnCurve2d& pntOnThis,
                         QxGePointOnCurve2d& pntOnOther, const QxGeTolerance&) const override
  {
    pntOnThis.setParameter(0.25);
    pntOnOther.setParameter(0.75);
  }
};

// Recording of the 2D curve and surface queries into a fresh folder,
// switched off again after the test.
class QxGeSurfaceReplayTest : public QxGeReplayFolderTest {
protected:
  // The records written so far, in order, each checked to contain `parts`.
  void expectRecords(const std::vector<std::pair<const char*, std::vector<const char*>>>& expected) const
  {
    const std::vector<std::string> names = files();
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_NE(names[i].find(expected[i].first), std::string::npos) << names[i];
      const std::string text = read(names[i]);
      for (const char* part : expected[i].second)
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
  }
};

void expectSameBlock(const QxGeBoundBlock2d& a, const QxGeBoundBlock2d& b)
{
  QxGePoint2d baseA, baseB;
  QxGeVector2d a1, a2, b1, b2;
  a.get(baseA, a1, a2);
  b.get(baseB, b1, b2);
  EXPECT_EQ(a.isBox(), b.isBox());
  EXPECT_EQ(baseA, baseB);
  EXPECT_EQ(a1, b1);
  EXPECT_EQ(a2, b2);
}

TEST_F(QxGeSurfaceReplayTest, CurveQueriesAnswerTheSameWhenRecorded)
{
  const QxGeCurve2d circle = qxGeTestCurve2d(Shape::kCircle, QxGeInterval(0.0, 2 * M_PI));
  const QxGeInterval half(0.0, M_PI);
  QxGeBoundBlock2d plainBlocks[4];
  circle.getBoundBlock(plainBlocks[0]);
  circle.getBoundBlock(plainBlocks[1], half);
  circle.getExtentsBlock(plainBlocks[2]);
  circle.getExtentsBlock(plainBlocks[3], half);
  const QxGePoint2d plainPoint = circle.closestPointTo(QxGePoint2d{0, 3});
  const double plainParam = circle.paramOf(QxGePoint2d{0, -1});
  EXPECT_TRUE(files().empty());

  qxReplaySettings().enabled = true;
  QxGeBoundBlock2d blocks[4];
  circle.getBoundBlock(blocks[0]);
  circle.getBoundBlock(blocks[1], half);
  circle.getExtentsBlock(blocks[2]);
  circle.getExtentsBlock(blocks[3], half);
  for (int i = 0; i < 4; ++i)
    expectSameBlock(blocks[i], plainBlocks[i]);
  EXPECT_EQ(circle.closestPointTo(QxGePoint2d{0, 3}), plainPoint);
  EXPECT_EQ(circle.paramOf(QxGePoint2d{0, -1}), plainParam);
  expectRecords({
      {"_Findboundingbox", {"\"oriented\": true", "\"curve2d\": {", "\"boundedBelow\": false", "\"box\": false", "\"side3\": [0, 0, 0]"}},
      {"_Findboundingbox", {"\"oriented\": true", "\"upperBound\": 3.14159"}},
      {"_Findboundingbox", {"\"input\": {\"curve2d\"", "\"boundedBelow\": false", "\"min\": [-1.0000000099999999, -1.0000000099999999, 0]"}},
      {"_Findboundingbox", {"\"input\": {\"curve2d\"", "\"upperBound\": 3.14159"}},
      {"_closestpoint", {"\"method\": \"closestPointToPoint\"", "\"point\": [0, 3, 0]", "\"output\": {\"hasPoint\": true, \"coords\": 1, \"ptOnThis\": [", ", 1, 0]}}"}},
      {"_ProjectPoint", {"\"type\": 0", "\"point2d\": [4.71238", "\"coords\": 1", "\"projection\": []"}},
  });
}

TEST_F(QxGeSurfaceReplayTest, ClosestPairKeepsBothParameters)
{
  const QxGeCurve2d a(new PairCurve2dImpl(Shape::kLine, QxGeInterval(0.0, 1.0)));
  const QxGeCurve2d b = qxGeTestCurve2d(Shape::kParabola, QxGeInterval(0.0, 1.0));
  qxReplaySettings().enabled = true;
  QxGePointOnCurve2d onA;
  QxGePointOnCurve2d onB;
  a.getClosestPointTo(b, onA, onB);
  EXPECT_EQ(onA.curve(), &a);
  EXPECT_EQ(onB.curve(), &b);
  QxGePoint2d onOther;
  EXPECT_EQ(a.closestPointTo(b, onOther), (QxGePoint2d{0.25, 0.5}));
  EXPECT_EQ(onOther, (QxGePoint2d{0.75, 0.5625}));
  expectRecords({
      {"_closestpoint", {"\"other\": {", "\"output\": {\"coords\": 1, \"thisParam\": 0.25, \"otherParam\": 0.75}"}},
      {"_closestpoint", {"\"ptOnThis\": [0.25, 0.5, 0]", "\"ptOnOther\": [0.75, 0.5625, 0]"}},
  });
}

TEST_F(QxGeSurfaceReplayTest, SurfaceQueries)
{
  const QxGeSurface surface =
      qxGeTestSurface(QxGeTestSurfaceImpl::kParaboloid, QxGeInterval(-1.0, 1.0), QxGeInterval(-1.0, 1.0));
  const QxGePoint2d plainParam = surface.projectPoint({0.5, 0.5, 0.5});
  qxReplaySettings().enabled = true;
  EXPECT_EQ(surface.projectPoint({0.5, 0.5, 0.5}), plainParam);
  EXPECT_EQ(surface.closestPointTo({0, 0, -1}), (QxGePoint3d{0, 0, 0}));
  QxGePointOnSurface record;
  surface.getClosestPointTo({0, 0, -1}, record);
  expectRecords({
      {"_ProjectPoint", {"\"type\": 2", "\"projection\": [[0.5, 0.5, 0.5]]", "\"point2d\": [0.5, 0.5]", "\"coords\": 2"}},
      {"_closestpoint", {"\"this\": {", "\"output\": {\"hasPoint\": true, \"coords\": 1, \"ptOnThis\": [0, 0, 0]"}},
      {"_closestpoint", {"\"method\": \"getClosestPointToPoint\"", "\"output\": {\"coords\": 2, \"param\": [0, 0]"}},
  });
}

} // namespace
