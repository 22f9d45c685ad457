#include "dwg/core/QxThumbnailExtractionDevice.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxVariant.h"
#include "runtime/gi/QxGiRasterImageDesc.h"
#include "runtime/gi/QxPalette.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr char16_t kBitsPerPixelKey[] = u"BitPerPixel";
constexpr char16_t kRasterImageKey[] = u"RasterImage";

// The standard colour-index table as palette bytes: blue, green, red, 0.
std::vector<std::uint8_t> standardPaletteBytes()
{
  std::vector<std::uint8_t> bytes(std::size_t(kQxPaletteSize) * 4);
  for (int i = 0; i < kQxPaletteSize; ++i) {
    const std::uint32_t rgb = qxDarkPalette[i];
    bytes[std::size_t(i) * 4 + 0] = static_cast<std::uint8_t>(rgb >> 16);
    bytes[std::size_t(i) * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
    bytes[std::size_t(i) * 4 + 2] = static_cast<std::uint8_t>(rgb);
    bytes[std::size_t(i) * 4 + 3] = 0;
  }
  return bytes;
}

// A pixel count from a difference of device coordinates: truncated, and
// 0 for what is negative or no number.
std::uint32_t pixelCount(double extent)
{
  if (!(extent > 0.0))
    return 0;
  if (extent >= double(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(extent));
}

} // namespace

std::int32_t qxRoundDeviceCoordinate(double value)
{
  if (std::isnan(value))
    return 0;
  const double rounded = std::round(value);
  if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

ThumbnailExtractionDevicePtr ThumbnailExtractionDevice::createObject(const QxGiRasterImage* snapshot)
{
  ThumbnailExtractionDevicePtr device = QxRxObjectImpl<ThumbnailExtractionDevice>::createObject();
  device->snapshot_ = snapshot;
  device->properties_ = qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::Always);
  return device;
}

ThumbnailExtractionDevice::~ThumbnailExtractionDevice()
{
  // The properties may hold images that refer to the snapshot.
  if (!properties_)
    return;
  std::vector<QxString> keys;
  for (QxRxDictionaryIteratorPtr it = properties_->newIterator(); !it->done(); it->next())
    keys.push_back(it->key());
  for (const QxString& key : keys)
    properties_->remove(key);
}

void ThumbnailExtractionDevice::setSize(const QxThumbnailRectInt& size)
{
  size_ = {double(size.minX), double(size.minY), double(size.maxX), double(size.maxY)};
}

QxThumbnailRectInt ThumbnailExtractionDevice::sizeInt() const
{
  return {qxRoundDeviceCoordinate(size_.minX), qxRoundDeviceCoordinate(size_.minY),
          qxRoundDeviceCoordinate(size_.maxX), qxRoundDeviceCoordinate(size_.maxY)};
}

bool ThumbnailExtractionDevice::setBackgroundColor(std::uint32_t color)
{
  background_ = color;
  return true;
}

void ThumbnailExtractionDevice::setLogicalPalette(const std::uint32_t* colors, std::int32_t count)
{
  if (!colors || count <= 0) {
    palette_.clear();
    return;
  }
  try {
    palette_.assign(colors, colors + count);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

const std::uint32_t* ThumbnailExtractionDevice::logicalPalette(std::int32_t& count) const
{
  count = static_cast<std::int32_t>(palette_.size());
  return palette_.empty() ? nullptr : palette_.data();
}

void ThumbnailExtractionDevice::update()
{
  if (!snapshot_)
    throw QxError(eNullObjectPointer);
  std::uint32_t bitsPerPixel = snapshot_->colorDepth();
  if (QxRxObjectPtr value = properties_->getAt(QxString(kBitsPerPixelKey))) {
    auto* variant = dynamic_cast<QxRxVariant*>(value.get());
    if (!variant)
      throw QxError(eNotThatKindOfClass);
    bitsPerPixel = static_cast<std::uint32_t>(variant->getInt32());
  }

  QxGiRasterImageDescPtr description = QxGiRasterImageDesc::createObject(snapshot_.get());
  description->setColorDepth(bitsPerPixel);
  description->setPixelWidth(pixelCount(size_.maxX - size_.minX));
  description->setPixelHeight(pixelCount(size_.minY - size_.maxY));
  QxGiRasterImage::PixelFormatInfo format;
  format.redOffset = 16;
  format.numRedBits = 8;
  format.greenOffset = 8;
  format.numGreenBits = 8;
  format.blueOffset = 0;
  format.numBlueBits = 8;
  format.alphaOffset = 24;
  format.numAlphaBits = 8;
  format.bitsPerPixel = 32;
  description->setPixelFormat(format);
  if (bitsPerPixel == 8) {
    const std::vector<std::uint8_t> palette = standardPaletteBytes();
    description->setPalette(palette.data(), kQxPaletteSize);
  } else {
    description->setPalette(nullptr, 0);
  }

  QxGiRasterImagePtr converted = QxGiRasterImage::convertImage(snapshot_.get(), false, 50.0, 50.0, 0.0, background_,
                                                               false, false, false, description.get(), false);
  properties_->putAt(QxString(kRasterImageKey), converted.get());
}
