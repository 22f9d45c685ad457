// Dictionaries: entries by name, the anonymous keys, removal and renaming
// with their undo records, the close and erase hooks, and the iterators.
#include "dwg/core/QxDbDictionary.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <vector>

namespace {

QxRxClass* g_dictionaryClass = nullptr;

QxRxObjectPtr newDictionary() { return QxRxObjectPtr(QxDbDictionary::createObject()); }

bool isErasedOrNull(QxDbObjectId id) { return id.isNull() || id.isErased(); }

// The iterators walk the dictionary's own arrays, so changes made while
// iterating are seen. By name the position counts elements of sortedIndex;
// in the order of adding it is a slot index, and vacated slots (null ids)
// count as erased.
class DictionaryIterator : public QxDbDictionaryIterator {
public:
  DictionaryIterator(QxDbDictionaryImpl* dictionary, bool byName, bool skipErased)
      : dictionary_(dictionary), byName_(byName), skipErased_(skipErased)
  {
    if (byName_)
      dictionary_->sort();
    skip();
  }

  bool done() const override { return position_ >= count(); }

  bool next() override
  {
    // Entries removed meanwhile may leave the position past the end: the
    // walk starts again at the first entry.
    if (position_ > count() && count() != 0) {
      position_ = 0;
      skip();
      return !done();
    }
    if (done())
      return false;
    ++position_;
    skip();
    return !done();
  }

  QxRxObjectPtr object() const override { return QxRxObjectPtr(getObject(QxDb::kForRead)); }
  QxString name() const override { return current().name; }
  QxDbObjectPtr getObject(QxDb::OpenMode mode) const override { return current().id.openObject(mode); }
  QxDbObjectId objectId() const override { return current().id; }

  bool setPosition(QxDbObjectId id) override
  {
    for (std::uint32_t at = 0; at < count(); ++at) {
      if (slotOf(at).id == id) {
        position_ = at;
        return true;
      }
    }
    return false;
  }

private:
  std::uint32_t count() const { return byName_ ? dictionary_->sortedIndex.length() : dictionary_->items.length(); }

  const QxDbDictItem& slotOf(std::uint32_t at) const
  {
    return dictionary_->item(byName_ ? dictionary_->slotAt(at) : at);
  }

  const QxDbDictItem& current() const
  {
    if (done())
      throw QxError(eInvalidIndex);
    return slotOf(position_);
  }

  void skip()
  {
    while (skipErased_ && !done() && isErasedOrNull(slotOf(position_).id))
      ++position_;
  }

  QxDbDictionaryImpl* dictionary_;
  bool byName_;
  bool skipErased_;
  std::uint32_t position_ = 0;
};

} // namespace

// ---- implementation record -------------------------------------------------

QxDbDictionaryImpl::QxDbDictionaryImpl() = default;

QxDbDictionaryImpl::~QxDbDictionaryImpl() = default;

QxDbDictionaryImpl* QxDbDictionaryImpl::of(const QxDbDictionary* dictionary)
{
  return dictionary ? dictionary->dictImpl() : nullptr;
}

const QxString& QxDbDictionaryImpl::itemName(std::uint32_t index) const { return items.getAt(index).name; }

QxString QxDbDictionaryImpl::anonymousKey(const QxString& key)
{
  if (key.isEmpty() || key[0] != u'*')
    return key;
  ++anonymousCounter;
  QxString generated;
  generated.format(u"*A%u", anonymousCounter);
  return generated;
}

std::int64_t QxDbDictionaryImpl::positionOfId(QxDbObjectId id) const
{
  for (std::uint32_t position = 0; position < sortedIndex.length(); ++position) {
    if (items.getAt(sortedIndex.getAt(position)).id == id)
      return position;
  }
  return -1;
}

void QxDbDictionaryImpl::appendEntry(const QxString& name, QxDbObjectId id)
{
  items.append(QxDbDictItem{name, id});
  sortedIndex.append(items.length() - 1);
  if (sortedIndex.length() > 1)
    sorted = false;
}

void QxDbDictionaryImpl::removeAt(std::uint32_t position)
{
  const std::uint32_t slot = sortedIndex.getAt(position);
  QxDbDictItem& removed = items.at(slot);
  recordRemoved(undoRecorder(), removed.name, removed.id, slot, position, items.length());
  removed = QxDbDictItem();
  sortedIndex.removeAt(position);
}

bool QxDbDictionaryImpl::startRecord(QxDbDwgFiler* recorder, std::int16_t opcode)
{
  if (!recorder) {
    dictFlags |= kQxDictUnrecorded;
    return false;
  }
  recorder->writeInt16(opcode);
  return true;
}

// The recorder of the record the write prologue opened, with the
// dictionary's class written; null when nothing is recorded.
QxDbDwgFiler* QxDbDictionaryImpl::undoRecorder() const
{
  QxDbUndoFiler* recorder = qxDbObjectUndoRecorder(this);
  if (recorder)
    recorder->writeClassDescriptor(QxDbDictionary::desc());
  return recorder;
}

void QxDbDictionaryImpl::recordAdded(QxDbDwgFiler* recorder, const QxString& name)
{
  if (!startRecord(recorder, kQxDictUndoAdded))
    return;
  recorder->writeString(name);
}

void QxDbDictionaryImpl::recordReplaced(QxDbDwgFiler* recorder, const QxString& name, QxDbObjectId previous)
{
  if (!startRecord(recorder, kQxDictUndoReplaced))
    return;
  recorder->writeString(name);
  recorder->writeHardPointerId(previous);
}

void QxDbDictionaryImpl::recordRemoved(QxDbDwgFiler* recorder, const QxString& name, QxDbObjectId id,
                                       std::uint32_t slot, std::uint32_t position, std::uint32_t slotCount)
{
  if (!startRecord(recorder, kQxDictUndoRemoved))
    return;
  recorder->writeString(name);
  recorder->writeHardPointerId(id);
  recorder->writeInt32(static_cast<std::int32_t>(slot));
  recorder->writeInt32(static_cast<std::int32_t>(position));
  recorder->writeInt32(static_cast<std::int32_t>(slotCount));
}

void QxDbDictionaryImpl::recordRenamed(QxDbDwgFiler* recorder, const QxString& oldName, const QxString& newName)
{
  if (!startRecord(recorder, kQxDictUndoRenamed))
    return;
  recorder->writeString(oldName);
  recorder->writeString(newName);
}

// ---- class -----------------------------------------------------------------

QX_DEFINE_RX_MEMBERS(QxDbDictionaryIterator, QxRxIterator)

QxRxClass* QxDbDictionary::desc() { return g_dictionaryClass; }

QxRxClass* QxDbDictionary::classDescriptor() const { return g_dictionaryClass; }

QxRxObject* QxDbDictionary::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_dictionaryClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbDictionary::rxInit()
{
  if (g_dictionaryClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"DICTIONARY");
  g_dictionaryClass = qxNewRxClass(QxString(u"AcDbDictionary"), QxDbObject::desc(), newDictionary, 19, 0, 0,
                                   &dxfName, nullptr, nullptr, 387);
  try {
    QxDbDictionaryIterator::rxInit();
  } catch (...) {
    qxRemoveClassBody(g_dictionaryClass);
    throw;
  }
}

void QxDbDictionary::rxUninit()
{
  if (!g_dictionaryClass)
    throw QxError(eNotInitializedYet);
  QxDbDictionaryIterator::rxUninit();
  qxRemoveClassBody(g_dictionaryClass);
}

QxDbDictionaryPtr QxDbDictionary::createObject() { return QxDbDictionaryPtr(new QxDbDictionary, kQxAttach); }

QxDbDictionary::QxDbDictionary() : QxDbObject(new QxDbDictionaryImpl) {}

QxDbDictionary::QxDbDictionary(QxDbDictionaryImpl* impl) : QxDbObject(impl) {}

QxDbDictionary::~QxDbDictionary() = default;

QxDbDictionaryImpl* QxDbDictionary::dictImpl() const { return static_cast<QxDbDictionaryImpl*>(impl()); }

// ---- lookups -----------------------------------------------------------------

QxDbObjectPtr QxDbDictionary::getAt(const QxString& name, QxDb::OpenMode mode) const
{
  const QxDbObjectId id = getIdAt(name);
  return id.isNull() ? QxDbObjectPtr() : id.openObject(mode);
}

QxDbObjectId QxDbDictionary::getIdAt(const QxString& name, QxResult* status) const
{
  requireOpenForRead();
  QxDbDictionaryImpl* d = dictImpl();
  std::uint32_t position = 0;
  const bool found = d->find(name, position);
  if (status)
    *status = found ? eOk : eKeyNotFound;
  return found ? d->item(d->slotAt(position)).id : QxDbObjectId();
}

bool QxDbDictionary::has(const QxString& name) const
{
  requireOpenForRead();
  std::uint32_t position = 0;
  return dictImpl()->find(name, position);
}

bool QxDbDictionary::has(QxDbObjectId id) const
{
  requireOpenForRead();
  return dictImpl()->positionOfId(id) >= 0;
}

QxString QxDbDictionary::nameAt(QxDbObjectId id) const
{
  requireOpenForRead();
  for (const QxDbDictItem& item : dictImpl()->items) {
    if (item.id == id)
      return item.name;
  }
  return QxString();
}

std::uint32_t QxDbDictionary::numEntries() const
{
  requireOpenForRead();
  return dictImpl()->sortedIndex.length();
}

QxDbDictionaryIteratorPtr QxDbDictionary::newIterator(int kind) const
{
  requireOpenForRead();
  return QxRxObjectImpl<DictionaryIterator, QxDbDictionaryIterator>::createObject(dictImpl(),
                                                                                  kind == kQxDictSortedIter, true);
}

// ---- changes -------------------------------------------------------------------

QxDbObjectId QxDbDictionary::setAt(const QxString& name, QxDbObject* object)
{
  if (!object)
    throw QxError(eNullEntityPointer);
  requireOpenForWrite(false, false);
  QxDbDictionaryImpl* d = dictImpl();
  const QxDbObjectId dictionaryId = d->objectId();
  QxDbObjectId id = object->objectId();
  if (!id.isNull()) {
    object->setOwnerId(dictionaryId);
  } else {
    QxDbDatabase* database = d->database();
    if (!database)
      throw QxError(eNotInDatabase);
    id = database->addObject(object, dictionaryId);
  }
  QxString key = d->anonymousKey(name);
  if (key.isEmpty())
    key = d->anonymousKey(QxString(u"*"));
  requireOpenForWrite(false, true);

  std::uint32_t position = 0;
  if (d->find(key, position)) {
    QxDbDictItem& entry = d->items.at(d->slotAt(position));
    if (entry.id == id)
      return id;
    const QxDbObjectId previous = entry.id;
    d->recordReplaced(d->undoRecorder(), key, previous);
    entry.id = id;
    if (QxDbObjectPtr old = previous.openObject(QxDb::kForWrite))
      old->erase(true);
  } else {
    d->recordAdded(d->undoRecorder(), key);
    d->items.append(QxDbDictItem{key, id});
    d->sortedIndex.insertAt(position, d->items.length() - 1);
  }
  if (!dictionaryId.isNull())
    object->addPersistentReactor(dictionaryId);
  return id;
}

QxDbObjectId QxDbDictionary::remove(const QxString& name)
{
  requireOpenForWrite(false, true);
  QxDbDictionaryImpl* d = dictImpl();
  std::uint32_t position = 0;
  if (!d->find(name, position))
    return QxDbObjectId();
  const QxDbObjectId id = d->item(d->slotAt(position)).id;
  d->removeAt(position);
  return id;
}

void QxDbDictionary::removeId(QxDbObjectId id)
{
  requireOpenForWrite(false, true);
  QxDbDictionaryImpl* d = dictImpl();
  const std::int64_t position = d->positionOfId(id);
  if (position >= 0)
    d->removeAt(static_cast<std::uint32_t>(position));
}

bool QxDbDictionary::setName(const QxString& oldName, const QxString& newName)
{
  requireOpenForWrite(false, true);
  if (newName.isEmpty())
    return false;
  QxDbDictionaryImpl* d = dictImpl();
  std::uint32_t oldPosition = 0;
  if (!d->find(oldName, oldPosition))
    return false;
  const QxString key = d->anonymousKey(newName);
  const std::uint32_t slot = d->slotAt(oldPosition);
  // The entry leaves the index first, so that a change of letter case only
  // is no clash with itself.
  d->sortedIndex.removeAt(oldPosition);
  std::uint32_t newPosition = 0;
  if (d->find(key, newPosition)) {
    d->sortedIndex.insertAt(oldPosition, slot);
    return false;
  }
  d->sortedIndex.insertAt(newPosition, slot);
  QxDbDictItem& entry = d->items.at(slot);
  const QxString previousName = entry.name;
  entry.name = key;
  d->recordRenamed(d->undoRecorder(), previousName, key);
  return true;
}

int QxDbDictionary::mergeStyle() const { return dictImpl()->mergeStyle; }

void QxDbDictionary::setMergeStyle(int style) { dictImpl()->mergeStyle = style; }

void QxDbDictionary::setTreatElementsAsHard(bool hard)
{
  requireOpenForWrite(true, true);
  QxDbDictionaryImpl* d = dictImpl();
  d->dictFlags = hard ? (d->dictFlags | kQxDictHardOwner) : (d->dictFlags & ~kQxDictHardOwner);
}

// ---- undo playback ---------------------------------------------------------------

void QxDbDictionary::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  const std::int16_t opcode = filer->readInt16();
  if (recordClass != desc()) {
    QxDbObject::applyUndoRecord(filer, opcode);
    return;
  }
  QxDbDictionaryImpl* d = dictImpl();
  switch (opcode) {
  case kQxDictUndoAdded:
    remove(filer->readString());
    break;
  case kQxDictUndoReplaced: {
    const QxString name = filer->readString();
    const QxDbObjectId previous = filer->readHardPointerId();
    QxDbObjectPtr object = previous.openObjectOrThrow(QxDb::kForWrite, true);
    setAt(name, object.get());
    break;
  }
  case kQxDictUndoRemoved: {
    const QxString name = filer->readString();
    const QxDbObjectId id = filer->readHardPointerId();
    const auto slot = static_cast<std::uint32_t>(filer->readInt32());
    const auto position = static_cast<std::uint32_t>(filer->readInt32());
    const auto slotCount = static_cast<std::uint32_t>(filer->readInt32());
    requireOpenForWrite(false, true);
    const QxDbStub* stub = id.stub();
    const std::uint32_t both = kQxStubErased | kQxStubPlaceholder;
    if (!stub || (stub->flagBits() & both) != both) {
      if (slot >= slotCount)
        throw QxError(eInvalidIndex);
      if (d->items.length() < slotCount)
        d->items.resize(slotCount);
      d->items.at(slot) = QxDbDictItem{name, id};
      if (!(d->dictFlags & kQxDictUnrecorded) && position <= d->sortedIndex.length()) {
        d->sortedIndex.insertAt(position, slot);
      } else if (position <= slotCount) {
        d->sortedIndex.append(slot);
        d->sorted = false;
      }
    } else {
      QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
      std::uint32_t at = 0;
      if (d->items.length() == slotCount && slot < slotCount && d->items.getAt(slot).id.isNull() &&
          !d->find(name, at)) {
        // The vacated slot takes the entry back; it is listed by name again
        // so that the restored entry can be found.
        d->items.at(slot) = QxDbDictItem{name, id};
        d->sortedIndex.insertAt(at, slot);
      } else if (d->find(name, at)) {
        d->items.at(d->slotAt(at)).id = id;
      } else {
        d->items.append(QxDbDictItem{name, id});
        d->sortedIndex.insertAt(at, d->items.length() - 1);
      }
    }
    d->recordAdded(d->undoRecorder(), name);
    break;
  }
  case kQxDictUndoRenamed: {
    const QxString oldName = filer->readString();
    const QxString newName = filer->readString();
    setName(newName, oldName);
    break;
  }
  default:
    break;
  }
}

// ---- hooks ---------------------------------------------------------------------------

void QxDbDictionary::onErased(const QxDbObject* object, bool erasing)
{
  if (!erasing || !object || object->impl()->hasFlag(kQxObjModifiedByUndo))
    return;
  requireOpenForNotify();
  // Through the write prologue, so that the removal is recorded in the
  // dictionary's own undo record and not in the erased object's.
  removeId(object->impl()->objectId());
}

void QxDbDictionary::doClose()
{
  QxDbObject::doClose();
  QxDbDictionaryImpl* d = dictImpl();
  if (!d->hasFlag(kQxObjModified) || d->hasFlag(kQxObjModifiedByUndo | kQxObjNoUndo) || !d->stub())
    return;
  const QxDbObjectId self = d->objectId();
  std::vector<QxDbObjectId> gone;
  for (std::uint32_t slot = 0; slot < d->items.length(); ++slot) {
    const QxDbObjectId id = d->items.getAt(slot).id;
    if (id.isNull())
      continue;
    if (id.isErased()) {
      gone.push_back(id);
    } else if (QxDbObjectPtr object = id.openObject(QxDb::kForWrite)) {
      object->addPersistentReactor(self);
    }
  }
  for (QxDbObjectId id : gone)
    removeId(id);
}
