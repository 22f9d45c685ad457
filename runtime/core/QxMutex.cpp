#include "runtime/core/QxMutex.h"

#include "runtime/core/QxThreadsCounter.h"

qxplatform::RecursiveMutex* QxMutex::ensureCreated(std::atomic<qxplatform::RecursiveMutex*>& cell)
{
  if (qxplatform::RecursiveMutex* existing = cell.load(std::memory_order_acquire))
    return existing;
  auto create = [&cell] {
    qxplatform::RecursiveMutex* made = cell.load(std::memory_order_acquire);
    if (!made) {
      made = new qxplatform::RecursiveMutex;
      cell.store(made, std::memory_order_release);
    }
    return made;
  };
  if (qxMultiThreaded()) {
    static qxplatform::RecursiveMutex guard;
    qxplatform::RecursiveLock hold(guard);
    return create();
  }
  return create();
}

QxMutexAux::~QxMutexAux()
{
  delete cell_.exchange(nullptr);
}

bool QxMutexAux::lockIfShared()
{
  if (!qxMultiThreaded())
    return false;
  QxMutex::ensureCreated(cell_)->lock();
  return true;
}

void QxMutexAux::unlock()
{
  if (qxplatform::RecursiveMutex* m = cell_.load(std::memory_order_acquire))
    m->unlock();
}
