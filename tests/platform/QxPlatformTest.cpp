#include "platform/QxPlatformThread.h"
#include "platform/QxPlatformTime.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(PlatformThread, IdsAreStablePerThreadAndDistinctAcrossThreads)
{
  const auto mine = qxplatform::currentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(mine, qxplatform::currentThreadId());

  std::vector<std::uint32_t> ids(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&ids, i] { ids[i] = qxplatform::currentThreadId(); });
  for (auto& t : threads)
    t.join();
  std::set<std::uint32_t> all(ids.begin(), ids.end());
  all.insert(mine);
  EXPECT_EQ(all.size(), 5u);
}

TEST(PlatformThread, RecursiveMutexMayBeReentered)
{
  qxplatform::RecursiveMutex m;
  qxplatform::RecursiveLock a(m);
  qxplatform::RecursiveLock b(m);
  SUCCEED();
}

TEST(PlatformTime, CountersMoveForward)
{
  auto a = qxplatform::performanceCounter();
  auto b = qxplatform::performanceCounter();
  EXPECT_LE(a, b);
  EXPECT_GT(qxplatform::performanceFrequency(), 0);
}

TEST(PlatformTime, CalendarRoundTripInUtc)
{
  // The test environment pins TZ=UTC.
  std::tm tm{};
  ASSERT_TRUE(qxplatform::toUniversalCalendar(86400 * 365, tm));
  EXPECT_EQ(tm.tm_year, 71);
  EXPECT_EQ(tm.tm_mon, 0);
  EXPECT_EQ(tm.tm_mday, 1);
  std::tm local{};
  ASSERT_TRUE(qxplatform::toLocalCalendar(1000000000, local));
  std::int64_t back = 0;
  ASSERT_TRUE(qxplatform::fromLocalCalendar(local, back));
  EXPECT_EQ(back, 1000000000);
}
