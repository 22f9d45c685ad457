// Symbol tables: the item array with its name index, lookups by name with
// case ignored, adding and renaming records, moving a record to the front,
// the run-time classes and the shared errors of tables and records.
#include "dwg/core/QxDbSymbolTable.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxThreadsCounter.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QxRxClass* g_symbolTableClass = nullptr;

QxRxObjectPtr noObject() { return QxRxObjectPtr(); }

// The id of the item an element of the name index lists; eInvalidIndex
// when the element names no item.
QxDbObjectId listedId(const QxDbSymbolTableImpl* t, std::uint32_t position)
{
  return t->items.getAt(t->sortedIndex.getAt(position));
}

} // namespace

// ---- errors and creation ---------------------------------------------------

QxError qxDuplicateRecordNameError(QxDbObjectId holder) { return qxMakeErrorWithId(eDuplicateRecordName, holder); }


QxDbObjectPtr qxDbCreateBuiltInObject(unsigned number, const QxRxClass* required, const char* className)
{
  QxRxClass* rxClass = qxDbBuiltInClass(number);
  if (!rxClass)
    throw qxDbClassNotLoadedError(className);
  QxRxObjectPtr created = rxClass->create();
  if (!created)
    return QxDbObjectPtr();
  auto* object = dynamic_cast<QxDbObject*>(created.get());
  if (!object || !created->classDescriptor()->isDerivedFrom(required))
    throw QxError_NotThatKindOfClass(created->classDescriptor(), required);
  return QxDbObjectPtr(object);
}

QxDbSymbolTableRecordPtr qxDbOpenRecord(QxDbObjectId id, QxDb::OpenMode mode, bool openErased)
{
  return qxDbCastOrThrow<QxDbSymbolTableRecord>(id.openObject(mode, openErased));
}

QxDbObjectId qxDbRecordOfName(QxDbObjectId tableId, const QxString& name)
{
  QxDbObjectPtr object = tableId.openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  return table ? table->getAt(name) : QxDbObjectId();
}

QxDbObjectId qxDbAdoptRecord(QxDbSymbolTable* table, QxDbObject* record)
{
  QxDbDatabase* db = table->database();
  if (!db)
    throw QxError(eNoDatabase);
  const QxDbObjectId id = record->objectId();
  if (id.isNull())
    return db->addObject(record, table->objectId());
  record->setOwnerId(table->objectId());
  return id;
}

// ---- implementation record ----------------------------------------------------

QxDbSymbolTableImpl::QxDbSymbolTableImpl(unsigned recordClass) : recordClass_(recordClass) {}

QxDbSymbolTableImpl::~QxDbSymbolTableImpl() = default;

QxDbSymbolTableImpl* QxDbSymbolTableImpl::of(const QxDbSymbolTable* table)
{
  return table ? table->tableImpl() : nullptr;
}

QxString QxDbSymbolTableImpl::keyOf(QxDbObjectId id)
{
  if (id.isNull())
    return QxString();
  QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
  auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
  return record ? record->recordImpl()->name() : QxString();
}

const QxString& QxDbSymbolTableImpl::itemName(std::uint32_t index) const
{
  probeKey_ = keyOf(items.getAt(index));
  return probeKey_;
}

void QxDbSymbolTableImpl::sort()
{
  if (sorted)
    return;
  std::optional<QxDgScopedPoolLock> lock;
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  if (db && db->multiThreadedMode == 2 && qxMultiThreaded())
    lock.emplace(db->objectLocks, this);
  if (sorted)
    return;
  std::vector<QxString> keys;
  keys.reserve(items.length());
  for (const QxDbObjectId& id : items)
    keys.push_back(keyOf(id));
  std::vector<std::uint32_t> order(sortedIndex.begin(), sortedIndex.end());
  for (std::uint32_t index : order) {
    if (index >= keys.size())
      throw QxError_InvalidIndex();
  }
  std::sort(order.begin(), order.end(),
            [&keys](std::uint32_t a, std::uint32_t b) { return qxNameLessNoCase(keys[a], keys[b]); });
  for (std::uint32_t i = 0; i < order.size(); ++i)
    sortedIndex.at(i) = order[i];
  sorted = true;
}

QxDbObjectId QxDbSymbolTableImpl::getIdAt(std::uint32_t index) const
{
  const auto wide = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(index)));
  return items.getAt(wide);
}

std::int16_t QxDbSymbolTableImpl::findIdIndex(QxDbObjectId id) const
{
  const std::int64_t position = findId(id);
  return position < 0 ? std::int16_t(-1) : static_cast<std::int16_t>(sortedIndex.getAt(position));
}

QxString QxDbSymbolTableImpl::getNameAt(std::uint32_t index) const { return keyOf(getIdAt(index)); }

std::int16_t QxDbSymbolTableImpl::findNameIndex(const QxString& name)
{
  std::uint32_t position = 0;
  if (!find(name, false, position))
    return -1;
  return static_cast<std::int16_t>(sortedIndex.getAt(position));
}

bool QxDbSymbolTableImpl::needsUniqueName(const QxDbSymbolTableRecord*) const { return true; }

bool QxDbSymbolTableImpl::isValidRecordClass(const QxRxClass* recordClass) const
{
  const QxRxClass* records = recordClass_ ? qxDbBuiltInClass(recordClass_) : QxDbSymbolTableRecord::desc();
  return recordClass && records && recordClass->isDerivedFrom(records);
}

QxString QxDbSymbolTableImpl::dxfTableName() const { return QxString(u"SYMBOL_TABLE_RECORD"); }

bool QxDbSymbolTableImpl::find(const QxString& name, bool getErased, std::uint32_t& position)
{
  if (!QxBaseDictionaryImpl::find(name, position))
    return false;
  const std::uint32_t first = position;
  // Erased namesakes stand in the index next to the live one; a null id
  // counts as erased.
  while (listedId(this, position).isErased()) {
    ++position;
    if (position >= sortedIndex.length() || keyOf(listedId(this, position)).compareNoCase(name) != 0) {
      if (getErased) {
        position = first;
        return true;
      }
      return false;
    }
  }
  return true;
}

std::int64_t QxDbSymbolTableImpl::findId(QxDbObjectId id) const
{
  for (std::uint32_t position = 0; position < sortedIndex.length(); ++position) {
    if (listedId(this, position) == id)
      return position;
  }
  return -1;
}

QxDbObjectId QxDbSymbolTableImpl::getIdByName(const QxString& name, bool getErased)
{
  std::uint32_t position = 0;
  return find(name, getErased, position) ? listedId(this, position) : QxDbObjectId();
}

QxResult QxDbSymbolTableImpl::renameEntry(const QxString& oldName, const QxString& newName, QxDbObjectId id)
{
  std::uint32_t position = 0;
  if (!QxBaseDictionaryImpl::find(oldName, position))
    return eKeyNotFound;
  // The record's own entry among the entries of the old name.
  for (;; ++position) {
    if (position >= sortedIndex.length())
      return eKeyNotFound;
    const QxDbObjectId listed = listedId(this, position);
    if (listed == id)
      break;
    if (keyOf(listed).compareNoCase(oldName) != 0)
      return eKeyNotFound;
  }
  const std::uint32_t itemIndex = sortedIndex.getAt(position);
  sortedIndex.removeAt(position);
  const bool erased = id.isErased();
  std::uint32_t target = 0;
  if (find(newName, erased, target) && !erased) {
    sortedIndex.insertAt(position, itemIndex);
    return eDuplicateRecordName;
  }
  sortedIndex.insertAt(target, itemIndex);
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForWrite, true);
  if (auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get()))
    record->recordImpl()->setNameRaw(newName);
  return eOk;
}

void QxDbSymbolTableImpl::moveToFront(QxDbObjectId id)
{
  const std::int64_t p = findId(id);
  if (p < 0)
    return;
  const std::uint32_t itemIndex = sortedIndex.getAt(p);
  // Item 0 may be a null item, which the index does not list.
  for (std::uint32_t q = 0; q < sortedIndex.length(); ++q) {
    if (sortedIndex.getAt(q) == 0) {
      sortedIndex.at(q) = itemIndex;
      break;
    }
  }
  const QxDbObjectId first = items.getAt(0);
  items.at(0) = items.getAt(itemIndex);
  items.at(itemIndex) = first;
  sortedIndex.at(p) = 0;
  sorted = false;
}

void QxDbSymbolTableImpl::moveToEnd(QxDbObjectId id)
{
  std::uint32_t from = 0;
  while (from < items.length() && items.getAt(from) != id)
    ++from;
  // Not an item (the linetype table keeps ByBlock and ByLayer apart), or
  // the last one already.
  if (id.isNull() || from + 1 >= items.length())
    return;
  const std::uint32_t last = items.length() - 1;
  items.removeAt(from);
  items.append(id);
  // The name index lists item numbers.
  for (std::uint32_t q = 0; q < sortedIndex.length(); ++q) {
    const std::uint32_t item = sortedIndex.getAt(q);
    if (item == from)
      sortedIndex.at(q) = last;
    else if (item > from)
      sortedIndex.at(q) = item - 1;
  }
}

std::uint32_t QxDbSymbolTableImpl::insertItem(QxDbObjectId id, std::uint32_t position)
{
  if (position > sortedIndex.length())
    throw QxError_InvalidIndex();
  items.append(id);
  const std::uint32_t index = items.length() - 1;
  sortedIndex.insertAt(position, index);
  return index;
}

std::uint32_t QxDbSymbolTableImpl::appendItem(QxDbObjectId id)
{
  const bool wasEmpty = items.isEmpty();
  items.append(id);
  const std::uint32_t index = items.length() - 1;
  sortedIndex.append(index);
  sorted = wasEmpty;
  return index;
}

void QxDbSymbolTableImpl::clearItems()
{
  items.clear();
  sortedIndex.clear();
}

void QxDbSymbolTableImpl::removeDatabaseIds(QxDbObjectId tableId, const QxDbDatabase* database)
{
  const auto table = qxDbOpenOrThrow<QxDbSymbolTable>(tableId, QxDb::kForWrite);
  QxDbSymbolTableImpl* t = table->tableImpl();
  std::vector<QxDbObjectId> leaving;
  for (const QxDbObjectId& id : t->items) {
    if (!id.isNull() && id.database() == database)
      leaving.push_back(id);
  }
  for (const QxDbObjectId& id : leaving) {
    const std::int64_t position = t->findId(id);
    if (position < 0)
      continue;
    t->items.at(t->sortedIndex.getAt(position)) = QxDbObjectId();
    t->sortedIndex.removeAt(position);
  }
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbSymbolTable::desc() { return g_symbolTableClass; }

QxRxClass* QxDbSymbolTable::classDescriptor() const { return g_symbolTableClass; }

QxRxObject* QxDbSymbolTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_symbolTableClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbSymbolTable::rxInit()
{
  if (g_symbolTableClass)
    throw QxError(eExtendedError);
  const QxString empty;
  g_symbolTableClass = qxNewRxClass(QxString(u"AcDbSymbolTable"), QxDbObject::desc(), noObject, 0, 0, 0, &empty, &empty);
  try {
    QxDbSymbolTableIterator::rxInit();
  } catch (...) {
    qxRemoveClassBody(g_symbolTableClass);
    throw;
  }
}

void QxDbSymbolTable::rxUninit()
{
  if (!g_symbolTableClass)
    throw QxError(eNotInitializedYet);
  QxDbSymbolTableIterator::rxUninit();
  qxRemoveClassBody(g_symbolTableClass);
}

QxDbSymbolTable::QxDbSymbolTable(QxDbSymbolTableImpl* impl) : QxDbObject(impl) {}

QxDbSymbolTable::~QxDbSymbolTable() = default;

QxDbSymbolTableImpl* QxDbSymbolTable::tableImpl() const { return static_cast<QxDbSymbolTableImpl*>(impl()); }

// ---- lookups and changes -------------------------------------------------------

QxDbObjectId QxDbSymbolTable::getAt(const QxString& name, bool getErased) const
{
  requireOpenForRead();
  return tableImpl()->getIdByName(name, getErased);
}

QxDbSymbolTableRecordPtr QxDbSymbolTable::getAt(const QxString& name, QxDb::OpenMode mode, bool getErased) const
{
  const QxDbObjectId id = getAt(name, getErased);
  if (id.isNull())
    return QxDbSymbolTableRecordPtr();
  QxDbObjectPtr object = id.openObject(mode, getErased);
  return QxDbSymbolTableRecordPtr(dynamic_cast<QxDbSymbolTableRecord*>(object.get()));
}

bool QxDbSymbolTable::has(QxDbObjectId id) const
{
  requireOpenForRead();
  return tableImpl()->findId(id) >= 0;
}

bool QxDbSymbolTable::has(const QxString& name) const
{
  requireOpenForRead();
  std::uint32_t position = 0;
  QxDbSymbolTableImpl* t = tableImpl();
  return t->find(name, false, position) && !listedId(t, position).isNull();
}

QxDbObjectId QxDbSymbolTable::add(QxDbSymbolTableRecord* record)
{
  if (!database())
    throw QxError(eNoDatabase);
  if (!record)
    throw QxError(eNullObjectPointer);
  QxDbSymbolTableImpl* t = tableImpl();
  if (!t->isValidRecordClass(record->classDescriptor()))
    throw QxError(eNotThatKindOfClass);
  const QxString name = record->recordImpl()->name();
  if (name.isEmpty())
    throw QxError(eEmptyRecordName);
  requireOpenForWrite();
  std::uint32_t position = 0;
  if (t->find(name, false, position))
    throw qxDuplicateRecordNameError(listedId(t, position));
  return t->items.getAt(t->insertItem(qxDbAdoptRecord(this, record), position));
}
