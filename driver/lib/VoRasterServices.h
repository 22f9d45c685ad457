// The raster services module of the converter: raster images read, written
// and converted through the image library, BMP files read and written by
// hand. The kit loads it by the name "RxRasterServices".
#pragma once

#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/gi/QxRasterServices.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <memory>
#include <vector>

// Four letters packed from the lowest byte up: "BMP " is 0x20504D42.
constexpr std::uint32_t qxFourCC(const char (&text)[5])
{
  return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
         std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

// An image read by the raster services: pixels and palette in memory.
// Rows are bottom-up, each padded to a multiple of 4 bytes; palette
// entries are blue, green, red, alpha.
class QxExGiRasterImage : public QxGiRasterImageParam {
public:
  using Bytes = std::vector<std::uint8_t>;
  using SharedBytes = std::shared_ptr<Bytes>;

  // A new empty image keeping `module` loaded while it lives (may be null).
  static QxSmartPtr<QxExGiRasterImage> create(QxRxModule* module = nullptr);

  // Same fields and the same pixel and palette arrays, without the module.
  QxRxObjectPtr cloneObject() const override;
  // Takes every field of another image of this class, module included.
  void copyContentsFrom(const QxRxObject* other) override;

  std::uint32_t pixelWidth() const override { return width_; }
  std::uint32_t pixelHeight() const override { return height_; }
  Units defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const override;
  std::uint32_t colorDepth() const override { return depth_; }
  std::uint32_t numColors() const override;
  std::int32_t transparentColor() const override { return transparentIndex_; }
  // Throws QxError_InvalidIndex beyond the palette.
  std::uint32_t color(std::uint32_t colorIndex) const override;
  std::uint32_t paletteDataSize() const override;
  void paletteData(std::uint8_t* bytes) const override;
  // Copies the rows that exist; rows past the end are left untouched.
  void scanLines(std::uint8_t* bytes, std::uint32_t firstScanline, std::uint32_t numLines) const override;
  const std::uint8_t* scanLinesPointer() const override;
  PixelFormatInfo pixelFormat() const override;
  std::uint32_t scanLinesAlignment() const override { return 4; }
  ImageSource imageSource() const override { return source_; }
  const QxString& sourceFileName() const override { return fileName_; }
  TransparencyMode transparencyMode() const override { return transparencyMode_; }

  std::uint32_t supportedParams() const override { return kImageSource | kTransparencyMode | kSourceFileName; }
  void setImageSource(ImageSource source) override { source_ = source; }
  void setSourceFileName(const QxString& fileName) override { fileName_ = fileName; }
  void setTransparencyMode(TransparencyMode mode) override { transparencyMode_ = mode; }

  // Filling an image.
  void setSize(std::uint32_t width, std::uint32_t height, std::uint16_t depth);
  void setResolution(double xPelsPerUnit, double yPelsPerUnit, Units units);
  void setTransparentColor(std::int32_t index) { transparentIndex_ = index; }
  // The pixel rows (sized by the caller) and the palette, owned or shared.
  Bytes& pixels();
  Bytes& palette();
  QxRxModule* module() const { return module_.get(); }

protected:
  QxExGiRasterImage() = default;

private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint16_t depth_ = 0;
  double xPelsPerUnit_ = 0.0;
  double yPelsPerUnit_ = 0.0;
  Units units_ = kNone;
  SharedBytes pixels_;
  SharedBytes palette_;
  ImageSource source_ = kUndefinedSource;
  QxString fileName_;
  TransparencyMode transparencyMode_ = kTransparencyDefault;
  std::int32_t transparentIndex_ = -1;
  QxRxModulePtr module_;
};

using QxExGiRasterImagePtr = QxSmartPtr<QxExGiRasterImage>;

// A view of another image with red and blue exchanged.
class QxGiSwappedRBImage : public QxGiRasterImage {
public:
  static QxGiRasterImagePtr create(const QxGiRasterImage* image);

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

protected:
  explicit QxGiSwappedRBImage(const QxGiRasterImage* image) : image_(const_cast<QxGiRasterImage*>(image)) {}

private:
  QxGiRasterImagePtr image_;
};

// The module.
class ExRasterModule : public QxRxRasterServices {
public:
  // Starts the image library with its message handler; stop ends it.
  void initApp() override;
  void uninitApp() override;

  QxGiRasterImagePtr loadRasterImage(QxStreamBuf* stream, const std::uint32_t* options = nullptr) override;
  QxGiRasterImagePtr loadRasterImage(const QxString& fileName, const std::uint32_t* options = nullptr) override;
  // Always null.
  QxGiRasterImagePtr loadRasterImage(const std::uint8_t* data, std::uint32_t size,
                                     const std::uint32_t* options) override;
  bool saveRasterImage(const QxGiRasterImage* image, const QxString& fileName, std::uint32_t typeCode,
                       const std::uint32_t* options = nullptr) override;
  bool saveRasterImage(const QxGiRasterImage* image, const QxString& fileName,
                       const std::uint32_t* options) override;
  // Both stream forms write through the image library, BMP included.
  bool saveRasterImage(QxStreamBuf* stream, const QxGiRasterImage* image, std::uint32_t typeCode,
                       const std::uint32_t* options = nullptr) override;
  bool saveRasterImage(const QxGiRasterImage* image, std::uint32_t typeCode, QxStreamBuf* stream,
                       const std::uint32_t* options = nullptr) override;
  QxArray<std::uint32_t> rasterImageTypes() const override;
  QxString typeToExtension(std::uint32_t typeCode, QxString* filter = nullptr) const override;
  std::uint32_t extensionToType(const QxString& extension) const override;
  std::uint32_t imageFormat(QxStreamBuf* stream) const override;
  std::uint32_t imageFormat(const QxString& fileName) const override;

  // Re-encodes the image of `source` as `typeCode` into `destination`,
  // which is then rewound; false when loading or saving fails.
  bool convertImage(QxStreamBuf* source, QxStreamBuf* destination, std::uint32_t typeCode,
                    const std::uint32_t* sourceOptions, const std::uint32_t* destinationOptions);

protected:
  ExRasterModule() = default;
};

namespace vo {

// The module's name in the static module map.
inline constexpr const char16_t* kRasterServicesModuleName = u"RxRasterServices";
// Creates the module under the requested name (a row of the static map).
QxRxModule* CreateRasterServicesModule(const QxString& requestedName);
// The module's row for the program's static module map.
inline constexpr QxStaticModuleMapEntry kRasterServicesModuleRow = {kRasterServicesModuleName,
                                                                    CreateRasterServicesModule};

// The image library's messages: "Error in Raster File, Format" with the
// format's name unless the format is -1, then the message.
void RasterMessageHandler(int format, const char* message);

// The type code of a library format number 0 to 34, else -1.
std::uint32_t RasterTypeOfLibraryFormat(int format);

} // namespace vo
