// The raster image interface of the graphics interface: an image in memory
// that textures, raster drawables and exporters read. Producers (image
// files, bitmap devices, image entities) implement the abstract operations;
// the others have defaults here.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxString;
class QxGiRasterImage;

using QxGiRasterImagePtr = QxSmartPtr<QxGiRasterImage>;

class QxGiRasterImage : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImage);

public:
  // Units of the default resolution; 0 is "no units".
  using Units = std::int32_t;
  static constexpr Units kNone = 0;
  // Image source codes and transparency modes belong to the modules that
  // make images; the interface only knows their "undefined" values.
  using ImageSource = std::int32_t;
  static constexpr ImageSource kUndefinedSource = -1;
  using TransparencyMode = std::int32_t;
  static constexpr TransparencyMode kTransparencyDefault = -1;

  // Where the colour channels lie in a pixel: bit offsets and bit counts,
  // then the bits of a whole pixel.
  struct PixelFormatInfo {
    std::uint8_t redOffset = 0;
    std::uint8_t numRedBits = 0;
    std::uint8_t greenOffset = 0;
    std::uint8_t numGreenBits = 0;
    std::uint8_t blueOffset = 0;
    std::uint8_t numBlueBits = 0;
    std::uint8_t alphaOffset = 0;
    std::uint8_t numAlphaBits = 0;
    std::uint8_t bitsPerPixel = 0;

    bool operator==(const PixelFormatInfo&) const = default;
  };

  virtual std::uint32_t pixelWidth() const = 0;
  virtual std::uint32_t pixelHeight() const = 0;
  // Pixels per unit in x and y. Default: 0.0 and 0.0 with no units.
  virtual Units defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const;
  // Bits per pixel.
  virtual std::uint32_t colorDepth() const = 0;
  // Entries of the palette.
  virtual std::uint32_t numColors() const = 0;
  // The palette index shown transparent. Default: -1 (none).
  virtual std::int32_t transparentColor() const;
  // The packed colour of a palette entry.
  virtual std::uint32_t color(std::uint32_t colorIndex) const = 0;
  virtual std::uint32_t paletteDataSize() const = 0;
  // Copies paletteDataSize() bytes of palette into `bytes`.
  virtual void paletteData(std::uint8_t* bytes) const = 0;
  // Bytes of one scan line. Default: pixelWidth() * colorDepth() bits
  // rounded up to whole bytes, then up to a multiple of
  // scanLinesAlignment().
  virtual std::uint32_t scanLineSize() const;
  // Copies `numLines` scan lines from `firstScanline` on into `bytes`, one
  // scanLineSize() apart.
  virtual void scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const = 0;
  // All scan lines, or null when the image has no contiguous pixel memory.
  virtual const std::uint8_t* scanLinesPointer() const = 0;
  virtual PixelFormatInfo pixelFormat() const = 0;
  // Alignment of scan lines in bytes (at least 1).
  virtual std::uint32_t scanLinesAlignment() const = 0;
  // Default: kUndefinedSource.
  virtual ImageSource imageSource() const;
  // Default: the empty string.
  virtual const QxString& sourceFileName() const;
  // Default: kTransparencyDefault.
  virtual TransparencyMode transparencyMode() const;
  // A view of the rectangle at (x, y) clamped to this image, sharing its
  // pixels. Default: a crop wrapper around this image.
  virtual QxGiRasterImagePtr crop(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                  std::uint32_t height) const;
  // Native data behind the image for a producer that has some. Default:
  // null; wrappers pass the question on.
  virtual const void* nativeImageData() const;

  // `image` labelled with `source` (and `fileName` when given): the image
  // itself when it already is, or when it can take the labels through its
  // parameter interface; otherwise a new source wrapper around it.
  static QxGiRasterImagePtr changeImageSource(QxGiRasterImage* image, ImageSource source,
                                              const QxString* fileName = nullptr);

  // `image` converted by the raster processor module "RasterProcessor" to
  // the colour depth and palette of `destinationDescription`. Brightness
  // and contrast are neutral at 50, fade at 0. Throws code 5 for a null
  // image, 255 while the runtime is not running, what the module loader
  // throws, and QxError_NotThatKindOfClass when no conversion extension is
  // attached to the image's class.
  static QxGiRasterImagePtr convertImage(const QxGiRasterImage* image, bool firstOption, double brightness,
                                         double contrast, double fade, std::uint32_t backgroundColor,
                                         bool secondOption, bool thirdOption, bool fourthOption,
                                         const QxGiRasterImage* destinationDescription, bool fifthOption);

protected:
  QxGiRasterImage() = default;
};

// The settable labels of an image.
class QxGiRasterImageParam : public QxGiRasterImage {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImageParam);

public:
  // Bits of supportedParams.
  enum ParamType : std::uint32_t {
    kImageSource = 1,
    kTransparencyMode = 2,
    kSourceFileName = 4,
  };

  // The labels this image can take, as ParamType bits.
  virtual std::uint32_t supportedParams() const = 0;
  virtual void setImageSource(ImageSource source) = 0;
  virtual void setSourceFileName(const QxString& fileName) = 0;
  virtual void setTransparencyMode(TransparencyMode mode) = 0;

protected:
  QxGiRasterImageParam() = default;
};

using QxGiRasterImageParamPtr = QxSmartPtr<QxGiRasterImageParam>;
