// The database's getters of its header variables and dimension variables.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"

#define QX_HEADER_VAR(Name, Type, ...)                                                                               \
  QX_HDR_CPP_##Type QxDbDatabase::get##Name() const { return QxDbDatabaseImpl::of(this)->header.m_##Name; }
#define QX_DIM_VAR(Name, Type, ...)                                                                                  \
  QX_HDR_CPP_##Type QxDbDatabase::get##Name() const { return QxDbDatabaseImpl::of(this)->header.dimVars.m_##Name; }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
