// The record of a layout: the plot settings fields and the sheet's own.
// Internal to the kit.
#pragma once

#include "dwg/core/QxThumbnailImage.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"

#include <cstdint>

class QxDbLayout;

class QxDbLayoutImpl : public QxDbPlotSettingsImpl {
public:
  QxDbLayoutImpl();
  ~QxDbLayoutImpl() override;

  static QxDbLayoutImpl* of(const QxDbLayout* layout);

  // True when the layout's block is the database's model space; without
  // database, model space or block the model-type flag answers.
  bool isModelType() const override;

  // The block's link back to the layout (files without layout objects)
  // and the preview image (an xrecord up to AC1024, the data storage
  // from AC1027) before a save to `version`, and their restore after a
  // load.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;
  // Viewport ids that are no viewports, an overall viewport outside the
  // block and a model-type flag that disagrees with the block.
  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;

  // Rebuilds the viewport lists from the block when their lengths differ
  // (a model layout has none). A block that does not open leaves them.
  void syncViewportLists(const QxDbLayout* layout);
  void resetViewportLists();
  // Moves `id` to the front of `recentViewportIds` when the list holds it
  // elsewhere.
  void moveRecentToFront(QxDbObjectId id);

  // Writes the header variables of the layout that becomes current:
  // the paper-space values of a paper layout.
  void activate(QxDbLayout* layout, QxDbDatabase* database);

  QxString layoutName;
  std::int32_t tabOrder = 0;
  std::uint16_t layoutOptions = 1;
  std::uint16_t tabState = 0;
  QxGePoint2d limMin;
  QxGePoint2d limMax;
  QxGePoint3d insBase;
  QxGePoint3d extMin;
  QxGePoint3d extMax;
  QxGePoint3d ucsOrigin;
  QxGeVector3d ucsXAxis{1.0, 0.0, 0.0};
  QxGeVector3d ucsYAxis{0.0, 1.0, 0.0};
  std::int32_t orthographicType = 0;
  double elevation = 0.0;
  QxDbObjectId baseUcsId;
  QxDbObjectId namedUcsId;
  QxDbObjectId blockTableRecordId;
  QxArray<QxDbObjectId> viewportIds;
  QxArray<QxDbObjectId> recentViewportIds;
  QxThumbnailImage thumbnail;
};

// Whether `object` is a viewport entity (class "AcDbViewport").
bool qxDbIsViewport(const QxDbObject* object);
