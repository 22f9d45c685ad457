#include "runtime/gi/QxRasterServices.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

#include <algorithm>

QX_DEFINE_RX_CORE_MEMBERS(QxRasterConvertPE, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRasterProcessingServices, QxRxModule)
QX_DEFINE_RX_CORE_MEMBERS(QxRxRasterServices, QxRxModule)

#define QX_RASTER_DEFINE_PLAIN_INTERFACE(ClassName, BaseName) QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName)
QX_RASTER_PLAIN_INTERFACES(QX_RASTER_DEFINE_PLAIN_INTERFACE)
#undef QX_RASTER_DEFINE_PLAIN_INTERFACE

bool QxRxRasterServices::isRasterImageTypeSupported(std::uint32_t typeCode) const
{
  const QxArray<std::uint32_t> types = rasterImageTypes();
  return std::find(types.begin(), types.end(), typeCode) != types.end();
}

QxGiRasterImagePtr QxGiRasterImage::convertImage(const QxGiRasterImage* image, bool firstOption, double brightness,
                                                 double contrast, double fade, std::uint32_t backgroundColor,
                                                 bool secondOption, bool thirdOption, bool fourthOption,
                                                 const QxGiRasterImage* destinationDescription, bool fifthOption)
{
  if (!image)
    throw QxError(eInvalidInput);
  QxRxDynamicLinker* root = qxRuntimeRoot();
  if (!root)
    throw QxError(eNotInitializedYet);
  // The module attaches the conversion extension to the raster image
  // class when it starts; the lock is held for the length of the call.
  const QxRxModulePtr processor = root->loadModule(QxString(u"RasterProcessor"), false);
  const QxSmartPtr<QxRasterConvertPE> converter(image);
  return converter->convertImage(image, firstOption, brightness, contrast, fade, backgroundColor, secondOption,
                                 thirdOption, fourthOption, destinationDescription, fifthOption);
}
