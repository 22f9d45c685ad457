#include "runtime/gi/QxRasterServices.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"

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
