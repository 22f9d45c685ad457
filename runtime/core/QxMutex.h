// Kit locks. QxMutex is always there and always taken; QxMutexAux makes its
// critical section on first need and locks only while more than one kit
// thread runs.
#pragma once

#include "platform/QxPlatformThread.h"

#include <atomic>

class QxMutex {
public:
  QxMutex() = default;
  QxMutex(const QxMutex&) = delete;
  QxMutex& operator=(const QxMutex&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  // Makes the critical section of `cell` when it has none. With more than
  // one kit thread the creation runs under one process-wide guard.
  static qxplatform::RecursiveMutex* ensureCreated(std::atomic<qxplatform::RecursiveMutex*>& cell);

private:
  qxplatform::RecursiveMutex mutex_;
};

class QxMutexAux {
public:
  QxMutexAux() = default;
  ~QxMutexAux();
  QxMutexAux(const QxMutexAux&) = delete;
  QxMutexAux& operator=(const QxMutexAux&) = delete;

  // Locks when more than one kit thread runs; answers whether it did.
  bool lockIfShared();
  void unlock();

private:
  std::atomic<qxplatform::RecursiveMutex*> cell_{nullptr};
};

// Holds a QxMutexAux for a scope: unlocks at the end only what it locked at
// the start, whatever the threads counter reads by then.
class QxMutexAuxLock {
public:
  explicit QxMutexAuxLock(QxMutexAux& mutex) : mutex_(mutex), locked_(mutex.lockIfShared()) {}
  ~QxMutexAuxLock()
  {
    if (locked_)
      mutex_.unlock();
  }
  QxMutexAuxLock(const QxMutexAuxLock&) = delete;
  QxMutexAuxLock& operator=(const QxMutexAuxLock&) = delete;

private:
  QxMutexAux& mutex_;
  bool locked_;
};
