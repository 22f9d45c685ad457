// The write side of release 12 table records: the common head and the
// fields of each table, in the layouts the table readers read.
#pragma once

class QxDbObjectId;
class QxDbSymbolTableRecord;
class QxDwgR12FileWriter;
class QxR12DwgFiler;
class QxString;

// Writes `record` of table `table` (1 to 10); false when the table does
// not keep such a record (model and paper space, ByLayer, ByBlock), in
// which case nothing is written.
bool qxDwgR12WriteTableRecord(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record,
                              int table);
// The name of the table record `id`; empty for a null id, an erased
// record or an object that is no record.
QxString qxDwgR12RecordName(QxDbObjectId id);
