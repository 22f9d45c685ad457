#include "runtime/memory/QxAllocatorThreads.h"

#include <new>

namespace {

qxplatform::RecursiveMutex& creationGuard()
{
  static qxplatform::RecursiveMutex guard;
  return guard;
}

qxplatform::RecursiveMutex* createInto(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  qxplatform::RecursiveMutex* lock = cell.load(std::memory_order_acquire);
  if (!lock) {
    lock = new (std::nothrow) qxplatform::RecursiveMutex;
    cell.store(lock, std::memory_order_release);
  }
  return lock;
}

} // namespace

bool qxAllocatorSeveralThreads()
{
  // The kit's threads counter stays at 1 unless a multi-threaded
  // regeneration runs; this build has none, so the kit runs on one thread.
  return false;
}

qxplatform::RecursiveMutex* qxAllocatorEnsureLock(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  if (qxplatform::RecursiveMutex* lock = cell.load(std::memory_order_acquire))
    return lock;
  if (qxAllocatorSeveralThreads()) {
    qxplatform::RecursiveLock guard(creationGuard());
    return createInto(cell);
  }
  return createInto(cell);
}

void qxAllocatorDestroyLock(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  delete cell.exchange(nullptr, std::memory_order_acq_rel);
}
