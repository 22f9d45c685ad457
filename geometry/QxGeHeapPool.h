// Geometry heap pools: every implementation class keeps the blocks of its
// released objects in a pool of its own and hands them out again, newest
// first. Pools are made on first use under the registry lock and live to
// the end of the process; setting QX_GEHEAP_DISABLE to "true" or "1"
// before the first pool is made turns pooling off for the process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/QxPlatformThread.h"

class QxGeHeapPool {
public:
  // Clears the lists, enters the pool in the registry and, for the first
  // pool of the process, decides whether pooling is on.
  QxGeHeapPool();
  // Frees the cached blocks and leaves the registry; blocks still handed
  // out are left alone.
  ~QxGeHeapPool();
  QxGeHeapPool(const QxGeHeapPool&) = delete;
  QxGeHeapPool& operator=(const QxGeHeapPool&) = delete;

  // A payload of `size` bytes: a cached block when there is one, else a new
  // one (eOutOfMemory when none can be had). Null for size 0 with nothing
  // cached.
  void* allocate(std::size_t size);
  // Takes a payload back into the cache; null is ignored.
  void release(void* payload);
  // Frees every cached block.
  void trim();
  // The pool's teardown at exit: frees the cache; blocks released later are
  // freed at once instead of cached.
  void retire();

  int usedCount() const;
  int freeCount() const;

private:
  struct Block {
    Block* previous;
    Block* next;
  };
  static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);

  mutable qxplatform::RecursiveMutex lock_;
  Block* used_ = nullptr;
  Block* free_ = nullptr;
  std::int32_t usedCount_ = 0;
  std::int32_t freeCount_ = 0;
  bool retired_ = false;
};

// Pooling state of the process: -1 undecided, 0 pools in use, 1 disabled.
extern std::atomic<std::int32_t> qxGeHeapDisabled;

// The registry lock: taken around the creation of pools, only while it
// lives (from this library's start-up to its teardown at exit); outside that
// window both calls do nothing.
extern bool qxGeHeapRegistryLive;
void qxGeHeapLockRegistry();
void qxGeHeapUnlockRegistry();

// The registered pools, in creation order (at most 128).
constexpr int kQxGeHeapMaxPools = 128;
int qxGeHeapPoolCount();
QxGeHeapPool* qxGeHeapPoolAt(int index);

// Frees the cached blocks of every pool. Only while no other thread
// allocates or releases geometry objects.
void qxGeHeapTrim();

// Registers `exitRoutine` (which retires the pool) for the process's exit.
void qxGeHeapRegisterPoolExit(void (*exitRoutine)());

// The pool of one implementation class, made on first use.
template <class Impl>
class QxGeHeapPoolOf {
public:
  static QxGeHeapPool& pool()
  {
    if (created_.load(std::memory_order_acquire) == 0)
      create();
    return *pool_;
  }

private:
  static void create()
  {
    qxGeHeapLockRegistry();
    struct Unlock {
      ~Unlock() { qxGeHeapUnlockRegistry(); }
    } unlock;
    static QxGeHeapPool* made = makePool();
    pool_ = made;
    created_.fetch_add(1, std::memory_order_release);
  }

  static QxGeHeapPool* makePool()
  {
    // Never destroyed: objects released after the exit teardown still find
    // a pool (retired, freeing at once) rather than a dead one.
    QxGeHeapPool* p = new QxGeHeapPool();
    qxGeHeapRegisterPoolExit(&retire);
    return p;
  }

  static void retire() { pool_->retire(); }

  static inline std::atomic<int> created_{0};
  static inline QxGeHeapPool* pool_ = nullptr;
};

// Plain blocks for objects a class pool does not hold (eOutOfMemory when
// none can be had).
void* qxGeHeapPlainAllocate(std::size_t size);
void qxGeHeapPlainFree(void* payload);

// Class-level allocation through the class's pool. A pool holds blocks of
// one size: an object of a derived class that inherits these functions
// without pooling itself gets a plain block.
#define QX_GE_HEAP_POOLED(Impl)                                                                    \
  static void* operator new(std::size_t size)                                                     \
  {                                                                                                \
    if (size != sizeof(Impl))                                                                      \
      return qxGeHeapPlainAllocate(size);                                                          \
    return QxGeHeapPoolOf<Impl>::pool().allocate(size);                                            \
  }                                                                                                \
  static void operator delete(void* payload, std::size_t size)                                     \
  {                                                                                                \
    if (size != sizeof(Impl))                                                                      \
      qxGeHeapPlainFree(payload);                                                                  \
    else                                                                                           \
      QxGeHeapPoolOf<Impl>::pool().release(payload);                                               \
  }
