// What the fuzz targets over whole drawings share: the run time with the
// database core and the file loaders, started once for the whole run, as
// in the converter.
#pragma once

#include "dwg/core/QxDbCoreModule.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <cstdlib>

inline void voFuzzStartKit()
{
  static QxSmartPtr<QxRxSystemServices> services =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  if (!qxInitializeRuntime(services.get()) ||
      !qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate) ||
      !qxLoadStaticModule(QxString(kQxDbIOModuleName), &qxDbIOModuleCreate))
    std::abort();
}
