// The packed colour of drawing objects: one 32-bit value with the colour
// method in the top byte and, below it, either a true colour (red in bits
// 16-23, green 8-15, blue 0-7) or a colour index (bits 0-15).
#pragma once

#include <cstdint>

class QxCmEntityColor {
public:
  enum ColorMethod : std::uint8_t {
    kByLayer = 0xC0,    // colour of the layer
    kByBlock = 0xC1,    // colour of the block reference
    kByColor = 0xC2,    // true colour
    kByACI = 0xC3,      // colour index 1..255
    kByIndex16 = 0xC4,  // 16-bit pen index; answers index 7
    kForeground = 0xC5, // never stored: becomes kByACI 7
    kByDgnIndex = 0xC7, // 16-bit index; 0xFFFE by block, 0xFFFF by layer
    kNone = 0xC8,       // no colour
  };

  // Colour index values with a meaning of their own.
  static constexpr std::int16_t kACIbyBlock = 0;
  static constexpr std::int16_t kACIforeground = 7;
  static constexpr std::int16_t kACIbyLayer = 256;
  static constexpr std::int16_t kACInone = 257;

  // By layer.
  QxCmEntityColor() = default;
  // The method alone, as setColorMethod makes it from a cleared value.
  explicit QxCmEntityColor(ColorMethod method);
  // A true colour.
  QxCmEntityColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // Operations on a packed value held elsewhere. The setters throw QxError
  // eInvalidInput for a method or index they do not accept and then leave
  // the value unchanged.

  // kByLayer, kByBlock, kByColor and kNone clear the value to the method
  // alone; kByACI, kByIndex16 and kByDgnIndex keep the low 16 bits;
  // kForeground gives kByACI 7. Every other method byte is refused.
  static void setColorMethod(std::uint32_t* rgbm, ColorMethod method);
  // Sets the method of `value`'s top byte (see setColorMethod), then takes
  // over what that method carries: the true colour, or the index
  // normalised as setColorIndex does (kByACI), kept (kByIndex16), or with
  // 0xFFFE / 0xFFFF turned into by block / by layer (kByDgnIndex).
  static void setColor(std::uint32_t* rgbm, std::uint32_t value);
  // 0 by block, 256 by layer, 257 none, 1..255 kByACI; anything else
  // (negative or above 257) is refused.
  static void setColorIndex(std::uint32_t* rgbm, int index);
  // The colour index a packed value stands for: 256 by layer, 0 by block,
  // the nearest palette entry 1..255 for a true colour, the stored index
  // for kByACI and kByDgnIndex, 7 for kByIndex16 and kForeground, 257 for
  // none, 0 for anything else.
  static std::int16_t colorIndex(std::uint32_t rgbm);

  // The entry 1..255 of the colour index palette nearest to a colour.
  static std::uint8_t lookUpACI(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // The colour of the palette entry of the index's low byte, 0x00RRGGBB.
  static std::uint32_t lookUpRGB(int index);
  static std::uint8_t nearestColorIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
  {
    return lookUpACI(red, green, blue);
  }
  static std::uint32_t paletteRgb(int index) { return lookUpRGB(index); }

  // The same operations on this colour.
  std::uint32_t color() const { return rgbm_; }
  void setColor(std::uint32_t value) { setColor(&rgbm_, value); }
  void setColorSilent(std::uint32_t value) { setColor(&rgbm_, value); }
  ColorMethod colorMethod() const { return ColorMethod(rgbm_ >> 24); }
  void setColorMethod(ColorMethod method) { setColorMethod(&rgbm_, method); }
  std::int16_t colorIndex() const { return colorIndex(rgbm_); }
  void setColorIndex(int index) { setColorIndex(&rgbm_, index); }

  // Makes this a true colour.
  void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Components: the true colour's for kByColor, the palette entry's for
  // kByACI, 0 for every other method.
  std::uint8_t red() const;
  std::uint8_t green() const;
  std::uint8_t blue() const;

  bool isByLayer() const { return colorMethod() == kByLayer; }
  bool isByBlock() const { return colorMethod() == kByBlock; }
  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isNone() const { return colorMethod() == kNone; }

  bool operator==(const QxCmEntityColor& other) const { return rgbm_ == other.rgbm_; }
  bool operator!=(const QxCmEntityColor& other) const { return rgbm_ != other.rgbm_; }

private:
  std::uint32_t component(int shift) const;

  std::uint32_t rgbm_ = std::uint32_t(kByLayer) << 24;
};
