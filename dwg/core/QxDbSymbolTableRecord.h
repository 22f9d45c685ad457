// QxDbSymbolTableRecord: the base of every symbol table record. It holds
// the record's name, the standard entry flags and the dependence on an
// external reference; a dependent record's name is the xref block's name,
// a vertical bar and the record's name in the xref.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbSymbolTableRecordImpl;

class QxDbSymbolTableRecord : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbSymbolTableRecord" (DXF name "SYMBOL_TABLE_RECORD")
  // below the object class; eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  QxDbSymbolTableRecord();
  ~QxDbSymbolTableRecord() override;

  virtual QxString getName() const;
  // Renames the record. "\U+XXXX" and "\M+NXXXX" escapes are decoded
  // first. eInvalidSymbolTableName for a refused character (a blank or a
  // bar first or last, a leading "*", " * , / : ; < = > ? \ ` and control
  // characters); an owned record also refuses the empty name
  // (eEmptyRecordName) and a name another live record of its table holds
  // (the duplicate-name error with the holder's id).
  virtual void setName(const QxString& name);
  // Flag 0x10: the record depends on an external reference.
  bool isDependent() const;
  // Flag 0x20: that reference is resolved.
  bool isResolved() const;
  QxDbObjectId xrefBlockId() const;

  // Takes over the name, flags and xref block of another record.
  void copyContentsFrom(const QxRxObject* other) override;

  // A clone placed into a symbol table: added under the run's rule for
  // names the table holds already (keep the existing record, replace its
  // data, or number the name), with the xref block's name in front for
  // bound and attached xref records. Other owners as every object.
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  // The object audit, then an empty name is replaced by the audit name.
  void audit(QxDbAuditInfo* auditInfo) override;

  // The name, then the flags in the form the filer's version keeps them,
  // then the xref block.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // Reads the object groups and skips the shared record groups (the
  // concrete records read name and flags).
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  // The subclass markers, the name (2) and, except for blocks, the flags
  // (70) without the referenced bit.
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  // The object's step (the extension dictionary), then the record's own
  // (names, dependence, kept long names), once for the id.
  void decomposeRoundTripDataOnce(int format, int version, QxAuditInfo* auditInfo = nullptr) override;

  QxDbSymbolTableRecordImpl* recordImpl() const;

protected:
  explicit QxDbSymbolTableRecord(QxDbSymbolTableRecordImpl* impl);

  // The DXF subclass name of the concrete record ("AcDbLayerTableRecord");
  // empty in the base.
  virtual QxString dxfSubclassName() const;
  // Whether the record may be written to DXF without a name.
  virtual bool mayBeUnnamedInDxf() const;
  // Whether the flags are written to DXF (blocks keep theirs elsewhere).
  virtual bool writesDxfFlags() const;

  // Unerasing is refused (eDuplicateRecordName) while a live record of
  // the owner table holds the name and the table needs unique names.
  QxResult doErase(bool erasing) override;
  // The owner table's name index no longer matches its items.
  void doSwapIdWith(QxDbObject* other) override;
};

// Reads the groups 2 (name) and 70 (flags) of a record up to the end of
// its subclass data (or of the object with `toObjectEnd`); other groups
// are skipped.
void qxDbReadRecordNameAndFlags(QxDbSymbolTableRecord* record, QxDbDxfFiler* filer, bool toObjectEnd);
