#include "runtime/core/QxPerfTimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Clocks the test moves by hand.
struct FakeClocks {
  static inline bool counterAvailable = true;
  static inline std::int64_t frequency = 1000;
  static inline std::int64_t counter = 0;
  static inline std::uint32_t ticks = 0;

  static bool queryFrequency(std::int64_t* f)
  {
    *f = counterAvailable ? frequency : 0;
    return counterAvailable;
  }
  static std::int64_t queryCounter() { return counter; }
  static std::uint32_t tickCount() { return ticks; }
  static const QxPerfTimerClocks clocks;
};
const QxPerfTimerClocks FakeClocks::clocks = {queryFrequency, queryCounter, tickCount};

class PerfTimerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FakeClocks::counterAvailable = true;
    FakeClocks::frequency = 1000;
    FakeClocks::counter = 0;
    FakeClocks::ticks = 0;
  }
  // Moves both clocks: the counter by `counts`, the tick count by `ms`.
  static void advance(std::int64_t counts, std::uint32_t ms)
  {
    FakeClocks::counter += counts;
    FakeClocks::ticks += ms;
  }
};

TEST_F(PerfTimerTest, MeasuresAStoppedInterval)
{
  QxPerfTimer timer(FakeClocks::clocks);
  EXPECT_FALSE(timer.isRunning());
  timer.start();
  advance(1500, 7);
  EXPECT_TRUE(timer.isRunning());
  EXPECT_EQ(timer.elapsedSeconds(), 0.0);
  EXPECT_EQ(timer.elapsedMilliseconds(), 0u);
  EXPECT_EQ(timer.runningSeconds(), 1.5);
  EXPECT_EQ(timer.runningMilliseconds(), 1500u);
  timer.stop();
  EXPECT_EQ(timer.elapsedSeconds(), 1.5);
  EXPECT_EQ(timer.elapsedMilliseconds(), 1500u);
  EXPECT_EQ(timer.runningSeconds(), 0.0);
  EXPECT_EQ(timer.runningMilliseconds(), 0u);
}

TEST_F(PerfTimerTest, MillisecondsOfAFastCounterTruncate)
{
  FakeClocks::frequency = 3000000000; // 3 GHz
  QxPerfTimer timer(FakeClocks::clocks);
  FakeClocks::counter = 1000000000000;
  timer.start();
  advance(4999999999, 0); // 1.666... s
  timer.stop();
  EXPECT_EQ(timer.elapsedMilliseconds(), 1666u);
  EXPECT_NEAR(timer.elapsedSeconds(), 1.6666666663, 1e-9);
}

TEST_F(PerfTimerTest, StartStopAndResetOnlyActInTheirState)
{
  for (bool counter : {true, false}) {
    SCOPED_TRACE(counter ? "counter" : "ticks");
    FakeClocks::counterAvailable = counter;
    QxPerfTimer timer(FakeClocks::clocks);
    timer.start();
    advance(100, 100);
    timer.start(); // keeps the first start
    advance(200, 200);
    timer.reset(); // running: nothing happens
    timer.stop();
    advance(400, 400);
    timer.stop(); // keeps the first stop
    EXPECT_EQ(timer.elapsedMilliseconds(), 300u);
    timer.reset();
    EXPECT_EQ(timer.elapsedMilliseconds(), 0u);
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
  }
}

TEST_F(PerfTimerTest, WithoutCounterUsesTicks)
{
  FakeClocks::counterAvailable = false;
  QxPerfTimer timer(FakeClocks::clocks);
  FakeClocks::ticks = 0xFFFFFF00; // the tick count wraps during the run
  timer.start();
  advance(999999, 0x200);
  EXPECT_EQ(timer.runningMilliseconds(), 0x200u);
  EXPECT_DOUBLE_EQ(timer.runningSeconds(), 0.512);
  timer.stop();
  EXPECT_EQ(timer.elapsedMilliseconds(), 0x200u);
  EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), 0.512);
}

TEST_F(PerfTimerTest, ClearHandsOverToTheFallbackUntilInit)
{
  QxPerfTimer timer(FakeClocks::clocks);
  timer.start();
  timer.clear();
  // The fallback never started, whatever the high-resolution state was.
  EXPECT_FALSE(timer.isRunning());
  timer.start();
  advance(5000, 20);
  timer.stop();
  EXPECT_EQ(timer.elapsedMilliseconds(), 20u);

  timer.init();
  timer.start();
  advance(5000, 20);
  timer.stop();
  EXPECT_EQ(timer.elapsedMilliseconds(), 5000u);
}

TEST_F(PerfTimerTest, ClearedMillisecondTimerReportsNoTime)
{
  QxPerfTimer_ timer(FakeClocks::clocks);
  timer.start();
  advance(0, 50);
  timer.stop();
  EXPECT_EQ(timer.elapsedMilliseconds(), 50u);
  timer.clear(); // frequency 0: seconds stay 0 rather than dividing by zero
  EXPECT_EQ(timer.elapsedSeconds(), 0.0);
  timer.start();
  advance(0, 50);
  EXPECT_EQ(timer.runningSeconds(), 0.0);
  EXPECT_EQ(timer.runningMilliseconds(), 50u);
}

TEST(PerfTimerSystem, CreatedTimerMeasuresRealTime)
{
  std::unique_ptr<QxPerfTimerBase> timer(QxPerfTimerBase::createTimer());
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isRunning());
  timer->start();
  double last = 0.0;
  for (int i = 0; i < 1000; ++i) {
    const double now = timer->runningSeconds();
    EXPECT_GE(now, last);
    last = now;
  }
  timer->stop();
  EXPECT_GE(timer->elapsedSeconds(), last);
}

} // namespace
