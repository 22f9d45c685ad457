// The implementation record of spatial filters. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxGiClipBoundary.h"

class QxDbSpatialFilterImpl : public QxDbObjectImpl, public QxGiClipBoundary {
public:
  // Before a save to an older version an inverted filter hands its outer
  // polygon to the file and keeps its inner boundary in an xrecord; after
  // loading the inner boundary comes back.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  // Marks the derived data (extents cache, outer boundary) stale.
  void definitionChanged()
  {
    extentsValid = false;
    outerBoundary = QxGePoint2dArray();
  }

  QxGePoint3d extentsMin{1e20, 1e20, 1e20};
  QxGePoint3d extentsMax{-1e20, -1e20, -1e20};
  bool extentsValid = false;
  bool inverted = false;
  // The polygon written in place of an inverted boundary; built on demand.
  QxGePoint2dArray outerBoundary;
  bool enabled = true;
};
