#include "runtime/core/QxCoreClasses.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr QxCoreClassInfo kCoreClasses[] = {
#define QX_CORE_CLASS(name, parent, group, creatable)                                              \
  {#name, kQxCoreClass_##parent, QxCoreClassGroup::group, creatable},
#include "runtime/core/QxCoreClasses.def"
#undef QX_CORE_CLASS
};
static_assert(sizeof(kCoreClasses) / sizeof(kCoreClasses[0]) == kQxCoreClassCount);

QxRxClass* g_descriptors[kQxCoreClassCount] = {};

void checkId(QxCoreClassId id)
{
  if (id < 0 || id >= kQxCoreClassCount)
    throw QxError(eInvalidInput);
}

} // namespace

const QxCoreClassInfo& qxCoreClassInfo(QxCoreClassId id)
{
  checkId(id);
  return kCoreClasses[id];
}

QxRxClass*& qxCoreClassSlot(QxCoreClassId id)
{
  checkId(id);
  return g_descriptors[id];
}

QxRxClass* qxCoreClassParent(QxCoreClassId id)
{
  const QxCoreClassId parent = qxCoreClassInfo(id).parent;
  return parent == kQxCoreClass_QxRxObject ? QxRxObject::desc() : g_descriptors[parent];
}

void qxRegisterCoreClass(QxCoreClassId id, QxPseudoConstructor pseudoConstructor)
{
  qxRegisterClassBody(qxCoreClassSlot(id), kCoreClasses[id].name, qxCoreClassParent(id), pseudoConstructor);
}

void qxRemoveCoreClass(QxCoreClassId id)
{
  qxRemoveClassBody(qxCoreClassSlot(id));
}

void qxRegisterCoreClassGroup(QxCoreClassGroup group, QxCoreConstructorLookup constructorOf)
{
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    if (kCoreClasses[i].group != group)
      continue;
    QxPseudoConstructor ctor = nullptr;
    if (kCoreClasses[i].creatable) {
      ctor = constructorOf ? constructorOf(id) : nullptr;
      if (!ctor)
        ctor = qxCoreClassConstructor(id);
    }
    qxRegisterCoreClass(id, ctor);
  }
}

void qxRemoveCoreClassGroup(QxCoreClassGroup group)
{
  for (int i = kQxCoreClassCount - 1; i >= 0; --i) {
    if (kCoreClasses[i].group == group)
      qxRemoveCoreClass(static_cast<QxCoreClassId>(i));
  }
}
