// The model and paper space block records that every drawing has.
#pragma once

#include "dwg/core/QxDbObjectId.h"

class QxDbBlockTableRecord;
class QxDbDatabaseImpl;

// Adds a space block record named `name` to the drawing's block table and
// answers its id; drawings of version 16 and older name it `oldName`
// (when given) once it is in the table.
QxDbObjectId qxDbAddSpaceBlock(QxDbDatabaseImpl* db, const char16_t* name, const char16_t* oldName, int version);

// A space record named the release 12 way ("$MODEL_SPACE", "$PAPER_SPACE",
// case ignored) takes today's name; true when it was renamed.
bool qxDbTakeNewSpaceName(QxDbBlockTableRecord* record);
