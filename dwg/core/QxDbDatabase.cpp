#include "dwg/core/QxDbDatabase.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbStubFactory.h"
#include "dwg/core/QxDgMutexPool.h"

#include <algorithm>

// ---- implementation record ----

QxDbDatabaseImpl::QxDbDatabaseImpl() : handleTree(new QxHandleTree(qxDbCreateStubFactory()))
{
  undoDisableCount.fetch_add(1);
}

QxDbDatabaseImpl::~QxDbDatabaseImpl()
{
  beingDestroyed = true;
  // The tree frees every stub, dropping the objects they hold.
  handleTree.reset();
  if (ownStub) {
    // The own stub's reference to the database is the one being given
    // up: it is not released again.
    ownStub->object = nullptr;
    std::unique_ptr<QxDbStubFactory> factory(qxDbCreateStubFactory());
    factory->freeStub(ownStub);
    ownStub = nullptr;
  }
}

QxDbDatabaseImpl* QxDbDatabaseImpl::of(const QxDbDatabase* database) { return database ? database->impl() : nullptr; }

QxDgMutexPool& QxDbDatabaseImpl::objectLocks()
{
  if (!mutexPool)
    mutexPool = std::make_unique<QxDgMutexPool>();
  return *mutexPool;
}

// ---- database object ----

QxSmartPtr<QxDbDatabase> QxDbDatabase::createObject()
{
  return QxSmartPtr<QxDbDatabase>(new QxDbDatabase, kQxAttach);
}

QxDbDatabase::QxDbDatabase() : impl_(new QxDbDatabaseImpl)
{
  try {
    impl_->database = this;
    {
      std::unique_ptr<QxDbStubFactory> factory(qxDbCreateStubFactory());
      impl_->ownStub = factory->createStub(this, QxDbHandle());
    }
    // The stub refers to the database and holds one reference to it.
    impl_->ownStub->object = this;
    impl_->referenceCount.fetch_add(1);
    impl_->ownStub->setFlag(kQxStubDatabaseOwn);
  } catch (...) {
    delete impl_;
    throw;
  }
}

QxDbDatabase::~QxDbDatabase()
{
  delete impl_;
  impl_ = nullptr;
}

void QxDbDatabase::addReference() { impl_->referenceCount.fetch_add(1, std::memory_order_relaxed); }

void QxDbDatabase::releaseReference()
{
  if (impl_->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 2)
    return;
  // Only the stub's reference is left: farewell, then delete. The count
  // is held at 2 meanwhile so that a reactor taking and dropping a
  // reference does not start a second farewell.
  impl_->referenceCount.store(2);
  const std::vector<QxDbDatabaseReactor*> snapshot = impl_->reactors;
  for (QxDbDatabaseReactor* reactor : snapshot) {
    const auto& current = impl_->reactors;
    if (std::find(current.begin(), current.end(), reactor) != current.end())
      reactor->onDatabaseDestroying(this);
  }
  impl_->referenceCount.store(1);
  delete this;
}

std::int32_t QxDbDatabase::referenceCount() const { return impl_->referenceCount.load(std::memory_order_acquire); }

QxDbObjectId QxDbDatabase::objectId() const { return QxDbObjectId(impl_->ownStub); }

QxDbObjectId QxDbDatabase::getObjectId(QxDbHandle handle, bool createIfNotFound)
{
  if (handle.isNull())
    return QxDbObjectId();
  if (QxDbStub* stub = impl_->handleTree->findStub(handle))
    return QxDbObjectId(stub);
  if (!createIfNotFound)
    return QxDbObjectId();
  return QxDbObjectId(impl_->handleTree->addStub(this, handle));
}

QxDbHandle QxDbDatabase::handseed() const { return impl_->handleTree->nextHandle(); }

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
  ReactorListLock hold(impl_);
  auto& list = impl_->reactors;
  if (std::find(list.begin(), list.end(), reactor) == list.end())
    list.push_back(reactor);
}

void QxDbDatabase::removeReactor(QxDbDatabaseReactor* reactor)
{
  ReactorListLock hold(impl_);
  auto& list = impl_->reactors;
  auto found = std::find(list.begin(), list.end(), reactor);
  if (found != list.end())
    list.erase(found);
}

int QxDbDatabase::multiThreadedMode() const { return impl_->multiThreadedMode; }

void QxDbDatabase::setMultiThreadedMode(int mode) { impl_->multiThreadedMode = mode; }

QxDbHostAppServices* QxDbDatabase::appServices() const { return impl_->hostServices; }

QxString QxDbDatabase::getFilename() const { return impl_->fileName; }

void QxDbDatabase::setFilename(const QxString& name) { impl_->fileName = name; }

#define QX_DB_STANDARD_ID(Name)                                                                    \
  QxDbObjectId QxDbDatabase::get##Name##Id() const { return impl_->id##Name; }
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_STANDARD_ID

// ---- reactor base bodies ----

void QxDbDatabaseReactor::onObjectAdded(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectEraseChanged(const QxDbDatabase*, const QxDbObject*, bool) {}
void QxDbDatabaseReactor::onObjectAdditionUndone(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectAdditionRedone(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectOpenedForChange(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onObjectChanged(const QxDbDatabase*, const QxDbObject*) {}
void QxDbDatabaseReactor::onDatabaseDestroying(const QxDbDatabase*) {}
