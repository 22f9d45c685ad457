#include "dwg/io/QxProxyClasses.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/io/QxClassRegistration.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyWrapperClasses.h"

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

void addRow(int row) { kClasses[row].init(); }
void removeRow(int row) { kClasses[row].uninit(); }

} // namespace

void qxProxyRegisterClasses()
{
  // Without the started DWG core there is no table for the built-in
  // proxy classes: the module then runs without proxies.
  if (!qxDbBuiltInClassTable())
    return;
  qxAddAllOrNone(kClassCount, &addRow, &removeRow);
}

void qxProxyRemoveClasses()
{
  if (!qxDbBuiltInClassTable())
    return;
  qxRemoveAllLastFirst(kClassCount, &removeRow);
}
