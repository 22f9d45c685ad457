// The write side of release 12 entity records: which class becomes which
// record kind, the header flags and the common part derived from the
// entity, and the fields of each kind the kit has a class for.
#pragma once

#include <cstdint>

class QxDbEntity;
class QxDwgR12FileWriter;
class QxR12DwgFiler;

// The record kind `entity` is written as; 0 when none is written (a class
// without a kind or a writer, ellipses, splines, regions).
int qxDwgR12WritableKind(const QxDbEntity* entity);
// The kind's fields; sets options, flags, elevation, thickness and the
// sequence state in the writer's entity header.
void qxDwgR12WriteEntityFields(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity);
// The header flags and extra flags derived from the entity.
void qxDwgR12PrepareHeader(QxDwgR12FileWriter& writer, QxDbEntity* entity);
// Layer, options, extra flags, extended data, colour, linetype, elevation,
// thickness, handle and paper-space word.
void qxDwgR12WriteCommonPart(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity);
// After the record is in the file at `address`: a viewport's VX record
// learns the address.
void qxDwgR12EntityWritten(QxDwgR12FileWriter& writer, QxDbEntity* entity, std::uint32_t address);
