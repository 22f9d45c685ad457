// The DWG header section of a database: its header variables written and
// read field by field in the layout of each file version, and the short
// trailer that follows them in files.
#pragma once

#include "runtime/core/QxResult.h"

class QxDbDatabase;
class QxDbDatabaseImpl;
class QxDbDwgFiler;
class QxString;

// Writes the header variables in the layout of the filer's version. The id
// and purge filers get only the references; HANDSEED goes to file filers
// only, the root dictionaries' list to undo filers only.
void writeHeaderVariables(const QxDbDatabaseImpl& record, QxDbDwgFiler* filer);
// Reads the same layout into `record`. Headers up to R14 name the three
// dimension blocks instead of referring to them; their names come back in
// `dimBlockNames` (DIMBLK, DIMBLK1, DIMBLK2) for the caller to resolve once
// the block table is read. A read past the data throws the filer's error.
QxResult readHeaderVariables(QxDbDatabaseImpl& record, QxDbDwgFiler* filer, QxString* dimBlockNames);

// What the database adds to the header for the purge and write-block-clone
// filers: hard references to the objects a purge must keep (the "ACAD"
// application, current and standard styles and their dictionaries, the
// scale list, "*Active" viewports, the standard visual styles) and the
// records a write block always carries ("ACAD", layer "0", the standard
// text and dimension styles). Ids that are not set are left out.
void writePurgeReferences(const QxDbDatabase* database, QxDbDwgFiler* filer);
void writeWblockReferences(const QxDbDatabase* database, QxDbDwgFiler* filer);

// The trailer after the header variables of files from version 20 on.
// Reading drops its values, and a read past the data ends it quietly.
void writeHeaderTrailer(const QxDbDatabaseImpl& record, QxDbDwgFiler* filer);
void readHeaderTrailer(QxDbDatabaseImpl& record, QxDbDwgFiler* filer);

// Position of CELWEIGHT in the lineweight table of the header's flags
// word (31 for a lineweight not in the table), and back.
int qxDbLineweightIndex(int lineweight);
int qxDbLineweightAt(int index);
