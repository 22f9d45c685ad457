// QxDbViewTableRecord: a named view of the "VIEW" table, in model space or
// paper space, with the UCS kept with it, a plottable camera flag, a live
// section, a camera object, a layout link and an annotation scale.
#pragma once

#include "dwg/entities/QxDbAbstractViewTableRecord.h"

using QxDbViewTableRecordPtr = QxSmartPtr<class QxDbViewTableRecord>;

class QxDbViewTableRecord : public QxDbAbstractViewTableRecord {
public:
  // The class registered for built-in class 61 ("AcDbViewTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in class 61; eExtendedError when registered.
  static void rxInit();
  static void rxUninit();

  // A new record through the registered class; an error with
  // "QxDbViewTableRecord is not loaded" when it is not registered.
  static QxDbViewTableRecordPtr createObject();

  QxDbViewTableRecord();
  ~QxDbViewTableRecord() override;

  // Flag 0x01 of the record: a paper-space view.
  bool isPaperspaceView() const;
  void setIsPaperspaceView(bool paperSpace);
  bool isCameraPlottable() const;
  void setIsCameraPlottable(bool plottable);
  QxDbObjectId liveSection() const;
  void setLiveSection(QxDbObjectId id);
  bool isUcsAssociated() const;
  // The UCS is no longer kept with the view (its values stay).
  void disassociateUcs();
  // The camera object kept for the view (not filed).
  QxDbObjectId cameraId() const;
  void setCameraId(QxDbObjectId id);

  // The layout the view belongs to ("ADSK_XREC_VTRVIEWINFO"); null when
  // none is kept or the record is outside a database.
  QxDbObjectId layoutId() const;
  // Links the view to a layout, or unlinks it with a null id.
  void setLayout(QxDbObjectId layoutId);

  // The abstract record's audit, then a paper-space view's lens length.
  void audit(QxDbAuditInfo* auditInfo) override;
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

protected:
  QxString dxfSubclassName() const override;
  // The two records' camera ids change places too.
  void doSwapIdWith(QxDbObject* other) override;
};
