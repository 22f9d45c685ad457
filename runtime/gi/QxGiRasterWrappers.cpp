#include "runtime/gi/QxGiRasterWrappers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---- QxGiRasterImageWrapperItl ----

void QxGiRasterImageWrapperItl::setWrappedImage(const QxGiRasterImage* image) { image_.assign(image); }

QxGiRasterImageParamPtr qxRasterImageParam(const QxGiRasterImage* image)
{
  if (!image)
    return nullptr;
  return QxGiRasterImageParamPtr(static_cast<QxGiRasterImageParam*>(image->queryProtocol(QxGiRasterImageParam::desc())),
                                 kQxAttach);
}

QxGiRasterImagePtr QxGiRasterImageWrapperItl::cloneWrappedImage() const
{
  if (!image_)
    return nullptr;
  return QxGiRasterImagePtr(image_->cloneObject());
}

std::uint32_t QxGiRasterImageWrapperItl::pixelWidth() const { return image_->pixelWidth(); }
std::uint32_t QxGiRasterImageWrapperItl::pixelHeight() const { return image_->pixelHeight(); }

QxGiRasterImage::Units QxGiRasterImageWrapperItl::defaultResolution(double& xPelsPerUnit,
                                                                    double& yPelsPerUnit) const
{
  return image_->defaultResolution(xPelsPerUnit, yPelsPerUnit);
}

std::uint32_t QxGiRasterImageWrapperItl::colorDepth() const { return image_->colorDepth(); }
std::uint32_t QxGiRasterImageWrapperItl::numColors() const { return image_->numColors(); }
std::int32_t QxGiRasterImageWrapperItl::transparentColor() const { return image_->transparentColor(); }
std::uint32_t QxGiRasterImageWrapperItl::color(std::uint32_t colorIndex) const { return image_->color(colorIndex); }
std::uint32_t QxGiRasterImageWrapperItl::paletteDataSize() const { return image_->paletteDataSize(); }
void QxGiRasterImageWrapperItl::paletteData(std::uint8_t* bytes) const { image_->paletteData(bytes); }
std::uint32_t QxGiRasterImageWrapperItl::scanLineSize() const { return image_->scanLineSize(); }

void QxGiRasterImageWrapperItl::scanLines(std::uint8_t* bytes, std::uint32_t firstScanline,
                                          std::uint32_t numLines) const
{
  image_->scanLines(bytes, firstScanline, numLines);
}

const std::uint8_t* QxGiRasterImageWrapperItl::scanLinesPointer() const { return image_->scanLinesPointer(); }
QxGiRasterImage::PixelFormatInfo QxGiRasterImageWrapperItl::pixelFormat() const { return image_->pixelFormat(); }
std::uint32_t QxGiRasterImageWrapperItl::scanLinesAlignment() const { return image_->scanLinesAlignment(); }
QxGiRasterImage::ImageSource QxGiRasterImageWrapperItl::imageSource() const { return image_->imageSource(); }
const QxString& QxGiRasterImageWrapperItl::sourceFileName() const { return image_->sourceFileName(); }

QxGiRasterImage::TransparencyMode QxGiRasterImageWrapperItl::transparencyMode() const
{
  return image_->transparencyMode();
}

QxGiRasterImagePtr QxGiRasterImageWrapperItl::crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                   std::uint32_t height) const
{
  return image_->crop(x, y, width, height);
}

const void* QxGiRasterImageWrapperItl::nativeImageData() const { return image_->nativeImageData(); }

std::uint32_t QxGiRasterImageWrapperItl::supportedParams() const
{
  QxGiRasterImageParamPtr param = qxRasterImageParam(image_.get());
  return param ? param->supportedParams() : 0;
}

void QxGiRasterImageWrapperItl::setImageSource(ImageSource source)
{
  if (QxGiRasterImageParamPtr param = qxRasterImageParam(image_.get()))
    param->setImageSource(source);
}

void QxGiRasterImageWrapperItl::setSourceFileName(const QxString& fileName)
{
  if (QxGiRasterImageParamPtr param = qxRasterImageParam(image_.get()))
    param->setSourceFileName(fileName);
}

void QxGiRasterImageWrapperItl::setTransparencyMode(TransparencyMode mode)
{
  if (QxGiRasterImageParamPtr param = qxRasterImageParam(image_.get()))
    param->setTransparencyMode(mode);
}

// ---- QxGiRasterImageSourceWrapper ----

QxGiRasterImagePtr QxGiRasterImageSourceWrapper::createObject(const QxGiRasterImage* image, ImageSource source)
{
  auto wrapper = QxRxObjectImpl<QxGiRasterImageSourceWrapper>::createObject();
  wrapper->setWrappedImage(image);
  wrapper->source_ = source;
  return QxGiRasterImagePtr(wrapper.qxStoreNull(), kQxAttach);
}

std::uint32_t QxGiRasterImageSourceWrapper::supportedParams() const
{
  return QxGiRasterImageWrapperItl::supportedParams() | kImageSource;
}

QxRxObjectPtr QxGiRasterImageSourceWrapper::cloneObject() const
{
  QxGiRasterImagePtr copy = createObject(cloneWrappedImage().get(), source_);
  return QxRxObjectPtr(copy.qxStoreNull(), kQxAttach);
}

// ---- QxGiRasterImageSourceWithFileNameWrapper ----

QxGiRasterImagePtr QxGiRasterImageSourceWithFileNameWrapper::createObject(const QxGiRasterImage* image,
                                                                          ImageSource source,
                                                                          const QxString& fileName)
{
  auto wrapper = QxRxObjectImpl<QxGiRasterImageSourceWithFileNameWrapper>::createObject();
  wrapper->setWrappedImage(image);
  wrapper->setImageSource(source);
  wrapper->fileName_ = fileName;
  return QxGiRasterImagePtr(wrapper.qxStoreNull(), kQxAttach);
}

std::uint32_t QxGiRasterImageSourceWithFileNameWrapper::supportedParams() const
{
  return QxGiRasterImageSourceWrapper::supportedParams() | kSourceFileName;
}

QxRxObjectPtr QxGiRasterImageSourceWithFileNameWrapper::cloneObject() const
{
  QxGiRasterImagePtr copy = createObject(cloneWrappedImage().get(), imageSource(), fileName_);
  return QxRxObjectPtr(copy.qxStoreNull(), kQxAttach);
}

// ---- QxGiRasterImageCropWrapper ----

QxGiRasterImagePtr QxGiRasterImageCropWrapper::createObject(const QxGiRasterImage* image, std::uint32_t x,
                                                            std::uint32_t y, std::uint32_t width,
                                                            std::uint32_t height)
{
  if (!image)
    return nullptr;
  auto wrapper = QxRxObjectImpl<QxGiRasterImageCropWrapper>::createObject();
  wrapper->setWrappedImage(image);
  const std::uint32_t imageWidth = image->pixelWidth();
  const std::uint32_t imageHeight = image->pixelHeight();
  x = std::min(x, imageWidth);
  y = std::min(y, imageHeight);
  // Sums in 64 bits so that a huge size cannot wrap around.
  if (std::uint64_t(x) + width >= imageWidth)
    width = imageWidth - x;
  if (std::uint64_t(y) + height >= imageHeight)
    height = imageHeight - y;
  wrapper->x_ = x;
  wrapper->y_ = y;
  wrapper->width_ = width;
  wrapper->height_ = height;
  return QxGiRasterImagePtr(wrapper.qxStoreNull(), kQxAttach);
}

std::uint32_t QxGiRasterImageCropWrapper::scanLineSize() const { return QxGiRasterImage::scanLineSize(); }

void QxGiRasterImageCropWrapper::scanLines(std::uint8_t* bytes, std::uint32_t firstScanline,
                                           std::uint32_t numLines) const
{
  if (!width_ || !height_ || !numLines)
    return;
  const QxGiRasterImage* image = wrappedImage();
  const std::uint64_t lineSize = scanLineSize();
  const std::uint64_t sourceLineSize = image->scanLineSize();
  const std::uint64_t firstBit = std::uint64_t(x_) * image->colorDepth();
  const std::uint64_t firstByte = firstBit / 8;
  const unsigned shift = unsigned(firstBit % 8);
  if (firstByte >= sourceLineSize)
    return;
  // The part of a line the wrapped image's line can fill.
  const std::uint64_t filled = std::min(lineSize, sourceLineSize - firstByte);
  std::vector<std::uint8_t> line(sourceLineSize);
  const std::uint8_t* from = line.data() + firstByte;
  const std::uint64_t lastByte = sourceLineSize - firstByte - 1; // index of the line's last byte in `from`
  for (std::uint32_t i = 0; i < numLines; ++i) {
    image->scanLines(line.data(), y_ + firstScanline + i, 1);
    std::uint8_t* to = bytes + i * lineSize;
    if (shift == 0) {
      std::memcpy(to, from, filled);
      continue;
    }
    // Each destination byte takes the rest of its first source byte and
    // the top bits of the next one, the last byte of a line included.
    for (std::uint64_t k = 0; k < filled; ++k) {
      std::uint8_t value = std::uint8_t(from[k] << shift);
      if (k < lastByte)
        value |= std::uint8_t(from[k + 1] >> (8 - shift));
      to[k] = value;
    }
  }
}

const std::uint8_t* QxGiRasterImageCropWrapper::scanLinesPointer() const
{
  const QxGiRasterImage* image = wrappedImage();
  if (width_ == image->pixelWidth() && height_ == image->pixelHeight())
    return image->scanLinesPointer();
  return nullptr;
}

QxGiRasterImagePtr QxGiRasterImageCropWrapper::crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                    std::uint32_t height) const
{
  return QxGiRasterImage::crop(x, y, width, height);
}

QxRxObjectPtr QxGiRasterImageCropWrapper::cloneObject() const
{
  auto copy = QxRxObjectImpl<QxGiRasterImageCropWrapper>::createObject();
  copy->setWrappedImage(cloneWrappedImage().get());
  copy->x_ = x_;
  copy->y_ = y_;
  copy->width_ = width_;
  copy->height_ = height_;
  return QxRxObjectPtr(copy.qxStoreNull(), kQxAttach);
}
