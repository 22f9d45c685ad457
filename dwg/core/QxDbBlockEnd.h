// QxDbBlockEnd ("ENDBLK"): the entity that closes a block definition in
// DWG and DXF files. Each block table record owns one; it has no data of
// its own.
#pragma once

#include "dwg/core/QxDbEntity.h"

using QxDbBlockEndPtr = QxSmartPtr<class QxDbBlockEnd>;

class QxDbBlockEnd : public QxDbEntity {
public:
  // The class registered for built-in class 5 ("AcDbBlockEnd").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  // "QxDbBlockEnd is not loaded" when the class is not registered.
  static QxDbBlockEndPtr createObject();

  QxDbBlockEnd();
  ~QxDbBlockEnd() override;

  // The entity groups and the "AcDbBlockEnd" marker (consumed when read).
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

protected:
  // No geometry: eInvalidExtents.
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override;
};
