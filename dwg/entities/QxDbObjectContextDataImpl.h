// The records behind object context data.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxDbObjectContext.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"

#include <cstdint>

class QxDbDwgFiler;

class QxDbObjectContextDataImpl : public QxDbObjectImpl {
public:
  static QxDbObjectContextDataImpl* of(const QxDbObject* object);

  // The class's own DWG fields: version, default flag, the runtime flag
  // (in-memory filers only) and the scale.
  virtual QxResult dwgInContextFields(QxDbDwgFiler* filer);
  virtual void dwgOutContextFields(QxDbDwgFiler* filer) const;

  // Binds the context of the scale id: the member of the scale's name in
  // the "ACDB_ANNOTATIONSCALES" collection of the scale's database (null
  // when the scale does not open or the collection lacks it).
  void resolveContext();

  std::int16_t version = 3;
  // Carried by copy, undo and clone filers only.
  bool runtimeFlag = true;
  bool isDefault = false;
  QxDbObjectContextPtr context;
  QxDbObjectId scaleId;
};

class QxDbAnnotScaleObjectContextDataImpl : public QxDbObjectContextDataImpl {
public:
  // Files older than AC1500 cannot keep the data: it is erased when the
  // host keeps no round-trip data.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  // Binds the context at once after a load.
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;
};

class QxDbBlkRefObjectContextDataImpl : public QxDbAnnotScaleObjectContextDataImpl {
public:
  // Adds rotation, position and scale factors.
  QxResult dwgInContextFields(QxDbDwgFiler* filer) override;
  void dwgOutContextFields(QxDbDwgFiler* filer) const override;

  QxGePoint3d position;
  double rotation = 0.0;
  QxGeScale3d scaleFactors;
};
