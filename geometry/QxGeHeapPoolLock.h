// The lock under which the geometry heap pools are created. It lives from
// start-up to exit; pool code that runs outside that window (during the
// teardown of other globals) goes on without it.
#pragma once

#include "platform/QxPlatformThread.h"

class QxGeHeapPoolLock {
public:
  QxGeHeapPoolLock() = default;
  // Deletes the lock, then marks it gone.
  ~QxGeHeapPoolLock() { shutDown(); }
  QxGeHeapPoolLock(const QxGeHeapPoolLock&) = delete;
  QxGeHeapPoolLock& operator=(const QxGeHeapPoolLock&) = delete;

  bool isAlive() const { return alive_; }
  // Both do nothing once the lock is gone.
  void enter();
  void leave();
  void shutDown() { alive_ = false; }

  // The process's pool lock.
  static QxGeHeapPoolLock& instance();

private:
  qxplatform::RecursiveMutex mutex_;
  bool alive_ = true;
};
