// The implementation record of spatial indexes: their data as stored,
// kept without interpretation. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbIndexImpl.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDwgStream.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>
#include <vector>

class QxDbSpatialIndexImpl : public QxDbIndexImpl {
public:
  std::int64_t updateMarker = 0;
  QxBinaryData binaryData;
  std::vector<QxDbObjectId> ids;
  // Every bit of a file's object data after the known fields.
  QxBitBuffer tail;
  double reals[6] = {0, 0, 0, 0, 0, 0};
};
