#include "runtime/gi/QxGiTraits.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#define QX_GI_DEFINE_INTERFACE(ClassName, BaseName) QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName)
QX_GI_INTERFACE_CLASSES(QX_GI_DEFINE_INTERFACE)
#undef QX_GI_DEFINE_INTERFACE

void qxGiThrowNotApplicable() { throw QxError(eNotApplicable); }
