// The block table: the symbol table of block definitions. The model space
// and paper space records are kept in two fields of their own, not in the
// record list; lookups and iterators see them first.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"

using QxDbBlockTablePtr = QxSmartPtr<class QxDbBlockTable>;

class QxDbBlockTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 48 ("AcDbBlockTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in class 48 and the iterator class
  // "QxDbBlockTableIterator"; eExtendedError when registered already.
  static void rxInit();
  static void rxUninit();

  QxDbBlockTable();
  ~QxDbBlockTable() override;

  // The two space fields themselves, without checks.
  QxDbObjectId& getModelSpaceId();
  QxDbObjectId& getPaperSpaceId();

  // The space records answer to their names first (case ignored).
  QxDbObjectId getAt(const QxString& name, bool getErased = false) const override;
  // This form matches the literal names "*Model_Space" and "*Paper_Space".
  QxDbSymbolTableRecordPtr getAt(const QxString& name, QxDb::OpenMode mode, bool getErased = false) const override;
  bool has(QxDbObjectId id) const override;
  bool has(const QxString& name) const override;
  // Model space, paper space, then the listed records (backward: the
  // other way round). Skipping erased records concerns the listed ones.
  QxDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const override;
  // "*Model_Space" and "*Paper_Space" take their free fields; names of
  // two characters ("*U") or with a bar third are anonymous; everything
  // else is listed as in every table. A record listed already gives the
  // duplicate-name error with its id.
  QxDbObjectId add(QxDbSymbolTableRecord* record) override;
  // Makes a listed record the paper space record; the former one takes
  // its place in the list. eInvalidDrawing for a record not listed.
  void setPaperSpaceRecord(QxDbObjectId id);

  // The BLOCK_RECORD records up to "ENDTAB": the space names of the
  // filer's version go through add, other names through the base add; a
  // name held by a live record is reported and the record left out; an
  // empty name is replaced by a generated one. eBadDxfSequence when a
  // record does not start with group 0.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  // The table's audit, then its own checks: listed space records and
  // entries that are no block records are removed, the listed records
  // renumbered, and missing or misnamed space records repaired.
  void audit(QxDbAuditInfo* auditInfo) override;

  // The listed records, then the model space and paper space records.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
};

// Walks a block table: model space, paper space, then the listed records.
class QxDbBlockTableIterator : public QxDbSymbolTableIterator {
  QX_DECLARE_RX_MEMBERS(QxDbBlockTableIterator);
};
