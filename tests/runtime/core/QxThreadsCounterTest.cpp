#include "runtime/core/QxThreadsCounter.h"

#include "platform/QxPlatformThread.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxMutex.h"

#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records every notification as text.
class Recorder : public ThreadsCounterReactor {
public:
  void addRef() override { ++refs; }
  void release() override { --refs; }
  void increase(std::uint32_t n, const std::uint32_t* ids, std::uint32_t a) override
  {
    log.push_back("increase " + list(n, ids) + " " + std::to_string(a));
  }
  void decrease(std::uint32_t n, const std::uint32_t* ids, std::uint32_t a) override
  {
    log.push_back("decrease " + list(n, ids) + " " + std::to_string(a));
    if (victim)
      counter->removeReactor(victim);
  }
  void startThreadFunc(std::uint32_t, std::uint32_t a) override { log.push_back("start " + std::to_string(a)); }
  void stopThreadFunc(std::uint32_t, std::uint32_t a) override { log.push_back("stop " + std::to_string(a)); }

  static std::string list(std::uint32_t n, const std::uint32_t* ids)
  {
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i)
      s += (i ? "," : "") + std::to_string(ids[i]);
    return s;
  }

  int refs = 0;
  std::vector<std::string> log;
  QxThreadsCounter* counter = nullptr;
  ThreadsCounterReactor* victim = nullptr;
};

struct Executor : QxMainThreadExecutor {
  int handed = 0;
  void execute(QxMainThreadFunc, void*) override { ++handed; }
};

void bump(void* argument)
{
  ++*static_cast<int*>(argument);
}

} // namespace

TEST(ThreadsCounter, StartsAtOne)
{
  EXPECT_EQ(qxThreadCountCell().count(), 1);
  EXPECT_FALSE(qxMultiThreaded());
}

TEST(ThreadsCounter, ReactorsAreAddedOnce)
{
  QxThreadsCounter counter;
  Recorder r;
  EXPECT_TRUE(counter.addReactor(&r));
  EXPECT_FALSE(counter.addReactor(&r));
  EXPECT_EQ(r.refs, 1);
  EXPECT_TRUE(counter.removeReactor(&r));
  EXPECT_FALSE(counter.removeReactor(&r));
  EXPECT_EQ(r.refs, 0);
}

TEST(ThreadsCounter, AttributesFollowAnnouncedThreads)
{
  QxThreadsCounter counter;
  Recorder r;
  // Without reactors a start does nothing, even before any announcement.
  EXPECT_NO_THROW(counter.startThread());
  counter.addReactor(&r);
  EXPECT_EQ(voThrownCode([&] { counter.startThread(); }), eNullPtr);
  const std::uint32_t none[] = {9};
  EXPECT_EQ(voThrownCode([&] { counter.decrease(1, none); }), eNullPtr);

  const std::uint32_t me = qxplatform::currentThreadId();
  const std::uint32_t ids[] = {me, me + 1000};
  counter.increase(2, ids, 2);
  counter.decrease(1, ids + 1);
  counter.startThread(); // this thread was announced: attributes 2
  std::thread([&] { counter.stopThread(); }).join(); // not announced: 0
  counter.decrease(1, none);                         // unknown id: 0
  EXPECT_EQ(r.log, (std::vector<std::string>{"increase " + Recorder::list(2, ids) + " 2",
                                             "decrease " + std::to_string(me + 1000) + " 2", "start 2", "stop 0",
                                             "decrease 9 0"}));
  counter.clearThreadAttributes();
  EXPECT_EQ(voThrownCode([&] { counter.stopThread(); }), eNullPtr);
  counter.removeReactor(&r);
}

TEST(ThreadsCounter, ReactorRemovedDuringNotificationIsSkipped)
{
  QxThreadsCounter counter;
  Recorder first, second;
  first.counter = &counter;
  first.victim = &second;
  counter.addReactor(&first);
  counter.addReactor(&second);
  const std::uint32_t ids[] = {1};
  counter.increase(1, ids, 0);
  counter.decrease(1, ids);
  EXPECT_EQ(first.log.size(), 2u);
  EXPECT_EQ(second.log, (std::vector<std::string>{"increase 1 0"}));
  EXPECT_EQ(second.refs, 0);
  counter.removeReactor(&first);
}

TEST(ThreadsCounter, MainThreadActions)
{
  QxThreadsCounter counter;
  Executor executor;
  int runs = 0;
  EXPECT_FALSE(counter.executeMainThreadAction(bump, &runs, true));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(counter.executeMainThreadAction(bump, &runs, false)); // nobody to hand it to
  EXPECT_EQ(runs, 1);

  counter.raiseCount();
  EXPECT_FALSE(counter.executeMainThreadAction(bump, &runs, true)); // no executor: here
  EXPECT_EQ(runs, 2);
  counter.setMainThreadExecutor(&executor);
  EXPECT_TRUE(counter.executeMainThreadAction(bump, &runs, true));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(executor.handed, 1);
  counter.setMainThreadExecutor(nullptr);
  counter.setMainThreadHook([](QxMainThreadFunc f, void* a) { f(a), f(a); });
  EXPECT_TRUE(counter.executeMainThreadAction(bump, &runs, false));
  EXPECT_EQ(runs, 4);
  counter.lowerCount();
}

TEST(LazyMutex, LocksOnlyWhileThreadsRun)
{
  QxMutexAux mutex;
  EXPECT_FALSE(mutex.lockIfShared());
  qxThreadCountCell().raiseCount();
  {
    QxMutexAuxLock hold(mutex);
    // Re-entrant: the holder may lock again.
    EXPECT_TRUE(mutex.lockIfShared());
    mutex.unlock();
    // Dropping to one thread while held: the holder still unlocks.
    qxThreadCountCell().lowerCount();
  }
  qxThreadCountCell().raiseCount();
  int sum = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        QxMutexAuxLock hold(mutex);
        ++sum;
      }
    });
  }
  for (auto& t : threads)
    t.join();
  qxThreadCountCell().lowerCount();
  EXPECT_EQ(sum, 4000);
}

TEST(LazyMutex, EnsureCreatedMakesOneSection)
{
  std::atomic<qxplatform::RecursiveMutex*> cell{nullptr};
  qxplatform::RecursiveMutex* made = QxMutex::ensureCreated(cell);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(QxMutex::ensureCreated(cell), made);
  delete made;
}
