// What the pooled allocators need of the kit's threads: whether more than
// one kit thread runs, and pool locks made on first use.
#pragma once

#include "platform/QxPlatformThread.h"

#include <atomic>

// True while more than one kit thread runs (the threads counter is above 1).
bool qxAllocatorSeveralThreads();

// The lock of a cell, made on first use (under a process-wide guard while
// several threads run, so that one cell never gets two locks). Null when
// it cannot be made; the caller then goes on without a lock.
qxplatform::RecursiveMutex* qxAllocatorEnsureLock(std::atomic<qxplatform::RecursiveMutex*>& cell);

// Deletes the lock of a cell, if one was made, and clears the cell.
void qxAllocatorDestroyLock(std::atomic<qxplatform::RecursiveMutex*>& cell);
