// QxDbSpatialIndex ("AcDbSpatialIndex", DXF "SPATIAL_INDEX"): a block's
// spatial index as other programs store it. The kit keeps no spatial index
// of its own: an index read from a file is consumed and then removed from
// its dictionary and erased, so that no stale index is saved again.
#pragma once

#include "dwg/core/QxDbIndex.h"

#include <cstdint>

class QxDbSpatialIndexImpl;

class QxDbSpatialIndex : public QxDbIndex {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // eNotInitializedYet when the class is not registered.
  static QxSmartPtr<QxDbSpatialIndex> createObject();

  QxDbSpatialIndex();
  ~QxDbSpatialIndex() override;

  QxDbSpatialIndexImpl* spatialIndexImpl() const;

  // Rebuilding only records the update marker it is given.
  void rebuildFull(std::int64_t updateMarker);
  void rebuildModified(std::int64_t updateMarker);

  // Six reals, the opaque binary data and the ids; a file also carries
  // every bit after them. Reading from a file ends with the index removed
  // from its owner dictionary and erased, answering eWasErased.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

using QxDbSpatialIndexPtr = QxSmartPtr<QxDbSpatialIndex>;
