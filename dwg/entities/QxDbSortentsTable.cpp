#include "dwg/entities/QxDbSortentsTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDgMutexPool.h"
#include "dwg/entities/QxDbSortedEntitiesIterator.h"
#include "dwg/entities/QxDbSortentsTableImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <new>
#include <optional>
#include "runtime/core/QxRxClassSlot.h"

namespace {

QxRxClass* g_sortentsClass = nullptr;

const char16_t* const kSubclass = u"AcDbSortentsTable";

// Audit texts of the kit's message table.
constexpr int kMsgInvalid = 549;
constexpr int kMsgText = 550;
constexpr int kMsgRepaired = 570;
constexpr int kMsgDuplicateKeys = 605;
constexpr int kMsgBlockRecord = 750;

using IdArray = QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>;

std::uint64_t ownHandle(QxDbObjectId id) { return id.handle().value(); }

// Held while the list or the map is rebuilt in the database's
// multi-threaded mode; nothing otherwise.
class ScopedTableLock {
public:
  explicit ScopedTableLock(const QxDbSortentsTableImpl* impl)
  {
    QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(impl->database());
    if (db && db->multiThreadedMode == 2 && qxMultiThreaded())
      lock_.emplace(db->objectLocks, impl);
  }

private:
  std::optional<QxDgScopedPoolLock> lock_;
};

// The block's ids in ascending own-handle order, erased ones included;
// equal handles keep their storage order. Runs already in order are
// merged pairwise.
std::vector<QxDbObjectId> collectByHandle(const QxDbBlockTableRecord* block)
{
  std::vector<QxDbObjectId> ids;
  std::vector<std::size_t> runStarts{0};
  for (QxDbObjectIteratorPtr it = block->newIterator(true, false, false); !it->done(); it->step(true, false)) {
    const QxDbObjectId id = it->objectId();
    if (!ids.empty() && ownHandle(id) < ownHandle(ids.back()))
      runStarts.push_back(ids.size());
    ids.push_back(id);
  }
  if (runStarts.size() == 1)
    return ids;
  try {
    while (runStarts.size() > 1) {
      std::vector<std::size_t> merged;
      for (std::size_t r = 0; r < runStarts.size(); r += 2) {
        merged.push_back(runStarts[r]);
        if (r + 1 >= runStarts.size())
          break;
        const auto first = ids.begin() + static_cast<std::ptrdiff_t>(runStarts[r]);
        const auto middle = ids.begin() + static_cast<std::ptrdiff_t>(runStarts[r + 1]);
        const auto last = r + 2 < runStarts.size() ? ids.begin() + static_cast<std::ptrdiff_t>(runStarts[r + 2])
                                                   : ids.end();
        std::inplace_merge(first, middle, last, [](const QxDbObjectId& a, const QxDbObjectId& b) {
          return ownHandle(a) < ownHandle(b);
        });
      }
      runStarts.swap(merged);
    }
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  return ids;
}

QxString hexHandleText(std::uint64_t handle) { return qxDbHandleText(QxDbHandle(handle)); }

} // namespace

// ---- list order ----------------------------------------------------------------

bool qxDbSortEntryLess(const QxDbSortEntry& a, const QxDbSortEntry& b)
{
  if (a.sortHandle != b.sortHandle)
    return a.sortHandle < b.sortHandle;
  if (a.entity.isNull() || b.entity.isNull())
    return false;
  const bool aOwn = ownHandle(a.entity) == a.sortHandle;
  const bool bOwn = ownHandle(b.entity) == b.sortHandle;
  return aOwn && !bOwn;
}

bool QxDbSortentsTableImpl::ByHandle::operator()(const QxDbObjectId& a, const QxDbObjectId& b) const
{
  return ownHandle(a) < ownHandle(b);
}

// ---- the implementation record -------------------------------------------------

QxDbSortentsTableImpl* QxDbSortentsTableImpl::of(const QxDbSortentsTable* table)
{
  return static_cast<QxDbSortentsTableImpl*>(table->impl());
}

void QxDbSortentsTableImpl::removeFromIndex(QxDbObjectId entity, std::uint64_t sortHandle)
{
  auto node = entitiesBySortHandle.find(sortHandle);
  if (node == entitiesBySortHandle.end())
    return;
  std::vector<QxDbObjectId>& list = node->second;
  list.erase(std::remove(list.begin(), list.end(), entity), list.end());
  if (list.empty())
    entitiesBySortHandle.erase(node);
}

void QxDbSortentsTableImpl::addSortHandle(std::uint64_t sortHandle, QxDbObjectId entity)
{
  auto stored = sortHandles.find(entity);
  if (stored != sortHandles.end())
    removeFromIndex(entity, stored->second);
  entitiesBySortHandle[sortHandle].push_back(entity);
  // An entity named twice (damaged input) takes its later sort handle in
  // both maps, so that it stays in the reverse index once.
  sortHandles[entity] = sortHandle;
}

void QxDbSortentsTableImpl::clearSortHandles()
{
  sortHandles.clear();
  entitiesBySortHandle.clear();
  sortHandlesCurrent = false;
}

void QxDbSortentsTableImpl::syncSortHandles()
{
  ScopedTableLock lock(this);
  if (sortHandlesCurrent)
    return;
  for (const QxDbSortEntry& entry : sortedList) {
    if (entry.sortHandle != ownHandle(entry.entity))
      addSortHandle(entry.sortHandle, entry.entity);
  }
  sortHandlesCurrent = true;
}

void QxDbSortentsTableImpl::update()
{
  syncSortHandles();
  sortedList.clear();
}

QxDbObjectId QxDbSortentsTableImpl::resolveBlockId()
{
  // An erased block is no longer the table's block.
  if (blockId.isValid() && !blockId.isErased())
    return blockId;
  const QxDbObjectId candidate = ownerBlock(true);
  if (!candidate.isNull())
    blockId = candidate;
  return blockId;
}

QxDbObjectId QxDbSortentsTableImpl::ownerBlock(bool erasedToo) const
{
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionary>(ownerId());
  const QxDbObjectId candidate = dictionary->ownerId();
  QxDbObjectPtr block = candidate.openObject(QxDb::kForRead, erasedToo);
  return dynamic_cast<QxDbBlockTableRecord*>(block.get()) ? candidate : QxDbObjectId();
}

QxSmartPtr<QxDbBlockTableRecord> QxDbSortentsTableImpl::openBlock()
{
  return qxDbOpenOrThrow<QxDbBlockTableRecord>(resolveBlockId());
}

void QxDbSortentsTableImpl::buildSortedList()
{
  ScopedTableLock lock(this);
  if (!sortedList.empty())
    return;
  QxSmartPtr<QxDbBlockTableRecord> block = openBlock();
  const std::vector<QxDbObjectId> ids = collectByHandle(block.get());
  if (ids.empty())
    return;

  // Which collected ids carry a stored sort handle. Stored entities that
  // are no longer in the block leave the reverse index.
  std::vector<char> stored(ids.size(), 0);
  const ByHandle less;
  auto entry = sortHandles.begin();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    while (entry != sortHandles.end() && less(entry->first, ids[i])) {
      removeFromIndex(entry->first, entry->second);
      ++entry;
    }
    if (entry != sortHandles.end() && !less(ids[i], entry->first)) {
      stored[i] = 1;
      // Several block ids with one handle (ids of other databases) match
      // the same entry; the entry is passed once the handle is left.
      if (i + 1 == ids.size() || less(entry->first, ids[i + 1]))
        ++entry;
    }
  }
  for (; entry != sortHandles.end(); ++entry)
    removeFromIndex(entry->first, entry->second);

  sortedList.reserve(ids.size());
  auto appendNode = [this](const ReverseIndex::value_type& node) {
    for (const QxDbObjectId& id : node.second) {
      if (id.isValid())
        sortedList.push_back({node.first, id});
    }
  };
  std::size_t i = 0;
  auto node = entitiesBySortHandle.begin();
  while (i < ids.size() && node != entitiesBySortHandle.end()) {
    if (ownHandle(ids[i]) <= node->first) {
      if (!stored[i])
        sortedList.push_back({ownHandle(ids[i]), ids[i]});
      ++i;
    } else {
      appendNode(*node);
      ++node;
    }
  }
  for (; i < ids.size(); ++i) {
    if (!stored[i])
      sortedList.push_back({ownHandle(ids[i]), ids[i]});
  }
  for (; node != entitiesBySortHandle.end(); ++node)
    appendNode(*node);
}

std::uint64_t QxDbSortentsTableImpl::sortHandleOf(QxDbObjectId entity) const
{
  auto stored = sortHandles.find(entity);
  return stored != sortHandles.end() ? stored->second : ownHandle(entity);
}

std::size_t QxDbSortentsTableImpl::lowerBound(std::uint64_t key) const
{
  const QxDbSortEntry probe{key, QxDbObjectId()};
  return static_cast<std::size_t>(std::lower_bound(sortedList.begin(), sortedList.end(), probe, qxDbSortEntryLess) -
                                  sortedList.begin());
}

const QxDbSortEntry& QxDbSortentsTableImpl::entryAt(std::size_t index) const
{
  if (index >= sortedList.size())
    throw QxError(eInvalidIndex);
  return sortedList[index];
}

void QxDbSortentsTableImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbObjectImpl::audit(object, auditInfo);
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const bool fix = auditInfo->fixErrors();

  QxDbObjectId block;
  try {
    block = resolveBlockId();
  } catch (const QxError&) {
    block = QxDbObjectId();
  }
  QxDbObjectPtr opened = block.openObject(QxDb::kForRead);
  if (!dynamic_cast<QxDbBlockTableRecord*>(opened.get())) {
    auditInfo->errorsFound(1);
    const QxString handle = qxDbIdHandleText(block);
    auditInfo->printError(object, qxDbSymTabAuditText(host, kMsgBlockRecord, handle.c_str()),
                          qxDbSymTabAuditText(host, kMsgInvalid), qxDbSymTabAuditText(host, kMsgRepaired));
    if (!fix)
      return;
    const QxDbObjectId candidate = ownerBlock(false);
    if (candidate.isNull())
      return;
    blockId = candidate;
    auditInfo->errorsFixed(1);
  }

  buildSortedList();
  if (sortedList.empty())
    return;
  std::uint64_t next = sortedList.front().sortHandle;
  int runs = 0;
  std::size_t g = 0;
  while (g < sortedList.size()) {
    std::size_t i = g + 1;
    while (i < sortedList.size() && sortedList[i].sortHandle == sortedList[g].sortHandle)
      ++i;
    if (fix && sortedList[g].sortHandle < next)
      sortedList[g].sortHandle = next++;
    if (i - g > 1) {
      const QxString value = hexHandleText(sortedList[g + 1].sortHandle);
      const QxString nextText = hexHandleText(next);
      auditInfo->printError(object, qxDbSymTabAuditText(host, kMsgText, value.c_str()),
                            qxDbSymTabAuditText(host, kMsgDuplicateKeys),
                            qxDbSymTabAuditText(host, kMsgText, nextText.c_str()));
      ++runs;
      if (fix) {
        for (std::size_t k = g + 1; k < i; ++k)
          sortedList[k].sortHandle = sortedList[k - 1].sortHandle + 1;
      }
    }
    next = sortedList[i - 1].sortHandle + 1;
    g = i;
  }
  if (runs > 0) {
    auditInfo->errorsFound(runs);
    if (fix) {
      auditInfo->errorsFixed(runs);
      clearSortHandles();
    }
  }
}

// ---- class ----------------------------------------------------------------------

QxRxClass* QxDbSortentsTable::desc() { return g_sortentsClass; }

QxRxClass* QxDbSortentsTable::classDescriptor() const { return g_sortentsClass; }

QxRxObject* QxDbSortentsTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_sortentsClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbSortentsTable::rxInit()
{
  qxDbRegisterDbxClass(g_sortentsClass, QxString(kSubclass), QxDbObject::desc(), pseudoConstructor, 20, 0, 0x8000, u"SORTENTSTABLE", 384);
}

void QxDbSortentsTable::rxUninit() { qxRemoveClassBody(g_sortentsClass); }

QxRxObjectPtr QxDbSortentsTable::pseudoConstructor()
{
  return QxRxObjectPtr(QxDbSortentsTablePtr(new QxDbSortentsTable, kQxAttach));
}

QxDbSortentsTablePtr QxDbSortentsTable::createObject()
{
  return qxCreateRegistered<QxDbSortentsTable>(g_sortentsClass);
}

QxDbSortentsTable::QxDbSortentsTable() : QxDbObject(new QxDbSortentsTableImpl) {}

QxDbSortentsTable::~QxDbSortentsTable() = default;

QxDbSortentsTableImpl* QxDbSortentsTable::sortImpl() const { return QxDbSortentsTableImpl::of(this); }

// ---- operations -----------------------------------------------------------------

QxDbObjectId QxDbSortentsTable::blockId() const
{
  requireOpenForRead();
  return sortImpl()->resolveBlockId();
}

void QxDbSortentsTable::setBlockId(QxDbObjectId blockId) const { sortImpl()->blockId = blockId; }

void QxDbSortentsTable::drawOrderIds(IdArray& ids) const
{
  requireOpenForRead();
  const auto block = qxDbOpenOrThrow<QxDbBlockTableRecord>(sortImpl()->resolveBlockId());
  // A block whose entity set changed since the list was built gets its
  // table brought up to date first, as its own iterators do.
  QxDbBlockTableRecordImpl::of(block.get())->syncSortentsTableIfStale(const_cast<QxDbSortentsTable*>(this));
  QxDbObjectIteratorPtr it =
      QxDbSortedEntitiesIterator::createObject(const_cast<QxDbSortentsTable*>(this), block.get(), true, true);
  IdArray result;
  for (; !it->done(); it->step(true))
    result.append(it->objectId());
  ids = result;
}

void QxDbSortentsTable::sortIdsByDrawOrder(IdArray& ids) const
{
  requireOpenForRead();
  QxDbSortentsTableImpl* s = sortImpl();
  s->syncSortHandles();
  std::vector<std::pair<std::uint64_t, QxDbObjectId>> keyed;
  keyed.reserve(ids.length());
  for (const QxDbObjectId& id : ids)
    keyed.emplace_back(s->sortHandleOf(id), id);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::uint32_t i = 0; i < ids.length(); ++i)
    ids[i] = keyed[i].second;
}

void QxDbSortentsTable::reassignDrawOrder(const IdArray& ids)
{
  requireOpenForWrite();
  QxDbSortentsTableImpl* s = sortImpl();
  s->buildSortedList();
  if (s->sortedList.empty())
    return;
  s->syncSortHandles();
  std::vector<QxDbObjectId> entities;
  std::vector<std::size_t> places;
  for (const QxDbObjectId& id : ids) {
    if (std::find(entities.begin(), entities.end(), id) != entities.end())
      continue;
    // The entity's own entry among those that share its sort handle.
    const std::uint64_t key = s->sortHandleOf(id);
    std::size_t at = s->lowerBound(key);
    while (at < s->sortedList.size() && s->sortedList[at].sortHandle == key && s->sortedList[at].entity != id)
      ++at;
    if (at >= s->sortedList.size() || s->sortedList[at].sortHandle != key)
      throw QxError(eKeyNotFound);
    entities.push_back(id);
    places.push_back(at);
  }
  std::sort(places.begin(), places.end());
  for (std::size_t i = 0; i < entities.size(); ++i)
    s->sortedList[places[i]].entity = entities[i];
  s->clearSortHandles();
}

// ---- filing ---------------------------------------------------------------------

QxResult QxDbSortentsTable::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbSortentsTableImpl* s = sortImpl();
  s->sortedList.clear();
  s->sortHandles.clear();
  s->entitiesBySortHandle.clear();
  const auto count = static_cast<std::uint32_t>(filer->readInt32());
  s->blockId = filer->readSoftPointerId();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t sortHandle = filer->readDbHandle().value();
    s->addSortHandle(sortHandle, filer->readSoftPointerId());
  }
  s->sortHandlesCurrent = true;
  return eOk;
}

void QxDbSortentsTable::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  QxDbSortentsTableImpl* s = sortImpl();
  const QxDbFilerType type = filer->filerType();
  if (type == kQxDeepCloneFiler || type == kQxWblockCloneFiler) {
    filer->writeInt32(0);
    filer->writeSoftPointerId(s->blockId);
    return;
  }
  s->syncSortHandles();
  filer->writeInt32(static_cast<std::int32_t>(s->sortHandles.size()));
  filer->writeSoftPointerId(s->blockId);
  for (const auto& [entity, sortHandle] : s->sortHandles) {
    filer->writeDbHandle(QxDbHandle(sortHandle));
    filer->writeSoftPointerId(entity);
  }
}

QxResult QxDbSortentsTable::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbSortentsTableImpl* s = sortImpl();
  QxDbObjectId entity;
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextItem()) {
    case 331:
      entity = filer->readObjectId();
      break;
    case 5:
      s->addSortHandle(filer->readHandle().value(), entity);
      break;
    case 330:
      s->blockId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  s->sortHandlesCurrent = true;
  return eOk;
}

void QxDbSortentsTable::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  QxDbSortentsTableImpl* s = sortImpl();
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeObjectId(330, s->resolveBlockId());
  s->syncSortHandles();
  for (const auto& [entity, sortHandle] : s->sortHandles) {
    filer->writeObjectId(331, entity);
    filer->writeHandle(5, QxDbHandle(sortHandle));
  }
}
