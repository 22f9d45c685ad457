#include "runtime/gi/QxPixelMath.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelMath, ScanlineBytes)
{
  const struct {
    std::uint32_t width, bits;
    std::uint64_t bytes;
  } cases[] = {
      {3, 1, 4}, {10, 24, 32}, {0, 24, 0}, {1, 1, 4}, {32, 1, 4}, {33, 1, 8},
      {5, 8, 8}, {4, 8, 4}, {3, 4, 4}, {1, 32, 4},
      {0xFFFFFFFF, 32, 0x3FFFFFFFCull}, // no wrap at 32 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(QxPixelMath::scanlineBytes(c.width, c.bits), c.bytes) << c.width << " x " << c.bits;
}

TEST(PixelMath, BitMask)
{
  const struct {
    std::uint32_t count, shift, mask;
  } cases[] = {
      {8, 8, 0xFF00}, {0, 5, 0}, {1, 0, 1}, {31, 0, 0x7FFFFFFF}, {32, 0, 0xFFFFFFFF},
      {40, 4, 0xFFFFFFF0}, {0x108, 0, 0xFF}, {0x100, 3, 0}, {4, 36, 0xF0},
      {4, 28, 0xF0000000}, {5, 30, 0xC0000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QxPixelMath::bitMask(c.count, c.shift), c.mask) << c.count << " << " << c.shift;
}

} // namespace
