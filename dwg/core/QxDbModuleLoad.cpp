#include "dwg/core/QxDbModuleLoad.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

QxSmartPtr<QxRxModule> qxDbLoadModule(const char16_t* name, bool required)
{
  QxRxDynamicLinker* linker = qxRuntimeRoot();
  if (!linker) {
    if (required)
      throw QxError(eNotInitializedYet);
    return QxSmartPtr<QxRxModule>();
  }
  QxRxModulePtr module = linker->loadModule(QxString(name), !required);
  // A name that failed before comes back null even when not silent.
  if (!module && required)
    throw QxError_FileNotFound(QxString(name));
  return module;
}

void qxDbThrowWrongModuleKind() { throw QxError(eNotThatKindOfClass); }
