#include "runtime/core/QxRxModule.h"

#include "runtime/core/QxCoreClasses.h"

QX_DEFINE_RX_CORE_MEMBERS(QxRxModule, QxRxObject)

namespace {

std::atomic<const QxStaticModuleMapEntry*> g_staticModuleMap{nullptr};

} // namespace

void qxRegisterStaticModuleMap(const QxStaticModuleMapEntry* map)
{
  g_staticModuleMap.store(map, std::memory_order_release);
}

const QxStaticModuleMapEntry* qxStaticModuleMap()
{
  return g_staticModuleMap.load(std::memory_order_acquire);
}
