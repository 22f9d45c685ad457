#include "runtime/gi/QxGiRasterImage.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiRasterWrappers.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_CORE_MEMBERS(QxGiRasterImage, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiRasterImageParam, QxGiRasterImage)

QxGiRasterImage::Units QxGiRasterImage::defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const
{
  xPelsPerUnit = 0.0;
  yPelsPerUnit = 0.0;
  return kNone;
}

std::int32_t QxGiRasterImage::transparentColor() const { return -1; }

std::uint32_t QxGiRasterImage::scanLineSize() const
{
  const std::uint64_t bits = std::uint64_t(pixelWidth()) * colorDepth();
  std::uint64_t size = bits / 8 + (bits % 8 ? 1 : 0);
  // An alignment of 0 is taken as 1 rather than dividing by it.
  if (const std::uint32_t alignment = scanLinesAlignment(); alignment > 1 && size % alignment)
    size += alignment - size % alignment;
  return std::uint32_t(size);
}

QxGiRasterImage::ImageSource QxGiRasterImage::imageSource() const { return kUndefinedSource; }

const QxString& QxGiRasterImage::sourceFileName() const
{
  static const QxString empty;
  return empty;
}

QxGiRasterImage::TransparencyMode QxGiRasterImage::transparencyMode() const { return kTransparencyDefault; }

QxGiRasterImagePtr QxGiRasterImage::crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                         std::uint32_t height) const
{
  return QxGiRasterImageCropWrapper::createObject(this, x, y, width, height);
}

const void* QxGiRasterImage::nativeImageData() const { return nullptr; }

QxGiRasterImagePtr QxGiRasterImage::changeImageSource(QxGiRasterImage* image, ImageSource source,
                                                      const QxString* fileName)
{
  if (!image)
    return nullptr;
  if (image->imageSource() == source && (!fileName || image->sourceFileName() == *fileName))
    return image;
  if (QxGiRasterImageParamPtr param = qxRasterImageParam(image)) {
    const std::uint32_t supported = param->supportedParams();
    if ((supported & QxGiRasterImageParam::kImageSource) &&
        (!fileName || (supported & QxGiRasterImageParam::kSourceFileName))) {
      param->setImageSource(source);
      if (fileName)
        param->setSourceFileName(*fileName);
      return image;
    }
  }
  if (!fileName)
    return QxGiRasterImageSourceWrapper::createObject(image, source);
  return QxGiRasterImageSourceWithFileNameWrapper::createObject(image, source, *fileName);
}
