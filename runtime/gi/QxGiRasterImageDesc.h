// A raster image description: the size, colour depth, pixel format and
// palette of an image, without pixels. Conversions take one as the form
// the converted image is to have.
#pragma once

#include "runtime/gi/QxGiRasterImage.h"

#include <cstdint>
#include <vector>

class QxGiRasterImageDesc : public QxGiRasterImage {
public:
  // An empty description: no size, depth 0, no palette, alignment 1.
  static QxSmartPtr<QxGiRasterImageDesc> createObject();
  // The description of `image`: its size, depth, format, palette and
  // scan-line alignment (a null image gives an empty description).
  static QxSmartPtr<QxGiRasterImageDesc> createObject(const QxGiRasterImage* image);

  void setPixelWidth(std::uint32_t width) { width_ = width; }
  void setPixelHeight(std::uint32_t height) { height_ = height; }
  void setColorDepth(std::uint32_t depth) { depth_ = depth; }
  void setPixelFormat(const PixelFormatInfo& format) { format_ = format; }
  // `count` entries of four bytes each (blue, green, red, 0); a null
  // `bytes` or a count of 0 leaves the palette empty.
  void setPalette(const std::uint8_t* bytes, std::uint32_t count);
  void setScanLinesAlignment(std::uint32_t alignment) { alignment_ = alignment ? alignment : 1; }

  std::uint32_t pixelWidth() const override { return width_; }
  std::uint32_t pixelHeight() const override { return height_; }
  std::uint32_t colorDepth() const override { return depth_; }
  std::uint32_t numColors() const override { return static_cast<std::uint32_t>(palette_.size() / 4); }
  // The entry as a 32-bit value, blue in the low byte; 0 past the end.
  std::uint32_t color(std::uint32_t colorIndex) const override;
  std::uint32_t paletteDataSize() const override { return static_cast<std::uint32_t>(palette_.size()); }
  void paletteData(std::uint8_t* bytes) const override;
  // A description has no pixels: nothing is copied.
  void scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const override;
  const std::uint8_t* scanLinesPointer() const override { return nullptr; }
  PixelFormatInfo pixelFormat() const override { return format_; }
  std::uint32_t scanLinesAlignment() const override { return alignment_; }

protected:
  QxGiRasterImageDesc() = default;

private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t depth_ = 0;
  std::uint32_t alignment_ = 1;
  PixelFormatInfo format_;
  std::vector<std::uint8_t> palette_;
};

using QxGiRasterImageDescPtr = QxSmartPtr<QxGiRasterImageDesc>;
