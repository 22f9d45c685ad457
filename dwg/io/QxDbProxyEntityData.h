// QxDbProxyEntityData ("ACDB_PROXY_ENTITY_DATA"): the transform a proxy
// entity received, kept under "ACAD_PROXY_DATA" in its extension
// dictionary until the entity is an object of its real class again.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "geometry/QxGeBasics.h"

using QxDbProxyEntityDataPtr = QxSmartPtr<class QxDbProxyEntityData>;

class QxDbEntity;

class QxDbProxyEntityData : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // eNotInitializedYet when the class is not registered.
  static QxDbProxyEntityDataPtr createObject();

  QxDbProxyEntityData();
  ~QxDbProxyEntityData() override;

  // The pending transform (initially the identity).
  virtual QxGeMatrix3d matrix() const;
  virtual void setMatrix(const QxGeMatrix3d& matrix);

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

private:
  QxGeMatrix3d matrix_;
};

// Applies and removes the pending transform of an entity that was a proxy:
// nothing for a proxy entity or an entity without the data; otherwise the
// entity is transformed, the data object erased and an extension
// dictionary left empty released. eNotThatKindOfClass when
// "ACAD_PROXY_DATA" holds another kind of object.
void qxApplyProxyEntityData(QxDbEntity* entity);
