// The insert of a block of one database into another as a new named block:
// a write-block clone run of its own that merges the source's symbol table
// records, standard dictionaries, blocks, layer states and groups. The
// entry point is QxDbDatabase::insert; these are its steps.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbBlockTableRecord;
class QxDbDatabase;
class QxDbIdMapping;
class QxString;
struct QxGeMatrix3d;

// Makes the block `destinationName` in `destination` and fills it from the
// block `sourceBlockId` of another database: eSelfReference when the
// source database has another block of that name. Answers the new id.
QxDbObjectId qxDbInsertBlock(QxDbDatabase* destination, const QxString& destinationName, QxDbObjectId sourceBlockId);

// One clone run from `source` into `destination` (a new block of another
// database) under `transform`.
void qxDbInsertWorker(QxDbBlockTableRecord* destination, const QxDbBlockTableRecord* source,
                      const QxGeMatrix3d& transform);

// Write-block clones every record of a source symbol table under the
// destination table.
void qxDbCloneTableRecords(QxDbObjectId sourceTableId, QxDbObjectId destinationTableId, QxDbIdMapping& mapping);

// Gives the clone block the draw order of the source block's entities
// where it differs from their own order: only the run between the first
// and the last place where the two orders differ is copied, translated
// through `mapping` and limited to clones owned by `cloneBlockId`.
void qxDbCopyDrawOrder(QxDbIdMapping& mapping, QxDbObjectId sourceBlockId, QxDbObjectId cloneBlockId);

// Merges one standard dictionary of the named objects dictionary, reached
// in either database through `getter` (which makes it when asked).
using QxDbDictionaryGetter = QxDbObjectId (QxDbDatabase::*)(bool createIfNotFound) const;
void qxDbMergeNamedDictionary(QxDbIdMapping& mapping, QxDbDictionaryGetter getter);
