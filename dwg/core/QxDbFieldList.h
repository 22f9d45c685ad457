// QxDbFieldList: the drawing's list of field objects, kept under
// "ACAD_FIELDLIST" in the named objects dictionary. The ids keep the order
// they were added in; an index finds an id's position.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

class QxDbFieldListImpl;

class QxDbFieldList : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbFieldList" (DXF name "FIELDLIST") below the object
  // class; eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  static QxSmartPtr<QxDbFieldList> createObject();
  QxDbFieldList();
  ~QxDbFieldList() override;

  // Appends `fieldId` unless it is listed already (write access then).
  virtual void addField(QxDbObjectId fieldId);
  // Takes `fieldId` out of the list when it is there; eOk in every case.
  QxResult removeFieldById(QxDbObjectId fieldId) override;
  std::uint32_t numFields() const;
  // eInvalidIndex for an index not below the count.
  QxDbObjectId fieldAt(std::uint32_t index) const;

  // The count (int32), a flag (bool) and the ids as soft pointers; null
  // ids are dropped when read.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;

private:
  QxDbFieldListImpl* listImpl() const;
};

using QxDbFieldListPtr = QxSmartPtr<QxDbFieldList>;

// Adds `fieldId` to the database's field list, making the list (by its
// class name) when the named objects dictionary has none; nothing when the
// entry there is of another class.
void qxDbAddToFieldList(QxDbDatabase* database, QxDbObjectId fieldId);
// Takes `fieldId` out of the database's field list when there is one.
void qxDbRemoveFromFieldList(QxDbDatabase* database, QxDbObjectId fieldId);
