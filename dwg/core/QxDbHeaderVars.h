// The values of a drawing's header variables and dimension variables, as
// the database's implementation record keeps them. Fields, defaults and the
// reset come from QxDbHeaderVars.def.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <cstdint>

// The header variables of a drawing, with the dimension-variable block.
// Construction stores the imperial values, leaves DWGCODEPAGE at 0 and
// gives FINGERPRINTGUID a new GUID.
struct QxDbHeaderVars {
  QxDbHeaderVars();

  // Resets every variable to the values of one measurement system: 0
  // imperial, any other value metric. The dimension variables first, then
  // the header variables in their order; FINGERPRINTGUID gets a new GUID,
  // DWGCODEPAGE becomes 30 and the annotation scale is released.
  void setDefaults(int measurement);

  QxDbDimVars dimVars;

#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) QX_HDR_CPP_##Type m_##Name;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
};

// The application variables with their defaults, as the host services keep
// them. Getters and setters store and return the field; checks and
// notifications belong to the set callbacks by name.
struct QxDbAppVars {
  QxDbAppVars();

#define QX_APP_VAR(Name, Type, Default, Check, Lo, Hi, Rb) QX_HDR_CPP_##Type m_##Name;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR
};
