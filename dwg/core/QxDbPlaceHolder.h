// QxDbPlaceHolder: an object without data of its own, stored where a named
// entry needs an object but nothing more (the plot style names among
// others). Built-in DWG class 80, "AcDbPlaceHolder".
#pragma once

#include "dwg/core/QxDbObject.h"

using QxDbPlaceHolderPtr = QxSmartPtr<class QxDbPlaceHolder>;

class QxDbPlaceHolder : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in class 80 (DXF name "ACDBPLACEHOLDER");
  // eExtendedError when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  static QxDbPlaceHolderPtr createObject();
  QxDbPlaceHolder();
  ~QxDbPlaceHolder() override;

  // The common object groups; files up to AC1014 also get the subclass
  // marker "AcDbPlaceHolder".
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  // The common object groups; anything after the subclass marker is
  // skipped.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
};
