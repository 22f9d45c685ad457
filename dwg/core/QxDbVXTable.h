// The viewport-entity table ("VX"): one header per paper-space viewport
// entity for DWG files of AC1015 and older, naming the viewport, whether
// it is on, and the next header of a chain through them. Headers need no
// names except the second, which is named "1".
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

using QxDbVXTablePtr = QxSmartPtr<class QxDbVXTable>;
using QxDbVXTableRecordPtr = QxSmartPtr<class QxDbVXTableRecord>;

class QxDbVXTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 70 ("AcDbVXTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 70 and 71; eExtendedError when registered.
  static void rxInit();
  static void rxUninit();

  QxDbVXTable();
  ~QxDbVXTable() override;

  // A new header through the registered class; an error with
  // "QxDbVXTableRecord is not loaded" when it is not registered.
  static QxDbVXTableRecordPtr createRecord();

  // The second header is named "1" and added with the checks of every
  // table; the others are appended without any name check.
  QxDbObjectId add(QxDbSymbolTableRecord* record) override;

  // The header of the first viewport: the start of the chain.
  QxDbObjectId firstHeaderId() const;
  void setFirstHeaderId(QxDbObjectId id);
};

class QxDbVXTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 71 ("AcDbVXTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  QxDbVXTableRecord();
  ~QxDbVXTableRecord() override;

  // Stores the name without any check.
  void setName(const QxString& name) override;

  QxDbObjectId viewportId() const;
  void setViewportId(QxDbObjectId id);
  QxDbObjectId nextId() const;
  void setNextId(QxDbObjectId id);
  // Record flag bit 0.
  bool isOn() const;
  void setIsOn(bool on);

  // The record fields, then the on bit, the viewport (soft pointer) and
  // the next header (hard pointer).
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  // The record groups, then 290 on, 338 viewport, 348 next.
  void dxfOutFields(QxDbDxfFiler* filer) const override;

protected:
  QxString dxfSubclassName() const override;
  bool mayBeUnnamedInDxf() const override;

private:
  QxDbObjectId viewportId_;
  QxDbObjectId nextId_;
};

// Before a DWG file of AC1015 or older is written: one header per viewport
// of the paper-space layout (the table's headers reused, the rest erased),
// each naming its viewport and whether it is on, chained in viewport
// order from the table's first header. Runs in a transaction of the
// database, rolled back when it fails.
void qxDbUpdateVXTable(QxDbDatabase* database);
