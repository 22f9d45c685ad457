// The write side of release 12 entity records: which class becomes which
// record kind, the header flags and the common part derived from the
// entity, and the fields of each kind the kit has a class for.
#pragma once

#include <string_view>

class QxDbEntity;
class QxDwgR12FileWriter;
class QxR12DwgFiler;

// How the entities of one class are written: the record kind and the
// writer of the kind's fields, which sets options, flags, elevation,
// thickness and the sequence state in the writer's entity header. A null
// writer marks a class the kit has no entity class for yet.
struct QxDwgR12EntityWriter {
  std::u16string_view className;
  int kind;
  void (*writeFields)(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity);
};

// How `entity` is written; null when it is not (a class without a kind or
// a writer, ellipses, splines, regions).
const QxDwgR12EntityWriter* qxDwgR12WriterFor(const QxDbEntity* entity);
// The header flags and extra flags derived from the entity.
void qxDwgR12PrepareHeader(QxDwgR12FileWriter& writer, QxDbEntity* entity);
// Layer, options, extra flags, extended data, colour, linetype, elevation,
// thickness, handle and paper-space word.
void qxDwgR12WriteCommonPart(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity);
