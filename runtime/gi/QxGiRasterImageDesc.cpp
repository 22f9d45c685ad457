#include "runtime/gi/QxGiRasterImageDesc.h"

#include "runtime/core/QxError.h"

#include <cstring>
#include <new>

QxGiRasterImageDescPtr QxGiRasterImageDesc::createObject()
{
  return QxRxObjectImpl<QxGiRasterImageDesc>::createObject();
}

QxGiRasterImageDescPtr QxGiRasterImageDesc::createObject(const QxGiRasterImage* image)
{
  QxGiRasterImageDescPtr desc = createObject();
  if (!image)
    return desc;
  desc->width_ = image->pixelWidth();
  desc->height_ = image->pixelHeight();
  desc->depth_ = image->colorDepth();
  desc->format_ = image->pixelFormat();
  desc->setScanLinesAlignment(image->scanLinesAlignment());
  const std::uint32_t size = image->paletteDataSize();
  if (size) {
    try {
      desc->palette_.resize(size);
    } catch (const std::bad_alloc&) {
      throw QxError(eOutOfMemory);
    }
    image->paletteData(desc->palette_.data());
    // Whole entries only.
    desc->palette_.resize(size - size % 4);
  }
  return desc;
}

void QxGiRasterImageDesc::setPalette(const std::uint8_t* bytes, std::uint32_t count)
{
  if (!bytes || count == 0) {
    palette_.clear();
    return;
  }
  try {
    palette_.assign(bytes, bytes + std::size_t(count) * 4);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

std::uint32_t QxGiRasterImageDesc::color(std::uint32_t colorIndex) const
{
  if (colorIndex >= numColors())
    return 0;
  const std::uint8_t* entry = palette_.data() + std::size_t(colorIndex) * 4;
  return std::uint32_t(entry[0]) | (std::uint32_t(entry[1]) << 8) | (std::uint32_t(entry[2]) << 16) |
         (std::uint32_t(entry[3]) << 24);
}

void QxGiRasterImageDesc::paletteData(std::uint8_t* bytes) const
{
  if (bytes && !palette_.empty())
    std::memcpy(bytes, palette_.data(), palette_.size());
}

void QxGiRasterImageDesc::scanLines(std::uint8_t*, std::uint32_t, std::uint32_t) const {}
