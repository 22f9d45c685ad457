// The linetype table: its ByBlock and ByLayer slots outside the items and
// name index, and Continuous at the front of the items.
#include "dwg/core/QxDbLinetypeTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 56;
constexpr unsigned kRecordClass = 57;
constexpr int kVersionR12 = 16;

constexpr int kLinetypeMissing = 510;
constexpr int kContinuousIndex = 511;
constexpr int kByBlockName = 519;
constexpr int kByBlockListed = 520;
constexpr int kByLayerName = 521;
constexpr int kByLayerListed = 522;
constexpr int kInvalid = 549;
constexpr int kRemoved = 568;
constexpr int kCreated = 567;
constexpr int kNotIndex = 538;
constexpr int kSetToIndex = 555;

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbLinetypeTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbLinetypeTableRecord, kQxAttach); }

// Walks the ByBlock slot, the ByLayer slot and then the items; empty slots
// are passed over.
class LinetypeTableIterator : public QxDbSymbolTableIterator {
public:
  enum Kind { kAtByBlock = 0, kAtByLayer = 1, kInItems = 2, kBeforeStart = 3 };

  LinetypeTableIterator(QxDbObjectId byBlock, QxDbObjectId byLayer, QxDbSymbolTableIteratorPtr items)
      : byBlock_(byBlock), byLayer_(byLayer), items_(std::move(items))
  {
  }

  void start(bool atBeginning, bool skipErased) override
  {
    items_->start(atBeginning, skipErased);
    kind_ = atBeginning ? kAtByBlock : kInItems;
    settle(atBeginning);
  }

  bool done() const override { return kind_ == kBeforeStart || (kind_ == kInItems && items_->done()); }

  QxDbObjectId getRecordId() const override
  {
    switch (kind_) {
    case kAtByBlock: return byBlock_;
    case kAtByLayer: return byLayer_;
    case kInItems: return items_->getRecordId();
    default: throw QxError_InvalidIndex();
    }
  }

  QxDbSymbolTableRecordPtr getRecord(QxDb::OpenMode mode, bool openErased) const override
  {
    if (kind_ == kInItems)
      return items_->getRecord(mode, openErased);
    return qxDbOpenRecord(getRecordId(), mode, openErased);
  }

  bool step(bool forward, bool skipErased) override
  {
    if (forward) {
      if (kind_ == kInItems) {
        items_->step(true, skipErased);
      } else if (kind_ == kAtByBlock || kind_ == kAtByLayer) {
        kind_ = static_cast<Kind>(kind_ + 1);
        if (kind_ == kInItems)
          items_->start(true, skipErased);
      }
      settle(true);
    } else {
      if (kind_ == kInItems) {
        items_->step(false, skipErased);
        if (items_->done())
          kind_ = kAtByLayer;
      } else if (kind_ == kAtByLayer) {
        kind_ = kAtByBlock;
      } else {
        kind_ = kBeforeStart;
      }
      settle(false);
    }
    return !done();
  }

  bool seek(const QxDbSymbolTableRecord* record) override { return record && seek(record->objectId()); }

  bool seek(QxDbObjectId id) override
  {
    if (id.isNull())
      return false;
    if (id == byLayer_) {
      kind_ = kAtByLayer;
      return true;
    }
    if (id == byBlock_) {
      kind_ = kAtByBlock;
      return true;
    }
    if (!items_->seek(id))
      return false;
    kind_ = kInItems;
    return true;
  }

private:
  // Passes over empty slots in the direction of travel.
  void settle(bool forward)
  {
    for (;;) {
      if (kind_ == kAtByBlock && byBlock_.isNull())
        kind_ = forward ? kAtByLayer : kBeforeStart;
      else if (kind_ == kAtByLayer && byLayer_.isNull())
        kind_ = forward ? kInItems : kAtByBlock;
      else if (!forward && kind_ == kInItems && items_->done())
        kind_ = kAtByLayer;
      else
        return;
    }
  }

  QxDbObjectId byBlock_;
  QxDbObjectId byLayer_;
  QxDbSymbolTableIteratorPtr items_;
  Kind kind_ = kAtByBlock;
};

} // namespace

bool qxIsByBlockName(const QxString& name) { return name.compareNoCase(u"ByBlock") == 0; }

bool qxIsByLayerName(const QxString& name) { return name.compareNoCase(u"ByLayer") == 0; }

// ---- implementation -----------------------------------------------------------

QxDbLinetypeTableImpl* QxDbLinetypeTableImpl::of(const QxDbLinetypeTable* table)
{
  return static_cast<QxDbLinetypeTableImpl*>(table->tableImpl());
}

QxDbObjectId QxDbLinetypeTableImpl::getIdAt(std::uint32_t index) const
{
  const auto signedIndex = static_cast<std::int16_t>(index);
  if (signedIndex == kQxLinetypeByBlockIndex)
    return byBlockId;
  if (signedIndex == kQxLinetypeByLayerIndex)
    return byLayerId;
  return QxDbSymbolTableImpl::getIdAt(index);
}

std::int16_t QxDbLinetypeTableImpl::findIdIndex(QxDbObjectId id) const
{
  if (id.isNull() || id == byLayerId)
    return kQxLinetypeByLayerIndex;
  if (id == byBlockId)
    return kQxLinetypeByBlockIndex;
  return QxDbSymbolTableImpl::findIdIndex(id);
}

QxString QxDbLinetypeTableImpl::getNameAt(std::uint32_t index) const
{
  const auto signedIndex = static_cast<std::int16_t>(index);
  if (signedIndex == kQxLinetypeByBlockIndex)
    return QxString(u"ByBlock");
  if (signedIndex == kQxLinetypeByLayerIndex)
    return QxString(u"ByLayer");
  return QxDbSymbolTableImpl::getNameAt(index);
}

std::int16_t QxDbLinetypeTableImpl::findNameIndex(const QxString& name)
{
  if (qxIsByLayerName(name))
    return kQxLinetypeByLayerIndex;
  if (qxIsByBlockName(name))
    return kQxLinetypeByBlockIndex;
  return QxDbSymbolTableImpl::findNameIndex(name);
}

bool QxDbLinetypeTableImpl::needsUniqueName(const QxDbSymbolTableRecord*) const { return true; }

QxDbLinetypeTableImpl::QxDbLinetypeTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}

QxString QxDbLinetypeTableImpl::dxfTableName() const { return QxString(u"LTYPE"); }

// ---- class ------------------------------------------------------------------

QxRxClass* QxDbLinetypeTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbLinetypeTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbLinetypeTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbLinetypeTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbLinetypeTable"), kRecordClass, newRecord,
                                 QxString(u"AcDbLinetypeTableRecord"), QxString(u"LTYPE"));
}

void QxDbLinetypeTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbLinetypeTable::QxDbLinetypeTable() : QxDbSymbolTable(new QxDbLinetypeTableImpl) {}

QxDbLinetypeTable::~QxDbLinetypeTable() = default;

// ---- lookups ------------------------------------------------------------------

QxDbObjectId QxDbLinetypeTable::getAt(const QxString& name, bool getErased) const
{
  requireOpenForRead();
  const QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  if (qxIsByBlockName(name))
    return t->byBlockId;
  if (qxIsByLayerName(name))
    return t->byLayerId;
  return QxDbSymbolTable::getAt(name, getErased);
}

QxDbSymbolTableRecordPtr QxDbLinetypeTable::getAt(const QxString& name, QxDb::OpenMode mode, bool getErased) const
{
  requireOpenForRead();
  if (qxIsByBlockName(name) || qxIsByLayerName(name))
    return qxDbOpenRecord(getAt(name, getErased), mode, getErased);
  return QxDbSymbolTable::getAt(name, mode, getErased);
}

bool QxDbLinetypeTable::has(QxDbObjectId id) const
{
  requireOpenForRead();
  const QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  if (id.isNull())
    return false;
  if (id == t->byLayerId || id == t->byBlockId)
    return true;
  return QxDbSymbolTable::has(id);
}

bool QxDbLinetypeTable::has(const QxString& name) const
{
  return qxIsByLayerName(name) || qxIsByBlockName(name) || QxDbSymbolTable::has(name);
}

QxDbSymbolTableIteratorPtr QxDbLinetypeTable::newIterator(bool atBeginning, bool skipErased) const
{
  QxDbSymbolTableIteratorPtr items = QxDbSymbolTable::newIterator(atBeginning, skipErased);
  if (itemsOnly_)
    return items;
  const QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  QxDbSymbolTableIteratorPtr it(new QxRxObjectImpl<LinetypeTableIterator>(t->byBlockId, t->byLayerId, items),
                                kQxAttach);
  it->start(atBeginning, skipErased);
  return it;
}

// ---- adding -------------------------------------------------------------------

QxDbObjectId QxDbLinetypeTable::add(QxDbSymbolTableRecord* record)
{
  if (!dynamic_cast<QxDbLinetypeTableRecord*>(record))
    throw QxError_NotThatKindOfClass(record ? record->classDescriptor() : nullptr, QxDbLinetypeTableRecord::desc());
  const QxString name = record->recordImpl()->name();
  const bool byBlock = qxIsByBlockName(name);
  if (!byBlock && !qxIsByLayerName(name))
    return QxDbSymbolTable::add(record);
  requireOpenForWrite();
  QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  QxDbObjectId& slot = byBlock ? t->byBlockId : t->byLayerId;
  if (!slot.isNull() && !slot.isErased())
    throw qxDuplicateRecordNameError(slot);
  const QxDbObjectId id = qxDbAdoptRecord(this, record);
  slot = id;
  QxDbDatabaseImpl* db = database()->dbImpl();
  (byBlock ? db->idLinetypeByBlock : db->idLinetypeByLayer) = id;
  return id;
}

// ---- filing -------------------------------------------------------------------

QxResult QxDbLinetypeTable::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTable::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  t->byBlockId = filer->readHardOwnershipId();
  t->byLayerId = filer->readHardOwnershipId();
  return eOk;
}

void QxDbLinetypeTable::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTable::dwgOutFields(filer);
  const QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  filer->writeHardOwnershipId(t->byBlockId);
  filer->writeHardOwnershipId(t->byLayerId);
}

void QxDbLinetypeTable::dxfOut(QxDbDxfFiler* filer) const
{
  itemsOnly_ = filer->dwgVersion() <= kVersionR12;
  try {
    QxDbSymbolTable::dxfOut(filer);
  } catch (...) {
    itemsOnly_ = false;
    throw;
  }
  itemsOnly_ = false;
}

// ---- audit --------------------------------------------------------------------

void QxDbLinetypeTable::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTable::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  QxDbLinetypeTableImpl* t = QxDbLinetypeTableImpl::of(this);
  QxDbDatabase* db = database();
  int count = 0;
  if (fix)
    requireOpenForWrite();

  // Candidates for the two slots: misnamed slot records of the other
  // slot, or records of the ordinary list named ByBlock or ByLayer.
  QxDbObjectId candidates[2];
  QxDbObjectId listed[2];
  const bool isByBlockSlot[2] = {true, false};
  for (int s = 0; s < 2; ++s) {
    QxDbObjectId& slot = isByBlockSlot[s] ? t->byBlockId : t->byLayerId;
    if (slot.isNull())
      continue;
    const QxString name = QxDbSymbolTableImpl::keyOf(slot);
    const bool right = isByBlockSlot[s] ? qxIsByBlockName(name) : qxIsByLayerName(name);
    if (right)
      continue;
    ++count;
    auditInfo->printError(subject.get(), message(isByBlockSlot[s] ? kByBlockName : kByLayerName, name.c_str()),
                          QxString(isByBlockSlot[s] ? u"ByBlock" : u"ByLayer"),
                          QxString(isByBlockSlot[s] ? u"ByBlock" : u"ByLayer"));
    const QxDbObjectId inList = QxDbSymbolTable::getAt(QxString(isByBlockSlot[s] ? u"ByBlock" : u"ByLayer"));
    if (!inList.isNull()) {
      listed[s] = inList;
      if (candidates[s].isNull())
        candidates[s] = inList;
      ++count;
      auditInfo->printError(subject.get(), message(isByBlockSlot[s] ? kByBlockListed : kByLayerListed),
                            message(kInvalid), message(kRemoved));
    }
    if (!fix)
      continue;
    const int other = 1 - s;
    const bool namedOther = isByBlockSlot[s] ? qxIsByLayerName(name) : qxIsByBlockName(name);
    if (namedOther) {
      if (candidates[other].isNull())
        candidates[other] = slot;
    } else if (QxDbSymbolTable::getAt(name).isNull()) {
      t->appendItem(slot);
      t->sorted = false;
    }
    slot = QxDbObjectId();
  }
  if (fix) {
    for (int s = 0; s < 2; ++s) {
      QxDbObjectId& slot = isByBlockSlot[s] ? t->byBlockId : t->byLayerId;
      if (slot.isNull()) {
        if (!candidates[s].isNull()) {
          slot = candidates[s];
        } else {
          QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
          record->setName(QxString(isByBlockSlot[s] ? u"ByBlock" : u"ByLayer"));
          add(record.get());
        }
      }
      if (db)
        (isByBlockSlot[s] ? db->dbImpl()->idLinetypeByBlock : db->dbImpl()->idLinetypeByLayer) = slot;
      if (!listed[s].isNull() && listed[s] == slot) {
        const std::int64_t at = t->findId(slot);
        if (at >= 0)
          t->sortedIndex.removeAt(static_cast<std::uint32_t>(at));
        const std::int16_t item = t->QxDbSymbolTableImpl::findIdIndex(slot);
        if (item >= 0)
          t->items.at(static_cast<std::uint32_t>(item)) = QxDbObjectId();
      }
    }
  }

  std::uint32_t position = 0;
  const QxString continuous(u"Continuous");
  if (!t->find(continuous, false, position)) {
    ++count;
    auditInfo->printError(subject.get(), message(kLinetypeMissing, continuous.c_str()), message(kInvalid),
                          message(kCreated));
    if (fix) {
      QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
      record->setName(continuous);
      QxDbSymbolTable::add(record.get());
    }
  }
  if (t->find(continuous, false, position)) {
    const std::uint32_t item = t->sortedIndex.getAt(position);
    if (item != 0) {
      ++count;
      auditInfo->printError(subject.get(), message(kContinuousIndex, static_cast<int>(item)),
                            message(kNotIndex, 0), message(kSetToIndex, 0));
      if (fix)
        t->moveToFront(t->items.getAt(item));
    }
  }
  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
