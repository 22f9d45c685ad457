// A preview image record: four byte arrays, of which the bitmap form (a
// device-independent bitmap without file header) and the PNG form are
// made from one another through the raster services.
#pragma once

#include "runtime/memory/QxArray.h"

class QxThumbnailImage {
public:
  bool isEmpty() const { return header.isEmpty() && bmp.isEmpty() && wmf.isEmpty() && png.isEmpty(); }
  void clear();

  // Replaces the PNG form by one made from the bitmap form; nothing
  // happens without a bitmap form. Without the raster services module, or
  // when the image does not convert, the PNG form stays as it was.
  void convertBmpToPng();
  // The reverse.
  void convertPngToBmp();

  QxBinaryData header;
  QxBinaryData bmp;
  QxBinaryData wmf;
  QxBinaryData png;
};
