// Logical colour palettes and nearest-colour matching, in the form the kit
// expects of the operating system's graphics interface.
#pragma once

#include <cstdint>

namespace qxplatform {

// One palette entry as the kit describes it: red, green, blue and flags.
struct PaletteEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t flags;
};

// Answer of nearestPaletteIndex when there is no palette to match against.
inline constexpr std::uint32_t kInvalidPaletteIndex = 0xFFFFFFFFu;

class Palette;

// Creates a logical palette holding a copy of `count` entries. Answers null
// when count is not positive or memory runs out.
Palette* createPalette(const PaletteEntry* entries, int count);

// Frees a palette made by createPalette; null is ignored.
void deletePalette(Palette* palette);

// The index of the palette entry closest to the colour (red, green, blue):
// smallest sum of squared component differences, the lowest index among
// equally close entries. kInvalidPaletteIndex for a null palette.
std::uint32_t nearestPaletteIndex(const Palette* palette, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue);

} // namespace qxplatform
