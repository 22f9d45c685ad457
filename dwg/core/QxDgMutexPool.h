// A pool of critical sections keyed by object address, shared by the DWG
// and DGN databases for the per-object locks of multi-threaded loading.
// A key's critical section is made on first use and freed when its last
// holder releases it.
#pragma once

#include <memory>

class QxDgMutexPool {
public:
  explicit QxDgMutexPool(unsigned bucketCount = 64);
  ~QxDgMutexPool();
  QxDgMutexPool(const QxDgMutexPool&) = delete;
  QxDgMutexPool& operator=(const QxDgMutexPool&) = delete;

  // Enters the critical section of `key` (re-entrant on one thread).
  void lock(const void* key);
  // Leaves it and drops one use; the entry goes with its last use.
  void release(const void* key);

private:
  struct Bucket;
  Bucket& bucketOf(const void* key);
  unsigned bucketCount_;
  std::unique_ptr<Bucket[]> buckets_;
};

// Holds the pool's lock of one key for a scope.
class QxDgScopedPoolLock {
public:
  QxDgScopedPoolLock(QxDgMutexPool& pool, const void* key) : pool_(pool), key_(key) { pool_.lock(key_); }
  ~QxDgScopedPoolLock() { pool_.release(key_); }
  QxDgScopedPoolLock(const QxDgScopedPoolLock&) = delete;
  QxDgScopedPoolLock& operator=(const QxDgScopedPoolLock&) = delete;

private:
  QxDgMutexPool& pool_;
  const void* key_;
};
