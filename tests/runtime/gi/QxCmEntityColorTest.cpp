#include "runtime/gi/QxCmEntityColor.h"

#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

namespace {

using C = QxCmEntityColor;

// Runs `op` on a packed value and expects eInvalidInput with the value kept.
template <class Op>
void expectRefused(std::uint32_t start, Op op)
{
  std::uint32_t value = start;
  try {
    op(&value);
    ADD_FAILURE() << "no error thrown";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(value, start);
}

TEST(CmEntityColor, NewColourIsByLayer)
{
  C c;
  EXPECT_EQ(c.color(), 0xC0000000u);
  EXPECT_EQ(c.colorIndex(), 256);
  EXPECT_TRUE(c.isByLayer());
  EXPECT_EQ(C(C::kForeground).color(), 0xC3000007u);
  EXPECT_EQ(C(255, 128, 0).color(), 0xC2FF8000u);
}

TEST(CmEntityColor, SetColorIndex)
{
  const struct {
    int index;
    std::uint32_t packed;
  } cases[] = {
      {0, 0xC1000000}, {256, 0xC0000000}, {257, 0xC8000000},
      {1, 0xC3000001}, {7, 0xC3000007}, {255, 0xC30000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    std::uint32_t value = 0xC2123456;
    C::setColorIndex(&value, c.index);
    EXPECT_EQ(value, c.packed);
  }
  for (int bad : {258, 300, 65535, -1, -32768})
    expectRefused(0xC2123456, [bad](std::uint32_t* v) { C::setColorIndex(v, bad); });
}

TEST(CmEntityColor, SetColorMethod)
{
  const std::uint32_t trueColour = 0xC2123456;
  const struct {
    std::uint8_t method;
    std::uint32_t packed;
  } cases[] = {
      {0xC0, 0xC0000000}, {0xC1, 0xC1000000}, {0xC2, 0xC2000000},
      {0xC8, 0xC8000000}, {0xC3, 0xC3003456}, {0xC4, 0xC4003456},
      {0xC7, 0xC7003456}, {0xC5, 0xC3000007},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.method));
    std::uint32_t value = trueColour;
    C::setColorMethod(&value, C::ColorMethod(c.method));
    EXPECT_EQ(value, c.packed);
  }
  for (int bad : {0xC6, 0x00, 0xBF, 0xC9, 0xFF})
    expectRefused(trueColour, [bad](std::uint32_t* v) { C::setColorMethod(v, C::ColorMethod(bad)); });
}

TEST(CmEntityColor, SetColorNormalisesByMethod)
{
  const struct {
    std::uint32_t in;
    std::uint32_t packed;
  } cases[] = {
      {0xC3000000, 0xC1000000}, // index 0 is by block
      {0xC3000100, 0xC0000000}, // 256 by layer
      {0xC3000101, 0xC8000000}, // 257 none
      {0xC3FF0005, 0xC3000005}, // bits 16-23 of an index dropped
      {0xC2FF8000, 0xC2FF8000}, // true colour kept
      {0xC2000000, 0xC2000000},
      {0xC4ABCDEF, 0xC400CDEF},
      {0xC7ABFFFE, 0xC1000000},
      {0xC700FFFF, 0xC0000000},
      {0xC7001234, 0xC7001234},
      {0xC5123456, 0xC3000007},
      {0xC0123456, 0xC0000000},
      {0xC1123456, 0xC1000000},
      {0xC8ABCDEF, 0xC8000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::uint32_t value = 0xC3000009;
    C::setColor(&value, c.in);
    EXPECT_EQ(value, c.packed);
    C colour;
    colour.setColorSilent(c.in);
    EXPECT_EQ(colour.color(), c.packed);
  }
  // A refused method byte, and an index the index rules refuse, leave the
  // colour as it was.
  for (std::uint32_t bad : {0xC6000000u, 0x00FF0000u, 0xC9000001u, 0xC3000102u, 0xC300FFFFu})
    expectRefused(0xC2123456, [bad](std::uint32_t* v) { C::setColor(v, bad); });
}

TEST(CmEntityColor, ColorIndexOfEachMethod)
{
  const struct {
    std::uint32_t packed;
    int index;
  } cases[] = {
      {0xC0000000, 256}, {0xC1000000, 0}, {0xC3000005, 5}, {0xC30000FF, 255},
      {0xC7001234, 0x1234}, {0xC4000009, 7}, {0xC5000000, 7}, {0xC8000000, 257},
      {0xC6000000, 0}, {0x12345678, 0}, {0xC2FF0000, 1}, {0xC2FF8000, 30},
      {0xC2000000, 18}, {0xC2646464, 251}, {0xC2FFFFFF, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(C::colorIndex(c.packed), c.index);
  }
}

TEST(CmEntityColor, TrueColoursMapIntoThePalette)
{
  // Every palette colour finds an entry of the same colour; any colour
  // finds an entry from 1 to 255, never by block, by layer or none.
  for (int i = 1; i < 256; ++i) {
    const std::uint32_t rgb = C::lookUpRGB(i);
    const std::uint8_t found = C::lookUpACI(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    EXPECT_EQ(C::lookUpRGB(found), rgb) << i;
  }
  for (std::uint32_t rgb = 0; rgb < 0x1000000; rgb += 0x0F0F0F + 2) {
    const int index = C::colorIndex(0xC2000000 | rgb);
    EXPECT_GE(index, 1) << rgb;
    EXPECT_LE(index, 255) << rgb;
  }
}

TEST(CmEntityColor, LookUpRGB)
{
  const struct {
    int index;
    std::uint32_t rgb;
  } cases[] = {
      {0, 0x000000}, {1, 0xFF0000}, {5, 0x0000FF}, {7, 0xFFFFFF}, {8, 0x808080},
      {21, 0xFF9F7F}, {250, 0x333333}, {0x107, 0xFFFFFF}, {-255, 0xFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(C::lookUpRGB(c.index), c.rgb);
    EXPECT_EQ(C::paletteRgb(c.index), c.rgb);
  }
}

TEST(CmEntityColor, ComponentsFollowTheMethod)
{
  C colour;
  colour.setRGB(10, 20, 30);
  EXPECT_EQ(colour.color(), 0xC20A141Eu);
  EXPECT_EQ(colour.red(), 10);
  EXPECT_EQ(colour.green(), 20);
  EXPECT_EQ(colour.blue(), 30);

  colour.setColorIndex(21);
  EXPECT_EQ(colour.red(), 255);
  EXPECT_EQ(colour.green(), 159);
  EXPECT_EQ(colour.blue(), 127);

  for (std::uint32_t packed : {0xC0000000u, 0xC1000000u, 0xC8000000u, 0xC4000001u}) {
    colour.setColor(packed);
    EXPECT_EQ(colour.red() | colour.green() | colour.blue(), 0) << packed;
  }
}

} // namespace
