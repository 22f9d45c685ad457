#include "dwg/core/QxFileDependencyManager.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/io/QxSystemServices.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

QX_DEFINE_RX_MEMBERS_CTOR(QxFileDependencyInfo, QxRxObject, QxFileDependencyInfo::pseudoConstructor)
QX_DEFINE_RX_MEMBERS(QxFileDependencyManager, QxRxObject)

// ---- entries ----------------------------------------------------------------

QxFileDependencyInfo::~QxFileDependencyInfo() = default;

QxRxObjectPtr QxFileDependencyInfo::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxFileDependencyInfo>::createObject());
}

QxSmartPtr<QxFileDependencyInfo> QxFileDependencyInfo::create()
{
  // Objects register their files whether or not the core module's classes
  // are registered (a database used without the module started).
  const QxRxObjectPtr made = desc() ? desc()->create() : pseudoConstructor();
  return QxSmartPtr<QxFileDependencyInfo>(dynamic_cast<QxFileDependencyInfo*>(made.get()));
}

void QxFileDependencyInfo::copyContentsFrom(const QxRxObject* other)
{
  const auto* from = dynamic_cast<const QxFileDependencyInfo*>(other);
  if (!from)
    throw QxError(eNotThatKindOfClass);
  fullFileName = from->fullFileName;
  fileName = from->fileName;
  foundPath = from->foundPath;
  fingerprintGuid = from->fingerprintGuid;
  versionGuid = from->versionGuid;
  feature = from->feature;
  modified = from->modified;
  affectsGraphics = from->affectsGraphics;
  index = from->index;
  timeStamp = from->timeStamp;
  fileSize = from->fileSize;
  referenceCount = from->referenceCount.load();
}

QxRxObjectPtr QxFileDependencyInfo::cloneObject() const
{
  QxSmartPtr<QxFileDependencyInfo> copy = create();
  copy->copyContentsFrom(this);
  return copy;
}

// ---- the manager ------------------------------------------------------------

namespace {

const char16_t* const kXrefFeature = u"Acad:XRef";
// Entries taken over from referenced drawings sit above the own ones.
constexpr std::uint32_t kReferencedBase = 0x10000;
constexpr std::uint32_t kReadAccess = 0x80000000u;
constexpr std::uint32_t kShareReadWrite = 0x40;
constexpr std::uint32_t kOpenExisting = 3;

std::uint32_t positionOf(std::uint32_t index)
{
  return index > kReferencedBase ? index - kReferencedBase : index;
}

QxString keyOf(const QxString& feature, const QxString& fullFileName)
{
  return feature + fullFileName;
}

// The last folder separator of a path; drawings name files with "\",
// the system answers with "/".
int lastSeparator(const QxString& path)
{
  return std::max(path.reverseFind(u'\\'), path.reverseFind(u'/'));
}

QxString pathOf(const QxFileDependencyInfo& entry)
{
  return entry.foundPath.isEmpty() ? entry.fullFileName : entry.foundPath + entry.fileName;
}

QxFileDependencyInfo* asEntry(const QxRxObjectPtr& object)
{
  if (!object)
    return nullptr;
  auto* entry = dynamic_cast<QxFileDependencyInfo*>(object.get());
  if (!entry)
    throw QxError(eNotThatKindOfClass);
  return entry;
}

} // namespace

class QxFileDependencyManagerImpl : public QxFileDependencyManager {
public:
  QxFileDependencyManagerImpl();
  ~QxFileDependencyManagerImpl() override;

  std::uint32_t addEntry(const QxString& feature, const QxString& fullFileName, bool affectsGraphics,
                         bool keepCount) override;
  QxResult entryByIndex(std::uint32_t index, QxSmartPtr<QxFileDependencyInfo>& entry, bool cachedOnly) override;
  QxResult entryByName(const QxString& feature, const QxString& fullFileName, QxSmartPtr<QxFileDependencyInfo>& entry,
                       bool cachedOnly) override;
  QxResult refreshEntryByIndex(std::uint32_t index) override;
  QxResult refreshEntryByName(const QxString& feature, const QxString& fullFileName) override;
  QxResult removeEntryByIndex(std::uint32_t index, bool force) override;
  QxResult removeEntryByName(const QxString& feature, const QxString& fullFileName, bool force) override;
  std::uint32_t entryCount() override;
  void beginIteration(const QxString& filterFeature, bool modifiedOnly, bool affectsGraphicsOnly,
                      bool walkReferences) override;
  std::uint32_t nextEntryIndex() override;
  void collectFeatures(QxSmartPtr<QxRxDictionary>& features) override;
  void dropReferencedEntries() override;
  void endIteration() override;

  QxDbDatabase* database = nullptr;

private:
  // The entry at the position an index names, or under a key; null when
  // there is none.
  QxSmartPtr<QxFileDependencyInfo> atPosition(std::uint32_t position) const;
  QxSmartPtr<QxFileDependencyInfo> atKey(const QxString& key, std::uint32_t* position) const;
  // Finds the entry's file; a file that is not found empties the entry's
  // position and answers false.
  bool resolve(QxFileDependencyInfo& entry, std::uint32_t position);
  // Reads the file's time and size (and a referenced drawing's GUIDs);
  // true when something changed.
  bool refreshFileInfo(QxFileDependencyInfo& entry);
  QxResult lookUp(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position, QxResult missing,
                  QxSmartPtr<QxFileDependencyInfo>& out, bool cachedOnly);
  QxResult refresh(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position, QxResult missing);
  QxResult remove(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position, QxResult missing, bool force);
  int searchHint(const QxString& feature) const;
  std::uint32_t nextNestedIndex();
  bool passesFilters(const QxFileDependencyInfo& entry) const;

  QxRxDictionaryPtr entries_;
  QxRxDictionaryIteratorPtr cursor_;
  QxString filterFeature_;
  bool modifiedOnly_ = false;
  bool affectsGraphicsOnly_ = false;
  bool walkReferences_ = false;
  std::map<QxString, int> searchHints_;
  std::map<QxString, QxSmartPtr<QxDbDatabase>> loadedReferences_;
  QxSmartPtr<QxFileDependencyManagerImpl> nestedManager_;
  std::set<std::uint32_t> takenOver_;
  std::atomic<std::int32_t> unresolvedCount_{0};
  std::unique_ptr<std::mutex> mutex_;
  std::mutex mutexGuard_;
};

QxFileDependencyManagerImpl::QxFileDependencyManagerImpl()
    : entries_(qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::WhenShared))
{
  // Position 0 is nobody's, so that index 0 can stand for no entry.
  entries_->putAt(QxString(), nullptr);
  searchHints_[QxString(kXrefFeature)] = int(QxFindFileHint::kXRefDrawing);
  searchHints_[QxString(u"Acad:Text")] = int(QxFindFileHint::kFontFile);
  searchHints_[QxString(u"Acad:Image")] = int(QxFindFileHint::kEmbeddedImageFile);
}

QxFileDependencyManagerImpl::~QxFileDependencyManagerImpl()
{
  nestedManager_ = nullptr;
  cursor_ = nullptr;
  // Each referenced drawing's manager holds a copy of the map of loaded
  // drawings, which may lead back here: let those managers go.
  for (auto& [path, loaded] : loadedReferences_)
    if (loaded && loaded.get() != database)
      QxDbDatabaseImpl::of(loaded.get())->fileDependencyManager = nullptr;
}

QxSmartPtr<QxFileDependencyInfo> QxFileDependencyManagerImpl::atPosition(std::uint32_t position) const
{
  if (position == 0 || !entries_->has(position))
    return QxSmartPtr<QxFileDependencyInfo>();
  return QxSmartPtr<QxFileDependencyInfo>(asEntry(entries_->getAt(position)));
}

QxSmartPtr<QxFileDependencyInfo> QxFileDependencyManagerImpl::atKey(const QxString& key, std::uint32_t* position) const
{
  *position = entries_->idAt(key);
  if (*position == kQxNoDictionaryId)
    return QxSmartPtr<QxFileDependencyInfo>();
  return QxSmartPtr<QxFileDependencyInfo>(asEntry(entries_->getAt(*position)));
}

int QxFileDependencyManagerImpl::searchHint(const QxString& feature) const
{
  const auto found = searchHints_.find(feature);
  return found == searchHints_.end() ? 0 : found->second;
}

std::uint32_t QxFileDependencyManagerImpl::addEntry(const QxString& feature, const QxString& fullFileName,
                                                    bool affectsGraphics, bool keepCount)
{
  const QxString key = keyOf(feature, fullFileName);
  const auto existing = [&]() -> std::uint32_t {
    std::uint32_t position = 0;
    QxSmartPtr<QxFileDependencyInfo> entry = atKey(key, &position);
    if (!entry)
      return 0;
    if (!keepCount)
      ++entry->referenceCount;
    return std::uint32_t(entry->index);
  };
  if (const std::uint32_t index = existing())
    return index;
  std::unique_lock<std::mutex> lock;
  if (qxMultiThreaded()) {
    {
      std::lock_guard<std::mutex> guard(mutexGuard_);
      if (!mutex_)
        mutex_ = std::make_unique<std::mutex>();
    }
    lock = std::unique_lock<std::mutex>(*mutex_);
    if (const std::uint32_t index = existing())
      return index;
  }
  QxSmartPtr<QxFileDependencyInfo> entry = QxFileDependencyInfo::create();
  entry->fullFileName = fullFileName;
  entry->feature = feature;
  entry->affectsGraphics = affectsGraphics;
  entry->referenceCount = 1;
  entry->modified = true;
  std::uint32_t position = 0;
  entries_->putAt(key, entry.get(), &position);
  entry->index = std::int32_t(position);
  ++unresolvedCount_;
  return position;
}

bool QxFileDependencyManagerImpl::resolve(QxFileDependencyInfo& entry, std::uint32_t position)
{
  if (!entry.fileName.isEmpty())
    return true;
  --unresolvedCount_;
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  const QxString found =
      host ? host->findFile(entry.fullFileName, database, QxFindFileHint(searchHint(entry.feature))) : QxString();
  if (found.isEmpty()) {
    entries_->putAt(position, nullptr);
    return false;
  }
  const int separator = lastSeparator(found);
  entry.fileName = separator < 0 ? found : found.mid(separator + 1);
  // A bare answer has no folder to keep: the file is then read under the
  // name the drawing gives.
  if (found != entry.fullFileName && separator >= 0)
    entry.foundPath = found.left(separator + 1);
  return true;
}

bool QxFileDependencyManagerImpl::refreshFileInfo(QxFileDependencyInfo& entry)
{
  const QxString path = pathOf(entry);
  QxRxSystemServices* system = qxSystemServices();
  if (!system)
    return false;
  const auto time = std::int32_t(system->getFileMTime(path));
  const auto size = std::int32_t(system->getFileSize(path));
  bool changed = time != entry.timeStamp || size != entry.fileSize;
  entry.timeStamp = time;
  entry.fileSize = size;
  if (entry.feature != kXrefFeature || !system->accessFile(path, kReadAccess))
    return changed;
  try {
    QxDbHostAppServices* host = database ? database->appServices() : nullptr;
    QxStreamBufPtr stream = system->createFile(path, kReadAccess, kShareReadWrite, kOpenExisting);
    if (!host || !stream)
      return changed;
    // Loaded partially: only the header is looked at.
    QxSmartPtr<QxDbDatabase> referenced = host->readDrawingFile(stream.get(), false, true);
    if (referenced && (referenced->getFINGERPRINTGUID() != entry.fingerprintGuid ||
                       referenced->getVERSIONGUID() != entry.versionGuid)) {
      entry.fingerprintGuid = referenced->getFINGERPRINTGUID();
      entry.versionGuid = referenced->getVERSIONGUID();
      changed = true;
    }
  } catch (const QxError&) {
    // A drawing that does not read leaves what the file system told.
  }
  return changed;
}

QxResult QxFileDependencyManagerImpl::lookUp(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position,
                                             QxResult missing, QxSmartPtr<QxFileDependencyInfo>& out, bool cachedOnly)
{
  out = nullptr;
  if (!entry)
    return missing;
  if (!cachedOnly) {
    if (!resolve(*entry, position))
      return eKeyNotFound;
    if (refreshFileInfo(*entry))
      entry->modified = true;
  }
  out = entry;
  return eOk;
}

QxResult QxFileDependencyManagerImpl::entryByIndex(std::uint32_t index, QxSmartPtr<QxFileDependencyInfo>& entry,
                                                   bool cachedOnly)
{
  const std::uint32_t position = positionOf(index);
  return lookUp(atPosition(position), position, eInvalidIndex, entry, cachedOnly);
}

QxResult QxFileDependencyManagerImpl::entryByName(const QxString& feature, const QxString& fullFileName,
                                                  QxSmartPtr<QxFileDependencyInfo>& entry, bool cachedOnly)
{
  std::uint32_t position = 0;
  QxSmartPtr<QxFileDependencyInfo> found = atKey(keyOf(feature, fullFileName), &position);
  return lookUp(found, position, eKeyNotFound, entry, cachedOnly);
}

QxResult QxFileDependencyManagerImpl::refresh(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position,
                                              QxResult missing)
{
  if (!entry)
    return missing;
  if (!resolve(*entry, position))
    return eKeyNotFound;
  refreshFileInfo(*entry);
  entry->modified = false;
  return eOk;
}

QxResult QxFileDependencyManagerImpl::refreshEntryByIndex(std::uint32_t index)
{
  const std::uint32_t position = positionOf(index);
  return refresh(atPosition(position), position, eInvalidIndex);
}

QxResult QxFileDependencyManagerImpl::refreshEntryByName(const QxString& feature, const QxString& fullFileName)
{
  std::uint32_t position = 0;
  QxSmartPtr<QxFileDependencyInfo> found = atKey(keyOf(feature, fullFileName), &position);
  return refresh(found, position, eKeyNotFound);
}

QxResult QxFileDependencyManagerImpl::remove(QxSmartPtr<QxFileDependencyInfo> entry, std::uint32_t position,
                                             QxResult missing, bool force)
{
  if (!entry)
    return missing;
  if (--entry->referenceCount < 1 || force) {
    // An entry never looked up still counts as unresolved.
    if (entry->fileName.isEmpty())
      --unresolvedCount_;
    entries_->putAt(position, nullptr);
  }
  return eOk;
}

QxResult QxFileDependencyManagerImpl::removeEntryByIndex(std::uint32_t index, bool force)
{
  const std::uint32_t position = positionOf(index);
  return remove(atPosition(position), position, eInvalidIndex, force);
}

QxResult QxFileDependencyManagerImpl::removeEntryByName(const QxString& feature, const QxString& fullFileName,
                                                        bool force)
{
  std::uint32_t position = 0;
  QxSmartPtr<QxFileDependencyInfo> found = atKey(keyOf(feature, fullFileName), &position);
  return remove(found, position, eKeyNotFound, force);
}

std::uint32_t QxFileDependencyManagerImpl::entryCount()
{
  std::uint32_t count = 0;
  for (QxRxDictionaryIteratorPtr it = entries_->newIterator(kQxDictCollated); !it->done(); it->next()) {
    QxSmartPtr<QxFileDependencyInfo> entry(asEntry(it->object()));
    if (unresolvedCount_ != 0 && !resolve(*entry, it->id()))
      continue;
    ++count;
  }
  unresolvedCount_ = 0;
  return count;
}

void QxFileDependencyManagerImpl::beginIteration(const QxString& filterFeature, bool modifiedOnly,
                                                 bool affectsGraphicsOnly, bool walkReferences)
{
  cursor_ = entries_->newIterator(kQxDictCollated);
  filterFeature_ = filterFeature;
  modifiedOnly_ = modifiedOnly;
  affectsGraphicsOnly_ = affectsGraphicsOnly;
  walkReferences_ = walkReferences;
  nestedManager_ = nullptr;
  takenOver_.clear();
}

std::uint32_t QxFileDependencyManagerImpl::nextNestedIndex()
{
  while (nestedManager_) {
    const std::uint32_t nestedIndex = nestedManager_->nextEntryIndex();
    if (nestedIndex == 0) {
      nestedManager_ = nullptr;
      break;
    }
    QxSmartPtr<QxFileDependencyInfo> nested;
    if (nestedManager_->entryByIndex(nestedIndex, nested, true) != eOk || !nested)
      continue;
    const QxString key = keyOf(nested->feature, nested->fullFileName);
    if (entries_->idAt(key) != kQxNoDictionaryId)
      continue;
    QxSmartPtr<QxFileDependencyInfo> copy(asEntry(nested->cloneObject()));
    std::uint32_t position = 0;
    entries_->putAt(key, copy.get(), &position);
    copy->index = std::int32_t(position + kReferencedBase);
    takenOver_.insert(std::uint32_t(copy->index));
    return std::uint32_t(copy->index);
  }
  return 0;
}

bool QxFileDependencyManagerImpl::passesFilters(const QxFileDependencyInfo& entry) const
{
  if (modifiedOnly_ && !entry.modified)
    return false;
  if (affectsGraphicsOnly_ && !entry.affectsGraphics)
    return false;
  return filterFeature_.isEmpty() || filterFeature_ == entry.feature;
}

std::uint32_t QxFileDependencyManagerImpl::nextEntryIndex()
{
  if (const std::uint32_t index = nextNestedIndex())
    return index;
  if (!cursor_)
    return 0;
  for (; !cursor_->done(); cursor_->next()) {
    // The dictionary may have emptied the slot since the cursor reached it.
    QxSmartPtr<QxFileDependencyInfo> entry(asEntry(cursor_->object()));
    const std::uint32_t position = cursor_->id();
    if (!entry || takenOver_.count(std::uint32_t(entry->index)))
      continue;
    if (!resolve(*entry, position) || !passesFilters(*entry))
      continue;
    const auto index = std::uint32_t(entry->index);
    if (!walkReferences_) {
      if (index > kReferencedBase)
        continue;
      cursor_->next();
      return index;
    }
    cursor_->next();
    if (entry->feature != kXrefFeature)
      return index;
    const QxString path = pathOf(*entry);
    if (loadedReferences_.count(path))
      return index;
    QxSmartPtr<QxDbDatabase> referenced;
    QxDbHostAppServices* host = database ? database->appServices() : nullptr;
    QxRxSystemServices* system = qxSystemServices();
    if (host && system)
      if (QxStreamBufPtr stream = system->createFile(path, kReadAccess, kShareReadWrite, kOpenExisting))
        referenced = host->readDrawingFile(stream.get(), false, true, QxString());
    loadedReferences_[path] = referenced;
    if (referenced) {
      auto nested = referenced->fileDependencyManager();
      nestedManager_ = QxSmartPtr<QxFileDependencyManagerImpl>(dynamic_cast<QxFileDependencyManagerImpl*>(nested.get()));
      if (nestedManager_) {
        nestedManager_->beginIteration(filterFeature_, modifiedOnly_, affectsGraphicsOnly_, true);
        nestedManager_->loadedReferences_ = loadedReferences_;
      }
    }
    return index;
  }
  return 0;
}

void QxFileDependencyManagerImpl::collectFeatures(QxSmartPtr<QxRxDictionary>& features)
{
  features = qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::WhenShared);
  for (QxRxDictionaryIteratorPtr it = entries_->newIterator(kQxDictCollated); !it->done(); it->next())
    if (const QxFileDependencyInfo* entry = asEntry(it->object()))
      features->putAt(entry->feature, nullptr);
}

void QxFileDependencyManagerImpl::dropReferencedEntries()
{
  for (QxRxDictionaryIteratorPtr it = entries_->newIterator(kQxDictCollated); !it->done(); it->next()) {
    const QxFileDependencyInfo* entry = asEntry(it->object());
    if (entry && std::uint32_t(entry->index) > kReferencedBase)
      entries_->putAt(it->id(), nullptr);
  }
}

void QxFileDependencyManagerImpl::endIteration()
{
  cursor_ = nullptr;
  nestedManager_ = nullptr;
}

QxFileDependencyManagerPtr qxCreateFileDependencyManager(QxDbDatabase* database)
{
  auto manager = QxRxObjectImpl<QxFileDependencyManagerImpl>::createObject();
  manager->database = database;
  return QxFileDependencyManagerPtr(manager.get());
}

void qxAddFileDependency(QxDbDatabase* database, const QxString& feature, const QxString& fullFileName)
{
  if (database && !fullFileName.isEmpty())
    database->fileDependencyManager()->addEntry(feature, fullFileName, false, false);
}

void qxRemoveFileDependency(QxDbDatabase* database, const QxString& feature, const QxString& fullFileName)
{
  if (database && !fullFileName.isEmpty())
    database->fileDependencyManager()->removeEntryByName(feature, fullFileName, false);
}

QxSmartPtr<QxFileDependencyManager> QxDbDatabase::fileDependencyManager() const
{
  QxRxObjectPtr& held = QxDbDatabaseImpl::of(this)->fileDependencyManager;
  if (!held)
    held = qxCreateFileDependencyManager(const_cast<QxDbDatabase*>(this));
  return QxSmartPtr<QxFileDependencyManager>(static_cast<QxFileDependencyManager*>(held.get()));
}
