#include "runtime/gi/QxCmEntityColor.h"

#include "platform/QxPlatformPalette.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxPalette.h"

namespace {

constexpr std::uint32_t packedMethod(std::uint32_t method)
{
  return method << 24;
}

// The platform palette of colour index entries 1..255, made on first use
// and freed at exit.
class AciPlatformPalette {
public:
  AciPlatformPalette()
  {
    qxplatform::PaletteEntry entries[kQxPaletteSize - 1];
    for (int i = 1; i < kQxPaletteSize; ++i) {
      const std::uint32_t ref = qxDarkPalette[i];
      entries[i - 1] = {std::uint8_t(ref), std::uint8_t(ref >> 8), std::uint8_t(ref >> 16), 0};
    }
    palette_ = qxplatform::createPalette(entries, kQxPaletteSize - 1);
    if (!palette_)
      throw QxError(eOutOfMemory);
  }
  ~AciPlatformPalette() { qxplatform::deletePalette(palette_); }
  AciPlatformPalette(const AciPlatformPalette&) = delete;
  AciPlatformPalette& operator=(const AciPlatformPalette&) = delete;

  const qxplatform::Palette* get() const { return palette_; }

private:
  qxplatform::Palette* palette_ = nullptr;
};

} // namespace

QxCmEntityColor::QxCmEntityColor(ColorMethod method)
    : rgbm_(0)
{
  setColorMethod(&rgbm_, method);
}

QxCmEntityColor::QxCmEntityColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  setRGB(red, green, blue);
}

void QxCmEntityColor::setColorMethod(std::uint32_t* rgbm, ColorMethod method)
{
  switch (method) {
  case kByLayer:
  case kByBlock:
  case kByColor:
  case kNone:
    *rgbm = packedMethod(method);
    return;
  case kByACI:
  case kByIndex16:
  case kByDgnIndex:
    *rgbm = packedMethod(method) | (*rgbm & 0xFFFF);
    return;
  case kForeground:
    *rgbm = packedMethod(kByACI) | std::uint32_t(kACIforeground);
    return;
  }
  throw QxError(eInvalidInput);
}

void QxCmEntityColor::setColorIndex(std::uint32_t* rgbm, int index)
{
  if (index < 0 || index > kACInone)
    throw QxError(eInvalidInput);
  switch (index) {
  case kACIbyBlock:
    *rgbm = packedMethod(kByBlock);
    break;
  case kACIbyLayer:
    *rgbm = packedMethod(kByLayer);
    break;
  case kACInone:
    *rgbm = packedMethod(kNone);
    break;
  default:
    *rgbm = packedMethod(kByACI) | std::uint32_t(index);
    break;
  }
}

void QxCmEntityColor::setColor(std::uint32_t* rgbm, std::uint32_t value)
{
  // Worked on a copy so that a refused value leaves *rgbm as it was.
  std::uint32_t result = *rgbm;
  const auto method = ColorMethod(value >> 24);
  setColorMethod(&result, method);
  const std::uint32_t index = value & 0xFFFF;
  switch (method) {
  case kByColor:
    result = packedMethod(kByColor) | (value & 0xFFFFFF);
    break;
  case kByACI:
    setColorIndex(&result, int(index));
    break;
  case kByIndex16:
    result = packedMethod(kByIndex16) | index;
    break;
  case kByDgnIndex:
    if (index == 0xFFFE)
      result = packedMethod(kByBlock);
    else if (index == 0xFFFF)
      result = packedMethod(kByLayer);
    else
      result = packedMethod(kByDgnIndex) | index;
    break;
  default:
    break;
  }
  *rgbm = result;
}

std::int16_t QxCmEntityColor::colorIndex(std::uint32_t rgbm)
{
  switch (rgbm >> 24) {
  case kByLayer:
    return kACIbyLayer;
  case kByBlock:
    return kACIbyBlock;
  case kByColor:
    return lookUpACI(std::uint8_t(rgbm >> 16), std::uint8_t(rgbm >> 8), std::uint8_t(rgbm));
  case kByACI:
  case kByDgnIndex:
    return std::int16_t(rgbm & 0xFFFF);
  case kByIndex16:
  case kForeground:
    return kACIforeground;
  case kNone:
    return kACInone;
  default:
    return 0;
  }
}

std::uint8_t QxCmEntityColor::lookUpACI(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  static const AciPlatformPalette palette;
  // Entry 0 of the platform palette is colour index 1.
  return std::uint8_t(qxplatform::nearestPaletteIndex(palette.get(), red, green, blue) + 1);
}

std::uint32_t QxCmEntityColor::lookUpRGB(int index)
{
  const std::uint32_t ref = qxDarkPalette[index & 0xFF];
  return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
}

void QxCmEntityColor::setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  rgbm_ = packedMethod(kByColor) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
}

std::uint32_t QxCmEntityColor::component(int shift) const
{
  switch (colorMethod()) {
  case kByColor:
    return (rgbm_ >> shift) & 0xFF;
  case kByACI:
    return (lookUpRGB(int(rgbm_ & 0xFF)) >> shift) & 0xFF;
  default:
    return 0;
  }
}

std::uint8_t QxCmEntityColor::red() const
{
  return std::uint8_t(component(16));
}

std::uint8_t QxCmEntityColor::green() const
{
  return std::uint8_t(component(8));
}

std::uint8_t QxCmEntityColor::blue() const
{
  return std::uint8_t(component(0));
}
