#include "platform/QxPlatformThread.h"

#include <atomic>
#include <thread>

namespace qxplatform {

std::uint32_t currentThreadId()
{
  static std::atomic<std::uint32_t> next{1};
  thread_local const std::uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
  return id;
}

void yieldThread()
{
  std::this_thread::yield();
}

} // namespace qxplatform
