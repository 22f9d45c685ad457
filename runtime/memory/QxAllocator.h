// Pooled allocators of the graphics code. An allocator keeps one pool per
// registered worker thread plus a default pool for every other thread;
// blocks always go back to the pool that handed them out.
#pragma once

#include <cstddef>
#include <cstdint>

class IAllocator {
public:
  virtual ~IAllocator();
  // A block of at least `size` bytes, 8-byte aligned. Throws std::bad_alloc
  // when memory runs out.
  virtual void* alloc(std::size_t size) = 0;
  // Gives a block of this allocator back; null is ignored.
  virtual void release(void* block) = 0;
};

// An allocator on the process-wide list that thread notifications reach.
class IAllocatorImp : public IAllocator {
public:
  IAllocatorImp();
  ~IAllocatorImp() override;
  IAllocatorImp(const IAllocatorImp&) = delete;
  IAllocatorImp& operator=(const IAllocatorImp&) = delete;

  // Worker threads that get pools of their own.
  virtual void setThreadIds(std::uint32_t count, const std::uint32_t* ids);
  // Worker threads whose pools go back to the unassigned ones.
  virtual void releaseThreadIds(std::uint32_t count, const std::uint32_t* ids);

  // The list, newest allocator first.
  static IAllocatorImp* firstAllocator();
  IAllocatorImp* nextAllocator() const { return next_; }

private:
  IAllocatorImp* next_ = nullptr;
};

// A fixed group of allocators, made from a count and a mask: allocator i
// is an enhanced (size-class) allocator when bit (i mod 32) of the mask is
// set, else a chunk allocator.
class MtAllocatorSet {
public:
  MtAllocatorSet() = default;
  MtAllocatorSet(int count, std::uint32_t mask);
  ~MtAllocatorSet();
  MtAllocatorSet(const MtAllocatorSet&) = delete;
  MtAllocatorSet& operator=(const MtAllocatorSet&) = delete;

  // Makes the allocators (after destroying any the set holds).
  void create(int count, std::uint32_t mask);
  // Deletes the allocators, last first, and empties the set.
  void destroy();

  int count() const { return count_; }
  IAllocator* allocator(int index) const { return allocators_[index]; }

private:
  IAllocatorImp** allocators_ = nullptr;
  int count_ = 0;
};

inline void qxMtAllocatorSetCreate(MtAllocatorSet& set, int count, std::uint32_t mask)
{
  set.create(count, mask);
}
inline void qxMtAllocatorSetDestroy(MtAllocatorSet& set)
{
  set.destroy();
}

// Tell every allocator of the process-wide list that worker threads start
// (they get pools) or stop (their pools are released).
void mtAllocatorsSetThreadIds(std::uint32_t count, const std::uint32_t* ids);
void mtAllocatorsReleaseThreadIds(std::uint32_t count, const std::uint32_t* ids);
inline void qxEnhancedAllocatorsThreadsAdded(std::uint32_t count, const std::uint32_t* ids)
{
  mtAllocatorsSetThreadIds(count, ids);
}
inline void qxEnhancedAllocatorsThreadsRemoved(std::uint32_t count, const std::uint32_t* ids)
{
  mtAllocatorsReleaseThreadIds(count, ids);
}

// The kit's allocator sets, built before the program's entry runs.
//
// The graphics interface's set: allocator 0 (chunks) serves the records of
// the geometry metafile, allocator 1 is enhanced. The graphics-interface
// module destroys it when it stops (clearing `created`) and makes it again
// from `count` and `mask` when it starts and finds `created` clear.
struct QxGiAllocatorSetRecord {
  MtAllocatorSet set;
  bool created;
  std::int32_t count;
  std::uint32_t mask;
};
extern QxGiAllocatorSetRecord qxGiAllocatorSet;
// Two enhanced allocators; allocator 1 holds graphics-view array buffers.
extern MtAllocatorSet qxGsViewAllocatorSet;
// One enhanced allocator each: graphics-system cache nodes, and the
// contents of block references.
extern MtAllocatorSet qxGsCacheNodeAllocatorSet;
extern MtAllocatorSet qxGsBlockRefAllocatorSet;
