// Readers of counted object id arrays from DWG filers: a bit-long count,
// then the ids as hard or soft pointers.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxArray.h"

class QxDbDwgFiler;

// A file filer drops null ids (and, with `dropDuplicates`, ids already in
// the array) and grows the array in rounds of at most 65535 ids, so that
// a damaged count cannot reserve more than it reads. Any other filer
// reads exactly `count` ids as they are. `ids` is replaced.
void qxReadHardPointerIdArray(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool dropDuplicates);
void qxReadSoftPointerIdArray(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool dropDuplicates);
