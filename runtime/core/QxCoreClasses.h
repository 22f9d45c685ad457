// The classes the runtime core registers itself (QxCoreClasses.def). Their
// descriptor variables live here, so start-up can register them in table
// order whether or not a class has a body of its own.
#pragma once

#include "runtime/core/QxRxObject.h"

enum QxCoreClassId : int {
  kQxCoreClass_QxRxObject = -1, // the root: not in the table
#define QX_CORE_CLASS(name, parent, group, creatable) kQxCoreClass_##name,
#include "runtime/core/QxCoreClasses.def"
#undef QX_CORE_CLASS
  kQxCoreClassCount
};

// The start-up step that registers a class.
enum class QxCoreClassGroup { Kernel, Crypto, Editor, Graphics, Services, Properties };

struct QxCoreClassInfo {
  const char* name;
  QxCoreClassId parent; // kQxCoreClass_QxRxObject for children of the root
  QxCoreClassGroup group;
  bool creatable; // has a pseudo-constructor
};

const QxCoreClassInfo& qxCoreClassInfo(QxCoreClassId id);
// The descriptor variable of a class (null while it is not registered).
QxRxClass*& qxCoreClassSlot(QxCoreClassId id);
// The registered descriptor of the class's parent.
QxRxClass* qxCoreClassParent(QxCoreClassId id);

// The per-class registration body: throws 313 when already registered.
void qxRegisterCoreClass(QxCoreClassId id, QxPseudoConstructor pseudoConstructor);
// The per-class removal body: throws 255 when not registered.
void qxRemoveCoreClass(QxCoreClassId id);

// Records the pseudo-constructor a class's definition names, for the
// start-up loop (the class definition macros below make one).
struct QxCoreConstructorBinding {
  QxCoreConstructorBinding(QxCoreClassId id, QxPseudoConstructor pseudoConstructor);
};
// The recorded pseudo-constructor of a class, or null.
QxPseudoConstructor qxBoundCorePseudoConstructor(QxCoreClassId id);

// Supplies the pseudo-constructor of a creatable class (null for others).
using QxCoreConstructorLookup = QxPseudoConstructor (*)(QxCoreClassId id);
// Registers the classes of a group in table order; stops at the first
// failure. A creatable class gets the constructor `constructorOf` gives
// (when given and not null), else the one its definition recorded.
void qxRegisterCoreClassGroup(QxCoreClassGroup group, QxCoreConstructorLookup constructorOf);
// Removes the classes of a group, last registered first.
void qxRemoveCoreClassGroup(QxCoreClassGroup group);

// The run-time class members of a class of the table; its descriptor is the
// table's variable. `PseudoCtor` is the creation function or nullptr.
#define QX_DEFINE_RX_CORE_MEMBERS_CTOR(ClassName, BaseName, PseudoCtor)                            \
  namespace {                                                                                      \
  const QxCoreConstructorBinding g_qxConstructorBinding_##ClassName(kQxCoreClass_##ClassName, PseudoCtor); \
  }                                                                                                \
  QxRxClass* ClassName::desc() { return qxCoreClassSlot(kQxCoreClass_##ClassName); }               \
  QxRxClass* ClassName::classDescriptor() const { return qxCoreClassSlot(kQxCoreClass_##ClassName); } \
  QxRxObject* ClassName::queryProtocol(const QxRxClass* asked) const                               \
  {                                                                                                \
    if (!asked)                                                                                    \
      return nullptr;                                                                              \
    if (QxRxObject* answer = qxQueryProtocolStep(this, asked, qxCoreClassSlot(kQxCoreClass_##ClassName))) \
      return answer;                                                                               \
    return BaseName::queryProtocol(asked);                                                         \
  }                                                                                                \
  void ClassName::rxInit() { qxRegisterCoreClass(kQxCoreClass_##ClassName, PseudoCtor); }          \
  void ClassName::rxUninit() { qxRemoveCoreClass(kQxCoreClass_##ClassName); }

#define QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName) QX_DEFINE_RX_CORE_MEMBERS_CTOR(ClassName, BaseName, nullptr)
