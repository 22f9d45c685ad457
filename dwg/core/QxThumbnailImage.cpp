#include "dwg/core/QxThumbnailImage.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/gi/QxRasterServices.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t kBmpType = 0x20504D42; // "BMP "
constexpr std::uint32_t kPngType = 0x20474E50; // "PNG "
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint32_t readU32(const std::uint8_t* p)
{
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeU32(std::uint8_t* p, std::uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    p[i] = std::uint8_t(value >> (8 * i));
}

QxSmartPtr<QxRxRasterServices> rasterServices()
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  QxRxModulePtr module = root ? root->loadModule(QxString(u"RxRasterServices"), true) : QxRxModulePtr();
  return QxSmartPtr<QxRxRasterServices>(dynamic_cast<QxRxRasterServices*>(module.get()));
}

// The file form of a device-independent bitmap: the 14-byte file header
// with the offset of the pixels (after the info header and the colour
// table) in front. Empty when the header is not plausible.
QxBinaryData bitmapFile(const QxBinaryData& dib)
{
  QxBinaryData file;
  const std::uint32_t size = dib.length();
  if (size < kInfoHeaderSize)
    return file;
  const std::uint8_t* data = dib.data();
  const std::uint32_t headerSize = readU32(data);
  if (headerSize < kInfoHeaderSize || headerSize > size)
    return file;
  const std::uint32_t bitCount = std::uint32_t(data[14]) | std::uint32_t(data[15]) << 8;
  const std::uint32_t compression = readU32(data + 16);
  std::uint32_t colours = readU32(data + 32);
  if (colours == 0 && bitCount <= 8)
    colours = 1u << bitCount;
  std::uint64_t offset = std::uint64_t(kFileHeaderSize) + headerSize + std::uint64_t(colours) * 4;
  if (compression == 3 && headerSize == kInfoHeaderSize)
    offset += 12; // the three channel masks
  if (offset > std::uint64_t(size) + kFileHeaderSize)
    return file;
  file.resize(size + kFileHeaderSize);
  std::uint8_t* out = file.data();
  out[0] = 'B';
  out[1] = 'M';
  writeU32(out + 2, size + kFileHeaderSize);
  writeU32(out + 6, 0);
  writeU32(out + 10, std::uint32_t(offset));
  std::copy(data, data + size, out + kFileHeaderSize);
  return file;
}

// `source` decoded and encoded again as `type`; empty when that fails.
QxBinaryData reencode(const QxBinaryData& source, std::uint32_t type)
{
  QxBinaryData result;
  QxSmartPtr<QxRxRasterServices> services;
  try {
    services = rasterServices();
    if (!services || source.isEmpty())
      return result;
    QxGiRasterImagePtr image = services->loadRasterImage(source.data(), source.length(), nullptr);
    if (!image)
      return result;
    QxMemoryStreamPtr stream = QxMemoryStream::create();
    if (!services->saveRasterImage(stream.get(), image.get(), type))
      return result;
    const std::uint64_t length = stream->length();
    if (length == 0 || length > 0x7FFFFFFF)
      return result;
    stream->rewind();
    result.resize(std::uint32_t(length));
    stream->getBytes(result.data(), std::uint32_t(length));
  } catch (const QxError&) {
    result.clear();
  }
  return result;
}

} // namespace

void QxThumbnailImage::clear()
{
  header.clear();
  bmp.clear();
  wmf.clear();
  png.clear();
}

void QxThumbnailImage::convertBmpToPng()
{
  if (bmp.isEmpty())
    return;
  QxBinaryData made = reencode(bitmapFile(bmp), kPngType);
  if (!made.isEmpty())
    png = made;
}

void QxThumbnailImage::convertPngToBmp()
{
  if (png.isEmpty())
    return;
  QxBinaryData file = reencode(png, kBmpType);
  if (file.length() <= kFileHeaderSize || file[0] != 'B' || file[1] != 'M')
    return;
  QxBinaryData dib;
  dib.resize(file.length() - kFileHeaderSize);
  std::copy(file.data() + kFileHeaderSize, file.data() + file.length(), dib.data());
  bmp = dib;
}
