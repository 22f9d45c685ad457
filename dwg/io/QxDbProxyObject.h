// QxDbProxyObject ("ACAD_PROXY_OBJECT"): a non-graphical object whose
// class has no implementation; it keeps and writes back what its class
// filed.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxProxyStuff.h"

using QxDbProxyObjectPtr = QxSmartPtr<class QxDbProxyObject>;

class QxDbProxyObject : public QxDbObject {
public:
  // The class registered for built-in class 83 ("AcDbProxyObject").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  // "QxDbQxDbProxyObjectis not loaded" when the class is not registered.
  static QxDbProxyObjectPtr createObject();

  QxDbProxyObject();
  ~QxDbProxyObject() override;

  // The queries of the source class; they need the object open.
  virtual QxString sourceClassName() const;
  int sourceProxyFlags() const;
  QxString sourceDxfName() const;
  QxString sourceAppName() const;
  QxProxyReferenceArray sourceReferences() const;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // Decides first whether the data go out as the source object.
  void dxfOut(QxDbDxfFiler* filer) const override;
  // Offers the proxy for restoring once its groups are read from a file.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  // 2 when the flags have 0x100, else 4 with 0x200, else 1.
  int mergeStyle() const override;

protected:
  QxResult doErase(bool erasing) override;
  // Refused unless the class allows cloning: no clone in the contexts of
  // plain copies, QxError eNotAllowedForThisProxy in the others.
  QxDbObjectPtr doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
  QxDbObjectPtr doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
};
