#include "geometry/QxGeHeapPool.h"

#include "runtime/core/QxError.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/memory/QxStaticGlobals.h"
#include "runtime/text/QxString.h"

#include <cstdlib>

std::atomic<std::int32_t> qxGeHeapDisabled{-1};

constinit bool qxGeHeapRegistryLive = false;

namespace {

constinit QxGeHeapPool* s_pools[kQxGeHeapMaxPools] = {};
constinit std::atomic<int> s_poolCount{0};

// The registry lock, then the keeper of its live flag: at exit the flag is
// cleared before the lock goes.
qxplatform::RecursiveMutex s_registryLock;

struct RegistryLiveFlag {
  RegistryLiveFlag() { qxGeHeapRegistryLive = true; }
  ~RegistryLiveFlag() { qxGeHeapRegistryLive = false; }
} s_registryLiveFlag;

bool readDisableSetting()
{
  QxRxSystemServices* services = qxSystemServices();
  if (!services)
    return false;
  QxString value;
  if (services->getEnvVar(QxString(u"QX_GEHEAP_DISABLE"), value) != eOk)
    return false;
  value.makeLower();
  return value == u"true" || value == u"1";
}

} // namespace

void qxGeHeapLockRegistry()
{
  if (qxGeHeapRegistryLive)
    s_registryLock.lock();
}

void qxGeHeapUnlockRegistry()
{
  if (qxGeHeapRegistryLive)
    s_registryLock.unlock();
}

int qxGeHeapPoolCount()
{
  return s_poolCount.load(std::memory_order_acquire);
}

QxGeHeapPool* qxGeHeapPoolAt(int index)
{
  return index >= 0 && index < qxGeHeapPoolCount() ? s_pools[index] : nullptr;
}

void qxGeHeapTrim()
{
  const int count = qxGeHeapPoolCount();
  for (int i = 0; i < count; ++i)
    s_pools[i]->trim();
}

void qxGeHeapRegisterPoolExit(void (*exitRoutine)())
{
  qxRegisterExit(exitRoutine);
}

QxGeHeapPool::QxGeHeapPool()
{
  qxGeHeapLockRegistry();
  struct Unlock {
    ~Unlock() { qxGeHeapUnlockRegistry(); }
  } unlock;
  const int index = s_poolCount.load(std::memory_order_relaxed);
  if (index >= kQxGeHeapMaxPools)
    throw QxError(eInvalidInput);
  s_pools[index] = this;
  s_poolCount.store(index + 1, std::memory_order_release);
  std::int32_t undecided = -1;
  if (qxGeHeapDisabled.compare_exchange_strong(undecided, 0) && readDisableSetting())
    qxGeHeapDisabled.store(1);
}

QxGeHeapPool::~QxGeHeapPool()
{
  trim();
  // A pool that goes before the process ends must not stay in the table
  // that qxGeHeapTrim walks.
  qxGeHeapLockRegistry();
  const int count = s_poolCount.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i) {
    if (s_pools[i] != this)
      continue;
    for (int j = i + 1; j < count; ++j)
      s_pools[j - 1] = s_pools[j];
    s_pools[count - 1] = nullptr;
    s_poolCount.store(count - 1, std::memory_order_release);
    break;
  }
  qxGeHeapUnlockRegistry();
}

void* qxGeHeapPlainAllocate(std::size_t size)
{
  void* plain = std::malloc(size ? size : 1);
  if (!plain)
    throw QxError(eOutOfMemory);
  return plain;
}

void qxGeHeapPlainFree(void* payload)
{
  std::free(payload);
}

void* QxGeHeapPool::allocate(std::size_t size)
{
  if (qxGeHeapDisabled.load(std::memory_order_relaxed) > 0)
    return qxGeHeapPlainAllocate(size);
  qxplatform::RecursiveLock guard(lock_);
  Block* block = free_;
  if (block) {
    free_ = block->next;
    if (free_)
      free_->previous = nullptr;
    --freeCount_;
  } else {
    if (size == 0)
      return nullptr;
    block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!block)
      throw QxError(eOutOfMemory);
  }
  block->previous = nullptr;
  block->next = used_;
  if (used_)
    used_->previous = block;
  used_ = block;
  ++usedCount_;
  return block + 1;
}

void QxGeHeapPool::release(void* payload)
{
  if (qxGeHeapDisabled.load(std::memory_order_relaxed) > 0) {
    std::free(payload);
    return;
  }
  if (!payload)
    return;
  qxplatform::RecursiveLock guard(lock_);
  Block* block = static_cast<Block*>(payload) - 1;
  if (block->previous)
    block->previous->next = block->next;
  else
    used_ = block->next;
  if (block->next)
    block->next->previous = block->previous;
  --usedCount_;
  if (retired_) {
    std::free(block);
    return;
  }
  block->previous = nullptr;
  block->next = free_;
  if (free_)
    free_->previous = block;
  free_ = block;
  ++freeCount_;
}

void QxGeHeapPool::trim()
{
  qxplatform::RecursiveLock guard(lock_);
  while (free_) {
    Block* next = free_->next;
    std::free(free_);
    free_ = next;
  }
  freeCount_ = 0;
}

void QxGeHeapPool::retire()
{
  qxplatform::RecursiveLock guard(lock_);
  trim();
  retired_ = true;
}

int QxGeHeapPool::usedCount() const
{
  qxplatform::RecursiveLock guard(lock_);
  return usedCount_;
}

int QxGeHeapPool::freeCount() const
{
  qxplatform::RecursiveLock guard(lock_);
  return freeCount_;
}
