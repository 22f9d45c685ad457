// The viewport-entity table brought in line with the paper-space layout's
// viewports before a file of AC1015 or older is written: one header per
// viewport, reused where the table holds some, chained in viewport order.
#include "dwg/core/QxDbVXTable.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportImpl.h"
#include "runtime/core/QxError.h"

#include <vector>

namespace {

// The VX table of the database, opened for write; made (without an owner)
// when the database keeps none.
QxDbVXTablePtr openOrMakeTable(QxDbDatabase* db)
{
  const QxDbObjectId held = db->getVXTableId();
  QxDbObjectPtr object = held.isNull() ? QxDbObjectPtr() : held.openObject(QxDb::kForWrite);
  if (auto* table = dynamic_cast<QxDbVXTable*>(object.get()))
    return QxDbVXTablePtr(table);
  QxDbVXTablePtr table(new QxDbVXTable, kQxAttach);
  db->addObject(table.get(), QxDbObjectId());
  db->dbImpl()->idVXTable = table->objectId();
  return table;
}

// Hands out the headers the table held at the start in item order (erased
// ones too), unerased and cleared, and new ones once those are used up.
class HeaderSource {
public:
  explicit HeaderSource(QxDbVXTable* table) : table_(table)
  {
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(true, false); !it->done(); it->step(true, false))
      held_.push_back(it->getRecordId());
  }

  QxDbVXTableRecordPtr next()
  {
    while (next_ < held_.size()) {
      QxDbObjectPtr object = held_[next_++].openObject(QxDb::kForWrite, true);
      auto* header = dynamic_cast<QxDbVXTableRecord*>(object.get());
      if (!header)
        continue;
      if (header->isErased())
        header->erase(false);
      header->setViewportId(QxDbObjectId());
      header->setNextId(QxDbObjectId());
      header->setIsOn(false);
      return QxDbVXTableRecordPtr(header);
    }
    QxDbVXTableRecordPtr header = QxDbVXTable::createRecord();
    table_->add(header.get());
    return header;
  }

  // Erases every held header not handed out.
  void eraseRest()
  {
    for (; next_ < held_.size(); ++next_) {
      QxDbObjectPtr object = held_[next_].openObject(QxDb::kForWrite, true);
      if (auto* header = dynamic_cast<QxDbVXTableRecord*>(object.get()); header && !header->isErased())
        header->erase();
    }
  }

private:
  QxDbVXTable* table_;
  std::vector<QxDbObjectId> held_;
  std::size_t next_ = 0;
};

void nameHeader(QxDbVXTableRecord* header, const char16_t* name)
{
  if (header->recordImpl()->name() == name)
    return;
  header->setName(QxString(name));
  header->recordImpl()->invalidateOwnerOrder();
}

void updateTable(QxDbDatabase* db, const QxDbLayout* layout)
{
  QxDbVXTablePtr table = openOrMakeTable(db);
  if (!layout)
    return;
  const auto viewports = layout->getViewportArray();
  if (viewports.isEmpty())
    return;
  HeaderSource source(table.get());
  QxDbVXTableRecordPtr first = source.next();
  nameHeader(first.get(), u"");
  // Block order is viewport-number order: each header links the next one
  // while it is still open.
  QxDbVXTableRecordPtr previous;
  table->setFirstHeaderId(QxDbObjectId());
  for (std::uint32_t i = 0; i < viewports.length(); ++i) {
    QxDbObjectPtr object = viewports.getAt(i).openObject(QxDb::kForWrite);
    auto* viewport = dynamic_cast<QxDbViewport*>(object.get());
    if (!viewport)
      continue;
    QxDbVXTableRecordPtr header = source.next();
    nameHeader(header.get(), previous ? u"" : u"1");
    header->setViewportId(viewport->objectId());
    header->setIsOn(viewport->isOn());
    viewport->viewportImpl()->vxTableRecordId = header->objectId();
    if (previous)
      previous->setNextId(header->objectId());
    else
      table->setFirstHeaderId(header->objectId());
    previous = header;
  }
  previous = nullptr;
  source.eraseRest();
}

} // namespace

void qxDbUpdateVXTable(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  QxDbLayoutPtr layout;
  {
    QxDbObjectPtr object = database->getPaperSpaceId().openObject(QxDb::kForRead);
    if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get())) {
      QxDbObjectPtr owner = block->layoutId().openObject(QxDb::kForRead);
      layout = QxDbLayoutPtr(dynamic_cast<QxDbLayout*>(owner.get()));
    }
  }
  database->beginTransaction();
  try {
    updateTable(database, layout.get());
  } catch (...) {
    database->rollbackTransaction();
    throw;
  }
  database->commitTransaction();
}
