// The implementation record of model-space viewport records: the corners,
// snap, grid and UCS icon settings. Internal to the DWG kit.
#pragma once

#include "dwg/entities/QxDbAbstractViewTableRecordImpl.h"

class QxDbFiler;
class QxDbViewportTableRecord;
class QxGsView;

class QxDbViewportTableRecordImpl : public QxDbAbstractViewTableRecordImpl {
public:
  QxDbViewportTableRecordImpl()
  {
    ucsAssociated = true;
    viewHeight = 9.0;
    width = 17.756756755652958;
    viewCenter = QxGePoint2d{10.42990654205607, 4.5};
  }

  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo) override;

  // Corners outside the unit square or out of order become (0, 0) and
  // (1, 1); reported when recovering.
  void checkCorners(QxDbViewportTableRecord* record, QxDbFiler* filer);

  QxGePoint2d lowerLeftCorner;
  QxGePoint2d upperRightCorner{1.0, 1.0};
  QxGePoint2d snapBase;
  QxGeVector2d snapIncrement{0.5, 0.5};
  QxGeVector2d gridIncrement{0.5, 0.5};
  double snapAngle = 0.0;
  std::int16_t statusAsRead = 0;
  std::int16_t numberAsRead = 0;
  std::uint16_t circleSides = 100;
  std::uint16_t snapIsoPair = 0;
  QxGsView* attachedGsView = nullptr;
  bool fastZoom = true;
  bool ucsIconVisible = true;
  bool ucsIconAtUcsOrigin = true;
  bool gridOn = false;
  bool snapOn = false;
  bool isoSnapStyle = false;
  bool ucsIconFlag4 = false;
  std::int16_t gridDisplay = 3;
};

QxDbViewportTableRecordImpl* qxViewportRecordImpl(const QxDbViewportTableRecord* record);
