// The registered application table ("APPID"): the names of the
// applications that attach extended data to objects. The application
// "ACAD" always exists, stands first and cannot be erased.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

using QxDbRegAppTablePtr = QxSmartPtr<class QxDbRegAppTable>;
using QxDbRegAppTableRecordPtr = QxSmartPtr<class QxDbRegAppTableRecord>;

class QxDbRegAppTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 66 ("AcDbRegAppTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 66 and 67; eExtendedError when registered.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  QxDbRegAppTable();
  ~QxDbRegAppTable() override;

  // Checks that "ACAD" exists and is the first item: each finding is
  // reported to the audit info and repaired when it fixes errors (always
  // without an audit info). Returns the number of findings.
  int auditAcadRegApp(QxDbAuditInfo* auditInfo);
};

class QxDbRegAppTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 67 ("AcDbRegAppTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // A new record through the registered class; an error with
  // "QxDbRegAppTableRecord is not loaded" when it is not registered.
  static QxDbRegAppTableRecordPtr createObject();

  QxDbRegAppTableRecord();
  ~QxDbRegAppTableRecord() override;

  // The record fields, then one byte kept for the file.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;

protected:
  QxString dxfSubclassName() const override;
  // The database's "ACAD" application refuses to be erased
  // (eCannotBeErasedByCaller).
  QxResult doErase(bool erasing) override;
};
