// In-memory raster images for the graphics tests: pixels and palette held
// in vectors, lines `scanLineSize()` apart.
#pragma once

#include "runtime/gi/QxGiRasterImage.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <vector>

template <class Base>
class TestRasterImageT : public Base {
public:
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 8;
  std::uint32_t alignment = 1;
  std::vector<std::uint8_t> pixels; // height lines of scanLineSize() bytes
  std::vector<std::uint8_t> palette;
  bool contiguous = true; // scanLinesPointer answers the pixels

  // Sizes the pixel memory for the current width, height, depth and
  // alignment, filled with `fill`.
  void allocate(std::uint8_t fill = 0) { pixels.assign(std::size_t(this->scanLineSize()) * height, fill); }
  std::uint8_t* line(std::uint32_t y) { return pixels.data() + std::size_t(y) * this->scanLineSize(); }

  std::uint32_t pixelWidth() const override { return width; }
  std::uint32_t pixelHeight() const override { return height; }
  std::uint32_t colorDepth() const override { return depth; }
  std::uint32_t numColors() const override { return std::uint32_t(palette.size() / 4); }
  std::uint32_t color(std::uint32_t index) const override
  {
    std::uint32_t value = 0;
    std::memcpy(&value, palette.data() + index * 4, 4);
    return value;
  }
  std::uint32_t paletteDataSize() const override { return std::uint32_t(palette.size()); }
  void paletteData(std::uint8_t* bytes) const override
  {
    if (!palette.empty())
      std::memcpy(bytes, palette.data(), palette.size());
  }
  void scanLines(std::uint8_t* bytes, std::uint32_t first, std::uint32_t count) const override
  {
    const std::size_t size = this->scanLineSize();
    std::memcpy(bytes, pixels.data() + first * size, count * size);
  }
  const std::uint8_t* scanLinesPointer() const override { return contiguous ? pixels.data() : nullptr; }
  QxGiRasterImage::PixelFormatInfo pixelFormat() const override
  {
    QxGiRasterImage::PixelFormatInfo info;
    info.bitsPerPixel = std::uint8_t(depth);
    return info;
  }
  std::uint32_t scanLinesAlignment() const override { return alignment; }
};

// An image without settable labels.
class TestRasterImage : public TestRasterImageT<QxGiRasterImage> {
public:
  QxRxObjectPtr cloneObject() const override;
};

// An image whose labels can be set; `supported` chooses which.
class TestParamRasterImage : public TestRasterImageT<QxGiRasterImageParam> {
public:
  std::uint32_t supported = kImageSource | kTransparencyMode | kSourceFileName;
  ImageSource source = kUndefinedSource;
  TransparencyMode mode = kTransparencyDefault;
  QxString fileName;

  std::uint32_t supportedParams() const override { return supported; }
  void setImageSource(ImageSource value) override { source = value; }
  void setSourceFileName(const QxString& value) override { fileName = value; }
  void setTransparencyMode(TransparencyMode value) override { mode = value; }
  ImageSource imageSource() const override { return source; }
  const QxString& sourceFileName() const override { return fileName; }
  TransparencyMode transparencyMode() const override { return mode; }
};

inline QxRxObjectPtr TestRasterImage::cloneObject() const
{
  auto copy = QxRxObjectImpl<TestRasterImage>::createObject();
  copy->width = width;
  copy->height = height;
  copy->depth = depth;
  copy->alignment = alignment;
  copy->pixels = pixels;
  copy->palette = palette;
  copy->contiguous = contiguous;
  return QxRxObjectPtr(copy.qxStoreNull(), kQxAttach);
}
