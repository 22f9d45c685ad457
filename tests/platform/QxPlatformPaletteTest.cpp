#include "platform/QxPlatformPalette.h"

#include <gtest/gtest.h>

namespace {

using namespace qxplatform;

TEST(PlatformPalette, NearestEntryFirstOnTies)
{
  const PaletteEntry entries[] = {
      {0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 0, 0, 0}, {255, 255, 255, 0},
  };
  Palette* palette = createPalette(entries, 5);
  ASSERT_NE(palette, nullptr);
  const struct {
    std::uint8_t r, g, b;
    std::uint32_t index;
  } cases[] = {
      {0, 0, 0, 0}, {100, 0, 0, 1}, {90, 10, 0, 1}, {60, 50, 0, 1}, {50, 50, 0, 0},
      {10, 90, 0, 2}, {200, 200, 200, 4}, {127, 127, 127, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nearestPaletteIndex(palette, c.r, c.g, c.b), c.index)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  deletePalette(palette);
}

TEST(PlatformPalette, NothingToMatch)
{
  const PaletteEntry one = {1, 2, 3, 0};
  EXPECT_EQ(createPalette(&one, 0), nullptr);
  EXPECT_EQ(createPalette(&one, -4), nullptr);
  EXPECT_EQ(createPalette(nullptr, 3), nullptr);
  EXPECT_EQ(nearestPaletteIndex(nullptr, 1, 2, 3), kInvalidPaletteIndex);
  deletePalette(nullptr);
}

} // namespace
