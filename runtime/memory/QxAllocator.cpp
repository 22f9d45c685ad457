#include "runtime/memory/QxAllocator.h"

#include "runtime/memory/QxAllocatorPools.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/gi/QxGiDrawableSelectPE.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kBlockHeader = 8;

// Pool locks are made on first use; a pool whose lock cannot be made works
// without one.
qxplatform::RecursiveMutex* poolLock(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  try {
    return QxMutex::ensureCreated(cell);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void destroyPoolLock(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  delete cell.exchange(nullptr, std::memory_order_acq_rel);
}

// Writes and reads the owner address in a block header, and a free slot's
// link, without assuming an object lives there.
void writePointer(void* place, const void* value)
{
  std::memcpy(place, &value, sizeof(value));
}

template <class T>
T* readPointer(const void* place)
{
  T* value;
  std::memcpy(&value, place, sizeof(value));
  return value;
}

// Sizes rounded up to whole 8-byte units; too large for the pools' 32-bit
// bookkeeping counts as running out of memory.
std::size_t roundUp8(std::size_t size, std::size_t limit)
{
  if (size > limit)
    throw std::bad_alloc();
  return (size + 7) & ~std::size_t(7);
}

char* chunkBlocks(QxAllocChunk* chunk)
{
  return reinterpret_cast<char*>(chunk) + sizeof(QxAllocChunk);
}

char* slabSlots(QxAllocSlab* slab)
{
  return reinterpret_cast<char*>(slab) + sizeof(QxAllocSlab);
}

static_assert(sizeof(QxAllocChunk) % 8 == 0 && sizeof(QxAllocSlab) % 8 == 0,
              "blocks behind the headers stay 8-byte aligned");

// Runs `body` under the pool's lock when several threads run.
template <class P, class Body>
auto underPoolLockIfShared(P* pool, Body body)
{
  if (qxMultiThreaded()) {
    if (qxplatform::RecursiveMutex* lock = poolLock(pool->lock)) {
      qxplatform::RecursiveLock guard(*lock);
      return body();
    }
  }
  return body();
}

IAllocatorImp* g_firstAllocator = nullptr;

} // namespace

// Interface and list of allocators.

IAllocator::~IAllocator() = default;

IAllocatorImp::IAllocatorImp()
    : next_(g_firstAllocator)
{
  g_firstAllocator = this;
}

IAllocatorImp::~IAllocatorImp()
{
  for (IAllocatorImp** link = &g_firstAllocator; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

void IAllocatorImp::setThreadIds(std::uint32_t, const std::uint32_t*)
{
}

void IAllocatorImp::releaseThreadIds(std::uint32_t, const std::uint32_t*)
{
}

IAllocatorImp* IAllocatorImp::firstAllocator()
{
  return g_firstAllocator;
}

// A notification without ids changes nothing.
void mtAllocatorsSetThreadIds(std::uint32_t count, const std::uint32_t* ids)
{
  if (!ids)
    return;
  for (IAllocatorImp* a = IAllocatorImp::firstAllocator(); a; a = a->nextAllocator())
    a->setThreadIds(count, ids);
}

void mtAllocatorsReleaseThreadIds(std::uint32_t count, const std::uint32_t* ids)
{
  if (!ids)
    return;
  for (IAllocatorImp* a = IAllocatorImp::firstAllocator(); a; a = a->nextAllocator())
    a->releaseThreadIds(count, ids);
}

// Chunk pools.

ChunkAllocator::~ChunkAllocator()
{
  freeAll();
  destroyPoolLock(lock);
}

void* ChunkAllocator::startChunk(std::int64_t size, std::int64_t wantedCapacity)
{
  std::int64_t capacity = std::max(wantedCapacity, size + std::int64_t(kBlockHeader));
  capacity = (capacity + 7) & ~std::int64_t(7);
  if (capacity > std::numeric_limits<std::int32_t>::max())
    throw std::bad_alloc();
  auto* chunk = static_cast<QxAllocChunk*>(::operator new(sizeof(QxAllocChunk) + std::size_t(capacity)));
  chunk->owner = this;
  chunk->capacity = std::int32_t(capacity);
  chunk->handedOut = 1;
  chunk->givenBack = 0;
  char* first = chunkBlocks(chunk);
  writePointer(first, chunk);
  chunk->freeBytes = capacity - std::int64_t(kBlockHeader);
  if (chunk->freeBytes > size + std::int64_t(kBlockHeader)) {
    chunk->nextFree = first + kBlockHeader + size;
    writePointer(chunk->nextFree, chunk);
    chunk->freeBytes -= size + std::int64_t(kBlockHeader);
  } else {
    chunk->nextFree = nullptr;
    chunk->freeBytes = 0;
  }
  chunk->previous = current;
  chunk->next = nullptr;
  if (current)
    current->next = chunk;
  current = chunk;
  return first + kBlockHeader;
}

void* ChunkAllocator::allocate(std::size_t requested)
{
  const auto size = std::int64_t(roundUp8(requested, std::numeric_limits<std::int32_t>::max() - 16));
  if (chunkSize < size)
    return startChunk(size, size);
  QxAllocChunk* chunk = current;
  if (chunk && chunk->nextFree && chunk->freeBytes >= size) {
    ++chunk->handedOut;
    char* data = chunk->nextFree + kBlockHeader;
    if (size + std::int64_t(kBlockHeader) < chunk->freeBytes) {
      chunk->nextFree = data + size;
      writePointer(chunk->nextFree, chunk);
      chunk->freeBytes -= size + std::int64_t(kBlockHeader);
    } else {
      chunk->nextFree = nullptr;
      chunk->freeBytes = 0;
    }
    return data;
  }
  return startChunk(size, chunkSize);
}

ChunkAllocator* ChunkAllocator::poolOf(const void* block)
{
  return readPointer<QxAllocChunk>(static_cast<const char*>(block) - kBlockHeader)->owner;
}

void ChunkAllocator::releaseBlock(void* block)
{
  auto* chunk = readPointer<QxAllocChunk>(static_cast<char*>(block) - kBlockHeader);
  if (++chunk->givenBack != chunk->handedOut)
    return;
  ChunkAllocator* pool = chunk->owner;
  if (chunk == pool->current) {
    pool->current = chunk->previous;
    if (pool->current)
      pool->current->next = nullptr;
  } else {
    if (chunk->previous)
      chunk->previous->next = chunk->next;
    if (chunk->next)
      chunk->next->previous = chunk->previous;
  }
  ::operator delete(chunk);
}

void ChunkAllocator::freeAll()
{
  while (QxAllocChunk* chunk = current) {
    current = chunk->previous;
    ::operator delete(chunk);
  }
}

// Size-class pools.

namespace {

void pushSlab(QxAllocSlab*& head, QxAllocSlab* slab)
{
  slab->previous = nullptr;
  slab->next = head;
  if (head)
    head->previous = slab;
  head = slab;
}

void unlinkSlab(QxAllocSlab*& head, QxAllocSlab* slab)
{
  if (slab->previous)
    slab->previous->next = slab->next;
  else
    head = slab->next;
  if (slab->next)
    slab->next->previous = slab->previous;
  slab->next = slab->previous = nullptr;
}

void freeSlabList(QxAllocSlab* slab)
{
  while (slab) {
    QxAllocSlab* next = slab->next;
    ::operator delete(slab);
    slab = next;
  }
}

} // namespace

EnhAllocator::~EnhAllocator()
{
  freeAll();
  destroyPoolLock(lock);
}

void* EnhAllocator::allocate(std::size_t requested)
{
  // The slot keeps room for a free-list link even for empty requests.
  const std::size_t slotSize =
      roundUp8(std::max<std::size_t>(requested, 8), std::numeric_limits<std::uint32_t>::max() - 16) + kBlockHeader;
  const auto key = std::uint32_t(requested);

  auto it = sizeClasses.lower_bound(key);
  QxAllocSizeClass* sizeClass;
  if (it != sizeClasses.end() && it->first == key) {
    sizeClass = it->second;
  } else {
    auto fresh = std::make_unique<QxAllocSizeClass>(QxAllocSizeClass{nullptr, nullptr, this});
    sizeClasses.emplace_hint(it, key, fresh.get());
    sizeClass = fresh.release();
  }

  if (!sizeClass->freeSlabs) {
    const std::size_t slabBytes = std::max<std::size_t>(slotSize, kMinSlabBytes);
    auto* slab = static_cast<QxAllocSlab*>(::operator new(sizeof(QxAllocSlab) + slabBytes));
    slab->slotSize = std::uint32_t(slotSize);
    slab->totalSlots = slab->freeSlots = std::uint32_t(slabBytes / slotSize);
    slab->owner = sizeClass;
    char* first = slabSlots(slab);
    writePointer(first, slab);
    writePointer(first + kBlockHeader, nullptr);
    slab->nextFree = first;
    pushSlab(sizeClass->freeSlabs, slab);
  }

  QxAllocSlab* slab = sizeClass->freeSlabs;
  char* slot = slab->nextFree;
  if (--slab->freeSlots == 0) {
    slab->nextFree = nullptr;
  } else if (char* link = readPointer<char>(slot + kBlockHeader)) {
    slab->nextFree = link;
  } else {
    char* following = slot + slab->slotSize;
    writePointer(following, slab);
    writePointer(following + kBlockHeader, nullptr);
    slab->nextFree = following;
  }
  if (slab->freeSlots == 0) {
    unlinkSlab(sizeClass->freeSlabs, slab);
    pushSlab(sizeClass->fullSlabs, slab);
  }
  return slot + kBlockHeader;
}

EnhAllocator* EnhAllocator::poolOf(const void* block)
{
  return readPointer<QxAllocSlab>(static_cast<const char*>(block) - kBlockHeader)->owner->owner;
}

void EnhAllocator::releaseBlock(void* block)
{
  char* slot = static_cast<char*>(block) - kBlockHeader;
  auto* slab = readPointer<QxAllocSlab>(slot);
  QxAllocSizeClass* sizeClass = slab->owner;
  if (slab->freeSlots > 0) {
    ++slab->freeSlots;
    writePointer(slot + kBlockHeader, slab->nextFree);
    slab->nextFree = slot;
    if (slab->freeSlots == slab->totalSlots && sizeClass->freeSlabs != slab) {
      unlinkSlab(sizeClass->freeSlabs, slab);
      ::operator delete(slab);
    }
    return;
  }
  unlinkSlab(sizeClass->fullSlabs, slab);
  slab->freeSlots = 1;
  writePointer(slot + kBlockHeader, nullptr);
  slab->nextFree = slot;
  if (slab->totalSlots == 1 && sizeClass->freeSlabs)
    ::operator delete(slab);
  else
    pushSlab(sizeClass->freeSlabs, slab);
}

bool EnhAllocator::holdsMemory() const
{
  for (const auto& entry : sizeClasses)
    if (entry.second->freeSlabs || entry.second->fullSlabs)
      return true;
  return false;
}

void EnhAllocator::freeAll()
{
  for (auto& entry : sizeClasses) {
    freeSlabList(entry.second->freeSlabs);
    freeSlabList(entry.second->fullSlabs);
    delete entry.second;
  }
  sizeClasses.clear();
}

// Allocators over pools.

template <class P>
TMtAllocator<P>::TMtAllocator()
{
  auto pool = std::make_unique<P>();
  pools_.append(pool.get());
  defaultPool_ = pool.release();
}

template <class P>
TMtAllocator<P>::~TMtAllocator()
{
  for (std::uint32_t i = 0; i < pools_.length(); ++i) {
    P* pool = pools_.getAt(i);
    underPoolLockIfShared(pool, [pool] { pool->freeAll(); });
    delete pool;
  }
  pools_.clear();
  threadMap_.clear();
}

template <class P>
P* TMtAllocator<P>::poolOfThread(std::uint32_t threadId) const
{
  qxplatform::RecursiveLock guard(lock_);
  auto it = threadMap_.lower_bound(std::int32_t(threadId));
  return it != threadMap_.end() && it->first == std::int32_t(threadId) ? it->second : nullptr;
}

template <class P>
void* TMtAllocator<P>::alloc(std::size_t size)
{
  if (hasThreadPools_.load() != 0) {
    if (P* pool = poolOfThread(qxplatform::currentThreadId())) {
      if (qxplatform::RecursiveMutex* lock = poolLock(pool->lock)) {
        qxplatform::RecursiveLock guard(*lock);
        return pool->allocate(size);
      }
      return pool->allocate(size);
    }
  }
  P* pool = defaultPool_;
  return underPoolLockIfShared(pool, [pool, size] { return pool->allocate(size); });
}

template <class P>
void TMtAllocator<P>::releaseToPool(void* block)
{
  if (!block)
    return;
  P* pool = P::poolOf(block);
  underPoolLockIfShared(pool, [block] { P::releaseBlock(block); });
}

template <class P>
void TMtAllocator<P>::assignThread(P* pool, std::uint32_t id)
{
  pool->threadId = id;
  qxplatform::RecursiveLock guard(lock_);
  threadMap_[std::int32_t(id)] = pool;
  hasThreadPools_.exchange(1);
}

template <class P>
void TMtAllocator<P>::setThreadIds(std::uint32_t count, const std::uint32_t* ids)
{
  qxplatform::RecursiveLock guard(lock_);
  std::uint32_t poolIndex = 0;
  std::uint32_t idIndex = 0;
  for (; poolIndex < pools_.length() && idIndex < count; ++poolIndex) {
    P* pool = pools_.getAt(poolIndex);
    if (pool->threadId == 0)
      assignThread(pool, ids[idIndex++]);
  }
  if (idIndex < count) {
    for (; idIndex < count; ++idIndex) {
      auto pool = std::make_unique<P>();
      pools_.append(pool.get());
      assignThread(pool.release(), ids[idIndex]);
    }
    return;
  }
  // Every id has a pool: unassigned pools behind the last one used go if
  // they hold no memory. The default pool always stays.
  const std::uint32_t keep = std::max<std::uint32_t>(poolIndex, 1);
  for (std::uint32_t i = pools_.length(); i-- > keep;) {
    P* pool = pools_.getAt(i);
    if (pool->threadId != 0)
      continue;
    if (underPoolLockIfShared(pool, [pool] { return pool->holdsMemory(); }))
      continue;
    pools_.removeAt(i);
    delete pool;
  }
}

template <class P>
void TMtAllocator<P>::releaseThreadIds(std::uint32_t count, const std::uint32_t* ids)
{
  for (std::uint32_t i = 0; i < count; ++i) {
    qxplatform::RecursiveLock guard(lock_);
    auto it = threadMap_.find(std::int32_t(ids[i]));
    if (it == threadMap_.end())
      continue;
    it->second->threadId = 0;
    threadMap_.erase(it);
    if (threadMap_.empty())
      hasThreadPools_.exchange(0);
  }
}

template class TMtAllocator<ChunkAllocator>;
template class TMtAllocator<EnhAllocator>;

void MtAllocator::release(void* block)
{
  releaseToPool(block);
}

void MtEnhAllocator::release(void* block)
{
  releaseToPool(block);
}

// Allocator sets.

MtAllocatorSet::MtAllocatorSet(int count, std::uint32_t mask)
{
  create(count, mask);
}

MtAllocatorSet::~MtAllocatorSet()
{
  destroy();
}

void MtAllocatorSet::create(int count, std::uint32_t mask)
{
  destroy();
  if (count <= 0)
    return;
  allocators_ = new IAllocatorImp*[std::size_t(count)];
  try {
    for (; count_ < count; ++count_) {
      if (mask & (1u << (count_ % 32)))
        allocators_[count_] = new MtEnhAllocator;
      else
        allocators_[count_] = new MtAllocator;
    }
  } catch (...) {
    destroy();
    throw;
  }
}

void MtAllocatorSet::destroy()
{
  while (count_ > 0)
    delete allocators_[--count_];
  delete[] allocators_;
  allocators_ = nullptr;
}

QxGiAllocatorSetRecord qxGiAllocatorSet{MtAllocatorSet(2, 2), true, 2, 2};
MtAllocatorSet qxGsViewAllocatorSet(2, 3);
MtAllocatorSet qxGsCacheNodeAllocatorSet(1, 1);
MtAllocatorSet qxGsBlockRefAllocatorSet(1, 1);

// The graphics code's selection extension is registered with the allocators.
QX_DEFINE_RX_MEMBERS(QxGiDrawableSelectPE, QxRxObject)
