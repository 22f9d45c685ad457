#include "dwg/core/QxDbFilerController.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/io/QxSystemServices.h"

#include <cwctype>

QX_DEFINE_RX_MEMBERS(QxDbFilerController, QxRxObject)

namespace {

constexpr char16_t kRecomposeDataKey[] = u"ACDB_RECOMPOSE_DATA";
constexpr char16_t kDecomposeDataKey[] = u"AcDsDecomposeData";
constexpr int kSoftPointerGroup = 330;

// The loaded mark stays only on stubs that can still be read again.
constexpr std::uint32_t kKeepsLoadedMark = kQxStubErasedBits | kQxStubPlaceholder | kQxStubQueued;

void forEachStub(QxDbDatabase* database, void (*visit)(QxDbStub*))
{
  QxHandleTree* tree = database ? database->dbImpl()->handleTree.get() : nullptr;
  if (!tree)
    return;
  for (QxHandleTree::Iterator it(*tree); !it.done(); it.next())
    visit(it.current());
}

void clearLoadMarks(QxDbDatabase* database)
{
  forEachStub(database, [](QxDbStub* stub) {
    if (!stub->hasFlag(kKeepsLoadedMark))
      stub->clearFlag(kQxStubLoaded);
    stub->clearFlag(kQxStubQueued | kQxStubHardReferenced);
  });
}

// The block steps after a load: files up to AC1015 link their entities
// in a chain, which every block now turns into its list; then every block
// takes back a dynamic block name kept by an older save. Chain faults go
// to the host even in a recovery: its report is summed up by then.
void completeBlocks(QxDbDatabase* database, int version)
{
  constexpr int kLastChainedVersion = 23; // AC1015
  QxDbObjectPtr opened = database->dbImpl()->idBlockTable.openObject(QxDb::kForRead);
  auto* blocks = dynamic_cast<QxDbSymbolTable*>(opened.get());
  if (!blocks)
    return;
  QxArray<QxDbObjectId> ids;
  for (QxDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    ids.append(it->getRecordId());
  if (version <= kLastChainedVersion) {
    for (const QxDbObjectId& id : ids) {
      QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
      if (auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get()))
        QxDbBlockTableRecordImpl::of(record)->resolvePendingChain();
    }
  }
  for (const QxDbObjectId& id : ids) {
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    if (auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get()))
      QxDbBlockTableRecordImpl::of(record)->restoreDynamicBlockName(blocks);
  }
}

// Records on the database implementation, after loading, model space's
// first entity, model space and the handle seed.
void recordLoadState(QxDbDatabase* database)
{
  if (!database)
    return;
  QxDbDatabaseImpl* impl = database->dbImpl();
  impl->loadedModelSpace = database->getModelSpaceId();
  impl->loadedHandseed = database->handseed();
  impl->loadedFirstEntity = QxDbObjectId();
  // A model space that does not open (a damaged drawing) records no entity.
  try {
    QxSmartPtr<QxDbBlockTableRecord> space =
        qxDbCastOrThrow<QxDbBlockTableRecord>(impl->loadedModelSpace.openObject(QxDb::kForRead));
    if (!space)
      return;
    QxSmartPtr<QxDbObjectIterator> it = space->newIterator();
    if (it && !it->done())
      impl->loadedFirstEntity = it->objectId();
  } catch (const QxError&) {
  }
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

} // namespace

QxDbFilerController::QxDbFilerController()
    : deferredLock_(std::make_unique<QxMutex>()), version_(kQxDbFilerDefaultVersion),
      maintenance_(kQxDbFilerDefaultMaintenance)
{
}

QxDbFilerController::~QxDbFilerController() { endProgress(); }

int QxDbFilerController::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = maintenance_;
  return version_;
}

void QxDbFilerController::setDwgVersion(int version, int maintenance)
{
  version_ = version;
  maintenance_ = maintenance;
}

void QxDbFilerController::setStream(QxStreamBuf* stream)
{
  stream_ = stream;
}

void QxDbFilerController::finishLoading(QxDbDatabase* database)
{
  if (database) {
    QxDbDatabaseImpl* impl = database->dbImpl();
    const bool wasLoading = impl->isLoading;
    impl->isLoading = true;
    try {
      completeBlocks(database, version_);
      if (partialLoad_) {
        // What a partial load cannot complete is dropped rather than kept
        // half known.
        impl->recomposeSet.clear();
        if (QxDbDictionaryPtr root = qxDbOpenDictionary(database->getNamedObjectsDictionaryId(), QxDb::kForWrite))
          root->remove(QxString(kDecomposeDataKey));
        impl->dataStorage.reset();
      } else if (impl->sourceFileKind == 0) {
        readRecomposeData(database);
      }
      recordLoadState(database);
    } catch (...) {
      impl->isLoading = wasLoading;
      throw;
    }
    impl->isLoading = wasLoading;
    // The load's marks go with the load (the destructor cannot rely on the
    // database still being there).
    clearLoadMarks(database);
  }
  stream_ = nullptr;
}

QxStreamBuf* QxDbFilerController::stream() const
{
  return stream_.get();
}

void QxDbFilerController::attachDatabase(QxDbDatabase* database)
{
  database_ = database;
}

QxDbDxfResolverHost* QxDbFilerController::resolverHost() { return nullptr; }

void QxDbFilerController::startDbLoading(QxDbDatabase* database)
{
  attachDatabase(database);
  if (database)
    database->dbImpl()->fileController = this;
}

void QxDbFilerController::endDbLoading() {}

void QxDbFilerController::setPassword(const QxString&) {}

void QxDbFilerController::queueReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  pending_.emplace_back(id, static_cast<int>(kind));
}

bool QxDbFilerController::takeQueuedReference(QxDbObjectId& id, QxDbReferenceKind& kind)
{
  if (pending_.empty())
    return false;
  id = pending_.front().first;
  kind = static_cast<QxDbReferenceKind>(pending_.front().second);
  pending_.pop_front();
  return true;
}

void QxDbFilerController::deferProxyRestore(const QxDbObjectId& id)
{
  std::lock_guard<QxMutex> hold(*deferredLock_);
  deferredProxies_.push_back(id);
}

std::vector<QxDbObjectId> QxDbFilerController::takeDeferredProxies()
{
  std::lock_guard<QxMutex> hold(*deferredLock_);
  std::vector<QxDbObjectId> taken;
  taken.swap(deferredProxies_);
  return taken;
}

std::size_t QxDbFilerController::deferredProxyCount() const
{
  std::lock_guard<QxMutex> hold(*deferredLock_);
  return deferredProxies_.size();
}

// ---- file classes ---------------------------------------------------------------

QxString QxDbFilerController::applicationModuleName(const QxString& appName)
{
  const char16_t* text = appName.c_str();
  int begin = 0;
  int end = appName.length();
  while (begin < end && text[begin] == u'"')
    ++begin;
  for (int i = begin; i < end; ++i) {
    if (text[i] == u'|') {
      end = i;
      break;
    }
  }
  while (end > begin && text[end - 1] == u'"')
    --end;
  while (begin < end && isBlank(text[begin]))
    ++begin;
  while (end > begin && isBlank(text[end - 1]))
    --end;
  return appName.midCount(begin, end - begin);
}

void QxDbFilerController::registerFileClass(QxRxClass* rxClass, int index)
{
  if (!rxClass || !database_)
    throw QxError(eInvalidInput);
  const QxString name = rxClass->name();
  QxDbHostAppServices* host = database_->appServices();
  const int demandLoad = host ? host->getDEMANDLOAD() : 3;
  if (!qxClassDictionary()->has(name) && (demandLoad & 1) && rxClass->proxyFlags() != 0) {
    const QxString module = applicationModuleName(rxClass->applicationName());
    QxRxDynamicLinker* root = qxRuntimeRoot();
    if (root && !module.isEmpty()) {
      // An application that cannot be loaded leaves its class unknown.
      try {
        root->loadModule(module, true);
      } catch (const QxError&) {
      }
      // The application may have brought the class itself.
      if (QxRxClass* loaded = qxDbRegisteredClass(name))
        rxClass = loaded;
    }
  }
  QxDbDwgClassList& list = database_->dbImpl()->classList;
  if (index < 0)
    list.append(name, rxClass);
  else
    list.setAt(static_cast<std::uint32_t>(index), name, rxClass);
}

// ---- progress -------------------------------------------------------------------

void QxDbFilerController::startProgress(QxDbDatabase* database, const QxString& text)
{
  if (!meter_) {
    QxDbHostAppServices* host = database ? database->appServices() : nullptr;
    meter_ = host ? host->newProgressMeter() : nullptr;
    meterHost_ = meter_ ? host : nullptr;
  }
  if (!meter_)
    return;
  meter_->setLimit(static_cast<int>(database->approxNumObjects()));
  meter_->start(text);
}

void QxDbFilerController::endProgress()
{
  if (!meter_)
    return;
  QxDbHostProgressMeter* meter = meter_;
  meter_ = nullptr;
  meter->stop();
  meterHost_->releaseProgressMeter(meter);
  meterHost_ = nullptr;
}

void QxDbFilerController::setProgressLimit(int limit)
{
  if (meter_)
    meter_->setLimit(limit);
}

void QxDbFilerController::meterProgress()
{
  if (meter_)
    meter_->meterProgress();
}

// ---- after loading --------------------------------------------------------------

void QxDbFilerController::refreshTablesForCodePage()
{
  QxDbDatabase* db = database_;
  QxRxSystemServices* system = qxSystemServices();
  if (!db || !system || static_cast<int>(system->systemCodePage()) == db->getDWGCODEPAGE())
    return;
  const QxDbObjectId tables[] = {db->getBlockTableId(),   db->getLayerTableId(),   db->getTextStyleTableId(),
                                 db->getLinetypeTableId(), db->getViewTableId(),    db->getUCSTableId(),
                                 db->getViewportTableId(), db->getRegAppTableId(), db->getDimStyleTableId()};
  for (const QxDbObjectId& id : tables) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    if (auto* table = dynamic_cast<QxDbSymbolTable*>(object.get()))
      QxDbSymbolTableImpl::of(table)->sort();
  }
}

void QxDbFilerController::readRecomposeData(QxDbDatabase* database)
{
  QxDbDictionaryPtr root = qxDbOpenDictionary(database->getNamedObjectsDictionaryId(), QxDb::kForRead);
  if (!root)
    return;
  const QxDbObjectId recordId = root->getIdAt(QxString(kRecomposeDataKey));
  QxSmartPtr<QxDbXrecord> record = qxDbCastOrThrow<QxDbXrecord>(recordId.openObject(QxDb::kForWrite));
  if (!record)
    return;
  std::set<QxDbObjectId>& set = database->dbImpl()->recomposeSet;
  set.clear();
  for (QxResBufPtr item = record->rbChain(database); item; item = QxResBufPtr(item->next())) {
    if (item->restype() != kSoftPointerGroup)
      continue;
    const QxDbObjectId id = database->getObjectId(item->getHandle(), false);
    if (!id.isNull() && !id.isErased())
      set.insert(id);
  }
  root->upgradeOpen();
  root->remove(QxString(kRecomposeDataKey));
  record->erase(true);
}

void QxDbFilerController::writeRecomposeData(QxDbDatabase* database)
{
  const std::set<QxDbObjectId>& set = database->dbImpl()->recomposeSet;
  QxDbDictionaryPtr root = qxDbOpenDictionaryOrThrow(database->getNamedObjectsDictionaryId(), QxDb::kForWrite);
  if (!root)
    return;
  QxSmartPtr<QxDbXrecord> record =
      qxDbCastOrThrow<QxDbXrecord>(root->getIdAt(QxString(kRecomposeDataKey)).openObject(QxDb::kForWrite));
  if (set.empty()) {
    if (record) {
      root->remove(QxString(kRecomposeDataKey));
      record->erase(true);
    }
    return;
  }
  if (!record) {
    QxRxClass* xrecordClass = qxDbRegisteredClass(QxString(u"AcDbXrecord"));
    if (!xrecordClass)
      throw QxError(QxString(u"QxDbQxDbXrecordis not loaded"));
    record = QxSmartPtr<QxDbXrecord>(dynamic_cast<QxDbXrecord*>(xrecordClass->create().get()));
    if (!record)
      throw QxError(QxString(u"QxDbQxDbXrecordis not loaded"));
    root->setAt(QxString(kRecomposeDataKey), record.get());
  }
  QxResBufPtr head;
  QxResBuf* tail = nullptr;
  for (const QxDbObjectId& id : set) {
    QxResBufPtr item = QxResBuf::newRb(kSoftPointerGroup);
    item->setObjectId(id);
    if (tail)
      tail->setNext(item.get());
    else
      head = item;
    tail = item.get();
  }
  record->setFromRbChain(head.get(), database);
}

bool QxDbFilerController::isInRecomposeSet(QxDbDatabase* database, const QxDbObjectId& id)
{
  return database && database->dbImpl()->recomposeSet.count(id) != 0;
}

void QxDbFilerController::finishObjectLoad(QxDbObject* object, int format)
{
  try {
    object->decomposeRoundTripDataOnce(format, dwgVersion(), auditInfo());
  } catch (const QxError& error) {
    if (auditInfo())
      return;
    if (QxDbHostAppServices* host = database()->appServices())
      host->warnAboutObject(nullptr, error.code(), object->objectId());
  }
}
