// QxDbSymbolTableIterator: walks the records of one symbol table in the
// order they were added or read (not by name), from either end, in either
// direction, skipping erased records on request. It walks the table's own
// item array, so records added meanwhile are seen.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbSymbolTableRecord;
using QxDbSymbolTableRecordPtr = QxSmartPtr<QxDbSymbolTableRecord>;

class QxDbSymbolTableIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbSymbolTableIterator);

public:
  // Positions at the first (or last) item, skipping erased ones when asked.
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  // The current item's id; eInvalidIndex when done.
  virtual QxDbObjectId getRecordId() const = 0;
  // The current record opened in `mode`; null when it does not open,
  // QxError_NotThatKindOfClass when it is no record.
  virtual QxDbSymbolTableRecordPtr getRecord(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const = 0;
  // One item forward or backward; whether the iterator is not done.
  virtual bool step(bool forward = true, bool skipErased = true) = 0;
  // Moves to the first item holding the record's id (or `id`); false and
  // no move when none does.
  virtual bool seek(const QxDbSymbolTableRecord* record) = 0;
  virtual bool seek(QxDbObjectId id) = 0;

};
