// Layer and linetype lookups of the proxy graphics recorders and player.
// Graphics are recorded and drawn as far as they go: a lookup that fails
// (no database, a table that cannot be opened or is of another class, a
// record the table does not hold) answers "none" instead of throwing.
#pragma once

#include "dwg/core/QxDbObjectId.h"

#include <cstdint>

class QxDbDatabase;
class QxDbSymbolTable;

enum class QxGrDataTableKind { kLayers, kLinetypes };

// The record at `index` of the database's layer (linetype) table; null
// when none.
QxDbObjectId qxGrDataIdAt(QxDbDatabase* database, QxGrDataTableKind kind, std::uint16_t index);
// The index of a layer (linetype) as streams keep it, a signed 16-bit
// value; -1 when none.
std::int32_t qxGrDataIndexOf(QxDbDatabase* database, QxGrDataTableKind kind, QxDbStub* id);

// A table held open for the elements of one mesh or shell block, so that
// it is opened once rather than once per element.
class QxGrDataTable {
public:
  QxGrDataTable(QxDbDatabase* database, QxGrDataTableKind kind);
  ~QxGrDataTable();
  QxGrDataTable(const QxGrDataTable&) = delete;
  QxGrDataTable& operator=(const QxGrDataTable&) = delete;

  // As qxGrDataIdAt and qxGrDataIndexOf.
  QxDbObjectId idAt(std::uint16_t index) const;
  std::int32_t indexOf(QxDbStub* id) const;

private:
  QxSmartPtr<QxDbSymbolTable> table_;
};
