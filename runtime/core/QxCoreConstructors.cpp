// The creation functions of the core classes, looked up by class id. Kept
// apart from the class table so that only this file needs the headers of
// every creatable class. Referencing each function from here makes the
// linker keep its definition in every program that starts the runtime.
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxEdCommand.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/gi/QxGiFill.h"
#include "runtime/gi/QxGiMaterial.h"
#include "runtime/gi/QxGiToneOperator.h"
#include "runtime/gi/QxGiVariant.h"
#include "runtime/io/QxAsyncIO.h"
#include "runtime/io/QxCryptoServices.h"
#include "runtime/props/QxRxAttribute.h"
#include "runtime/props/QxRxMember.h"

namespace {

// The table's creatable flag is the literal true or false: a creatable
// class must declare its own pseudoConstructor or this does not compile.
#define QX_CORE_CLASS_CTOR_true(name) &name::pseudoConstructor
#define QX_CORE_CLASS_CTOR_false(name) nullptr

constexpr QxPseudoConstructor kConstructors[] = {
#define QX_CORE_CLASS(name, parent, group, creatable) QX_CORE_CLASS_CTOR_##creatable(name),
#include "runtime/core/QxCoreClasses.def"
#undef QX_CORE_CLASS
};
static_assert(sizeof(kConstructors) / sizeof(kConstructors[0]) == kQxCoreClassCount);

#undef QX_CORE_CLASS_CTOR_true
#undef QX_CORE_CLASS_CTOR_false

} // namespace

QxPseudoConstructor qxCoreClassConstructor(QxCoreClassId id)
{
  if (id < 0 || id >= kQxCoreClassCount)
    throw QxError(eInvalidInput);
  return kConstructors[id];
}
