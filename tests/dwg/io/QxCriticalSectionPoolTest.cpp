#include "../../support/VoKitTestHelpers.h"
#include "dwg/io/QxCriticalSectionPool.h"
#include "runtime/core/QxMutex.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

TEST(QxCriticalSectionPool, ResizeKeepsDropsAndMakesLocks)
{
  QxCriticalSectionPool pool;
  EXPECT_EQ(voThrownCode([&] { pool.at(0); }), eInvalidIndex);
  pool.resize(5);
  QxMutex* kept[5];
  for (std::size_t i = 0; i < 5; ++i) {
    kept[i] = pool.at(i);
    ASSERT_NE(kept[i], nullptr);
  }
  pool.resize(5);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(pool.at(i), kept[i]);
  pool.resize(2);
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool.at(1), kept[1]);
  EXPECT_EQ(voThrownCode([&] { pool.at(2); }), eInvalidIndex);
  pool.resize(5);
  EXPECT_EQ(pool.at(0), kept[0]);
  for (std::size_t i = 2; i < 5; ++i)
    EXPECT_NE(pool.at(i), nullptr);
  // Each slot is a lock of its own.
  EXPECT_NE(pool.at(2), pool.at(3));
  std::lock_guard<QxMutex> first(*pool.at(0));
  std::lock_guard<QxMutex> second(*pool.at(1));
}

} // namespace
