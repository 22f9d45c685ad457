// The implementation record of scale objects: the object data and the
// scale data that contexts copy directly. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxDbAnnotationScale.h"

class QxDbScaleImpl : public QxDbObjectImpl, public QxDbAnnotationScaleImpl {
public:
  QxDbScaleImpl() { temporary = false; }

  // Saving to R12 drops the scale; R13 to R14 keep it only as round-trip
  // data.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
};
