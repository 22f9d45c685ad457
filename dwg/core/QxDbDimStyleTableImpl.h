// The implementation record of dimension style records: the symbol table
// record and the variable set. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbSymTabImpl.h"

class QxDbDimStyleTableRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  QxDbDimVars vars;
};
