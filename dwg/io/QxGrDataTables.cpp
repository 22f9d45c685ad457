#include "dwg/io/QxGrDataTables.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"

namespace {

// An index read back as the stream's signed 16-bit value: 0xFFFF (none)
// and the indexes with the top bit set answer negative.
std::int32_t streamIndex(std::uint16_t index) { return std::int16_t(index); }

} // namespace

QxDbObjectId qxGrDataIdAt(QxDbDatabase* database, QxGrDataTableKind kind, std::uint16_t index)
{
  return QxGrDataTable(database, kind).idAt(index);
}

std::int32_t qxGrDataIndexOf(QxDbDatabase* database, QxGrDataTableKind kind, QxDbStub* id)
{
  return QxGrDataTable(database, kind).indexOf(id);
}

QxGrDataTable::QxGrDataTable(QxDbDatabase* database, QxGrDataTableKind kind)
{
  if (!database)
    return;
  try {
    table_ = qxDbOpenOrThrow<QxDbSymbolTable>(kind == QxGrDataTableKind::kLayers ? database->getLayerTableId()
                                                                                  : database->getLinetypeTableId());
  } catch (const QxError&) {
  }
}

QxGrDataTable::~QxGrDataTable() = default;

QxDbObjectId QxGrDataTable::idAt(std::uint16_t index) const
{
  if (!table_)
    return QxDbObjectId();
  try {
    return table_->idAtIndex(index, QxDbObjectId());
  } catch (const QxError&) {
    return QxDbObjectId();
  }
}

std::int32_t QxGrDataTable::indexOf(QxDbStub* id) const
{
  if (!table_ || !id)
    return -1;
  // A record the table does not hold gives 0xFFFF: none.
  return streamIndex(static_cast<std::uint16_t>(table_->tableImpl()->findIdIndex(QxDbObjectId(id))));
}
