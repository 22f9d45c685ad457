#include "runtime/gi/QxPalette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Rgb {
  int r, g, b;
};

Rgb rgbOf(std::uint32_t ref)
{
  return {int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)};
}

void expectEntry(const std::uint32_t* palette, int index, Rgb want)
{
  const Rgb got = rgbOf(palette[index]);
  EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
      << "entry " << index << " is (" << got.r << "," << got.g << "," << got.b << ")";
}

const struct PaletteCase {
  const char* name;
  const std::uint32_t* palette;
  Rgb entry0, entry7, entry9;
  int greys[6];
  int levels[4];
} kPalettes[] = {
    {"dark", qxDarkPalette, {0, 0, 0}, {255, 255, 255}, {192, 192, 192},
     {51, 91, 132, 173, 214, 255}, {204, 153, 127, 76}},
    {"light", qxLightPalette, {255, 255, 255}, {0, 0, 0}, {192, 192, 192},
     {0, 45, 91, 137, 183, 179}, {165, 127, 76, 38}},
    {"alternate", qxAlternateLightPalette, {0, 0, 0}, {0, 0, 0}, {220, 220, 220},
     {84, 118, 152, 186, 219, 250}, {221, 184, 149, 114}},
};

TEST(Palettes, FixedEntries)
{
  const Rgb primaries[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0},
                           {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
  for (const auto& p : kPalettes) {
    SCOPED_TRACE(p.name);
    expectEntry(p.palette, 0, p.entry0);
    for (int i = 0; i < 6; ++i)
      expectEntry(p.palette, i + 1, primaries[i]);
    expectEntry(p.palette, 7, p.entry7);
    expectEntry(p.palette, 8, {128, 128, 128});
    expectEntry(p.palette, 9, p.entry9);
    for (int i = 0; i < 6; ++i)
      expectEntry(p.palette, 250 + i, {p.greys[i], p.greys[i], p.greys[i]});
    for (int i = 0; i < kQxPaletteSize; ++i)
      EXPECT_EQ(p.palette[i] >> 24, 0u) << i;
  }
}

TEST(Palettes, DarkHueGroups)
{
  const struct {
    int index;
    Rgb rgb;
  } cases[] = {
      {10, {255, 0, 0}}, {11, {255, 127, 127}}, {12, {204, 0, 0}}, {13, {204, 102, 102}},
      {14, {153, 0, 0}}, {15, {153, 76, 76}}, {16, {127, 0, 0}}, {17, {127, 63, 63}},
      {18, {76, 0, 0}}, {19, {76, 38, 38}}, {20, {255, 63, 0}}, {21, {255, 159, 127}},
      {30, {255, 127, 0}}, {240, {255, 0, 63}}, {90, {0, 255, 0}}, {170, {0, 0, 255}},
      {249, {76, 38, 47}},
  };
  for (const auto& c : cases)
    expectEntry(qxDarkPalette, c.index, c.rgb);
}

TEST(Palettes, ScaledEntriesDeriveFromTheGroupColours)
{
  for (const auto& p : kPalettes) {
    SCOPED_TRACE(p.name);
    for (int group = 10; group < 250; group += 10) {
      for (int tint = 0; tint < 2; ++tint) {
        // Full colour and tint are the same in every palette.
        const Rgb base = rgbOf(qxDarkPalette[group + tint]);
        expectEntry(p.palette, group + tint, base);
        const int baseParts[3] = {base.r, base.g, base.b};
        for (int level = 0; level < 4; ++level) {
          const int index = group + 2 + 2 * level + tint;
          const Rgb e = rgbOf(p.palette[index]);
          const int parts[3] = {e.r, e.g, e.b};
          for (int k = 0; k < 3; ++k) {
            const double exact = baseParts[k] * p.levels[level] / 255.0;
            EXPECT_TRUE(parts[k] == int(std::floor(exact)) || parts[k] == int(std::ceil(exact)))
                << "entry " << index << " component " << k << " is " << parts[k]
                << ", scaled value " << exact;
          }
        }
      }
    }
  }
}

TEST(Palettes, LightSharesTheDarkLowLevels)
{
  for (int group = 10; group < 250; group += 10)
    for (int k = 4; k < 8; ++k)
      EXPECT_EQ(qxLightPalette[group + k], qxDarkPalette[group + k + 2]) << group + k;
}

TEST(Palettes, PaletteForBackground)
{
  const struct {
    std::uint32_t background;
    const std::uint32_t* palette;
  } cases[] = {
      {qxColorRef(128, 0, 0), qxLightPalette},
      {qxColorRef(0, 128, 0), qxLightPalette},
      {qxColorRef(0, 0, 128), qxLightPalette},
      {qxColorRef(255, 255, 255), qxLightPalette},
      {qxColorRef(127, 127, 127), qxDarkPalette},
      {qxColorRef(0, 0, 0), qxDarkPalette},
      {0xFF000000, qxDarkPalette}, // the top byte is no colour component
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxPaletteForBackground(c.background), c.palette) << c.background;
}

} // namespace
