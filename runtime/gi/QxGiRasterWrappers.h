// Raster images that change another image without copying its pixels: a
// new source label, a source label with a file name, or a rectangle cut
// out of it. Every operation a wrapper does not change itself is passed to
// the wrapped image.
#pragma once

#include "runtime/gi/QxGiRasterImage.h"
#include "runtime/text/QxString.h"

// The parameter interface of `image`, or null (also for a null image).
QxGiRasterImageParamPtr qxRasterImageParam(const QxGiRasterImage* image);

// The base of the wrappers: holds a counted reference to the wrapped image
// and passes every operation to it. Its labels go to the wrapped image's
// parameter interface when it has one and are ignored otherwise.
class QxGiRasterImageWrapperItl : public QxGiRasterImageParam {
public:
  // Takes a reference on `image` and releases the old one; the same image
  // again changes nothing.
  void setWrappedImage(const QxGiRasterImage* image);
  // The wrapped image (no reference added).
  QxGiRasterImage* wrappedImage() const { return image_.get(); }

  std::uint32_t pixelWidth() const override;
  std::uint32_t pixelHeight() const override;
  Units defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const override;
  std::uint32_t colorDepth() const override;
  std::uint32_t numColors() const override;
  std::int32_t transparentColor() const override;
  std::uint32_t color(std::uint32_t colorIndex) const override;
  std::uint32_t paletteDataSize() const override;
  void paletteData(std::uint8_t* bytes) const override;
  std::uint32_t scanLineSize() const override;
  void scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const override;
  const std::uint8_t* scanLinesPointer() const override;
  PixelFormatInfo pixelFormat() const override;
  std::uint32_t scanLinesAlignment() const override;
  ImageSource imageSource() const override;
  const QxString& sourceFileName() const override;
  TransparencyMode transparencyMode() const override;
  QxGiRasterImagePtr crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                          std::uint32_t height) const override;
  const void* nativeImageData() const override;

  // The wrapped image's supported labels; 0 without a parameter interface.
  std::uint32_t supportedParams() const override;
  void setImageSource(ImageSource source) override;
  void setSourceFileName(const QxString& fileName) override;
  void setTransparencyMode(TransparencyMode mode) override;

protected:
  QxGiRasterImageWrapperItl() = default;
  // A clone of the wrapped image, or null without one.
  QxGiRasterImagePtr cloneWrappedImage() const;

private:
  QxGiRasterImagePtr image_;
};

// An image with a source label of its own.
class QxGiRasterImageSourceWrapper : public QxGiRasterImageWrapperItl {
public:
  // A new wrapper around `image` labelled `source`.
  static QxGiRasterImagePtr createObject(const QxGiRasterImage* image, ImageSource source);

  ImageSource imageSource() const override { return source_; }
  void setImageSource(ImageSource source) override { source_ = source; }
  // The wrapped image's labels and kImageSource.
  std::uint32_t supportedParams() const override;
  QxRxObjectPtr cloneObject() const override;

protected:
  QxGiRasterImageSourceWrapper() = default;

private:
  ImageSource source_ = kUndefinedSource;
};

// An image with a source label and a file name of its own.
class QxGiRasterImageSourceWithFileNameWrapper : public QxGiRasterImageSourceWrapper {
public:
  static QxGiRasterImagePtr createObject(const QxGiRasterImage* image, ImageSource source,
                                         const QxString& fileName);

  const QxString& sourceFileName() const override { return fileName_; }
  void setSourceFileName(const QxString& fileName) override { fileName_ = fileName; }
  // The wrapped image's labels, kImageSource and kSourceFileName.
  std::uint32_t supportedParams() const override;
  QxRxObjectPtr cloneObject() const override;

protected:
  QxGiRasterImageSourceWithFileNameWrapper() = default;

private:
  QxString fileName_;
};

// A rectangle of another image.
class QxGiRasterImageCropWrapper : public QxGiRasterImageWrapperItl {
public:
  // A new wrapper around `image` showing the rectangle at (x, y) clamped
  // to the image: x and y at most its width and height, the size cut at
  // its right and bottom edges.
  static QxGiRasterImagePtr createObject(const QxGiRasterImage* image, std::uint32_t x, std::uint32_t y,
                                         std::uint32_t width, std::uint32_t height);

  // The rectangle's size.
  std::uint32_t pixelWidth() const override { return width_; }
  std::uint32_t pixelHeight() const override { return height_; }
  // As for any image of the rectangle's width.
  std::uint32_t scanLineSize() const override;
  // Lines of the rectangle, shifted to start at its first pixel. Bytes of
  // a line past the pixels the wrapped image has are left as they were.
  void scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const override;
  // The wrapped image's pixels when the rectangle is all of it, else null.
  const std::uint8_t* scanLinesPointer() const override;
  // A rectangle of this rectangle (coordinates relative to it), not of
  // the wrapped image.
  QxGiRasterImagePtr crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                          std::uint32_t height) const override;
  QxRxObjectPtr cloneObject() const override;

  std::uint32_t cropX() const { return x_; }
  std::uint32_t cropY() const { return y_; }

protected:
  QxGiRasterImageCropWrapper() = default;

private:
  std::uint32_t x_ = 0;
  std::uint32_t y_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};
