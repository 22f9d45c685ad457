// The two phases every clone run ends with, shared by the deep clone and
// wblock clone of object sets, the insert of blocks and the explode of
// block references: the pre-mapping of a destination's tables and
// standard dictionaries, and the translation of the clones.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/memory/QxArray.h"

class QxDbIdMapping;

// Maps the source's symbol tables, standard records and standard
// dictionaries onto the destination's (entries owner-translated, not
// cloned). Nothing when both databases are one or there is no
// destination; eNoDatabase for a destination without source.
void qxDbPrepareIdMapping(QxDbIdMapping& mapping);
// Tells every event reactor that the translation of a clone run begins;
// when one throws, those told before it (and still registered) hear that
// the run is aborted, and the error goes on.
void qxDbFireBeginTranslation(QxDbIdMapping& mapping);
// Settles the owners of the clones, translates every id they hold through
// the mapping and throws away the clones that have no place.
void qxDbTranslateClones(QxDbIdMapping& mapping);
// The owner step alone: appends every clone to its new owner. Clones
// without a place go to `discarded` (open), their entries hold null.
void qxDbTranslateOwners(QxDbIdMapping& mapping, QxArray<QxDbObjectPtr>& discarded);
