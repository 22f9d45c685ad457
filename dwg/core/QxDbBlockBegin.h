// QxDbBlockBegin ("BLOCK"): the entity that opens a block definition in
// DWG and DXF files. Each block table record owns one. It keeps no data of
// its own beyond the entity's: its groups are read into its owner block
// record and written from it.
#pragma once

#include "dwg/core/QxDbEntity.h"

using QxDbBlockBeginPtr = QxSmartPtr<class QxDbBlockBegin>;

class QxDbBlockBegin : public QxDbEntity {
public:
  // The class registered for built-in class 4 ("AcDbBlockBegin").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // A new block begin; "QxDbBlockBegin is not loaded" when the class is
  // not registered.
  static QxDbBlockBeginPtr createObject();

  QxDbBlockBegin();
  ~QxDbBlockBegin() override;

  // The block name a file read left here while the loader defers naming.
  QxString deferredName() const;

  // Entity data; file filers add the block name. A "*" name read is given
  // to the owner block (its displayed name, or both names when the owner
  // has no "*" name), or kept here while naming is deferred.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The "AcDbBlockBegin" groups, read into and written from the owner.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;
  // The object's DXF read (not the entity's model-space start).
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  // The entity audit, then: an owner that is no block table record is
  // reported and, when fixing, the entity is erased.
  void audit(QxDbAuditInfo* auditInfo) override;

protected:
  // No geometry: eInvalidExtents.
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override;
};
