#include "runtime/memory/QxAllocatorPools.h"

#include "platform/QxPlatformThread.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/gi/QxGiDrawableSelectPE.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <latch>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

int chunkCount(const ChunkAllocator& pool)
{
  int n = 0;
  for (const QxAllocChunk* c = pool.current; c; c = c->previous) {
    if (c->previous) {
      EXPECT_EQ(c->previous->next, c);
    }
    ++n;
  }
  return n;
}

int slabCount(const QxAllocSlab* slab)
{
  int n = 0;
  for (; slab; slab = slab->next)
    ++n;
  return n;
}

std::uintptr_t address(const void* p)
{
  return reinterpret_cast<std::uintptr_t>(p);
}

// Chunk pools.

TEST(ChunkPool, SmallBlocksShareAChunkWithEightByteHeaders)
{
  ChunkAllocator pool;
  char* a = static_cast<char*>(pool.allocate(1));
  char* b = static_cast<char*>(pool.allocate(1));
  char* c = static_cast<char*>(pool.allocate(9));
  EXPECT_EQ(address(b) - address(a), 16u); // 8 data bytes + the next header
  EXPECT_EQ(address(c) - address(b), 16u);
  EXPECT_EQ(address(a) % 8, 0u);
  ASSERT_EQ(chunkCount(pool), 1);
  EXPECT_EQ(pool.current->capacity, 102344);
  EXPECT_EQ(pool.current->handedOut, 3);
  EXPECT_EQ(pool.current->freeBytes, 102344 - 8 - 16 - 16 - 24);
  EXPECT_EQ(ChunkAllocator::poolOf(b), &pool);
}

TEST(ChunkPool, ChunkFillsToTheLastWholeBlock)
{
  ChunkAllocator pool;
  void* first = pool.allocate(8);
  QxAllocChunk* chunk = pool.current;
  int blocks = 1;
  while (pool.current == chunk) {
    pool.allocate(8);
    ++blocks;
  }
  // 102344 bytes hold 6396 blocks of 16; the block that opened a new chunk
  // is not the first chunk's.
  EXPECT_EQ(blocks - 1, 6396);
  EXPECT_EQ(chunk->handedOut, 6396);
  EXPECT_EQ(chunk->nextFree, nullptr);
  EXPECT_EQ(chunkCount(pool), 2);
  (void)first;
}

TEST(ChunkPool, OversizedBlockGetsAChunkOfItsOwn)
{
  ChunkAllocator pool;
  void* small = pool.allocate(40);
  QxAllocChunk* first = pool.current;
  void* big = pool.allocate(200000);
  ASSERT_NE(pool.current, first);
  EXPECT_EQ(pool.current->capacity, 200008);
  EXPECT_EQ(pool.current->nextFree, nullptr);
  // The room left in the first chunk is no longer used.
  void* next = pool.allocate(40);
  EXPECT_EQ(chunkCount(pool), 3);
  EXPECT_NE(ChunkAllocator::poolOf(next), nullptr);

  // Giving back the middle chunk's only block frees it and closes the list.
  ChunkAllocator::releaseBlock(big);
  EXPECT_EQ(chunkCount(pool), 2);
  EXPECT_EQ(pool.current->previous, first);
  EXPECT_EQ(first->next, pool.current);
  ChunkAllocator::releaseBlock(small);
  ChunkAllocator::releaseBlock(next);
  EXPECT_FALSE(pool.holdsMemory());
}

TEST(ChunkPool, CurrentChunkIsFreedWhenAllItsBlocksComeBack)
{
  ChunkAllocator pool;
  void* a = pool.allocate(100);
  void* b = pool.allocate(100);
  ChunkAllocator::releaseBlock(a);
  EXPECT_TRUE(pool.holdsMemory());
  ChunkAllocator::releaseBlock(b);
  EXPECT_EQ(pool.current, nullptr);
  void* c = pool.allocate(100);
  EXPECT_EQ(chunkCount(pool), 1);
  EXPECT_EQ(pool.current->handedOut, 1);
  ChunkAllocator::releaseBlock(c);
}

TEST(ChunkPool, EmptyRequestsOnAFullChunkOpenANewOne)
{
  ChunkAllocator pool;
  pool.chunkSize = 32;
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i)
    blocks.push_back(pool.allocate(0));
  std::set<void*> distinct(blocks.begin(), blocks.end());
  EXPECT_EQ(distinct.size(), blocks.size());
  for (void* p : blocks)
    ChunkAllocator::releaseBlock(p);
  EXPECT_FALSE(pool.holdsMemory());
}

// Size-class pools.

TEST(EnhPool, EachRequestedSizeHasItsOwnClass)
{
  EnhAllocator pool;
  void* a = pool.allocate(17);
  void* b = pool.allocate(18);
  ASSERT_EQ(pool.sizeClasses.size(), 2u);
  for (std::uint32_t size : {17u, 18u}) {
    const QxAllocSlab* slab = pool.sizeClasses.at(size)->freeSlabs;
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->slotSize, 32u);
    EXPECT_EQ(slab->totalSlots, 3200u);
    EXPECT_EQ(slab->freeSlots, 3199u);
  }
  EXPECT_EQ(EnhAllocator::poolOf(a), &pool);
  EXPECT_EQ(EnhAllocator::poolOf(b), &pool);
}

TEST(EnhPool, FreedSlotsAreReusedLastFirst)
{
  EnhAllocator pool;
  char* a = static_cast<char*>(pool.allocate(24));
  char* b = static_cast<char*>(pool.allocate(24));
  char* c = static_cast<char*>(pool.allocate(24));
  EXPECT_EQ(address(b) - address(a), 32u);
  EXPECT_EQ(address(c) - address(b), 32u);
  std::memset(a, 0xAB, 24);
  std::memset(c, 0xCD, 24);
  EnhAllocator::releaseBlock(b);
  EnhAllocator::releaseBlock(a);
  EXPECT_EQ(pool.allocate(24), a);
  EXPECT_EQ(pool.allocate(24), b);
  // After the freed slots, allocation goes on behind the last used one.
  EXPECT_EQ(address(pool.allocate(24)) - address(c), 32u);
}

TEST(EnhPool, FullSlabsMoveBetweenLists)
{
  EnhAllocator pool;
  std::vector<void*> first;
  for (int i = 0; i < 3200; ++i)
    first.push_back(pool.allocate(24));
  QxAllocSizeClass* sizeClass = pool.sizeClasses.at(24);
  EXPECT_EQ(sizeClass->freeSlabs, nullptr);
  EXPECT_EQ(slabCount(sizeClass->fullSlabs), 1);

  void* second = pool.allocate(24);
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 1);
  QxAllocSlab* secondSlab = sizeClass->freeSlabs;

  // A slot of the full slab comes back: the slab returns at the head.
  EnhAllocator::releaseBlock(first[7]);
  EXPECT_EQ(sizeClass->fullSlabs, nullptr);
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 2);
  EXPECT_NE(sizeClass->freeSlabs, secondSlab);

  // The second slab, no longer at the head, is freed once empty.
  EnhAllocator::releaseBlock(second);
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 1);
  EXPECT_EQ(pool.allocate(24), first[7]);
  EXPECT_EQ(slabCount(sizeClass->fullSlabs), 1);
  // The last slab of the class stays even when empty.
  for (void* p : first)
    EnhAllocator::releaseBlock(p);
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 1);
  EXPECT_EQ(sizeClass->freeSlabs->freeSlots, 3200u);
  EXPECT_TRUE(pool.holdsMemory());
}

TEST(EnhPool, OneSlotSlabsKeepOneEmpty)
{
  EnhAllocator pool;
  void* a = pool.allocate(200000);
  void* b = pool.allocate(200000);
  QxAllocSizeClass* sizeClass = pool.sizeClasses.at(200000);
  EXPECT_EQ(sizeClass->fullSlabs->totalSlots, 1u);
  EXPECT_EQ(slabCount(sizeClass->fullSlabs), 2);
  EnhAllocator::releaseBlock(a); // no other slab with room: kept
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 1);
  EnhAllocator::releaseBlock(b); // another slab has room: freed
  EXPECT_EQ(slabCount(sizeClass->freeSlabs), 1);
  EXPECT_EQ(sizeClass->fullSlabs, nullptr);
  EXPECT_EQ(pool.allocate(200000), a);
}

TEST(EnhPool, EmptyRequestsGetDistinctSlots)
{
  EnhAllocator pool;
  void* a = pool.allocate(0);
  void* b = pool.allocate(0);
  EXPECT_NE(a, b);
  EnhAllocator::releaseBlock(a);
  EnhAllocator::releaseBlock(b);
  EXPECT_EQ(pool.allocate(0), b);
  EXPECT_EQ(pool.allocate(0), a);
  EXPECT_NE(pool.allocate(0), b);
}

// Allocators and thread pools.

template <class A>
class MtAllocatorTest : public ::testing::Test {};
using AllocatorKinds = ::testing::Types<MtAllocator, MtEnhAllocator>;
TYPED_TEST_SUITE(MtAllocatorTest, AllocatorKinds);

TYPED_TEST(MtAllocatorTest, ThreadIdsAssignReleaseAndReusePools)
{
  TypeParam allocator;
  auto* defaultPool = allocator.defaultPool();
  EXPECT_EQ(allocator.poolCount(), 1u);
  EXPECT_FALSE(allocator.hasThreadPools());

  const std::uint32_t ids[] = {101, 102, 103};
  allocator.setThreadIds(3, ids);
  ASSERT_EQ(allocator.poolCount(), 3u);
  EXPECT_TRUE(allocator.hasThreadPools());
  EXPECT_EQ(allocator.poolOfThread(101), defaultPool);
  EXPECT_EQ(allocator.pool(1)->threadId, 102u);
  EXPECT_EQ(allocator.poolOfThread(103), allocator.pool(2));

  allocator.releaseThreadIds(2, ids);
  EXPECT_TRUE(allocator.hasThreadPools());
  allocator.releaseThreadIds(1, ids + 2);
  EXPECT_FALSE(allocator.hasThreadPools());
  EXPECT_EQ(allocator.poolOfThread(103), nullptr);
  EXPECT_EQ(allocator.poolCount(), 3u); // released pools stay for reuse

  // A pool holding memory survives the clean-up; empty surplus pools go.
  void* kept = allocator.pool(1)->allocate(64);
  const std::uint32_t one[] = {200};
  allocator.setThreadIds(1, one);
  EXPECT_EQ(allocator.poolOfThread(200), defaultPool);
  ASSERT_EQ(allocator.poolCount(), 2u);
  EXPECT_TRUE(allocator.pool(1)->holdsMemory());
  allocator.release(kept);
}

TYPED_TEST(MtAllocatorTest, NoIdsNeverRemoveTheDefaultPool)
{
  TypeParam allocator;
  allocator.setThreadIds(0, nullptr);
  ASSERT_EQ(allocator.poolCount(), 1u);
  EXPECT_EQ(allocator.pool(0), allocator.defaultPool());
  void* p = allocator.alloc(10);
  allocator.release(p);
  allocator.release(nullptr);
}

TYPED_TEST(MtAllocatorTest, BlocksReturnToThePoolThatHandedThemOut)
{
  TypeParam allocator;
  std::uint32_t workerId = 0;
  void* fromWorker = nullptr;
  std::latch registered(1);
  std::thread worker([&] {
    workerId = qxplatform::currentThreadId();
    registered.count_down();
    // Wait until the main thread has given this thread a pool.
    while (!allocator.hasThreadPools())
      std::this_thread::yield();
    fromWorker = allocator.alloc(48);
  });
  registered.wait();
  // The default pool goes to the first id; a second id gets a new pool.
  const std::uint32_t ids[] = {qxplatform::currentThreadId() + 100000, workerId};
  allocator.setThreadIds(2, ids);
  worker.join();

  auto* workerPool = allocator.poolOfThread(workerId);
  ASSERT_NE(workerPool, nullptr);
  EXPECT_NE(workerPool, allocator.defaultPool());
  EXPECT_EQ(std::remove_pointer_t<decltype(workerPool)>::poolOf(fromWorker), workerPool);

  // This thread has no pool of its own: the default pool serves it.
  void* here = allocator.alloc(48);
  EXPECT_EQ(std::remove_pointer_t<decltype(workerPool)>::poolOf(here), allocator.defaultPool());

  allocator.release(fromWorker); // released on another thread
  allocator.release(here);
  if constexpr (std::is_same_v<TypeParam, MtAllocator>) {
    // Both chunks had one block each; giving them back freed them.
    EXPECT_FALSE(workerPool->holdsMemory());
    EXPECT_FALSE(allocator.defaultPool()->holdsMemory());
  }
  allocator.releaseThreadIds(2, ids);
}

TYPED_TEST(MtAllocatorTest, WorkersAllocateInTheirOwnPools)
{
  TypeParam allocator;
  constexpr int kWorkers = 4;
  std::vector<std::uint32_t> ids(kWorkers);
  std::latch idsKnown(kWorkers);
  std::atomic<bool> go{false};
  std::atomic<int> wrongPool{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      ids[w] = qxplatform::currentThreadId();
      idsKnown.count_down();
      while (!go.load())
        std::this_thread::yield();
      auto* mine = allocator.poolOfThread(ids[w]);
      std::vector<void*> blocks;
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 500; ++i) {
          void* p = allocator.alloc(std::size_t(8 + (i % 7) * 8));
          std::memset(p, w, 8);
          if (std::remove_pointer_t<decltype(mine)>::poolOf(p) != mine)
            ++wrongPool;
          blocks.push_back(p);
        }
        for (void* p : blocks)
          allocator.release(p);
        blocks.clear();
      }
    });
  }
  idsKnown.wait();
  allocator.setThreadIds(kWorkers, ids.data());
  go = true;
  for (auto& t : workers)
    t.join();
  EXPECT_EQ(wrongPool.load(), 0);
  EXPECT_EQ(allocator.poolCount(), std::uint32_t(kWorkers));
  allocator.releaseThreadIds(kWorkers, ids.data());
}

// Raises the kit's threads counter for a scope, as a multi-threaded
// regeneration does while its workers run.
struct SeveralKitThreads {
  SeveralKitThreads() { qxThreadCountCell().raiseCount(); }
  ~SeveralKitThreads() { qxThreadCountCell().lowerCount(); }
};

TYPED_TEST(MtAllocatorTest, SharedDefaultPoolTakesItsLockWhileSeveralThreadsRun)
{
  TypeParam allocator;
  SeveralKitThreads several;
  constexpr int kThreads = 4;
  constexpr int kBlocks = 3000;
  std::vector<std::vector<void*>> blocks(kThreads);
  std::barrier phase(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        void* p = allocator.alloc(std::size_t(16 + (i % 5) * 8));
        std::memset(p, t, 16);
        blocks[t].push_back(p);
      }
      phase.arrive_and_wait();
      // Every thread gives back its neighbour's blocks.
      for (void* p : blocks[(t + 1) % kThreads])
        allocator.release(p);
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(allocator.poolCount(), 1u);
  if constexpr (std::is_same_v<TypeParam, MtAllocator>) {
    EXPECT_FALSE(allocator.defaultPool()->holdsMemory());
  } else {
    for (const auto& entry : allocator.defaultPool()->sizeClasses) {
      EXPECT_EQ(entry.second->fullSlabs, nullptr);
      EXPECT_LE(slabCount(entry.second->freeSlabs), 1);
    }
  }
}

TEST(MtAllocatorSets, MaskChoosesTheKindPerAllocator)
{
  IAllocatorImp* before = IAllocatorImp::firstAllocator();
  {
    MtAllocatorSet set(34, 0x5);
    ASSERT_EQ(set.count(), 34);
    for (int i = 0; i < 34; ++i) {
      const bool enhanced = i % 32 == 0 || i % 32 == 2;
      EXPECT_EQ(dynamic_cast<MtEnhAllocator*>(set.allocator(i)) != nullptr, enhanced) << i;
      EXPECT_EQ(dynamic_cast<MtAllocator*>(set.allocator(i)) != nullptr, !enhanced) << i;
    }
    // The newest allocator heads the process-wide list.
    EXPECT_EQ(IAllocatorImp::firstAllocator(), set.allocator(33));

    set.create(1, 0);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(IAllocatorImp::firstAllocator()->nextAllocator(), before);
    set.destroy();
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(IAllocatorImp::firstAllocator(), before);
  }
  EXPECT_EQ(IAllocatorImp::firstAllocator(), before);
}

TEST(MtAllocatorSets, ThreadNotificationsReachEveryAllocator)
{
  MtAllocatorSet set(2, 2);
  auto* chunks = dynamic_cast<MtAllocator*>(set.allocator(0));
  auto* slabs = dynamic_cast<MtEnhAllocator*>(set.allocator(1));
  ASSERT_TRUE(chunks && slabs);
  mtAllocatorsSetThreadIds(2, nullptr); // no ids: nothing happens
  EXPECT_FALSE(chunks->hasThreadPools());
  const std::uint32_t ids[] = {0x7FFFFFF0u, 0x7FFFFFF1u};
  mtAllocatorsSetThreadIds(2, ids);
  EXPECT_TRUE(chunks->hasThreadPools());
  EXPECT_NE(slabs->poolOfThread(0x7FFFFFF1u), nullptr);
  EXPECT_TRUE(dynamic_cast<TMtAllocator<EnhAllocator>*>(qxGsViewAllocatorSet.allocator(1))->hasThreadPools());
  mtAllocatorsReleaseThreadIds(2, ids);
  EXPECT_FALSE(chunks->hasThreadPools());
  EXPECT_FALSE(slabs->hasThreadPools());
}

TEST(MtAllocatorSets, KitSetsExistBeforeMain)
{
  EXPECT_TRUE(qxGiAllocatorSet.created);
  EXPECT_EQ(qxGiAllocatorSet.count, 2);
  EXPECT_EQ(qxGiAllocatorSet.mask, 2u);
  ASSERT_EQ(qxGiAllocatorSet.set.count(), 2);
  EXPECT_NE(dynamic_cast<MtAllocator*>(qxGiAllocatorSet.set.allocator(0)), nullptr);
  EXPECT_NE(dynamic_cast<MtEnhAllocator*>(qxGiAllocatorSet.set.allocator(1)), nullptr);
  ASSERT_EQ(qxGsViewAllocatorSet.count(), 2);
  EXPECT_NE(dynamic_cast<MtEnhAllocator*>(qxGsViewAllocatorSet.allocator(0)), nullptr);
  for (const MtAllocatorSet* set : {&qxGsCacheNodeAllocatorSet, &qxGsBlockRefAllocatorSet}) {
    ASSERT_EQ(set->count(), 1);
    EXPECT_NE(dynamic_cast<MtEnhAllocator*>(set->allocator(0)), nullptr);
  }
}

template <class F>
int thrownCode(F f)
{
  try {
    f();
  } catch (const QxError& e) {
    return e.code();
  }
  return -1;
}

TEST(DrawableSelectPE, RegistrationPair)
{
  ASSERT_EQ(QxGiDrawableSelectPE::desc(), nullptr);
  EXPECT_EQ(thrownCode([] { QxGiDrawableSelectPE::rxUninit(); }), eNotInitializedYet);
  QxGiDrawableSelectPE::rxInit();
  QxRxClass* descriptor = QxGiDrawableSelectPE::desc();
  ASSERT_NE(descriptor, nullptr);
  EXPECT_TRUE(descriptor->name() == u"QxGiDrawableSelectPE");
  EXPECT_EQ(descriptor->parent(), QxRxObject::desc());
  EXPECT_TRUE(descriptor->dxfName().isEmpty());
  EXPECT_TRUE(descriptor->applicationName().isEmpty());
  EXPECT_EQ(thrownCode([descriptor] { descriptor->create(); }), eNotApplicable);
  EXPECT_EQ(thrownCode([] { QxGiDrawableSelectPE::rxInit(); }), eExtendedError);
  QxGiDrawableSelectPE::rxUninit();
  EXPECT_EQ(QxGiDrawableSelectPE::desc(), nullptr);
}

} // namespace
