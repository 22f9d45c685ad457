// The header-variable setters of the database generated from
// QxDbHeaderVars.def (see QxDbHeaderVarSetters.def), and their undo
// replay.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbUndo.h"

#define QX_HEADER_VAR_SETTER(Name, Type, Check, Lo, Hi, Undo)                                      \
  void QxDbDatabase::set##Name(const QX_HDR_CPP_##Type& value)                                     \
  {                                                                                                \
    static const QxDbHeaderVarRule rule =                                                          \
        qxDbHeaderVarRule(#Name, QxHeaderVarCheckKind::Check, Lo, Hi, false,                       \
                          &QxDbDatabaseImpl::notify##Name##Changing, &QxDbDatabaseImpl::notify##Name##Changed); \
    qxDbSetHeaderVar(this, rule, dbImpl_->header.m_##Name, value);                                 \
  }
#include "dwg/core/QxDbHeaderVarSetters.def"
#undef QX_HEADER_VAR_SETTER

bool qxDbReplayHeaderSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  switch (code) {
#define QX_HEADER_VAR_SETTER(Name, Type, Check, Lo, Hi, Undo)                                      \
  case Undo: {                                                                                     \
    QX_HDR_CPP_##Type value{};                                                                     \
    qxDbUndoReadValue(filer, *qxHeaderVarFind(#Name), value);                                      \
    database->set##Name(value);                                                                    \
    return true;                                                                                   \
  }
#include "dwg/core/QxDbHeaderVarSetters.def"
#undef QX_HEADER_VAR_SETTER
  default:
    return false;
  }
}
