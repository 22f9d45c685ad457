// The database's getters of its header variables and dimension variables.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"

// CANNOSCALE is chosen by space (QxDbHeaderVarSetterAnnoScale.cpp).
#define QX_HVG_ROW_CANNOSCALE ~, QX_HVG_SKIP
#define QX_HVG_SECOND(a, b, ...) b
#define QX_HVG_PICK(...) QX_HVG_SECOND(__VA_ARGS__, QX_HVG_EMIT, ~)
#define QX_HVG_ROW_(probe, Name, Type) QX_HVG_PICK(probe)(Name, Type)
#define QX_HVG_SKIP(Name, Type)
#define QX_HVG_EMIT(Name, Type)                                                                                      \
  QX_HDR_CPP_##Type QxDbDatabase::get##Name() const { return QxDbDatabaseImpl::of(this)->header.m_##Name; }
#define QX_HEADER_VAR(Name, Type, ...) QX_HVG_ROW_(QX_HVG_ROW_##Name, Name, Type)
#define QX_DIM_VAR(Name, Type, ...)                                                                                  \
  QX_HDR_CPP_##Type QxDbDatabase::get##Name() const { return QxDbDatabaseImpl::of(this)->header.dimVars.m_##Name; }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
#undef QX_HVG_ROW_CANNOSCALE
#undef QX_HVG_SECOND
#undef QX_HVG_PICK
#undef QX_HVG_ROW_
#undef QX_HVG_SKIP
#undef QX_HVG_EMIT
