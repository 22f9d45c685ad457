// The table-specific fields of release 12 table records, read after the
// common head, and the active viewport that the file header describes.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbDatabase;
class QxDbSymbolTableRecord;
class QxDwgR12FileLoader;
class QxR12DwgFiler;

// Reads the fields of `record` (table number `table`, index `index`) that
// follow the common head.
void qxDwgR12ReadTableFields(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record,
                             int table, int index);
// Makes the "*Active" viewport record from the file header's values when
// the file has none.
void qxDwgR12CompleteActiveViewport(QxDwgR12FileLoader& loader);
// The id of the database's symbol table that holds table `table` (1 to
// 10); null outside.
QxDbObjectId qxDwgR12TableId(QxDbDatabase* db, int table);
