// The kit's logical colour palettes: 256 colours each, indexed by colour
// index, every entry a colour reference 0x00BBGGRR (red in the low byte,
// so the bytes lie red, green, blue, 0 in memory).
#pragma once

#include <cstdint>

inline constexpr int kQxPaletteSize = 256;

// For drawing on a dark background; the colour index table itself.
extern const std::uint32_t qxDarkPalette[kQxPaletteSize];
// For drawing on a light background (entry 0 white, entry 7 black).
extern const std::uint32_t qxLightPalette[kQxPaletteSize];
// The alternative palette for light backgrounds that layouts may ask for.
extern const std::uint32_t qxAlternateLightPalette[kQxPaletteSize];

// The palette for a background colour given as a colour reference: the
// light palette when red, green or blue is 128 or more, else the dark one.
const std::uint32_t* qxPaletteForBackground(std::uint32_t background);

// Builds a colour reference from its components.
inline constexpr std::uint32_t qxColorRef(std::uint8_t red, std::uint8_t green,
                                          std::uint8_t blue)
{
  return std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16);
}
