// The draw order of a block: its draw-order table, kept in line with the
// entity list, and the iterator in draw order.
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbSortedEntitiesIterator.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbSortentsTableImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

const QxString& sortentsKey()
{
  static const QxString key(u"ACAD_SORTENTS");
  return key;
}

// The "ACAD_SORTENTS" entry of the dictionary `dictionaryId` opened for
// write when it is a draw-order table; null otherwise.
QxDbSortentsTablePtr openTableEntry(QxDbObjectId dictionaryId)
{
  QxDbObjectPtr object = dictionaryId.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (!dictionary)
    return QxDbSortentsTablePtr();
  QxDbObjectPtr entry = dictionary->getAt(sortentsKey(), QxDb::kForWrite);
  return QxDbSortentsTablePtr(dynamic_cast<QxDbSortentsTable*>(entry.get()));
}

} // namespace

void QxDbBlockTableRecordImpl::syncSortentsTable(QxDbSortentsTable* table)
{
  QxDbSortentsTablePtr found;
  if (!table) {
    const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
    const QxDbObjectId dictionaryId = extensionDictionaryId();
    if (!db || db->readingFile || objectId().isNull() || dictionaryId.isNull() || dictionaryId.isErased())
      return;
    found = openTableEntry(dictionaryId);
    if (!found)
      return;
    table = found.get();
  }
  QxDbSortentsTableImpl::of(table)->update();
}

void QxDbBlockTableRecordImpl::syncSortentsTableIfStale(QxDbSortentsTable* table)
{
  if (!hasState(kQxBlockSortentsStale))
    return;
  syncSortentsTable(table);
  setState(kQxBlockSortentsStale, false);
}

QxDbSortentsTablePtr QxDbBlockTableRecord::getSortentsTable(bool create)
{
  requireOpenForRead();
  QxDbBlockTableRecordImpl* b = blockImpl();
  QxDbObjectId dictionaryId = extensionDictionary();
  if (dictionaryId.isNull() || dictionaryId.isErased()) {
    if (!create)
      return QxDbSortentsTablePtr();
    if (!isWriteEnabled())
      upgradeOpen();
    createExtensionDictionary();
    dictionaryId = extensionDictionary();
  }
  QxDbObjectPtr object = dictionaryId.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (!dictionary)
    return QxDbSortentsTablePtr();
  QxDbObjectPtr entry = dictionary->getAt(sortentsKey(), QxDb::kForWrite);
  QxDbSortentsTablePtr table(dynamic_cast<QxDbSortentsTable*>(entry.get()));
  if (table) {
    b->syncSortentsTableIfStale(table.get());
  } else {
    if (!create)
      return QxDbSortentsTablePtr();
    if (!QxDbSortentsTable::desc())
      throw QxError(eNotInitializedYet);
    entry = nullptr;
    dictionary->upgradeOpen();
    table = QxDbSortentsTable::createObject();
    dictionary->setAt(sortentsKey(), table.get());
  }
  table->setBlockId(objectId());
  return table;
}

QxDbObjectIteratorPtr qxDbNewDrawOrderIterator(const QxDbBlockTableRecord* block, bool atBeginning,
                                               bool skipErased)
{
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  if (QxDbDatabase* xref = b->xrefDatabase) {
    const auto space = qxDbOpenOrThrow<QxDbBlockTableRecord>(xref->getModelSpaceId());
    if (space != block)
      return space->newIterator(atBeginning, skipErased, true);
  }
  // Looking the table up changes nothing the record files.
  QxDbSortentsTablePtr table = const_cast<QxDbBlockTableRecord*>(block)->getSortentsTable(false);
  if (!table)
    return QxDbObjectIteratorPtr();
  b->syncSortentsTableIfStale(table.get());
  return QxDbSortedEntitiesIterator::createObject(table.get(), block, atBeginning, skipErased);
}
