#include "geometry/QxGeGeoMarkerOutline.h"
#include "geometry/QxGeTimelineTracer.h"

#include "platform/QxPlatformThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

void expectNear(const QxGePoint3d& p, double x, double y, double z)
{
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

TEST(QxGeGeoMarkerOutline, RowsAtTheirAngles)
{
  const QxGeGeoMarkerOutline& o = qxGeGeoMarkerOutline;
  // Row 5 lies at 90 degrees, row 10 at 180.
  expectNear(o.head[0][1], 22, 0, 47);
  expectNear(o.head[5][2], 0, 22, 63);
  expectNear(o.head[10][1], -22, 0, 47);
  expectNear(o.neck[5][0], 0, 5, 41);
  expectNear(o.neck[15][1], 0, -5, 47);
  expectNear(o.cone[10][1], -12.5, 0, 41);
  expectNear(o.base[3][0], 0, 9.45, 18.9);
  expectNear(o.base[6][0], -9.45, 0, 18.9);
  for (int i = 0; i <= 20; ++i) {
    EXPECT_EQ(o.head[i][0], (QxGePoint3d{0, 0, 47}));
    EXPECT_EQ(o.head[i][3], (QxGePoint3d{0, 0, 63}));
    EXPECT_EQ(o.cone[i][0], (QxGePoint3d{0, 0, 41}));
    EXPECT_EQ(o.cone[i][2], qxGeOrigin);
  }
  for (int k = 0; k <= 12; ++k)
    EXPECT_EQ(o.base[k][1], qxGeOrigin);
  // The last rows close the rings.
  expectNear(o.head[20][2], o.head[0][2].x, o.head[0][2].y, o.head[0][2].z);
  expectNear(o.base[12][0], o.base[0][0].x, o.base[0][0].y, o.base[0][0].z);
}

bool contains(const std::vector<TimelineEventBuffer*>& list, const TimelineEventBuffer* b)
{
  return std::find(list.begin(), list.end(), b) != list.end();
}

TEST(TimelineTracer, ThreadBuffersMoveToTheFinishedListOnce)
{
  TimelineTracer& tracer = TimelineTracer::instance();
  const auto liveBefore = tracer.liveSlots();
  const auto finishedBefore = tracer.finishedBuffers();

  // Tracing off: no buffer, and the ending thread touches nothing.
  tracer.setTracing(false);
  std::thread([] { EXPECT_EQ(qxTimelineTracerThreadBuffer(), nullptr); }).join();
  EXPECT_EQ(tracer.liveSlots(), liveBefore);
  EXPECT_EQ(tracer.finishedBuffers(), finishedBefore);

  tracer.setTracing(true);
  TimelineEventBuffer* made = nullptr;
  std::uint32_t threadId = 0;
  std::thread([&] {
    made = qxTimelineTracerThreadBuffer();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qxTimelineTracerThreadBuffer(), made);  // one per thread
    threadId = qxplatform::currentThreadId();
    EXPECT_EQ(tracer.liveSlots().size(), liveBefore.size() + 1);
  }).join();
  tracer.setTracing(false);

  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->threadId, threadId);
  EXPECT_EQ(tracer.liveSlots(), liveBefore);
  const auto finished = tracer.finishedBuffers();
  EXPECT_EQ(finished.size(), finishedBefore.size() + 1);
  EXPECT_TRUE(contains(finished, made));
}

TEST(TimelineTracer, ReleasingAnEmptySlotChangesNothing)
{
  TimelineTracer tracer;
  TimelineEventBuffer* slot = nullptr;
  qxTimelineTracerReleaseThreadBuffer(tracer, &slot);
  qxTimelineTracerReleaseThreadBuffer(tracer, nullptr);
  EXPECT_TRUE(tracer.finishedBuffers().empty());
  EXPECT_TRUE(tracer.liveSlots().empty());
}

} // namespace
