// Registration of a database class kept in a file-level descriptor
// variable (the classes outside the built-in table).
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

// Registers the class `name` of the "ObjectDBX Classes" application with
// its DXF name (none for null) and version data into `slot`;
// eExtendedError when the slot holds a class already.
inline void qxDbRegisterDbxClass(QxRxClass*& slot, const QxString& name, QxRxClass* parent,
                                 QxPseudoConstructor constructor, int dwgVersion, int maintenanceVersion,
                                 int proxyFlags, const char16_t* dxfName, int customFlags)
{
  if (slot)
    throw QxError(eExtendedError);
  const QxString dxf(dxfName ? dxfName : u"");
  const QxString application(u"ObjectDBX Classes");
  slot = qxNewRxClass(name, parent, constructor, dwgVersion, maintenanceVersion, proxyFlags, dxfName ? &dxf : nullptr,
                      &application, nullptr, customFlags);
}
