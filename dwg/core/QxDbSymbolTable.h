// QxDbSymbolTable: the common base of the drawing database's symbol tables
// (blocks, layers, text styles, linetypes, views, UCSs, viewports,
// registered applications, dimension styles and the VX table). A table
// owns its records, finds them by name with case ignored and walks them in
// the order they were added or read.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbSymbolTableImpl;
class QxDbSymbolTableIterator;
class QxDbSymbolTableRecord;

using QxDbSymbolTablePtr = QxSmartPtr<class QxDbSymbolTable>;
using QxDbSymbolTableIteratorPtr = QxSmartPtr<QxDbSymbolTableIterator>;
using QxDbSymbolTableRecordPtr = QxSmartPtr<QxDbSymbolTableRecord>;

class QxDbSymbolTable : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers the abstract class "AcDbSymbolTable" below the object class
  // and the iterator class "QxDbSymbolTableIterator"; eExtendedError when
  // registered already.
  static void rxInit();
  // eNotInitializedYet when they are not registered.
  static void rxUninit();

  ~QxDbSymbolTable() override;

  // The id of the live record named `name` (case ignored), or, with
  // `getErased` and no live namesake, of the first erased one; else null.
  virtual QxDbObjectId getAt(const QxString& name, bool getErased = false) const;
  // That record opened in `mode`; null when it is missing, does not open
  // or is no record.
  virtual QxDbSymbolTableRecordPtr getAt(const QxString& name, QxDb::OpenMode mode, bool getErased = false) const;
  // Whether an entry holds `id` (erased records included).
  virtual bool has(QxDbObjectId id) const;
  // Whether a live record is named `name`.
  virtual bool has(const QxString& name) const;
  // An iterator over the records in the order they were added or read.
  // The table must stay open while it is used.
  virtual QxDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;
  // Adds `record` and returns its id. eNoDatabase for a table outside a
  // database, eNotThatKindOfClass for a record the table does not take,
  // eEmptyRecordName for an unnamed record, and the duplicate-name error
  // (carrying the holder's id) when a live record holds the name.
  virtual QxDbObjectId add(QxDbSymbolTableRecord* record);

  // The record at `index` of the table's order (the index taken as 16
  // bits), `defaultId` for an index the table does not hold.
  QxDbObjectId idAtIndex(std::uint16_t index, QxDbObjectId defaultId) const;
  // The index of `id` in the table's order; eInvalidKey when the table does
  // not hold it.
  std::uint16_t indexOf(QxDbObjectId id) const;

  // Reports (and, when fixing, removes) entries listed twice or of a class
  // the table does not take, audits the names of the records, and renames
  // the later of two live records sharing a name.
  void audit(QxDbAuditInfo* auditInfo) override;

  // The id list: a count and one soft ownership reference per item.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The "AcDbSymbolTable" groups; the record count is not read back.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;
  // The whole table section: group 0 "TABLE", the fields, each record
  // written to a file, group 0 "ENDTAB".
  virtual void dxfOut(QxDbDxfFiler* filer) const;
  // Reads the records that follow the table header up to "ENDTAB" through
  // the filer's controller and adds them. eBadDxfSequence when a group
  // other than 0 stands where a record should start.
  QxResult dxfIn(QxDbDxfFiler* filer);

  QxDbSymbolTableImpl* tableImpl() const;

protected:
  // Takes over `impl` (a record of the derived table).
  explicit QxDbSymbolTable(QxDbSymbolTableImpl* impl);
};

// Creates the symbol tables of a new database whose classes are
// registered, in the fixed order (block, layer, text style, linetype,
// view, UCS, viewport, registered application, dimension style and VX
// tables; handle 4 is left unused), stores their ids in the database and
// adds the application "ACAD". Tables already there are kept.
void qxDbCreateSymbolTables(QxDbDatabase* database);
