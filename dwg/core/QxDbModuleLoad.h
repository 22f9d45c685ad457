// The kit's modules found by name and checked for their kind. Internal to
// the DWG kit.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

class QxRxModule;

// The module `name`, loaded when needed. A module that is not there gives
// null, or with `required` the loader's error (eNotInitializedYet before
// the runtime is up).
QxSmartPtr<QxRxModule> qxDbLoadModule(const char16_t* name, bool required);
// Throws eNotThatKindOfClass: another kind of module stands under the name.
[[noreturn]] void qxDbThrowWrongModuleKind();

// The module `name` as a Module, loaded as qxDbLoadModule does.
template <class Module>
QxSmartPtr<Module> qxDbModuleOf(const char16_t* name, bool required)
{
  const QxSmartPtr<QxRxModule> module = qxDbLoadModule(name, required);
  if (!module)
    return QxSmartPtr<Module>();
  auto* typed = dynamic_cast<Module*>(module.get());
  if (!typed)
    qxDbThrowWrongModuleKind();
  return QxSmartPtr<Module>(typed);
}
