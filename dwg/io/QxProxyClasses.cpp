#include "dwg/io/QxProxyClasses.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyWrapperClasses.h"
#include "runtime/core/QxError.h"

#include <optional>

namespace {

struct ClassRow {
  void (*init)();
  void (*uninit)();
};

const ClassRow kClasses[] = {
    {&QxBagFiler::rxInit, &QxBagFiler::rxUninit},
    {&QxDbProxyObject::rxInit, &QxDbProxyObject::rxUninit},
    {&QxDbProxyEntity::rxInit, &QxDbProxyEntity::rxUninit},
    {&QxDbProxyEntityData::rxInit, &QxDbProxyEntityData::rxUninit},
    {&qxProxyWrapperClassesInit, &qxProxyWrapperClassesUninit},
};

constexpr int kClassCount = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));

void removeRows(int count, bool quiet)
{
  std::optional<QxError> first;
  for (int i = 0; i < count; ++i) {
    try {
      kClasses[i].uninit();
    } catch (const QxError& error) {
      if (!first)
        first = error;
    }
  }
  if (first && !quiet)
    throw *first;
}

} // namespace

void qxProxyRegisterClasses()
{
  // Without the started DWG core there is no table for the built-in
  // proxy classes: the module then runs without proxies.
  if (!qxDbBuiltInClassTable())
    return;
  int done = 0;
  try {
    for (; done < kClassCount; ++done)
      kClasses[done].init();
  } catch (...) {
    removeRows(done, true);
    throw;
  }
}

void qxProxyRemoveClasses()
{
  if (!qxDbBuiltInClassTable())
    return;
  removeRows(kClassCount, false);
}
