// The context data manager: the in-memory context data of an object, its
// loading from and saving into the extension dictionary, and its filing
// through in-memory filers.
#include "dwg/entities/QxDbObjectContextDataManager.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbUndoSuspension.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbScale.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"

#include <algorithm>
#include <set>

namespace {

QxDbObjectContextData* asContextData(QxRxObject* object)
{
  auto* data = dynamic_cast<QxDbObjectContextData*>(object);
  if (object && !data)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbObjectContextData::desc());
  return data;
}

// The dictionary stored under `key` in `parent` (open for write), made when
// missing or not a dictionary.
QxDbObjectId findOrAddDictionary(QxDbDictionary* parent, const QxString& key)
{
  QxDbObjectPtr existing = parent->getAt(key);
  if (existing && dynamic_cast<QxDbDictionary*>(existing.get()))
    return existing->objectId();
  QxDbDictionaryPtr made = QxDbDictionary::createObject();
  return parent->setAt(key, made.get());
}

// The ids of the live entries of `dictionary`, in insertion order.
std::vector<std::pair<QxString, QxDbObjectId>> entriesOf(const QxDbDictionary* dictionary)
{
  std::vector<std::pair<QxString, QxDbObjectId>> entries;
  for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(kQxDictInsertionIter); !it->done(); it->next())
    entries.emplace_back(it->name(), it->objectId());
  return entries;
}

// The collection a sub-manager's contexts come from is known to the
// database, or the database is not known.
bool knowsCollection(QxDbDwgFiler* filer, const QxString& name)
{
  QxDbDatabase* db = filer->database();
  if (!db)
    return true;
  QxSmartPtr<QxDbObjectContextManager> contexts = db->objectContextManager();
  return contexts && contexts->contextCollection(name);
}

} // namespace

// ---- sub-manager ----------------------------------------------------------------

QxDbContextDataSubManager::QxDbContextDataSubManager(const QxString& name) : name_(name) {}

QxDbContextDataSubManager::~QxDbContextDataSubManager() = default;

const QxDbContextDataSubManager::Entry& QxDbContextDataSubManager::entryAt(int index) const
{
  if (index < 0 || index >= count())
    throw QxError_InvalidIndex();
  return entries_[std::size_t(index)];
}

void QxDbContextDataSubManager::setStoredId(int index, QxDbObjectId id)
{
  if (index < 0 || index >= count())
    throw QxError_InvalidIndex();
  entries_[std::size_t(index)].storedId = id;
}

void QxDbContextDataSubManager::appendEntry(QxDbObjectId storedId, QxSmartPtr<QxDbObjectContextData> data)
{
  entries_.push_back({storedId, std::move(data)});
}

void QxDbContextDataSubManager::clear() { entries_.clear(); }

void QxDbContextDataSubManager::addContextData(QxDbObject* object)
{
  if (!object)
    return;
  QxDbObjectContextData* data = asContextData(object);
  if (!data->isDatabaseResident()) {
    entries_.push_back({QxDbObjectId(), QxSmartPtr<QxDbObjectContextData>(data)});
    return;
  }
  QxDbObjectContext* context = data->context();
  if (!context)
    return;
  QxRxObjectPtr made = data->cloneObject();
  QxSmartPtr<QxDbObjectContextData> copy(asContextData(made.get()));
  if (!copy)
    return;
  copy->setContext(context);
  entries_.push_back({data->objectId(), copy});
}

int QxDbContextDataSubManager::findIndex(QxDbObjectId contextId) const
{
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const QxDbObjectContext* context = entries_[i].data ? entries_[i].data->context() : nullptr;
    if (context && context->uniqueIdentifier() == contextId)
      return int(i);
  }
  return -1;
}

QxSmartPtr<QxDbObjectContextData> QxDbContextDataSubManager::getContextData(const QxDbObjectContext* context) const
{
  if (!context)
    return nullptr;
  const int index = findIndex(context->uniqueIdentifier());
  return index < 0 ? nullptr : entries_[std::size_t(index)].data;
}

bool QxDbContextDataSubManager::hasContextData(const QxDbObjectContext* context) const
{
  return context && findIndex(context->uniqueIdentifier()) != -1;
}

QxSmartPtr<QxDbObjectContextData> QxDbContextDataSubManager::defaultContextData() const
{
  for (const Entry& entry : entries_)
    if (entry.data && entry.data->isDefaultContextData())
      return entry.data;
  return nullptr;
}

QxResult QxDbContextDataSubManager::setDefaultContext(const QxDbObjectContext* context)
{
  if (!context || findIndex(context->uniqueIdentifier()) < 0)
    return eKeyNotFound;
  const QxDbStub* wanted = context->uniqueIdentifier().stub();
  for (Entry& entry : entries_) {
    if (!entry.data)
      continue;
    const QxDbObjectContext* own = entry.data->context();
    entry.data->setIsDefaultContextData(own && own->uniqueIdentifier().stub() == wanted);
  }
  return eOk;
}

namespace {

void eraseStored(QxDbObjectId id, bool erasedToo)
{
  if (id.isNull() || (!erasedToo && id.isErased()))
    return;
  if (QxDbObjectPtr stored = id.openObject(QxDb::kForWrite))
    stored->erase();
}

} // namespace

QxResult QxDbContextDataSubManager::removeContextData(const QxDbObjectContext* context)
{
  const int index = context ? findIndex(context->uniqueIdentifier()) : -1;
  if (index < 0)
    return eKeyNotFound;
  Entry& entry = entries_[std::size_t(index)];
  const bool wasDefault = entry.data && entry.data->isDefaultContextData();
  eraseStored(entry.storedId, false);
  entries_.erase(entries_.begin() + index);
  if (wasDefault && !entries_.empty() && entries_.front().data)
    entries_.front().data->setIsDefaultContextData(true);
  return eOk;
}

void QxDbContextDataSubManager::removeAllContextData(bool all)
{
  if (all) {
    for (const Entry& entry : entries_)
      eraseStored(entry.storedId, true);
    entries_.clear();
    return;
  }
  auto keep = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (keep == entries_.end() && it->data && it->data->isDefaultContextData())
      keep = it;
    else
      eraseStored(it->storedId, true);
  }
  if (keep == entries_.end()) {
    entries_.clear();
    return;
  }
  Entry kept = *keep;
  entries_.clear();
  entries_.push_back(kept);
}

// ---- manager --------------------------------------------------------------------

QxDbObjectContextDataManager::QxDbObjectContextDataManager() = default;

QxDbObjectContextDataManager::~QxDbObjectContextDataManager() = default;

QxDbContextDataSubManager* QxDbObjectContextDataManager::subManager(const QxString& collectionName) const
{
  auto found = subManagers_.find(collectionName);
  return found == subManagers_.end() ? nullptr : found->second.get();
}

QxDbContextDataSubManager* qxDbAnnotationScaleData(const QxDbObjectContextDataManager* manager)
{
  return manager ? manager->subManager(QxString(kQxAnnotationScalesCollection)) : nullptr;
}

QxResult QxDbObjectContextDataManager::addSubManager(QxDbContextDataSubManager* subManager)
{
  if (!subManager)
    return eNullObjectPointer;
  if (subManagers_.count(subManager->name()))
    return eDuplicateKey;
  subManagers_[subManager->name()].reset(subManager);
  return eOk;
}

void QxDbObjectContextDataManager::setSubManager(std::unique_ptr<QxDbContextDataSubManager> subManager)
{
  if (!subManager)
    return;
  const QxString name = subManager->name();
  subManagers_[name] = std::move(subManager);
}

void QxDbObjectContextDataManager::dwgOutFields(QxDbDwgFiler* filer) const
{
  filer->writeHardPointerId(dictionaryId_);
  filer->writeInt32(std::int32_t(subManagers_.size()));
  for (const auto& [name, sub] : subManagers_) {
    if (!knowsCollection(filer, name)) {
      // Stands in for a collection the database does not have.
      filer->writeString(QxString(u"ACDB_ANNOTATIONSCALES"));
      filer->writeHardPointerId(QxDbObjectId());
      filer->writeInt32(0);
      continue;
    }
    filer->writeString(name);
    filer->writeHardPointerId(sub->dictionaryId());
    filer->writeInt32(sub->count());
    for (int i = 0; i < sub->count(); ++i) {
      const QxDbContextDataSubManager::Entry& entry = sub->entryAt(i);
      filer->writeHardPointerId(entry.storedId);
      filer->writeString(entry.data->classDescriptor()->name());
      entry.data->dwgOutContextFields(filer);
    }
  }
}

void QxDbObjectContextDataManager::dwgInFields(QxDbDwgFiler* filer)
{
  const bool copying = filer->filerType() == kQxCopyFiler;
  const QxDbObjectId id = filer->readHardPointerId();
  dictionaryId_ = copying ? QxDbObjectId() : id;
  subManagers_.clear();
  const std::int32_t subCount = filer->readInt32();
  for (std::int32_t s = 0; s < subCount; ++s) {
    auto sub = std::make_unique<QxDbContextDataSubManager>(filer->readString());
    const QxDbObjectId subId = filer->readHardPointerId();
    sub->setDictionaryId(copying ? QxDbObjectId() : subId);
    const std::int32_t entryCount = filer->readInt32();
    for (std::int32_t e = 0; e < entryCount; ++e) {
      const QxDbObjectId storedId = filer->readHardPointerId();
      const QxString className = filer->readString();
      QxRxObjectPtr known = qxClassDictionaryPointer()->getAt(className);
      auto* rxClass = dynamic_cast<QxRxClass*>(known.get());
      if (!rxClass)
        throw QxError_NotThatKindOfClass(known ? known->classDescriptor() : nullptr, QxRxClass::desc());
      QxRxObjectPtr made = rxClass->create();
      QxSmartPtr<QxDbObjectContextData> data(asContextData(made.get()));
      if (!data)
        throw QxError_NotThatKindOfClass(nullptr, QxDbObjectContextData::desc());
      data->dwgInContextFields(filer);
      sub->appendEntry(copying ? QxDbObjectId() : storedId, data);
    }
    // A stand-in for an unknown collection never replaces real data read
    // before it.
    if (entryCount == 0 && subId.isNull() && subManager(sub->name()))
      continue;
    setSubManager(std::move(sub));
  }
}

// ---- loading and saving ----------------------------------------------------------

void qxDbLoadContextData(QxDbObjectContextDataManager* manager, QxDbObject* object)
{
  if (!manager || !object)
    return;
  QxDbDictionaryPtr extension = [&] {
    QxDbObjectPtr opened = object->extensionDictionary().openObject();
    return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(opened.get()));
  }();
  if (!extension)
    return;
  manager->setDictionaryId(extension->getIdAt(QxString(kQxContextDataManagerKey)));
  QxDbDictionaryPtr root = qxDbOpenDictionaryOrThrow(manager->dictionaryId(), QxDb::kForRead);
  if (!root)
    return;
  if (QxDbDatabase* db = object->database())
    qxDbLoadScaleList(db->getScaleListDictionaryId(true));

  for (const auto& [key, subId] : entriesOf(root.get())) {
    QxDbContextDataSubManager* sub = manager->subManager(key);
    std::unique_ptr<QxDbContextDataSubManager> made;
    if (sub) {
      sub->clear();
    } else {
      made = std::make_unique<QxDbContextDataSubManager>(key);
      sub = made.get();
    }
    sub->setDictionaryId(subId);
    QxDbDictionaryPtr subDictionary = qxDbOpenOrThrow<QxDbDictionary>(subId, QxDb::kForRead);
    std::vector<QxDbObjectId> dropped;
    for (const auto& [name, dataId] : entriesOf(subDictionary.get())) {
      QxDbObjectPtr stored = dataId.openObject();
      auto* data = dynamic_cast<QxDbObjectContextData*>(stored.get());
      if (data && data->context())
        sub->addContextData(data);
      else
        dropped.push_back(dataId);
    }
    if (!dropped.empty()) {
      subDictionary->upgradeOpen();
      for (QxDbObjectId id : dropped)
        subDictionary->removeId(id);
    }
    if (made)
      manager->setSubManager(std::move(made));
  }
}

QxResult qxDbSaveContextData(QxDbObjectContextDataManager* manager, QxDbObject* object)
{
  QxDbDatabase* db = object ? object->database() : nullptr;
  if (!db || !object->isDatabaseResident())
    return eNotInDatabase;
  if (!manager)
    return eOk;
  QxDbUndoSuspension quiet(db);

  if (!manager->hasSubManagers()) {
    // The extension dictionary is opened for write only when it holds the
    // entry (entities that never had context data close often).
    QxDbDictionaryPtr extension = qxDbOpenDictionaryOrThrow(object->extensionDictionary(), QxDb::kForRead);
    if (extension && !extension->getIdAt(QxString(kQxContextDataManagerKey)).isNull()) {
      extension = nullptr;
      qxDbOpenOrThrow<QxDbDictionary>(object->extensionDictionary(), QxDb::kForWrite)->remove(QxString(kQxContextDataManagerKey));
    }
    manager->setDictionaryId(QxDbObjectId());
    return eOk;
  }

  if (object->extensionDictionary().isNull() || object->extensionDictionary().isErased())
    object->impl()->createExtensionDictionary(object);
  {
    QxDbDictionaryPtr extension = qxDbOpenOrThrow<QxDbDictionary>(object->extensionDictionary(), QxDb::kForWrite);
    manager->setDictionaryId(findOrAddDictionary(extension.get(), QxString(kQxContextDataManagerKey)));
  }
  QxDbDictionaryPtr root = qxDbOpenOrThrow<QxDbDictionary>(manager->dictionaryId(), QxDb::kForWrite);
  manager->forEachSubManager([&](QxDbContextDataSubManager& sub) {
    sub.setDictionaryId(findOrAddDictionary(root.get(), sub.name()));
    QxDbDictionaryPtr subDictionary = qxDbOpenOrThrow<QxDbDictionary>(sub.dictionaryId(), QxDb::kForWrite);

    std::set<QxDbObjectId> unused;
    for (const auto& entry : entriesOf(subDictionary.get()))
      unused.insert(entry.second);

    for (int i = 0; i < sub.count(); ++i) {
      const QxDbContextDataSubManager::Entry& entry = sub.entryAt(i);
      QxDbObjectPtr stored = entry.storedId.isNull() ? QxDbObjectPtr() : entry.storedId.openObject(QxDb::kForWrite);
      // A stored id that no longer leads to this sub-dictionary's objects
      // is forgotten.
      if (stored && stored->ownerId() != sub.dictionaryId())
        stored = nullptr;
      if (!stored)
        sub.setStoredId(i, QxDbObjectId());
      if (stored && stored->classDescriptor() == entry.data->classDescriptor()) {
        stored->copyContentsFrom(entry.data.get());
        unused.erase(entry.storedId);
        continue;
      }
      QxRxObjectPtr made = entry.data->cloneObject();
      auto* copy = dynamic_cast<QxDbObject*>(made.get());
      if (!copy)
        throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbObject::desc());
      sub.setStoredId(i, subDictionary->setAt(QxString(u"*"), copy));
    }
    for (QxDbObjectId id : unused) {
      subDictionary->removeId(id);
      eraseStored(id, false);
    }
  });
  return eOk;
}
