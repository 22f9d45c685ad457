#include "dwg/core/QxDgMutexPool.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {
struct Entry {
  std::recursive_mutex section;
  unsigned uses = 0;
};
} // namespace

struct QxDgMutexPool::Bucket {
  std::mutex guard;
  std::unordered_map<const void*, std::unique_ptr<Entry>> entries;
};

QxDgMutexPool::QxDgMutexPool(unsigned bucketCount)
    : bucketCount_(bucketCount ? bucketCount : 1), buckets_(new Bucket[bucketCount_])
{
}

QxDgMutexPool::~QxDgMutexPool() = default;

QxDgMutexPool::Bucket& QxDgMutexPool::bucketOf(const void* key)
{
  return buckets_[(reinterpret_cast<std::uintptr_t>(key) >> 4) % bucketCount_];
}

void QxDgMutexPool::lock(const void* key)
{
  Bucket& bucket = bucketOf(key);
  Entry* entry;
  {
    std::lock_guard<std::mutex> hold(bucket.guard);
    auto& slot = bucket.entries[key];
    if (!slot)
      slot = std::make_unique<Entry>();
    ++slot->uses;
    entry = slot.get();
  }
  // Entered outside the bucket guard, so that a waiting thread does not
  // block the other keys of its bucket.
  entry->section.lock();
}

void QxDgMutexPool::release(const void* key)
{
  Bucket& bucket = bucketOf(key);
  std::lock_guard<std::mutex> hold(bucket.guard);
  auto found = bucket.entries.find(key);
  if (found == bucket.entries.end())
    return;
  found->second->section.unlock();
  if (--found->second->uses == 0)
    bucket.entries.erase(found);
}
