// The dimension style table ("DIMSTYLE") and its records. A record holds
// the 78 dimension variables that dimensions, leaders and tolerances of
// that style take unless they override them.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

class QxDbDimStyleTableRecordImpl;
class QxDbDimVars;

using QxDbDimStyleTablePtr = QxSmartPtr<class QxDbDimStyleTable>;
using QxDbDimStyleTableRecordPtr = QxSmartPtr<class QxDbDimStyleTableRecord>;

class QxDbDimStyleTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 68 ("AcDbDimStyleTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 68 and 69; eExtendedError when registered.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  QxDbDimStyleTable();
  ~QxDbDimStyleTable() override;
};

class QxDbDimStyleTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 69 ("AcDbDimStyleTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // A new record through the registered class; the "is not loaded" error
  // when it is not registered.
  static QxDbDimStyleTableRecordPtr createObject();

  // A new record holds the imperial values.
  QxDbDimStyleTableRecord();
  ~QxDbDimStyleTableRecord() override;

  // The variable set; eNotOpenForRead unless open.
  const QxDbDimVars& dimVars() const;
  // Replaces the whole set (write access checked first).
  void setDimVars(const QxDbDimVars& vars);
  // One variable by DIMSTYLE group code, in the encoding of
  // dimension-variable overrides (QxDbDimVars::setByDxfCode); write access
  // checked first.
  void setDimVarByDxfCode(int dxfCode, const QxResBuf* value);

  // The record's fields, then the variables: layout A up to AC1014 (the
  // combined DIMFIT and DIMUNIT, blocks by name, colour indexes), layout B
  // from AC1500 on (what the version has), then the style ids.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;

  // The DXF groups of the variables by their DIMSTYLE group codes: groups
  // equal to a new record's values are left out from AC1500 on (unless
  // the filer writes defaults); up to AC1014 with the combined DIMFIT
  // (287) and DIMUNIT (270); the R12 form without ids. Arrowhead blocks
  // given by name (5, 6, 7) are looked up at once.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  // The record audit, the variable-set audit with the record as owner,
  // then DIMLFAC 0 ("Not >0", set to 1).
  void audit(QxDbAuditInfo* auditInfo) override;

  QxDbDimStyleTableRecordImpl* dimStyleImpl() const;

protected:
  QxString dxfSubclassName() const override;
};

// The first live record of the database's dimension style table in table
// order; the null id when there is none (or no table).
QxDbObjectId qxDbFirstDimStyleId(QxDbDatabase* database);
