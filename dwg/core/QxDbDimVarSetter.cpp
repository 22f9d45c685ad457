// The 78 dimension-variable setters of the database, generated from
// QxDbHeaderVars.def, their undo replay, and the obsolete DIMFIT and
// DIMUNIT.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbUndo.h"


#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                     \
  void QxDbDatabase::set##Name(const QX_HDR_CPP_##Type& value)                                     \
  {                                                                                                \
    static const QxDbHeaderVarRule rule =                                                          \
        qxDbHeaderVarRule(#Name, QxHeaderVarCheckKind::Check, Lo, Hi, true,                        \
                          &QxDbDatabaseImpl::notify##Name##Changing, &QxDbDatabaseImpl::notify##Name##Changed); \
    qxDbSetHeaderVar(this, rule, dbImpl_->header.dimVars.m_##Name, value);                         \
  }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR

bool qxDbReplayDimVarUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  switch (code) {
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                     \
  case Undo: {                                                                                     \
    QX_HDR_CPP_##Type value{};                                                                     \
    qxDbUndoReadValue(filer, *qxHeaderVarFind(#Name), value);                                      \
    database->set##Name(value);                                                                    \
    return true;                                                                                   \
  }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  default:
    return false;
  }
}

void QxDbDatabase::applyLegacyDimfit(std::int32_t value) { dbImpl_->header.dimVars.setDimfit(value); }

void QxDbDatabase::applyLegacyDimunit(std::int32_t value) { dbImpl_->header.dimVars.setDimunit(value); }
