// Threads and locks: what the kit expects of the operating system's
// critical sections, thread ids and zero-length sleeps.
#pragma once

#include <cstdint>
#include <mutex>

namespace qxplatform {

// A kit lock is re-entrant: the thread that holds it may enter it again.
using RecursiveMutex = std::recursive_mutex;
using RecursiveLock = std::lock_guard<std::recursive_mutex>;

// A small integer naming the calling thread for as long as it runs;
// distinct running threads get distinct ids, and 0 is never used.
std::uint32_t currentThreadId();

// Gives the rest of the calling thread's time slice to other threads.
void yieldThread();

} // namespace qxplatform
