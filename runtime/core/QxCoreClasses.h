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

// The pseudo-constructor of a class of the table: the class's own static
// `pseudoConstructor` for a creatable class, null for the others. An
// explicit lookup (QxCoreConstructors.cpp), so a program that links the
// runtime library can create every creatable class by name whatever else
// of the library it references.
QxPseudoConstructor qxCoreClassConstructor(QxCoreClassId id);

// Supplies the pseudo-constructor of a creatable class (null for others).
using QxCoreConstructorLookup = QxPseudoConstructor (*)(QxCoreClassId id);
// Registers the classes of a group in table order; stops at the first
// failure. A creatable class gets the constructor `constructorOf` gives
// (when given and not null), else its own (qxCoreClassConstructor).
void qxRegisterCoreClassGroup(QxCoreClassGroup group, QxCoreConstructorLookup constructorOf);
// Removes the classes of a group, last registered first.
void qxRemoveCoreClassGroup(QxCoreClassGroup group);

// The run-time class members of a class of the table; its descriptor is the
// table's variable. A creatable class also defines its static
// `pseudoConstructor`, which qxCoreClassConstructor hands out.
#define QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName)                                             \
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
  void ClassName::rxInit()                                                                         \
  {                                                                                                \
    qxRegisterCoreClass(kQxCoreClass_##ClassName, qxCoreClassConstructor(kQxCoreClass_##ClassName)); \
  }                                                                                                \
  void ClassName::rxUninit() { qxRemoveCoreClass(kQxCoreClass_##ClassName); }
