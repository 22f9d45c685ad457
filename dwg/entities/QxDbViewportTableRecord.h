// QxDbViewportTableRecord: one tiled model-space viewport of the "VPORT"
// table: the part of the screen it covers (two corners in the unit
// square), the view it shows (from the abstract view record) and its
// drawing aids: snap, grid, UCS icon, the UCS saved with it and whether
// views follow UCS changes.
#pragma once

#include "dwg/entities/QxDbAbstractViewTableRecord.h"

class QxGsView;
struct QxGeVector2d;

using QxDbViewportTableRecordPtr = QxSmartPtr<class QxDbViewportTableRecord>;

class QxDbViewportTableRecord : public QxDbAbstractViewTableRecord {
public:
  // The class registered for built-in class 65 ("AcDbViewportTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in class 65; eExtendedError when registered.
  static void rxInit();
  static void rxUninit();

  // A new record through the registered class; an error with
  // "QxDbViewportTableRecord is not loaded" when it is not registered.
  static QxDbViewportTableRecordPtr createObject();

  QxDbViewportTableRecord();
  ~QxDbViewportTableRecord() override;

  // Corners in the unit square; eInvalidInput for a coordinate outside
  // 0..1.
  QxGePoint2d lowerLeftCorner() const;
  void setLowerLeftCorner(const QxGePoint2d& point);
  QxGePoint2d upperRightCorner() const;
  void setUpperRightCorner(const QxGePoint2d& point);
  QxGePoint2d snapBase() const;
  void setSnapBase(const QxGePoint2d& point);
  QxGeVector2d snapIncrement() const;
  void setSnapIncrement(const QxGeVector2d& increment);
  QxGeVector2d gridIncrement() const;
  void setGridIncrement(const QxGeVector2d& increment);
  double snapAngle() const;
  void setSnapAngle(double angle);
  std::uint16_t circleSides() const;
  void setCircleSides(std::uint16_t sides);
  std::uint16_t snapIsoPair() const;
  void setSnapIsoPair(std::uint16_t pair);
  std::int16_t gridMajor() const;
  void setGridMajor(std::int16_t count);
  bool isGridOn() const;
  void setGridOn(bool on);
  bool isSnapOn() const;
  void setSnapOn(bool on);
  bool isIsoSnapStyle() const;
  void setIsoSnapStyle(bool on);
  bool isUcsIconVisible() const;
  void setUcsIconVisible(bool on);
  bool isUcsIconAtUcsOrigin() const;
  void setUcsIconAtUcsOrigin(bool on);
  bool fastZoom() const;
  void setFastZoom(bool on);
  // Grid display bits: 0x1 beyond limits (inverted here), 0x2 adaptive,
  // 0x4 subdivision allowed (inverted here), 0x8 follows the workplane.
  bool isGridConfinedToLimits() const;
  void setGridConfinedToLimits(bool on);
  bool isGridAdaptive() const;
  void setGridAdaptive(bool on);
  bool isGridSubdivisionRestricted() const;
  void setGridSubdivisionRestricted(bool on);
  bool isGridFollow() const;
  void setGridFollow(bool on);
  std::int16_t gridDisplay() const;
  // View mode bit 0x08: views follow UCS changes.
  bool isUcsFollow() const;
  void setUcsFollow(bool on);
  bool isUcsSavedWithViewport() const;
  void setUcsPerViewport(bool on);
  // The graphics view linked to the record (not owned, not filed).
  QxGsView* attachedGsView() const;
  void setAttachedGsView(QxGsView* view);

  // The settings of a database's first viewport: the view, snap and grid
  // for metric (height 297, spacing 10) or imperial (9, 0.5) drawings.
  // Writes without the write prologue.
  void resetToDefaults(bool metric);
  void setMeasurementDefaults(int measurement) { resetToDefaults(measurement != 0); }

  void copyFrom(const QxRxObject* source) override;
  void audit(QxDbAuditInfo* auditInfo) override;
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  // Records may share names; "*Active" is a valid name.
  void setName(const QxString& name) override;

protected:
  QxString dxfSubclassName() const override;
  // A new record gets the "2dWireframe" visual style.
  void doClose() override;
};
