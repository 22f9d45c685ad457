// The order of a block's list of references after a release 12 DXF read.
#pragma once

class QxDbDatabase;

// Puts every block's references in the order a newer DXF file of the
// drawing lists them, which is the order its read rebuilds them in: the
// blocks' own entities block by block in table order, then model space,
// then paper space. A release 12 file may name a block before defining
// it; those references join the list only once the file is read, after
// the others.
void qxDxfOrderBlockReferences(QxDbDatabase* database);
