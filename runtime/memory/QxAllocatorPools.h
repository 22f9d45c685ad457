// The pool kinds behind the pooled allocators and the allocator template
// over them. Users of the allocators need only QxAllocator.h.
#pragma once

#include "runtime/memory/QxAllocator.h"
#include "runtime/memory/QxArray.h"
#include "platform/QxPlatformThread.h"

#include <atomic>
#include <map>

class ChunkAllocator;
class EnhAllocator;
struct QxAllocSizeClass;

// One heap block of a chunk pool; its blocks follow the header, each an
// 8-byte header holding the chunk's address and then the caller's bytes.
struct QxAllocChunk {
  ChunkAllocator* owner;
  QxAllocChunk* previous;
  QxAllocChunk* next;
  char* nextFree;          // header place of the next block; null when full
  std::int64_t freeBytes;  // room for data behind nextFree
  std::int32_t capacity;   // bytes behind this header
  std::int32_t handedOut;
  std::int32_t givenBack;
};

// Bump allocator over chunks: a chunk is freed when every block of it has
// been given back; filled chunks are never reused.
class ChunkAllocator {
public:
  static constexpr std::int64_t kDefaultChunkSize = 102344;

  ChunkAllocator() = default;
  ~ChunkAllocator();
  ChunkAllocator(const ChunkAllocator&) = delete;
  ChunkAllocator& operator=(const ChunkAllocator&) = delete;

  void* allocate(std::size_t size);
  // Gives a block back to the pool that handed it out.
  static void releaseBlock(void* block);
  static ChunkAllocator* poolOf(const void* block);
  bool holdsMemory() const { return current != nullptr; }
  void freeAll();

  std::uint32_t threadId = 0; // 0: not assigned to a thread
  std::atomic<qxplatform::RecursiveMutex*> lock{nullptr};
  QxAllocChunk* current = nullptr;
  std::int64_t chunkSize = kDefaultChunkSize;

private:
  void* startChunk(std::int64_t size, std::int64_t wantedCapacity);
};

// One heap block of a size class, cut into equal slots; every slot is an
// 8-byte header holding the slab's address and then the caller's bytes.
// A free slot's first data bytes link to the next free slot (null: the
// next slot in address order has never been used).
struct QxAllocSlab {
  std::uint32_t slotSize; // data rounded up to 8, plus the header
  std::uint32_t totalSlots;
  QxAllocSizeClass* owner;
  std::uint32_t freeSlots;
  char* nextFree;
  QxAllocSlab* next;
  QxAllocSlab* previous;
};

struct QxAllocSizeClass {
  QxAllocSlab* freeSlabs; // slabs with free slots
  QxAllocSlab* fullSlabs;
  EnhAllocator* owner;
};

// Size-class allocator: one class per requested size, each with slabs of
// at least 102400 bytes; a class keeps at most one empty slab.
class EnhAllocator {
public:
  static constexpr std::uint32_t kMinSlabBytes = 102400;

  EnhAllocator() = default;
  ~EnhAllocator();
  EnhAllocator(const EnhAllocator&) = delete;
  EnhAllocator& operator=(const EnhAllocator&) = delete;

  void* allocate(std::size_t size);
  static void releaseBlock(void* block);
  static EnhAllocator* poolOf(const void* block);
  bool holdsMemory() const;
  void freeAll();

  std::uint32_t threadId = 0;
  std::atomic<qxplatform::RecursiveMutex*> lock{nullptr};
  std::map<std::uint32_t, QxAllocSizeClass*> sizeClasses; // by requested size
};

// An allocator over pools of kind P: element 0 of the pools is the default
// pool, which also serves every thread without a pool of its own.
template <class P>
class TMtAllocator : public IAllocatorImp {
public:
  TMtAllocator();
  ~TMtAllocator() override;

  void* alloc(std::size_t size) override;
  void setThreadIds(std::uint32_t count, const std::uint32_t* ids) override;
  void releaseThreadIds(std::uint32_t count, const std::uint32_t* ids) override;

  std::uint32_t poolCount() const { return pools_.length(); }
  P* pool(std::uint32_t index) const { return pools_.getAt(index); }
  P* defaultPool() const { return defaultPool_; }
  // The pool of a registered thread, or null.
  P* poolOfThread(std::uint32_t threadId) const;
  bool hasThreadPools() const { return hasThreadPools_.load() != 0; }

protected:
  // Returns a block to its pool, locking the pool while several threads run.
  static void releaseToPool(void* block);

private:
  void assignThread(P* pool, std::uint32_t id);

  QxArray<P*, QxMemoryAllocator<P*>> pools_;
  std::map<std::int32_t, P*> threadMap_; // thread ids compared as signed
  P* defaultPool_ = nullptr;
  mutable qxplatform::RecursiveMutex lock_;
  std::atomic<std::int32_t> hasThreadPools_{0};
};

extern template class TMtAllocator<ChunkAllocator>;
extern template class TMtAllocator<EnhAllocator>;

class MtAllocator : public TMtAllocator<ChunkAllocator> {
public:
  void release(void* block) override;
};

class MtEnhAllocator : public TMtAllocator<EnhAllocator> {
public:
  void release(void* block) override;
};
