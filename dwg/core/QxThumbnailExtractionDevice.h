// The device that hands out a thumbnail taken from a view already on
// screen instead of drawing one: its update converts the snapshot into the
// size and colour depth its user asked for and leaves the result in its
// "RasterImage" property. It keeps its own size, background colour and
// logical palette; it has no views and draws nothing.
#pragma once

#include "runtime/core/QxRxDictionary.h"
#include "runtime/gi/QxGiRasterImage.h"

#include <cstdint>
#include <vector>

// A device rectangle in doubles; device y grows downwards.
struct QxThumbnailRectDouble {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
};

// A device rectangle in whole pixels.
struct QxThumbnailRectInt {
  std::int32_t minX = 0;
  std::int32_t minY = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
};

// A device coordinate rounded to the nearest integer, halves away from
// zero, limited to the 32-bit range (NaN gives 0).
std::int32_t qxRoundDeviceCoordinate(double value);

class ThumbnailExtractionDevice : public QxRxObject {
public:
  // A device over `snapshot` (a reference is kept).
  static QxSmartPtr<ThumbnailExtractionDevice> createObject(const QxGiRasterImage* snapshot);
  ~ThumbnailExtractionDevice() override;

  // Its properties, sorted by key with case, locked on every access:
  // "BitPerPixel" (a QxRxVariant integer, set by the user) and
  // "RasterImage" (the image the update made).
  QxRxDictionaryPtr properties() const { return properties_; }

  void setSize(const QxThumbnailRectDouble& size) { size_ = size; }
  void setSize(const QxThumbnailRectInt& size);
  QxThumbnailRectDouble sizeDouble() const { return size_; }
  QxThumbnailRectInt sizeInt() const;

  bool setBackgroundColor(std::uint32_t color);
  std::uint32_t backgroundColor() const { return background_; }
  // A copy of `count` colours; 0 (or no colours) empties the palette.
  void setLogicalPalette(const std::uint32_t* colors, std::int32_t count);
  const std::uint32_t* logicalPalette(std::int32_t& count) const;

  // Converts the snapshot into an image of the device's size (the width
  // max x - min x, the height min y - max y), of the "BitPerPixel" depth
  // (else the snapshot's), 8 bits per channel in a 32-bit pixel (red at
  // 16, green at 8, blue at 0, alpha at 24); at 8 bits with the standard
  // colour-index palette, below 8 with an empty one, above 8 with none.
  // The result goes into "RasterImage".
  void update();

protected:
  ThumbnailExtractionDevice() = default;

private:
  QxGiRasterImagePtr snapshot_;
  QxRxDictionaryPtr properties_;
  QxThumbnailRectDouble size_;
  std::uint32_t background_ = 0;
  std::vector<std::uint32_t> palette_;
};

using ThumbnailExtractionDevicePtr = QxSmartPtr<ThumbnailExtractionDevice>;
