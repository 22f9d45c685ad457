#include "dwg/core/QxDgMutexPool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(QxDgMutexPool, OneKeySerialisesItsHoldersAndIsReentrant)
{
  QxDgMutexPool pool(4);
  int keyA = 0, keyB = 0;
  long counterA = 0, counterB = 0;
  auto work = [&](int* key, long* counter) {
    for (int i = 0; i < 2000; ++i) {
      QxDgScopedPoolLock outer(pool, key);
      // The same thread may take its key again.
      QxDgScopedPoolLock inner(pool, key);
      const long seen = *counter;
      std::this_thread::yield();
      *counter = seen + 1;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back(work, &keyA, &counterA);
    threads.emplace_back(work, &keyB, &counterB);
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(counterA, 6000);
  EXPECT_EQ(counterB, 6000);
  // Releasing a key nobody holds does nothing.
  pool.release(&keyA);
}

} // namespace
