// The path to a sub-entity of an entity: the ids from the outermost
// container in, then the kind and index of the sub-entity.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

struct QxDbFullSubentPath {
  QxArray<QxDbObjectId> objectIds;
  int subentType = 0;
  std::int64_t subentIndex = 0;
};
