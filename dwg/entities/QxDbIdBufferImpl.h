// The implementation record of id buffers: the ids in pages of 128 and
// the version byte kept as filed. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxLinkedArray.h"

#include <cstdint>

class QxDbIdBufferImpl : public QxDbObjectImpl {
public:
  static constexpr std::int32_t kPageSize = 128;

  QxLinkedArray<QxDbObjectId> ids{kPageSize};
  std::uint8_t versionByte = 0;
};
