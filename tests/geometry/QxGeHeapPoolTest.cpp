#include "geometry/QxGeHeapPool.h"
#include "geometry/QxGePlane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// The cases below are about pooling itself: they run with the pools on even
// where the process has them switched off (the sanitizer runs), and hand
// back every block they take before the setting is restored.
class QxGeHeapPooled : public ::testing::Test {
protected:
  void SetUp() override { saved_ = qxGeHeapDisabled.exchange(0); }
  void TearDown() override
  {
    qxGeHeapTrim();
    qxGeHeapDisabled.store(saved_);
  }

private:
  std::int32_t saved_ = -1;
};

TEST_F(QxGeHeapPooled, ReleasedBlocksComeBackNewestFirst)
{
  QxGeHeapPool pool;
  void* a = pool.allocate(40);
  void* b = pool.allocate(40);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.usedCount(), 2);
  pool.release(a);
  pool.release(b);
  EXPECT_EQ(pool.usedCount(), 0);
  EXPECT_EQ(pool.freeCount(), 2);
  EXPECT_EQ(pool.allocate(40), b);
  EXPECT_EQ(pool.allocate(40), a);
  EXPECT_EQ(pool.freeCount(), 0);
  pool.release(nullptr);  // ignored
  EXPECT_EQ(pool.usedCount(), 2);
  pool.release(a);
  pool.release(b);
  pool.trim();
}

TEST_F(QxGeHeapPooled, ZeroSizeWithEmptyCacheGivesNull)
{
  QxGeHeapPool pool;
  EXPECT_EQ(pool.allocate(0), nullptr);
  EXPECT_EQ(pool.usedCount(), 0);
  // With a cached block, that block is handed out whatever the size.
  void* p = pool.allocate(16);
  pool.release(p);
  EXPECT_EQ(pool.allocate(0), p);
  pool.release(p);
  pool.trim();
}

TEST_F(QxGeHeapPooled, TrimAndRetireFreeTheCache)
{
  QxGeHeapPool pool;
  void* a = pool.allocate(24);
  void* b = pool.allocate(24);
  void* c = pool.allocate(24);
  pool.release(a);
  pool.trim();
  EXPECT_EQ(pool.freeCount(), 0);
  EXPECT_EQ(pool.usedCount(), 2);
  pool.release(b);
  pool.retire();
  EXPECT_EQ(pool.freeCount(), 0);
  // A late release after the teardown frees its block instead of caching it.
  pool.release(c);
  EXPECT_EQ(pool.freeCount(), 0);
  EXPECT_EQ(pool.usedCount(), 0);
}

TEST_F(QxGeHeapPooled, ImplementationsReuseTheirClassPool)
{
  QxGeHeapPool& pool = QxGeHeapPoolOf<QxGePlaneImpl>::pool();
  EXPECT_EQ(&QxGeHeapPoolOf<QxGePlaneImpl>::pool(), &pool);
  bool registered = false;
  for (int i = 0; i < qxGeHeapPoolCount(); ++i)
    registered = registered || qxGeHeapPoolAt(i) == &pool;
  EXPECT_TRUE(registered);
  EXPECT_EQ(qxGeHeapPoolAt(qxGeHeapPoolCount()), nullptr);

  const void* first = nullptr;
  {
    QxGePlane plane;
    first = plane.impl();
  }
  QxGePlane again;
  EXPECT_EQ(again.impl(), first);
}

TEST_F(QxGeHeapPooled, PoolsMadeOnceAcrossThreads)
{
  struct LocalImpl {};
  QxGeHeapPool* seen[4] = {};
  std::thread threads[4];
  for (int i = 0; i < 4; ++i)
    threads[i] = std::thread([&seen, i] { seen[i] = &QxGeHeapPoolOf<LocalImpl>::pool(); });
  for (std::thread& t : threads)
    t.join();
  for (QxGeHeapPool* p : seen)
    EXPECT_EQ(p, seen[0]);
}

TEST_F(QxGeHeapPooled, RegistryLockDoesNothingOutsideItsLife)
{
  ASSERT_TRUE(qxGeHeapRegistryLive);
  qxGeHeapLockRegistry();
  qxGeHeapLockRegistry();
  qxGeHeapUnlockRegistry();
  qxGeHeapUnlockRegistry();
  std::thread([] {
    qxGeHeapLockRegistry();
    qxGeHeapUnlockRegistry();
  }).join();
  qxGeHeapRegistryLive = false;
  qxGeHeapUnlockRegistry();  // would release a lock nobody holds
  qxGeHeapLockRegistry();
  qxGeHeapRegistryLive = true;
}

// An object built before its class's pool goes after the pool's exit
// teardown: its release must neither reach a dead pool nor be cached.
TEST(QxGeHeapPoolDeathTest, ObjectsOutlivingThePoolTeardownAreFreed)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct Probe {
          ~Probe()
          {
            QxGeHeapPool& pool = QxGeHeapPoolOf<QxGePlaneImpl>::pool();
            std::fprintf(stderr, "used=%d free=%d\n", pool.usedCount(), pool.freeCount());
          }
        };
        static Probe probe;
        static std::optional<QxGePlane> early;
        early.emplace();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "used=0 free=0");
}

// The disable setting is read once per process, by the first pool: each
// case runs in a fresh process.
class QxGeHeapPoolSettingDeathTest : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(QxGeHeapPoolSettingDeathTest, DecidedByTheFirstPool)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto [value, expected] = GetParam();
  EXPECT_EXIT(
      {
        ::setenv("QX_GEHEAP_DISABLE", value, 1);
        QxGePlane plane;
        std::exit(qxGeHeapDisabled.load() == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Values, QxGeHeapPoolSettingDeathTest,
                         ::testing::Values(std::pair{"true", 1}, std::pair{"TRUE", 1}, std::pair{"1", 1},
                                           std::pair{"yes", 0}, std::pair{"0", 0}, std::pair{"", 0}));

} // namespace

namespace {

TEST_F(QxGeHeapPooled, TrimMakesEveryPoolTakeFreshBlocks)
{
  QxGeHeapPool first;
  QxGeHeapPool second;
  void* a = first.allocate(32);
  void* b = second.allocate(32);
  first.release(a);
  second.release(b);
  qxGeHeapTrim();
  for (int i = 0; i < qxGeHeapPoolCount(); ++i)
    EXPECT_EQ(qxGeHeapPoolAt(i)->freeCount(), 0) << i;
  EXPECT_EQ(first.allocate(0), nullptr);  // nothing cached any more
  first.release(first.allocate(32));
  EXPECT_EQ(first.freeCount(), 1);
}

// A pool that goes away frees only its cache and leaves the registry, so a
// later trim never reaches it; a block still handed out stays usable.
TEST_F(QxGeHeapPooled, DestroyedPoolLeavesLiveBlocksAndTheRegistry)
{
  const int before = qxGeHeapPoolCount();
  void* live = nullptr;
  {
    QxGeHeapPool pool;
    EXPECT_EQ(qxGeHeapPoolCount(), before + 1);
    EXPECT_EQ(qxGeHeapPoolAt(before), &pool);
    live = pool.allocate(16);
    pool.release(pool.allocate(16));
    static_cast<char*>(live)[15] = 'x';
  }
  EXPECT_EQ(qxGeHeapPoolCount(), before);
  EXPECT_EQ(static_cast<char*>(live)[15], 'x');
  qxGeHeapTrim();
  std::free(static_cast<char*>(live) - 2 * sizeof(void*));  // the block behind the payload
}

TEST(QxGeHeapPoolDeathTest, DisabledPoolsHandOutPlainBlocks)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("QX_GEHEAP_DISABLE", "1", 1);
        QxGeHeapPool& pool = QxGeHeapPoolOf<QxGePlaneImpl>::pool();
        { QxGePlane plane; }
        { QxGePlane again; }
        std::exit(pool.usedCount() == 0 && pool.freeCount() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

struct PooledBase {
  QX_GE_HEAP_POOLED(PooledBase)
  virtual ~PooledBase() = default;
  double value = 1.0;
};

// Inherits the pooled allocation of its base without pooling itself.
struct LargerDerived : PooledBase {
  double more[16] = {};
};

// A pool holds blocks of one size: a larger derived object must never get
// (or give back) one of them, whatever order the objects come and go in.
TEST_F(QxGeHeapPooled, DerivedObjectsOfAnotherSizeBypassThePool)
{
  QxGeHeapPool& pool = QxGeHeapPoolOf<PooledBase>::pool();
  const int usedBefore = pool.usedCount();
  PooledBase* base = new PooledBase;
  PooledBase* derived = new LargerDerived;
  EXPECT_EQ(pool.usedCount(), usedBefore + 1);
  delete base;  // cached
  static_cast<LargerDerived*>(derived)->more[15] = 2.0;
  delete derived;
  EXPECT_EQ(pool.usedCount(), usedBefore);
  PooledBase* larger = new LargerDerived;  // not the cached small block
  for (double& d : static_cast<LargerDerived*>(larger)->more)
    d = 3.0;
  PooledBase* again = new PooledBase;
  EXPECT_EQ(again, base);
  delete larger;
  delete again;
}

} // namespace
