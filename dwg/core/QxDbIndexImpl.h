// The implementation record of indexes: the time stamp of the last update.
// Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/text/QxTimeStamp.h"

class QxDbIndexImpl : public QxDbObjectImpl {
public:
  QxDbIndexImpl() { lastUpdated.setPackedValues(0, 0); }
  QxTimeStamp lastUpdated;
};
