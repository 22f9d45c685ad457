// The readers of release 12 entity record bodies, one per entity kind,
// and the assembly of sequences (inserts with attributes, polylines).
#pragma once

#include "runtime/memory/QxSmartPtr.h"

class QxDbEntity;
class QxDwgR12FileLoader;
class QxR12DwgFiler;

// Reads the body of the loader's current record through `filer` and
// answers the entity built, already in the database; null for records
// that build none (block begin and end) and for kinds whose class is not
// available (the loader is told).
QxSmartPtr<QxDbEntity> qxDwgR12ReadEntityBody(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer);
// A member of `owner`'s sequence (attribute, vertex).
void qxDwgR12AppendSubEntity(QxDwgR12FileLoader& loader, QxDbEntity* owner, QxDbEntity* member);
// The sequence end that closes `owner`'s sequence.
void qxDwgR12CloseSequence(QxDwgR12FileLoader& loader, QxDbEntity* owner, QxDbEntity* sequenceEnd);
