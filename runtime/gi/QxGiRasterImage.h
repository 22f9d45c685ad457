// The raster image interface of the graphics interface: an image in memory
// that textures and raster drawables refer to.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxGiRasterImage : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImage);

protected:
  QxGiRasterImage() = default;
};

using QxGiRasterImagePtr = QxSmartPtr<QxGiRasterImage>;
