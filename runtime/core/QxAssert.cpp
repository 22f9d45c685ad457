#include "runtime/core/QxAssert.h"

#include <atomic>

namespace {

void defaultAssertHandler(const char*, const char*, int)
{
}

std::atomic<QxAssertFunc> g_assertHandler{defaultAssertHandler};

} // namespace

QxAssertFunc qxSetAssertHandler(QxAssertFunc handler)
{
  return g_assertHandler.exchange(handler ? handler : defaultAssertHandler);
}

void qxAssert(const char* expression, const char* fileName, int line)
{
  g_assertHandler.load()(expression ? expression : "", fileName ? fileName : "", line);
}
