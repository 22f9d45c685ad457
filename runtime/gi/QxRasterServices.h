// Raster services: the interface of the module that loads and saves image
// files, the raster processing module interface, and the conversion
// extension that module attaches to raster images. Also the interface
// classes registered with the raster image classes that have no
// operations of their own.
#pragma once

#include "runtime/core/QxRxModule.h"
#include "runtime/gi/QxGiRasterImage.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxStreamBuf;

// Converts raster images to another format; attached to the raster image
// class by the raster processing module.
class QxRasterConvertPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRasterConvertPE);

public:
  // `image` in the colour depth and palette of `destinationDescription`.
  // Brightness and contrast are neutral at 50, fade at 0.
  virtual QxGiRasterImagePtr convertImage(const QxGiRasterImage* image, bool firstOption, double brightness,
                                          double contrast, double fade, std::uint32_t backgroundColor,
                                          bool secondOption, bool thirdOption, bool fourthOption,
                                          const QxGiRasterImage* destinationDescription, bool fifthOption) = 0;

protected:
  QxRasterConvertPE() = default;
};

// The raster processing module ("RasterProcessor").
class QxRasterProcessingServices : public QxRxModule {
  QX_DECLARE_RX_MEMBERS(QxRasterProcessingServices);

protected:
  QxRasterProcessingServices() = default;
};

// The raster services module: image files in and out. Type codes are four
// characters packed little-endian into 32 bits ("BMP " is 0x20504D42).
// Options are null or a list of 32-bit key and value pairs ending with a
// zero key.
class QxRxRasterServices : public QxRxModule {
  QX_DECLARE_RX_MEMBERS(QxRxRasterServices);

public:
  // The image decoded from a stream, or null.
  virtual QxGiRasterImagePtr loadRasterImage(QxStreamBuf* stream, const std::uint32_t* options = nullptr) = 0;
  // The image of a file, or null.
  virtual QxGiRasterImagePtr loadRasterImage(const QxString& fileName, const std::uint32_t* options = nullptr) = 0;
  // The image decoded from a block of memory, or null.
  virtual QxGiRasterImagePtr loadRasterImage(const std::uint8_t* data, std::uint32_t size,
                                             const std::uint32_t* options) = 0;
  virtual bool saveRasterImage(const QxGiRasterImage* image, const QxString& fileName, std::uint32_t typeCode,
                               const std::uint32_t* options = nullptr) = 0;
  // The type follows from the file's extension.
  virtual bool saveRasterImage(const QxGiRasterImage* image, const QxString& fileName,
                               const std::uint32_t* options) = 0;
  virtual bool saveRasterImage(QxStreamBuf* stream, const QxGiRasterImage* image, std::uint32_t typeCode,
                               const std::uint32_t* options = nullptr) = 0;
  virtual bool saveRasterImage(const QxGiRasterImage* image, std::uint32_t typeCode, QxStreamBuf* stream,
                               const std::uint32_t* options = nullptr) = 0;
  // The type codes the module handles.
  virtual QxArray<std::uint32_t> rasterImageTypes() const = 0;
  // Default: whether rasterImageTypes() holds `typeCode`.
  virtual bool isRasterImageTypeSupported(std::uint32_t typeCode) const;
  // The file extension of a type; its file dialog filter into `filter`.
  virtual QxString typeToExtension(std::uint32_t typeCode, QxString* filter = nullptr) const = 0;
  virtual std::uint32_t extensionToType(const QxString& extension) const = 0;
  // The type of the image a stream starts with.
  virtual std::uint32_t imageFormat(QxStreamBuf* stream) const = 0;
  // The type of an image file.
  virtual std::uint32_t imageFormat(const QxString& fileName) const = 0;

protected:
  QxRxRasterServices() = default;
};

// Interface classes with no operations of their own here: other parts of
// the kit derive from them and test objects against them.
#define QX_RASTER_PLAIN_INTERFACES(X)                                                              \
  X(QxGiMetafile, QxRxObject)                                                                      \
  X(QxGiAuxiliaryData, QxRxObject)                                                                 \
  X(QxGiLayerOverrides, QxRxObject)                                                                \
  X(QxEdUserIO, QxRxObject)                                                                        \
  X(QxEdBaseUserIO, QxEdUserIO)                                                                    \
  X(QxEdInputTracker, QxRxObject)                                                                  \
  X(QxEdIntegerTracker, QxEdInputTracker)                                                          \
  X(QxEdRealTracker, QxEdInputTracker)                                                             \
  X(QxEdStringTracker, QxEdInputTracker)                                                           \
  X(QxEdPointTracker, QxEdInputTracker)                                                            \
  X(QxEdPointDefTracker, QxEdPointTracker)                                                         \
  X(QxEdColorTracker, QxEdInputTracker)                                                            \
  X(QxSSetTracker, QxEdInputTracker)

#define QX_RASTER_DECLARE_PLAIN_INTERFACE(ClassName, BaseName)                                     \
  class ClassName : public BaseName {                                                              \
    QX_DECLARE_RX_MEMBERS(ClassName);                                                              \
                                                                                                   \
  protected:                                                                                       \
    ClassName() = default;                                                                         \
  };

QX_RASTER_PLAIN_INTERFACES(QX_RASTER_DECLARE_PLAIN_INTERFACE)
#undef QX_RASTER_DECLARE_PLAIN_INTERFACE
