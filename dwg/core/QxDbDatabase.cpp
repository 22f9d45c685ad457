#include "dwg/core/QxDbDatabase.h"
#include "runtime/core/QxAssert.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbStubFactory.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDgMutexPool.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxTraceStorage.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"


// ---- implementation record ----

QxDbDatabaseImpl::QxDbDatabaseImpl()
    : classes(qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always)),
      handleTree(new QxHandleTree(qxDbCreateStubFactory()))
{
  undoDisableCount.fetch_add(1);
}

QxDbDatabaseImpl::~QxDbDatabaseImpl()
{
  beingDestroyed = true;
  // A database that goes while it holds ANNOTATIVEDWG locks gives them up.
  if (annotativeDwgLocks > 0) {
    annotativeDwgLocks = 1;
    unlockAnnotativeDwg();
  }
  releaseStubs();
}

void QxDbDatabaseImpl::releaseStubs()
{
  // The tree frees every stub, dropping the objects they hold.
  handleTree.reset();
  if (QxDbStub* own = stub()) {
    own->object = nullptr;
    std::unique_ptr<QxDbStubFactory> factory(qxDbCreateStubFactory());
    factory->freeStub(own);
    setStub(nullptr);
  }
}

QxDbDatabaseImpl* QxDbDatabaseImpl::of(const QxDbDatabase* database) { return database ? database->dbImpl() : nullptr; }

// ---- database object ----

namespace {
QxRxObjectPtr newDatabase() { return QxRxObjectPtr(QxDbDatabase::createObject()); }
} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbDatabase, QxDbObject, newDatabase)

QxSmartPtr<QxDbDatabase> QxDbDatabase::createObject()
{
  return QxSmartPtr<QxDbDatabase>(new QxDbDatabase, kQxAttach);
}

QxDbDatabase::QxDbDatabase()
    : QxDbObject(new QxDbDatabaseImpl), dbImpl_(static_cast<QxDbDatabaseImpl*>(QxDbObject::impl()))
{
  // The record counts the creator's reference; the own stub, made with
  // handle 0, adds one more and refers back to the database.
  {
    std::unique_ptr<QxDbStubFactory> factory(qxDbCreateStubFactory());
    dbImpl_->setStub(factory->createStub(this, QxDbHandle()));
  }
  dbImpl_->setUndoEpoch(kQxObjNoEpoch);
  dbImpl_->setTransactionEpoch(kQxObjNoEpoch);
  dbImpl_->setDatabase(this);
  qxDbStubSetObject(dbImpl_->stub(), this);
  dbImpl_->stub()->setFlag(kQxStubDatabaseOwn);
}

QxDbDatabase::~QxDbDatabase()
{
  // The objects go while the database is still whole: their closing may
  // ask it for its state. The object part then deletes the record.
  dbImpl_->beingDestroyed = true;
  qxDbReleaseTransactions(this);
  dbImpl_->releaseStubs();
}

void QxDbDatabase::addReference() { dbImpl_->referenceCount().fetch_add(1, std::memory_order_relaxed); }

void QxDbDatabase::releaseReference()
{
  std::atomic<std::int32_t>& count = dbImpl_->referenceCount();
  if (count.fetch_sub(1, std::memory_order_acq_rel) != 2)
    return;
  // Only the stub's reference is left: farewell, then delete. The count
  // is held at 2 meanwhile so that a reactor taking and dropping a
  // reference does not start a second farewell. The event reactors hear
  // of it first, then the database's own reactors.
  // A reactor that throws is reported; it must not stop the release, which
  // runs inside a smart pointer's destructor.
  count.store(2);
  try {
    if (QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl())
      events->fire_databaseToBeDestroyed(this);
  } catch (...) {
    qxAssert("an event reactor failed while a database was destroyed", __FILE__, __LINE__);
  }
  qxDbWalkDatabaseReactors(
      this,
      [](QxDbDatabaseReactor* reactor, void* database) {
        try {
          reactor->onDatabaseDestroying(static_cast<const QxDbDatabase*>(database));
        } catch (...) {
          qxAssert("a database reactor failed while its database was destroyed", __FILE__, __LINE__);
        }
      },
      this);
  count.store(1);
  delete this;
}

std::int32_t QxDbDatabase::referenceCount() const { return dbImpl_->references(); }

QxDbObjectId QxDbDatabase::addObject(QxDbObject* object, QxDbObjectId ownerId, QxDbHandle* handle)
{
  if (!object)
    return QxDbObjectId();
  QxDbObjectImpl* impl = object->requireOpenForRead();
  if (impl->database() && impl->database() != this)
    throw QxError(eWrongDatabase);
  if (impl->database() == this && impl->stub())
    return QxDbObjectId();
  QxDbHandle wanted = handle ? *handle : QxDbHandle();
  if (wanted.isNull())
    wanted = dbImpl_->handleTree->freeHandle();
  // The largest handle in use leaves no next one (the seed wrapped to 0).
  if (wanted.isNull())
    throw QxError(eNullHandle);
  // A stub made ahead for a reference, or holding a placeholder or an
  // erased object, takes the new object; a live object keeps its handle.
  if (const QxDbStub* taken = dbImpl_->handleTree->findStub(wanted)) {
    if (taken->object && !taken->hasFlag(kQxStubPlaceholderBits | kQxStubErasedBits))
      throw qxMakeErrorWithId(eDuplicateHandle, QxDbObjectId(const_cast<QxDbStub*>(taken)));
  }
  // The class goes into the class list first: a class that cannot be
  // described leaves the object out of the database. Without the proxy
  // class (a database used outside the core module) no list is kept.
  if (QxProxyClass::desc())
    registerObjectClass(object);
  const QxDbObjectId id = getObjectId(wanted, true);
  id.stub()->owner = ownerId.stub();
  id.bindObject(object);
  if (!(dbImpl_->newDrawingFlag && dbImpl_->fileVersion <= 16))
    id.stub()->setFlag(kQxStubDecomposed);
  // Undoing the addition erases the object again.
  object->requireOpenForWrite(false, true);
  qxDbWriteUndoAddRecord(object, true);
  object->requireOpenForWrite();
  impl->setTransactionEpoch(static_cast<std::uint32_t>(dbImpl_->transactionDepth));
  object->setOwnerId(ownerId);
  impl->commitPendingFields(object);
  // Owned entities held while the owner was outside a database follow it.
  if (QxEntityContainer* container = impl->entityContainer())
    container->addToDatabase();
  if (handle)
    *handle = wanted;
  return id;
}

QxDbObjectId QxDbDatabase::getObjectId(QxDbHandle handle, bool createIfNotFound)
{
  if (handle.isNull()) {
    if (createIfNotFound)
      throw QxError(eInvalidInput);
    return QxDbObjectId();
  }
  if (QxDbStub* stub = dbImpl_->handleTree->findStub(handle))
    return QxDbObjectId(stub);
  if (!createIfNotFound)
    return QxDbObjectId();
  return QxDbObjectId(dbImpl_->handleTree->addStub(this, handle));
}

QxDbHandle QxDbDatabase::handseed() const { return dbImpl_->handleTree->nextHandle(); }

namespace {

// The reactor list is locked only while the database runs threaded.
class ReactorListLock {
public:
  explicit ReactorListLock(QxDbDatabaseImpl* impl)
      : lock_(impl->multiThreadedMode != 0 ? &impl->reactorLock : nullptr)
  {
    if (lock_)
      lock_->lock();
  }
  ~ReactorListLock()
  {
    if (lock_)
      lock_->unlock();
  }
  ReactorListLock(const ReactorListLock&) = delete;
  ReactorListLock& operator=(const ReactorListLock&) = delete;

private:
  QxMutex* lock_;
};

} // namespace

void QxDbDatabase::addReactor(QxDbDatabaseReactor* reactor)
{
  if (!reactor)
    return;
  ReactorListLock hold(dbImpl_);
  dbImpl_->reactors.append(reactor);
}

void QxDbDatabase::removeReactor(QxDbDatabaseReactor* reactor)
{
  ReactorListLock hold(dbImpl_);
  QxArray<QxDbDatabaseReactor*>& list = dbImpl_->reactors;
  const QxArray<QxDbDatabaseReactor*>& entries = list;
  for (std::uint32_t i = 0; i < entries.length(); ++i) {
    if (entries[i] == reactor) {
      list.removeAt(i);
      return;
    }
  }
}

int QxDbDatabase::multiThreadedMode() const { return dbImpl_->multiThreadedMode; }

void QxDbDatabase::setMultiThreadedMode(int mode) { dbImpl_->multiThreadedMode = mode; }

QxDbHostAppServices* QxDbDatabase::appServices() const { return dbImpl_->hostServices; }

QxString QxDbDatabase::getFilename() const { return dbImpl_->fileName; }

void QxDbDatabase::setFilename(const QxString& name) { dbImpl_->fileName = name; }

#define QX_DB_STANDARD_ID(Name)                                                                    \
  QxDbObjectId QxDbDatabase::get##Name##Id() const { return dbImpl_->id##Name; }
#define QX_DB_CACHED_ID(Name)
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_CACHED_ID
#undef QX_DB_STANDARD_ID
